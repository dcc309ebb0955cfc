/*
 * Builds a dialog frame out of a white tool-bar panel, a sunken line and an empty content layout,
 * and centres the window the first time it is shown. A derived window fills the bar through
 * adicionarBotao and the area below through Conteudo().
 */
#include "TF_Global_Form5.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *faixa(QWidget *pai, const char *nome, int altura)
{
    auto *f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setFixedHeight(altura);
    // A child widget does not paint its palette's background unless told to; without this the
    // white would not show.
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    return f;
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(tr("<Inserir um Título>"));
    // The three parts stacked in this panel take 5 + 30 + 1 = 36 of its 37 pixels.
    Panel_ToolBar = faixa(this, "Panel_ToolBar", 37);
    Panel_TopToolBar = faixa(Panel_ToolBar, "Panel_TopToolBar", 5);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    Panel_Separator_1 = faixa(Panel_ToolBar, "Panel_Separator_1", 1);
    auto *barra = new QVBoxLayout(Panel_ToolBar);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(0);
    barra->addWidget(Panel_TopToolBar);
    barra->addWidget(ToolBar1);
    barra->addWidget(Panel_Separator_1);
    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Bevel_Panel);
    m_conteudo = new QVBoxLayout;
    m_conteudo->setContentsMargins(6, 6, 6, 6);
    // The stretch gives the content the height left by the panel and the line.
    layout->addLayout(m_conteudo, 1);
}

QToolButton *TF_Global_Form5::adicionarBotao(const QString &nome, const QString &texto, const QString &dica, const QIcon &icone)
{
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setIcon(icone);
    b->setFixedSize(70, 26);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->addWidget(b);
    return b;
}

void TF_Global_Form5::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Later showings keep the place the user moved the window to.
    if (m_centrada)
        return;
    m_centrada = true;
    // On a free area of 1920 x 1040 at 0,0 a 600 x 400 window goes to 959 - 299 = 660 and 519 -
    // 199 = 320.
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

/*
 * Shows a report in a modal window with page buttons, a page number box, zoom choices and
 * printing. Execute() lends the report to the viewer for as long as the window is open. Generation
 * waits until the window is shown: focus on the page box, a queued call or the print command
 * triggers it, and the Executed flag keeps it to one successful run per showing. The page box is
 * also the keyboard centre, as an event filter turns its navigation keys into scrolling and page
 * changes, and a zoom choice gives the focus back to it.
 */
#include "TF_Preview.h"

#include "Desenhos.h"
#include "ManipuladorExcecoes.h"
#include "TNumEdit.h"
#include "VisualizadorRelatorio.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Scroll steps for one PageUp or PageDown inside a page, against a single step for the arrow keys.
constexpr int kPassosPagina = 10;

QToolButton *botaoPagina(QWidget *pai, const char *nome, const QString &dica, Desenhos::Figura figura)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setIcon(Desenhos::icone(figura));
    b->setAutoRaise(true);
    b->setFixedSize(26, 26);
    return b;
}

} // namespace

// AdrockComboBox1Change() depends on this order: entries 0 to 2 are handled by position, and from
// 3 on the text itself is read as a number followed by one "%".
QStringList TF_Preview::opcoesZoom()
{
    return {tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"), QStringLiteral("10%"),
            QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
            QStringLiteral("150%")};
}

TF_Preview::TF_Preview(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(tr("Visualização"));
    // Replaces the dialog's own flags, so the window gets minimise and maximise buttons beside the
    // close button.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    Panel_ToolBar->setFixedHeight(48);
    ToolBar1->setFixedHeight(41);
    B_Sair = adicionarBotao(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a janela"),
                            Desenhos::icone(Desenhos::Figura::Sair));
    B_Imprime = adicionarBotao(QStringLiteral("B_Imprime"), tr("&Imprime"),
                               tr("Imprimir o relatório"), Desenhos::icone(Desenhos::Figura::Imprimir));
    B_Imprime->setFixedWidth(95);

    auto *paginacao = new QGroupBox(tr("Paginação"), ToolBar1);
    SpeedButton3 = botaoPagina(paginacao, "SpeedButton3", tr("Primeira página"), Desenhos::Figura::Primeira);
    SpeedButton4 = botaoPagina(paginacao, "SpeedButton4", tr("Página anterior"), Desenhos::Figura::Anterior);
    NumEdit1 = new TNumEdit(paginacao);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    NumEdit1->setFixedWidth(50);
    SpeedButton5 = botaoPagina(paginacao, "SpeedButton5", tr("Próxima página"), Desenhos::Figura::Proxima);
    SpeedButton6 = botaoPagina(paginacao, "SpeedButton6", tr("Última página"), Desenhos::Figura::Ultima);
    auto *linhaPaginas = new QHBoxLayout(paginacao);
    linhaPaginas->setContentsMargins(4, 0, 4, 0);
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4),
                       static_cast<QWidget *>(NumEdit1), static_cast<QWidget *>(SpeedButton5),
                       static_cast<QWidget *>(SpeedButton6)})
        linhaPaginas->addWidget(w);
    // Maximum keeps the group from growing beyond its size hint when the tool bar is wide.
    paginacao->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    ToolBar1->addWidget(paginacao);

    auto *grupoZoom = new QGroupBox(tr("Zoom"), ToolBar1);
    AdrockComboBox1 = new QComboBox(grupoZoom);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->addItems(opcoesZoom());
    (new QHBoxLayout(grupoZoom))->addWidget(AdrockComboBox1);
    grupoZoom->layout()->setContentsMargins(4, 0, 4, 0);
    grupoZoom->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    ToolBar1->addWidget(grupoZoom);

    ppViewer1 = new VisualizadorRelatorio(this);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFrameShape(QFrame::StyledPanel);
    Conteudo()->setContentsMargins(0, 0, 0, 0);
    Conteudo()->addWidget(ppViewer1, 1);
    Conteudo()->addWidget(L_Status);

    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    connect(B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connect(SpeedButton3, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::primeira);
    connect(SpeedButton4, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::anterior);
    connect(SpeedButton5, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::proxima);
    connect(SpeedButton6, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::ultima);
    // The viewer reports its page and the box follows. Setting the number from code is not
    // finished editing, so this doesn't send the viewer to a page again.
    connect(ppViewer1, &VisualizadorRelatorio::paginaMudou, NumEdit1, [this](int pagina) { NumEdit1->setValue(pagina); });
    connect(ppViewer1, &VisualizadorRelatorio::statusMudou, L_Status, &QLabel::setText);
    // activated comes only from a choice by the user. The setCurrentIndex() in showEvent() doesn't
    // raise it, which is why that method sets the viewer's zoom itself.
    connect(AdrockComboBox1, &QComboBox::activated, this, &TF_Preview::AdrockComboBox1Change);
    connect(NumEdit1, &QLineEdit::editingFinished, this, &TF_Preview::NumEdit1Exit);
    // The filter sees the box's keys before the box does, so PageUp, Home or the arrows can move
    // the report and not the text cursor.
    NumEdit1->installEventFilter(this);

    connect(acao(QStringLiteral("Imprime1"), tr("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, &TF_Preview::B_ImprimeClick);
    connect(acao(QStringLiteral("IrPagina1"), tr("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G)),
            &QAction::triggered, NumEdit1, [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    connect(acao(QStringLiteral("Zoom1"), tr("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, AdrockComboBox1, [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    connect(acao(QStringLiteral("Sair1"), tr("Sair"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
            this, &QDialog::close);
    // The context menu is made of the actions that acao() adds to the window.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Adding the action to the window does two things: its shortcut works whichever child has the
// focus, and it appears in the context menu.
QAction *TF_Preview::acao(const QString &nome, const QString &texto, const QKeySequence &tecla)
{
    auto *a = new QAction(texto, this);
    a->setObjectName(nome);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    return a;
}

// The report is borrowed, not owned. exec() returns when the window closes, so the caller's object
// has to live only until then.
void TF_Preview::Execute(Relatorio &relatorio)
{
    ppViewer1->setRelatorio(&relatorio);
    // The size it comes back to from maximised, and the one a platform without a window
    // manager keeps.
    if (const QScreen *tela = screen())
        resize(tela->availableGeometry().size() * 0.9);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    // The viewer outlives this call, so it must not keep a pointer to a report the caller may
    // destroy next.
    ppViewer1->setRelatorio(nullptr);
}

void TF_Preview::showEvent(QShowEvent *evento)
{
    TF_Global_Form5::showEvent(evento);
    // Reset at each showing, as the same window may be opened again with another report.
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
    // The zoom is set before the focus moves, because the focus may already start the generation.
    ppViewer1->setZoom(VisualizadorRelatorio::Zoom::LarguraPagina);
    NumEdit1->setFocus(Qt::OtherFocusReason);
    // The focus reaches the page box only once the window is active, which a platform
    // without windows never makes it: the report is laid out then in any case.
    QMetaObject::invokeMethod(this, &TF_Preview::gerarSeNecessario, Qt::QueuedConnection);
}

// May be called from several places in any order; the first call that finds the window visible
// does the work. A queued call that arrives after the window was closed does nothing.
void TF_Preview::gerarSeNecessario()
{
    if (Executed || !isVisible())
        return;
    ppViewer1->gerar();
    // Set after gerar(), so if that throws the flag stays false and the next call tries again.
    Executed = true;
}

void TF_Preview::B_ImprimeClick()
{
    ManipuladorExcecoes::executarProtegido([this] {
        // Print can be chosen before the queued generation has run, so the report is generated
        // here if it still has to be.
        gerarSeNecessario();
        ppViewer1->imprimir();
    });
}

void TF_Preview::AdrockComboBox1Change(int indice)
{
    using Z = VisualizadorRelatorio::Zoom;
    // The fitted sizes have no number, and entry 2 is a fixed 100. Beyond that the label gives the
    // value: index 6 is "75%", chopped(1) leaves "75", and the zoom is 75.
    if (indice == 0)
        ppViewer1->setZoom(Z::LarguraPagina);
    else if (indice == 1)
        ppViewer1->setZoom(Z::PaginaInteira);
    else if (indice == 2)
        ppViewer1->setZoom(Z::Percentual, 100);
    else
        ppViewer1->setZoom(Z::Percentual, opcoesZoom().value(indice).chopped(1).toInt());
    // Takes the focus off the combo box, where the arrow keys would change the zoom instead of
    // scrolling the report.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Exit()
{
    // Editing also ends when the box merely loses the focus, which can happen before there are
    // pages to go to.
    if (Executed)
        ppViewer1->irPara(int(NumEdit1->Value()));
}

bool TF_Preview::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != NumEdit1)
        return false;
    // The event itself isn't consumed, so the box still takes the focus normally.
    if (evento->type() == QEvent::FocusIn)
        gerarSeNecessario();
    else if (evento->type() == QEvent::KeyPress)
        return NumEdit1KeyDown(static_cast<QKeyEvent *>(evento));
    return false;
}

// Returns true for a key it has used up; the box then never receives it.
bool TF_Preview::NumEdit1KeyDown(QKeyEvent *evento)
{
    VisualizadorRelatorio *v = ppViewer1;
    const bool ctrl = evento->modifiers() & Qt::ControlModifier;
    switch (evento->key()) {
    case Qt::Key_PageUp:
        // Paging runs on across pages: at the top of page 3, PageUp goes to page 2 and then to its
        // bottom, so reading continues where it left off. The page must change first, as the
        // scroll applies to the page shown. On page 1, or away from the top, it only scrolls.
        if (v->noTopo() && v->paginaAtual() > 1) {
            v->anterior();
            v->rolarBase();
        } else {
            v->rolar(-kPassosPagina);
        }
        return true;
    case Qt::Key_PageDown:
        // The mirror case: at the bottom of page 2 of 5 it opens page 3 at its top, while on the
        // last page it only scrolls.
        if (v->naBase() && v->paginaAtual() < v->paginas()) {
            v->proxima();
            v->rolarTopo();
        } else {
            v->rolar(kPassosPagina);
        }
        return true;
    case Qt::Key_Home:
        // Ctrl moves through the whole report, the plain key within the current page.
        ctrl ? v->primeira() : v->rolarTopo();
        return true;
    case Qt::Key_End:
        ctrl ? v->ultima() : v->rolarBase();
        return true;
    case Qt::Key_Up: v->rolar(-1); return true;
    case Qt::Key_Down: v->rolar(1); return true;
    case Qt::Key_Left:
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() - v->horizontalScrollBar()->singleStep());
        return true;
    case Qt::Key_Right:
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + v->horizontalScrollBar()->singleStep());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key is consumed, so the box won't report finished editing for it and the jump is
        // made here. Selecting the text lets the next number typed replace the old one.
        NumEdit1Exit();
        NumEdit1->selectAll();
        return true;
    // Digits and other keys go on to the box, so a page number can be typed.
    default: return false;
    }
}

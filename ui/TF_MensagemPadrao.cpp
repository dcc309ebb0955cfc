/*
 * Shows a message in a modal dialog and sounds an error when asked to. ExibeMensagemPadrao hands
 * the message to the replacement function if one is set; otherwise it builds a dialog for this one
 * use and waits for it. The sound starts from showEvent, through SomErro::tocar, which tries a
 * player and falls back to a beep. The three replaceable functions are shared by all threads,
 * guarded by one mutex and read through lerGancho.
 */
#include "TF_MensagemPadrao.h"

#include "ConfiguracaoLocal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <memory>
#include <mutex>

namespace {

// Swapped by a test while a label thread may be asking for a message or a sound.
std::mutex g_trava;
// An empty function in any of these three means the normal behaviour.
std::function<void(const MensagemPadrao &)> g_exibidor;
std::function<bool(const QString &)> g_tocador;
std::function<void()> g_bipe;

// Returns a copy made under the lock and lets the lock go before the caller uses it. A slow
// function therefore blocks nobody, and one that calls substituir does not deadlock.
template <typename F>
F lerGancho(const F &gancho)
{
    std::lock_guard<std::mutex> trava(g_trava);
    return gancho;
}

// The platform's sound service plays the file: its player is started on its own and not waited
// for (a message never waits on a sound). None installed: false, and the beep sounds.
bool tocadorPadrao(const QString &caminho)
{
    // The first player found decides: if it cannot be started the result is false and the others
    // are not tried. The path travels as its own argument, so spaces in it need no quoting.
    for (const char *nome : {"pw-play", "paplay", "aplay"}) {
        const QString programa = QStandardPaths::findExecutable(QString::fromLatin1(nome));
        if (!programa.isEmpty())
            return QProcess::startDetached(programa, {caminho});
    }
    return false;
}

QPushButton *criarBotao(const QString &texto, const char *nome, QDialog *dialogo, int resultado)
{
    auto *b = new QPushButton(texto, dialogo);
    b->setObjectName(QString::fromLatin1(nome));
    // The button's standard value becomes the result of exec(). The dialog is also the
    // connection's context, so the connection ends with it.
    QObject::connect(b, &QPushButton::clicked, dialogo, [dialogo, resultado] { dialogo->done(resultado); });
    return b;
}

} // namespace

// With CustomizeWindowHint the title bar has only what is listed here, so no close button is
// requested.
TF_MensagemPadrao::TF_MensagemPadrao(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    setWindowTitle(tr("Mensagem"));
    setFixedSize(710, 295);
    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setBold(true);
    lblMsg->setFont(fonte);
    lblMsg->setStyleSheet(QStringLiteral("color: red;"));
    (new QVBoxLayout(pnlMsg))->addWidget(lblMsg);
    btnSim = criarBotao(tr("&Sim"), "btnSim", this, QDialogButtonBox::Yes);
    btnOk = criarBotao(tr("Ok"), "btnOk", this, QDialogButtonBox::Ok);
    btnNao = criarBotao(tr("&Não"), "btnNao", this, QDialogButtonBox::No);
    btnOk->setDefault(true);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {btnSim, btnOk, btnNao})
        botoes->addWidget(b);
    botoes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlMsg, 1);
    layout->addLayout(botoes);
}

void TF_MensagemPadrao::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Read at the moment of showing, so the flag has to be set before exec().
    if (DisparaSomErro)
        SomErro::tocar();
    QCoreApplication::processEvents();
}

void ExibeMensagemPadrao(const QString &texto, int tamanhoFonte, bool somErro)
{
    const MensagemPadrao mensagem{texto.trimmed(), tamanhoFonte, somErro};
    // The replacement receives the trimmed text and the untouched size, and no window is created.
    if (auto exibidor = lerGancho(g_exibidor)) {
        exibidor(mensagem);
        return;
    }
    auto dialogo = std::make_unique<TF_MensagemPadrao>();
    QFont fonte = dialogo->lblMsg->font();
    // Zero or less keeps the label's own size; Qt does not accept such point sizes.
    if (tamanhoFonte > 0)
        fonte.setPointSize(tamanhoFonte);
    dialogo->lblMsg->setFont(fonte);
    dialogo->lblMsg->setText(mensagem.texto);
    dialogo->DisparaSomErro = somErro;
    // Hidden buttons take no room in the row, so the stretches on both sides centre "Ok" alone.
    dialogo->btnSim->hide();
    dialogo->btnNao->hide();
    dialogo->btnOk->show();
    dialogo->exec();
}

namespace MensagemPadraoTeste {

void substituir(std::function<void(const MensagemPadrao &)> exibidor)
{
    std::lock_guard<std::mutex> trava(g_trava);
    g_exibidor = std::move(exibidor);
}

} // namespace MensagemPadraoTeste

namespace SomErro {

QString arquivo()
{
    const QString padrao = QCoreApplication::applicationDirPath() + QStringLiteral("/Erro.wav");
    // A setting that is missing or only spaces counts as not set.
    const QString lido = ConfiguracaoLocal::valor(QStringLiteral("som/arquivo_erro")).toString().trimmed();
    return lido.isEmpty() ? padrao : lido;
}

void tocar()
{
    try {
        const auto tocador = lerGancho(g_tocador);
        const QString caminho = arquivo();
        // A missing file goes straight to the beep without asking a player. A replacement player,
        // when set, stands in for the platform's entirely.
        if (QFileInfo(caminho).isFile() && (tocador ? tocador(caminho) : tocadorPadrao(caminho)))
            return;
        if (const auto bipe = lerGancho(g_bipe))
            bipe();
        else
            QApplication::beep();
    } catch (...) {
        // a silent station is better than a message the operator cannot close
    }
}

void substituir(std::function<bool(const QString &)> tocador, std::function<void()> bipe)
{
    // Both functions change under one lock; a tocar already running goes on with the copy it
    // holds.
    std::lock_guard<std::mutex> trava(g_trava);
    g_tocador = std::move(tocador);
    g_bipe = std::move(bipe);
}

} // namespace SomErro

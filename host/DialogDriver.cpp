/*
 * Polls for the active modal window on a short timer and works its controls by object name, in
 * place of a user. arm() starts the polling, verificar() picks a handler from the modal's name,
 * and the handlers finish by queuing a click through clicarDepois(). The flags keep the lookup,
 * the table request and the preview from being handled twice. Failures go to stderr and into
 * m_status.
 */
#include "DialogDriver.h"

#include "StationDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

namespace {

// Clicks once the current event is over: a click that opens a modal window must not run
// inside the timer that is looking for it.
void clicarDepois(QWidget *janela, const char *nome)
{
    // The button is the timer's context object, so a click still pending when the button is
    // destroyed is dropped.
    if (auto *botao = janela->findChild<QAbstractButton *>(QString::fromLatin1(nome)))
        QTimer::singleShot(0, botao, &QAbstractButton::click);
}

} // namespace

DialogDriver::DialogDriver(const HostOptions &opcoes) : m_opcoes(opcoes)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &DialogDriver::verificar);
}

void DialogDriver::arm()
{
    if (!m_opcoes.tabelaErros.isEmpty())
        qputenv("ORVEX_IMPRESSORA_PDF", QFile::encodeName(m_opcoes.tabelaErros));
    if (!m_opcoes.pesquisaTexto.isEmpty() || m_opcoes.copiarErro || !m_opcoes.tabelaErros.isEmpty())
        m_timer.start();
}

void DialogDriver::fail(const QString &causa)
{
    std::fprintf(stderr, "orvex-host: %s\n", qPrintable(causa));
    m_status = 1;
}

void DialogDriver::verificar()
{
    QWidget *modal = QApplication::activeModalWidget();
    // With no modal open the name is empty and matches none of the dialogs, so control can reach
    // the last branch, which asks for the table.
    const QString nome = modal ? modal->objectName() : QString();
    if (nome == QLatin1String("F_Erro") && m_opcoes.copiarErro)
        copiarErro(modal);
    else if (nome == QLatin1String("F_PesquisaGlobal5") && !m_opcoes.pesquisaTexto.isEmpty() && !m_pesquisaFeita)
        responderPesquisa(modal);
    else if (nome == QLatin1String("F_Preview") && !m_tabelaImpressa)
        imprimirTabela(modal);
    else if (!m_opcoes.tabelaErros.isEmpty() && !m_tabelaPedida) {
        if (QWidget *estacao = StationDriver::stationWindow()) {
            // Set once the station window exists; until then each tick looks again.
            m_tabelaPedida = true;
            clicarDepois(estacao, "btnTabelaErros");
        }
    }
}

void DialogDriver::responderPesquisa(QWidget *dialogo)
{
    auto *busca = dialogo->findChild<QLineEdit *>(QStringLiteral("Word_Search"));
    if (!busca)
        return fail(QStringLiteral("the lookup dialog has no search box"));
    // Set before the clicks, because the dialog is still modal afterwards and a later tick would
    // type the search again.
    m_pesquisaFeita = true;
    busca->setText(m_opcoes.pesquisaTexto);
    if (auto *localizar = dialogo->findChild<QAbstractButton *>(QStringLiteral("btnLocalizar")))
        localizar->click(); // the search reopens the rows in place; no window opens
    clicarDepois(dialogo, "btnOk");
}

void DialogDriver::copiarErro(QWidget *dialogo)
{
    auto *copiar = dialogo->findChild<QAction *>(QStringLiteral("Copiarinformaestcnicas1"));
    if (!copiar)
        return fail(QStringLiteral("the error dialog has no copy command"));
    copiar->trigger();
    QString texto = QGuiApplication::clipboard()->text();
    // Counted before the carriage returns go: "a\r\nb\r\n" gives 2 and is printed as "a\nb\n".
    const int linhas = int(texto.count(QStringLiteral("\r\n")));
    texto.remove(QLatin1Char('\r'));
    std::printf("orvex-host: the error dialog's technical information (%d lines, each ended by CR LF):\n%s", linhas,
                qPrintable(texto));
    std::fflush(stdout);
    clicarDepois(dialogo, "SpeedButton1");
}

void DialogDriver::imprimirTabela(QWidget *preview)
{
    // Laid out once the status shows the pages.
    auto *status = preview->findChild<QLabel *>(QStringLiteral("L_Status"));
    // Until the pages are ready this returns with m_tabelaImpressa still false, so the next tick
    // tries again.
    if (!status || !status->text().startsWith(QStringLiteral("Página")))
        return;
    m_tabelaImpressa = true;
    std::printf("orvex-host: error-code table: %s\n", qPrintable(status->text()));
    const QFileInfo pdf(m_opcoes.tabelaErros);
    // completeBaseName() drops just the last suffix: out/erros.v2.pdf gives
    // out/erros.v2-visualizacao.png.
    const QString imagem = pdf.path() + QLatin1Char('/') + pdf.completeBaseName() + QStringLiteral("-visualizacao.png");
    if (preview->grab().save(imagem))
        std::printf("orvex-host: preview picture: %s\n", qPrintable(imagem));
    if (auto *imprime = preview->findChild<QAbstractButton *>(QStringLiteral("B_Imprime")))
        imprime->click(); // to the PDF file, no window opens
    std::printf("orvex-host: %s\n", qPrintable(status->text()));
    std::fflush(stdout);
    clicarDepois(preview, "B_Sair");
}

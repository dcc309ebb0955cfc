/*
 * Works the station window from timers, so the work can also run inside the loop of a modal
 * window. arm schedules up to three independent jobs: operating the controls, taking the picture
 * and closing. Each job looks the window up again by object name instead of keeping a pointer,
 * because it may not be showing yet or may already be gone. Failures go to stderr and leave
 * m_status at 1, which the host reads when the run ends.
 */
#include "StationDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

// A hidden window counts as no window, so the callers get null both before it shows and after it
// closes.
QWidget *StationDriver::stationWindow()
{
    const auto janelas = QApplication::topLevelWidgets();
    for (QWidget *w : janelas) {
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada") && w->isVisible())
            return w;
    }
    return nullptr;
}

void StationDriver::arm()
{
    // A zero delay only queues operate until an event loop runs, so arm can be called before the
    // window is opened.
    if (!m_opcoes.linha.isEmpty() || m_opcoes.data.isValid() || m_opcoes.iniciar || m_opcoes.logStdout)
        QTimer::singleShot(0, this, &StationDriver::operate);
    // With quitAfterMs at 3000 the picture is due at max(2500, 1500) = 2500 ms; at 600 it is
    // max(100, 300) = 300 ms, so a short run still gets half its time. Without a closing time it
    // is taken at 1500 ms.
    if (!m_opcoes.screenshot.isEmpty()) {
        // Just before closing, so the picture shows what the run did.
        const int quando = m_opcoes.quitAfterMs > 0 ? qMax(m_opcoes.quitAfterMs - 500, m_opcoes.quitAfterMs / 2) : 1500;
        QTimer::singleShot(quando, this, &StationDriver::takeScreenshot);
    }
    if (m_opcoes.quitAfterMs > 0)
        QTimer::singleShot(m_opcoes.quitAfterMs, this, &StationDriver::closeAll);
}

void StationDriver::takeScreenshot()
{
    // When the station is not showing, the active modal dialog is pictured instead; the run is
    // marked as failed if there is neither.
    QWidget *janela = stationWindow();
    QWidget *alvo = janela ? janela : QApplication::activeModalWidget();
    if (!alvo) {
        std::fprintf(stderr, "orvex-host: no station window to take a screenshot of\n");
        m_status = 1;
        return;
    }
    if (!alvo->grab().save(m_opcoes.screenshot)) {
        std::fprintf(stderr, "orvex-host: cannot write the screenshot %s\n", qPrintable(m_opcoes.screenshot));
        m_status = 1;
        return;
    }
    std::printf("screenshot: %s\n", qPrintable(m_opcoes.screenshot));
    printOperatorView(alvo);
    std::fflush(stdout);
}

// What the picture shows the operator, as text: the status, why the line stopped (when it
// stopped by itself) and the state of each equipment link.
void StationDriver::printOperatorView(QWidget *janela)
{
    // Each control is looked up on its own and skipped when absent, so a dialog or a window
    // without some panel just prints fewer lines.
    if (auto *status = janela->findChild<QLineEdit *>(QStringLiteral("edtprogresso")))
        std::printf("status: %s\n", qPrintable(status->text()));
    if (auto *parada = janela->findChild<QLineEdit *>(QStringLiteral("edtUltimaParada")); parada && !parada->text().isEmpty())
        std::printf("última parada: %s\n", qPrintable(parada->text()));
    if (auto *faixa = janela->findChild<QLabel *>(QStringLiteral("lblEstado"))) {
        const auto *detalhe = janela->findChild<QLabel *>(QStringLiteral("lblEstadoDetalhe"));
        std::printf("faixa: %s%s\n", qPrintable(faixa->text()),
                    detalhe && !detalhe->text().isEmpty() ? qPrintable(QStringLiteral(" — ") + detalhe->text()) : "");
    }
    // The production panel, value by value as it reads (legend and value one below the other).
    if (auto *painel = janela->findChild<QWidget *>(QStringLiteral("pnProducao"))) {
        QStringList valores;
        for (const char *nome : {"lblPesoUltimaCaixa", "lblResultadoUltimaCaixa", "lblCaixasHoje", "lblPesoLiquidoHoje",
                                 "lblCaixasPorMinuto", "lblErrosHoje", "lblOrdemItem", "lblProduzido", "lblRestante"}) {
            // mid(3) drops the "lbl" prefix: lblCaixasHoje showing 12 is printed as CaixasHoje=12.
            if (auto *valor = painel->findChild<QLabel *>(QLatin1String(nome)))
                valores << QLatin1String(nome).mid(3) + QStringLiteral("=") + valor->text();
        }
        std::printf("painel: %s\n", qPrintable(valores.join(QStringLiteral("; "))));
    }
    if (auto *ligacoes = janela->findChild<QWidget *>(QStringLiteral("pnLigacoes"))) {
        for (QLabel *ligacao : ligacoes->findChildren<QLabel *>())
            std::printf("ligação: %s\n", qPrintable(ligacao->text()));
    }
}

void StationDriver::closeAll()
{
    // A modal message (the clock warning, an error) goes first, then the station itself.
    for (int i = 0; i < 10; ++i) {
        // Asked again on each round, since closing one dialog can uncover another. The ten rounds
        // bound the loop when a dialog refuses to close.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == stationWindow())
            break;
        modal->close();
    }
    if (QWidget *janela = stationWindow()) {
        // A running station refuses to close: press Stop then, as an operator would (the
        // button's caption is in the operator's language, so the refusal tells it is running).
        janela->close();
        auto *botao = janela->findChild<QPushButton *>(QStringLiteral("btnInicio"));
        if (janela->isVisible() && botao) {
            botao->click();
            janela->close();
        }
    }
    // The host turns off quitting on the last closed window, so the loop has to be ended
    // explicitly. The timer lets this function return first.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Serves the non-modal opening, where the module's call returns while the window is still showing.
// With no visible window there is nothing to wait for, and the status so far is returned.
int StationDriver::runUntilClosed(QApplication &app)
{
    QWidget *janela = stationWindow();
    if (!janela)
        return m_status;
    // Hiding the window does not end the loop; its destruction does, or the quit queued by
    // closeAll.
    QObject::connect(janela, &QObject::destroyed, &app, &QCoreApplication::quit);
    app.exec();
    return m_status;
}

void StationDriver::operate()
{
    QWidget *janela = stationWindow();
    // The first look and 199 repeats, 50 ms apart, give the window just under 10 s to show.
    if (!janela) {
        // The window shows inside the module's call; look again shortly.
        if (++m_tentativas < 200)
            QTimer::singleShot(50, this, &StationDriver::operate);
        else
            fail(QStringLiteral("the station window did not show"));
        return;
    }
    // The signal is connected by its text because only the QWidget type is known here. It comes
    // before Start is pressed, so the lines logged from then on are printed.
    if (m_opcoes.logStdout)
        connect(janela, SIGNAL(linhaMonitorada(QString)), this, SLOT(printLogLine(QString)));
    // The line is chosen before the date and Start comes last, so a refused line returns here with
    // nothing started.
    if (!m_opcoes.linha.isEmpty() && !selectLine(janela))
        return;
    if (m_opcoes.data.isValid()) {
        auto *data = janela->findChild<QDateEdit *>(QStringLiteral("cxDateEdit1"));
        if (!data)
            return fail(QStringLiteral("the station window has no date editor"));
        data->setDate(m_opcoes.data);
    }
    if (m_opcoes.iniciar) {
        auto *botao = janela->findChild<QPushButton *>(QStringLiteral("btnInicio"));
        if (!botao)
            return fail(QStringLiteral("the station window has no Start button"));
        // A click on a disabled button does nothing, so without this test the run would sit idle
        // with no error. A disabled parent disables the button too.
        if (!botao->parentWidget()->isEnabled())
            return fail(QStringLiteral("Start is not available (line, date or station name missing)"));
        botao->click();
    }
}

bool StationDriver::selectLine(QWidget *janela)
{
    auto *linhas = janela->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1"));
    if (!linhas) {
        fail(QStringLiteral("the station window has no line list"));
        return false;
    }
    for (int i = 0; i < linhas->count(); ++i) {
        bool ok = false;
        // The list holds numbers and the option holds text. Format 'f' with no decimals avoids an
        // exponent, so 1200000 compares as "1200000"; an option written "012" does not match 12.
        const double id = linhas->itemData(i).toDouble(&ok);
        if (ok && QString::number(id, 'f', 0) == m_opcoes.linha) {
            linhas->setCurrentIndex(i);
            // Setting the index from code does not emit activated, which Qt keeps for a user's
            // choice, so it is emitted by hand for the handlers that listen to it.
            emit linhas->activated(i);
            return true;
        }
    }
    // A station on another line than the one asked for must not run: refuse and close.
    fail(QStringLiteral("line %1 is not among the lines this user may run").arg(m_opcoes.linha));
    QTimer::singleShot(0, this, &StationDriver::closeAll);
    return false;
}

void StationDriver::printLogLine(const QString &linha)
{
    std::printf("%s\n", linha.toUtf8().constData());
    // Flushed line by line, so a reader on a pipe can follow the station while it runs.
    std::fflush(stdout);
}

// Only reports and records the failure; the caller still has to return or close by itself.
void StationDriver::fail(const QString &causa)
{
    std::fprintf(stderr, "orvex-host: %s\n", qPrintable(causa));
    m_status = 1;
}

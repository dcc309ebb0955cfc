#include "StationDriver.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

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
    if (!m_opcoes.screenshot.isEmpty()) {
        const int quando = m_opcoes.quitAfterMs > 0 ? qMin(1500, m_opcoes.quitAfterMs / 2) : 1500;
        QTimer::singleShot(quando, this, &StationDriver::takeScreenshot);
    }
    if (m_opcoes.quitAfterMs > 0)
        QTimer::singleShot(m_opcoes.quitAfterMs, this, &StationDriver::closeAll);
}

void StationDriver::takeScreenshot()
{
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
    std::fflush(stdout);
}

void StationDriver::closeAll()
{
    // A modal message (the clock warning, an error) goes first, then the station itself.
    for (int i = 0; i < 10; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == stationWindow())
            break;
        modal->close();
    }
    if (QWidget *janela = stationWindow())
        janela->close();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

int StationDriver::runUntilClosed(QApplication &app)
{
    QWidget *janela = stationWindow();
    if (!janela)
        return m_status;
    QObject::connect(janela, &QObject::destroyed, &app, &QCoreApplication::quit);
    app.exec();
    return m_status;
}

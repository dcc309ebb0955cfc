#pragma once
#include "HostOptions.h"

#include <QObject>

class QApplication;
class QWidget;

// Drives the station window as an operator would: finds it by its object name, takes a
// screenshot, closes it after the requested time.
class StationDriver : public QObject {
    Q_OBJECT
public:
    explicit StationDriver(const HostOptions &opcoes) : m_opcoes(opcoes) {}
    // Schedules the automation; the timers also fire inside the modal window's loop.
    void arm();
    int runUntilClosed(QApplication &app);
    int status() const { return m_status; }

    static QWidget *stationWindow();

private slots:
    void printLogLine(const QString &linha);

private:
    void operate();
    bool selectLine(QWidget *janela);
    void fail(const QString &causa);
    void takeScreenshot();
    void printOperatorView(QWidget *janela);
    void closeAll();

    HostOptions m_opcoes;
    int m_status = 0;
    int m_tentativas = 0;
};

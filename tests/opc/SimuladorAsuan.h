#pragma once
// The PLC simulator (sim/orvex-sim-asuan.js, a node-opcua server) run by a test on a free
// loopback port; its event lines are read as they come, so a test waits on what it printed.
#include <QProcess>
#include <QString>
#include <QStringList>

class SimuladorAsuan {
public:
    ~SimuladorAsuan();
    // Starts it with `argumentos` and waits for its "listening" line; false (with the output
    // in the test log) when it does not come.
    bool iniciar(const QStringList &argumentos = {});
    QString url() const { return m_url; }
    // Waits up to `ms` for a line containing `texto` printed since the previous wait.
    bool aguardar(const QString &texto, int ms = 10000);
    // Ends the process at once, as a PLC that loses power.
    void matar();
    // Stops the process without closing anything: the kernel keeps the connections open and
    // answers TCP, but no reply ever comes, as a PLC that hangs or a cable pulled mid-line.
    void congelar();
    // Lets a frozen process go on, with whatever came meanwhile waiting to be read.
    void descongelar();
    QString saida() const { return m_saida; }

private:
    QProcess m_processo;
    QString m_url;
    QString m_saida;
    qsizetype m_lido = 0;
};

// A loopback port nothing listens on right now.
quint16 portaLivre();

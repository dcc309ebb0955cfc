/*
 * Runs the simulator as a child process and follows it through its standard output. Text read so
 * far gathers in m_saida, and m_lido marks where the next search starts, so a line already matched
 * is not matched again. The signalling methods do nothing once the process has ended.
 */
#include "SimuladorAsuan.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QtTest>
#include <csignal>

quint16 portaLivre()
{
    // The system picks the port, and the socket closes on return so that the simulator can bind
    // it.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

SimuladorAsuan::~SimuladorAsuan() { matar(); }

bool SimuladorAsuan::iniciar(const QStringList &argumentos)
{
    const quint16 porta = portaLivre();
    // The server's certificate is made once and kept in the build tree (shared with tst_sim_asuan).
    const QString pki = QStringLiteral(ORVEX_BINARY_DIR "/test-state/sim-asuan-pki");
    m_processo.setProgram(QStringLiteral("node"));
    m_processo.setArguments(QStringList{QStringLiteral(ORVEX_SOURCE_DIR "/sim/orvex-sim-asuan.js"),
                                        "--port", QString::number(porta), "--pki", pki} +
                            argumentos);
    // Standard error stays apart, so aguardar searches only the event lines.
    m_processo.setProcessChannelMode(QProcess::SeparateChannels);
    m_processo.start();
    // Loading node-opcua and its standard address space takes seconds on a busy machine.
    if (!m_processo.waitForStarted(10000) || !aguardar(QStringLiteral("listening "), 90000)) {
        qWarning().noquote() << "simulator:" << m_saida << m_processo.readAllStandardError();
        return false;
    }
    m_url = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(porta);
    return true;
}

bool SimuladorAsuan::aguardar(const QString &texto, int ms)
{
    QDeadlineTimer prazo(ms);
    for (;;) {
        m_saida += QString::fromUtf8(m_processo.readAllStandardOutput());
        // A wait that fails leaves m_lido where it was, so a later wait still sees that text.
        const qsizetype achado = m_saida.indexOf(texto, m_lido);
        if (achado >= 0) {
            m_lido = achado + texto.size();
            return true;
        }
        if (prazo.hasExpired() || m_processo.state() == QProcess::NotRunning)
            return false;
        // Wakes at least once a second to check the deadline and the process again.
        m_processo.waitForReadyRead(int(qMin<qint64>(prazo.remainingTime(), 1000)));
    }
}

void SimuladorAsuan::matar()
{
    if (m_processo.state() == QProcess::NotRunning)
        return;
    m_processo.kill();
    m_processo.waitForFinished(10000);
}

void SimuladorAsuan::descongelar()
{
    // Without a process the id is 0, and kill(0, ...) would signal the test's own process group.
    if (m_processo.state() != QProcess::NotRunning)
        ::kill(pid_t(m_processo.processId()), SIGCONT);
}

void SimuladorAsuan::congelar()
{
    if (m_processo.state() != QProcess::NotRunning)
        ::kill(pid_t(m_processo.processId()), SIGSTOP);
}

/*
 * Plays the printer with a TCP server on a free loopback port, whose address destino gives to the
 * sender; aguardarConexao only waits for a connection and leaves it pending, and recebidos takes
 * each one and reads its text.
 */
#include "PortaRede.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

PortaRede::PortaRede()
{
    m_servidor.listen(QHostAddress::LocalHost, 0);
}

QString PortaRede::destino() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_servidor.serverPort());
}

QStringList PortaRede::recebidos()
{
    QStringList textos;
    while (m_servidor.hasPendingConnections() || m_servidor.waitForNewConnection(200)) {
        QTcpSocket *s = m_servidor.nextPendingConnection();
        // A label ends when the sender closes, or after 2 seconds without data.
        while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(2000)) {}
        textos << QString::fromUtf8(s->readAll()).trimmed();
        delete s;
    }
    return textos;
}

bool PortaRede::aguardarConexao(int ms)
{
    QDeadlineTimer prazo(ms);
    while (!m_servidor.hasPendingConnections() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return m_servidor.hasPendingConnections();
}

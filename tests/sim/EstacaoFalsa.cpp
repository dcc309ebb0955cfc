#include "EstacaoFalsa.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Generous: only reached when a test is already failing.
constexpr int ESPERA_MAXIMA_MS = 10000;
// The controller writes a reading in one go; this only guards against it arriving split.
constexpr int SILENCIO_LEITURA_MS = 50;
}

EstacaoFalsa::EstacaoFalsa(Roteiro roteiro)
    : FRoteiro(std::move(roteiro)), FPorta(portaLivre())
{
    FThread.reset(QThread::create([this] { rodar(); }));
    FThread->start();
}

EstacaoFalsa::~EstacaoFalsa()
{
    FThread->wait();
}

// Picked up front so a test can connect to a port that is not listening yet.
quint16 EstacaoFalsa::portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QList<QByteArray> EstacaoFalsa::terminar()
{
    FThread->wait();
    QMutexLocker trava(&FTrava);
    return FRecebidas;
}

void EstacaoFalsa::rodar()
{
    QThread::msleep(FRoteiro.atrasoEscutaMs);
    QTcpServer servidor;
    if (!servidor.listen(QHostAddress::LocalHost, FPorta) || !servidor.waitForNewConnection(ESPERA_MAXIMA_MS))
        return;
    std::unique_ptr<QTcpSocket> socket(servidor.nextPendingConnection());
    for (const Resposta &resposta : std::as_const(FRoteiro.respostas)) {
        const QByteArray leitura = receberLeitura(*socket);
        if (leitura.isEmpty())
            return;
        registrar(leitura);
        responder(*socket, resposta);
    }
    if (FRoteiro.fecharAoFim)
        socket->close();
    else
        aguardarSaidaDoCliente(*socket);
}

void EstacaoFalsa::registrar(const QByteArray &bytes)
{
    QMutexLocker trava(&FTrava);
    FRecebidas << bytes;
}

QByteArray EstacaoFalsa::receberLeitura(QTcpSocket &socket)
{
    if (!socket.waitForReadyRead(ESPERA_MAXIMA_MS))
        return {};
    QByteArray leitura = socket.readAll();
    while (socket.waitForReadyRead(SILENCIO_LEITURA_MS))
        leitura += socket.readAll();
    return leitura;
}

void EstacaoFalsa::responder(QTcpSocket &socket, const Resposta &resposta)
{
    for (const Trecho &t : resposta) {
        QThread::msleep(t.pausaMs);
        socket.write(t.bytes);
        socket.waitForBytesWritten(ESPERA_MAXIMA_MS);
    }
}

// Anything the client sends after the script is recorded too, so a stray write shows up.
void EstacaoFalsa::aguardarSaidaDoCliente(QTcpSocket &socket)
{
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(ESPERA_MAXIMA_MS)) {
        registrar(socket.readAll());
    }
}

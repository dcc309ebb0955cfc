/*
 * Serves a list of messages over TCP, one per timer shot, to whichever clients are connected. The
 * first client to arrive starts the timer, each shot sends one message and arms the next, and the
 * last client to leave stops it. FProxima survives disconnections, so sending resumes where it
 * paused.
 */
#include "ServidorAplipack.h"
#include "TextoAnsi.h"

#include <QTcpSocket>

ServidorAplipack::ServidorAplipack(const QStringList &mensagens, QObject *parent)
    : QObject(parent), FMensagens(mensagens)
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &ServidorAplipack::enviarProxima);
    connect(&FServidor, &QTcpServer::newConnection, this, &ServidorAplipack::aceitar);
}

// The server deletes its sockets after this object's members are gone; their last
// "disconnected" must not reach it then.
ServidorAplipack::~ServidorAplipack()
{
    for (QTcpSocket *cliente : std::as_const(FClientes))
        QObject::disconnect(cliente, nullptr, this, nullptr);
}

bool ServidorAplipack::escutar(quint16 porta, QString *erro)
{
    if (FServidor.listen(QHostAddress::Any, porta))
        return true;
    *erro = QStringLiteral("cannot listen on port %1: %2").arg(porta).arg(FServidor.errorString());
    return false;
}

void ServidorAplipack::aceitar()
{
    while (QTcpSocket *cliente = FServidor.nextPendingConnection()) {
        FClientes << cliente;
        connect(cliente, &QTcpSocket::disconnected, this, [this, cliente] { remover(cliente); });
        // The station never writes; anything it does send is dropped so it cannot pile up.
        connect(cliente, &QTcpSocket::readyRead, cliente, [cliente] { cliente->readAll(); });
        emit conectado();
        // A second client must not restart a countdown already running. The initial delay applies
        // until the first message has gone; a return after that waits one interval.
        if (FClientes.size() == 1 && FProxima < FMensagens.size())
            FTimer.start(FProxima == 0 ? FAtrasoMs : FIntervaloMs);
    }
}

void ServidorAplipack::remover(QTcpSocket *cliente)
{
    FClientes.removeOne(cliente);
    // This runs inside the socket's own signal, so deleting it directly would pull it from under
    // its caller.
    cliente->deleteLater();
    emit desconectado();
    if (FClientes.isEmpty())
        FTimer.stop();
}

void ServidorAplipack::enviarProxima()
{
    // No bounds check is needed here, because the timer is armed only while messages remain.
    const QString mensagem = FMensagens.at(FProxima++);
    const QByteArray bytes = TextoAnsi::codificar(mensagem);
    for (QTcpSocket *cliente : std::as_const(FClientes)) {
        cliente->write(bytes);
        cliente->flush();
    }
    emit mensagemEnviada(mensagem);
    if (FProxima < FMensagens.size())
        FTimer.start(FIntervaloMs);
    else
        emit terminou();
}

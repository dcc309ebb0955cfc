#include "LigacaoServidorTcp.h"

#include <QTcpServer>
#include <QTcpSocket>

LigacaoServidorTcp::LigacaoServidorTcp(const ConfiguracaoLigacao &configuracao, QObject *dono)
    : LigacaoEquipamento(dono), m_configuracao(configuracao), m_servidor(new QTcpServer(this))
{
    connect(m_servidor, &QTcpServer::newConnection, this, &LigacaoServidorTcp::aceitar);
}

LigacaoServidorTcp::~LigacaoServidorTcp() { fechar(); }

bool LigacaoServidorTcp::abrir(QString *erro)
{
    if (m_servidor->isListening())
        return true;
    const QHostAddress endereco =
        m_configuracao.host.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(m_configuracao.host);
    if (m_servidor->listen(endereco, m_configuracao.porta))
        return true;
    if (erro)
        *erro = m_servidor->errorString();
    return false;
}

void LigacaoServidorTcp::fechar()
{
    desconectarClientes();
    m_servidor->close();
}

bool LigacaoServidorTcp::ativa() const { return m_servidor->isListening(); }

quint16 LigacaoServidorTcp::portaEscutada() const { return m_servidor->serverPort(); }

bool LigacaoServidorTcp::enviar(const QByteArray &dados)
{
    if (m_clientes.load() == 0)
        return false;
    // The sockets belong to the window's thread; the write is handed to it.
    QMetaObject::invokeMethod(this, [this, dados] { escrever(dados); }, Qt::QueuedConnection);
    return true;
}

void LigacaoServidorTcp::escrever(const QByteArray &dados)
{
    for (const QPointer<QTcpSocket> &conexao : std::as_const(m_conexoes)) {
        if (conexao && conexao->state() == QAbstractSocket::ConnectedState) {
            conexao->write(dados);
            return;
        }
    }
}

void LigacaoServidorTcp::aceitar()
{
    while (QTcpSocket *conexao = m_servidor->nextPendingConnection()) {
        m_conexoes.append(conexao);
        m_clientes.store(m_conexoes.size());
        auto falhou = std::make_shared<bool>(false);
        connect(conexao, &QTcpSocket::readyRead, this, [this, conexao] { emit recebido(conexao->readAll()); });
        connect(conexao, &QTcpSocket::errorOccurred, this, [this, conexao, falhou](QAbstractSocket::SocketError codigo) {
            if (*falhou || codigo == QAbstractSocket::RemoteHostClosedError)
                return;
            *falhou = true;
            emit falha(conexao->errorString());
        });
        connect(conexao, &QTcpSocket::disconnected, this, [this, conexao] {
            m_conexoes.removeAll(conexao);
            m_clientes.store(m_conexoes.size());
            conexao->deleteLater();
        });
    }
}

void LigacaoServidorTcp::desconectarClientes()
{
    const auto conexoes = m_conexoes;
    m_conexoes.clear();
    m_clientes.store(0);
    for (const QPointer<QTcpSocket> &conexao : conexoes) {
        if (!conexao)
            continue;
        conexao->disconnect(this);
        conexao->abort();
        conexao->deleteLater();
    }
}

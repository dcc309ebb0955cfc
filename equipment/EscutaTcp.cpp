#include "EscutaTcp.h"

#include "PassagemEntreThreads.h"
#include "ThreadEquipamento.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// As the operator knows the controller: an IPv4 peer of a listener on every address shows as
// itself, not as its IPv6 mapping.
QString parDe(const QTcpSocket *conexao)
{
    QHostAddress endereco = conexao->peerAddress();
    bool ipv4 = false;
    const quint32 v4 = endereco.toIPv4Address(&ipv4);
    if (ipv4)
        endereco = QHostAddress(v4);
    return endereco.toString() + QLatin1Char(':') + QString::number(conexao->peerPort());
}

// The connection outlives the link so that its queued bytes still go out; it is cut when the
// peer does not take them in time. It passes to the thread's shelter, so that nothing of it,
// its time limit included, outlives the thread and the module behind it.
void fecharDepoisDeEnviar(QTcpSocket *conexao, int prazoMs)
{
    conexao->setParent(ThreadEquipamento::abrigo());
    QObject::connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
    auto *prazo = new QTimer(conexao);
    prazo->setSingleShot(true);
    QObject::connect(prazo, &QTimer::timeout, conexao, [conexao] {
        conexao->abort();
        conexao->deleteLater();
    });
    prazo->start(prazoMs);
    conexao->disconnectFromHost();
}

} // namespace

EscutaTcp::EscutaTcp(int tamanhoMensagem, bool mensagensInteiras, int prazoFechamentoMs, int pausaMensagemMs)
    : m_mensagensInteiras(mensagensInteiras), m_prazoFechamentoMs(prazoFechamentoMs),
      m_servidor(new QTcpServer(this)), m_pausa(new QTimer(this)), m_montador(tamanhoMensagem)
{
    m_pausa->setSingleShot(true);
    m_pausa->setInterval(pausaMensagemMs);
    connect(m_pausa, &QTimer::timeout, this, &EscutaTcp::aoPausar);
    connect(m_servidor, &QTcpServer::newConnection, this, &EscutaTcp::aceitar);
}

bool EscutaTcp::escutar(const QHostAddress &endereco, quint16 porta, QString *erro)
{
    if (!m_servidor->isListening() && !m_servidor->listen(endereco, porta)) {
        if (erro)
            *erro = m_servidor->errorString();
        return false;
    }
    m_porta.store(m_servidor->serverPort());
    m_escutando.store(true);
    return true;
}

void EscutaTcp::fechar()
{
    escreverPendentes();
    encerrarConexao();
    m_servidor->close();
    m_escutando.store(false);
}

bool EscutaTcp::enviarPara(const QByteArray &dados, quint64 conexao)
{
    if (conexao == 0 || conexao != m_conexaoAtual.load())
        return false;
    {
        QMutexLocker trava(&m_travaEnvios);
        m_envios.append({conexao, dados});
    }
    PassagemEntreThreads::naFila(this, [this] { escreverPendentes(); });
    return true;
}

void EscutaTcp::escreverPendentes()
{
    QList<Envio> envios;
    {
        QMutexLocker trava(&m_travaEnvios);
        envios.swap(m_envios);
    }
    for (const Envio &envio : std::as_const(envios)) {
        // A reply for a connection that was replaced in the meantime has nowhere to go.
        if (m_conexao && envio.conexao == m_idConexao && m_conexao->state() == QAbstractSocket::ConnectedState)
            m_conexao->write(envio.dados);
    }
    // Out now: this thread may not come back to its event loop before the next reading.
    if (m_conexao && !envios.isEmpty())
        m_conexao->flush();
}

void EscutaTcp::aceitar()
{
    while (QTcpSocket *conexao = m_servidor->nextPendingConnection()) {
        const QString anterior = m_conexao ? parDe(m_conexao) : QString();
        escreverPendentes();
        encerrarConexao();
        m_conexao = conexao;
        m_idConexao = ++m_ultimoId;
        m_conexaoAtual.store(m_idConexao);
        auto falhou = std::make_shared<bool>(false);
        connect(conexao, &QTcpSocket::readyRead, this, &EscutaTcp::ler);
        connect(conexao, &QTcpSocket::errorOccurred, this, [this, conexao, falhou](QAbstractSocket::SocketError codigo) {
            if (*falhou || codigo == QAbstractSocket::RemoteHostClosedError)
                return;
            *falhou = true;
            emit falha(conexao->errorString());
        });
        connect(conexao, &QTcpSocket::disconnected, this, [this, conexao] {
            if (conexao != m_conexao)
                return;
            // The controller's own close ends whatever it sent last.
            aoPausar();
            encerrarConexao();
            if (m_servidor->isListening())
                emit estadoMudou(LigacaoEquipamento::Estado::Aguardando, QString());
        });
        emit estadoMudou(LigacaoEquipamento::Estado::Conectada, parDe(conexao));
        emit conectado(parDe(conexao), anterior);
    }
}

void EscutaTcp::ler()
{
    if (!m_conexao)
        return;
    const QByteArray dados = m_conexao->readAll();
    m_bytesRecebidos.fetch_add(quint64(dados.size()));
    if (!m_mensagensInteiras) {
        entregar(dados);
        return;
    }
    for (const QByteArray &mensagem : m_montador.receber(dados))
        entregar(mensagem);
    if (const QString aviso = m_montador.avisoDescarte(); !aviso.isEmpty())
        emit descartado(aviso);
    if (m_montador.mensagemAberta())
        m_pausa->start();
    else
        m_pausa->stop();
}

void EscutaTcp::aoPausar() { entregar(m_montador.encerrar()); }

void EscutaTcp::entregar(const QByteArray &dados)
{
    if (!dados.isEmpty())
        emit recebidoDe(dados, m_idConexao);
}

// The current connection goes: nothing more is read from it (a message it left half-sent is
// dropped), what was written to it still goes out.
void EscutaTcp::encerrarConexao()
{
    m_pausa->stop();
    m_montador.limpar();
    m_conexaoAtual.store(0);
    QTcpSocket *conexao = m_conexao.data();
    m_conexao = nullptr;
    if (!conexao)
        return;
    conexao->disconnect(this);
    if (conexao->state() == QAbstractSocket::UnconnectedState)
        conexao->deleteLater();
    else
        fecharDepoisDeEnviar(conexao, m_prazoFechamentoMs);
}

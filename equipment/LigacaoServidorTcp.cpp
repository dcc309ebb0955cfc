#include "LigacaoServidorTcp.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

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
// peer does not take them in time. It passes to the link's owner (the window), so that nothing
// of it, its time limit included, outlives the window and the module behind it.
void fecharDepoisDeEnviar(QTcpSocket *conexao, QObject *dono, int prazoMs)
{
    conexao->setParent(dono);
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

LigacaoServidorTcp::LigacaoServidorTcp(const ConfiguracaoLigacao &configuracao, QObject *dono)
    : LigacaoEquipamento(dono), m_configuracao(configuracao), m_servidor(new QTcpServer(this)),
      m_montador(configuracao.tamanhoMensagem)
{
    m_pausa.setSingleShot(true);
    m_pausa.setInterval(kPausaMensagemMs);
    connect(&m_pausa, &QTimer::timeout, this, &LigacaoServidorTcp::aoPausar);
    connect(m_servidor, &QTcpServer::newConnection, this, &LigacaoServidorTcp::aceitar);
}

LigacaoServidorTcp::~LigacaoServidorTcp() { fechar(); }

bool LigacaoServidorTcp::abrir(QString *erro)
{
    QString causa;
    const bool aberta = escutar(&causa);
    if (aberta)
        definirEstado(m_conexao ? Estado::Conectada : Estado::Aguardando, m_conexao ? parDe(m_conexao) : QString());
    else
        definirEstado(Estado::Falhou, causa);
    if (!aberta && erro)
        *erro = causa;
    return aberta;
}

bool LigacaoServidorTcp::escutar(QString *erro)
{
    if (m_servidor->isListening())
        return true;
    // Port 0 would listen wherever the system chose, where no controller looks.
    if (m_configuracao.porta == 0) {
        if (erro)
            *erro = QStringLiteral("porta de escuta não informada");
        return false;
    }
    QHostAddress endereco(QHostAddress::Any);
    const QString host = m_configuracao.host.trimmed();
    if (!host.isEmpty() && !endereco.setAddress(host)) {
        // A name: the address it has when the station starts.
        const QList<QHostAddress> enderecos = QHostInfo::fromName(host).addresses();
        if (enderecos.isEmpty()) {
            if (erro)
                *erro = QStringLiteral("endereço não encontrado: ") + host;
            return false;
        }
        endereco = enderecos.first();
    }
    if (m_servidor->listen(endereco, m_configuracao.porta))
        return true;
    if (erro)
        *erro = m_servidor->errorString();
    return false;
}

void LigacaoServidorTcp::fechar()
{
    escreverPendentes();
    encerrarConexao();
    m_servidor->close();
    definirEstado(Estado::Fechada);
}

QString LigacaoServidorTcp::endereco() const
{
    const QString host = m_configuracao.host.trimmed();
    return (host.isEmpty() ? QStringLiteral("*") : host) + QLatin1Char(':') + QString::number(m_configuracao.porta);
}

bool LigacaoServidorTcp::ativa() const { return m_servidor->isListening(); }

quint16 LigacaoServidorTcp::portaEscutada() const { return m_servidor->serverPort(); }

bool LigacaoServidorTcp::enviar(const QByteArray &dados) { return enviarPara(dados, m_conexaoAtual.load()); }

bool LigacaoServidorTcp::enviarPara(const QByteArray &dados, quint64 conexao)
{
    if (conexao == 0 || conexao != m_conexaoAtual.load())
        return false;
    {
        QMutexLocker trava(&m_travaEnvios);
        m_envios.append({conexao, dados});
    }
    // The socket belongs to the window's thread; the write is handed to it.
    QMetaObject::invokeMethod(this, &LigacaoServidorTcp::escreverPendentes, Qt::QueuedConnection);
    return true;
}

void LigacaoServidorTcp::escreverPendentes()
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
}

void LigacaoServidorTcp::aceitar()
{
    while (QTcpSocket *conexao = m_servidor->nextPendingConnection()) {
        const QString anterior = m_conexao ? parDe(m_conexao) : QString();
        escreverPendentes();
        encerrarConexao();
        m_conexao = conexao;
        m_idConexao = ++m_ultimoId;
        m_conexaoAtual.store(m_idConexao);
        auto falhou = std::make_shared<bool>(false);
        connect(conexao, &QTcpSocket::readyRead, this, &LigacaoServidorTcp::ler);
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
                definirEstado(Estado::Aguardando);
        });
        definirEstado(Estado::Conectada, parDe(conexao));
        emit conectado(parDe(conexao), anterior);
    }
}

void LigacaoServidorTcp::ler()
{
    if (!m_conexao)
        return;
    const QByteArray dados = m_conexao->readAll();
    if (!m_configuracao.mensagensInteiras) {
        entregar(dados);
        return;
    }
    for (const QByteArray &mensagem : m_montador.receber(dados))
        entregar(mensagem);
    if (m_montador.pendente() > 0)
        m_pausa.start();
    else
        m_pausa.stop();
}

void LigacaoServidorTcp::aoPausar() { entregar(m_montador.encerrar()); }

void LigacaoServidorTcp::entregar(const QByteArray &dados)
{
    if (dados.isEmpty())
        return;
    emit recebido(dados);
    emit recebidoDe(dados, m_idConexao);
}

// The current connection goes: nothing more is read from it (a message it left half-sent is
// dropped), what was written to it still goes out.
void LigacaoServidorTcp::encerrarConexao()
{
    m_pausa.stop();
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
        fecharDepoisDeEnviar(conexao, parent(), kPrazoFechamentoMs);
}

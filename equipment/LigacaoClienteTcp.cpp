/*
 * Drives one QTcpSocket through its signals. abrir and the retry timer both start an attempt
 * through conectar; aoMudarEstado then marks the link up, while aoErro reports the first failure
 * and, as long as the link is wanted, schedules another try. Bytes read go out raw or through
 * m_montador, whose open message the quiet timer closes. enviar can be called from another thread
 * because it reads an atomic and queues the write on the object's own thread.
 */
#include "LigacaoClienteTcp.h"

#include <QTcpSocket>

#include <algorithm>

LigacaoClienteTcp::LigacaoClienteTcp(const ConfiguracaoLigacao &configuracao, QObject *dono)
    : LigacaoEquipamento(dono), m_configuracao(configuracao), m_socket(new QTcpSocket(this)),
      m_montador(configuracao.tamanhoMensagem)
{
    m_configuracao.tipo = ConfiguracaoLigacao::Tipo::ClienteTcp;
    m_pausa.setSingleShot(true);
    m_pausa.setInterval(kPausaMensagemMs);
    connect(&m_pausa, &QTimer::timeout, this, [this] {
        const QByteArray mensagem = m_montador.encerrar();
        if (!mensagem.isEmpty())
            emit recebido(mensagem);
    });
    m_reconexao.setSingleShot(true);
    connect(&m_reconexao, &QTimer::timeout, this, &LigacaoClienteTcp::conectar);
    connect(m_socket, &QTcpSocket::readyRead, this, &LigacaoClienteTcp::ler);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &LigacaoClienteTcp::aoErro);
    connect(m_socket, &QTcpSocket::stateChanged, this, &LigacaoClienteTcp::aoMudarEstado);
}

LigacaoClienteTcp::~LigacaoClienteTcp()
{
    // abort changes the socket's state, and with the signals still connected aoMudarEstado would
    // run on an object being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

// An opening asked for is a new connection, with its own failure report, even while the last
// one waits to be tried again.
bool LigacaoClienteTcp::abrir(QString *erro)
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return true;
    m_reconexao.stop();
    if (m_configuracao.host.trimmed().isEmpty() || m_configuracao.porta == 0) {
        const QString causa = QStringLiteral("endereço ou porta não informados");
        if (erro)
            *erro = causa;
        definirEstado(Estado::Falhou, causa);
        return false;
    }
    m_falhou = false;
    m_desejada = true;
    m_pausaReconexaoMs = kPausaReconexaoInicialMs;
    definirEstado(Estado::Aguardando);
    conectar();
    return true;
}

void LigacaoClienteTcp::conectar()
{
    // A fragment left by the last connection must not be joined to the first bytes of this one.
    m_montador.limpar();
    m_socket->connectToHost(m_configuracao.host.trimmed(), m_configuracao.porta);
}

void LigacaoClienteTcp::fechar()
{
    // Cleared before abort, so that nothing the socket reports while closing can schedule a retry.
    m_desejada = false;
    m_reconexao.stop();
    m_conectada.store(false);
    m_pausa.stop();
    m_montador.limpar();
    m_socket->abort();
    definirEstado(Estado::Fechada);
}

QString LigacaoClienteTcp::endereco() const
{
    return m_configuracao.host.trimmed() + QLatin1Char(':') + QString::number(m_configuracao.porta);
}

void LigacaoClienteTcp::ler()
{
    const QByteArray dados = m_socket->readAll();
    if (!m_configuracao.mensagensInteiras) {
        if (!dados.isEmpty())
            emit recebido(dados);
        return;
    }
    for (const QByteArray &mensagem : m_montador.receber(dados))
        emit recebido(mensagem);
    if (const QString aviso = m_montador.avisoDescarte(); !aviso.isEmpty())
        emit descartado(aviso);
    // Each read restarts the quiet time, so it counts from the last bytes: pieces arriving at 0
    // and 80 ms are closed at 180 ms.
    if (m_montador.mensagemAberta())
        m_pausa.start();
    else
        m_pausa.stop();
}

// Waiting to try again counts: the link is still wanted.
bool LigacaoClienteTcp::ativa() const
{
    return m_socket->state() != QAbstractSocket::UnconnectedState || m_reconexao.isActive();
}

bool LigacaoClienteTcp::conectada() const { return m_conectada.load(); }

void LigacaoClienteTcp::definirDestino(const QString &host, quint16 porta)
{
    // conectar reads these on every attempt, so a retry already waiting goes to the new
    // destination too.
    m_configuracao.host = host;
    m_configuracao.porta = porta;
}

bool LigacaoClienteTcp::enviar(const QByteArray &dados)
{
    if (!m_conectada.load())
        return false;
    // The socket belongs to the window's thread; the write is handed to it.
    QMetaObject::invokeMethod(this, [this, dados] { escrever(dados); }, Qt::QueuedConnection);
    // True means queued: if the connection drops before escrever runs, the data is discarded
    // there.
    return true;
}

void LigacaoClienteTcp::escrever(const QByteArray &dados)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(dados);
}

void LigacaoClienteTcp::aoMudarEstado(QAbstractSocket::SocketState estado)
{
    m_conectada.store(estado == QAbstractSocket::ConnectedState);
    if (estado != QAbstractSocket::ConnectedState)
        return;
    // A connection that came up is a new one: its own failure will be reported.
    m_falhou = false;
    m_pausaReconexaoMs = kPausaReconexaoInicialMs;
    definirEstado(Estado::Conectada);
    emit conectado();
}

void LigacaoClienteTcp::aoErro(QAbstractSocket::SocketError)
{
    const QString causa = m_socket->errorString();
    // m_falhou stays set through the retries, so ten refusals in a row emit one falha; abrir or a
    // successful connection clears it.
    if (!m_falhou) {
        m_falhou = true;
        emit falha(causa);
    }
    if (m_desejada)
        agendarReconexao(causa);
}

void LigacaoClienteTcp::agendarReconexao(const QString &causa)
{
    definirEstado(Estado::Falhou, causa);
    if (m_reconexao.isActive())
        return;
    // While attempts keep failing the waits run 500, 1000, 2000, 4000, 8000 and then 10000 ms,
    // where 16000 is capped.
    m_reconexao.start(m_pausaReconexaoMs);
    m_pausaReconexaoMs = std::min(m_pausaReconexaoMs * 2, kPausaReconexaoMaximaMs);
}

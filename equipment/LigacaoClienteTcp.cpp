#include "LigacaoClienteTcp.h"

#include <QTcpSocket>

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
    connect(m_socket, &QTcpSocket::readyRead, this, &LigacaoClienteTcp::ler);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &LigacaoClienteTcp::aoErro);
    connect(m_socket, &QTcpSocket::stateChanged, this, &LigacaoClienteTcp::aoMudarEstado);
}

LigacaoClienteTcp::~LigacaoClienteTcp()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

bool LigacaoClienteTcp::abrir(QString *erro)
{
    if (ativa())
        return true;
    if (m_configuracao.host.trimmed().isEmpty() || m_configuracao.porta == 0) {
        if (erro)
            *erro = QStringLiteral("endereço ou porta não informados");
        return false;
    }
    m_falhou = false;
    m_montador.limpar();
    m_socket->connectToHost(m_configuracao.host.trimmed(), m_configuracao.porta);
    return true;
}

void LigacaoClienteTcp::fechar()
{
    m_conectada.store(false);
    m_pausa.stop();
    m_montador.limpar();
    m_socket->abort();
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
    if (m_montador.pendente() > 0)
        m_pausa.start();
    else
        m_pausa.stop();
}

bool LigacaoClienteTcp::ativa() const { return m_socket->state() != QAbstractSocket::UnconnectedState; }

bool LigacaoClienteTcp::conectada() const { return m_conectada.load(); }

void LigacaoClienteTcp::definirDestino(const QString &host, quint16 porta)
{
    m_configuracao.host = host;
    m_configuracao.porta = porta;
}

bool LigacaoClienteTcp::enviar(const QByteArray &dados)
{
    if (!m_conectada.load())
        return false;
    // The socket belongs to the window's thread; the write is handed to it.
    QMetaObject::invokeMethod(this, [this, dados] { escrever(dados); }, Qt::QueuedConnection);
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
    if (estado == QAbstractSocket::ConnectedState)
        emit conectado();
}

void LigacaoClienteTcp::aoErro(QAbstractSocket::SocketError codigo)
{
    if (m_falhou)
        return;
    m_falhou = true;
    emit falha(m_socket->errorString());
}

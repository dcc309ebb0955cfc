#include "LigacaoPortaSerial.h"

#include "MapeamentoPortas.h"
#include "PacoteDados.h"

#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/file.h>

namespace {

QSerialPort::StopBits bitsParada(ConfiguracaoLigacao::BitsParada b)
{
    switch (b) {
    case ConfiguracaoLigacao::BitsParada::Um:
        return QSerialPort::OneStop;
    case ConfiguracaoLigacao::BitsParada::UmEMeio:
#ifdef Q_OS_UNIX
        // termios has only CSTOPB: a UART sends 1.5 stop bits for it with 5-bit words, and a
        // longer stop never cuts a frame short for the receiver.
        return QSerialPort::TwoStop;
#else
        return QSerialPort::OneAndHalfStop;
#endif
    case ConfiguracaoLigacao::BitsParada::Dois:
        break;
    }
    return QSerialPort::TwoStop;
}

QSerialPort::Parity paridade(TParidadePeriferico p)
{
    switch (p) {
    case ppNenhum:
        return QSerialPort::NoParity;
    case ppPar:
        return QSerialPort::EvenParity;
    case ppImpar:
        return QSerialPort::OddParity;
    case ppMarca:
        return QSerialPort::MarkParity;
    case ppEspaco:
        break;
    }
    return QSerialPort::SpaceParity;
}

QSerialPort::FlowControl fluxo(TControleFluxo f)
{
    switch (f) {
    case cfNenhum:
        return QSerialPort::NoFlowControl;
    case cfHardware:
        return QSerialPort::HardwareControl;
    case cfSoftware:
        break;
    }
    return QSerialPort::SoftwareControl;
}

QSerialPort::DataBits bitsDados(int bits)
{
    switch (bits) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    default:
        return QSerialPort::Data8;
    }
}

} // namespace

ConfiguracaoLigacao LigacaoPortaSerial::serialPadrao()
{
    ConfiguracaoLigacao c;
    c.tipo = ConfiguracaoLigacao::Tipo::Serial;
    return c;
}

LigacaoPortaSerial::LigacaoPortaSerial(const ConfiguracaoLigacao &configuracao, QObject *dono)
    : LigacaoEquipamento(dono), m_porta(new QSerialPort(this)), m_reabertura(new QTimer(this))
{
    m_reabertura->setSingleShot(true);
    connect(m_reabertura, &QTimer::timeout, this, &LigacaoPortaSerial::tentarReabrir);
    connect(m_porta, &QSerialPort::readyRead, this, &LigacaoPortaSerial::aoLer);
    connect(m_porta, &QSerialPort::errorOccurred, this, &LigacaoPortaSerial::aoErro);
    definirConfiguracao(configuracao);
}

LigacaoPortaSerial::~LigacaoPortaSerial() { fechar(); }

void LigacaoPortaSerial::definirConfiguracao(const ConfiguracaoLigacao &configuracao)
{
    m_configuracao = configuracao;
    m_configuracao.tipo = ConfiguracaoLigacao::Tipo::Serial;
    const bool enquadra = !configuracao.textoInicio.isEmpty() || !configuracao.textoFim.isEmpty();
    if (enquadra && !m_pacotes) {
        m_pacotes = new PacoteDados(this);
        connect(m_pacotes, &PacoteDados::pacote, this, &LigacaoEquipamento::recebido);
    }
    if (m_pacotes)
        m_pacotes->definirTextos(configuracao.textoInicio, configuracao.textoFim);
    aplicarConfiguracao();
}

void LigacaoPortaSerial::definirNomePorta(const QString &nome)
{
    ConfiguracaoLigacao c = m_configuracao;
    c.portaSerial = nome;
    definirConfiguracao(c);
}

QString LigacaoPortaSerial::dispositivo() const { return MapeamentoPortas::dispositivo(m_configuracao.portaSerial); }

void LigacaoPortaSerial::aplicarConfiguracao()
{
    // On a closed port these are kept and applied by the next opening.
    m_porta->setBaudRate(m_configuracao.velocidade);
    m_porta->setDataBits(bitsDados(m_configuracao.bitsDados));
    m_porta->setStopBits(bitsParada(m_configuracao.bitsParada));
    m_porta->setParity(paridade(m_configuracao.paridade));
    m_porta->setFlowControl(fluxo(m_configuracao.fluxo));
}

bool LigacaoPortaSerial::abrir(QString *erro)
{
    QString causa;
    const bool aberta = abrirPorta(&causa);
    if (aberta)
        definirEstado(Estado::Conectada, m_porta->portName());
    else
        definirEstado(Estado::Falhou, causa);
    if (!aberta && erro)
        *erro = causa;
    return aberta;
}

bool LigacaoPortaSerial::abrirPorta(QString *erro)
{
    m_reabertura->stop();
    if (m_porta->isOpen())
        return true;
    const QString caminho = dispositivo();
    if (caminho.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("porta serial sem nome");
        return false;
    }
    m_porta->setPortName(caminho);
    m_falhou = false;
    if (!m_porta->open(QIODevice::ReadWrite)) {
        if (erro)
            *erro = m_porta->errorString();
        return false;
    }
    // Programs that share ports by flock (and another station on this machine) see it taken.
    if (::flock(static_cast<int>(m_porta->handle()), LOCK_EX | LOCK_NB) != 0) {
        m_porta->close();
        if (erro)
            *erro = QStringLiteral("porta em uso por outro programa");
        return false;
    }
    m_aberta.store(true);
    return true;
}

void LigacaoPortaSerial::fechar()
{
    m_reabertura->stop();
    fecharPorta();
    definirEstado(Estado::Fechada);
}

QString LigacaoPortaSerial::endereco() const { return nomePorta(); }

void LigacaoPortaSerial::registrarIndisponivel()
{
    const QString caminho = dispositivo();
    definirEstado(Estado::Falhou, caminho.isEmpty() ? QStringLiteral("porta sem dispositivo")
                                                    : QStringLiteral("%1 inexistente ou indisponível").arg(caminho));
}

void LigacaoPortaSerial::fecharPorta()
{
    m_aberta.store(false);
    if (m_porta->isOpen())
        m_porta->close();
    if (m_pacotes)
        m_pacotes->definirTextos(m_configuracao.textoInicio, m_configuracao.textoFim);
}

bool LigacaoPortaSerial::ativa() const { return m_aberta.load(); }

bool LigacaoPortaSerial::enviar(const QByteArray &dados)
{
    if (!m_aberta.load())
        return false;
    // The port belongs to the window's thread; the write is handed to it.
    QMetaObject::invokeMethod(this, [this, dados] { escrever(dados); }, Qt::QueuedConnection);
    return true;
}

void LigacaoPortaSerial::escrever(const QByteArray &dados)
{
    if (m_porta->isOpen())
        m_porta->write(dados);
}

void LigacaoPortaSerial::limparBuffers()
{
    if (m_porta->isOpen())
        m_porta->clear(QSerialPort::AllDirections);
}

void LigacaoPortaSerial::aoLer()
{
    const QByteArray dados = m_porta->readAll();
    if (dados.isEmpty())
        return;
    if (m_pacotes)
        m_pacotes->receber(dados);
    else
        emit recebido(dados);
}

void LigacaoPortaSerial::aoErro(QSerialPort::SerialPortError codigo)
{
    if (codigo == QSerialPort::NoError || codigo == QSerialPort::TimeoutError || !m_porta->isOpen())
        return;
    const QString causa = m_porta->errorString();
    m_porta->clearError();
    if (!dispositivoPresente()) {
        // Closed outside this signal: the port's own notifier is still delivering it.
        if (!m_perdendo) {
            m_perdendo = true;
            QMetaObject::invokeMethod(this, [this, causa] { perderDispositivo(causa); }, Qt::QueuedConnection);
        }
        return;
    }
    if (codigo == QSerialPort::ReadError || codigo == QSerialPort::ResourceError) {
        // A read that finds nothing, because limparBuffers dropped what the notifier announced,
        // reports an error with whatever errno was left; the device is fine. The notifier
        // that such an error may have stopped is started again by the next read.
        QMetaObject::invokeMethod(this, &LigacaoPortaSerial::aoLer, Qt::QueuedConnection);
        return;
    }
    if (!m_falhou && m_aberta.load()) {
        m_falhou = true;
        emit falha(QStringLiteral("%1: %2").arg(nomePorta(), causa));
    }
}

// Hung up (the cable or adapter is gone, a pseudo-terminal's other end closed): only then is
// the port closed. A bare read error says nothing, its errno may be stale.
bool LigacaoPortaSerial::dispositivoPresente() const
{
    pollfd estado{static_cast<int>(m_porta->handle()), POLLIN, 0};
    int pronto;
    do {
        pronto = ::poll(&estado, 1, 0);
    } while (pronto < 0 && errno == EINTR);
    return pronto >= 0 && (estado.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

void LigacaoPortaSerial::perderDispositivo(const QString &causa)
{
    m_perdendo = false;
    // Closed and opened again on purpose since the error was seen.
    if (!m_porta->isOpen() || dispositivoPresente())
        return;
    fecharPorta();
    m_pausaMs = kPausaReaberturaInicialMs;
    m_reabertura->start(m_pausaMs);
    definirEstado(Estado::Falhou, causa);
    emit falha(QStringLiteral("%1 fechada: %2").arg(nomePorta(), causa));
}

void LigacaoPortaSerial::tentarReabrir()
{
    const int pausa = m_pausaMs;
    // The state keeps the cause of the loss until the device is back.
    if (abrirPorta(nullptr)) {
        definirEstado(Estado::Conectada, m_porta->portName());
        emit reaberta(nomePorta());
        return;
    }
    m_pausaMs = std::min(pausa * 2, kPausaReaberturaMaximaMs);
    m_reabertura->start(m_pausaMs);
}

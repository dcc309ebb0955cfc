#include "RotinasPorta.h"

#include "LigacaoClienteTcp.h"
#include "LigacaoPortaSerial.h"
#include "LigacaoServidorTcp.h"
#include "PacoteDados.h"
#include "TextoAnsi.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <algorithm>
#include <array>

namespace {

constexpr int kTentativasLeitura = 31;
constexpr int kEsperaLeituraMs = 4;
constexpr qint64 kMaximoLeitura = 1024;
constexpr int kUltimaPortaProcurada = 20;

template <std::size_t N>
std::optional<qint32> daTabela(const std::array<qint32, N> &tabela, qint32 valor)
{
    if (std::find(tabela.begin(), tabela.end(), valor) == tabela.end())
        return std::nullopt;
    return valor;
}

QString textoBitsParada(ConfiguracaoLigacao::BitsParada b)
{
    switch (b) {
    case ConfiguracaoLigacao::BitsParada::Um:
        return QStringLiteral("1");
    case ConfiguracaoLigacao::BitsParada::UmEMeio:
        return QStringLiteral("1.5");
    case ConfiguracaoLigacao::BitsParada::Dois:
        break;
    }
    return QStringLiteral("2");
}

QString textoParidade(ConfiguracaoLigacao::Paridade p)
{
    static const char *const nomes[] = {"Nenhuma", "Par", "Impar", "Marca", "Espaco"};
    return QString::fromLatin1(nomes[static_cast<int>(p)]);
}

QString textoFluxo(ConfiguracaoLigacao::Fluxo f)
{
    static const char *const nomes[] = {"Nenhum", "Hardware", "Software"};
    return QString::fromLatin1(nomes[static_cast<int>(f)]);
}

ResultadoConexao abrirPortaBalanca(LigacaoPortaSerial *porta, const TParametrizacaoPeriferico &p)
{
    porta->definirConfiguracao(ConfiguracaoBalanca(porta->configuracao(), p));
    if (p.PortaComunicacao.isEmpty())
        return {};
    if (!PortaSerialExiste(p.PortaComunicacao)) {
        porta->registrarIndisponivel();
        return {false, AvisoPortaIndisponivel(p.PortaComunicacao)};
    }
    if (!porta->abrir(nullptr))
        return {};
    porta->limparBuffers();
    return {true, QString()};
}

// The socket is aborted at once, so the new connection needs no pause after the old one.
ResultadoConexao conectarClienteBalanca(LigacaoClienteTcp *cliente, const TParametrizacaoPeriferico &p)
{
    cliente->fechar();
    const quint16 porta = p.balancaIpPorta > 0 ? quint16(p.balancaIpPorta) : 0;
    cliente->definirDestino(p.balancaIP, porta);
    QString erro;
    if (cliente->abrir(&erro))
        return {};
    return {false, QCoreApplication::translate("RotinasPorta", "Não foi possível abrir a porta de comunicação \"")
                       + p.balancaIP + QLatin1Char(':') + QString::number(p.balancaIpPorta) + QLatin1Char('\r') + erro};
}

} // namespace

std::optional<qint32> VelocidadeBalanca(qint32 bitsSegundos)
{
    static constexpr std::array<qint32, 15> tabela{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return daTabela(tabela, bitsSegundos);
}

std::optional<qint32> VelocidadeLeitor(qint32 bitsSegundos)
{
    static constexpr std::array<qint32, 6> tabela{2400, 4800, 9600, 14400, 19200, 38400};
    return daTabela(tabela, bitsSegundos);
}

std::optional<int> BitsDadosPorta(qint32 bitsDados)
{
    if (bitsDados < 5 || bitsDados > 8)
        return std::nullopt;
    return bitsDados;
}

ConfiguracaoLigacao::BitsParada BitsParadaPorta(double bitsParada)
{
    if (bitsParada == 1.0)
        return ConfiguracaoLigacao::BitsParada::Um;
    if (bitsParada == 1.5)
        return ConfiguracaoLigacao::BitsParada::UmEMeio;
    return ConfiguracaoLigacao::BitsParada::Dois;
}

ConfiguracaoLigacao::Paridade ParidadePorta(TParidadePeriferico paridade)
{
    switch (paridade) {
    case ppNenhum:
        return ConfiguracaoLigacao::Paridade::Nenhuma;
    case ppPar:
        return ConfiguracaoLigacao::Paridade::Par;
    case ppImpar:
        return ConfiguracaoLigacao::Paridade::Impar;
    case ppMarca:
        return ConfiguracaoLigacao::Paridade::Marca;
    case ppEspaco:
        break;
    }
    return ConfiguracaoLigacao::Paridade::Espaco;
}

ConfiguracaoLigacao::Fluxo FluxoPorta(TControleFluxo fluxo)
{
    switch (fluxo) {
    case cfNenhum:
        return ConfiguracaoLigacao::Fluxo::Nenhum;
    case cfHardware:
        return ConfiguracaoLigacao::Fluxo::Hardware;
    case cfSoftware:
        break;
    }
    return ConfiguracaoLigacao::Fluxo::Software;
}

ConfiguracaoLigacao ConfiguracaoBalanca(const ConfiguracaoLigacao &base, const TParametrizacaoPeriferico &p)
{
    ConfiguracaoLigacao c = base;
    c.tipo = ConfiguracaoLigacao::Tipo::Serial;
    c.portaSerial = p.PortaComunicacao;
    c.velocidade = VelocidadeBalanca(p.BitsSegundos).value_or(base.velocidade);
    c.bitsDados = BitsDadosPorta(p.BitsDados).value_or(base.bitsDados);
    c.bitsParada = BitsParadaPorta(p.BitsParada);
    c.paridade = ParidadePorta(p.Paridade);
    c.fluxo = FluxoPorta(p.ControleFluxo);
    return c;
}

ConfiguracaoLigacao ConfiguracaoLeitor(const ConfiguracaoLigacao &base, const TParametrizacaoPeriferico &p)
{
    ConfiguracaoLigacao c = base;
    c.tipo = ConfiguracaoLigacao::Tipo::Serial;
    c.portaSerial = p.PortaComunicacaoLeitor;
    c.velocidade = VelocidadeLeitor(p.BitsSegundosLeitor).value_or(base.velocidade);
    c.bitsDados = BitsDadosPorta(p.BitsDadosLeitor).value_or(base.bitsDados);
    c.bitsParada = BitsParadaPorta(p.BitsParadaLeitor);
    c.paridade = ParidadePorta(p.ParidadeLeitor);
    c.fluxo = FluxoPorta(p.ControleFluxoLeitor);
    return c;
}

QString PastaTemporaria()
{
    const QString sistema = QDir::tempPath();
    const QString pasta = sistema.isEmpty() ? QStringLiteral("/tmp/ORVEX/")
                                            : QDir(sistema).filePath(QStringLiteral("TELBRANO")) + QLatin1Char('/');
    QDir().mkpath(pasta);
    return pasta;
}

void GravarConfiguracaoPorta(const LigacaoPortaSerial *porta, const QString &pasta, const QString &arquivo)
{
    if (!porta)
        return;
    const QString destino = pasta.trimmed().isEmpty() ? PastaTemporaria() : pasta.trimmed();
    const ConfiguracaoLigacao &c = porta->configuracao();
    QSettings ini(QDir(destino).filePath(arquivo), QSettings::IniFormat);
    ini.beginGroup(c.portaSerial.isEmpty() ? QStringLiteral("SEM_NOME") : c.portaSerial);
    ini.setValue(QStringLiteral("Porta"), c.portaSerial);
    ini.setValue(QStringLiteral("Dispositivo"), porta->dispositivo());
    ini.setValue(QStringLiteral("Velocidade"), c.velocidade);
    ini.setValue(QStringLiteral("BitsDados"), c.bitsDados);
    ini.setValue(QStringLiteral("BitsParada"), textoBitsParada(c.bitsParada));
    ini.setValue(QStringLiteral("Paridade"), textoParidade(c.paridade));
    ini.setValue(QStringLiteral("ControleFluxo"), textoFluxo(c.fluxo));
    ini.endGroup();
    ini.sync(); // a failed write only loses the copy of the settings
}

void DesconectarPeriferico(LigacaoEquipamento *ligacao)
{
    if (auto *porta = qobject_cast<LigacaoPortaSerial *>(ligacao)) {
        if (!porta->ativa()) {
            porta->fechar(); // a vanished device is no longer looked for
            return;
        }
        try {
            GravarConfiguracaoPorta(porta, QString(), QStringLiteral("PORT.INI"));
        } catch (...) {
            // the port must close even when its settings cannot be kept
        }
        porta->limparBuffers();
        porta->fechar();
        return;
    }
    if (qobject_cast<LigacaoClienteTcp *>(ligacao) || qobject_cast<LigacaoServidorTcp *>(ligacao)) {
        if (ligacao->ativa())
            ligacao->fechar();
    }
}

QString AvisoPortaIndisponivel(const QString &porta)
{
    return QCoreApplication::translate("RotinasPorta",
                                       "Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.")
        .arg(porta);
}

bool PortaSerialExiste(const QString &nome)
{
    LigacaoPortaSerial sonda;
    sonda.definirNomePorta(nome);
    const bool livre = sonda.abrir(nullptr);
    sonda.fechar();
    return livre;
}

QString LerPortaSerial(LigacaoPortaSerial *porta, const QString &nome)
{
    if (!porta)
        return QString();
    porta->fechar();
    porta->definirNomePorta(nome);
    if (!porta->abrir(nullptr))
        return QString();
    for (int i = 0; i < kTentativasLeitura; ++i) {
        const QByteArray lido = porta->lerAguardando(kEsperaLeituraMs, kMaximoLeitura);
        if (!lido.isEmpty())
            return TextoAnsi::decodificar(lido);
    }
    return QString();
}

DeteccaoBalanca DetectarPortaBalanca(const TParametrizacaoPeriferico &p, LigacaoPortaSerial *porta)
{
    if (p.detectar_porta_serial != 1 || !porta)
        return {};
    if (!LerPortaSerial(porta, porta->nomePorta()).isEmpty())
        return {};
    for (int n = 1; n <= kUltimaPortaProcurada; ++n) {
        const QString nome = QStringLiteral("COM") + QString::number(n);
        if (LerPortaSerial(porta, nome).isEmpty())
            continue;
        return {nome != p.PortaComunicacao ? nome : QString(), QString()};
    }
    return {QString(), QCoreApplication::translate("RotinasPorta", "Atenção! Balança não localizada! Verifique se a "
                                                                   "Balança está ligada e conectada na Estação de "
                                                                   "Trabalho!!")};
}

ResultadoConexao ConectarPerifericoBalanca(LigacaoEquipamento *ligacao, const TParametrizacaoPeriferico &p)
{
    PastaTemporaria();
    DesconectarPeriferico(ligacao);
    if (auto *porta = qobject_cast<LigacaoPortaSerial *>(ligacao))
        return abrirPortaBalanca(porta, p);
    if (auto *cliente = qobject_cast<LigacaoClienteTcp *>(ligacao))
        return conectarClienteBalanca(cliente, p);
    return {false, QCoreApplication::translate("RotinasPorta", "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!")};
}

ResultadoConexao ConectarPerifericoLeitor(LigacaoPortaSerial *porta, PacoteDados *pacote,
                                          const TParametrizacaoPeriferico &p)
{
    if (!porta)
        return {};
    PastaTemporaria();
    DesconectarPeriferico(porta);
    porta->definirConfiguracao(ConfiguracaoLeitor(porta->configuracao(), p));
    if (!PortaSerialExiste(p.PortaComunicacaoLeitor)) {
        porta->registrarIndisponivel();
        return {false, AvisoPortaIndisponivel(p.PortaComunicacaoLeitor)};
    }
    if (pacote) {
        pacote->definirTextos(p.StringInicioLeitor, p.StringFimLeitor);
        pacote->anexar(porta);
    }
    if (!porta->abrir(nullptr))
        return {};
    porta->limparBuffers();
    return {true, QString()};
}

/*
 * Opens, closes and searches for the scale and the barcode reader. The ERP's settings are laid
 * over the link's current configuration, and values the tables do not know leave the current ones
 * in place. Both connect routines first release the link through DesconectarPeriferico; the serial
 * paths then probe the port with a separate link before opening their own. The scale search works
 * differently: it returns at once and reports later through a callback, after it has renamed and
 * reopened the link.
 */
#include "RotinasPorta.h"

#include "BuscaPortaBalanca.h"
#include "LigacaoClienteTcp.h"
#include "LigacaoPortaSerial.h"
#include "LigacaoServidorTcp.h"
#include "PacoteDados.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <algorithm>
#include <array>

namespace {

constexpr int kUltimaPortaProcurada = 20;

// Gives the value back when the table lists it and nothing otherwise, so that the caller can
// choose its own fallback with value_or.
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

// The enum's value is the index, so the names must keep the order of TParidadePeriferico, and a
// value added there needs a name here.
QString textoParidade(TParidadePeriferico p)
{
    static const char *const nomes[] = {"Nenhuma", "Par", "Impar", "Marca", "Espaco"};
    return QString::fromLatin1(nomes[static_cast<int>(p)]);
}

// Indexed by the enum in the same way: the order must follow TControleFluxo.
QString textoFluxo(TControleFluxo f)
{
    static const char *const nomes[] = {"Nenhum", "Hardware", "Software"};
    return QString::fromLatin1(nomes[static_cast<int>(f)]);
}

// Expects a link that is already closed. Only a port that cannot be opened by the probe gets a
// warning text; a blank port name, or an open that fails after the probe, returns a default
// result.
ResultadoConexao abrirPortaBalanca(LigacaoPortaSerial *porta, const TParametrizacaoPeriferico &p)
{
    porta->definirConfiguracao(ConfiguracaoSerial(porta->configuracao(), p.SerialBalanca, VelocidadeBalanca));
    if (p.SerialBalanca.Porta.isEmpty())
        return {};
    if (!PortaSerialExiste(p.SerialBalanca.Porta)) {
        porta->registrarIndisponivel();
        return {false, AvisoPortaIndisponivel(p.SerialBalanca.Porta)};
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
    // A port of zero or less goes to the link as 0, while the error text below shows the number as
    // it was configured.
    const quint16 porta = p.balancaIpPorta > 0 ? quint16(p.balancaIpPorta) : 0;
    cliente->definirDestino(p.balancaIP, porta);
    QString erro;
    if (cliente->abrir(&erro))
        return {};
    return {false, QCoreApplication::translate("RotinasPorta", "Não foi possível abrir a porta de comunicação \"")
                       + p.balancaIP + QLatin1Char(':') + QString::number(p.balancaIpPorta) + QLatin1Char('\r') + erro};
}

} // namespace

// The scale's table is wider than the reader's: 115200 is accepted here, but VelocidadeLeitor
// returns nothing for it and the reader's link keeps the rate it had.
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

// Comparing doubles for equality works because 1.0 and 1.5 are exact in binary. Everything else
// gives two stop bits, including the 0.0 of a ParametrosSerial that was never filled in.
ConfiguracaoLigacao::BitsParada BitsParadaPorta(double bitsParada)
{
    if (bitsParada == 1.0)
        return ConfiguracaoLigacao::BitsParada::Um;
    if (bitsParada == 1.5)
        return ConfiguracaoLigacao::BitsParada::UmEMeio;
    return ConfiguracaoLigacao::BitsParada::Dois;
}

// Starts from a copy of base, so fields not set here carry over. An unlisted rate such as 7000, or
// 9 data bits, keeps base's value; stop bits, parity and flow control are replaced in any case.
ConfiguracaoLigacao ConfiguracaoSerial(const ConfiguracaoLigacao &base, const ParametrosSerial &serial,
                                       TabelaVelocidade velocidade)
{
    ConfiguracaoLigacao c = base;
    c.tipo = ConfiguracaoLigacao::Tipo::Serial;
    c.portaSerial = serial.Porta;
    c.velocidade = velocidade(serial.BitsSegundos).value_or(base.velocidade);
    c.bitsDados = BitsDadosPorta(serial.BitsDados).value_or(base.bitsDados);
    c.bitsParada = BitsParadaPorta(serial.BitsParada);
    c.paridade = serial.Paridade;
    c.fluxo = serial.ControleFluxo;
    return c;
}

// Both forms end in a slash, so a file name can be appended directly. The folder is created on
// each call, which does no harm when it already exists, and a failure to create it is not
// reported.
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
    // One group for each port name lets several ports share a file: saving COM3 replaces COM3's
    // values and leaves the group of COM1 as it was.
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

// A null link, or one of another kind, matches none of the casts and is left alone. A serial link
// is closed even when inactive, whereas a TCP link is closed only while it is active.
void DesconectarPeriferico(LigacaoEquipamento *ligacao)
{
    if (auto *porta = qobject_cast<LigacaoPortaSerial *>(ligacao)) {
        if (!porta->ativa()) {
            porta->fechar(); // a vanished device is no longer looked for
            return;
        }
        // The settings are saved before the close, while the link still reports the device it is
        // using.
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

QString AvisoBalancaNaoLocalizada()
{
    return QCoreApplication::translate("RotinasPorta", "Atenção! Balança não localizada! Verifique se a "
                                                       "Balança está ligada e conectada na Estação de "
                                                       "Trabalho!!");
}

QString AvisoPortaIndisponivel(const QString &porta)
{
    return QCoreApplication::translate("RotinasPorta",
                                       "Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.")
        .arg(porta);
}

// Answers whether the port can be opened right now, not merely whether it exists. The probe is a
// link of its own, so the connect routines here close the caller's link before they ask.
bool PortaSerialExiste(const QString &nome)
{
    LigacaoPortaSerial sonda;
    sonda.definirNomePorta(nome);
    const bool livre = sonda.abrir(nullptr);
    sonda.fechar();
    return livre;
}

// Returns false when the search is switched off or there is no link, and aoTerminar is then not
// called. True means that the search has started and the result will come through aoTerminar.
bool DetectarPortaBalanca(const TParametrizacaoPeriferico &p, LigacaoPortaSerial *porta,
                          std::function<void(const DeteccaoBalanca &)> aoTerminar)
{
    if (p.detectar_porta_serial != 1 || !porta)
        return false;
    // The link's present name comes first, at index 0, so COMn sits at index n and the present
    // port may be tried twice.
    QStringList nomes{porta->nomePorta()};
    for (int n = 1; n <= kUltimaPortaProcurada; ++n)
        nomes << QStringLiteral("COM") + QString::number(n);
    // The probes open each device for themselves alone.
    porta->fechar();
    // Copied because the callback uses it after the search, when p may no longer exist.
    const QString configurada = p.SerialBalanca.Porta;
    BuscaPortaBalanca::iniciar(porta->configuracao(), nomes, porta,
                               [porta, nomes, configurada, aoTerminar = std::move(aoTerminar)](int indice) {
                                   // When no port answered, the link is left on the last name
                                   // tried, COM20, and is opened there all the same; only the
                                   // warning tells the caller that the scale was not found.
                                   porta->definirNomePorta(indice >= 0 ? nomes.at(indice) : nomes.last());
                                   porta->abrir(nullptr);
                                   DeteccaoBalanca d;
                                   if (indice < 0)
                                       d.aviso = AvisoBalancaNaoLocalizada();
                                   else if (indice > 0 && nomes.at(indice) != configurada)
                                       d.portaEncontrada = nomes.at(indice);
                                   aoTerminar(d);
                               });
    return true;
}

// The old connection is released before the kind of link is looked at. A null link passes through
// that step untouched and ends at the unknown device message.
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
    porta->definirConfiguracao(ConfiguracaoSerial(porta->configuracao(), p.SerialLeitor, VelocidadeLeitor));
    // A blank name is not singled out as it is for the scale: it goes through the probe like any
    // other name.
    if (!PortaSerialExiste(p.SerialLeitor.Porta)) {
        porta->registrarIndisponivel();
        return {false, AvisoPortaIndisponivel(p.SerialLeitor.Porta)};
    }
    // The framer gets its texts and the link before the port opens, so the first bytes to arrive
    // are already cut by the new texts and nothing held from the earlier connection is joined to
    // them.
    if (pacote) {
        pacote->definirTextos(p.StringInicioLeitor, p.StringFimLeitor);
        pacote->anexar(porta);
    }
    if (!porta->abrir(nullptr))
        return {};
    porta->limparBuffers();
    return {true, QString()};
}

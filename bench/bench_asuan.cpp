// The Asuan path end to end: a private copy of the demo database, the station running in this
// process on an Asuan line, the PLC simulator (an OPC UA server on node-opcua) delivering boxes
// one after another through the station's own client library, the printer simulator taking the
// labels. Prints, with no thresholds:
//   - boxes per second;
//   - PLC library calls per box, counted through the station's wrapper (waits apart);
//   - the time from DTR = 1 to DSR = 1 again as the PLC sees it (the simulator's lines, stamped
//     here as they arrive), p50 and p99;
//   - the station's own share of it, apart from the server's publishing interval: from the
//     moment the station sees DTR = 1 (the wait woken by the change notification, or a read
//     that found the flag raised first) to the return of its write of DSR = 1, p50, p99, max;
//   - against it, the raw round trip of one OPC UA Read (ReadOPCItem) to the same server, and
//     beside it the same Read through node-opcua's own client (bench/leitura-node-opcua.js);
//   - the station's CPU while it waits for DTR with no box coming.
// Needs the PG* environment of the project's cluster and node-opcua (scripts/install-deps.sh).
//   --caixas N     boxes in the run after a warm-up of 10 (default 200)
//   --espera S     seconds of waiting for DTR measured (default 30)
//   --leituras N   raw reads timed (default 1000)
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <vector>

#include "BancadaComum.h"
#include "ClientePlc.h"
#include "TDatabase.h"
#include "TF_ProducaoAutomatizada.h"
#include "TThreadLeitura.h"

namespace {

constexpr int kAquecimento = 10;
constexpr int kLinha = 30;
constexpr qint64 kPrimeiraPreEtiqueta = 200001;
constexpr int kPrazoCaixaMs = 30000;

struct Opcoes {
    int caixas = 200;
    int esperaS = 30;
    int leituras = 1000;
};

void prepararBanco(const BancoPrivado &banco, quint16 portaPlc, quint16 portaImpressora, int caixas)
{
    PGconn *c = conectar("user=postgres dbname=" + banco.nome() + " options='-c client_min_messages=warning'");
    try {
        aplicarEsquemaEDemo(c, ORVEX_SOURCE_DIR "/erp");
        // The boxes' pre-labels belong to the demo's line 10, whose order takes them all.
        inserirPreEtiquetas(c, kPrimeiraPreEtiqueta, caixas, 10);
        executar(c, "update orvex_pcp.item_tabela_pcp set quantidade_produzir = 1e9 where id_item_tabela_pcp = 200");
        executar(c, "insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
                    " tipo_processo, codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada,"
                    " fornecedor_esteira_automat, timeout_pesagem, imprime_etiqueta_erro,"
                    " desativar_controle_pc_produz, permite_selecionar_op)"
                    " values (30, 1, 'Bancada Asuan', 1, 'D', 7, 1, 1, 'Asuan', 7000, 0, 0, 0)");
        executar(c, "insert into orvex_pcp.usuario_linha_producao (usuario, id_linha_producao) values ('estacao', 30)");
        if (numero(c, "with u as (update orvex_pcp.parametro_balanca set porta_impressora_1 = '127.0.0.1:" +
                          std::to_string(portaImpressora) + "', plc_tag_server = 'opc.tcp://127.0.0.1:" +
                          std::to_string(portaPlc) +
                          "', plc_tag_identificador = 'Esteira.DTR', plc_tag_read_item1 = 'Esteira.Dados',"
                          " plc_tag_write_item1 = 'Esteira.DSR'"
                          " where codigo_empresa = 1 and estacao = 'ESTACAO01' returning 1) select count(*) from u")
            != 1)
            falhar("the demo has no single equipment row for station ESTACAO01 of company 1");
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

// The PLC's side as it prints it, each line stamped when it arrives.
class Simulador {
public:
    explicit Simulador(QProcess &p) : m_p(p)
    {
        QObject::connect(&m_p, &QProcess::readyReadStandardOutput, &m_contexto, [this] { ler(); });
        m_relogio.start();
    }

    // Runs the event loop until the condition holds; false after prazoMs or when the
    // simulator has ended.
    bool aguardar(const std::function<bool()> &condicao, int prazoMs)
    {
        QElapsedTimer t;
        t.start();
        while (!condicao()) {
            if (t.elapsed() > prazoMs || m_p.state() == QProcess::NotRunning)
                return false;
            QEventLoop laco;
            QTimer::singleShot(20, &laco, &QEventLoop::quit);
            QObject::connect(&m_p, &QProcess::readyReadStandardOutput, &laco, &QEventLoop::quit);
            laco.exec();
        }
        return true;
    }

    bool ouvindo() const { return m_ouvindo; }
    int confirmadas() const { return m_confirmadas; }
    bool semMais() const { return m_semMais; }
    double msConfirmacao(int caixa) const { return m_confirmacoesMs.at(size_t(caixa - 1)); }
    // DTR = 1 to the next DSR = 1, per box, from the given box on.
    std::vector<double> ciclosMs(int desde) const
    {
        return std::vector<double>(m_ciclosMs.begin() + std::min<size_t>(size_t(desde), m_ciclosMs.size()),
                                   m_ciclosMs.end());
    }
    const QByteArray &texto() const { return m_texto; }

private:
    void ler()
    {
        const double agora = double(m_relogio.nsecsElapsed()) / 1e6;
        m_pendente += m_p.readAllStandardOutput();
        qsizetype fim;
        while ((fim = m_pendente.indexOf('\n')) >= 0) {
            const QByteArray linha = m_pendente.left(fim);
            m_pendente.remove(0, fim + 1);
            if (m_texto.size() < 20000)
                m_texto += linha + '\n';
            if (linha.startsWith("listening "))
                m_ouvindo = true;
            else if (linha == "DTR = 1")
                m_dtrMs = agora;
            else if (linha == "DSR = 1" && m_dtrMs >= 0) {
                m_ciclosMs.push_back(agora - m_dtrMs);
                m_dtrMs = -1;
            } else if (linha.endsWith(" acknowledged")) {
                ++m_confirmadas;
                m_confirmacoesMs.push_back(agora);
            } else if (linha.startsWith("no more readings"))
                m_semMais = true;
        }
    }

    QProcess &m_p;
    // Ends the connection to the process's output with this object.
    QObject m_contexto;
    QElapsedTimer m_relogio;
    QByteArray m_pendente, m_texto;
    bool m_ouvindo = false, m_semMais = false;
    int m_confirmadas = 0;
    double m_dtrMs = -1;
    std::vector<double> m_ciclosMs, m_confirmacoesMs;
};

// The station's own share of each box's cycle, from the PLC library's calls as the station
// makes them. A change woken on counts only when the read that follows finds DTR = 1: the wait
// also wakes on the station's own reset of the flag.
class ParteEstacao {
public:
    ParteEstacao()
    {
        s_atual = this;
        ClientePlc::observar(&ParteEstacao::observar);
    }
    ~ParteEstacao()
    {
        ClientePlc::observar(nullptr);
        s_atual = nullptr;
    }
    // Per box, from the given box on: the whole share, and its two steps (until the reset's
    // DSR = 0 is written, which the box's processing begins with; from there to DSR = 1).
    std::vector<double> ms(int desde) const { return aPartir(m_ms, desde); }
    std::vector<double> ateReset(int desde) const { return aPartir(m_ateResetMs, desde); }
    std::vector<double> aposReset(int desde) const { return aPartir(m_aposResetMs, desde); }

private:
    using Evento = ClientePlc::EventoPlc;

    static void observar(const Evento &e) { s_atual->registrar(e); }

    std::vector<double> aPartir(const std::vector<double> &v, int desde) const
    {
        std::lock_guard trava(m_trava);
        return std::vector<double>(v.begin() + std::min<size_t>(size_t(desde), v.size()), v.end());
    }

    void registrar(const Evento &e)
    {
        // Events come from the reading thread and the window's.
        std::lock_guard trava(m_trava);
        if (e.tipo == Evento::Tipo::Mudanca && e.indice == TThreadLeitura::kItemIdentificador) {
            if (m_mudancaNs < 0)
                m_mudancaNs = e.ns;
        } else if (e.tipo == Evento::Tipo::Leitura && e.indice == TThreadLeitura::kItemIdentificador) {
            if (e.valor == QLatin1String("1") && m_vistoNs < 0)
                m_vistoNs = m_mudancaNs >= 0 ? m_mudancaNs : e.ns;
            m_mudancaNs = -1;
        } else if (e.tipo == Evento::Tipo::Escrita && e.indice == TThreadLeitura::kItemEscrita
                   && e.valor == QLatin1String("0")) {
            if (m_vistoNs >= 0 && m_resetNs < 0)
                m_resetNs = e.ns;
        } else if (e.tipo == Evento::Tipo::Escrita && e.indice == TThreadLeitura::kItemEscrita
                   && e.valor == QLatin1String("1")) {
            if (m_vistoNs >= 0) {
                m_ms.push_back(double(e.ns - m_vistoNs) / 1e6);
                // Both steps only for a box whose reset came between, so that they add up.
                if (m_resetNs >= 0) {
                    m_ateResetMs.push_back(double(m_resetNs - m_vistoNs) / 1e6);
                    m_aposResetMs.push_back(double(e.ns - m_resetNs) / 1e6);
                }
            }
            m_vistoNs = m_mudancaNs = m_resetNs = -1;
        }
    }

    static inline ParteEstacao *s_atual = nullptr;
    mutable std::mutex m_trava;
    qint64 m_mudancaNs = -1, m_vistoNs = -1, m_resetNs = -1;
    std::vector<double> m_ms, m_ateResetMs, m_aposResetMs;
};

double cpuDoProcesso()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

void esperarMs(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

// One OPC UA Read of the flag at a time, on a connection of its own to the same server.
std::vector<double> leiturasCruas(quint16 porta, int vezes)
{
    ClientePlc plc;
    plc.conectar(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(porta));
    plc.adicionarItem(99, QStringLiteral("Esteira.DTR"));
    std::vector<double> ms;
    ms.reserve(size_t(vezes));
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        plc.ler(99);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    plc.desconectar();
    return ms;
}

// The publishing and sampling intervals the server grants the station's library.
QString intervalosRevisados(quint16 porta)
{
    ClientePlc plc;
    plc.conectar(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(porta));
    plc.adicionarItem(TThreadLeitura::kItemIdentificador, QStringLiteral("Esteira.DTR"));
    const auto amostragem = plc.amostragemMs(TThreadLeitura::kItemIdentificador);
    const QString texto = QStringLiteral("publishing interval %1 ms, DTR sampled every %2")
                              .arg(plc.intervaloMudancasMs())
                              .arg(amostragem ? QString::number(*amostragem) + QStringLiteral(" ms (0: on change)")
                                              : QStringLiteral("(not told)"));
    plc.desconectar();
    return texto;
}

// The same Read through node-opcua's client: {p50, p99} in ms, or empty when it could not run.
std::vector<double> leiturasNodeOpcua(quint16 porta, int vezes)
{
    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start(QStringLiteral("node"), {QStringLiteral(ORVEX_SOURCE_DIR "/bench/leitura-node-opcua.js"),
                                        QStringLiteral("opc.tcp://127.0.0.1:%1").arg(porta),
                                        QStringLiteral("ns=2;s=Esteira.DTR"), QString::number(vezes)});
    if (!node.waitForFinished(300000) || node.exitCode() != 0)
        return {};
    // node-opcua prints warnings of its own on the same output.
    static const QRegularExpression linha(QStringLiteral("^p50 ([0-9.]+) p99 ([0-9.]+)$"), QRegularExpression::MultilineOption);
    const auto achado = linha.match(QString::fromLatin1(node.readAllStandardOutput()));
    if (!achado.hasMatch())
        return {};
    return {achado.captured(1).toDouble(), achado.captured(2).toDouble()};
}

int executarBancada(const Opcoes &o)
{
    qputenv("ClientName", "ESTACAO01");
    const QString pastaBin = QCoreApplication::applicationDirPath();
    QTemporaryDir pasta;
    const QString rotulos = pasta.filePath(QStringLiteral("rotulos"));
    QProcess impressora;
    struct Parada {
        QProcess &p;
        ~Parada() { parar(p); }
    } paradaImpressora{impressora};
    const quint16 portaImpressora = iniciarImpressora(impressora, pastaBin + QStringLiteral("/orvex-sim-impressora"),
                                                      rotulos, pasta.filePath(QStringLiteral("impressora.log")));
    const int total = kAquecimento + o.caixas;
    BancoPrivado banco("bench_asuan");
    const quint16 portaPlc = portaLivre();
    prepararBanco(banco, portaPlc, portaImpressora, total);

    QFile leituras(pasta.filePath(QStringLiteral("leituras.txt")));
    if (!leituras.open(QIODevice::WriteOnly))
        falhar("cannot write the readings file");
    for (int i = 0; i < total; ++i)
        leituras.write(QStringLiteral("000000123%1R1012%15500g\n")
                           .arg(kPrimeiraPreEtiqueta + i, 10, 10, QLatin1Char('0'))
                           .toLatin1());
    leituras.close();
    QProcess processoSim;
    struct ParadaSim {
        QProcess &p;
        ~ParadaSim() { parar(p); }
    } paradaSim{processoSim};
    Simulador sim(processoSim);
    ParteEstacao parte;
    processoSim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processoSim.start(QStringLiteral("node"), {QStringLiteral(ORVEX_SOURCE_DIR "/sim/orvex-sim-asuan.js"),
                                               QStringLiteral("--port"), QString::number(portaPlc),
                                               QStringLiteral("--file"), leituras.fileName()});
    if (!sim.aguardar([&] { return sim.ouvindo(); }, 60000))
        falhar("the PLC simulator did not start:\n" + sim.texto().toStdString());

    TDatabase db(QStringLiteral("Data_Base"));
    db.Adopt(conectar(banco.conninfoEstacao() + " options='-c datestyle=ISO,DMY'"));
    auto *janela = new TF_ProducaoAutomatizada();
    janela->show();
    esperarMs(200);
    auto *linhas = janela->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1"));
    const int indice = linhas->findData(kLinha);
    if (indice < 0)
        falhar("the Asuan line is not in the station's list");
    linhas->setCurrentIndex(indice);
    emit linhas->activated(indice);
    janela->findChild<QPushButton *>(QStringLiteral("btnInicio"))->click();
    if (!ThreadLeituraAtual)
        falhar("the station did not start");

    if (!sim.aguardar([&] { return sim.confirmadas() >= kAquecimento; }, kPrazoCaixaMs))
        falhar("the warm-up boxes did not pass:\n" + sim.texto().toStdString());
    const quint64 chamadas0 = ClientePlc::chamadas(), esperas0 = ClientePlc::esperas();
    if (!sim.aguardar([&] { return sim.semMais(); }, kPrazoCaixaMs * 10))
        falhar("the boxes did not all pass:\n" + sim.texto().toStdString());
    const quint64 chamadas = ClientePlc::chamadas() - chamadas0, esperas = ClientePlc::esperas() - esperas0;
    const double segundos = (sim.msConfirmacao(total) - sim.msConfirmacao(kAquecimento)) / 1000.0;
    PGconn *leitura = conectar(banco.conninfoEstacao());
    const long long registradas = numero(leitura, "select count(*) from orvex_pcp.producao_automatica"
                                                  " where mensagem_erro = 'Gerado Lote Entrada'");
    PQfinish(leitura);

    // Idle: the last box handled, DSR raised, no reading to come.
    esperarMs(1000);
    const double cpu0 = cpuDoProcesso();
    QElapsedTimer relogio;
    relogio.start();
    esperarMs(o.esperaS * 1000);
    const double cpuOcioso = cpuDoProcesso() - cpu0;
    const double segundosOciosos = double(relogio.elapsed()) / 1000.0;

    const std::vector<double> crus = leiturasCruas(portaPlc, o.leituras);
    const QString intervalos = intervalosRevisados(portaPlc);
    const std::vector<double> deles = leiturasNodeOpcua(portaPlc, o.leituras);
    const std::vector<double> ciclos = sim.ciclosMs(kAquecimento);
    const std::vector<double> partes = parte.ms(kAquecimento);
    const std::vector<double> ateReset = parte.ateReset(kAquecimento), aposReset = parte.aposReset(kAquecimento);

    janela->findChild<QPushButton *>(QStringLiteral("btnInicio"))->click();
    QPointer<TThreadLeitura> thread = ThreadLeituraAtual.data();
    sim.aguardar([&] { return thread.isNull() || thread->isFinished(); }, 10000);
    delete janela;

    std::printf("bench_asuan: %d boxes through the PLC simulator (after %d warm-up), %lld recorded in all\n",
                o.caixas, kAquecimento, registradas);
    std::printf("  boxes per second                  %.1f\n", o.caixas / segundos);
    std::printf("  PLC library calls per box          %.2f (plus %.2f waits for a change)\n",
                double(chamadas) / o.caixas, double(esperas) / o.caixas);
    std::printf("  DTR = 1 to DSR = 1, as the PLC sees it: p50 %.2f ms, p99 %.2f ms (%zu boxes)\n",
                percentil(ciclos, 0.50), percentil(ciclos, 0.99), ciclos.size());
    std::printf("  the station's own share of it:     p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu boxes)\n",
                percentil(partes, 0.50), percentil(partes, 0.99), percentil(partes, 1.0), partes.size());
    std::printf("    seen to DSR = 0 written (data read, hand-over to the equipment thread): p50 %.2f ms, p99 %.2f ms\n",
                percentil(ateReset, 0.50), percentil(ateReset, 0.99));
    std::printf("    DSR = 0 to DSR = 1 written (the box, its label, the reset's writes): p50 %.2f ms, p99 %.2f ms\n",
                percentil(aposReset, 0.50), percentil(aposReset, 0.99));
    std::printf("  as the server revised them:        %s\n", intervalos.toUtf8().constData());
    std::printf("  one OPC UA Read, raw round trip:   p50 %.3f ms, p99 %.3f ms (%d reads)\n", percentil(crus, 0.50),
                percentil(crus, 0.99), o.leituras);
    if (deles.size() == 2)
        std::printf("  the same Read, node-opcua's client: p50 %.3f ms, p99 %.3f ms (ours / theirs at p50: %.2f)\n",
                    deles[0], deles[1], percentil(crus, 0.50) / deles[0]);
    else
        std::printf("  the same Read, node-opcua's client: could not run\n");
    std::printf("  station CPU waiting for DTR:       %.3f s in %.1f s (%.2f%% of one core)\n", cpuOcioso,
                segundosOciosos, 100.0 * cpuOcioso / segundosOciosos);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser linha;
    linha.addHelpOption();
    linha.addOption({QStringLiteral("caixas"), QStringLiteral("Boxes in the run."), QStringLiteral("N"), QStringLiteral("200")});
    linha.addOption({QStringLiteral("espera"), QStringLiteral("Seconds of idle wait measured."), QStringLiteral("S"),
                     QStringLiteral("30")});
    linha.addOption({QStringLiteral("leituras"), QStringLiteral("Raw reads timed."), QStringLiteral("N"),
                     QStringLiteral("1000")});
    linha.process(app);
    Opcoes o;
    o.caixas = std::max(1, linha.value(QStringLiteral("caixas")).toInt());
    o.esperaS = std::max(1, linha.value(QStringLiteral("espera")).toInt());
    o.leituras = std::max(1, linha.value(QStringLiteral("leituras")).toInt());
    if (qEnvironmentVariableIsEmpty("PGHOST") || qEnvironmentVariableIsEmpty("PGPORT")) {
        std::fprintf(stderr, "bench_asuan: the PG* environment is not set; point it at the project's cluster:\n"
                             "  eval \"$(bash scripts/db.sh env)\"\n");
        return 2;
    }
    try {
        return executarBancada(o);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_asuan: %s\n", e.what());
        return 1;
    }
}

// The Torfresma path end to end: a private copy of the demo database, the real host program
// running the station on line 10, the printer simulator taking every box label, and this
// program playing the conveyor controller over loopback, one box at a time. Needs only the
// PG* environment of the project's cluster.
//   --dia N      N boxes already on record for the line and the day before the run
//   --caixas N   readings in the run (default 2000)
//   --soak       100,000 readings, printing the station's resident memory every 10,000
//   --log FILE   keeps the station's monitor log there, to read what the slowest boxes did
// scripts/bench.sh runs it at two day sizes on a cluster with durable commits.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

#include "BancadaComum.h"

namespace {

constexpr int kAquecimento = 20;
constexpr int kIntervaloMemoria = 10000;

struct Opcoes {
    int leituras = 2000;
    int dia = 0;
    bool soak = false;
    QString copiaLog; // where the station's monitor log is copied at the end, when given
};
constexpr qint64 kPrimeiraPreEtiqueta = 100001;
constexpr qint64 kPrimeiraPreEtiquetaAquecimento = 99001;
constexpr int kLinha = 10;
constexpr int kPrazoRespostaMs = 10000;
// Answers carry no terminator; an error answer is taken as whole after this much silence.
constexpr int kSilencioErroMs = 100;
// An idle backend may hold its counters back for up to 10 s before it publishes them.
constexpr int kEsperaContadoresMs = 11500;
constexpr int kJanelaOciosaMs = 10000;

const QByteArray kRespostaOk = QByteArrayLiteral("200: Transa\xE7\xE3o OK"); // Windows-1252

void prepararBanco(const BancoPrivado &banco, quint16 porta, quint16 portaImpressora, int leituras)
{
    PGconn *c = conectar("user=postgres dbname=" + banco.nome() + " options='-c client_min_messages=warning'");
    try {
        aplicarEsquemaEDemo(c, ORVEX_SOURCE_DIR "/erp");
        inserirPreEtiquetas(c, kPrimeiraPreEtiquetaAquecimento, kAquecimento, kLinha);
        inserirPreEtiquetas(c, kPrimeiraPreEtiqueta, leituras, kLinha);
        // The demo order item would close after about 60 boxes and every later box would fail.
        executar(c, "update orvex_pcp.item_tabela_pcp set quantidade_produzir = 1e9 where id_item_tabela_pcp = 200");
        executar(c, "update orvex_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
                        " where id_linha_producao = " + std::to_string(kLinha));
        // A station whose row is missing would fail every label instead of printing it.
        if (numero(c, "with u as (update orvex_pcp.parametro_balanca set porta_impressora_1 = '127.0.0.1:" +
                          std::to_string(portaImpressora) +
                          "' where codigo_empresa = 1 and estacao = 'ESTACAO01' returning 1)"
                          " select count(*) from u") != 1)
            falhar("the demo has no single equipment row for station ESTACAO01 of company 1");
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

// A day that already has n boxes of the line on record: copies of the newest box and its log
// row (the warm-up's), with ids from the same sequences, so they sit where the day's earlier
// boxes would, each with a box number and a pre-label of its own; then fresh statistics, as a day's autovacuum would have left them.
void preencherDia(const BancoPrivado &banco, int n)
{
    PGconn *c = conectar("user=postgres dbname=" + banco.nome() + " options='-c client_min_messages=warning'");
    try {
        const std::string quantas = std::to_string(n);
        // Box numbers are unique: each copy gets one of its own, outside the station's series.
        executar(c, "insert into orvex_pcp.lote_entrada"
                    " select (json_populate_record(le, json_build_object("
                    "   'id_lote_entrada', n.id, 'numero_caixa', 'DIA' || n.id))).*"
                    "  from orvex_pcp.lote_entrada le,"
                    "       (select nextval('orvex_pcp.sq_lote_entrada') id from generate_series(1, " + quantas + ")) n"
                    " where le.id_lote_entrada = (select max(id_lote_entrada) from orvex_pcp.lote_entrada"
                    "                              where producao = 1)");
        executar(c, "insert into orvex_pcp.producao_automatica"
                    " select (json_populate_record(pa, json_build_object("
                    "   'id_producao_automatica', nextval('orvex_pcp.sq_producao_automatica'),"
                    "   'id_pre_etiqueta', 900000000 + n))).*"
                    "  from orvex_pcp.producao_automatica pa, generate_series(1, " + quantas + ") n"
                    " where pa.id_producao_automatica = (select max(id_producao_automatica)"
                    "                                      from orvex_pcp.producao_automatica"
                    "                                     where id_lote_entrada is not null)");
        executar(c, "vacuum analyze orvex_pcp.lote_entrada");
        executar(c, "vacuum analyze orvex_pcp.producao_automatica");
        if (numero(c, "select count(*) from orvex_pcp.producao_automatica"
                      " where cast(data_criacao as date) = current_date and id_linha_producao = " +
                          std::to_string(kLinha)) < n)
            falhar("the day was not filled");
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

double rssMegabytes(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

class Controlador {
public:
    bool conectar(quint16 porta, QProcess &estacao, int prazoMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < prazoMs) {
            if (estacao.state() == QProcess::NotRunning)
                return false;
            m_socket.connectToHost(QHostAddress::LocalHost, porta);
            if (m_socket.waitForConnected(500)) {
                m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
                return true;
            }
            m_socket.abort();
            QThread::msleep(100);
        }
        return false;
    }

    // Sends one reading and waits for its whole answer; false with the answer in erro when
    // the station refused the box or said nothing in time.
    bool enviar(const QByteArray &leitura, QByteArray *erro)
    {
        m_recebido.clear();
        m_socket.write(leitura);
        while (m_socket.bytesToWrite() > 0)
            if (!m_socket.waitForBytesWritten(kPrazoRespostaMs))
                return falha("cannot send: " + m_socket.errorString().toUtf8(), erro);
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (m_recebido.startsWith(kRespostaOk)) {
                // A second answer for the same box would otherwise be taken for the next one.
                m_recebido.remove(0, kRespostaOk.size());
                if (m_socket.waitForReadyRead(0))
                    m_recebido += m_socket.readAll();
                if (m_recebido.isEmpty())
                    return true;
                lerAteSilencio();
                return falha("after the OK: " + m_recebido, erro);
            }
            if (m_recebido.startsWith("400: ")) {
                lerAteSilencio();
                return falha(m_recebido, erro);
            }
            if (!kRespostaOk.startsWith(m_recebido) && !QByteArray("400: ").startsWith(m_recebido))
                return falha("unexpected answer: " + m_recebido, erro);
            const qint64 resta = kPrazoRespostaMs - t.elapsed();
            if (resta <= 0 || !m_socket.waitForReadyRead(int(resta)))
                return falha(m_recebido.isEmpty() ? QByteArray("no answer within the deadline")
                                                  : "incomplete answer: " + m_recebido,
                             erro);
            m_recebido += m_socket.readAll();
        }
    }

    // A failed label reaches the controller as an OK and then an error for the same box; the
    // error usually lands while the next reading is on its way, so it is looked for before
    // each reading and after the last one.
    bool semSobras(QByteArray *erro, int esperaMs = 0)
    {
        m_recebido.clear();
        if (m_socket.waitForReadyRead(esperaMs))
            m_recebido = m_socket.readAll();
        if (m_recebido.isEmpty())
            return true;
        lerAteSilencio();
        return falha("after the OK: " + m_recebido, erro);
    }

    static QByteArray leitura(qint64 preEtiqueta, int gramas)
    {
        return QByteArrayLiteral("000000123") + QByteArray::number(preEtiqueta).rightJustified(10, '0') +
               "R1" + "012" + "%" + QByteArray::number(gramas) + "g";
    }

private:
    void lerAteSilencio()
    {
        while (m_socket.waitForReadyRead(kSilencioErroMs))
            m_recebido += m_socket.readAll();
    }

    static bool falha(const QByteArray &motivo, QByteArray *erro)
    {
        if (erro)
            *erro = motivo;
        return false;
    }

    QTcpSocket m_socket;
    QByteArray m_recebido;
};

// What the station's database layer counted so far; 0 from a station that does not count.
quint64 idasDaEstacao(const QString &arquivo)
{
    QFile f(arquivo);
    quint64 n = 0;
    if (f.open(QIODevice::ReadOnly) && f.read(reinterpret_cast<char *>(&n), sizeof n) != sizeof n)
        n = 0;
    return n;
}

double ida_e_voltaBruta(const std::string &conninfo, int vezes)
{
    PGconn *c = conectar(conninfo);
    PQclear(PQprepare(c, "bruto", "select 1", 0, nullptr));
    PQclear(PQexecPrepared(c, "bruto", 0, nullptr, nullptr, nullptr, 0));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < vezes; ++i) {
        PGresult *r = PQexecPrepared(c, "bruto", 0, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            falhar(std::string("select 1 failed: ") + PQresultErrorMessage(r));
        PQclear(r);
    }
    const double us = double(t.nsecsElapsed()) / vezes / 1000.0;
    PQfinish(c);
    return us;
}

int rotulosGuardados(const QString &pasta, const QString &filtro)
{
    return int(QDir(pasta).entryList({filtro}, QDir::Files).size());
}

struct EtapasDoLog {
    std::vector<double> impressaoMs;
    int respostasDeErro = 0;
};

// The station's monitor log from the given byte on: each line is "dd/mm/yyyy hh:mm:ss:zzz: text".
EtapasDoLog lerEtapas(const QString &caminho, qint64 desde)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde))
        falhar("cannot read the station's log " + caminho.toStdString());
    const QString entrada = QStringLiteral("Entrando na Rotina Impressão");
    const QString saida = QStringLiteral("Saiu da Rotina Impressão");
    const QString erro = QStringLiteral("Processo de ERRO");
    constexpr int kCarimbo = 23; // dd/mm/yyyy hh:mm:ss:zzz
    EtapasDoLog etapas;
    qint64 entrou = -1;
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (linha.size() < kCarimbo + 2 || linha.mid(kCarimbo, 2) != QLatin1String(": "))
            continue;
        const QDateTime quando = QDateTime::fromString(linha.left(kCarimbo), QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz"));
        if (!quando.isValid())
            continue;
        const QStringView texto = QStringView(linha).mid(kCarimbo + 2);
        if (texto == entrada) {
            entrou = quando.toMSecsSinceEpoch();
        } else if (texto == saida && entrou >= 0) {
            etapas.impressaoMs.push_back(double(quando.toMSecsSinceEpoch() - entrou));
            entrou = -1;
        } else if (texto == erro) {
            ++etapas.respostasDeErro;
        }
    }
    return etapas;
}

QByteArray finalDoLog(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray tudo = f.readAll();
    return tudo.right(2000);
}

int executarBench(const Opcoes &opcoes)
{
    const int kLeituras = opcoes.leituras;
    QString host;
    if (!ambientePronto("bench_torfresma", &host))
        return 2;

    const QString simulador = QCoreApplication::applicationDirPath() + QStringLiteral("/orvex-sim-impressora");
    if (!QFile::exists(simulador)) {
        std::fprintf(stderr, "bench_torfresma: %s not found; build the orvex-sim-impressora target\n",
                     qPrintable(simulador));
        return 2;
    }

    QTemporaryDir pasta;
    if (!pasta.isValid())
        falhar("cannot create a temporary folder");
    const QString rotulos = pasta.filePath(QStringLiteral("rotulos"));
    QProcess impressora;
    // Declared before the station's guard, so the station stops first and prints nothing into a closed port.
    struct ParadaImpressora {
        QProcess &p;
        ~ParadaImpressora() { parar(p); }
    } paradaImpressora{impressora};
    const quint16 portaImpressora =
        iniciarImpressora(impressora, simulador, rotulos, pasta.filePath(QStringLiteral("orvex-sim-impressora.log")));

    BancoPrivado banco("bench_torfresma_" + std::to_string(getpid()));
    const quint16 porta = portaLivre();
    prepararBanco(banco, porta, portaImpressora, kLeituras);
    Contadores contadores(banco.nome());
    const long long manutencaoAntes = contadores.manutencoesAutomaticas();

    const QString log = pasta.filePath(QStringLiteral("orvex-host.log"));
    QProcess estacao;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO01"));
    // The station's own count of round trips (a statement sent alone, or a pipeline of them).
    const QString arquivoIdas = pasta.filePath(QStringLiteral("idas"));
    env.insert(QStringLiteral("ORVEX_CONTADOR_IDAS"), arquivoIdas);
    estacao.setProcessEnvironment(env);
    // A file rather than a pipe: nobody here runs an event loop to drain one.
    estacao.setProcessChannelMode(QProcess::MergedChannels);
    estacao.setStandardOutputFile(log);
    estacao.start(host, {QStringLiteral("--conninfo"), QString::fromStdString(banco.conninfoEstacao()),
                         QStringLiteral("--linha"), QString::number(kLinha), QStringLiteral("--iniciar"),
                         QStringLiteral("--log-stdout")});
    if (!estacao.waitForStarted(10000))
        falhar("cannot start " + host.toStdString() + ": " + estacao.errorString().toStdString());

    struct Parada {
        QProcess &p;
        ~Parada() { parar(p); }
    } parada{estacao};

    Controlador controlador;
    if (!controlador.conectar(porta, estacao, 15000))
        falhar("the station did not listen on port " + std::to_string(porta) + "; its output:\n" +
               finalDoLog(log).toStdString());

    QByteArray erro;
    for (int i = 0; i < kAquecimento; ++i) {
        // Half the warm-up gives the day's template box, the other half runs on the filled day.
        if (i == kAquecimento / 2 && opcoes.dia > 0)
            preencherDia(banco, opcoes.dia);
        if (!controlador.semSobras(&erro) ||
            !controlador.enviar(Controlador::leitura(kPrimeiraPreEtiquetaAquecimento + i, 15000 + i * 10), &erro))
            falhar("warm-up reading " + std::to_string(i + 1) + " failed: " + erro.toStdString() +
                   "; the station's output:\n" + finalDoLog(log).toStdString());
    }
    if (!controlador.semSobras(&erro, kSilencioErroMs))
        falhar("the last warm-up reading failed: " + erro.toStdString() + "; the station's output:\n" +
               finalDoLog(log).toStdString());

    // The station now waits for the next box with nothing else to do.
    const double cpuAntes = cpuSegundos(estacao.processId());
    QElapsedTimer ocioso;
    ocioso.start();
    QThread::msleep(kJanelaOciosaMs);
    const double cpuDepois = cpuSegundos(estacao.processId());
    const double segundosOciosos = double(ocioso.nsecsElapsed()) / 1e9;
    const double cpuPct = (cpuDepois - cpuAntes) / segundosOciosos * 100.0;
    QThread::msleep(kEsperaContadoresMs - kJanelaOciosaMs);
    const long long transacoesAntes = contadores.transacoes();
    const long long walAntes = contadores.fluxosWal();
    const bool comandosDisponiveis = contadores.comandosDisponiveis();
    if (comandosDisponiveis)
        contadores.zerarComandos();
    const qint64 inicioDoLog = QFileInfo(log).size();
    const int rotulosAntes = rotulosGuardados(rotulos, QStringLiteral("rotulo_*.zpl"));
    const int parciaisAntes = rotulosGuardados(rotulos, QStringLiteral("rotulo_*.parcial"));

    std::vector<double> latenciasMs;
    latenciasMs.reserve(kLeituras);
    // Each box's latency with its place in the run, so the slowest can be found in the log.
    std::vector<std::pair<double, int>> lentas;
    lentas.reserve(kLeituras);
    int falhas = 0;
    QByteArray primeiraFalha;
    const auto anotarFalha = [&] {
        if (++falhas == 1)
            primeiraFalha = erro;
        if (estacao.state() == QProcess::NotRunning)
            falhar("the station ended during the run; its output:\n" + finalDoLog(log).toStdString());
    };
    bool anteriorOk = false;
    // The previous box turns out to have failed: its latency is no box's.
    const auto desfazerAnterior = [&] {
        if (anteriorOk) {
            latenciasMs.pop_back();
            lentas.pop_back();
        }
        anteriorOk = false;
        anotarFalha();
    };
    const quint64 idasAntes = idasDaEstacao(arquivoIdas);
    const double cpuAntesCorrida = cpuSegundos(estacao.processId());
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < kLeituras; ++i) {
        const QByteArray leitura = Controlador::leitura(kPrimeiraPreEtiqueta + i, 15000 + (i % 1000) * 7);
        if (!controlador.semSobras(&erro))
            desfazerAnterior();
        const qint64 inicio = total.nsecsElapsed();
        anteriorOk = controlador.enviar(leitura, &erro);
        if (anteriorOk) {
            latenciasMs.push_back(double(total.nsecsElapsed() - inicio) / 1e6);
            lentas.emplace_back(latenciasMs.back(), i + 1);
        } else
            anotarFalha();
        if (opcoes.soak && (i + 1) % kIntervaloMemoria == 0) {
            std::printf("soak: %6d boxes  station RSS %.1f MB  (%.0f s)\n", i + 1, rssMegabytes(estacao.processId()),
                        double(total.nsecsElapsed()) / 1e9);
            std::fflush(stdout);
        }
    }
    const double segundos = double(total.nsecsElapsed()) / 1e9;
    const double cpuCorrida = cpuSegundos(estacao.processId()) - cpuAntesCorrida;
    const quint64 idasCorrida = idasDaEstacao(arquivoIdas) - idasAntes;
    if (!controlador.semSobras(&erro, kSilencioErroMs))
        desfazerAnterior();
    double somaLatencias = 0;
    for (double ms : latenciasMs)
        somaLatencias += ms;
    const double mediaLatencia = latenciasMs.empty() ? 0.0 : somaLatencias / double(latenciasMs.size());
    // In arrival order, before sorting: a box that costs more as the day's rows pile up shows here.
    const auto media = [&](size_t de, size_t ate) {
        double soma = 0;
        for (size_t i = de; i < ate; ++i)
            soma += latenciasMs[i];
        return ate > de ? soma / double(ate - de) : 0.0;
    };
    const size_t bloco = std::min<size_t>(200, latenciasMs.size());
    const double mediaInicio = media(0, bloco);
    const double mediaFim = media(latenciasMs.size() - bloco, latenciasMs.size());

    QThread::msleep(kEsperaContadoresMs);
    // Before the raw round trips below, which run in the same database.
    const Contadores::Comandos comandos = comandosDisponiveis ? contadores.comandos() : Contadores::Comandos{};
    const long long transacoesDepois = contadores.transacoes();
    const long long walDepois = contadores.fluxosWal();
    const long long manutencaoDepois = contadores.manutencoesAutomaticas();
    const double bruto = ida_e_voltaBruta(banco.conninfoEstacao(), kLeituras);
    // After the counters' wait, so every label the station sent has reached a file.
    const int rotulosCorrida = rotulosGuardados(rotulos, QStringLiteral("rotulo_*.zpl")) - rotulosAntes;
    const int parciaisCorrida = rotulosGuardados(rotulos, QStringLiteral("rotulo_*.parcial")) - parciaisAntes;
    EtapasDoLog etapas = lerEtapas(log, inicioDoLog);
    double somaImpressao = 0;
    for (double ms : etapas.impressaoMs)
        somaImpressao += ms;
    const double mediaImpressao = etapas.impressaoMs.empty() ? 0.0 : somaImpressao / double(etapas.impressaoMs.size());
    std::sort(etapas.impressaoMs.begin(), etapas.impressaoMs.end());

    std::sort(latenciasMs.begin(), latenciasMs.end());
    const int caixas = kLeituras - falhas;
    const double caixasPorSegundo = caixas / segundos;
    const double transacoesPorCaixa = caixas > 0 ? double(transacoesDepois - transacoesAntes) / caixas : 0;
    const double comandosPorCaixa = caixas > 0 ? double(comandos.chamadas) / caixas : 0;
    // A station that counts its own round trips tells them; otherwise each statement is one.
    const bool idasContadas = idasCorrida > 0;
    const double idasPorCaixa = idasContadas ? double(idasCorrida) / std::max(caixas, 1) : comandosPorCaixa;
    const double servidorUsPorCaixa = caixas > 0 ? comandos.ms * 1e3 / caixas : 0;
    const double usPorCaixa = caixas > 0 ? segundos * 1e6 / caixas : 0;
    const double piso = servidorUsPorCaixa + idasPorCaixa * bruto;
    const std::string fsync = contadores.configuracao("fsync");
    const std::string syncCommit = contadores.configuracao("synchronous_commit");
    const bool duravel = fsync == "on" && syncCommit != "off";

    std::printf("Torfresma path: %d readings one after another over loopback, station on line %d,\n"
                "database %s (private copy of the demo), after %d warm-up readings;\n"
                "each box's label goes to the printer simulator (orvex-sim-impressora on 127.0.0.1:%u),\n"
                "the station's monitor log to a file.\n",
                kLeituras, kLinha, banco.nome().c_str(), kAquecimento, unsigned(portaImpressora));
    std::printf("boxes of the line and day on record before the run: %d\n", opcoes.dia);
    std::printf("commits:                           %s  (fsync %s, synchronous_commit %s)\n",
                duravel ? "durable" : "NOT durable", fsync.c_str(), syncCommit.c_str());
    std::printf("readings answered exactly 200 OK:  %d  (boxes)\n", caixas);
    std::printf("readings failed:                   %d%s%s\n", falhas, falhas ? "  first: " : "",
                falhas ? primeiraFalha.constData() : "");
    std::printf("                                   (refused, unanswered, or anything besides the OK)\n");
    std::printf("error answers in the station log:  %d\n", etapas.respostasDeErro);
    std::printf("labels the printer simulator kept: %d  (plus %d incomplete; boxes: %d)\n", rotulosCorrida,
                parciaisCorrida, caixas);
    std::printf("reading-to-reply latency p50:      %.3f ms\n", percentil(latenciasMs, 0.50));
    std::printf("reading-to-reply latency p99:      %.3f ms  (goal <= 10 ms at 100,000 boxes of the day, durable)\n",
                percentil(latenciasMs, 0.99));
    std::printf("reading-to-reply latency p99.9:    %.3f ms\n", percentil(latenciasMs, 0.999));
    std::printf("reading-to-reply latency max:      %.3f ms  (goal <= 50 ms over 10,000 boxes)\n",
                latenciasMs.empty() ? 0.0 : latenciasMs.back());
    std::sort(lentas.begin(), lentas.end(), std::greater<>());
    std::printf("slowest boxes (reading: ms):      ");
    for (size_t i = 0; i < std::min<size_t>(5, lentas.size()); ++i)
        std::printf(" %d: %.1f", lentas[i].second, lentas[i].first);
    std::printf("\n");
    std::printf("mean latency, first/last %zu boxes: %.3f / %.3f ms\n", bloco, mediaInicio, mediaFim);
    std::printf("label step p50:                    %.0f ms  (\"Entrando\" to \"Saiu da Rotina Impressão\" in the\n"
                "                                   station's log, millisecond stamps, %zu steps)\n",
                percentil(etapas.impressaoMs, 0.50), etapas.impressaoMs.size());
    std::printf("label step p99:                    %.0f ms\n", percentil(etapas.impressaoMs, 0.99));
    std::printf("label share of the time per box:   %.1f %%  (mean label step %.3f ms / mean reading-to-reply %.3f ms)\n",
                mediaLatencia > 0 ? mediaImpressao / mediaLatencia * 100.0 : 0.0, mediaImpressao, mediaLatencia);
    std::printf("boxes per second:                  %.1f  (goal >= 150 at 100,000 boxes of the day, durable)\n",
                caixasPorSegundo);
    std::printf("time per box (wall / boxes):       %.1f us\n", usPorCaixa);
    if (comandosDisponiveis) {
        std::printf("database statements per box:       %.2f  (top-level statements the server ran for the run's\n"
                    "                                   database, pg_stat_statements: the station's and its label\n"
                    "                                   thread's, transaction control included)\n",
                    comandosPorCaixa);
        std::printf("database round trips per box:      %.2f  (goal <= 8; %s)\n", idasPorCaixa,
                    idasContadas ? "counted by the station's database layer: a statement sent alone or a pipeline"
                                 : "the station does not count them: one per statement");
        std::printf("server time per box:               %.1f us  (their execution time on the server)\n",
                    servidorUsPorCaixa);
    } else {
        std::printf("database round trips per box:      n/a  (the cluster does not load pg_stat_statements;\n"
                    "                                   scripts/db.sh starts it so)\n");
    }
    std::printf("transactions per box:              %.2f  (committed + rolled back, pg_stat_database)\n",
                transacoesPorCaixa);
    std::printf("WAL flushes per box:               %.2f  (the cluster's pg_stat_wal wal_sync; goal 1)\n",
                caixas > 0 ? double(walDepois - walAntes) / caixas : 0.0);
    std::printf("  autovacuum/autoanalyze runs:     %lld  (in the benchmark database between set-up and the final count)\n",
                manutencaoDepois - manutencaoAntes);
    std::printf("raw round trip, prepared select 1: %.1f us  (plain libpq, same database and socket, %d calls)\n",
                bruto, kLeituras);
    if (comandosDisponiveis)
        std::printf("time per box / (server time + trips x raw trip): %.2f  (goal <= 2; 1.00 would be the database floor)\n",
                    piso > 0 ? usPorCaixa / piso : 0.0);
    std::printf("station CPU during the run:        %.2f ms per box  (%.0f %% of one core; goal <= 2 ms)\n",
                caixas > 0 ? cpuCorrida * 1e3 / caixas : 0.0, cpuCorrida / segundos * 100.0);
    std::printf("station CPU while idle:            %.2f %% of one core  (utime+stime over %.1f s waiting for a reading)\n",
                cpuPct, segundosOciosos);
    std::fflush(stdout);
    if (!opcoes.copiaLog.isEmpty()) {
        QFile::remove(opcoes.copiaLog);
        if (!QFile::copy(log, opcoes.copiaLog))
            std::fprintf(stderr, "bench_torfresma: cannot copy the station's log to %s\n", qPrintable(opcoes.copiaLog));
    }
    return falhas == 0 && rotulosCorrida == caixas && parciaisCorrida == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser linha;
    linha.setApplicationDescription(QStringLiteral("The Torfresma path from reading to reply, measured."));
    linha.addHelpOption();
    const QCommandLineOption dia(QStringLiteral("dia"), QStringLiteral("Boxes of the line and day on record before the run."),
                                 QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption caixas(QStringLiteral("caixas"), QStringLiteral("Readings in the run."), QStringLiteral("N"),
                                    QStringLiteral("2000"));
    const QCommandLineOption soak(QStringLiteral("soak"),
                                  QStringLiteral("100,000 readings, printing the station's memory every 10,000."));
    const QCommandLineOption copiaLog(QStringLiteral("log"), QStringLiteral("Keeps the station's monitor log in FILE."),
                                      QStringLiteral("FILE"));
    linha.addOptions({dia, caixas, soak, copiaLog});
    linha.process(app);
    Opcoes opcoes;
    bool ok1 = false, ok2 = false;
    opcoes.dia = linha.value(dia).toInt(&ok1);
    opcoes.leituras = linha.value(caixas).toInt(&ok2);
    opcoes.soak = linha.isSet(soak);
    opcoes.copiaLog = linha.value(copiaLog);
    if (opcoes.soak && !linha.isSet(caixas))
        opcoes.leituras = 100000;
    if (!ok1 || !ok2 || opcoes.dia < 0 || opcoes.leituras < 1) {
        std::fprintf(stderr, "bench_torfresma: --dia and --caixas take whole numbers (--caixas at least 1)\n");
        return 2;
    }
    try {
        return executarBench(opcoes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_torfresma: %s\n", e.what());
        return 1;
    }
}

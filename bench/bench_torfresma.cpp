// The Torfresma path end to end: a private copy of the demo database, the real host program
// running the station on line 10, and this program playing the conveyor controller over
// loopback, one box at a time. Needs only the PG* environment of the project's cluster.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLeituras = 2000;
constexpr int kAquecimento = 20;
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

[[noreturn]] void falhar(const std::string &causa)
{
    throw std::runtime_error(causa);
}

PGconn *conectar(const std::string &info)
{
    PGconn *c = PQconnectdb(info.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::string erro = PQerrorMessage(c);
        PQfinish(c);
        falhar("cannot connect (" + info + "): " + erro);
    }
    return c;
}

void executar(PGconn *c, const std::string &sql)
{
    PGresult *r = PQexec(c, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        std::string erro = PQresultErrorMessage(r);
        PQclear(r);
        falhar("SQL failed: " + erro + " in: " + sql.substr(0, 200));
    }
    PQclear(r);
}

long long numero(PGconn *c, const std::string &sql)
{
    PGresult *r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) {
        std::string erro = PQresultErrorMessage(r);
        PQclear(r);
        falhar("SQL failed: " + erro + " in: " + sql);
    }
    const long long v = std::atoll(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

// Read from a session in another database, so reading them adds nothing to what is counted.
class Contadores {
public:
    Contadores(const std::string &banco) : m_banco(banco)
    {
        m_c = conectar("user=postgres dbname=postgres");
    }
    ~Contadores() { PQfinish(m_c); }
    long long transacoes()
    {
        // Without this the session would keep answering from the snapshot it already took.
        executar(m_c, "select pg_stat_clear_snapshot()");
        return numero(m_c, "select coalesce(sum(xact_commit + xact_rollback), 0) from pg_stat_database"
                           " where datname = '" + m_banco + "'");
    }
    // Autovacuum workers commit transactions in the database too; their runs are reported
    // so a count polluted by them can be recognised.
    long long manutencoesAutomaticas()
    {
        PGconn *c = conectar("user=postgres dbname=" + m_banco);
        const long long v = numero(c, "select coalesce(sum(autovacuum_count + autoanalyze_count), 0)"
                                      " from pg_stat_all_tables");
        PQfinish(c);
        return v;
    }

private:
    std::string m_banco;
    PGconn *m_c;
};

class BancoPrivado {
public:
    explicit BancoPrivado(std::string nome) : m_nome(std::move(nome))
    {
        PGconn *c = conectar("user=postgres dbname=postgres options='-c client_min_messages=warning'");
        try {
            executar(c, "drop database if exists " + m_nome + " with (force)");
            executar(c, "create database " + m_nome + " template orvex_template");
        } catch (...) {
            PQfinish(c);
            throw;
        }
        PQfinish(c);
        m_criado = true;
    }
    ~BancoPrivado()
    {
        if (!m_criado)
            return;
        PGconn *c = PQconnectdb("user=postgres dbname=postgres options='-c client_min_messages=warning'");
        if (PQstatus(c) == CONNECTION_OK)
            PQclear(PQexec(c, ("drop database if exists " + m_nome + " with (force)").c_str()));
        PQfinish(c);
    }
    const std::string &nome() const { return m_nome; }
    std::string conninfoEstacao() const { return "user=estacao dbname=" + m_nome; }

private:
    std::string m_nome;
    bool m_criado = false;
};

quint16 portaLivre()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        falhar("no free loopback port");
    return s.serverPort();
}

void prepararBanco(const BancoPrivado &banco, quint16 porta)
{
    // The template is only rebuilt when the cluster starts, so it can lag behind erp/; the
    // schema scripts are idempotent and bring the copy up to the source tree first.
    const QDir erp(QStringLiteral(ORVEX_SOURCE_DIR "/erp"));
    QStringList scripts = erp.entryList({QStringLiteral("[0-9]*.sql")}, QDir::Files, QDir::Name);
    scripts << QStringLiteral("demo.sql");
    PGconn *c = conectar("user=postgres dbname=" + banco.nome() + " options='-c client_min_messages=warning'");
    try {
        PQsetClientEncoding(c, "UTF8");
        for (const QString &nome : std::as_const(scripts)) {
            QFile f(erp.filePath(nome));
            if (!f.open(QIODevice::ReadOnly))
                falhar("cannot read " + f.fileName().toStdString());
            executar(c, f.readAll().toStdString());
        }
        const auto faixa = [](qint64 primeira, int n) {
            return std::to_string(primeira) + ", " + std::to_string(primeira + n - 1);
        };
        for (const auto &[primeira, n] : {std::pair{kPrimeiraPreEtiquetaAquecimento, kAquecimento},
                                          std::pair{kPrimeiraPreEtiqueta, kLeituras}})
            executar(c, "insert into orvex_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto,"
                        " amostra, amostra_automatica) select n, " + std::to_string(kLinha) +
                            ", 1, 'N', 0 from generate_series(" + faixa(primeira, n) + ") n");
        // The demo order item would close after about 60 boxes and every later box would fail.
        executar(c, "update orvex_pcp.item_tabela_pcp set quantidade_produzir = 1e9 where id_item_tabela_pcp = 200");
        executar(c, "update orvex_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
                        " where id_linha_producao = " + std::to_string(kLinha));
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

// utime + stime of every thread of the process, in seconds.
double cpuSegundos(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        falhar("cannot read /proc/" + std::to_string(pid) + "/stat");
    const QByteArray linha = f.readAll();
    // The command name may hold spaces; the fields are counted from after its closing ')'.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        falhar("unexpected /proc/<pid>/stat layout");
    const double ticks = campos[11].toDouble() + campos[12].toDouble(); // fields 14 and 15
    return ticks / double(sysconf(_SC_CLK_TCK));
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
                return m_recebido.isEmpty() || falha("extra bytes after the OK: " + m_recebido, erro);
            }
            if (m_recebido.startsWith("400: ")) {
                while (m_socket.waitForReadyRead(kSilencioErroMs))
                    m_recebido += m_socket.readAll();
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

    static QByteArray leitura(qint64 preEtiqueta, int gramas)
    {
        return QByteArrayLiteral("000000123") + QByteArray::number(preEtiqueta).rightJustified(10, '0') +
               "R1" + "012" + "%" + QByteArray::number(gramas) + "g";
    }

private:
    static bool falha(const QByteArray &motivo, QByteArray *erro)
    {
        if (erro)
            *erro = motivo;
        return false;
    }

    QTcpSocket m_socket;
    QByteArray m_recebido;
};

double percentil(const std::vector<double> &ordenado, double p)
{
    if (ordenado.empty())
        return 0;
    // Nearest rank: the value below which p of the samples lie.
    const size_t rank = size_t(std::max(1.0, std::ceil(p * double(ordenado.size()))));
    return ordenado[std::min(rank, ordenado.size()) - 1];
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

void pararEstacao(QProcess &estacao)
{
    if (estacao.state() == QProcess::NotRunning)
        return;
    estacao.terminate();
    if (!estacao.waitForFinished(10000)) {
        estacao.kill();
        estacao.waitForFinished(5000);
    }
}

QByteArray finalDoLog(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray tudo = f.readAll();
    return tudo.right(2000);
}

int executarBench()
{
    if (qEnvironmentVariableIsEmpty("PGHOST") || qEnvironmentVariableIsEmpty("PGPORT")) {
        std::fprintf(stderr, "bench_torfresma: the PG* environment is not set; point it at the project's cluster:\n"
                             "  eval \"$(bash scripts/db.sh env)\"\n");
        return 2;
    }
    const QString host = QCoreApplication::applicationDirPath() + QStringLiteral("/orvex-host");
    if (!QFile::exists(host)) {
        std::fprintf(stderr, "bench_torfresma: %s not found; build the orvex-host target\n", qPrintable(host));
        return 2;
    }

    BancoPrivado banco("bench_torfresma_" + std::to_string(getpid()));
    const quint16 porta = portaLivre();
    prepararBanco(banco, porta);
    Contadores contadores(banco.nome());
    const long long manutencaoAntes = contadores.manutencoesAutomaticas();

    QTemporaryDir pasta;
    const QString log = pasta.filePath(QStringLiteral("orvex-host.log"));
    QProcess estacao;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO01"));
    estacao.setProcessEnvironment(env);
    // A file rather than a pipe: nobody here runs an event loop to drain one.
    estacao.setProcessChannelMode(QProcess::MergedChannels);
    estacao.setStandardOutputFile(log);
    estacao.start(host, {QStringLiteral("--conninfo"), QString::fromStdString(banco.conninfoEstacao()),
                         QStringLiteral("--linha"), QString::number(kLinha), QStringLiteral("--iniciar")});
    if (!estacao.waitForStarted(10000))
        falhar("cannot start " + host.toStdString() + ": " + estacao.errorString().toStdString());

    struct Parada {
        QProcess &p;
        ~Parada() { pararEstacao(p); }
    } parada{estacao};

    Controlador controlador;
    if (!controlador.conectar(porta, estacao, 15000))
        falhar("the station did not listen on port " + std::to_string(porta) + "; its output:\n" +
               finalDoLog(log).toStdString());

    QByteArray erro;
    for (int i = 0; i < kAquecimento; ++i)
        if (!controlador.enviar(Controlador::leitura(kPrimeiraPreEtiquetaAquecimento + i, 15000 + i * 10), &erro))
            falhar("warm-up reading " + std::to_string(i + 1) + " failed: " + erro.toStdString() +
                   "; the station's output:\n" + finalDoLog(log).toStdString());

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

    std::vector<double> latenciasMs;
    latenciasMs.reserve(kLeituras);
    int falhas = 0;
    QByteArray primeiraFalha;
    const double cpuAntesCorrida = cpuSegundos(estacao.processId());
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < kLeituras; ++i) {
        const QByteArray leitura = Controlador::leitura(kPrimeiraPreEtiqueta + i, 15000 + (i % 1000) * 7);
        const qint64 inicio = total.nsecsElapsed();
        if (controlador.enviar(leitura, &erro)) {
            latenciasMs.push_back(double(total.nsecsElapsed() - inicio) / 1e6);
        } else {
            if (++falhas == 1)
                primeiraFalha = erro;
            if (estacao.state() == QProcess::NotRunning)
                falhar("the station ended during the run; its output:\n" + finalDoLog(log).toStdString());
        }
    }
    const double segundos = double(total.nsecsElapsed()) / 1e9;
    const double cpuCorrida = cpuSegundos(estacao.processId()) - cpuAntesCorrida;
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
    const long long transacoesDepois = contadores.transacoes();
    const long long manutencaoDepois = contadores.manutencoesAutomaticas();
    const double bruto = ida_e_voltaBruta(banco.conninfoEstacao(), kLeituras);

    std::sort(latenciasMs.begin(), latenciasMs.end());
    const int caixas = kLeituras - falhas;
    const double caixasPorSegundo = caixas / segundos;
    const double idasPorCaixa = caixas > 0 ? double(transacoesDepois - transacoesAntes) / caixas : 0;
    const double usPorCaixa = caixas > 0 ? segundos * 1e6 / caixas : 0;

    std::printf("Torfresma path: %d readings one after another over loopback, station on line %d,\n"
                "database %s (private copy of the demo), after %d warm-up readings.\n",
                kLeituras, kLinha, banco.nome().c_str(), kAquecimento);
    std::printf("readings answered 200 (boxes):     %d\n", caixas);
    std::printf("readings refused or unanswered:    %d%s%s\n", falhas, falhas ? "  first: " : "",
                falhas ? primeiraFalha.constData() : "");
    std::printf("reading-to-reply latency p50:      %.3f ms\n", percentil(latenciasMs, 0.50));
    std::printf("reading-to-reply latency p99:      %.3f ms\n", percentil(latenciasMs, 0.99));
    std::printf("reading-to-reply latency max:      %.3f ms\n", latenciasMs.empty() ? 0.0 : latenciasMs.back());
    std::printf("mean latency, first/last %zu boxes: %.3f / %.3f ms\n", bloco, mediaInicio, mediaFim);
    std::printf("boxes per second:                  %.1f\n", caixasPorSegundo);
    std::printf("time per box (wall / boxes):       %.1f us\n", usPorCaixa);
    std::printf("database round trips per box:      %.2f  (transactions committed + rolled back in the\n"
                "                                   benchmark database: each autocommit statement counts one)\n",
                idasPorCaixa);
    std::printf("  counted over the run:            %lld  (the counting session sits in another database: 0 of its own)\n",
                transacoesDepois - transacoesAntes);
    std::printf("  autovacuum/autoanalyze runs:     %lld  (in the benchmark database between set-up and the final count)\n",
                manutencaoDepois - manutencaoAntes);
    std::printf("raw round trip, prepared select 1: %.1f us  (plain libpq, same database and socket, %d calls)\n",
                bruto, kLeituras);
    std::printf("time per box / (trips x raw trip): %.2f  (1.00 would be the database floor)\n",
                idasPorCaixa > 0 ? usPorCaixa / (idasPorCaixa * bruto) : 0.0);
    std::printf("station CPU during the run:        %.2f ms per box  (%.0f %% of one core)\n",
                caixas > 0 ? cpuCorrida * 1e3 / caixas : 0.0, cpuCorrida / segundos * 100.0);
    std::printf("station CPU while idle:            %.2f %% of one core  (utime+stime over %.1f s waiting for a reading)\n",
                cpuPct, segundosOciosos);
    std::fflush(stdout);
    return falhas == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return executarBench();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_torfresma: %s\n", e.what());
        return 1;
    }
}

/*
 * Gives a bench its surroundings and its measurements: a throwaway PostgreSQL database, a
 * simulated label printer, counters read from the server and from /proc, and percentiles over
 * samples. The SQL helpers turn a failed statement into an exception through falhar, so a bench
 * unwinds and its owning objects drop the database and stop their processes. BancoPrivado comes
 * first, then the schema and demo rows go in over a connection to that copy. Contadores watches
 * the copy from a session in the postgres database, and callers subtract two readings to get the
 * cost of a run.
 */
#include "BancadaComum.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QFile>
#include <QStringList>
#include <QTcpServer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace {
// Host and port are left out, so libpq takes them from PGHOST and PGPORT. The warning level
// silences the notice that "drop database if exists" raises when there is nothing to drop.
const std::string kAdministrador = "user=postgres dbname=postgres options='-c client_min_messages=warning'";
}

void falhar(const std::string &causa)
{
    throw std::runtime_error(causa);
}

// The caller owns the returned connection and must call PQfinish. The message is copied first
// because it belongs to the connection being closed.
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

// PQexec accepts several statements in one string, which lets aplicarEsquemaEDemo send whole
// scripts. An error stops the rest of the string, and it is that error's result which is checked
// here.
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

// Exactly one row is required, and its first column is read as an integer. A NULL comes back as
// empty text and so counts as 0.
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

// The name goes into the SQL unquoted, so it must be a plain lower-case identifier. Drop and
// create are sent separately because neither may run inside a transaction block, and FORCE ends
// sessions left on a copy from an earlier run.
BancoPrivado::BancoPrivado(std::string nome) : m_nome(std::move(nome))
{
    PGconn *c = conectar(kAdministrador);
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

BancoPrivado::~BancoPrivado()
{
    if (!m_criado)
        return;
    // conectar is avoided here because it throws, and an exception leaving a destructor would end
    // the program. PQfinish is due even when the connection failed.
    PGconn *c = PQconnectdb(kAdministrador.c_str());
    if (PQstatus(c) == CONNECTION_OK)
        PQclear(PQexec(c, ("drop database if exists " + m_nome + " with (force)").c_str()));
    PQfinish(c);
}

void aplicarEsquemaEDemo(PGconn *c, const char *pastaErp)
{
    const QDir erp(QString::fromUtf8(pastaErp));
    // The order is that of text, not of numbers: "10.sql" would run before "2.sql", so prefixes
    // need equal width.
    QStringList scripts = erp.entryList({QStringLiteral("[0-9]*.sql")}, QDir::Files, QDir::Name);
    scripts << QStringLiteral("demo.sql");
    PQsetClientEncoding(c, "UTF8");
    for (const QString &nome : std::as_const(scripts)) {
        QFile f(erp.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            falhar("cannot read " + f.fileName().toStdString());
        executar(c, f.readAll().toStdString());
    }
}

// generate_series includes both ends, hence the - 1: 200001 with n = 210 gives 200001 to 200210.
// With n = 0 the range is empty and nothing is inserted.
void inserirPreEtiquetas(PGconn *c, qint64 primeira, int n, int linha)
{
    executar(c, "insert into orvex_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto,"
                " amostra, amostra_automatica) select n, " + std::to_string(linha) +
                    ", 1, 'N', 0 from generate_series(" + std::to_string(primeira) + ", " +
                    std::to_string(primeira + n - 1) + ") n");
}

double cpuSegundos(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        falhar("cannot read /proc/" + std::to_string(pid) + "/stat");
    const QByteArray linha = f.readAll();
    // The command name may hold spaces; the fields are counted from after its closing ')'.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    // The split starts at field 3, so field k sits at index k - 3, and 13 entries are needed to
    // reach field 15. At 100 ticks per second, 150 + 50 ticks give 2 s.
    if (campos.size() < 13)
        falhar("unexpected /proc/<pid>/stat layout");
    const double ticks = campos[11].toDouble() + campos[12].toDouble(); // fields 14 and 15
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Needs the QCoreApplication to exist already, for its directory. The host path is filled in
// before the check, so it is set even when the program is missing.
bool ambientePronto(const char *bench, QString *host)
{
    if (qEnvironmentVariableIsEmpty("PGHOST") || qEnvironmentVariableIsEmpty("PGPORT")) {
        std::fprintf(stderr, "%s: the PG* environment is not set; point it at the project's cluster:\n"
                             "  eval \"$(bash scripts/db.sh env)\"\n", bench);
        return false;
    }
    *host = QCoreApplication::applicationDirPath() + QStringLiteral("/orvex-host");
    if (!QFile::exists(*host)) {
        std::fprintf(stderr, "%s: %s not found; build the orvex-host target\n", bench, qPrintable(*host));
        return false;
    }
    return true;
}

// Taken by value because it is sorted. Ten samples with p = 0.5 give rank 5, index 4; p = 1 gives
// the largest, and the lower bound of 1 keeps p = 0 on the smallest.
double percentil(std::vector<double> valores, double p)
{
    if (valores.empty())
        return 0;
    std::sort(valores.begin(), valores.end());
    const size_t rank = size_t(std::max(1.0, std::ceil(p * double(valores.size()))));
    return valores[std::min(rank, valores.size()) - 1];
}

Contadores::Contadores(const std::string &banco) : m_banco(banco), m_c(conectar("user=postgres dbname=postgres")) {}

Contadores::~Contadores()
{
    PQfinish(m_c);
}

long long Contadores::transacoes()
{
    // Without this the session would keep answering from the snapshot it already took.
    executar(m_c, "select pg_stat_clear_snapshot()");
    return numero(m_c, "select coalesce(sum(xact_commit + xact_rollback), 0) from pg_stat_database"
                       " where datname = '" + m_banco + "'");
}

long long Contadores::fluxosWal()
{
    executar(m_c, "select pg_stat_clear_snapshot()");
    return numero(m_c, "select wal_sync from pg_stat_wal");
}

// pg_stat_all_tables covers only the connected database, so this needs a session inside the
// measured one. That session's own transactions count in transacoes(), so call it outside the
// measured interval.
long long Contadores::manutencoesAutomaticas()
{
    PGconn *c = conectar("user=postgres dbname=" + m_banco);
    const long long v = numero(c, "select coalesce(sum(autovacuum_count + autoanalyze_count), 0)"
                                  " from pg_stat_all_tables");
    PQfinish(c);
    return v;
}

// Creating the extension can succeed while its library is not preloaded; only reading the view
// shows that. PQexec is used directly so that a failure becomes false instead of an exception.
bool Contadores::comandosDisponiveis()
{
    PGresult *r = PQexec(m_c, "create extension if not exists pg_stat_statements");
    const bool criada = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!criada)
        return false;
    r = PQexec(m_c, "select 1 from pg_stat_statements limit 1");
    const bool carregada = PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return carregada;
}

void Contadores::zerarComandos()
{
    // The zeros stand for every user and every statement, so only this database's entries are
    // cleared.
    executar(m_c, "select pg_stat_statements_reset(0, (select oid from pg_database where datname = '" + m_banco +
                      "'), 0)");
}

Contadores::Comandos Contadores::comandos()
{
    const std::string onde = " from pg_stat_statements where dbid = (select oid from pg_database where datname = '" +
                             m_banco + "')";
    Comandos c;
    c.chamadas = numero(m_c, "select coalesce(sum(calls), 0)::bigint" + onde);
    // Microseconds as a whole number, so the shared numeric reader serves.
    c.ms = double(numero(m_c, "select coalesce(round(sum(total_exec_time) * 1000), 0)::bigint" + onde)) / 1000.0;
    return c;
}

// An unknown setting gives "?" rather than stopping the bench.
std::string Contadores::configuracao(const std::string &nome)
{
    PGresult *r = PQexec(m_c, ("show " + nome).c_str());
    std::string valor = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "?";
    PQclear(r);
    return valor;
}

// Can take up to 15 s, and does nothing for a process that never started, so destructors can call
// it unconditionally.
void parar(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// Its output goes to a file: nobody drains a pipe here, and a full one would stall its labels.
quint16 iniciarImpressora(QProcess &impressora, const QString &programa, const QString &pasta, const QString &saida)
{
    impressora.setProcessChannelMode(QProcess::MergedChannels);
    impressora.setStandardOutputFile(saida);
    // Port 0 leaves the choice to the simulator, which reports it as the first line of its output.
    impressora.start(programa, {QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--pasta"), pasta,
                                QStringLiteral("--manter")});
    if (!impressora.waitForStarted(10000))
        falhar("cannot start " + programa.toStdString() + ": " + impressora.errorString().toStdString());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QFile f(saida);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray primeira = f.readLine();
            bool ok = false;
            // The newline proves the line is complete: a half-written "porta 41" of "porta 41235"
            // would otherwise pass as port 41.
            if (primeira.endsWith('\n') && primeira.startsWith("porta ")) {
                const uint porta = primeira.mid(6).trimmed().toUInt(&ok);
                if (ok && porta > 0 && porta <= 65535)
                    return quint16(porta);
            }
        }
        if (impressora.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    QFile f(saida);
    f.open(QIODevice::ReadOnly);
    falhar("the printer simulator gave no port; its output:\n" + f.readAll().toStdString());
}

// The listener closes on return so that the caller's program can bind the port; the number is not
// reserved, so use it soon.
quint16 portaLivre()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        falhar("no free loopback port");
    return s.serverPort();
}

#pragma once
// What the station benches share: a private copy of the demo database on the project's cluster,
// plain libpq statements that stop the bench on failure, the CPU time of a process, and the
// helper programs (the label printer simulator).
#include <QString>
#include <QtGlobal>
#include <libpq-fe.h>
#include <string>
#include <vector>

class QProcess;

[[noreturn]] void falhar(const std::string &causa);
PGconn *conectar(const std::string &info);
void executar(PGconn *c, const std::string &sql);
long long numero(PGconn *c, const std::string &sql);

// A database made from orvex_template for one run, dropped at the end.
class BancoPrivado {
public:
    explicit BancoPrivado(std::string nome);
    ~BancoPrivado();
    BancoPrivado(const BancoPrivado &) = delete;
    BancoPrivado &operator=(const BancoPrivado &) = delete;
    const std::string &nome() const { return m_nome; }
    std::string conninfoEstacao() const { return "user=estacao dbname=" + m_nome; }

private:
    std::string m_nome;
    bool m_criado = false;
};

// The template is only rebuilt when the cluster starts, so it can lag behind erp/; the schema
// scripts are idempotent and bring the copy up to the source tree, then the demo rows follow.
void aplicarEsquemaEDemo(PGconn *c, const char *pastaErp);
// Pre-labels first..first+n-1 of product 1 on a line.
void inserirPreEtiquetas(PGconn *c, qint64 primeira, int n, int linha);
// The PG* environment and the host program beside the bench; false with the cause on stderr.
bool ambientePronto(const char *bench, QString *host);
// utime + stime of every thread of the process, in seconds.
double cpuSegundos(qint64 pid);

// A loopback port nobody listens on now.
quint16 portaLivre();
// Ends a helper program, killing it when it does not end in time.
void parar(QProcess &p);
// Starts the label printer simulator on a free port with its output in a file; its port.
quint16 iniciarImpressora(QProcess &impressora, const QString &programa, const QString &pasta, const QString &saida);

// Nearest rank: the value below which p of the samples lie; 0 without samples.
double percentil(std::vector<double> valores, double p);

// Transactions of one database as the server counts them (each statement of the station's
// session under automatic commit is one), read from a session in another database so reading
// them adds nothing to what is counted.
class Contadores {
public:
    explicit Contadores(const std::string &banco);
    ~Contadores();
    Contadores(const Contadores &) = delete;
    Contadores &operator=(const Contadores &) = delete;
    long long transacoes();
    // WAL flushes of the whole cluster (pg_stat_wal's wal_sync): the benches run alone on
    // their private cluster, so these are the run's.
    long long fluxosWal();
    // Autovacuum workers commit transactions in the database too; their runs are reported
    // so a count polluted by them can be recognised.
    long long manutencoesAutomaticas();

    // Top-level statements the database ran (each one a round trip) and their server time,
    // from the cluster's statement statistics; available only when the cluster loads them
    // (scripts/db.sh does). zerarComandos starts the count again.
    struct Comandos {
        long long chamadas = 0;
        double ms = 0;
    };
    bool comandosDisponiveis();
    void zerarComandos();
    Comandos comandos();
    // A server setting, as SHOW gives it.
    std::string configuracao(const std::string &nome);

private:
    std::string m_banco;
    PGconn *m_c;
};

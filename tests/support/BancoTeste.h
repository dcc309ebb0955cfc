#pragma once
// A fresh database for one test suite, created from orvex_template and dropped afterwards.
// The PG* environment (scripts/db.sh env) points at the private cluster.
#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;
class QProcess;

class BancoTeste {
public:
    explicit BancoTeste(const QString &suite);
    ~BancoTeste();
    BancoTeste(const BancoTeste &) = delete;
    BancoTeste &operator=(const BancoTeste &) = delete;

    const QString &nome() const { return m_nome; }
    // Connection string of the station's login on this database.
    QString conninfo() const;
    // A new session as the station's login; the fixture closes it at the end.
    PGconn *novaSessao();
    // Runs SQL as the cluster's administrator on this database; raises on failure.
    void admin(const QString &sql);
    // Runs SQL on a session; returns the first column of the first row (empty when none).
    // A session the server cut (a restart of the cluster) is made again once, as the test's
    // own reading sessions must outlive an outage they provoke.
    static QString valor(PGconn *sessao, const QString &sql);

    // An outage of the private cluster: stops its server, waits the seconds given and starts
    // it again, through scripts/db.sh in the background (the process is the caller's).
    // Every session is cut: only for suites that run alone.
    static void pausarServidor(QProcess &processo, int segundos);
    // True when the cluster's server accepts connections.
    static bool servidorAceita();

private:
    QString m_nome;
    QList<PGconn *> m_sessoes;
};

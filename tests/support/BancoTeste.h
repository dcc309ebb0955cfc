#pragma once
// A fresh database for one test suite, created from orvex_template and dropped afterwards.
// The PG* environment (scripts/db.sh env) points at the private cluster.
#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;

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
    static QString valor(PGconn *sessao, const QString &sql);

private:
    QString m_nome;
    QList<PGconn *> m_sessoes;
};

/*
 * Gives a test suite its own PostgreSQL database through libpq, cloned from a template on
 * construction and dropped on destruction. Administrative SQL opens a short connection as postgres
 * for each call, while the suite's sessions log in as estacao and stay open until the destructor.
 * Failed connections and failed SQL surface as std::runtime_error, except in the destructor, which
 * swallows them.
 */
#include "BancoTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>

namespace {
PGconn *conectar(const QString &info)
{
    PGconn *c = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it.
        const std::string erro = PQerrorMessage(c);
        PQfinish(c);
        qWarning("cannot connect to the test cluster: %s", erro.c_str());
        throw std::runtime_error("cannot connect to the test cluster: " + erro);
    }
    PQsetClientEncoding(c, "UTF8");
    return c;
}

void executar(PGconn *c, const QString &sql)
{
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(r);
    // Copied before PQclear, which frees the result's own text.
    const std::string erro = PQresultErrorMessage(r);
    PQclear(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        throw std::runtime_error("SQL failed: " + erro + " in: " + sql.toStdString());
}

void comoAdministrador(const QString &banco, const QString &sql)
{
    PGconn *c = conectar(QStringLiteral("user=postgres dbname=%1 options='-c client_min_messages=warning'").arg(banco));
    try {
        executar(c, sql);
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}
}

// Suite "Erros" in process 4321 gives t_erros_4321. Lower case matters: unquoted SQL names fold to
// it, but dbname in a connection string does not.
BancoTeste::BancoTeste(const QString &suite)
    : m_nome(QStringLiteral("t_%1_%2").arg(suite.toLower()).arg(getpid()))
{
    // Drop and create go as separate calls because PostgreSQL refuses CREATE DATABASE inside a
    // transaction, which several statements in one PQexec would form.
    comoAdministrador(QStringLiteral("postgres"), QStringLiteral("drop database if exists %1").arg(m_nome));
    comoAdministrador(QStringLiteral("postgres"),
                      QStringLiteral("create database %1 template orvex_template").arg(m_nome));
}

BancoTeste::~BancoTeste()
{
    // Pointers handed out by novaSessao dangle from here on.
    for (PGconn *c : std::as_const(m_sessoes))
        PQfinish(c);
    // An exception must not leave a destructor. "with (force)" ends sessions still open on the
    // database, which would otherwise block the drop.
    try {
        comoAdministrador(QStringLiteral("postgres"),
                          QStringLiteral("drop database if exists %1 with (force)").arg(m_nome));
    } catch (...) {
    }
}

QString BancoTeste::conninfo() const
{
    return QStringLiteral("user=estacao dbname=%1").arg(m_nome);
}

PGconn *BancoTeste::novaSessao()
{
    PGconn *c = conectar(conninfo());
    m_sessoes << c;
    return c;
}

void BancoTeste::admin(const QString &sql)
{
    comoAdministrador(m_nome, sql);
}

QString BancoTeste::valor(PGconn *sessao, const QString &sql)
{
    PGresult *r = PQexec(sessao, sql.toUtf8().constData());
    // PQreset reconnects within the same PGconn, so the pointer kept in m_sessoes stays valid.
    // Session settings are lost, hence the encoding is set again, and the SQL is sent a second
    // time.
    if (PQstatus(sessao) == CONNECTION_BAD) {
        PQclear(r);
        PQreset(sessao);
        PQsetClientEncoding(sessao, "UTF8");
        r = PQexec(sessao, sql.toUtf8().constData());
    }
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        const std::string erro = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + erro);
    }
    QString v;
    // A null value also comes back as an empty string.
    if (PQntuples(r) > 0 && PQnfields(r) > 0)
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

void BancoTeste::pausarServidor(QProcess &processo, int segundos)
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The cluster the suite's PG* environment points at.
    ambiente.insert(QStringLiteral("ORVEX_PGPORT"), ambiente.value(QStringLiteral("PGPORT")));
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral("bash"), {QStringLiteral(ORVEX_SCRIPTS_DIR "/db.sh"), QStringLiteral("pausa"),
                                            QString::number(segundos)});
}

bool BancoTeste::servidorAceita()
{
    return PQping("dbname=postgres user=postgres connect_timeout=2") == PQPING_OK;
}

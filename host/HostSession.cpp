/*
 * Opens a libpq connection, prepares it as an ERP session and writes the parameter rows into
 * orvex.orvex_session. connect() must succeed before writeSessionParameters(), since both send
 * their statements over the same m_conn. The connection stays owned here: handle() lends the
 * pointer, which is valid until the destructor closes it.
 */
#include "HostSession.h"

#include <QByteArray>
#include <libpq-fe.h>

HostSession::~HostSession()
{
    // libpq hands back a connection object even when connecting fails, and that one must be
    // finished too.
    if (m_conn)
        PQfinish(m_conn);
}

bool HostSession::exec(const char *sql, QString *erro, int nParams, const char *const *valores)
{
    PGresult *r = PQexecParams(m_conn, sql, nParams, nullptr, valores, nullptr, nullptr, 0);
    // Both count as success: an insert ends in COMMAND_OK, a select calling a function in
    // TUPLES_OK, whose rows are dropped.
    const bool ok = r && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
    if (!ok)
        *erro = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    PQclear(r);
    return ok;
}

bool HostSession::connect(const HostOptions &opcoes, QString *erro)
{
    const QByteArray info = opcoes.conninfo.toUtf8();
    m_conn = PQconnectdb(info.constData());
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        *erro = QStringLiteral("cannot connect to the database: %1")
                    .arg(m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : QStringLiteral("out of memory"));
        return false;
    }
    PQsetClientEncoding(m_conn, "UTF8");
    // to_regclass gives NULL for a missing table instead of raising, so the answer is a plain t or
    // f.
    PGresult *r = PQexec(m_conn, "select to_regclass('orvex.orvex_session') is not null");
    const bool temEsquema = r && PQresultStatus(r) == PGRES_TUPLES_OK && PQgetvalue(r, 0, 0)[0] == 't';
    PQclear(r);
    if (!temEsquema) {
        *erro = QStringLiteral("the database has no ERP schema (orvex.orvex_session is missing); load erp/ first");
        return false;
    }
    // The ERP's own log-in set-up: formats and the working company of the session.
    const QByteArray empresa = QByteArray::number(opcoes.company);
    // Points into empresa's buffer, so empresa must live until exec() returns.
    const char *valores[] = {empresa.constData()};
    QString falha;
    if (!exec("select orvex.set_nls_parameters()", &falha)
        || !exec("select orvex.pkg_orvex_set_empresa($1::numeric)", &falha, 1, valores)) {
        *erro = QStringLiteral("cannot set up the ERP session: %1").arg(falha);
        return false;
    }
    return true;
}

bool HostSession::writeSessionParameters(const HostOptions &opcoes, QString *erro)
{
    QStringList linhas;
    linhas << QStringLiteral("LANGUAGE=%1").arg(opcoes.language)
           << QStringLiteral("DEFAULT COMPANY=%1").arg(opcoes.company)
           << QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT")
           << QStringLiteral("ROWSET SIZE=20")
           << QStringLiteral("BLOB SIZE=32")
           << QStringLiteral("SCHEMA CACHE SIZE=8");
    linhas << opcoes.driverSettings;
    // Numbers the rows in n_value: the six above take 1 to 6, those from --parametro follow from
    // 7. A repeated key is sent as a further row, not merged.
    int ordem = 0;
    for (const QString &linha : std::as_const(linhas)) {
        // LANGUAGE=3 has its = at index 8, giving the name *BDE*LANGUAGE and the value 3.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        const QByteArray nome = "*BDE*" + linha.left(igual).toUtf8();
        const QByteArray valor = linha.mid(igual + 1).toUtf8();
        const QByteArray n = QByteArray::number(++ordem);
        const char *valores[] = {nome.constData(), valor.constData(), n.constData()};
        QString falha;
        if (!exec("insert into orvex.orvex_session (name, c_value, n_value) values ($1, $2, $3::numeric)",
                  &falha, 3, valores)) {
            *erro = QStringLiteral("cannot write the session parameters: %1").arg(falha);
            return false;
        }
    }
    return true;
}

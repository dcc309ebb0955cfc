/*
 * Owns one libpq result and reads its cells as Qt values, finding columns by upper-cased name
 * through an index built once in the constructor.
 */
#include "Resultado.h"

#include "ConversaoValor.h"

#include <libpq-fe.h>

namespace {
PGresult *pg(void *r) { return static_cast<PGresult *>(r); }
}

Resultado::Resultado(void *resultadoPg) : m_res(resultadoPg)
{
    const int n = PQnfields(pg(m_res));
    m_indices.reserve(n);
    for (int i = n - 1; i >= 0; --i) // the first of two equal names wins
        m_indices.insert(QString::fromUtf8(PQfname(pg(m_res), i)).toUpper(), i);
}

Resultado::~Resultado()
{
    PQclear(pg(m_res));
}

int Resultado::linhas() const { return PQntuples(pg(m_res)); }
int Resultado::colunas() const { return PQnfields(pg(m_res)); }

int Resultado::linhasAfetadas() const
{
    // libpq gives the count as text, empty for commands such as begin, which reads as 0.
    return QByteArray(PQcmdTuples(pg(m_res))).toInt();
}

QString Resultado::nomeColuna(int coluna) const
{
    return QString::fromUtf8(PQfname(pg(m_res), coluna));
}

int Resultado::indiceColuna(const QString &nome) const
{
    return m_indices.value(nome.toUpper(), -1);
}

bool Resultado::nulo(int linha, int coluna) const
{
    return PQgetisnull(pg(m_res), linha, coluna) != 0;
}

QVariant Resultado::valor(int linha, int coluna) const
{
    // Must come first: libpq returns an empty string for a NULL cell, which would otherwise turn
    // into an empty text or a false.
    if (nulo(linha, coluna))
        return QVariant();
    return ConversaoValor::deTextoServidor(PQgetvalue(pg(m_res), linha, coluna),
                                           PQgetlength(pg(m_res), linha, coluna),
                                           PQftype(pg(m_res), coluna));
}

/*
 * Builds a lookup statement as a list of lines and edits it in place. montar lays the lines out
 * around two markers; localizar and ordenar find those markers by their exact text and replace
 * only what belongs to them, so they can be repeated in either order without piling up conditions.
 * Both need a list that still holds its markers and raise Excecao otherwise.
 */
#include "MontagemPesquisa.h"

#include "Excecao.h"

#include <QCoreApplication>

namespace MontagemPesquisa {

namespace {

bool ehLike(const QString &operador)
{
    return operador == QLatin1String("Iniciado") || operador == QLatin1String("Finalizado")
        || operador == QLatin1String("Contendo");
}

// What the user typed matches as written: LIKE's wildcards in it are escaped.
QString escaparLike(QString texto)
{
    // The backslash goes first: done last, it would turn 10\% into 10\\%, an escaped backslash
    // followed by a live wildcard. In this order 10%_a becomes 10\%\_a.
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    texto.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return texto;
}

int indice(const QStringList &sql, const QString &marca)
{
    const int i = sql.indexOf(marca);
    if (i < 0)
        throw Excecao(QStringLiteral("Marcador ausente na pesquisa: %1").arg(marca));
    return i;
}

} // namespace

const QStringList &operadores()
{
    static const QStringList lista{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                   QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                                   QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return lista;
}

QString nomeOperador(const QString &operador)
{
    // Only the shown name is translated; localizar compares the untranslated one.
    if (operador == QLatin1String("Iniciado"))
        return QCoreApplication::translate("MontagemPesquisa", "Iniciado");
    if (operador == QLatin1String("Finalizado"))
        return QCoreApplication::translate("MontagemPesquisa", "Finalizado");
    if (operador == QLatin1String("Contendo"))
        return QCoreApplication::translate("MontagemPesquisa", "Contendo");
    return operador;
}

QString campoEntreAspas(const QString &campo)
{
    QString c = campo;
    return QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QStringList montar(const QString &sqlChamador, const QString &colunaOrdem)
{
    // The server wants a name for a sub-select in FROM.
    QStringList sql{QStringLiteral("SELECT * FROM ("), sqlChamador, QStringLiteral(") PESQUISA"), kMarcaWhere, kMarcaOrderBy};
    if (!colunaOrdem.trimmed().isEmpty())
        sql << QStringLiteral("ORDER BY ") + campoEntreAspas(colunaOrdem.trimmed());
    return sql;
}

QString localizar(QStringList &sql, const QString &campo, const QString &operador, Caixa caixa, const QString &digitado)
{
    const bool like = ehLike(operador);
    // The operator becomes part of the SQL text, so only names from the fixed list get through.
    if (!like && !operadores().contains(operador))
        throw Excecao(QStringLiteral("Operador de pesquisa desconhecido: %1").arg(operador));
    // Example: field NOME, "Contendo", Maiusculas and the typed text ab_ give WHERE
    // Upper(CAST("NOME" AS VARCHAR)) LIKE :PESQUISA ESCAPE '\', and the returned value is %AB\_%.
    QString expressao = campoEntreAspas(campo);
    QString valor = digitado;
    // LIKE and the case functions take text: the field is turned into text for them.
    if (like || caixa != Caixa::Identico)
        expressao = QStringLiteral("CAST(%1 AS VARCHAR)").arg(expressao);
    if (caixa == Caixa::Maiusculas) {
        expressao = QStringLiteral("Upper(%1)").arg(expressao);
        valor = valor.toUpper();
    } else if (caixa == Caixa::Minusculas) {
        expressao = QStringLiteral("Lower(%1)").arg(expressao);
        valor = valor.toLower();
    }
    QString predicado;
    if (like) {
        // Escaped before the method adds its own %, which must stay wildcards.
        valor = escaparLike(valor);
        if (operador == QLatin1String("Iniciado"))
            valor += QLatin1Char('%');
        else if (operador == QLatin1String("Finalizado"))
            valor.prepend(QLatin1Char('%'));
        else
            valor = QLatin1Char('%') + valor + QLatin1Char('%');
        predicado = QStringLiteral("LIKE :%1 ESCAPE '\\'").arg(kParametro);
    } else {
        predicado = operador + QStringLiteral(" :") + kParametro;
    }
    // Both markers are looked up before the first change, so a missing one leaves the list as it
    // was. The erased range includes the WHERE marker, which is why it is put back: after montar
    // the markers are at 3 and 4, the condition goes in at 4, and a second search erases 3 and 4
    // again.
    const int inicio = indice(sql, kMarcaWhere);
    const int fim = indice(sql, kMarcaOrderBy);
    sql.erase(sql.begin() + inicio, sql.begin() + fim);
    sql.insert(inicio, kMarcaWhere);
    sql.insert(inicio + 1, QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + predicado);
    return valor;
}

void ordenar(QStringList &sql, const QString &campo)
{
    const int inicio = indice(sql, kMarcaOrderBy);
    sql.erase(sql.begin() + inicio, sql.end());
    sql << kMarcaOrderBy << QStringLiteral("ORDER BY ") + campoEntreAspas(campo);
}

} // namespace MontagemPesquisa

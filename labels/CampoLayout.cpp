/*
 * Turns the fields of a layout into SQL select-list expressions that make the server return
 * finished label text. ColunasLayout first asks the server for the type of each column the layout
 * names and reduces it to a class. ExpressaoCampoLayout then uses that class to choose between a
 * number mask, a date mask and the plain column, and adds trimming or padding. Loading has to come
 * first, since coluna raises for a name that carregar has not seen.
 */
#include "CampoLayout.h"

#include "ComandoSql.h"
#include "Excecao.h"
#include "TQuery.h"

#include <QSet>

namespace {

// SQL writes a quote inside a literal as two, so D'or becomes 'D''or' and the literal does not end
// early.
QString entreAspas(const QString &texto)
{
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// A column name that holds a double quote must not end the identifier early.
QString identificador(const QString &nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Layouts ask for TO_CHAR with NLS_NUMERIC_CHARACTERS ',.'; the server's to_char follows its own
// locale, so the ERP provides the Brazilian separators in orvex.to_char_nls. Integer and float
// columns go through numeric, the one type it takes.
QString numeroFormatado(const QString &coluna, const QString &formato)
{
    return QStringLiteral("orvex.to_char_nls(CAST(") + identificador(coluna) + QStringLiteral(" AS NUMERIC), ")
        + entreAspas(formato) + QLatin1Char(')');
}

QString dataFormatada(const QString &coluna, const QString &formato)
{
    return QStringLiteral("TO_CHAR(") + identificador(coluna) + QStringLiteral(" , ") + entreAspas(formato)
        + QLatin1Char(')');
}

} // namespace

bool CampoLayout::variavel() const
{
    return tipo == QLatin1String("V") || unicode();
}

bool CampoLayout::unicode() const
{
    return tipo == QLatin1String("U");
}

// The comparison is exact and needs no handling of precision, because pg_typeof leaves it out: a
// numeric(10,2) column reports "numeric". Types not listed, such as boolean, become Outra, and
// their variable fields yield no expression.
ClasseColuna ClasseDoTipoServidor(const QString &tipo)
{
    static const QSet<QString> numericos{QStringLiteral("smallint"), QStringLiteral("integer"),
                                         QStringLiteral("bigint"), QStringLiteral("numeric"),
                                         QStringLiteral("real"), QStringLiteral("double precision")};
    static const QSet<QString> datas{QStringLiteral("date"), QStringLiteral("timestamp without time zone"),
                                     QStringLiteral("timestamp with time zone")};
    static const QSet<QString> textos{QStringLiteral("text"), QStringLiteral("character varying"),
                                      QStringLiteral("character"), QStringLiteral("name")};
    if (numericos.contains(tipo))
        return ClasseColuna::Numerica;
    if (datas.contains(tipo))
        return ClasseColuna::Data;
    if (textos.contains(tipo))
        return ClasseColuna::Texto;
    return ClasseColuna::Outra;
}

QString NomeColunaLayout(const QString &nomeServidor)
{
    // A server name "peso" is seen by layouts as "PESO", while "Peso" stays "Peso" and must be
    // written exactly so.
    return nomeServidor == nomeServidor.toLower() ? nomeServidor.toUpper() : nomeServidor;
}

QString ExpressaoCampoLayout(const CampoLayout &campo, const ColunaLayout &coluna)
{
    const QString alias = QStringLiteral(" AS X") + QString::number(campo.ordemRegistro);
    const QString &t = campo.tamanho;
    // Trimming wins over padding when both are set. Constant AB in record 3 with width 10 gives
    // RPAD('AB', 10) AS X3 if fixed, and 'AB' AS X3 if neither applies.
    if (!campo.variavel()) {
        const QString constante = entreAspas(campo.conteudo);
        if (campo.eliminaEspaco)
            return QStringLiteral(" TRIM(") + constante + QLatin1Char(')') + alias;
        if (campo.fixo)
            return QStringLiteral(" RPAD(") + constante + QStringLiteral(", ") + t + QLatin1Char(')') + alias;
        return constante + alias;
    }

    QString valor; // the column as text, before padding or trimming
    // Outra leaves the function at once with an empty string, so no alias is left without a value
    // in front of it.
    switch (coluna.classe) {
    case ClasseColuna::Numerica: valor = numeroFormatado(coluna.nome, campo.formato); break;
    case ClasseColuna::Data: valor = dataFormatada(coluna.nome, campo.formato); break;
    case ClasseColuna::Texto: valor = identificador(coluna.nome); break;
    case ClasseColuna::Outra: return QString();
    }
    // A Unicode field of record 3 is named X3UNICODE, which tells it apart from the plain X3 in
    // the result.
    const QString aliasVariavel = alias + (campo.unicode() ? QStringLiteral("UNICODE") : QString());
    if (campo.fixo) {
        // A trimmed field is not padded even in a fixed-width record, so its length follows the
        // value.
        if (campo.eliminaEspaco)
            return QStringLiteral(" TRIM(") + valor + QLatin1Char(')') + aliasVariavel;
        // Numbers come right-aligned from the mask; fixed records want them left-aligned.
        if (coluna.classe == ClasseColuna::Numerica)
            valor = QStringLiteral("TRIM(") + valor + QLatin1Char(')');
        // RPAD also cuts: with width 5, "12" gets three spaces after it and "1234567" comes out as
        // "12345".
        return QStringLiteral(" RPAD(") + valor + QStringLiteral(", ") + t + QLatin1Char(')') + aliasVariavel;
    }
    if (campo.eliminaEspaco)
        return (coluna.classe == ClasseColuna::Texto ? QStringLiteral(" TRIM(") : QStringLiteral(" TRIM( ")) + valor
            + QLatin1Char(')') + aliasVariavel;
    return QLatin1Char(' ') + valor + aliasVariavel;
}

void ColunasLayout::carregar(TQuery &dados, const QStringList &colunas)
{
    QStringList expressoes;
    QList<QString> pedidas;
    for (const QString &conteudo : colunas) {
        // Names already loaded or repeated in this call are skipped, so a second call asks the
        // server about new names only.
        if (m_colunas.contains(conteudo) || pedidas.contains(conteudo))
            continue;
        QString nome;
        for (int i = 0; i < dados.FieldCount() && nome.isNull(); ++i) {
            const QString servidor = dados.Fields(i).FieldName();
            if (NomeColunaLayout(servidor) == conteudo)
                nome = servidor;
        }
        if (nome.isNull())
            throw Excecao(QStringLiteral("Campo '%1' não encontrado").arg(conteudo));
        pedidas << conteudo;
        // Outra is a placeholder until the server's answer is read at the end of this function.
        m_colunas.insert(conteudo, {nome, ClasseColuna::Outra});
        expressoes << QStringLiteral("CAST(pg_typeof(D.") + identificador(nome) + QStringLiteral(") AS TEXT)");
    }
    if (expressoes.isEmpty())
        return;
    // The data statement's text becomes the subquery D of the type query. For PESO, stored as
    // peso, the select list holds CAST(pg_typeof(D."peso") AS TEXT); LIMIT 1 is enough because a
    // column has the same type in every row.
    const QString sql = dados.SQL.join(QLatin1Char('\n'));
    TQuery tipos(dados.DatabaseName);
    tipos.SQL << QStringLiteral("SELECT ") + expressoes.join(QStringLiteral(", "))
            << QStringLiteral("  FROM (SELECT 1) U LEFT JOIN (") + sql + QStringLiteral(") D ON TRUE LIMIT 1");
    for (const QString &parametro : ComandoSql::obter(sql)->nomes)
        tipos.ParamByName(parametro) = dados.ParamByName(parametro);
    // The subquery carries the parameters of the data statement, so their values have to be copied
    // before it is opened.
    tipos.Open();
    // pedidas and expressoes grow together in the loop above, so answer column i belongs to
    // pedidas[i].
    for (int i = 0; i < pedidas.size(); ++i)
        m_colunas[pedidas[i]].classe = ClasseDoTipoServidor(tipos.Fields(i).AsString());
}

ColunaLayout ColunasLayout::coluna(const QString &conteudo) const
{
    const auto it = m_colunas.constFind(conteudo);
    // Raises instead of returning a default column, which would pass as class Outra and silently
    // drop the field from the label.
    if (it == m_colunas.constEnd())
        throw Excecao(QStringLiteral("Campo '%1' não encontrado").arg(conteudo));
    return *it;
}

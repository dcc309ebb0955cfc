/*
 * Builds the text of a box number from a database sequence and settings found through the
 * production line. GerarNumeroCaixa settles the plant code first; montarNumero then gets the
 * settings, draws the sequence value and formats it. What the steps share is the optional
 * LeiturasDaCorrida, which keeps values under a name plus the line id. Errors travel as exceptions
 * up to GerarNumeroCaixa, whose two try blocks treat them differently.
 */
#include "NumeroCaixa.h"

#include "Excecao.h"
#include "FormatoLocal.h"
#include "LeiturasDaCorrida.h"
#include "TQuery.h"

#include <QVariant>
#include <optional>

namespace {

// Without leituras the reader runs on every call. Callers must spell out T, since it cannot be
// deduced from a lambda passed as std::function.
template <typename T>
T lembrar(LeiturasDaCorrida *leituras, const char *nome, double id, const std::function<T()> &ler)
{
    return leituras ? leituras->lembrar<T>(LeiturasDaCorrida::chave(nome, id), ler) : ler();
}

// The settings of the company's box numbers that the number uses, as read: a column the row
// lacks is found missing only after the sequence was drawn, as when they were read per box.
struct AjustesNumero {
    // nullopt means the result had no such column; a column holding null still gives an engaged
    // optional.
    std::optional<QVariant> padrao;
    std::optional<QVariant> imprimeEmpresa;
};

std::optional<QVariant> campoLido(const TQuery &q, const QString &nome)
{
    if (!q.TemCampo(nome))
        return std::nullopt;
    return q.FieldByName(nome).AsVariant();
}

// Wraps the kept value in a TField again, so AsString and AsFloat convert it as they would a
// query's field. This is where a missing column finally throws.
TField campo(const std::optional<QVariant> &valor, const QString &nome)
{
    if (!valor)
        throw Excecao(QStringLiteral("Campo '%1' não encontrado").arg(nome));
    return TField(nome, *valor);
}

QString lerCodigoFabrica(const QString &dataBaseName, double idLinhaProducao)
{
    TQuery linha(dataBaseName);
    linha.SQL = QStringList{QStringLiteral("select codigo_fabrica from orvex_pcp.linha_producao"),
                            QStringLiteral(" where id_linha_producao = :id_linha_producao")};
    linha.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(idLinhaProducao);
    linha.Open();
    return linha.FieldByName(QStringLiteral("codigo_fabrica")).AsString();
}

// A line that is not found gives an empty QVariant instead of an error, and lerAjustes then binds
// that as the company.
QVariant empresaDaLinha(const QString &dataBaseName, double idLinhaProducao)
{
    TQuery q(dataBaseName);
    q.SQL << QStringLiteral("SELECT CODIGO_EMPRESA FROM ORVEX_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :1");
    q.ParamByName(QStringLiteral("1")).AsFloat(idLinhaProducao);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).AsVariant();
}

// Each call uses up a sequence value, even if building the number fails afterwards, so gaps in the
// numbering are possible.
double proximoNumero(const QString &dataBaseName)
{
    TQuery q(dataBaseName);
    q.SQL << QStringLiteral("SELECT nextval(:sequencia) SEQUENCIAL FROM DUAL");
    q.ParamByName(QStringLiteral("sequencia")).AsString(QStringLiteral("ORVEX_PCP.SQ_NUMERO_CAIXA"));
    q.Open();
    return q.FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
}

AjustesNumero lerAjustes(const QString &dataBaseName, const QVariant &empresa)
{
    TQuery ajustes(dataBaseName);
    ajustes.SQL = QStringList{QStringLiteral("select p.*, e.sif, p.imprime_empresa"),
                              QStringLiteral("  from orvex_pcp.parametro_numero_etiqueta p"),
                              QStringLiteral("  join orvex_fis.empresa e on e.codigo_empresa = p.codigo_empresa"),
                              QStringLiteral(" where p.codigo_empresa = :codigo_empresa")};
    ajustes.ParamByName(QStringLiteral("codigo_empresa")).setValue(empresa);
    ajustes.Open();
    return {campoLido(ajustes, QStringLiteral("formato_numero_caixa")), campoLido(ajustes, QStringLiteral("imprime_empresa"))};
}

QString montarNumero(const QString &dataBaseName, double idLinhaProducao, const QString &codigoFabrica,
                     LeiturasDaCorrida *leituras)
{
    // The company is looked up only when the settings are not yet kept. Both are keyed by line, so
    // two lines of one company each read their own copy. A query that throws here does so before
    // any sequence value is drawn.
    const AjustesNumero ajustes = lembrar<AjustesNumero>(leituras, "parametro_numero_etiqueta", idLinhaProducao, [&] {
        const QVariant empresa = lembrar<QVariant>(leituras, "linha_producao.codigo_empresa", idLinhaProducao,
                                                   [&] { return empresaDaLinha(dataBaseName, idLinhaProducao); });
        return lerAjustes(dataBaseName, empresa);
    });
    const double n = proximoNumero(dataBaseName);
    const FormatoLocal &formato = FormatoLocal::atual();
    QString padrao = campo(ajustes.padrao, QStringLiteral("formato_numero_caixa")).AsString();
    // With this fallback, 1234 becomes "00001234".
    if (padrao.isEmpty())
        padrao = QStringLiteral("00000000");
    QString numero = formato.FormatFloat(padrao, n);
    if (campo(ajustes.imprimeEmpresa, QStringLiteral("imprime_empresa")).AsFloat() == 1) {
        // The code passes through a number, so "7" and "007" both append "007": 1234 with the
        // default pattern gives "00001234007". Text that is not a number throws, which leaves the
        // box without a number.
        double fabrica = 0;
        if (!formato.TryStrToFloat(codigoFabrica, fabrica))
            throw Excecao(QStringLiteral("Código de fábrica inválido: '%1'").arg(codigoFabrica));
        numero += formato.FormatFloat(QStringLiteral("000"), fabrica);
    }
    return numero;
}

} // namespace

QString GerarNumeroCaixa(const QString &dataBaseName, double idLinhaProducao, QString *codigoFabrica,
                         LeiturasDaCorrida *leituras)
{
    QString fabrica = codigoFabrica ? *codigoFabrica : QString();
    try {
        fabrica = lembrar<QString>(leituras, "linha_producao.codigo_fabrica", idLinhaProducao,
                                   [&] { return lerCodigoFabrica(dataBaseName, idLinhaProducao); });
        // Handed back before the number is built, so the caller gets the plant code even when
        // montarNumero fails.
        if (codigoFabrica)
            *codigoFabrica = fabrica;
    } catch (const std::exception &) {
        // the number goes with the plant code the caller already had
    }
    try {
        return montarNumero(dataBaseName, idLinhaProducao, fabrica, leituras);
    } catch (const std::exception &) {
        return QString();
    }
}

#include "NumeroCaixa.h"

#include "Excecao.h"
#include "FormatoLocal.h"
#include "TQuery.h"

#include <QVariant>

namespace {

QString lerCodigoFabrica(const QString &dataBaseName, double idLinhaProducao)
{
    TQuery linha(dataBaseName);
    linha.SQL = QStringList{QStringLiteral("select codigo_fabrica from orvex_pcp.linha_producao"),
                            QStringLiteral(" where id_linha_producao = :id_linha_producao")};
    linha.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(idLinhaProducao);
    linha.Open();
    return linha.FieldByName(QStringLiteral("codigo_fabrica")).AsString();
}

QVariant empresaDaLinha(const QString &dataBaseName, double idLinhaProducao)
{
    TQuery q(dataBaseName);
    q.SQL << QStringLiteral("SELECT CODIGO_EMPRESA FROM ORVEX_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :1");
    q.ParamByName(QStringLiteral("1")).AsFloat(idLinhaProducao);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).AsVariant();
}

double proximoNumero(const QString &dataBaseName)
{
    TQuery q(dataBaseName);
    q.SQL << QStringLiteral("SELECT nextval(:sequencia) SEQUENCIAL FROM DUAL");
    q.ParamByName(QStringLiteral("sequencia")).AsString(QStringLiteral("ORVEX_PCP.SQ_NUMERO_CAIXA"));
    q.Open();
    return q.FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
}

QString montarNumero(const QString &dataBaseName, double idLinhaProducao, const QString &codigoFabrica)
{
    TQuery ajustes(dataBaseName);
    ajustes.SQL = QStringList{QStringLiteral("select p.*, e.sif, p.imprime_empresa"),
                              QStringLiteral("  from orvex_pcp.parametro_numero_etiqueta p"),
                              QStringLiteral("  join orvex_fis.empresa e on e.codigo_empresa = p.codigo_empresa"),
                              QStringLiteral(" where p.codigo_empresa = :codigo_empresa")};
    ajustes.ParamByName(QStringLiteral("codigo_empresa")).setValue(empresaDaLinha(dataBaseName, idLinhaProducao));
    ajustes.Open();
    const double n = proximoNumero(dataBaseName);
    const FormatoLocal &formato = FormatoLocal::atual();
    QString padrao = ajustes.FieldByName(QStringLiteral("formato_numero_caixa")).AsString();
    if (padrao.isEmpty())
        padrao = QStringLiteral("00000000");
    QString numero = formato.FormatFloat(padrao, n);
    if (ajustes.FieldByName(QStringLiteral("imprime_empresa")).AsFloat() == 1) {
        double fabrica = 0;
        if (!formato.TryStrToFloat(codigoFabrica, fabrica))
            throw Excecao(QStringLiteral("Código de fábrica inválido: '%1'").arg(codigoFabrica));
        numero += formato.FormatFloat(QStringLiteral("000"), fabrica);
    }
    return numero;
}

} // namespace

QString GerarNumeroCaixa(const QString &dataBaseName, double idLinhaProducao, QString *codigoFabrica)
{
    QString fabrica = codigoFabrica ? *codigoFabrica : QString();
    try {
        fabrica = lerCodigoFabrica(dataBaseName, idLinhaProducao);
        if (codigoFabrica)
            *codigoFabrica = fabrica;
    } catch (const std::exception &) {
        // the number goes with the plant code the caller already had
    }
    try {
        return montarNumero(dataBaseName, idLinhaProducao, fabrica);
    } catch (const std::exception &) {
        return QString();
    }
}

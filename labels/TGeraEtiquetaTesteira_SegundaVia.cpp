// Marks of reprinted labels: a box's second copy and the slaughter records of a badge.
#include "TGeraEtiquetaTesteira.h"

#include "EtiquetaZPL.h"
#include "TQuery.h"

namespace {

// The badge's records of that slaughter day: the first four characters name the animal.
#define REGISTROS_DO_CRACHA                                                                        \
    "   and substr(cracha, 1, 4) = substr(:cracha, 1, 4)\n"                                        \
    "   and data_abate = :data_abate\n"                                                           \
    "   and codigo_empresa = :codigo_empresa"

// A record printed before gets its second-copy mark; when none was, this is the first print.
const char *const kMarcaSegundaViaAbate =
    "with reimpressos as (\n"
    "  update orvex_pec.registro_abate set segunda_via = 1, usuario_segunda_via = trim(session_user)\n"
    "   where coalesce(imprimiu, 0) = 1\n" REGISTROS_DO_CRACHA "\n"
    "  returning 1)\n"
    "update orvex_pec.registro_abate set imprimiu = 1\n"
    " where not exists (select 1 from reimpressos)\n" REGISTROS_DO_CRACHA;

const char *const kMarcaImpressoAbate =
    "update orvex_pec.registro_abate set imprimiu = 1\n"
    " where 1 = 1\n" REGISTROS_DO_CRACHA;

#undef REGISTROS_DO_CRACHA

} // namespace

void TGeraEtiquetaTesteira::MarcarRegistroAbate()
{
    const TEtiqueta &e = etiqueta;
    TQuery q(dataBaseNameThread);
    q.SQL << QString::fromUtf8(e.seta2ViaImpressa ? kMarcaSegundaViaAbate : kMarcaImpressoAbate);
    q.ParamByName(QStringLiteral("cracha")).AsString(e.cracha);
    VincularValorEtiqueta(q, QStringLiteral("data_abate"), e.dataAbate, TipoDadoEtiqueta::Data);
    VincularValorEtiqueta(q, QStringLiteral("codigo_empresa"), e.codigoEmpresa, TipoDadoEtiqueta::Real);
    q.ExecSQL();
}

void TGeraEtiquetaTesteira::MarcarSegundaVia()
{
    MarcarCaixaSegundaVia(1);
    TQuery q(dataBaseNameThread);
    q.SQL << QStringLiteral("insert into orvex_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, estacao)")
          << QStringLiteral("values (:id_lote_entrada, :id_motivo_segunda_via, :estacao)");
    VincularValorEtiqueta(q, QStringLiteral("id_lote_entrada"), etiqueta.idLoteEntrada, TipoDadoEtiqueta::Real);
    VincularValorEtiqueta(q, QStringLiteral("id_motivo_segunda_via"), etiqueta.idMotivoSegundaVia, TipoDadoEtiqueta::Real);
    q.ParamByName(QStringLiteral("estacao")).AsString(etiqueta.nomeTerminal);
    q.ExecSQL();
}

// The SEGUNDA_VIA row stays: the reprint was asked for even though it did not come out.
void TGeraEtiquetaTesteira::DesmarcarSegundaVia()
{
    MarcarCaixaSegundaVia(0);
}

void TGeraEtiquetaTesteira::MarcarCaixaSegundaVia(int segundaVia)
{
    TQuery q(dataBaseNameThread);
    q.SQL << QStringLiteral("update orvex_pcp.lote_entrada set segunda_via = :segunda_via")
          << QStringLiteral(" where numero_caixa = :numero_caixa");
    q.ParamByName(QStringLiteral("segunda_via")).AsInteger(segundaVia);
    q.ParamByName(QStringLiteral("numero_caixa")).AsString(etiqueta.numeroCaixa);
    q.ExecSQL();
}

// Taking a label's box back when the label cannot stand: the shelf slot freed, the box deleted
// with the reason the ERP keeps, and the box it replaced put back in stock.
#include "TGeraEtiquetaTesteira.h"

#include "EtiquetaZPL.h"
#include "Rotinas.h"
#include "TQuery.h"

namespace {

const char *const kLiberaPrateleira =
    "update orvex_pcp.item_prateleira set id_lote_entrada = null\n"
    " where id_lote_entrada = :id_lote_entrada";

// The ERP's trigger on the box table reads these session variables to know that a deletion is
// a label that was not printed, and why.
const char *const kMarcaCancelamento =
    "select set_config('orvex_pcp.pkg_lote_entrada.v_cancelando_impressao', :cancelando, false),\n"
    "       set_config('orvex_pcp.pkg_lote_entrada.v_motivo_nao_impressao', :motivo, false)\n"
    "  from dual";

const char *const kDesmarcaCancelamento =
    "select set_config('orvex_pcp.pkg_lote_entrada.v_cancelando_impressao', '0', false) from dual";

const char *const kExcluiCaixa =
    "delete from orvex_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada";

// The replaced box is no longer replaced: its marks are cleared and today's newest ledger row
// of it (the exit written when it was replaced) is deleted, in one statement.
const char *const kRestauraReprocessada =
    "with restaurada as (\n"
    "  update orvex_pcp.lote_entrada set reprocessamento = 0, cancelado = 0\n"
    "   where id_lote_entrada = :id_lote_entrada\n"
    "  returning id_lote_entrada)\n"
    "delete from orvex_pcp.conta_corrente_lote cc\n"
    " where cc.id_conta_corrente_lote =\n"
    "       (select max(cc2.id_conta_corrente_lote)\n"
    "          from orvex_pcp.conta_corrente_lote cc2\n"
    "         where cc2.id_lote_entrada = :id_lote_entrada\n"
    "           and cc2.data_criacao between cast(orvex.sysdate() as date)\n"
    "                                    and cast(orvex.sysdate() as date) + 0.99999 * interval '1 day')";

void executar(const QString &dataBaseName, const char *texto, const QVariant &idLoteEntrada)
{
    TQuery q(dataBaseName);
    q.SQL << QString::fromUtf8(texto);
    VincularValorEtiqueta(q, QStringLiteral("id_lote_entrada"), idLoteEntrada, TipoDadoEtiqueta::Real);
    q.ExecSQL();
}

void excluirCaixa(const QString &dataBaseName, const QVariant &idLoteEntrada, const QString &motivo)
{
    TQuery marca(dataBaseName);
    marca.SQL << QString::fromUtf8(kMarcaCancelamento);
    marca.ParamByName(QStringLiteral("cancelando")).AsString(QStringLiteral("1"));
    marca.ParamByName(QStringLiteral("motivo")).AsString(motivo);
    marca.Open();
    TQuery desmarca(dataBaseName);
    desmarca.SQL << QString::fromUtf8(kDesmarcaCancelamento);
    try {
        executar(dataBaseName, kExcluiCaixa, idLoteEntrada);
    } catch (...) {
        // The mark must not outlive the attempt: a later deletion by hand would be taken
        // for a label that was not printed.
        desmarca.Open();
        throw;
    }
    desmarca.Open();
}

} // namespace

void TGeraEtiquetaTesteira::CancelarCaixa(const QString &motivo)
{
    if (caixaCancelada)
        return;
    caixaCancelada = true;
    bool executou = false;
    if (etiqueta.atualizaPrateleira) {
        executar(dataBaseNameThread, kLiberaPrateleira, m_resultado.idLoteEntradaGerado);
        executou = true;
    }
    if (etiqueta.geraLoteEntrada) {
        excluirCaixa(dataBaseNameThread, m_resultado.idLoteEntradaGerado, motivo);
        executou = true;
    }
    if (etiqueta.reprocessamento == 1) {
        executar(dataBaseNameThread, kRestauraReprocessada, etiqueta.idLoteAnteriorRep);
        executou = true;
    }
    if (executou)
        ConfirmarTransacao(dataBaseNameThread);
}

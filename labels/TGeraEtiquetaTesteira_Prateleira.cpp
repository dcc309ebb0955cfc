// Placing the label's box on a storage shelf: the product's shelves ("P") or the loose ones
// ("A"), filled slot by slot in their order.
#include "TGeraEtiquetaTesteira.h"

#include "Excecao.h"
#include "Rotinas.h"
#include "TQuery.h"

namespace {

// While no shelf of the set has its last slot taken, boxes go to the slots that follow the
// highest order already taken; once one has, the set counts as full and each shelf's first
// free slot is used again. Among equal candidates the first by corridor and shelf number wins.
// A set without a free slot places nothing. Each slot carries its shelf's figures from one
// pass over the set, and the full test is worked out once (left inline, the server would redo
// it for every slot), so the cost grows with the set, not with its square. The guard on the
// slot keeps a box that another station placed in the meantime.
const char *const kColocaNaPrateleira =
    "with conjunto as (\n"
    "  select ip.id_item_prateleira, ip.ordem, ip.id_lote_entrada, p.numero_prateleira, p.corredor,\n"
    "         first_value(ip.id_lote_entrada)\n"
    "           over (partition by p.numero_prateleira order by ip.id_item_prateleira desc) ultimo_da_prateleira,\n"
    "         min(ip.ordem) filter (where ip.id_lote_entrada is null)\n"
    "           over (partition by p.numero_prateleira) primeira_livre_da_prateleira,\n"
    "         max(ip.ordem) filter (where ip.id_lote_entrada is not null) over () maior_ocupada\n"
    "    from orvex_pcp.item_prateleira ip\n"
    "    join orvex_pcp.prateleira p on p.id_prateleira = ip.id_prateleira\n"
    "   where (:tipo_prateleira = 'P' and p.sequencial_produto = :sequencial_produto)\n"
    "      or (:tipo_prateleira = 'A' and p.sequencial_produto is null)),\n"
    "cheio as materialized (\n"
    "  select coalesce(bool_or(ultimo_da_prateleira is not null), false) sim from conjunto),\n"
    "escolhido as (\n"
    "  select c.id_item_prateleira\n"
    "    from conjunto c cross join cheio\n"
    "   where c.id_lote_entrada is null\n"
    "     and c.ordem = case when cheio.sim then c.primeira_livre_da_prateleira\n"
    "                        else coalesce(c.maior_ocupada, 0) + 1 end\n"
    "   order by c.corredor, c.numero_prateleira, c.id_item_prateleira\n"
    "   limit 1)\n"
    "update orvex_pcp.item_prateleira ip\n"
    "   set id_lote_entrada = (select l.id_lote_entrada from orvex_pcp.lote_entrada l\n"
    "                           where l.numero_caixa = :numero_caixa)\n"
    " where ip.id_item_prateleira in (select id_item_prateleira from escolhido)\n"
    "   and ip.id_lote_entrada is null";

} // namespace

bool TGeraEtiquetaTesteira::AtualizarPrateleira()
{
    try {
        TQuery q(dataBaseNameThread);
        q.SQL << QString::fromUtf8(kColocaNaPrateleira);
        q.ParamByName(QStringLiteral("tipo_prateleira")).AsString(etiqueta.tipoPrateleira);
        q.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(etiqueta.sequencialProduto);
        q.ParamByName(QStringLiteral("numero_caixa")).AsString(etiqueta.numeroCaixa);
        q.ExecSQL();
        ConfirmarTransacao(dataBaseNameThread);
        return true;
    } catch (const std::exception &erro) {
        CancelarCaixa(QStringLiteral("01-") + MensagemDaExcecao(erro));
        return false;
    }
}

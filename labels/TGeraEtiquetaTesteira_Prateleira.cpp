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
// A set without a free slot places nothing. The guard on the slot keeps a box that another
// station placed in the meantime.
const char *const kColocaNaPrateleira =
    "with conjunto as (\n"
    "  select ip.id_item_prateleira, ip.ordem, ip.id_lote_entrada, p.numero_prateleira, p.corredor\n"
    "    from orvex_pcp.item_prateleira ip\n"
    "    join orvex_pcp.prateleira p on p.id_prateleira = ip.id_prateleira\n"
    "   where (:tipo_prateleira = 'P' and p.sequencial_produto = :sequencial_produto)\n"
    "      or (:tipo_prateleira = 'A' and p.sequencial_produto is null)),\n"
    "ultimos as (\n"
    "  select distinct on (numero_prateleira) numero_prateleira, id_lote_entrada\n"
    "    from conjunto\n"
    "   order by numero_prateleira, id_item_prateleira desc),\n"
    "cheio as (\n"
    "  select exists (select 1 from ultimos where id_lote_entrada is not null) sim),\n"
    "primeiro_livre as (\n"
    "  select numero_prateleira, min(ordem) ordem\n"
    "    from conjunto where id_lote_entrada is null\n"
    "   group by numero_prateleira),\n"
    "seguinte as (\n"
    "  select coalesce(max(ordem), 0) + 1 ordem from conjunto where id_lote_entrada is not null),\n"
    "escolhido as (\n"
    "  select c.id_item_prateleira\n"
    "    from conjunto c cross join cheio\n"
    "   where c.id_lote_entrada is null\n"
    "     and case when cheio.sim\n"
    "              then c.ordem = (select f.ordem from primeiro_livre f where f.numero_prateleira = c.numero_prateleira)\n"
    "              else c.ordem = (select s.ordem from seguinte s) end\n"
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

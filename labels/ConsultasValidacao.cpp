// Statement texts of the label request checks (PostgreSQL forms of the ERP's statements).
#include "ConsultasValidacao.h"

namespace ConsultasValidacao {

namespace {

// Splits one literal into a list with one entry per SQL line, so joining the list with line feeds
// gives the same statement back. The "\n" at the end of each literal piece matters: the compiler
// glues adjacent pieces together, and without it two SQL lines would become one entry. None of the
// texts ends in a line feed, which would add an empty last entry.
QStringList linhas(const char *sql)
{
    return QString::fromUtf8(sql).split(QLatin1Char('\n'));
}

} // namespace

// The balance is the pieces that entered, times the item's factor, less the pieces already boxed.
// With e = 10, fator = 2, s = 5, g = 2 and c = 1 it gives 20 - (5 + 4 + 1) = 10. The item row
// requires both the item id and the product code to match; otherwise the statement returns no row
// at all, which is not the same as a balance of zero.
QStringList QuantidadePcRestante()
{
    // caixas holds the boxes of the whole order, not just of this item. In g, boxes of other
    // products of the group are first divided by their own factor (null and 0 count as 1), so 6
    // pieces at factor 3 add 2 before the item's factor is applied. In e, process D counts each
    // weighing at least once, or as often as its product is listed for the group; process M counts
    // carcasses slaughtered on the order's date. For another process, or an order without a
    // production line, e is 0 and boxed pieces push the balance below zero.
    return linhas(
        "with item as (\n"
        "  select i.id_item_tabela_pcp, i.id_tabela_pcp, i.id_ordem_venda,\n"
        "         coalesce(i.fator_rastreabilidade_desossa, 1) fator,\n"
        "         pr.sequencial_produto, pr.id_grupo, t.data_programacao, t.codigo_empresa, lp.tipo_processo\n"
        "    from orvex_pcp.item_tabela_pcp i\n"
        "    join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
        "    join orvex_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp\n"
        "    left join orvex_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao\n"
        "   where i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP\n"
        "     and pr.codigo_produto = :CODIGO_PRODUTO),\n"
        "caixas as (\n"
        "  select le.sequencial_produto, coalesce(le.quantidade, 0) quantidade, p2.id_grupo,\n"
        "         ic.fator_rastreabilidade_desossa fator\n"
        "    from orvex_pcp.lote_entrada le\n"
        "    join item on le.id_tabela_pcp = item.id_tabela_pcp\n"
        "    join orvex_ven.produto p2 on p2.sequencial_produto = le.sequencial_produto\n"
        "    left join orvex_pcp.item_tabela_pcp ic on ic.id_item_tabela_pcp = le.id_item_tabela_pcp),\n"
        "valores as (\n"
        "  select\n"
        "    (select coalesce(sum(c.quantidade), 0) from caixas c where c.sequencial_produto = item.sequencial_produto) s,\n"
        "    (select coalesce(sum(case when coalesce(c.fator, 1) = 0 then c.quantidade\n"
        "                             else c.quantidade / coalesce(c.fator, 1) end), 0)\n"
        "       from caixas c\n"
        "      where c.id_grupo = item.id_grupo and c.sequencial_produto <> item.sequencial_produto) g,\n"
        "    (select coalesce(max(por_produto.total), 0)\n"
        "       from (select sum(c.quantidade) total from caixas c\n"
        "              where c.id_grupo in (select f.id_grupo_composicao from orvex_pcp.familia_composicao_produto f\n"
        "                                    where f.sequencial_produto = item.sequencial_produto)\n"
        "              group by c.sequencial_produto) por_produto)\n"
        "    + (select coalesce(sum(c.quantidade), 0) from caixas c\n"
        "        where c.sequencial_produto in (select f.sequencial_produto_composicao from orvex_pcp.familia_composicao_produto f\n"
        "                                        where f.id_grupo = item.id_grupo)) c,\n"
        "    (case when item.tipo_processo = 'D' then\n"
        "       (select coalesce(sum(greatest(1, (select count(*) from orvex_pcp.grupo_materia_prima g\n"
        "                                          where g.id_grupo = item.id_grupo\n"
        "                                            and g.sequencial_produto = pd.sequencial_produto))), 0)\n"
        "          from orvex_pec.pesagem_desossa pd\n"
        "          join orvex_pcp.ordem_producao op on op.id_ordem_producao = pd.id_ordem_producao\n"
        "         where op.id_tabela_pcp = item.id_tabela_pcp)\n"
        "     else 0 end)\n"
        "    + (case when item.tipo_processo = 'M' then\n"
        "         (select count(*)\n"
        "            from orvex_pec.carcaca_pesagem cp\n"
        "            join orvex_pec.registro_abate ra on ra.id_registro_abate = cp.id_registro_abate\n"
        "            join orvex_pec.lote_abate la on la.id_lote_abate = coalesce(cp.id_lote_abate, ra.id_lote_abate)\n"
        "            join orvex_pec.ordem_compra_gado ocg on ocg.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
        "            join orvex_pec.destino_abate da\n"
        "              on (item.id_ordem_venda is not null\n"
        "                  and da.id_destino_abate = (select ov.id_destino_abate from orvex_ven.ordem_venda ov\n"
        "                                              where ov.id_ordem_venda = item.id_ordem_venda)\n"
        "                  and (cp.classificacao = 'EX'\n"
        "                       and da.modelo_rastreabilidade in ('N', 'S', 'B')\n"
        "                       or (cp.classificacao = 'NR' and da.modelo_rastreabilidade = 'N')))\n"
        "              or (item.id_ordem_venda is null and da.mercado_interno = 1 and da.tipo_destino = 'D')\n"
        "           where cast(coalesce(ra.data_abate, la.data_abate) as date) = cast(item.data_programacao as date)\n"
        "             and ocg.codigo_empresa = item.codigo_empresa)\n"
        "       else 0 end) e,\n"
        "    item.fator\n"
        "  from item)\n"
        "select round(e * fator - (s + round(g * fator, 2) + c), 2) quantidade_pc_restante from valores");
}

// The product code is part of the filter, so an item id paired with another product's code returns
// no row instead of the state of the wrong product.
QStringList SituacaoItem()
{
    return linhas(
        "select i.situacao, i.quantidade_produzida\n"
        "  from orvex_pcp.item_tabela_pcp i\n"
        "  join orvex_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
        " where i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
        "   and p.codigo_produto = :codigo_produto");
}

// The tolerance is a percentage added to the plan: 200 planned with a tolerance of 5 gives 200 +
// (200 * 5) / 100 = 210, and a null tolerance adds nothing. Because of the group by, an item
// without matching boxes gives no row, not a count of zero. The product code is compared with the
// box's product, not the item's.
QStringList ProducaoItem()
{
    return linhas(
        "select count(1) quantidade, sum(l.peso) peso, i.situacao,\n"
        "       i.quantidade_produzir + ((i.quantidade_produzir * coalesce(i.tolerancia, 0)) / 100) quantidade_produzir\n"
        "  from orvex_pcp.lote_entrada l\n"
        "  join orvex_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = l.id_item_tabela_pcp\n"
        "  join orvex_ven.produto p on p.sequencial_produto = l.sequencial_produto\n"
        " where l.id_tabela_pcp = :id_tabela_pcp\n"
        "   and l.id_item_tabela_pcp = :id_item_tabela_pcp\n"
        "   and p.codigo_produto = :codigo_produto\n"
        " group by i.situacao, i.quantidade_produzir, i.tolerancia");
}

// Sets the state to C whatever it was before, so running it twice changes nothing more. Unlike the
// two reads above it takes sequencial_produto, not the product code; a pair that does not match
// updates no row and raises no error.
QStringList ConcluirItem()
{
    return linhas(
        "update orvex_pcp.item_tabela_pcp\n"
        "    set situacao = 'C' \n"
        "  where id_item_tabela_pcp = :id_item_tabela_pcp\n"
        "    and sequencial_produto = :sequencial_produto");
}

// The setting belongs to the company of the product's warehouse, so it is reached from product to
// warehouse to company parameters. A null setting reads as 0, but the inner joins return no row
// when the warehouse or the parameter record is missing, so a reader has to handle an empty result
// as well as 0.
QStringList DiasFuturosEstoque()
{
    return linhas(
        "select coalesce(p.dias_futuros_estoque, 0) dias_futuros_estoque\n"
        "  from orvex_ven.produto pr\n"
        "  join orvex_mat.almoxarifado a on a.codigo_almoxarifado = pr.codigo_almoxarifado\n"
        "  join orvex_mat.parametro_materiais p on p.codigo_empresa = a.codigo_empresa\n"
        " where pr.codigo_produto = :codigo_produto");
}

// The state is worked out by a database function and cut to its first 30 characters. PostgreSQL
// has no built-in dual, so the statement depends on the database having a relation of that name,
// and on it holding one row for the result to be one row.
QStringList SituacaoOrdem()
{
    return linhas(
        "select substr(orvex_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(:id_tabela_pcp), 1, 30) situacao\n"
        "  from dual");
}

// Goes up from the product to its group and family, then down through the family's raw materials
// to the products that carry those material codes. One material shared by two products returns
// both, and without a distinct the same product can come back more than once.
QStringList MateriaPrimaRendimento()
{
    return linhas(
        "select pmp.sequencial_produto\n"
        "  from orvex_ven.produto p\n"
        "  join orvex_pcp.grupo g on g.id_grupo = p.id_grupo\n"
        "  join orvex_pcp.familia f on f.id_familia = g.id_familia\n"
        "  join orvex_pcp.familia_materia_prima mp on mp.id_familia = f.id_familia\n"
        "  join orvex_mat.material m on m.codigo_material = mp.codigo_material\n"
        "  join orvex_ven.produto pmp on pmp.codigo_material = m.codigo_material\n"
        " where p.sequencial_produto = :sequencial_produto");
}

// Entry weighings count when their product is of a piece kind that the returned product may
// be given back as, under the production order's company.
QStringList SaldoRetorno()
{
    // The inner select works out both totals per production order so that the outer one can
    // subtract and sort by them: 500 entered and 120 returned leave 380. The coalesce around each
    // sum keeps orders without weighings or returns in the result with zeros. Only the entry side
    // is filtered by piece kind; every return of the production order is deducted, whatever its
    // product.
    return linhas(
        "select x.id_ordem_producao, x.peso_entrada, x.peso_entrada - x.peso_retornado saldo_retorno\n"
        "  from (select op.id_ordem_producao,\n"
        "               (select coalesce(sum(pd.peso), 0)\n"
        "                  from orvex_pec.pesagem_desossa pd\n"
        "                  join orvex_ven.produto pp on pp.sequencial_produto = pd.sequencial_produto\n"
        "                 where pd.id_ordem_producao = op.id_ordem_producao\n"
        "                   and pp.tipo_peca in (select ppr.tipo_peca\n"
        "                                          from orvex_pcp.parametros_produto_retorno ppr\n"
        "                                          join orvex_pcp.parametros pa on pa.codigo_empresa = ppr.codigo_empresa\n"
        "                                         where ppr.sequencial_produto = :sequencial_produto\n"
        "                                           and pa.codigo_empresa = op.codigo_empresa)) peso_entrada,\n"
        "               (select coalesce(sum(r.peso_retorno), 0)\n"
        "                  from orvex_pec.entrada_desossa_retorno r\n"
        "                 where r.id_ordem_producao = op.id_ordem_producao) peso_retornado\n"
        "          from orvex_pcp.ordem_producao op\n"
        "         where op.id_tabela_pcp = :id_tabela_pcp) x\n"
        " order by saldo_retorno desc");
}

// Received: boxes that record the receipt itself. Produced: boxes of a production order made
// from the item, less those given back (devolution boxes).
QStringList SaldoRastreio()
{
    // The lateral select aggregates without a group by, so it yields exactly one row and an item
    // without boxes still appears, with zeros. A box with a receipt item counts only as received;
    // one without it counts as produced only if it has an order and no devolution lot, and
    // otherwise counts nowhere. So 300 received with produced boxes of 80 and 40 leaves 180. Items
    // flagged with ignorar_recepcao return no row, while a null flag counts as 0.
    return linhas(
        "select r.id_recepcao_produto, r.data_recepcao, i.id_recepcao_item_rastreado,\n"
        "       pr.codigo_unidade_medida, x.peso_recepcionado, x.peso_produzido,\n"
        "       x.peso_recepcionado - x.peso_produzido saldo\n"
        "  from orvex_pcp.recepcao_item_rastreado i\n"
        "  join orvex_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto\n"
        "  join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
        "  cross join lateral\n"
        "       (select coalesce(sum(case when l.id_item_recepcao_produto is not null then l.peso end), 0) peso_recepcionado,\n"
        "               coalesce(sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null\n"
        "                                  and l.id_item_lote_devolucao is null then l.peso end), 0) peso_produzido\n"
        "          from orvex_pcp.lote_entrada l\n"
        "         where l.id_rastreio_origem = i.id_recepcao_item_rastreado) x\n"
        " where coalesce(i.ignorar_recepcao, 0) = 0\n"
        "   and i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado");
}

} // namespace ConsultasValidacao

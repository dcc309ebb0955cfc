// The texts of the window's statements. The reading thread runs copies of them, so a statement
// is written once here and bound and reopened for every reading.
#include "TF_ProducaoAutomatizada.h"

#include "ConsultasValidacao.h"

namespace {

// Replaces the whole text of a query with the given literal, cut into one list entry per line. The
// neighbouring literals of a statement are joined by the compiler before they get here, so the
// "\n" at the end of each piece is what separates the lines. The last piece of a statement carries
// none, which avoids an empty line at the end of the list.
void texto(TQuery &consulta, const char *sql)
{
    // The literals are read as UTF-8 because some of them hold accented text that ends up in
    // result columns, such as 'Automática' in Q_Processo. Reading them as Latin-1 would garble
    // those words.
    consulta.SQL = QString::fromUtf8(sql).split(QLatin1Char('\n'));
}

// Columns of a production line as the window and the thread read them.
#define ORVEX_COLUNAS_LINHA                                                                        \
    "       l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,\n"                     \
    "       l.fornecedor_esteira_automat, l.utiliza_esteira_automatizada,\n"                       \
    "       l.id_layout_pre_etq_produto, l.id_layout_pre_etq_quantidade, l.tipo_processo,\n"       \
    "       l.codigo_fabrica, l.desativar_controle_pc_produz, l.permite_selecionar_op,\n"          \
    "       l.lote_abate_etiqueta_op_destino, l.informar_qtde_pecas, l.possui_etapas_producao,\n"  \
    "       l.localiza_op_said_prod_codbarra, l.identifica_produto_produzir,\n"                    \
    "       l.permite_alt_dt_impres_sd_prd, l.id_layout_etq_entrada_desossa,\n"                    \
    "       l.id_layout_pre_etq_erro, l.imprime_etiqueta_erro, l.timeout_pesagem,\n"               \
    "       l.host_automatizacao, l.port_automatizacao\n"

// Active automated lines of a permitted company that the session's user may run.
#define ORVEX_LINHAS_DO_USUARIO                                                                    \
    "  from orvex_pcp.linha_producao l\n"                                                          \
    " where l.codigo_empresa in (select e.codigo_empresa from orvex.empresas_permitidas e)\n"      \
    "   and l.ativa = 1\n"                                                                         \
    "   and l.utiliza_esteira_automatizada = 1\n"                                                  \
    "   and exists (select 1 from orvex_pcp.usuario_linha_producao u\n"                            \
    "                where u.id_linha_producao = l.id_linha_producao\n"                            \
    "                  and upper(u.usuario) = upper(trim(session_user)))\n"

// Item, order, process and production-control filters shared by the order searches.
#define ORVEX_FILTRO_ITEM_ATIVO(situacoesHistorico)                                                \
    "   and i.situacao = 'A'\n"                                                                    \
    "   and t.situacao = 'A'\n"                                                                    \
    "   and t.id_linha_producao = :id_linha_producao\n"                                            \
    "   and coalesce(i.id_processo, 0) = case when :id_processo = 0 then coalesce(i.id_processo, 0)\n" \
    "                                         else :id_processo end\n"                             \
    "   and (coalesce(p.utiliza_controle_producao, 0) = 0\n"                                       \
    "        or (p.utiliza_controle_producao = 1\n"                                                \
    "            and orvex_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n" \
    "            and orvex_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(t.id_tabela_pcp) in (" situacoesHistorico ")))\n"

} // namespace

// Only assigns texts and opens nothing. inicioLeitura copies these texts, so this has to run
// before it. The shared macros fit in at fixed places: ORVEX_COLUNAS_LINHA follows a column and
// ends without a comma, and ORVEX_LINHAS_DO_USUARIO ends inside a where, so whatever is added
// after it must start with "and". ORVEX_FILTRO_ITEM_ATIVO needs the aliases i, t and p. Its
// :id_processo of 0 compares the column with itself and so filters nothing, while 5 drops items of
// another process or of none.
void TF_ProducaoAutomatizada::CriarConsultas()
{
    texto(Q_Empresa,
          "select *\n"
          "  from (select 0 id_linha_producao, 1 codigo_empresa, 'TODAS' descricao,\n"
          "               null codigo_almoxarifado_producao, null fornecedor_esteira_automat,\n"
          "               1 utiliza_esteira_automatizada, null id_layout_pre_etq_produto,\n"
          "               null id_layout_pre_etq_quantidade, null tipo_processo, null codigo_fabrica,\n"
          "               null desativar_controle_pc_produz, null permite_selecionar_op,\n"
          "               null lote_abate_etiqueta_op_destino, null informar_qtde_pecas,\n"
          "               null possui_etapas_producao, null localiza_op_said_prod_codbarra,\n"
          "               null identifica_produto_produzir, null permite_alt_dt_impres_sd_prd,\n"
          "               null id_layout_etq_entrada_desossa, null id_layout_pre_etq_erro,\n"
          "               1 imprime_etiqueta_erro, 7000 timeout_pesagem, null host_automatizacao,\n"
          "               null port_automatizacao\n"
          "          from dual\n"
          "        union all\n"
          "        select l.id_linha_producao,\n" ORVEX_COLUNAS_LINHA ORVEX_LINHAS_DO_USUARIO
          "       ) linhas\n"
          " order by descricao");

    // Reads one line with the same columns and the same permission filter as the list in
    // Q_Empresa, but without the constant row. Since the filter is applied again at each opening,
    // the result is empty once the line is deactivated, loses its automated flag or is taken away
    // from the user, even if the list opened earlier still shows it.
    texto(Q_LinhaProducao,
          "select l.id_linha_producao,\n" ORVEX_COLUNAS_LINHA ORVEX_LINHAS_DO_USUARIO
          "   and l.id_linha_producao = :id_linha_producao");

    // Narrows the user's permitted lines to one conveyor supplier. The supplier is compared
    // exactly, so a different spelling or letter case leaves a line out. inicioLeitura tests
    // whether this result is empty and takes host and port from its current row, so the query must
    // be open by then.
    texto(Q_ValidaTodasLinhasAplipack,
          "select l.id_linha_producao, l.timeout_pesagem, l.host_automatizacao, l.port_automatizacao\n"
          ORVEX_LINHAS_DO_USUARIO
          "   and l.fornecedor_esteira_automat = 'Aplipack'");

    // Lists the processes of a line whose output weighing is manual, in their sequence.
    // possui_processo_irmao counts the rows of the line that share the same agrupar, and the row
    // itself is among them: a process alone in its group gives 1, one of three gives 3. A null
    // agrupar equals nothing and gives 0. The count ignores the pesagem_saida filter, so it can be
    // higher than the number of rows listed for that group.
    texto(Q_Processo,
          "select lpp.id_processo, p.descricao descricao_processo,\n"
          "       lpp.pesagem_entrada,\n"
          "       case when lpp.pesagem_entrada = 'A' then 'Automática' else 'Manual' end descricao_pesagem_entrada,\n"
          "       lpp.pesagem_saida,\n"
          "       case when lpp.pesagem_saida = 'A' then 'Automática' else 'Manual' end descricao_pesagem_saida,\n"
          "       lpp.agrupar, lpp.imprimir_etiqueta, lpp.codigo_almoxarifado,\n"
          "       (select count(*) from orvex_pcp.linha_producao_processo irmao\n"
          "         where irmao.id_linha_producao = lpp.id_linha_producao\n"
          "           and irmao.agrupar = lpp.agrupar) possui_processo_irmao\n"
          "  from orvex_pcp.linha_producao_processo lpp\n"
          "  join orvex_pcp.processo p on p.id_processo = lpp.id_processo\n"
          " where lpp.id_linha_producao = :ID_LINHA_PRODUCAO\n"
          "   and lpp.pesagem_saida = 'M'\n"
          " order by lpp.sequencia");

    // The company's parameters come back even when orvex_fis.empresa has no row for it; sif is
    // then null. hora_transacao is the database's time as text, such as '14:05', fixed when the
    // query is opened, so it has to be reopened to move on.
    texto(Q_Parametros,
          "select p.*, e.sif, to_char(orvex.sysdate(), 'HH24:MI') hora_transacao\n"
          "  from orvex_pcp.parametros p\n"
          "  left join orvex_fis.empresa e on e.codigo_empresa = p.codigo_empresa\n"
          " where p.codigo_empresa = :codigo_empresa");

    // Gives the PLC tag names of one station in one company, with no row when the station has
    // none. It reads the same table as Q_ParametrosProducao, but the station parameter is called
    // :estacao here and :NOME_ESTACAO there, so the binding code of one does not fit the other.
    texto(Q_ParametrosPLC,
          "select pb.plc_tag_server, pb.plc_tag_identificador, pb.plc_tag_read_item1, pb.plc_tag_write_item1\n"
          "  from orvex_pcp.parametro_balanca pb\n"
          " where pb.codigo_empresa = :codigo_empresa\n"
          "   and pb.estacao = :estacao");

    // Takes every column of the station's row because readers pick fields by name, such as
    // PORTA_IMPRESSORA_1 in inicioLeitura. Anyone who replaces the star with a column list must
    // keep those fields.
    texto(Q_ParametrosProducao,
          "select pb.*\n"
          "  from orvex_pcp.parametro_balanca pb\n"
          " where pb.codigo_empresa = :CODIGO_EMPRESA\n"
          "   and pb.estacao = :NOME_ESTACAO");

    // The day's log rows, newest first, one page at a time: rows of an existing pre-label of the
    // automatic line with their box, rows without a pre-label with the log's own columns only.
    // A row without a box shows the gross weight its reading carried ("…15500g"), so an
    // operator sees what a refused box weighed.
    // The page is cut from the log alone before the joins, straight off the index of the day
    // and id, so a page costs the same late in the day as early.
    texto(MainTable,
          "select pa.id_producao_automatica, cast(pa.id_pre_etiqueta as varchar) id_pre_etiqueta,\n"
          "       pa.id_linha_producao, pa.data_criacao, pa.mensagem_erro mensagem,\n"
          "       le.data_etiqueta,\n"
          "       case when pe.id_pre_etiqueta is not null then coalesce(le.id_tabela_pcp, pa.id_tabela_pcp) end op,\n"
          "       le.numero_caixa,\n"
          "       case when le.id_lote_entrada is null\n"
          "            then cast(substring(pa.string_plc from '([0-9]{1,9})g$') as numeric) / 1000\n"
          "            else le.peso + case when coalesce(pr.tara_producao, 0) <> 0 then pr.tara_producao\n"
          "                                else le.tara_total end end peso,\n"
          "       case when coalesce(pr.tara_producao, 0) <> 0 then pr.tara_producao else le.tara_total end tara,\n"
          "       coalesce(le.peso, pe.peso_liquido) peso_liquido,\n"
          "       pr.codigo_produto, pr.descricao descproduto, le.quantidade qtd_pecas\n"
          "  from (select l.*\n"
          "          from orvex_pcp.producao_automatica l\n"
          "         where cast(l.data_criacao as date) = :data_criacao\n"
          "           and (coalesce(l.id_linha_producao, 0) = :id_linha_producao or :id_linha_producao = 0)\n"
          "           and (l.origem_automatica = 1\n"
          "                or not exists (select 1 from orvex_pcp.pre_etiqueta x\n"
          "                                where x.id_pre_etiqueta = l.id_pre_etiqueta))\n"
          "         order by l.id_producao_automatica desc\n"
          "         limit :pagina_limite offset :pagina_inicio) pa\n"
          "  left join orvex_pcp.pre_etiqueta pe on pe.id_pre_etiqueta = pa.id_pre_etiqueta\n"
          "  left join orvex_ven.produto pr on pe.id_pre_etiqueta is not null\n"
          "                                and pr.sequencial_produto = pe.sequencial_produto\n"
          "  left join orvex_pcp.lote_entrada le on pe.id_pre_etiqueta is not null\n"
          "                                     and le.id_lote_entrada = pa.id_lote_entrada\n"
          " order by pa.id_producao_automatica desc");

    // Lists the station's default scales, each with the number of its address. The inner query
    // numbers the distinct port, ip_porta and ip combinations of all the station's scales from 0,
    // so two scales on COM1 share 0 and one on COM2 gets 1. Non-default scales are numbered too,
    // so changing the default does not shift the others. The join uses "is not distinct from"
    // because a network scale may have a null porta, which "=" would never match. The porta shown
    // falls back to the ip, with a colon and its port when there is one.
    texto(Q_Balanca,
          "select b.descricao_balanca, pbi.id_balanca, pbi.id_parametro_balanca_item,\n"
          "       coalesce(pbi.porta, pbi.ip || case when pbi.ip_porta is not null then ':' || pbi.ip_porta end) porta,\n"
          "       pb.id_parametro_balanca, enderecos.indice, pbi.padrao, pb.codigo_empresa,\n"
          "       b.nome_modelo_balanca\n"
          "  from orvex_pcp.parametro_balanca_item pbi\n"
          "  join orvex_pcp.balanca b on b.id_balanca = pbi.id_balanca\n"
          "  join orvex_pcp.parametro_balanca pb on pb.id_parametro_balanca = pbi.id_parametro_balanca\n"
          "  join (select porta, ip_porta, ip, row_number() over (order by porta, ip_porta, ip) - 1 indice\n"
          "          from (select distinct x.porta, x.ip_porta, x.ip\n"
          "                  from orvex_pcp.parametro_balanca_item x\n"
          "                  join orvex_pcp.parametro_balanca y on y.id_parametro_balanca = x.id_parametro_balanca\n"
          "                 where y.estacao = :NOME_ESTACAO and y.codigo_empresa = :CODIGO_EMPRESA) d) enderecos\n"
          "    on enderecos.porta is not distinct from pbi.porta\n"
          "   and enderecos.ip_porta is not distinct from pbi.ip_porta\n"
          "   and enderecos.ip is not distinct from pbi.ip\n"
          " where pb.estacao = :NOME_ESTACAO\n"
          "   and pb.codigo_empresa = :CODIGO_EMPRESA\n"
          "   and pbi.padrao = 1\n"
          " order by pbi.padrao desc");

    // Gives one row per serial port of the station, numbered from 0, with the lowest item id found
    // on that port. The numbering runs after the grouping, so it counts ports and not scales.
    // Scales without a porta fall into one row together. With COM1, COM2 and two different network
    // scales the indexes here are 0 to 2, while Q_Balanca, which also tells ip and ip_porta apart,
    // numbers the same station 0 to 3.
    texto(Q_ListaBalanca,
          "select row_number() over (order by pbi.porta) - 1 indice, pbi.porta,\n"
          "       min(pbi.id_parametro_balanca_item) id_parametro_balanca_item\n"
          "  from orvex_pcp.parametro_balanca_item pbi\n"
          "  join orvex_pcp.parametro_balanca pb on pb.id_parametro_balanca = pbi.id_parametro_balanca\n"
          " where pb.codigo_empresa = :CODIGO_EMPRESA\n"
          "   and pb.estacao = :NOME_ESTACAO\n"
          " group by pbi.porta\n"
          " order by pbi.porta");

    // Joins two sources of open orders for a line: the order named in the company's parameters,
    // whatever its date, and the orders scheduled for :data. A :codigo_produto of '0' switches the
    // product filter off. Under production control the first source requires history state 'S',
    // while the second accepts 'A' or 'S'. The sort covers the whole union, so priority decides
    // the first row and not the source. An order found by both appears twice because union all
    // removes nothing. The order number is returned as padded text, so 1234 becomes '000001234'.
    texto(Q_OrdemProducaoDefault,
          "select lpad(cast(t.id_tabela_pcp as varchar), 9, '0') id_tabela_pcp, i.id_item_tabela_pcp,\n"
          "       case when t.data_programacao is null then 1 else 0 end generica,\n"
          "       t.id_linha_producao, i.data_etiqueta, t.prioridade, i.prioridade_producao\n"
          "  from orvex_pcp.parametros p\n"
          "  join orvex_pcp.tabela_pcp t on p.id_tabela_pcp = t.id_tabela_pcp\n"
          "  join orvex_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
          "  join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
          " where p.codigo_empresa = :codigo_empresa\n"
          "   and (pr.codigo_produto = :codigo_produto or :codigo_produto = '0')\n"
          "   and i.situacao = 'A'\n"
          "   and t.situacao = 'A'\n"
          "   and t.id_linha_producao = :id_linha_producao\n"
          "   and coalesce(i.id_processo, 0) = case when :id_processo = 0 then coalesce(i.id_processo, 0)\n"
          "                                         else :id_processo end\n"
          "   and (p.utiliza_controle_producao = 0\n"
          "        or (p.utiliza_controle_producao = 1\n"
          "            and orvex_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n"
          "            and orvex_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(t.id_tabela_pcp) = 'S'))\n"
          "union all\n"
          "select lpad(cast(t.id_tabela_pcp as varchar), 9, '0'), i.id_item_tabela_pcp,\n"
          "       case when t.data_programacao is null then 1 else 0 end,\n"
          "       t.id_linha_producao, i.data_etiqueta, t.prioridade, i.prioridade_producao\n"
          "  from orvex_pcp.tabela_pcp t\n"
          "  join orvex_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao\n"
          "  join orvex_pcp.parametros p on p.codigo_empresa = lp.codigo_empresa\n"
          "  join orvex_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
          "  join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
          " where t.data_programacao = :data\n"
          "   and (pr.codigo_produto = :codigo_produto or :codigo_produto = '0')\n"
          ORVEX_FILTRO_ITEM_ATIVO("'A', 'S'")
          " order by prioridade, prioridade_producao");

    // Ranks the line's open orders for one product on any scheduled date. Order priority counts
    // first, then item priority, then the label day, so an item at 1/9 comes before one at 2/1. An
    // item without a label date is sorted as if it were today's. The left join on the parameters
    // keeps an order whose company has none, and the shared filter then treats production control
    // as switched off. A null answer from the shift function counts as visible.
    texto(Q_Prioridade_OP,
          "select t.id_tabela_pcp, t.prioridade,\n"
          "       coalesce(date_trunc('day', i.data_etiqueta), date_trunc('day', orvex.sysdate())) data_ordenacao,\n"
          "       i.id_item_tabela_pcp, case when t.data_programacao is null then 1 else 0 end generica,\n"
          "       i.data_etiqueta, t.descricao\n"
          "  from orvex_pcp.tabela_pcp t\n"
          "  join orvex_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao\n"
          "  left join orvex_pcp.parametros p on p.codigo_empresa = lp.codigo_empresa\n"
          "  join orvex_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
          "  join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
          " where pr.codigo_produto = :codigo_produto\n"
          ORVEX_FILTRO_ITEM_ATIVO("'A', 'S'")
          "   and coalesce(orvex_pcp.pkg_linha_producao_visualizaopturno(t.id_tabela_pcp, lp.id_linha_producao, 'I'), 1) = 1\n"
          " order by t.prioridade, i.prioridade_producao,\n"
          "          coalesce(date_trunc('day', i.data_etiqueta), date_trunc('day', orvex.sysdate()))");

    // Candidate orders in the item ranking's own order, so that among orders of equal
    // priority the first row is the order holding the item that survived the ranking.
    texto(Q_OrdemProducao,
          "with candidatas as (\n"
          "  select distinct c.numero id_tabela_pcp from orvex.clausula_in c where c.chave = 9),\n"
          "elegiveis as (\n"
          "  select i.*, pr.codigo_produto, m.codigo_almoxarifado codigo_almoxarifado_material,\n"
          "         coalesce(lp.permite_selecionar_op, 0) permite_selecionar_op,\n"
          "         row_number() over (order by t.prioridade, i.prioridade_producao, t.id_tabela_pcp,\n"
          "                                     i.id_item_tabela_pcp) ordem\n"
          "    from orvex_pcp.item_tabela_pcp i\n"
          "    join orvex_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp\n"
          "    join candidatas c on c.id_tabela_pcp = t.id_tabela_pcp\n"
          "    join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
          "    left join orvex_mat.material m on m.codigo_material = pr.codigo_material\n"
          "    left join orvex_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao\n"
          "   where pr.codigo_produto = :codigo_produto\n"
          "     and coalesce(i.situacao, 'A') <> 'C')\n"
          "select t.id_tabela_pcp, t.id_tabela_pcp || ' - ' || t.descricao descricao, t.operacao,\n"
          "       e.id_item_tabela_pcp, e.situacao, e.codigo_produto, e.prioridade_producao,\n"
          "       e.codigo_almoxarifado_material codigo_almoxarifado, e.imprime_etiqueta_pallet,\n"
          "       e.id_layout_etiqueta_pallet, e.quantidade_produzida_pallet,\n"
          "       case when e.id_item_tabela_pcp is null then null\n"
          "            when e.unidade_produzida_pallet = 'C' then 'Cx' else 'Kg' end unidade_produzida_pallet,\n"
          "       coalesce(e.enderecar_automaticamente, 0) enderecar_automaticamente,\n"
          "       e.id_endereco_almoxarifado, e.pallet_distinto, da.exige_etiqueta_interna\n"
          "  from orvex_pcp.tabela_pcp t\n"
          "  join candidatas c on c.id_tabela_pcp = t.id_tabela_pcp\n"
          "  left join elegiveis e on e.id_tabela_pcp = t.id_tabela_pcp\n"
          "                       and (e.ordem = 1 or e.permite_selecionar_op = 1)\n"
          "  left join orvex_ven.ordem_venda ov on ov.id_ordem_venda = e.id_ordem_venda\n"
          "  left join orvex_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate\n"
          " where coalesce(orvex_pcp.pkg_linha_producao_visualizaopturno(t.id_tabela_pcp, t.id_linha_producao, 'I'), 1) = 1\n"
          " order by t.prioridade, e.ordem nulls last, t.id_tabela_pcp");

    // Product data with the order's values laid over it. Order and item are left joined, so a
    // product without an order still returns a row, and an item of another product is ignored. The
    // origin filter takes the order's origin before the product line's. A quantity of 200 with
    // tolerance 5 becomes 210. For limite_peso with a gross weight of 20, origin 'T' gives 2, an
    // item with no minimum and 5 percent variation gives 19, and no item gives 6. An item minimum
    // of 0 is used as 0, because only null falls through. Without an item data_validade is null.
    texto(Q_DetalhesProduto,
          "select pr.sequencial_produto, pr.codigo_produto, pr.descricao, pr.codigo_barra, pr.id_embalagem,\n"
          "       pr.permite_peso_padrao, pr.tipo_peso_padrao,\n"
          "       coalesce(pr.quantidade_embalagem, 0) quantidade_embalagem,\n"
          "       coalesce(pr.embalagem_individual, 0) embalagem_individual,\n"
          "       coalesce(pr.embalagem_coletiva, 0) embalagem_coletiva,\n"
          "       pr.especie_volume, pr.peso_liquido, coalesce(pr.peso_bruto, 0) peso_bruto,\n"
          "       pr.tipo_classificacao, pr.utiliza_gancheira, pr.tara_gancheira, pr.tara_carretilha,\n"
          "       pr.valida_producao_peso_padrao, pr.variacao_peso_padrao_minimo, pr.variacao_peso_padrao_maximo,\n"
          "       m.id_layout_exp, li.origem,\n"
          "       t.id_tabela_pcp, i.id_item_tabela_pcp, i.data_producao, t.operacao,\n"
          "       pl.numero_lote, pl.operacao_lote, i.id_parametro_lote, i.data_etiqueta,\n"
          "       i.tara_embalagem tara_embalagem_ordem, i.data_abate, i.dias_congelamento, i.sexo, lay.ativo,\n"
          "       i.quantidade_produzir + ((i.quantidade_produzir * coalesce(i.tolerancia, 0)) / 100) quantidade_produzir,\n"
          "       coalesce(i.dias_validade, pr.dias_validade) dias_validade,\n"
          "       coalesce(i.tipo_unidade_medida, 'U') tipo_unidade_medida,\n"
          "       coalesce(i.limite_minimo_peso, 0) limite_minimo_peso,\n"
          "       coalesce(i.limite_maximo_peso, 0) limite_maximo_peso,\n"
          "       coalesce(i.qtd_minima_pecas, 0) qtd_minima_pecas,\n"
          "       coalesce(i.qtd_maxima_pecas, 0) qtd_maxima_pecas,\n"
          "       coalesce(i.tara_ordem_producao, 0) tara_ordem_producao,\n"
          "       coalesce(i.id_idioma, lay.id_idioma) id_idioma,\n"
          "       case when coalesce(pr.calcula_validade_sobre, 'E') = 'E' then i.data_etiqueta else i.data_abate end\n"
          "         + coalesce(i.dias_validade, pr.dias_validade) * interval '1 day' data_validade,\n"
          "       coalesce(i.imprime_validade, 1) imprime_validade,\n"
          "       case when coalesce(pr.peso_bruto, 0) = 0 then 0\n"
          "            when li.origem = 'T' then pr.peso_bruto - pr.peso_bruto * 0.9\n"
          "            when i.id_item_tabela_pcp is not null\n"
          "              then coalesce(i.limite_minimo_peso,\n"
          "                            pr.peso_bruto - pr.peso_bruto * coalesce(i.percentual_variacao_embalagem, 0) / 100)\n"
          "            else pr.peso_bruto - pr.peso_bruto * 0.7 end limite_peso,\n"
          "       case when t.operacao = 'P' and (coalesce(pr.exige_etiqueta_interna, 0) = 1\n"
          "                                      or coalesce(da.exige_etiqueta_interna, 0) = 1) then 1\n"
          "            else 0 end exige_etiqueta_interna,\n"
          "       coalesce(t.lote_abate_etiqueta, 0) lote_abate_etiqueta,\n"
          "       coalesce(t.id_ordem_venda, i.id_ordem_venda) id_ordem_venda\n"
          "  from orvex_ven.produto pr\n"
          "  join orvex_ven.linha li on li.codigo_linha = pr.codigo_linha\n"
          "  left join orvex_mat.material m on m.codigo_material = pr.codigo_material\n"
          "  left join orvex_ven.layout_exp lay on lay.id_layout_exp = m.id_layout_exp\n"
          "  left join orvex_pcp.tabela_pcp t on t.id_tabela_pcp = :ordem_producao\n"
          "  left join orvex_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
          "                                       and i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
          "                                       and i.sequencial_produto = pr.sequencial_produto\n"
          "  left join orvex_pcp.parametro_lote pl on pl.id_parametro_lote = i.id_parametro_lote\n"
          "  left join orvex_ven.ordem_venda ov on ov.id_ordem_venda = coalesce(t.id_ordem_venda, i.id_ordem_venda)\n"
          "  left join orvex_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate\n"
          " where pr.codigo_produto = :codigo_produto\n"
          "   and coalesce(t.origem, li.origem) = :origem");

    // Works out the tares for :p_qtd_pc pieces. A non-zero order tare replaces the package's own
    // weight. The item's tara_embalagem is used when it is not null, even if it is 0; otherwise
    // the box weight is taken off the function's result, so 1.2 with an order tare of 0.5 leaves
    // 0.7. tara_total passes 0 to the function in place of the order tare. The item is looked up
    // by id alone, so the caller must pass one that belongs to the product.
    texto(Q_Tara,
          "select coalesce(e.utiliza_embalagem_plastica, 0) utiliza_embalagem_plastica,\n"
          "       coalesce(e.peso_embalagem_plastica, 0) peso_embalagem_plastica,\n"
          "       case when coalesce(i.tara_ordem_producao, 0) <> 0 then i.tara_ordem_producao\n"
          "            else coalesce(e.peso, 0) end peso_embalagem,\n"
          "       coalesce(pr.quantidade_embalagem, 0) quantidade_embalagem,\n"
          "       coalesce(pr.embalagem_individual, 0) embalagem_individual,\n"
          "       coalesce(pr.embalagem_coletiva, 0) embalagem_coletiva,\n"
          "       coalesce(i.tara_embalagem, 0) + coalesce(i.tara_ordem_producao, 0) tara_embalagem_prg,\n"
          "       coalesce(i.tara_embalagem,\n"
          "                orvex_ven.peso_bruto_produto(pr.sequencial_produto, 0, :p_qtd_pc, 1, i.tara_ordem_producao)\n"
          "                - case when coalesce(i.tara_ordem_producao, 0) <> 0 then i.tara_ordem_producao\n"
          "                       else coalesce(e.peso, 0) end) tara_embalagem,\n"
          "       orvex_ven.peso_bruto_produto(pr.sequencial_produto, 0, :p_qtd_pc, 1, 0) tara_total\n"
          "  from orvex_ven.produto pr\n"
          "  left join orvex_ven.embalagem e on e.id_embalagem = pr.id_embalagem\n"
          "  left join orvex_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
          " where pr.codigo_produto = :codigo_produto");

    // Picks the layout that the order's item prescribes: the reprocessing one when
    // :layout_reprocesso is 'S', the normal one for any other value. The same case stands in the
    // column and in the join, and both must change together, or ativo would describe a different
    // layout from the one returned. When the item names no layout the row remains with
    // id_layout_exp and ativo null, so a row alone does not mean that a layout was found.
    texto(Q_Layout_Ordem,
          "select case when :layout_reprocesso = 'S' then i.id_layout_exp_reprocesso else i.id_layout_exp end id_layout_exp,\n"
          "       i.id_idioma, i.id_layout_exp_reprocesso, lay.ativo\n"
          "  from orvex_pcp.item_tabela_pcp i\n"
          "  join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
          "  left join orvex_ven.layout_exp lay\n"
          "    on lay.id_layout_exp = case when :layout_reprocesso = 'S' then i.id_layout_exp_reprocesso\n"
          "                                else i.id_layout_exp end\n"
          " where i.id_tabela_pcp = :id_tabela_pcp\n"
          "   and pr.codigo_produto = :codigo_produto");

    // Gives the layout of the product's material, independent of any order. A product without a
    // material returns no row, while a material without a layout returns a row of nulls, so the
    // reader has to tell the two cases apart.
    texto(Q_Layout,
          "select m.id_layout_exp, lay.id_idioma, lay.ativo\n"
          "  from orvex_ven.produto pr\n"
          "  join orvex_mat.material m on m.codigo_material = pr.codigo_material\n"
          "  left join orvex_ven.layout_exp lay on lay.id_layout_exp = m.id_layout_exp\n"
          " where pr.codigo_produto = :CODIGO_PRODUTO");

    // Writes one box. Names and values match by position, so a new column must be placed at the
    // same point in both lists. The caller supplies id_lote_entrada and must have it before the
    // insert. A new box is always stored with estorno, segunda_via and liberado at 0 and producao
    // at 1. For the standard weight and the process the caller passes 0 to mean none, and nullif
    // stores that as null; a 0 in the other parameters is stored as 0.
    texto(Q_InsereLoteEntrada,
          "insert into orvex_pcp.lote_entrada\n"
          "  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,\n"
          "   especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via,\n"
          "   reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa,\n"
          "   data_etiqueta, usuario_criacao, id_idioma, data_impressa, sexo, origem, nome_terminal,\n"
          "   id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote, id_linha_producao, codigo_sif,\n"
          "   utiliza_processo_producao, peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda, data_abate,\n"
          "   peso_padrao_real, id_processo)\n"
          "values\n"
          "  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,\n"
          "   :especie_movimento, :data_validade, :quantidade, :tipo_embalagem, :tara_total, 0, 0,\n"
          "   :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado, :tara_embalagem, :tara_caixa,\n"
          "   :data_etiqueta, session_user, :id_idioma, :data_impressa, :sexo, :origem, :nome_terminal,\n"
          "   :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote, :id_linha_producao, :codigo_sif,\n"
          "   0, 0, 0, 0, :id_ordem_venda, :data_abate,\n"
          "   nullif(:peso_padrao_real, 0), nullif(:id_processo, 0))");

    // Writes one row of the log that MainTable shows. The creation time comes from the database
    // clock, so the day filter there does not depend on the station's clock. string_plc should
    // hold the reading as received: for a row without a box, MainTable takes the weight from the
    // digits before the closing "g", and a trimmed or altered text would show no weight.
    // mensagem_erro appears there as the message.
    texto(Q_InsereProducao_Automatica,
          "insert into orvex_pcp.producao_automatica\n"
          "  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,\n"
          "   data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, estacao)\n"
          "values\n"
          "  (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao,\n"
          "   orvex.sysdate(), session_user, :string_plc, :mensagem_erro, :id_tabela_pcp, :estacao)");

    // This text comes from ConsultasValidacao ready to assign, so it skips texto. inicioLeitura
    // copies it like the others, and a change to it belongs in that function.
    Q_ValidarEtiqueta.SQL = ConsultasValidacao::QuantidadePcRestante();

    // Finds the slaughter destination of an order's product and its rules for separation lots. The
    // joins are all inner, so an item without a sales order or a destination gives no row. Only
    // the item's own sales order is followed, whereas Q_DetalhesProduto looks at the order's
    // first. The quantity is returned as a weight: unit 'P' is taken as it stands, and any other
    // unit, null included, is multiplied by the net weight, so 50 units of 20 give 1000.
    texto(Q_DestinoOP,
          "select da.id_destino_abate, da.sigla, da.utiliza_separacao_lote, da.qtde_maxima_kg_lote, da.formatacao_lote,\n"
          "       da.tempo_parada_lote, da.coleta_primeira_caixa_lote, da.coleta_aleatoria_caixa_lote,\n"
          "       da.qtde_caixa_coleta_lote, da.coleta_ultima_caixa_lote, da.utiliza_coleta_lote,\n"
          "       da.controle_lote_por_op, t.id_familia,\n"
          "       case when i.tipo_unidade_medida = 'P' then i.quantidade_produzir\n"
          "            else i.quantidade_produzir * pr.peso_liquido end quantidade_produzir\n"
          "  from orvex_pcp.item_tabela_pcp i\n"
          "  join orvex_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp\n"
          "  join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
          "  join orvex_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda\n"
          "  join orvex_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate\n"
          " where i.id_tabela_pcp = :id_tabela_pcp\n"
          "   and i.sequencial_produto = :sequencial_produto");

    // Fetches one lot in two ways. A non-zero :id_lote_separacao takes that lot, whatever product
    // and day are bound. With 0 it takes the highest lot id of the product on that day. If the
    // product has no lot that day, max yields null, which equals nothing, and the result is empty.
    texto(Q_LoteSeparacao,
          "select l.*\n"
          "  from orvex_pcp.lote_separacao l\n"
          " where l.id_lote_separacao = case when :id_lote_separacao <> 0 then :id_lote_separacao\n"
          "                                  else (select max(x.id_lote_separacao)\n"
          "                                          from orvex_pcp.lote_separacao x\n"
          "                                         where x.sequencial_produto = :sequencial_produto\n"
          "                                           and cast(x.data_lote as date) = :data_producao) end");

    // An aggregate without grouping returns exactly one row, so a lot without labels gives 0 and 0
    // and not an empty result; callers must look at the values. The case has no else, and count
    // skips the nulls it leaves, so labels 1, 2 and 3 with only the second marked 'S' give 1
    // sample and last sequence 3.
    texto(Q_PreEtiquetaQtdAmostra,
          "select count(case when p.amostra = 'S' then 1 end) qtd_amostras,\n"
          "       coalesce(max(p.sequencia_etiqueta), 0) ultima_sequencia_lote\n"
          "  from orvex_pcp.pre_etiqueta p\n"
          " where p.id_lote_separacao = :id_lote_separacao");

    // Creates a separation lot with the id and starting totals supplied by the caller. It has to
    // exist before labels point to it, because Q_PreEtiqueta joins the lot and would leave out a
    // label whose lot is not there. sequencia_lote decides which lot that query treats as the
    // latest, and data_lote is the day by which Q_LoteSeparacao finds the lot again.
    texto(Q_InsereLoteSeparacao,
          "insert into orvex_pcp.lote_separacao\n"
          "  (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, sequencia_lote,\n"
          "   peso_limite_lote, peso_produzido, total_amostras, situacao)\n"
          "values\n"
          "  (:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto, :sequencia_lote,\n"
          "   :peso_limite_lote, :peso_produzido, :total_amostras, :situacao)");

    // Returns the last label of the latest lot that matches, with that lot's totals. A 0 in a
    // filter switches it off. The window sums run after the where and before the limit, so weights
    // 20, 22 and 21 give 63 and an average of 21 on the single row returned. They cover only rows
    // that pass the filters: with a label id bound, the totals are that label's own. The filters
    // stand twice and must stay equal. Product 123 and label 4567 give the code
    // '0000001230000004567'.
    texto(Q_PreEtiqueta,
          "select t.*, l.data_lote, l.sequencia_lote,\n"
          "       sum(t.peso_liquido) over lote total_peso_liquido,\n"
          "       max(t.sequencia_etiqueta) over lote ultima_sequencia,\n"
          "       sum(t.amostra_automatica) over lote total_amostra_automatica,\n"
          "       round(avg(t.peso_liquido) over lote, 2) media_peso_liquido,\n"
          "       case when t.amostra = 'S' then 'Pesagem Selecionada para Amostra' end descricao_amostra,\n"
          "       orvex_pcp.pkg_lote_separacao_etiqueta_lote(l.data_lote, pr.codigo_produto, l.sequencia_lote,\n"
          "                                                  da.formatacao_lote) etiqueta_lote,\n"
          "       da.qtde_maxima_kg_lote, da.qtde_caixa_coleta_lote, pr.codigo_produto, pr.descricao,\n"
          "       to_char(t.data_criacao, 'HH24:MI') hora_criacao,\n"
          "       lpad(pr.codigo_produto, 9, '0') || lpad(cast(t.id_pre_etiqueta as varchar), 10, '0') etiqueta\n"
          "  from orvex_pcp.pre_etiqueta t\n"
          "  join orvex_pcp.lote_separacao l on l.id_lote_separacao = t.id_lote_separacao\n"
          "  join orvex_ven.produto pr on pr.sequencial_produto = t.sequencial_produto\n"
          "  left join orvex_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
          "                                       and i.sequencial_produto = t.sequencial_produto\n"
          "  left join orvex_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda\n"
          "  left join orvex_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate\n"
          " where cast(t.data_criacao as date) = :DATA_PRODUCAO\n"
          "   and (:SEQUENCIAL_PRODUTO = 0 or t.sequencial_produto = :SEQUENCIAL_PRODUTO)\n"
          "   and (:ID_PRE_ETIQUETA = 0 or t.id_pre_etiqueta = :ID_PRE_ETIQUETA)\n"
          "   and (:ID_TABELA_PCP = 0 or t.id_tabela_pcp = :ID_TABELA_PCP)\n"
          // Only the first row is read: its lot is found first, so that the lot's totals are
          // summed over that lot alone, not over the day.
          "   and t.id_lote_separacao = (select u.id_lote_separacao\n"
          "                                from orvex_pcp.pre_etiqueta u\n"
          "                                join orvex_pcp.lote_separacao ul on ul.id_lote_separacao = u.id_lote_separacao\n"
          "                                join orvex_ven.produto upr on upr.sequencial_produto = u.sequencial_produto\n"
          "                               where cast(u.data_criacao as date) = :DATA_PRODUCAO\n"
          "                                 and (:SEQUENCIAL_PRODUTO = 0 or u.sequencial_produto = :SEQUENCIAL_PRODUTO)\n"
          "                                 and (:ID_PRE_ETIQUETA = 0 or u.id_pre_etiqueta = :ID_PRE_ETIQUETA)\n"
          "                                 and (:ID_TABELA_PCP = 0 or u.id_tabela_pcp = :ID_TABELA_PCP)\n"
          "                               order by ul.sequencia_lote desc, u.sequencia_etiqueta desc\n"
          "                               limit 1)\n"
          "window lote as (partition by t.id_lote_separacao)\n"
          " order by l.sequencia_lote desc, t.sequencia_etiqueta desc\n"
          " limit 1");

    // Overwrites all the listed columns at once, so the caller must bind the current value even
    // where nothing changes; a null would erase what was stored. data_criacao is among them, and
    // it is the day by which Q_PreEtiqueta finds the label. Setting ultima_etiqueta_lote to 1 also
    // takes the order out of Q_BuscaOPAtiva for that product. An id that matches no label changes
    // nothing and raises no error.
    texto(Q_AlteraPreEtiqueta,
          "update orvex_pcp.pre_etiqueta\n"
          "   set peso_liquido = :peso_liquido,\n"
          "       tara = :tara,\n"
          "       pecas = :pecas,\n"
          "       id_lote_separacao = :id_lote_separacao,\n"
          "       data_criacao = :data_criacao,\n"
          "       sequencia_etiqueta = :sequencia_etiqueta,\n"
          "       amostra = :amostra,\n"
          "       amostra_automatica = :amostra_automatica,\n"
          "       user_separacao_amostra = :user_separacao_amostra,\n"
          "       data_separacao_amostra = :data_separacao_amostra,\n"
          "       ultima_etiqueta_lote = :ultima_etiqueta_lote,\n"
          "       id_tabela_pcp = :id_tabela_pcp\n"
          " where id_pre_etiqueta = :id_pre_etiqueta");

    // Lists the day's orders for a product and destination that can still take labels; one with a
    // label marked as last is left out. The weight done counts only labels already placed in a
    // lot, so a limit of 1000 with 850 labelled leaves 150. Without labels the left join and
    // coalesce keep the order with the full 1000, and restante turns negative once the limit is
    // passed. The order's state is returned but not filtered, and an order with several history
    // rows appears once for each.
    texto(Q_BuscaOPAtiva,
          "select t.id_tabela_pcp, t.id_tabela_pcp op, t.descricao, t.prioridade, t.data_fechamento,\n"
          "       t.usuario_fechamento, t.data_encerramento, t.situacao situacao_op, i.quantidade_produzir,\n"
          "       da.programado_op, da.qtde_maxima_kg_lote, h.situacao situacao_historico,\n"
          "       coalesce(feito.peso_liquido, 0) peso_liquido,\n"
          "       da.qtde_maxima_kg_lote - coalesce(feito.peso_liquido, 0) restante\n"
          "  from orvex_pcp.tabela_pcp t\n"
          "  join orvex_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
          "  join orvex_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda\n"
          "  join orvex_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate\n"
          "  left join orvex_pcp.historico_horas_tabela_pcp h on h.id_tabela_pcp = t.id_tabela_pcp\n"
          "  left join (select pe.id_tabela_pcp, pe.sequencial_produto, sum(pe.peso_liquido) peso_liquido\n"
          "               from orvex_pcp.pre_etiqueta pe\n"
          "              where pe.id_lote_separacao is not null\n"
          "              group by pe.id_tabela_pcp, pe.sequencial_produto) feito\n"
          "    on feito.id_tabela_pcp = t.id_tabela_pcp and feito.sequencial_produto = i.sequencial_produto\n"
          " where t.id_linha_producao = :id_linha_producao\n"
          "   and cast(t.data_programacao as date) = :data_producao\n"
          "   and i.sequencial_produto = :sequencial_produto\n"
          "   and da.id_destino_abate = :id_destino_abate\n"
          "   and not exists (select 1 from orvex_pcp.pre_etiqueta u\n"
          "                    where u.id_tabela_pcp = t.id_tabela_pcp\n"
          "                      and u.sequencial_produto = i.sequencial_produto\n"
          "                      and u.ultima_etiqueta_lote = 1)\n"
          " order by t.prioridade, t.id_tabela_pcp");
}

// Takes a snapshot of what a reading needs: plain values from the rows selected now, and the texts
// of the statements. Q_Empresa, Q_Processo, Q_ParametrosProducao and the Aplipack query must
// therefore be open and on the right row when it is called. A later change of line or process in
// the window does not alter a snapshot already taken.
InicioLeitura TF_ProducaoAutomatizada::inicioLeitura()
{
    // Takes over the database name and the text only. Bound parameter values, the open state and
    // the current row stay behind, so whoever runs a copy has to bind every parameter itself.
    const auto modelo = [](const TQuery &consulta) { return InicioLeitura::Consulta{consulta.DatabaseName, consulta.SQL}; };
    InicioLeitura i;
    // With the 'TODAS' row selected this is 0 and the company below is the constant 1 from that
    // row, not the company of a real line. The supplier is null on that row, and error labels are
    // switched on.
    i.linha = Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsFloat();
    i.empresa = Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).AsFloat();
    i.descricaoLinha = Q_Empresa.FieldByName(QStringLiteral("descricao")).AsString();
    i.esteira = Q_Empresa.FieldByName(QStringLiteral("fornecedor_esteira_automat")).AsString();
    i.imprimeEtiquetaErro = Q_Empresa.FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsFloat();
    // The process values belong together and come from the same row of Q_Processo, which holds
    // only processes with manual output weighing.
    i.idProcesso = Q_Processo.FieldByName(QStringLiteral("id_processo")).AsFloat();
    i.almoxarifadoProcesso = Q_Processo.FieldByName(QStringLiteral("codigo_almoxarifado")).AsFloat();
    i.agruparProcesso = Q_Processo.FieldByName(QStringLiteral("agrupar")).AsString();
    // This number includes the process itself, so 1 means that it is alone in its group and only
    // values above 1 mean that others share it.
    i.processosIrmaos = Q_Processo.FieldByName(QStringLiteral("possui_processo_irmao")).AsFloat();
    i.nomeEstacao = nomeEstacao();
    // The printer port is fixed at this moment. If the station's parameters change, the new port
    // arrives only with the next snapshot.
    i.portaImpressora = Q_ParametrosProducao.FieldByName(QStringLiteral("PORTA_IMPRESSORA_1")).AsString();
    // Takes the value bound to the parameter, not a field of the result, so it is there even when
    // the company has no parameters row. The copy of Q_Parametros made below carries no bound
    // values and needs this one to be opened for the same company.
    i.empresaParametros = Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).Value();
    i.haLinhasAplipack = !Q_ValidaTodasLinhasAplipack.IsEmpty();
    // Without such a line, host and port keep the initial values of InicioLeitura, so
    // haLinhasAplipack has to be checked before they are used.
    if (i.haLinhasAplipack) {
        i.hostAplipack = Q_ValidaTodasLinhasAplipack.FieldByName(QStringLiteral("host_automatizacao")).AsString();
        i.portaAplipack = Q_ValidaTodasLinhasAplipack.FieldByName(QStringLiteral("port_automatizacao")).AsFloat();
    }
    // From here on each statement is copied under its own name. One that the reading newly needs
    // must be added both here and in InicioLeitura. Q_Empresa, Q_Processo, Q_ParametrosProducao
    // and Q_ValidaTodasLinhasAplipack are not copied, because their values were already read
    // above, and neither is MainTable.
    i.Q_Balanca = modelo(Q_Balanca);
    i.Q_ListaBalanca = modelo(Q_ListaBalanca);
    i.Q_DetalhesProduto = modelo(Q_DetalhesProduto);
    i.Q_OrdemProducao = modelo(Q_OrdemProducao);
    i.Q_Prioridade_OP = modelo(Q_Prioridade_OP);
    i.Q_OrdemProducaoDefault = modelo(Q_OrdemProducaoDefault);
    i.Q_InsereLoteEntrada = modelo(Q_InsereLoteEntrada);
    i.Q_Tara = modelo(Q_Tara);
    // CriarConsultas gives Q_Aux no text, so this copies whatever text it holds at the time of the
    // call. The database name is the part that does not depend on earlier use of its text.
    i.Q_Aux = modelo(Q_Aux);
    i.Q_InsereProducao_Automatica = modelo(Q_InsereProducao_Automatica);
    i.Q_Layout_Ordem = modelo(Q_Layout_Ordem);
    i.Q_Layout = modelo(Q_Layout);
    i.Q_LinhaProducao = modelo(Q_LinhaProducao);
    i.Q_ValidarEtiqueta = modelo(Q_ValidarEtiqueta);
    i.Q_DestinoOP = modelo(Q_DestinoOP);
    i.Q_LoteSeparacao = modelo(Q_LoteSeparacao);
    i.Q_PreEtiquetaQtdAmostra = modelo(Q_PreEtiquetaQtdAmostra);
    i.Q_InsereLoteSeparacao = modelo(Q_InsereLoteSeparacao);
    i.Q_PreEtiqueta = modelo(Q_PreEtiqueta);
    i.Q_AlteraPreEtiqueta = modelo(Q_AlteraPreEtiqueta);
    i.Q_BuscaOPAtiva = modelo(Q_BuscaOPAtiva);
    // Copied as a statement and not as values, so that it can be reopened for a fresh
    // hora_transacao; the company to bind is empresaParametros.
    i.Q_Parametros = modelo(Q_Parametros);
    i.Q_ParametrosPLC = modelo(Q_ParametrosPLC);
    return i;
}

-- Rows that break a key of erp/70_chaves_entre_estacoes.sql, one line per key and value, on a
-- database that already holds boxes. No row: the keys can be created. Each row needs a
-- decision by the plant (which box stays, which lot or label is renumbered) before the keys
-- are added.
select 'caixa repetida da pré-etiqueta' regra, cast(id_pre_etiqueta as varchar) valor, count(*) linhas
  from orvex_pcp.producao_automatica
 where id_lote_entrada is not null and origem_automatica = 1 and mensagem_erro = 'Gerado Lote Entrada'
 group by id_pre_etiqueta having count(*) > 1
union all
select 'sequência de lote repetida no dia', cast(cast(data_lote as date) as varchar) || ' / ' || sequencia_lote, count(*)
  from orvex_pcp.lote_separacao
 where sequencia_lote is not null
 group by cast(data_lote as date), sequencia_lote having count(*) > 1
union all
select 'sequência de etiqueta repetida no lote', id_lote_separacao || ' / ' || sequencia_etiqueta, count(*)
  from orvex_pcp.pre_etiqueta
 where id_lote_separacao is not null and sequencia_etiqueta is not null
 group by id_lote_separacao, sequencia_etiqueta having count(*) > 1
union all
select 'número de caixa repetido', numero_caixa, count(*)
  from orvex_pcp.lote_entrada
 where numero_caixa <> ''
 group by numero_caixa having count(*) > 1
 order by 1, 2;

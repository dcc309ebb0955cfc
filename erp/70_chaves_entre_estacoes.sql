-- Keys that hold while many stations write at once. The station decides each box under locks,
-- so these are never met in normal work; they make a box decided on stale data fail at its
-- insert instead of being stored. On a database that already holds boxes, run
-- erp/verificar_chaves_entre_estacoes.sql first: it lists the rows that would make a
-- statement below fail. This file is then run once as it is (every statement is idempotent).

-- The station that wrote a row: only the station that recorded a box answers its controller's
-- resend of the same reading.
alter table orvex_pcp.producao_automatica add column if not exists estacao varchar(100);

-- One box per pre-label: the station's success row names the box made from it.
create unique index if not exists producao_automatica_caixa_da_pre_etiqueta
  on orvex_pcp.producao_automatica (id_pre_etiqueta)
  where id_lote_entrada is not null and origem_automatica = 1 and mensagem_erro = 'Gerado Lote Entrada';

-- Lot sequences count per production day over all products.
create unique index if not exists lote_separacao_sequencia_do_dia
  on orvex_pcp.lote_separacao ((cast(data_lote as date)), sequencia_lote);

-- Label sequences count within a lot.
create unique index if not exists pre_etiqueta_sequencia_no_lote
  on orvex_pcp.pre_etiqueta (id_lote_separacao, sequencia_etiqueta);

-- Box numbers are drawn from one sequence; a box whose number could not be made has none.
create unique index if not exists lote_entrada_numero_caixa_unico
  on orvex_pcp.lote_entrada (numero_caixa)
  where numero_caixa <> '';

-- The layout's use date changes once per second at most: a box printed in the same second as
-- the last one writes nothing, so the plant's stations do not queue on the layout's row.
create or replace function orvex_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp numeric) returns void
language sql volatile as $$
  update orvex_ven.layout_exp set data_utilizacao = orvex.sysdate()
   where id_layout_exp = p_id_layout_exp
     and data_utilizacao is distinct from orvex.sysdate();
$$;

-- The station's grid: a line's rows of the day, newest first, a page at a time, without walking
-- the other lines' rows.
create index if not exists producao_automatica_linha_dia
  on orvex_pcp.producao_automatica ((coalesce(id_linha_producao, 0)), (cast(data_criacao as date)), id_producao_automatica);

-- The lot step's history: an order's pre-labels of a production day, found without walking
-- every pre-label ever printed.
create index if not exists pre_etiqueta_dia_ordem
  on orvex_pcp.pre_etiqueta ((cast(data_criacao as date)), id_tabela_pcp);

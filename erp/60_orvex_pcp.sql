-- Schema orvex_pcp: production planning and control.
create sequence if not exists orvex_pcp.sq_producao_automatica;
create sequence if not exists orvex_pcp.sq_lote_entrada;
create sequence if not exists orvex_pcp.sq_numero_caixa;
create sequence if not exists orvex_pcp.sq_lote_separacao;
create sequence if not exists orvex_pcp.sq_lote_entrada_lote_abate;

-- State of each production table (order) over time; the newest row is the current state.
create table if not exists orvex_pcp.historico_horas_tabela_pcp (
  id_historico  bigserial primary key,
  id_tabela_pcp numeric not null,
  situacao      varchar(1) not null,
  data_hora     timestamp not null default orvex.sysdate()
);

create or replace function orvex_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(p_id_tabela_pcp numeric)
returns varchar language sql stable as $$
  select situacao from orvex_pcp.historico_horas_tabela_pcp
   where id_tabela_pcp = p_id_tabela_pcp order by data_hora desc, id_historico desc limit 1;
$$;

create or replace function orvex_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(p_id_tabela_pcp numeric)
returns varchar language sql stable as $$
  select case when exists (select 1 from orvex_pcp.historico_horas_tabela_pcp
                            where id_tabela_pcp = p_id_tabela_pcp and situacao in ('S', 'A'))
              then 'Iniciada' else 'Não Iniciada' end;
$$;

-- Whether an order shows in the line's current shift; every order does unless a shift
-- plan says otherwise.
create or replace function orvex_pcp.pkg_linha_producao_visualizaopturno(p_id_tabela_pcp numeric,
                                                                          p_id_linha numeric, p_tipo varchar)
returns numeric language sql stable as $$ select 1::numeric $$;

-- Lot label: production date, product code and the lot's sequence, in the lot format
-- ('DDMMYY' date by default).
create or replace function orvex_pcp.pkg_lote_separacao_etiqueta_lote(p_data timestamp, p_codigo_produto varchar,
                                                                      p_sequencia numeric, p_formato varchar)
returns varchar language sql stable as $$
  select to_char(p_data, coalesce(nullif(p_formato, ''), 'DDMMYY'))
         || coalesce(p_codigo_produto, '') || lpad(coalesce(p_sequencia, 0)::bigint::text, 3, '0');
$$;

-- Stores the serial port where the station's scale was found.
create or replace function orvex_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(p_id_item numeric,
                                                                                          p_porta varchar)
returns void language plpgsql volatile as $$
begin
  execute 'update orvex_pcp.parametro_balanca_item set porta_serial_balanca = $1 where id_parametro_balanca_item = $2'
    using p_porta, p_id_item;
end $$;

-- The station's equipment parameters, one row per company and station.
create table if not exists orvex_pcp.parametro_balanca (
  id_parametro_balanca       numeric primary key,
  codigo_empresa             numeric,
  estacao                    varchar(100),
  resolucao_impressora_zebra varchar(10)
);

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

-- Label printer ports and the PLC tag names of a station on an Asuan conveyor.
alter table orvex_pcp.parametro_balanca add column if not exists porta_impressora_1    varchar(200);
alter table orvex_pcp.parametro_balanca add column if not exists porta_impressora_2    varchar(200);
alter table orvex_pcp.parametro_balanca add column if not exists plc_tag_server        varchar(200);
alter table orvex_pcp.parametro_balanca add column if not exists plc_tag_identificador varchar(200);
alter table orvex_pcp.parametro_balanca add column if not exists plc_tag_read_item1    varchar(200);
alter table orvex_pcp.parametro_balanca add column if not exists plc_tag_write_item1   varchar(200);

-- Scale models, and the scales of a station: a serial port, or an address and TCP port.
create table if not exists orvex_pcp.balanca (
  id_balanca          numeric primary key,
  descricao_balanca   varchar(200),
  nome_modelo_balanca varchar(100)
);

create table if not exists orvex_pcp.parametro_balanca_item (
  id_parametro_balanca_item numeric primary key,
  id_parametro_balanca      numeric not null,
  id_balanca                numeric,
  -- null counts as the default item
  padrao                    numeric(1),
  porta                     varchar(100),
  ip                        varchar(100),
  ip_porta                  numeric,
  -- where the station last found the scale when the configured port did not answer
  porta_serial_balanca      varchar(100)
);
create index if not exists parametro_balanca_item_cabecalho on orvex_pcp.parametro_balanca_item (id_parametro_balanca);

-- Scale and reader settings. Item columns that share a name with a header column win over
-- it when set, so the header carries the station's values and an item only its differences.
-- Character codes (inicio_string, fim_string) are numbers, 0 for none; texts the reader
-- frames with (string_*_leitor) are stored as the characters themselves.
alter table orvex_pcp.parametro_balanca add column if not exists armazena_buffer                numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists porta                          varchar(100);
alter table orvex_pcp.parametro_balanca add column if not exists sleep                          numeric;
alter table orvex_pcp.parametro_balanca add column if not exists caracter_estab                 varchar(10);
alter table orvex_pcp.parametro_balanca add column if not exists caracter_zerada                varchar(10);
alter table orvex_pcp.parametro_balanca add column if not exists mascara_string_peso            varchar(50);
alter table orvex_pcp.parametro_balanca add column if not exists utiliza_estabilizacao_balanca  numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists tamanho_string                 numeric;
alter table orvex_pcp.parametro_balanca add column if not exists numero_decimais                numeric;
alter table orvex_pcp.parametro_balanca add column if not exists inicio_string                  numeric;
alter table orvex_pcp.parametro_balanca add column if not exists fim_string                     numeric;
alter table orvex_pcp.parametro_balanca add column if not exists posicoes_peso                  numeric;
alter table orvex_pcp.parametro_balanca add column if not exists posicoes_estab                 numeric;
alter table orvex_pcp.parametro_balanca add column if not exists quantidade_verificacao_peso    numeric;
alter table orvex_pcp.parametro_balanca add column if not exists variacao_verificacao_peso      numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_segundos                  numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_dados                     numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_parada                    numeric;
alter table orvex_pcp.parametro_balanca add column if not exists paridade                       varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists controle_fluxo                 varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists intervalo_peso                 numeric;
-- model name when the station's item names no model
alter table orvex_pcp.parametro_balanca add column if not exists balanca                        varchar(100);
alter table orvex_pcp.parametro_balanca add column if not exists utiliza_estabilizacao_balancao numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists porta_leitor                   varchar(100);
alter table orvex_pcp.parametro_balanca add column if not exists tipo_leitor                    varchar(50);
alter table orvex_pcp.parametro_balanca add column if not exists string_inicio_leitor           varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists string_fim_leitor              varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists bits_segundos_leitor           numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_dados_leitor              numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_parada_leitor             numeric;
alter table orvex_pcp.parametro_balanca add column if not exists paridade_leitor                varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists controle_fluxo_leitor          varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists enviar_feedback_leitor_serial  numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists ativa_leitor_2                 numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists porta_leitor_2                 varchar(100);
alter table orvex_pcp.parametro_balanca add column if not exists tipo_leitor_2                  varchar(50);
alter table orvex_pcp.parametro_balanca add column if not exists string_inicio_leitor_2         varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists string_fim_leitor_2            varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists bits_segundos_leitor_2         numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_dados_leitor_2            numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_parada_leitor_2           numeric;
alter table orvex_pcp.parametro_balanca add column if not exists paridade_leitor_2              varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists controle_fluxo_leitor_2        varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists env_feedback_leitor_serial_2   numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists utiliza_leitor_ph              numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists porta_leitor_ph                varchar(100);
alter table orvex_pcp.parametro_balanca add column if not exists tipo_leitor_ph                 varchar(50);
alter table orvex_pcp.parametro_balanca add column if not exists string_inicio_leitor_ph        varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists string_fim_leitor_ph           varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists bits_segundos_leitor_ph        numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_dados_leitor_ph           numeric;
alter table orvex_pcp.parametro_balanca add column if not exists bits_parada_leitor_ph          numeric;
alter table orvex_pcp.parametro_balanca add column if not exists paridade_leitor_ph             varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists controle_fluxo_leitor_ph       varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists tamanho_medicao_ph             numeric;
alter table orvex_pcp.parametro_balanca add column if not exists posicao_inicio_medicao_ph      numeric;
alter table orvex_pcp.parametro_balanca add column if not exists numero_decimais_medicao_ph     numeric;
alter table orvex_pcp.parametro_balanca add column if not exists usa_spool_impressao_etiqueta   numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists terminal_sem_porta_serial      numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists utiliza_rfid                   numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists trocar_prod_balanca_zerada     numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists terminal_dif                   numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_utiliza             numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_confirmacao_auto    numeric(1);
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_carc_ini_str        varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_carc_fim_str        varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_porta               varchar(100);
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_bits_segundos       numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_bits_dados          numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_bits_parada         numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_paridade            varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_controle_fluxo      varchar(20);
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_inicio_toucinho     numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_tamanho_toucinho    numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_inicio_lombo        numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_tamanho_lombo       numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_inicio_pcm          numeric;
alter table orvex_pcp.parametro_balanca add column if not exists equip_clas_tamanho_pcm         numeric;

alter table orvex_pcp.parametro_balanca_item add column if not exists armazena_buffer                numeric(1);
alter table orvex_pcp.parametro_balanca_item add column if not exists porta                          varchar(100);
alter table orvex_pcp.parametro_balanca_item add column if not exists sleep                          numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists caracter_estab                 varchar(10);
alter table orvex_pcp.parametro_balanca_item add column if not exists caracter_zerada                varchar(10);
alter table orvex_pcp.parametro_balanca_item add column if not exists mascara_string_peso            varchar(50);
alter table orvex_pcp.parametro_balanca_item add column if not exists utiliza_estabilizacao_balanca  numeric(1);
alter table orvex_pcp.parametro_balanca_item add column if not exists tamanho_string                 numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists numero_decimais                numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists inicio_string                  numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists fim_string                     numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists posicoes_peso                  numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists posicoes_estab                 numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists quantidade_verificacao_peso    numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists variacao_verificacao_peso      numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists bits_segundos                  numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists bits_dados                     numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists bits_parada                    numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists paridade                       varchar(20);
alter table orvex_pcp.parametro_balanca_item add column if not exists controle_fluxo                 varchar(20);
alter table orvex_pcp.parametro_balanca_item add column if not exists intervalo_peso                 numeric;
-- frame length; 0 = not set
alter table orvex_pcp.parametro_balanca_item add column if not exists tamanho_buffer                 numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists forma_envio_peso               numeric(1);
alter table orvex_pcp.parametro_balanca_item add column if not exists posicao_inicio_seq_pesagem     numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists tamanho_seq_pesagem            numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists comando_leitura_balanca        numeric;
alter table orvex_pcp.parametro_balanca_item add column if not exists protocolo_captura_peso         numeric;
-- 'S' serial port, 'I' TCP (ip, ip_porta)
alter table orvex_pcp.parametro_balanca_item add column if not exists comunicacao                    varchar(1);
-- 1: search the serial ports for the scale when the configured one is silent
alter table orvex_pcp.parametro_balanca_item add column if not exists detectar_porta_serial          numeric(1);

-- A model's sequence-number settings apply to its items that set none.
-- 'G': frames read by position with the item's settings
alter table orvex_pcp.balanca add column if not exists rotina                         varchar(10);
alter table orvex_pcp.balanca add column if not exists forma_envio_peso               numeric(1);
alter table orvex_pcp.balanca add column if not exists posicao_inicio_seq_pesagem     numeric;
alter table orvex_pcp.balanca add column if not exists tamanho_seq_pesagem            numeric;

-- Company PCP parameters, one row per company. producao/reprocessamento/reclassificacao are
-- the stock movement types (orvex_mat.tipo_movimentacao) of each kind of box; id_tabela_pcp
-- is the order that takes a product before any order programmed for the day; the production
-- day starts at hora_inicio_dia ('HH24:MI'), so a reading before it belongs to the day before.
create table if not exists orvex_pcp.parametros (
  codigo_empresa             numeric primary key,
  producao                   numeric,
  reprocessamento            numeric,
  reclassificacao            numeric,
  informar_layout_reprocesso numeric(1) default 0,
  imprime_empresa            numeric(1) default 0,
  hora_inicio_dia            varchar(5),
  -- 1: only orders whose production was started (order hour history) take boxes
  utiliza_controle_producao  numeric(1) default 0,
  id_tabela_pcp              numeric,
  tara_carretilha            numeric,
  tara_gancheira             numeric,
  habilitado_ue              numeric(1) default 0
);

-- The piece kinds (orvex_ven.produto.tipo_peca) whose deboning entry weighings a product may
-- be returned to stock as, per company.
create table if not exists orvex_pcp.parametros_produto_retorno (
  codigo_empresa     numeric not null,
  sequencial_produto numeric not null,
  tipo_peca          varchar(10) not null,
  primary key (codigo_empresa, sequencial_produto, tipo_peca)
);

-- How box numbers are written: a number pattern ('0' always shown, '#' when significant),
-- empty for eight digits; imprime_empresa 1 appends the line's factory code as three digits.
create table if not exists orvex_pcp.parametro_numero_etiqueta (
  codigo_empresa       numeric primary key,
  formato_numero_caixa varchar(30),
  imprime_empresa      numeric(1) default 0
);

-- Production lines. A line with an automatic conveyor names its supplier ('Asuan',
-- 'Aplipack', 'Torfresma') and, for the TCP suppliers, the conveyor's address; timeout_pesagem
-- is in milliseconds. tipo_processo is the line's kind of production ('D' deboning, ...);
-- it also gives the origin letter of the line's boxes.
create table if not exists orvex_pcp.linha_producao (
  id_linha_producao              numeric primary key,
  codigo_empresa                 numeric not null,
  descricao                      varchar(200),
  ativa                          numeric(1) default 1,
  tipo_processo                  varchar(2),
  codigo_fabrica                 numeric,
  codigo_almoxarifado_producao   numeric,
  utiliza_esteira_automatizada   numeric(1) default 0,
  fornecedor_esteira_automat     varchar(30),
  host_automatizacao             varchar(100),
  port_automatizacao             numeric,
  timeout_pesagem                numeric,
  imprime_etiqueta_erro          numeric(1) default 0,
  id_layout_pre_etq_erro         numeric,
  id_layout_pre_etq_produto      numeric,
  id_layout_pre_etq_quantidade   numeric,
  id_layout_etq_entrada_desossa  numeric,
  -- 1 switches off the piece control against raw material even where the destination asks for it
  desativar_controle_pc_produz   numeric(1) default 0,
  permite_selecionar_op          numeric(1) default 0,
  lote_abate_etiqueta_op_destino numeric(1) default 0,
  informar_qtde_pecas            numeric(1) default 0,
  possui_etapas_producao         numeric(1) default 0,
  localiza_op_said_prod_codbarra numeric(1) default 0,
  identifica_produto_produzir    numeric(1) default 0,
  permite_alt_dt_impres_sd_prd   numeric(1) default 0
);

-- Database users allowed to run a line; usuario is compared with the session user as the
-- server spells it (lower case here).
create table if not exists orvex_pcp.usuario_linha_producao (
  usuario           varchar(60) not null,
  id_linha_producao numeric not null,
  primary key (usuario, id_linha_producao)
);

create table if not exists orvex_pcp.processo (
  id_processo numeric primary key,
  descricao   varchar(200)
);

-- The processes a line runs, in order. Weighing at entry and exit is 'A' (automatic) or 'M'
-- (manual); processes sharing agrupar are steps of one production.
create table if not exists orvex_pcp.linha_producao_processo (
  id_linha_producao   numeric not null,
  id_processo         numeric not null,
  sequencia           numeric,
  agrupar             numeric,
  imprimir_etiqueta   numeric(1) default 1,
  codigo_almoxarifado numeric,
  pesagem_entrada     varchar(1),
  pesagem_saida       varchar(1),
  primary key (id_linha_producao, id_processo)
);

-- Lot parameters an order item may carry: the lot number printed and the lot's operation
-- ('RP' reprocessing, 'RC' reclassification, or empty).
create table if not exists orvex_pcp.parametro_lote (
  id_parametro_lote numeric primary key,
  descricao         varchar(200),
  numero_lote       varchar(30),
  operacao_lote     varchar(2)
);

-- Production orders ("tabela PCP"). data_programacao null makes a generic order, valid on
-- any day; lower prioridade goes first. situacao 'A' active; operacao 'P' production.
create table if not exists orvex_pcp.tabela_pcp (
  id_tabela_pcp       numeric primary key,
  descricao           varchar(200),
  codigo_empresa      numeric,
  id_linha_producao   numeric,
  data_programacao    timestamp,
  prioridade          numeric,
  situacao            varchar(1) default 'A',
  operacao            varchar(2),
  origem              varchar(1),
  id_ordem_venda      numeric,
  id_familia          numeric,
  lote_abate_etiqueta numeric(1),
  data_criacao        timestamp default orvex.sysdate(),
  data_fechamento     timestamp,
  usuario_fechamento  varchar(60),
  data_encerramento   timestamp
);
create index if not exists tabela_pcp_linha on orvex_pcp.tabela_pcp (id_linha_producao, situacao);

-- The products of an order with what the boxes of each must meet. situacao 'A' open, 'C'
-- concluded (its quantity reached). tipo_unidade_medida 'U' counts boxes, any other unit
-- weight; tolerancia is a percentage over quantidade_produzir. The weight limits are net kg.
create table if not exists orvex_pcp.item_tabela_pcp (
  id_item_tabela_pcp            numeric primary key,
  id_tabela_pcp                 numeric not null,
  sequencial_produto            numeric not null,
  situacao                      varchar(1) default 'A',
  prioridade_producao           numeric,
  id_processo                   numeric,
  quantidade_produzir           numeric,
  quantidade_produzida          numeric default 0,
  tolerancia                    numeric,
  tipo_unidade_medida           varchar(1),
  limite_minimo_peso            numeric,
  limite_maximo_peso            numeric,
  percentual_variacao_embalagem numeric,
  qtd_minima_pecas              numeric,
  qtd_maxima_pecas              numeric,
  tara_ordem_producao           numeric,
  tara_embalagem                numeric,
  id_idioma                     numeric,
  dias_validade                 numeric,
  dias_congelamento             numeric,
  imprime_validade              numeric(1),
  data_etiqueta                 timestamp,
  data_producao                 timestamp,
  data_abate                    timestamp,
  sexo                          varchar(1),
  id_parametro_lote             numeric,
  id_ordem_venda                numeric,
  id_layout_exp                 numeric,
  id_layout_exp_reprocesso      numeric,
  -- pieces allowed per piece of raw material that entered the order (deboning yield)
  fator_rastreabilidade_desossa numeric,
  imprime_etiqueta_pallet       numeric(1) default 0,
  id_layout_etiqueta_pallet     numeric,
  quantidade_produzida_pallet   numeric,
  unidade_produzida_pallet      varchar(1),
  enderecar_automaticamente     numeric(1),
  id_endereco_almoxarifado      numeric,
  pallet_distinto               numeric(1)
);
create index if not exists item_tabela_pcp_ordem on orvex_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto);

-- Production orders of the deboning, to which the entry weighings (orvex_pec.pesagem_desossa)
-- are booked; each belongs to one PCP order.
create table if not exists orvex_pcp.ordem_producao (
  id_ordem_producao numeric primary key,
  id_tabela_pcp     numeric,
  codigo_empresa    numeric,
  data_producao     timestamp
);
create index if not exists ordem_producao_tabela on orvex_pcp.ordem_producao (id_tabela_pcp);

-- Product groups and families. A family names the materials its products are cut from
-- (familia_materia_prima); a product reaches its raw material through its group's family,
-- which is what the yield of its production is measured against.
create table if not exists orvex_pcp.familia (
  id_familia numeric primary key,
  descricao  varchar(200)
);

create table if not exists orvex_pcp.grupo (
  id_grupo   numeric primary key,
  descricao  varchar(200),
  id_familia numeric
);

create table if not exists orvex_pcp.familia_materia_prima (
  id_familia      numeric not null,
  codigo_material numeric not null,
  primary key (id_familia, codigo_material)
);

-- Raw materials of a product group: the products whose deboning weighings feed the group.
create table if not exists orvex_pcp.grupo_materia_prima (
  id_grupo_materia_prima numeric primary key,
  id_grupo               numeric not null,
  sequencial_produto     numeric not null
);

-- Products and groups that are cut from the same raw material as a product, so that their
-- pieces count against the same raw-material balance: for the product sequencial_produto
-- a whole group (id_grupo_composicao); for the group id_grupo a single product
-- (sequencial_produto_composicao).
create table if not exists orvex_pcp.familia_composicao_produto (
  id_familia_composicao_produto numeric primary key,
  sequencial_produto            numeric,
  id_grupo_composicao           numeric,
  id_grupo                      numeric,
  sequencial_produto_composicao numeric
);

-- Separation lots: boxes of one product and production day gathered up to a weight limit,
-- some of them set aside as samples. sequencia_lote counts the day's lots over all products;
-- situacao 'A' open, 'F' closed.
create table if not exists orvex_pcp.lote_separacao (
  id_lote_separacao  numeric primary key,
  codigo_empresa     numeric,
  data_lote          timestamp,
  sequencial_produto numeric,
  sequencia_lote     numeric,
  peso_limite_lote   numeric,
  peso_produzido     numeric,
  total_amostras     numeric,
  situacao           varchar(1) default 'A'
);
create index if not exists lote_separacao_produto on orvex_pcp.lote_separacao (sequencial_produto, data_lote);

-- Pre-labels: printed at the packing table before the box is weighed; the conveyor reads the
-- number back. Weight, tare, pieces, lot and order are filled when the box is weighed. A
-- sample (amostra 'S') blocks its box until data_coleta_amostra records the collection.
create table if not exists orvex_pcp.pre_etiqueta (
  id_pre_etiqueta        numeric primary key,
  id_alfa                varchar(30),
  id_linha_producao      numeric,
  sequencial_produto     numeric,
  id_tabela_pcp          numeric,
  peso_liquido           numeric,
  tara                   numeric,
  pecas                  numeric,
  data_criacao           timestamp,
  id_lote_separacao      numeric,
  sequencia_etiqueta     numeric,
  ultima_etiqueta_lote   numeric(1) default 0,
  amostra                varchar(1) default 'N',
  amostra_automatica     numeric(1) default 0,
  user_separacao_amostra varchar(60),
  data_separacao_amostra timestamp,
  data_coleta_amostra    timestamp
);
create index if not exists pre_etiqueta_lote on orvex_pcp.pre_etiqueta (id_lote_separacao);

-- Traced items of a receiving order (orvex_ven.recepcao_produto): the weight received under
-- each is recorded as boxes carrying id_item_recepcao_produto, and boxes produced from it
-- carry its id as id_rastreio_origem. ignorar_recepcao 1 leaves an item out of the balances.
create table if not exists orvex_pcp.recepcao_item_rastreado (
  id_recepcao_item_rastreado numeric primary key,
  id_recepcao_produto        numeric not null,
  sequencial_produto         numeric,
  ignorar_recepcao           numeric(1) default 0
);

-- Boxes. estorno marks a reversed box; only boxes with producao 1 count towards what an
-- order item has produced.
create table if not exists orvex_pcp.lote_entrada (
  id_lote_entrada           numeric primary key,
  numero_caixa              varchar(30),
  data_producao             timestamp,
  sequencial_produto        numeric,
  peso                      numeric,
  tipo_movimento            numeric,
  especie_movimento         varchar(10),
  data_validade             timestamp,
  quantidade                numeric,
  tipo_embalagem            varchar(2),
  tara_total                numeric,
  estorno                   numeric(1) default 0,
  segunda_via               numeric(1) default 0,
  reprocessamento           numeric(1) default 0,
  reimpressao               numeric(1) default 0,
  producao                  numeric(1) default 1,
  liberado                  numeric(1) default 0,
  codigo_almoxarifado       numeric,
  tara_embalagem            numeric,
  tara_caixa                numeric,
  data_etiqueta             timestamp,
  usuario_criacao           varchar(60),
  id_idioma                 numeric,
  data_impressa             timestamp,
  sexo                      varchar(1),
  origem                    varchar(1),
  nome_terminal             varchar(60),
  id_tabela_pcp             numeric,
  id_item_tabela_pcp        numeric,
  id_parametro_lote         numeric,
  id_linha_producao         numeric,
  codigo_sif                varchar(20),
  utiliza_processo_producao numeric(1) default 0,
  peso_recipiente           numeric default 0,
  qtde_vara                 numeric default 0,
  tara_total_vara           numeric default 0,
  id_ordem_venda            numeric,
  data_abate                timestamp,
  -- the weighed net when the box was stored at the product's standard weight
  peso_padrao_real          numeric,
  id_processo               numeric,
  -- a box replaced by reprocessing is marked cancelled; id_lote_anterior names the box replaced
  cancelado                 numeric(1) default 0,
  id_lote_anterior          numeric,
  data_congelamento         timestamp,
  id_local_producao         numeric,
  id_pallet                 numeric,
  agruparprocesso           varchar(1),
  id_recipiente_industrial  numeric,
  -- traced origin: the receipt and the traced received item the box was made from; a box
  -- with id_item_recepcao_produto is the received weight itself
  id_recepcao_origem        numeric,
  id_rastreio_origem        numeric,
  id_item_recepcao_produto  numeric,
  id_item_lote_devolucao    numeric
);
create index if not exists lote_entrada_item on orvex_pcp.lote_entrada (id_item_tabela_pcp);
create index if not exists lote_entrada_ordem on orvex_pcp.lote_entrada (id_tabela_pcp, sequencial_produto);
create index if not exists lote_entrada_numero_caixa on orvex_pcp.lote_entrada (numero_caixa);
create index if not exists lote_entrada_rastreio on orvex_pcp.lote_entrada (id_rastreio_origem);

-- What an order item has produced (production boxes and their weight), kept by the box table's
-- own trigger in the statement that writes the box, so that the station's check of the item's
-- quantity costs the same late in the day as early.
create table if not exists orvex_pcp.item_tabela_pcp_produzido (
  id_item_tabela_pcp numeric primary key,
  caixas             bigint  not null default 0,
  peso               numeric not null default 0
);
create or replace function orvex_pcp.lote_entrada_produzido() returns trigger language plpgsql as $$
begin
  if tg_op in ('UPDATE', 'DELETE') and old.producao = 1 and old.id_item_tabela_pcp is not null then
    update orvex_pcp.item_tabela_pcp_produzido
       set caixas = caixas - 1, peso = peso - coalesce(old.peso, 0)
     where id_item_tabela_pcp = old.id_item_tabela_pcp;
  end if;
  if tg_op in ('INSERT', 'UPDATE') and new.producao = 1 and new.id_item_tabela_pcp is not null then
    insert into orvex_pcp.item_tabela_pcp_produzido as t (id_item_tabela_pcp, caixas, peso)
    values (new.id_item_tabela_pcp, 1, coalesce(new.peso, 0))
    on conflict (id_item_tabela_pcp) do update set caixas = t.caixas + 1, peso = t.peso + excluded.peso;
  end if;
  return null;
end $$;
create or replace function orvex_pcp.lote_entrada_produzido_limpar() returns trigger language plpgsql as $$
begin
  delete from orvex_pcp.item_tabela_pcp_produzido;
  return null;
end $$;
do $$
begin
  if not exists (select 1 from pg_trigger where tgname = 'lote_entrada_produzido') then
    -- Boxes recorded before the trigger existed.
    insert into orvex_pcp.item_tabela_pcp_produzido (id_item_tabela_pcp, caixas, peso)
    select id_item_tabela_pcp, count(*), coalesce(sum(peso), 0)
      from orvex_pcp.lote_entrada
     where producao = 1 and id_item_tabela_pcp is not null
     group by id_item_tabela_pcp
    on conflict (id_item_tabela_pcp) do nothing;
    create trigger lote_entrada_produzido
      after insert or update of producao, peso, id_item_tabela_pcp or delete on orvex_pcp.lote_entrada
      for each row execute function orvex_pcp.lote_entrada_produzido();
    create trigger lote_entrada_produzido_limpar after truncate on orvex_pcp.lote_entrada
      for each statement execute function orvex_pcp.lote_entrada_produzido_limpar();
  end if;
end $$;

-- Stock ledger of boxes: every entry into and exit from stock of a box, written by
-- pkg_conta_corrente_lote_incluir. entrada_saida is 'E' or 'S'; estorno 1 reverses a movement.
create sequence if not exists orvex_pcp.sq_conta_corrente_lote;
create table if not exists orvex_pcp.conta_corrente_lote (
  id_conta_corrente_lote numeric primary key,
  id_lote_entrada        numeric not null,
  id_nota_fiscal         numeric,
  id_item_nota_fiscal    numeric,
  id_ordem_venda         numeric,
  id_pallet              numeric,
  id_requisicao          numeric,
  sequencial_produto     numeric,
  codigo_almoxarifado    numeric,
  numero_caixa           varchar(30),
  data_movimento         timestamp,
  peso                   numeric,
  id_lote_origem         numeric,
  tipo_movimento         numeric,
  especie_movimento      varchar(10),
  observacao             varchar(400),
  entrada_saida          varchar(1) not null check (entrada_saida in ('E', 'S')),
  estorno                numeric(1) default 0,
  data_criacao           timestamp default orvex.sysdate(),
  usuario_criacao        varchar(60) default session_user
);
create index if not exists conta_corrente_lote_caixa on orvex_pcp.conta_corrente_lote (id_lote_entrada, data_criacao);

create or replace function orvex_pcp.pkg_conta_corrente_lote_incluir(
  p_id_lote_entrada numeric, p_id_nota_fiscal numeric, p_id_item_nota_fiscal numeric,
  p_id_ordem_venda numeric, p_id_pallet numeric, p_id_requisicao numeric,
  p_sequencial_produto numeric, p_codigo_almoxarifado numeric, p_numero_caixa varchar,
  p_data_movimento timestamp, p_peso numeric, p_id_lote_origem numeric, p_tipo_movimento numeric,
  p_especie_movimento varchar, p_observacao varchar, p_entrada_saida varchar, p_estorno numeric)
returns numeric language plpgsql as $$
declare v_id numeric := nextval('orvex_pcp.sq_conta_corrente_lote');
begin
  insert into orvex_pcp.conta_corrente_lote
    (id_conta_corrente_lote, id_lote_entrada, id_nota_fiscal, id_item_nota_fiscal, id_ordem_venda,
     id_pallet, id_requisicao, sequencial_produto, codigo_almoxarifado, numero_caixa, data_movimento,
     peso, id_lote_origem, tipo_movimento, especie_movimento, observacao, entrada_saida, estorno)
  values
    (v_id, p_id_lote_entrada, p_id_nota_fiscal, p_id_item_nota_fiscal, p_id_ordem_venda,
     p_id_pallet, p_id_requisicao, p_sequencial_produto, p_codigo_almoxarifado, p_numero_caixa,
     p_data_movimento, p_peso, p_id_lote_origem, p_tipo_movimento, p_especie_movimento, p_observacao,
     p_entrada_saida, p_estorno);
  return v_id;
end $$;

-- Boxes deleted because their label was not printed, with the reason the label step gave.
-- The label step sets the session's pkg_lote_entrada variables around the deletion; any other
-- deletion of a box leaves no row here.
create table if not exists orvex_pcp.lote_entrada_nao_impressa (
  id_lote_entrada    numeric not null,
  numero_caixa       varchar(30),
  sequencial_produto numeric,
  peso               numeric,
  motivo             text,
  data_exclusao      timestamp default orvex.sysdate(),
  usuario_exclusao   varchar(60) default session_user
);

create or replace function orvex_pcp.pkg_lote_entrada_registra_nao_impressa() returns trigger
language plpgsql as $$
begin
  if coalesce(current_setting('orvex_pcp.pkg_lote_entrada.v_cancelando_impressao', true), '0') = '1' then
    insert into orvex_pcp.lote_entrada_nao_impressa (id_lote_entrada, numero_caixa, sequencial_produto, peso, motivo)
    values (old.id_lote_entrada, old.numero_caixa, old.sequencial_produto, old.peso,
            current_setting('orvex_pcp.pkg_lote_entrada.v_motivo_nao_impressao', true));
  end if;
  return old;
end $$;
drop trigger if exists lote_entrada_nao_impressa on orvex_pcp.lote_entrada;
create trigger lote_entrada_nao_impressa before delete on orvex_pcp.lote_entrada
  for each row execute function orvex_pcp.pkg_lote_entrada_registra_nao_impressa();

-- Internal labels (the bags inside a box), each linked to its box once the box is recorded.
create table if not exists orvex_pcp.etiqueta_interna (
  id_etiqueta_interna numeric primary key,
  id_lote_entrada     numeric,
  sequencial_produto  numeric,
  codigo_barras       varchar(60),
  data_criacao        timestamp default orvex.sysdate()
);
create index if not exists etiqueta_interna_caixa on orvex_pcp.etiqueta_interna (id_lote_entrada);

-- Storage shelves and their slots. A shelf of a product (sequencial_produto) or a loose shelf
-- (no product); slots are filled in ordem, one box each.
create table if not exists orvex_pcp.prateleira (
  id_prateleira      numeric primary key,
  codigo_empresa     numeric,
  corredor           varchar(10),
  numero_prateleira  numeric not null,
  sequencial_produto numeric,
  descricao          varchar(100)
);
create table if not exists orvex_pcp.item_prateleira (
  id_item_prateleira numeric primary key,
  id_prateleira      numeric not null references orvex_pcp.prateleira,
  ordem              numeric not null,
  id_lote_entrada    numeric
);
create index if not exists item_prateleira_prateleira on orvex_pcp.item_prateleira (id_prateleira);
create index if not exists item_prateleira_caixa on orvex_pcp.item_prateleira (id_lote_entrada);

-- Pieces of a box taken from each slaughter lot.
create table if not exists orvex_pcp.lote_entrada_lote_abate (
  id_lote_entrada_lote_abate numeric primary key,
  id_lote_entrada            numeric not null,
  id_lote_abate              numeric not null,
  quantidade_peca            numeric,
  unique (id_lote_entrada, id_lote_abate)
);

-- Second copies of box labels: the box reprinted, why, and where.
create sequence if not exists orvex_pcp.sq_segunda_via;
create table if not exists orvex_pcp.segunda_via (
  id_segunda_via        numeric primary key default nextval('orvex_pcp.sq_segunda_via'),
  id_lote_entrada       numeric,
  id_motivo_segunda_via numeric,
  estacao               varchar(60),
  data_criacao          timestamp default orvex.sysdate(),
  usuario_criacao       varchar(60) default session_user
);

-- The automated station's log: one row per box recorded ('Gerado Lote Entrada', with the
-- box) and one per failed reading (the error text). string_plc is the reading as received.
-- origem_automatica tells the station's rows from rows other programs may write.
create table if not exists orvex_pcp.producao_automatica (
  id_producao_automatica numeric primary key,
  id_linha_producao      numeric,
  id_pre_etiqueta        numeric,
  id_lote_entrada        numeric,
  id_tabela_pcp          numeric,
  data_producao          timestamp,
  data_criacao           timestamp default orvex.sysdate(),
  usuario_criacao        varchar(60),
  string_plc             varchar(4000),
  mensagem_erro          varchar(4000),
  origem_automatica      numeric(1) default 1,
  estacao                varchar(100)
);
create index if not exists producao_automatica_pre_etiqueta on orvex_pcp.producao_automatica (id_pre_etiqueta);
create index if not exists producao_automatica_data on orvex_pcp.producao_automatica (data_criacao);
-- The station's grid: the day's rows newest first, read a page at a time straight off the index.
create index if not exists producao_automatica_dia
  on orvex_pcp.producao_automatica ((cast(data_criacao as date)), id_producao_automatica);

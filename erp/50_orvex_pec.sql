-- Schema orvex_pec: slaughter.

-- Slaughter destinations (markets). Besides naming the market, a destination decides whether
-- its boxes go into weight-limited separation lots, how those lots are sampled, and whether
-- the pieces boxed are held against the raw material that entered production.
create table if not exists orvex_pec.destino_abate (
  id_destino_abate            numeric primary key,
  descricao                   varchar(200),
  sigla                       varchar(10),
  mercado_interno             numeric(1) default 0,
  tipo_destino                varchar(1),
  utiliza_controle_peca       numeric(1) default 0,
  data_producao_data_abate    numeric(1) default 0,
  modelo_rastreabilidade      varchar(1),
  programado_op               numeric(1) default 0,
  exige_etiqueta_interna      numeric(1) default 0,
  formatacao_lote             varchar(60),
  utiliza_separacao_lote      numeric(1) default 0,
  qtde_maxima_kg_lote         numeric,
  controle_lote_por_op        numeric(1) default 0,
  -- longest pause between two boxes of a lot, in days (a difference of two timestamps)
  tempo_parada_lote           numeric,
  utiliza_coleta_lote         numeric(1) default 0,
  coleta_primeira_caixa_lote  numeric(1) default 0,
  coleta_ultima_caixa_lote    numeric(1) default 0,
  coleta_aleatoria_caixa_lote numeric(1) default 0,
  qtde_caixa_coleta_lote      numeric default 0
);

-- Cattle purchases, slaughter lots and the slaughter of each animal: enough of the chain to
-- count the classified carcasses of a company's slaughter day.
create table if not exists orvex_pec.ordem_compra_gado (
  id_ordem_compra_gado numeric primary key,
  codigo_empresa       numeric,
  data_compra          timestamp,
  quantidade_cabecas   numeric
);

create table if not exists orvex_pec.lote_abate (
  id_lote_abate        numeric primary key,
  codigo_empresa       numeric,
  id_ordem_compra_gado numeric,
  numero_lote          varchar(30),
  data_abate           timestamp
);

create table if not exists orvex_pec.registro_abate (
  id_registro_abate numeric primary key,
  codigo_empresa    numeric,
  id_lote_abate     numeric,
  sequencia_abate   numeric,
  data_abate        timestamp,
  -- the animal's badge; its first four characters name the animal on the boning line
  cracha            varchar(20),
  -- its classification label was printed, and printed again
  imprimiu          numeric(1) default 0,
  segunda_via       numeric(1) default 0,
  usuario_segunda_via varchar(60)
);
create index if not exists registro_abate_lote on orvex_pec.registro_abate (id_lote_abate);

-- One weighed carcass and its classification result ('EX', 'NR', ...).
create table if not exists orvex_pec.carcaca_pesagem (
  id_carcaca_pesagem numeric primary key,
  id_registro_abate  numeric,
  id_lote_abate      numeric,
  classificacao      varchar(5),
  peso               numeric,
  data_pesagem       timestamp
);
create index if not exists carcaca_pesagem_registro on orvex_pec.carcaca_pesagem (id_registro_abate);

-- Weighings at the deboning entry, each one a quarter or carcass fed into a production order.
create table if not exists orvex_pec.pesagem_desossa (
  id_pesagem_desossa numeric primary key,
  id_ordem_producao  numeric,
  sequencial_produto numeric,
  peso               numeric,
  data_pesagem       timestamp
);
create index if not exists pesagem_desossa_ordem on orvex_pec.pesagem_desossa (id_ordem_producao);

-- Raw material given back to stock from a deboning production order, in kg; what a production
-- order may still give back is its return-kind entry weighings less these.
create table if not exists orvex_pec.entrada_desossa_retorno (
  id_entrada_desossa_retorno numeric primary key,
  id_ordem_producao          numeric not null,
  peso_retorno               numeric,
  data_retorno               timestamp
);
create index if not exists entrada_desossa_retorno_ordem on orvex_pec.entrada_desossa_retorno (id_ordem_producao);

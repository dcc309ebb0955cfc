-- Schema orvex_ven: products, label layouts.
create table if not exists orvex_ven.layout_exp (
  id_layout_exp   numeric primary key,
  descricao       varchar(200),
  data_utilizacao timestamp
);

create or replace function orvex_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp numeric) returns void
language sql volatile as $$
  update orvex_ven.layout_exp set data_utilizacao = orvex.sysdate() where id_layout_exp = p_id_layout_exp;
$$;

-- Gross weight taken as the box's total tare: the order's tare per box plus the packaging
-- of each piece, when the product defines one.
create or replace function orvex_ven.peso_bruto_produto(p_sequencial_produto numeric, p_peso numeric,
                                                        p_pecas numeric, p_caixas numeric, p_tara numeric)
returns numeric language plpgsql stable as $$
begin
  return coalesce(p_peso, 0) + coalesce(p_tara, 0) * coalesce(nullif(p_caixas, 0), 1);
end $$;

-- Template layouts: one ZPL program per printer resolution and the statement that fills it.
alter table orvex_ven.layout_exp add column if not exists sql                    text;
alter table orvex_ven.layout_exp add column if not exists layout_etiqueta        text;
alter table orvex_ven.layout_exp add column if not exists layout_etiqueta_300dpi text;
alter table orvex_ven.layout_exp add column if not exists layout_etiqueta_600dpi text;
alter table orvex_ven.layout_exp add column if not exists novo_layout            numeric;

-- A layout's language and whether it may still be chosen for new labels.
alter table orvex_ven.layout_exp add column if not exists id_idioma numeric;
alter table orvex_ven.layout_exp add column if not exists ativo     numeric(1) default 1;

-- Product lines; the origin letter tells which kind of production a product belongs to
-- ('P' deboning, 'M' slaughter, 'T' third-party, ...), matched against the reading's origin.
create table if not exists orvex_ven.linha (
  codigo_linha numeric primary key,
  descricao    varchar(200),
  origem       varchar(1)
);

-- Outer packaging (box) of a product; with plastic packaging only the plastic stays on the
-- weighed box, the rest of the packaging weight is added back as aggregated tare.
create table if not exists orvex_ven.embalagem (
  id_embalagem               numeric primary key,
  descricao                  varchar(200),
  peso                       numeric,
  utiliza_embalagem_plastica numeric(1) default 0,
  peso_embalagem_plastica    numeric
);

create table if not exists orvex_ven.produto (
  sequencial_produto          numeric primary key,
  codigo_produto              varchar(30) not null,
  descricao                   varchar(200),
  codigo_barra                varchar(60),
  id_embalagem                numeric,
  id_grupo                    numeric,
  codigo_linha                numeric,
  codigo_material             numeric,
  -- standard weight: 'V' accepts a weighed net inside the variation band and stores peso_liquido
  permite_peso_padrao         numeric(1) default 0,
  tipo_peso_padrao            varchar(1),
  valida_producao_peso_padrao numeric(1) default 0,
  variacao_peso_padrao_minimo numeric,
  variacao_peso_padrao_maximo numeric,
  quantidade_embalagem        numeric,
  embalagem_individual        numeric,
  embalagem_coletiva          numeric,
  especie_volume              varchar(20),
  peso_liquido                numeric,
  peso_bruto                  numeric,
  -- 'CCO' (carcass on trolley) adds trolley and hook tares to the weighed box
  tipo_classificacao          varchar(10),
  utiliza_gancheira           numeric(1) default 0,
  tara_gancheira              numeric,
  tara_carretilha             numeric,
  tara_producao               numeric,
  dias_validade               numeric,
  -- expiry counted from the label date ('E') or from the slaughter date
  calcula_validade_sobre      varchar(1) default 'E',
  exige_etiqueta_interna      numeric(1) default 0
);
create index if not exists produto_codigo on orvex_ven.produto (codigo_produto);

-- Sales orders; an order sold to a market carries that market's slaughter destination.
create table if not exists orvex_ven.ordem_venda (
  id_ordem_venda   numeric primary key,
  codigo_empresa   numeric,
  codigo_cliente   numeric,
  id_destino_abate numeric,
  data_emissao     timestamp
);

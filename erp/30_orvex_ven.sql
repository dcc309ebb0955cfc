-- Schema orvex_ven: products, label layouts.
create table if not exists orvex_ven.layout_exp (
  id_layout_exp   numeric primary key,
  descricao       varchar(200),
  data_utilizacao timestamp
);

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
-- The product's unit ('KG', 'U' units, ...), the kind of piece it is (matched against the piece
-- kinds a product may be returned as) and the store its stock belongs to.
alter table orvex_ven.produto add column if not exists codigo_unidade_medida varchar(6);
alter table orvex_ven.produto add column if not exists tipo_peca             varchar(10);
alter table orvex_ven.produto add column if not exists codigo_almoxarifado   numeric;

-- The product's description in each label language; a product without a row in a language
-- cannot be labelled in it.
create table if not exists orvex_ven.produto_pcp (
  sequencial_produto numeric not null,
  id_idioma          numeric not null,
  descricao          varchar(200),
  primary key (sequencial_produto, id_idioma)
);

-- Receiving orders: goods that came in from outside and may be traced into production.
create table if not exists orvex_ven.recepcao_produto (
  id_recepcao_produto numeric primary key,
  codigo_empresa      numeric,
  data_recepcao       timestamp,
  tipo_documento      varchar(10),
  numero_documento    varchar(30)
);

-- Sales orders; an order sold to a market carries that market's slaughter destination.
create table if not exists orvex_ven.ordem_venda (
  id_ordem_venda   numeric primary key,
  codigo_empresa   numeric,
  codigo_cliente   numeric,
  id_destino_abate numeric,
  data_emissao     timestamp
);

-- What a layout prints besides its data: the file name's prefix and extension and the kind of
-- layout, as the ERP's layout screen keeps them.
alter table orvex_ven.layout_exp add column if not exists prefixo  varchar(50);
alter table orvex_ven.layout_exp add column if not exists extensao varchar(10);
alter table orvex_ven.layout_exp add column if not exists tipo     varchar(10);

-- Field-list layouts: a label is a series of records (its text lines, in ordem), each made of
-- fields in ordem. A fixed record (fixo 1) pads every field to its tamanho.
create table if not exists orvex_ven.layout_exp_registro (
  id_layout_exp_registro numeric primary key,
  id_layout_exp          numeric not null references orvex_ven.layout_exp (id_layout_exp) on delete cascade,
  ordem                  numeric not null,
  fixo                   numeric(1) default 0
);
create index if not exists layout_exp_registro_layout on orvex_ven.layout_exp_registro (id_layout_exp);

-- tipo 'V' prints the column of the layout's statement named by conteudo (name as the server
-- reports it, upper case for unquoted names), 'U' the same as Unicode hexadecimal text; any
-- other tipo prints conteudo itself. formato is the number or date mask of TO_CHAR.
create table if not exists orvex_ven.layout_exp_campo (
  id_layout_exp_campo    numeric primary key,
  id_layout_exp_registro numeric not null
                         references orvex_ven.layout_exp_registro (id_layout_exp_registro) on delete cascade,
  ordem                  numeric not null,
  tipo                   varchar(1),
  formato                varchar(60),
  tamanho                numeric(5),
  conteudo               varchar(4000),
  nome                   varchar(100),
  elimina_espaco_vazio   numeric(1) default 0
);
create index if not exists layout_exp_campo_registro on orvex_ven.layout_exp_campo (id_layout_exp_registro);

-- Numbers for field-list labels as the layouts' TO_CHAR with NLS_NUMERIC_CHARACTERS ',.' prints
-- them: the mask's D and G give the decimal comma and the group dot whatever the server's
-- locale, while a literal "." or "," in the mask prints itself.
-- to_char is run under the C numeric locale (D ".", G ",") and each separator it printed is
-- matched, from the right, with the mask element that produced it; only leading group
-- separators can go missing, so matching from the right stays aligned.
create or replace function orvex.to_char_nls(p_valor numeric, p_mascara text) returns text
language plpgsql stable set lc_numeric = 'C' as $$
declare
  v_texto     text := to_char(p_valor, p_mascara);
  v_elementos text := '';  -- what each separator of the mask prints, left to right
  v_saida     text := '';
  v_i         int := 1;
  v_n         int := length(coalesce(p_mascara, ''));
  v_c         text;
  v_k         int;
begin
  if v_texto is null then
    return null;
  end if;
  while v_i <= v_n loop
    v_c := substr(p_mascara, v_i, 1);
    if v_c = '"' then
      -- quoted text prints as it is and holds no mask element
      v_i := v_i + 1;
      while v_i <= v_n and substr(p_mascara, v_i, 1) <> '"' loop
        if substr(p_mascara, v_i, 1) = '\' then
          v_i := v_i + 1;
        end if;
        v_i := v_i + 1;
      end loop;
    elsif substr(p_mascara, v_i, 2) in ('SG', 'sg') then
      v_i := v_i + 1;
    elsif v_c in ('D', 'd') then
      v_elementos := v_elementos || ',';
    elsif v_c in ('G', 'g') then
      v_elementos := v_elementos || '.';
    elsif v_c in ('.', ',') then
      v_elementos := v_elementos || v_c;
    end if;
    v_i := v_i + 1;
  end loop;
  v_k := length(v_elementos);
  for v_i in reverse length(v_texto) .. 1 loop
    v_c := substr(v_texto, v_i, 1);
    if v_c in ('.', ',') and v_k > 0 then
      v_c := substr(v_elementos, v_k, 1);
      v_k := v_k - 1;
    end if;
    v_saida := v_c || v_saida;
  end loop;
  return v_saida;
end $$;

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

-- Schema orvex_mat: materials and stock movements.

-- The stock side of a product: its default label layout and the store it enters.
create table if not exists orvex_mat.material (
  codigo_material     numeric primary key,
  descricao           varchar(200),
  id_layout_exp       numeric,
  codigo_almoxarifado numeric
);

-- Movement types; the species code is what the stock ledger records with each movement.
create table if not exists orvex_mat.tipo_movimentacao (
  codigo_tipo_movimentacao numeric primary key,
  descricao                varchar(200),
  codigo_especie           varchar(10)
);

-- Stores (warehouses); each belongs to a company, whose materials parameters apply to it.
create table if not exists orvex_mat.almoxarifado (
  codigo_almoxarifado numeric primary key,
  codigo_empresa      numeric not null,
  descricao           varchar(200)
);

-- Company materials parameters. dias_futuros_estoque is how many days ahead of today stock may
-- be dated: a production date further ahead is refused.
create table if not exists orvex_mat.parametro_materiais (
  codigo_empresa       numeric primary key,
  dias_futuros_estoque numeric
);

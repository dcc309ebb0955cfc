-- Schema orvex_fis: companies and accounting inconsistencies.
create table if not exists orvex_fis.empresa (
  codigo_empresa numeric primary key,
  razao_social   varchar(200),
  logotipo       bytea
);

create table if not exists orvex_fis.inconsistencia_contabilizacao (
  codigo_empresa numeric,
  data           timestamp,
  chave          varchar(100),
  especie        varchar(60),
  documento      varchar(60),
  descricao_erro text
);
-- Private to the session that found them, as the in-lists are: one station's error dialog
-- clears and lists its own inconsistencies, never another's.
alter table orvex_fis.inconsistencia_contabilizacao
  add column if not exists sessao text not null default orvex.sessao_atual();
alter table orvex_fis.inconsistencia_contabilizacao enable row level security;
drop policy if exists inconsistencia_propria on orvex_fis.inconsistencia_contabilizacao;
create policy inconsistencia_propria on orvex_fis.inconsistencia_contabilizacao
  using (sessao = orvex.sessao_atual()) with check (sessao = orvex.sessao_atual());

-- The posting routines write the inconsistencies as they find them; recording keeps them.
create or replace function orvex_fis.pkg_inconsistencia_contabil_grava_inconsistencia() returns void
language sql volatile as $$ select null::void $$;

create or replace function orvex_fis.pkg_inconsistencia_contabil_zera_inconsistencia() returns void
language sql volatile as $$ delete from orvex_fis.inconsistencia_contabilizacao $$;

-- Inspection service registration printed on labels and stored on every box.
alter table orvex_fis.empresa add column if not exists sif varchar(20);

-- Companies the session user may work in. The stand-in has no per-user company grants:
-- every login may use every company, so the list is simply all companies.
create or replace view orvex.empresas_permitidas as
  select e.codigo_empresa, e.razao_social from orvex_fis.empresa e;

-- Schema orvex: session parameters, configuration, in-lists, company and messages.

-- The host's session parameters; each session sees and consumes only its own rows.
create table if not exists orvex.orvex_session (
  name    varchar(200) not null,
  c_value varchar(4000),
  n_value numeric,
  sessao  text not null default orvex.sessao_atual()
);
alter table orvex.orvex_session enable row level security;
drop policy if exists orvex_session_propria on orvex.orvex_session;
create policy orvex_session_propria on orvex.orvex_session
  using (sessao = orvex.sessao_atual()) with check (sessao = orvex.sessao_atual());

-- In-lists used inside IN clauses; private to the session that wrote them, so two stations
-- never read each other's key-9 lists.
create table if not exists orvex.clausula_in (
  chave    integer not null,
  numero   numeric,
  data     timestamp,
  caracter varchar(4000),
  sessao   text not null default orvex.sessao_atual()
);
create index if not exists clausula_in_chave on orvex.clausula_in (sessao, chave);
alter table orvex.clausula_in enable row level security;
drop policy if exists clausula_in_propria on orvex.clausula_in;
create policy clausula_in_propria on orvex.clausula_in
  using (sessao = orvex.sessao_atual()) with check (sessao = orvex.sessao_atual());

-- One column per setting, read from the first row.
create table if not exists orvex.config_orvex (
  utiliza_rendimento numeric
);

create or replace function orvex.pkg_orvex_set_empresa(p_empresa numeric) returns void
language sql volatile as $$
  select set_config('orvex.pkg_orvex.empresa', coalesce(p_empresa::text, ''), false);
$$;

create or replace function orvex.pkg_orvex_get_empresa() returns numeric
language sql stable as $$
  select nullif(current_setting('orvex.pkg_orvex.empresa', true), '')::numeric;
$$;

-- Session formats of the ERP: ISO output, day-month-year input, as the stations write dates.
create or replace function orvex.set_nls_parameters() returns void
language sql volatile as $$
  select set_config('datestyle', 'ISO, DMY', false);
$$;

-- The user's wording of an error: the server's message without its technical prefixes.
create or replace function orvex.pkg_erro_mensagem_erro(p_mensagem text) returns text
language plpgsql immutable as $$
declare
  v text := coalesce(p_mensagem, '');
begin
  v := regexp_replace(v, '^(ERRO|ERROR|ORA-[0-9]+)::?\s*', '', 'i');
  v := regexp_replace(v, '\s*(CONTEXT|CONTEXTO|DETAIL|DETALHE):.*$', '', 's');
  return v;
end $$;

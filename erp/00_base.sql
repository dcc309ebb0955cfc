-- The ERP database stand-in: schemas, the one-row DUAL table, the server clock and the
-- session key. Oracle packages become functions named <schema>.<package>_<routine>;
-- package variables become session settings "<schema>.<package>.<variable>".
create extension if not exists pgcrypto;

create schema if not exists orvex;
create schema if not exists orvex_pcp;
create schema if not exists orvex_ven;
create schema if not exists orvex_mat;
create schema if not exists orvex_fis;
create schema if not exists orvex_pec;

-- Statements written "from dual" run unchanged.
create table if not exists public.dual (dummy varchar(1) not null default 'X');
insert into public.dual select 'X' where not exists (select 1 from public.dual);

-- The server clock. Tests move it per session: orvex.relogio_fixo fixes it at an instant
-- ('2026-12-15 05:59:00'), orvex.relogio_deslocamento shifts it ('3 hours', '-2 hours 59 minutes').
create or replace function orvex.sysdate() returns timestamp
language plpgsql stable as $$
declare
  fixo text := current_setting('orvex.relogio_fixo', true);
  desloc text := current_setting('orvex.relogio_deslocamento', true);
begin
  if coalesce(fixo, '') <> '' then
    return fixo::timestamp;
  end if;
  return date_trunc('second', localtimestamp + coalesce(nullif(desloc, '')::interval, interval '0'));
end $$;

-- A key that names the current database session, for rows private to it.
create or replace function orvex.sessao_atual() returns text
language plpgsql volatile as $$
declare
  chave text := current_setting('orvex.sessao', true);
begin
  if coalesce(chave, '') = '' then
    chave := gen_random_uuid()::text;
    perform set_config('orvex.sessao', chave, false);
  end if;
  return chave;
end $$;

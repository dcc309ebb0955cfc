-- Cluster-wide roles: the application role and the stations' login.
do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'orvex_user') then
    create role orvex_user nologin;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'estacao') then
    create role estacao login in role orvex_user;
  end if;
end $$;

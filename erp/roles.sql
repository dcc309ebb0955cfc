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
-- A module that logs in by itself proves it knows the application role's password by logging
-- in as the role (pg_hba asks orvex_user for its password, see scripts/db.sh). No password is
-- set here: until a deployment sets one (alter role orvex_user password ...), that login is
-- refused.
alter role orvex_user login;

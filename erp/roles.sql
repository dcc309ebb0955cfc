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
-- in as the role (pg_hba asks orvex_user for its password, see scripts/db.sh). The password of
-- this development cluster, the one the entry suite configures, is given as its SCRAM verifier,
-- so no clear text of it reaches the server's log.
alter role orvex_user login password 'SCRAM-SHA-256$4096:ux9AlP2gKhH0KaqpcBR2fg==$06em541xjL15etoSWYHoaTSpFkRjNRTM2V5bR6pTUoE=:zFyp+zyHm36bYfADicnCwdRMloNzpivG0Y7JZG24phQ=';

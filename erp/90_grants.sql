-- The application role reaches every ERP object; logins are granted the role.
do $$
declare s text;
begin
  foreach s in array array['orvex','orvex_pcp','orvex_ven','orvex_mat','orvex_fis','orvex_pec'] loop
    execute format('grant usage on schema %I to orvex_user', s);
    execute format('grant select, insert, update, delete on all tables in schema %I to orvex_user', s);
    execute format('grant usage, select, update on all sequences in schema %I to orvex_user', s);
    execute format('grant execute on all functions in schema %I to orvex_user', s);
  end loop;
end $$;
grant select on public.dual to orvex_user;

-- Demo data: one company with the station's settings.
insert into orvex_fis.empresa (codigo_empresa, razao_social)
values (1, 'Frigorífico Demonstração Ltda') on conflict do nothing;
insert into orvex.config_orvex (utiliza_rendimento)
select 0 where not exists (select 1 from orvex.config_orvex);
insert into orvex_ven.layout_exp (id_layout_exp, descricao) values (1, 'Etiqueta de caixa') on conflict do nothing;

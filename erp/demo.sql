-- Demo data: one company with the station's settings.
insert into orvex_fis.empresa (codigo_empresa, razao_social)
values (1, 'Frigorífico Demonstração Ltda') on conflict do nothing;
insert into orvex.config_orvex (utiliza_rendimento)
select 0 where not exists (select 1 from orvex.config_orvex);
insert into orvex_ven.layout_exp (id_layout_exp, descricao) values (1, 'Etiqueta de caixa') on conflict do nothing;
update orvex_fis.empresa set sif = '4507' where codigo_empresa = 1 and sif is null;
update orvex_ven.layout_exp set id_idioma = 1 where id_layout_exp = 1 and id_idioma is null;

-- Company 1's production settings: production day from 06:00, no production-hour control,
-- box numbers of eight digits followed by the factory code.
insert into orvex_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie)
values (1, 'Entrada de produção', 'PRD') on conflict do nothing;
insert into orvex_pcp.parametros (codigo_empresa, producao, informar_layout_reprocesso, imprime_empresa,
                                  hora_inicio_dia, utiliza_controle_producao, id_tabela_pcp,
                                  tara_carretilha, tara_gancheira, habilitado_ue)
values (1, 1, 0, 1, '06:00', 0, null, 0, 0, 0) on conflict do nothing;
insert into orvex_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa)
values (1, '', 1) on conflict do nothing;

-- A Torfresma conveyor line: the conveyor connects to the station at 127.0.0.1:47010.
insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
                                      codigo_fabrica, codigo_almoxarifado_producao,
                                      utiliza_esteira_automatizada, fornecedor_esteira_automat,
                                      host_automatizacao, port_automatizacao, timeout_pesagem,
                                      imprime_etiqueta_erro, desativar_controle_pc_produz, permite_selecionar_op)
values (10, 1, 'Linha Torfresma 1', 1, 'D', 7, 1, 1, 'Torfresma', '127.0.0.1', 47010, 7000, 0, 0, 0)
on conflict do nothing;
insert into orvex_pcp.usuario_linha_producao (usuario, id_linha_producao)
values ('estacao', 10) on conflict do nothing;
insert into orvex_pcp.processo (id_processo, descricao) values (1, 'Embalagem') on conflict do nothing;
insert into orvex_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia, agrupar,
                                               imprimir_etiqueta, codigo_almoxarifado,
                                               pesagem_entrada, pesagem_saida)
values (10, 1, 1, 1, 1, 1, 'A', 'M') on conflict do nothing;

-- The station's equipment row; the station name is the ClientName or computer name.
insert into orvex_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, resolucao_impressora_zebra)
values (1, 1, 'ESTACAO01', '1') on conflict do nothing;

-- Product 123: a 20 kg box (19 kg net) of a deboned cut, in a 0.5 kg carton.
insert into orvex_ven.linha (codigo_linha, descricao, origem) values (1, 'Cortes desossados', 'P') on conflict do nothing;
insert into orvex_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
values (1, 'Caixa de papelão 20 kg', 0.5, 0, 0) on conflict do nothing;
insert into orvex_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado)
values (1, 'Contrafilé bovino resfriado', 1, 1) on conflict do nothing;
insert into orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, id_grupo,
                               codigo_linha, codigo_material, permite_peso_padrao, quantidade_embalagem,
                               embalagem_individual, embalagem_coletiva, especie_volume, peso_liquido, peso_bruto,
                               utiliza_gancheira, dias_validade, calcula_validade_sobre, tara_producao)
values (1, '123', 'Contrafilé bovino resfriado', '7890000001231', 1, 1, 1, 1, 0, 1, 0, 1, 'CX', 19, 20,
        0, 90, 'E', 0)
on conflict do nothing;

-- The domestic market, which neither separates lots nor controls pieces.
insert into orvex_pec.destino_abate (id_destino_abate, descricao, sigla, mercado_interno, tipo_destino,
                                     utiliza_controle_peca, modelo_rastreabilidade, utiliza_separacao_lote,
                                     formatacao_lote)
values (1, 'Mercado interno', 'MI', 1, 'D', 0, 'N', 0, 'DDMMYY') on conflict do nothing;

-- A generic active order on the line with 1000 kg of product 123 to produce.
insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa, id_linha_producao, data_programacao,
                                  prioridade, situacao, operacao, origem)
values (100, 'Desossa geral', 1, 10, null, 1, 'A', 'P', 'P') on conflict do nothing;
insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
                                       prioridade_producao, id_processo, quantidade_produzir, tolerancia,
                                       tipo_unidade_medida, limite_minimo_peso, limite_maximo_peso,
                                       qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem)
values (200, 100, 1, 'A', 1, 1, 1000, 0, 'P', 10, 30, 1, 20, 0.5) on conflict do nothing;

-- Pre-labels 1001 to 1020 printed for product 123 on the line, none weighed yet.
insert into orvex_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra, amostra_automatica)
select n, 10, 1, 'N', 0 from generate_series(1001, 1020) n on conflict do nothing;

-- The station's scale and barcode reader. The scale is a generic serial scale on COM1 sending,
-- at 9600 8N1, one fixed-width frame per reading between STX (2) and CR (13):
--   STX 'ST,GS,  12.500kg' CR
-- 'ST' stable or 'US' moving (position 1 'S' marks a stable weight), 'GS' gross, then the
-- weight right-aligned in 8 characters with a point and 3 decimals (positions 7 to 14),
-- then the unit. The 16 characters between STX and CR are the whole frame; over a TCP stream
-- the same 16 characters follow each STX. The reader on COM2 (9600 8N1) sends the code and a
-- CR, with nothing before it.
insert into orvex_pcp.balanca (id_balanca, descricao_balanca, nome_modelo_balanca, rotina,
                               forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
values (1, 'Balança serial genérica', 'Genérica serial', 'G', 0, 0, 0) on conflict do nothing;
update orvex_pcp.parametro_balanca
   set porta_leitor = 'COM2', tipo_leitor = 'Serial', string_inicio_leitor = '', string_fim_leitor = chr(13),
       bits_segundos_leitor = 9600, bits_dados_leitor = 8, bits_parada_leitor = 1,
       paridade_leitor = 'Nenhum', controle_fluxo_leitor = 'Nenhum', enviar_feedback_leitor_serial = 0,
       utiliza_estabilizacao_balancao = 1, terminal_sem_porta_serial = 0
 where id_parametro_balanca = 1 and porta_leitor is null;
insert into orvex_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao,
                                              comunicacao, porta, bits_segundos, bits_dados, bits_parada,
                                              paridade, controle_fluxo, detectar_porta_serial, sleep,
                                              inicio_string, fim_string, tamanho_buffer,
                                              posicoes_estab, caracter_estab, utiliza_estabilizacao_balanca,
                                              quantidade_verificacao_peso, posicoes_peso, tamanho_string,
                                              numero_decimais, protocolo_captura_peso)
values (1, 1, 1, 1, 'S', 'COM1', 9600, 8, 1, 'Nenhum', 'Nenhum', 0, 50,
        2, 13, 16, 1, 'S', 1, 0, 7, 8, 3, 0)
on conflict do nothing;

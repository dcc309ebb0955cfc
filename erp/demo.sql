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

-- Label layouts of product 123 (ids 101 to 103).
-- 101, the box label: a ZPL template per printer resolution filled from the box row, with the
-- box number as a Code 128 barcode; the layout of product 123's material, so station boxes print it.
insert into orvex_ven.layout_exp (id_layout_exp, descricao, id_idioma, ativo, novo_layout, sql,
                                  layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
values (101, 'Etiqueta de caixa ZPL', 1, 1, 1,
$sql$select p.codigo_produto, p.descricao, orvex.to_char_nls(le.peso, 'FM99990D000') peso_liquido,
       to_char(le.data_producao, 'DD/MM/YYYY') data_producao, to_char(le.data_validade, 'DD/MM/YYYY') data_validade,
       le.numero_caixa
  from orvex_pcp.lote_entrada le
  join orvex_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where le.numero_caixa = :NUMERO_CAIXA$sql$,
$zpl$^XA^CI28^PW800^LL560
^FO30,30^A0N,40,40^FD<<CODIGO_PRODUTO>> - <<DESCRICAO>>^FS
^FO30,90^A0N,30,30^FDPeso líquido: <<PESO_LIQUIDO>> kg^FS
^FO30,135^A0N,30,30^FDProdução: <<DATA_PRODUCAO>>^FS
^FO30,180^A0N,30,30^FDValidade: <<DATA_VALIDADE>>^FS
^FO30,225^A0N,30,30^FDCaixa: <<NUMERO_CAIXA>>^FS
^FO30,280^BY3^BCN,120,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$zpl$,
$zpl$^XA^CI28^PW1200^LL840
^FO45,45^A0N,60,60^FD<<CODIGO_PRODUTO>> - <<DESCRICAO>>^FS
^FO45,135^A0N,45,45^FDPeso líquido: <<PESO_LIQUIDO>> kg^FS
^FO45,202^A0N,45,45^FDProdução: <<DATA_PRODUCAO>>^FS
^FO45,270^A0N,45,45^FDValidade: <<DATA_VALIDADE>>^FS
^FO45,338^A0N,45,45^FDCaixa: <<NUMERO_CAIXA>>^FS
^FO45,420^BY4^BCN,180,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$zpl$,
$zpl$^XA^CI28^PW2400^LL1680
^FO90,90^A0N,120,120^FD<<CODIGO_PRODUTO>> - <<DESCRICAO>>^FS
^FO90,270^A0N,90,90^FDPeso líquido: <<PESO_LIQUIDO>> kg^FS
^FO90,405^A0N,90,90^FDProdução: <<DATA_PRODUCAO>>^FS
^FO90,540^A0N,90,90^FDValidade: <<DATA_VALIDADE>>^FS
^FO90,675^A0N,90,90^FDCaixa: <<NUMERO_CAIXA>>^FS
^FO90,840^BY6^BCN,360,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$zpl$)
on conflict do nothing;
update orvex_mat.material set id_layout_exp = 101 where codigo_material = 1 and id_layout_exp = 1;

-- 102, the same box as a field-list layout: one ZPL command per record, values formatted by the
-- fields (net weight with a decimal comma, expiry as a date).
insert into orvex_ven.layout_exp (id_layout_exp, descricao, id_idioma, ativo, novo_layout, sql)
values (102, 'Etiqueta de caixa por campos', 1, 1, 0,
$sql$select p.codigo_produto, p.descricao, le.peso, le.data_validade, le.numero_caixa
  from orvex_pcp.lote_entrada le
  join orvex_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where le.numero_caixa = :NUMERO_CAIXA$sql$)
on conflict do nothing;
insert into orvex_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo)
values (10201, 102, 1, 0), (10202, 102, 2, 0), (10203, 102, 3, 0), (10204, 102, 4, 0), (10205, 102, 5, 0)
on conflict do nothing;
insert into orvex_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato,
                                        tamanho, conteudo, nome, elimina_espaco_vazio)
values (1020101, 10201, 1, 'C', null, null, '^XA^CI28^PW800^LL400', 'Início', 0),
       (1020201, 10202, 1, 'C', null, null, '^FO30,30^A0N,40,40^FD', 'Produto', 0),
       (1020202, 10202, 2, 'V', null, null, 'CODIGO_PRODUTO', 'Código', 1),
       (1020203, 10202, 3, 'C', null, null, ' - ', 'Separador', 0),
       (1020204, 10202, 4, 'V', null, null, 'DESCRICAO', 'Descrição', 1),
       (1020205, 10202, 5, 'C', null, null, '^FS', 'Fim do campo', 0),
       (1020301, 10203, 1, 'C', null, null, '^FO30,90^A0N,30,30^FDPeso líquido: ', 'Peso', 0),
       (1020302, 10203, 2, 'V', 'FM99990D000', null, 'PESO', 'Peso líquido', 1),
       (1020303, 10203, 3, 'C', null, null, ' kg^FS', 'Unidade', 0),
       (1020401, 10204, 1, 'C', null, null, '^FO30,135^A0N,30,30^FDValidade: ', 'Validade', 0),
       (1020402, 10204, 2, 'V', 'DD/MM/YYYY', null, 'DATA_VALIDADE', 'Data de validade', 0),
       (1020403, 10204, 3, 'C', null, null, '^FS', 'Fim do campo', 0),
       (1020501, 10205, 1, 'C', null, null, '^FO30,190^BY3^BCN,100,Y,N,N^FD', 'Código de barras', 0),
       (1020502, 10205, 2, 'V', null, null, 'NUMERO_CAIXA', 'Número da caixa', 1),
       (1020503, 10205, 3, 'C', null, null, '^FS^XZ', 'Fim', 0)
on conflict do nothing;

-- 103, the error label of line 10: the failed reading's log row (its id comes as the box number)
-- with the start of its error message. Line 10 keeps imprime_etiqueta_erro off.
insert into orvex_ven.layout_exp (id_layout_exp, descricao, id_idioma, ativo, novo_layout, sql,
                                  layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
values (103, 'Etiqueta de erro de pesagem', 1, 1, 1,
$sql$select n.numero, coalesce(substr(pa.mensagem_erro, 1, 120), '') mensagem
  from (select cast(:NUMERO_CAIXA as varchar(30)) numero) n
  left join orvex_pcp.producao_automatica pa on cast(pa.id_producao_automatica as varchar(30)) = n.numero$sql$,
$zpl$^XA^CI28^PW800^LL400
^FO30,30^A0N,50,50^FDERRO DE PESAGEM^FS
^FO30,100^A0N,40,40^FDRegistro: <<NUMERO>>^FS
^FO30,160^FB740,3,0,L^A0N,28,28^FD<<MENSAGEM>>^FS
^FO30,270^BY3^BCN,90,Y,N,N^FD<<NUMERO>>^FS
^XZ$zpl$,
$zpl$^XA^CI28^PW1200^LL600
^FO45,45^A0N,75,75^FDERRO DE PESAGEM^FS
^FO45,150^A0N,60,60^FDRegistro: <<NUMERO>>^FS
^FO45,240^FB1110,3,0,L^A0N,42,42^FD<<MENSAGEM>>^FS
^FO45,405^BY4^BCN,135,Y,N,N^FD<<NUMERO>>^FS
^XZ$zpl$,
$zpl$^XA^CI28^PW2400^LL1200
^FO90,90^A0N,150,150^FDERRO DE PESAGEM^FS
^FO90,300^A0N,120,120^FDRegistro: <<NUMERO>>^FS
^FO90,480^FB2220,3,0,L^A0N,84,84^FD<<MENSAGEM>>^FS
^FO90,810^BY6^BCN,270,Y,N,N^FD<<NUMERO>>^FS
^XZ$zpl$)
on conflict do nothing;
update orvex_pcp.linha_producao set id_layout_pre_etq_erro = 103
 where id_linha_producao = 10 and id_layout_pre_etq_erro is null;

-- An Asuan line: a PLC holds each box reading in its tags, reached over OPC UA. The station's
-- equipment row names the PLC's server (an opc.tcp address, or a name of the local settings'
-- [servidores_opc] section) and its tags: the data-ready flag, the 32 data tags
-- Esteira.Dados[0] to [31] and the ready flag the station raises (sim/orvex-sim-asuan.js
-- serves those names on 127.0.0.1:48010). Its name sorts after the Torfresma line's, which stays
-- the window's first line (the one that gives the window its caption).
insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
                                      codigo_fabrica, codigo_almoxarifado_producao,
                                      utiliza_esteira_automatizada, fornecedor_esteira_automat,
                                      host_automatizacao, port_automatizacao, timeout_pesagem,
                                      imprime_etiqueta_erro, desativar_controle_pc_produz, permite_selecionar_op)
values (13, 1, 'PLC Asuan 1', 1, 'D', 7, 1, 1, 'Asuan', null, null, 7000, 0, 0, 0)
on conflict do nothing;
insert into orvex_pcp.usuario_linha_producao (usuario, id_linha_producao)
values ('estacao', 13) on conflict do nothing;
insert into orvex_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia, agrupar,
                                               imprimir_etiqueta, codigo_almoxarifado,
                                               pesagem_entrada, pesagem_saida)
values (13, 1, 1, 1, 1, 1, 'A', 'M') on conflict do nothing;
update orvex_pcp.parametro_balanca
   set plc_tag_server = 'opc.tcp://127.0.0.1:48010', plc_tag_identificador = 'Esteira.DTR',
       plc_tag_read_item1 = 'Esteira.Dados', plc_tag_write_item1 = 'Esteira.DSR'
 where id_parametro_balanca = 1 and plc_tag_server is null;
-- The line's order of product 123 and its pre-labels 3001 to 3020 (sim/leituras-asuan-demo.txt).
insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa, id_linha_producao, data_programacao,
                                  prioridade, situacao, operacao, origem)
values (130, 'Desossa Asuan', 1, 13, null, 1, 'A', 'P', 'P') on conflict do nothing;
insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
                                       prioridade_producao, id_processo, quantidade_produzir, tolerancia,
                                       tipo_unidade_medida, limite_minimo_peso, limite_maximo_peso,
                                       qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem)
values (230, 130, 1, 'A', 1, 1, 1000, 0, 'P', 10, 30, 1, 20, 0.5) on conflict do nothing;
insert into orvex_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra, amostra_automatica)
select n, 13, 1, 'N', 0 from generate_series(3001, 3020) n on conflict do nothing;

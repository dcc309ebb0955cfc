#include "TParametrizacaoPeriferico.h"

#include "TQuery.h"

#include <QLocale>

namespace {

// Upper-cased with the workstation's locale, so that settings typed with accents or in lower
// case ("ímpar", "com3") match what the station compares them with.
QString maiusculas(const QString &texto) { return QLocale::system().toUpper(texto); }

TParidadePeriferico paridade(const QString &texto)
{
    const QString t = maiusculas(texto);
    if (t == QStringLiteral("NENHUM"))
        return ppNenhum;
    if (t == QStringLiteral("PAR"))
        return ppPar;
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QStringLiteral("MARCA"))
        return ppMarca;
    // Not ppNenhum: an unset or unknown parity has always meant space parity on these stations.
    return ppEspaco;
}

TControleFluxo controleFluxo(const QString &texto)
{
    const QString t = maiusculas(texto);
    if (t == QStringLiteral("HARDWARE"))
        return cfHardware;
    if (t == QStringLiteral("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

// The parser compares a single character of the frame with these.
QString primeiroCaracter(const QString &texto) { return texto.left(1); }

} // namespace

TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString &estacao, int item)
{
    TParametrizacaoPeriferico r;

    TQuery q;
    // The marker lets the DBA tell the station's statements apart in the server's logs.
    q.SQL << QStringLiteral("select /*ROTINASBALANCA*/")
          << QStringLiteral("       coalesce(pbi.armazena_buffer, p.armazena_buffer) armazena_buffer,")
          << QStringLiteral("       coalesce(b.nome_modelo_balanca, p.balanca) nome_modelo_balanca,")
          << QStringLiteral("       coalesce(b.rotina, 'G') rotina,")
          << QStringLiteral("       coalesce(pbi.porta, p.porta) porta,")
          << QStringLiteral("       coalesce(pbi.sleep, p.sleep) sleep,")
          << QStringLiteral("       coalesce(pbi.caracter_estab, p.caracter_estab) caracter_estab,")
          << QStringLiteral("       coalesce(pbi.caracter_zerada, p.caracter_zerada) caracter_zerada,")
          << QStringLiteral("       coalesce(pbi.mascara_string_peso, p.mascara_string_peso) mascara_string_peso,")
          << QStringLiteral("       coalesce(pbi.utiliza_estabilizacao_balanca, p.utiliza_estabilizacao_balanca)"
                            " utiliza_estabilizacao_balanca,")
          << QStringLiteral("       p.utiliza_estabilizacao_balancao,")
          << QStringLiteral("       coalesce(pbi.tamanho_buffer, 0) tamanho_buffer,")
          << QStringLiteral("       coalesce(pbi.tamanho_string, p.tamanho_string) tamanho_string,")
          << QStringLiteral("       coalesce(pbi.numero_decimais, p.numero_decimais) numero_decimais,")
          << QStringLiteral("       coalesce(pbi.inicio_string, p.inicio_string) inicio_string,")
          << QStringLiteral("       coalesce(pbi.fim_string, p.fim_string) fim_string,")
          << QStringLiteral("       coalesce(pbi.posicoes_peso, p.posicoes_peso) posicoes_peso,")
          << QStringLiteral("       coalesce(pbi.posicoes_estab, p.posicoes_estab) posicoes_estab,")
          << QStringLiteral("       coalesce(pbi.quantidade_verificacao_peso, p.quantidade_verificacao_peso)"
                            " quantidade_verificacao_peso,")
          << QStringLiteral("       coalesce(pbi.variacao_verificacao_peso, p.variacao_verificacao_peso)"
                            " variacao_verificacao_peso,")
          << QStringLiteral("       coalesce(pbi.bits_segundos, p.bits_segundos) bits_segundos,")
          << QStringLiteral("       coalesce(pbi.bits_dados, p.bits_dados) bits_dados,")
          << QStringLiteral("       coalesce(pbi.bits_parada, p.bits_parada) bits_parada,")
          << QStringLiteral("       coalesce(pbi.paridade, p.paridade) paridade,")
          << QStringLiteral("       coalesce(pbi.controle_fluxo, p.controle_fluxo) controle_fluxo,")
          << QStringLiteral("       coalesce(pbi.intervalo_peso, p.intervalo_peso) intervalo_peso,")
          << QStringLiteral("       p.porta_leitor, p.tipo_leitor, p.string_inicio_leitor, p.string_fim_leitor,")
          << QStringLiteral("       p.bits_segundos_leitor, p.bits_dados_leitor, p.bits_parada_leitor,")
          << QStringLiteral("       p.paridade_leitor, p.controle_fluxo_leitor, p.enviar_feedback_leitor_serial,")
          << QStringLiteral("       coalesce(pbi.forma_envio_peso, b.forma_envio_peso) forma_envio_peso,")
          << QStringLiteral("       coalesce(pbi.posicao_inicio_seq_pesagem, b.posicao_inicio_seq_pesagem)"
                            " posicao_inicio_seq_pesagem,")
          << QStringLiteral("       coalesce(pbi.tamanho_seq_pesagem, b.tamanho_seq_pesagem) tamanho_seq_pesagem,")
          << QStringLiteral("       p.ativa_leitor_2, p.porta_leitor_2, p.tipo_leitor_2, p.string_inicio_leitor_2,")
          << QStringLiteral("       p.string_fim_leitor_2, p.bits_segundos_leitor_2, p.bits_dados_leitor_2,")
          << QStringLiteral("       p.bits_parada_leitor_2, p.paridade_leitor_2, p.controle_fluxo_leitor_2,")
          << QStringLiteral("       p.env_feedback_leitor_serial_2,")
          << QStringLiteral("       p.porta_leitor_ph, p.tipo_leitor_ph, p.bits_segundos_leitor_ph, p.bits_dados_leitor_ph,")
          << QStringLiteral("       p.bits_parada_leitor_ph, p.paridade_leitor_ph, p.controle_fluxo_leitor_ph,")
          << QStringLiteral("       p.utiliza_leitor_ph, p.string_inicio_leitor_ph, p.string_fim_leitor_ph,")
          << QStringLiteral("       p.tamanho_medicao_ph, p.posicao_inicio_medicao_ph, p.numero_decimais_medicao_ph,")
          << QStringLiteral("       p.usa_spool_impressao_etiqueta, p.terminal_sem_porta_serial, p.utiliza_rfid,")
          << QStringLiteral("       p.equip_clas_utiliza, p.equip_clas_confirmacao_auto, p.equip_clas_carc_ini_str,")
          << QStringLiteral("       p.equip_clas_carc_fim_str, p.equip_clas_porta, p.equip_clas_bits_segundos,")
          << QStringLiteral("       p.equip_clas_bits_dados, p.equip_clas_bits_parada, p.equip_clas_paridade,")
          << QStringLiteral("       p.equip_clas_controle_fluxo, p.equip_clas_inicio_toucinho,")
          << QStringLiteral("       p.equip_clas_tamanho_toucinho, p.equip_clas_inicio_lombo, p.equip_clas_tamanho_lombo,")
          << QStringLiteral("       p.equip_clas_inicio_pcm, p.equip_clas_tamanho_pcm,")
          << QStringLiteral("       pbi.comando_leitura_balanca, pbi.protocolo_captura_peso,")
          << QStringLiteral("       p.trocar_prod_balanca_zerada, p.porta_impressora_1, p.porta_impressora_2,")
          << QStringLiteral("       pbi.comunicacao, pbi.ip, pbi.ip_porta, p.terminal_dif, pbi.detectar_porta_serial,")
          << QStringLiteral("       pbi.id_parametro_balanca_item, p.id_parametro_balanca,")
          << QStringLiteral("       pbi.id_parametro_balanca_item id_item")
          // A header without items still yields one row of its own values.
          << QStringLiteral("  from orvex_pcp.parametro_balanca p")
          << QStringLiteral("  left join orvex_pcp.parametro_balanca_item pbi"
                            " on pbi.id_parametro_balanca = p.id_parametro_balanca")
          << QStringLiteral("  left join orvex_pcp.balanca b on b.id_balanca = pbi.id_balanca")
          << QStringLiteral(" where p.estacao = :NOME_ESTACAO")
          << QStringLiteral("   and p.codigo_empresa = :CODIGO_EMPRESA");
    // Filtering the item after the join: an item that does not exist, or a header whose
    // items are all marked non-default, leaves no row rather than the bare header.
    if (item != 0)
        q.SQL << QStringLiteral("   and pbi.id_parametro_balanca_item = :ITEM_BALANCA");
    else
        q.SQL << QStringLiteral("   and coalesce(pbi.padrao, 1) = 1")
              << QStringLiteral("   and :ITEM_BALANCA = :ITEM_BALANCA");
    q.ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(estacao);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(codigoEmpresa);
    q.ParamByName(QStringLiteral("ITEM_BALANCA")).AsInteger(item);
    q.Open();
    if (q.IsEmpty())
        return r;

    const auto texto = [&q](const char *coluna) { return q.FieldByName(QLatin1String(coluna)).AsString(); };
    const auto inteiro = [&q](const char *coluna) {
        return static_cast<qint32>(q.FieldByName(QLatin1String(coluna)).AsInteger());
    };
    const auto curto = [&q](const char *coluna) {
        return static_cast<qint16>(q.FieldByName(QLatin1String(coluna)).AsInteger());
    };
    const auto real = [&q](const char *coluna) { return q.FieldByName(QLatin1String(coluna)).AsFloat(); };

    r.Parametrizado = true;
    r.ArmazenaBuffer = inteiro("ARMAZENA_BUFFER") == 1;
    r.Balanca = maiusculas(texto("NOME_MODELO_BALANCA"));
    r.TipoRotinaBalanca = maiusculas(texto("ROTINA"));
    r.PortaComunicacao = maiusculas(texto("PORTA"));
    r.TempoEspera = inteiro("SLEEP");
    r.CaracterEstab = primeiroCaracter(texto("CARACTER_ESTAB"));
    r.CaracterOsc = primeiroCaracter(texto("CARACTER_ZERADA"));
    r.MascaraStringPeso = texto("MASCARA_STRING_PESO");
    r.UtilizaEstabilizacaoBalanca = inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    r.TamanhoBuffer = inteiro("TAMANHO_BUFFER");
    r.TamanhoString = inteiro("TAMANHO_STRING");
    r.NumeroDecimais = inteiro("NUMERO_DECIMAIS");
    r.CaracterInicio = inteiro("INICIO_STRING");
    r.CaracterFim = inteiro("FIM_STRING");
    r.PosicoesInicioPeso = inteiro("POSICOES_PESO");
    r.PosicoesInicioEstab = inteiro("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = inteiro("QUANTIDADE_VERIFICACAO_PESO");
    r.VariacaoVerificacaoPeso = inteiro("VARIACAO_VERIFICACAO_PESO");
    r.BitsSegundos = inteiro("BITS_SEGUNDOS");
    r.BitsDados = inteiro("BITS_DADOS");
    r.BitsParada = real("BITS_PARADA");
    r.Paridade = paridade(texto("PARIDADE"));
    r.ControleFluxo = controleFluxo(texto("CONTROLE_FLUXO"));
    r.IntervaloPeso = inteiro("INTERVALO_PESO");

    r.PortaComunicacaoLeitor = maiusculas(texto("PORTA_LEITOR"));
    r.TipoLeitor = texto("TIPO_LEITOR");
    r.StringInicioLeitor = texto("STRING_INICIO_LEITOR");
    r.StringFimLeitor = texto("STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = inteiro("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = inteiro("BITS_DADOS_LEITOR");
    r.BitsParadaLeitor = real("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = paridade(texto("PARIDADE_LEITOR"));
    r.ControleFluxoLeitor = controleFluxo(texto("CONTROLE_FLUXO_LEITOR"));
    r.EnviarFeedBackLeitorSerial = inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    r.FormaEnvioPeso = inteiro("FORMA_ENVIO_PESO");
    r.PosicaoInicioIndicadorPesagem = inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    r.TamanhoIndicadorPesagem = inteiro("TAMANHO_SEQ_PESAGEM");

    r.AtivaLeitor2 = inteiro("ATIVA_LEITOR_2");
    r.PortaComunicacaoLeitor2 = maiusculas(texto("PORTA_LEITOR_2"));
    r.TipoLeitor2 = texto("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = texto("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = texto("STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = inteiro("BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = inteiro("BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = real("BITS_PARADA_LEITOR_2");
    r.ParidadeLeitor2 = paridade(texto("PARIDADE_LEITOR_2"));
    r.ControleFluxoLeitor2 = controleFluxo(texto("CONTROLE_FLUXO_LEITOR_2"));
    r.EnviarFeedBackLeitorSerial2 = inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    r.PortaComunicacaoLeitorPH = maiusculas(texto("PORTA_LEITOR_PH"));
    r.TipoLeitorPH = texto("TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = inteiro("BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = inteiro("BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = real("BITS_PARADA_LEITOR_PH");
    r.ParidadeLeitorPH = paridade(texto("PARIDADE_LEITOR_PH"));
    r.ControleFluxoLeitorPH = controleFluxo(texto("CONTROLE_FLUXO_LEITOR_PH"));
    r.TerminalPossuiLeitorPH = inteiro("UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = texto("STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = texto("STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = inteiro("TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = inteiro("POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = inteiro("NUMERO_DECIMAIS_MEDICAO_PH");

    r.UsaSpoolImpressaoEtiqueta = inteiro("USA_SPOOL_IMPRESSAO_ETIQUETA") == 1;
    r.TerminalSemPortaSerial = inteiro("TERMINAL_SEM_PORTA_SERIAL");
    r.utilizaRFID = inteiro("UTILIZA_RFID");

    r.EquipClasConfirmacaoAuto = inteiro("EQUIP_CLAS_CONFIRMACAO_AUTO") == 1;
    r.EquipClasCarcIniStr = texto("EQUIP_CLAS_CARC_INI_STR");
    r.EquipClasCarcFimStr = texto("EQUIP_CLAS_CARC_FIM_STR");
    r.EquipClasPortaComunicacao = maiusculas(texto("EQUIP_CLAS_PORTA"));
    r.EquipClasBitsSegundos = inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
    r.EquipClasBitsDados = inteiro("EQUIP_CLAS_BITS_DADOS");
    r.EquipClasBitsParada = inteiro("EQUIP_CLAS_BITS_PARADA");
    r.EquipClasParidade = paridade(texto("EQUIP_CLAS_PARIDADE"));
    r.EquipClasControleFluxo = controleFluxo(texto("EQUIP_CLAS_CONTROLE_FLUXO"));
    r.PosicaoInicialToucinho = curto("EQUIP_CLAS_INICIO_TOUCINHO");
    r.TamanhoToucinho = curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
    r.PosicaoInicialLombo = curto("EQUIP_CLAS_INICIO_LOMBO");
    r.TamanhoLombo = curto("EQUIP_CLAS_TAMANHO_LOMBO");
    r.PosicaoCarneMagra = curto("EQUIP_CLAS_INICIO_PCM");
    r.TamanhoCarneMagra = curto("EQUIP_CLAS_TAMANHO_PCM");

    r.ComandoLeituraPrix = curto("COMANDO_LEITURA_BALANCA");
    r.protocoloBalancaPrix = curto("PROTOCOLO_CAPTURA_PESO");
    r.trocarProdBalancaZerada = curto("TROCAR_PROD_BALANCA_ZERADA");
    r.protocoloCapturaPeso = curto("PROTOCOLO_CAPTURA_PESO");
    r.portaImpressora1 = texto("PORTA_IMPRESSORA_1");
    r.portaImpressora2 = texto("PORTA_IMPRESSORA_2");
    r.balancaComunicacao = texto("COMUNICACAO");
    r.balancaIP = texto("IP");
    r.balancaIpPorta = curto("IP_PORTA");
    r.terminalDIF = curto("TERMINAL_DIF");
    r.detectar_porta_serial = curto("DETECTAR_PORTA_SERIAL");
    r.id_parametro_balanca_item = real("ID_PARAMETRO_BALANCA_ITEM");
    r.id_parametro_balanca = real("ID_PARAMETRO_BALANCA");
    return r;
}

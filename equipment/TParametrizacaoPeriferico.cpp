/*
 * Loads one station's equipment parameters with a single joined query and copies the row into a
 * flat record. The station header, its scale item and the scale model feed the same row, the
 * item's value mostly winning over the header's. Each serial device has a ColunasSerial that first
 * writes its part of the select list and then names the fields read back, so the two uses cannot
 * drift apart. Parity and flow control are stored as words and become enum values on the way. The
 * caller must check Parametrizado before it uses the rest.
 */
#include "TParametrizacaoPeriferico.h"

#include "TQuery.h"

#include <QLocale>
#include <QStringList>

namespace {

// Upper-cased with the workstation's locale, so that settings typed with accents or in lower
// case ("ímpar", "com3") match what the station compares them with.
QString maiusculas(const QString &texto) { return QLocale::system().toUpper(texto); }

// The parser compares a single character of the frame with these.
QString primeiroCaracter(const QString &texto) { return texto.left(1); }

// The settings of a serial group, in the order of the select list.
const char *const kNomesSerial[] = {"porta", "bits_segundos", "bits_dados", "bits_parada", "paridade", "controle_fluxo"};

} // namespace

// Builds the device's part of the select list from kNomesSerial. CarregarParametrosSerial later
// asks for the same names through coluna(), so a setting added to one must be added to the other.
QString ColunasSerial::selecao() const
{
    QStringList expressoes;
    for (const char *nome : kNomesSerial) {
        const QString c = coluna(QLatin1String(nome));
        // For c = "porta" an item device gives "coalesce(pbi.porta, p.porta) porta". The alias is
        // needed because the expression has no column name of its own to look the field up by.
        // Without doItem, c = "porta_leitor" gives plain "p.porta_leitor", which keeps its name.
        expressoes << (doItem ? QStringLiteral("coalesce(pbi.%1, p.%1) %1").arg(c) : QStringLiteral("p.") + c);
    }
    // There is no comma after the last expression; the statement that embeds the list adds its
    // own.
    return expressoes.join(QStringLiteral(", "));
}

// The scale is the device whose serial settings an item may override, column by column: a null in
// the item falls back to the header's value. Like the groups below, it is a function-local static,
// built on first use and shared by every later call, so the returned reference stays valid.
const ColunasSerial &ColunasSerial::Balanca()
{
    static const ColunasSerial c{QString(), QString(), true, false};
    return c;
}

const ColunasSerial &ColunasSerial::Leitor()
{
    static const ColunasSerial c{QString(), QStringLiteral("_leitor"), false, false};
    return c;
}

const ColunasSerial &ColunasSerial::Leitor2()
{
    static const ColunasSerial c{QString(), QStringLiteral("_leitor_2"), false, false};
    return c;
}

// Differs from the other readers by its suffix alone. Its columns come straight from the header,
// so every item of a station shares them.
const ColunasSerial &ColunasSerial::LeitorPH()
{
    static const ColunasSerial c{QString(), QStringLiteral("_leitor_ph"), false, false};
    return c;
}

// This group is told apart by a prefix rather than a suffix, and its stop bits are read as a whole
// number.
const ColunasSerial &ColunasSerial::EquipClas()
{
    static const ColunasSerial c{QStringLiteral("equip_clas_"), QString(), false, true};
    return c;
}

// The whole text must match once upper-cased: case is forgiven, but surrounding blanks or a
// different spelling are not, and such text ends in the last return.
TParidadePeriferico ParidadeDoTexto(const QString &texto)
{
    const QString t = maiusculas(texto);
    if (t == QStringLiteral("NENHUM"))
        return ppNenhum;
    if (t == QStringLiteral("PAR"))
        return ppPar;
    // The accent is part of the match: "ímpar" becomes "ÍMPAR" and is found here.
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QStringLiteral("MARCA"))
        return ppMarca;
    // Not ppNenhum: an unset or unknown parity has always meant space parity on these stations.
    return ppEspaco;
}

// Same exact match as the parity, but here empty or unknown text means no flow control.
TControleFluxo ControleFluxoDoTexto(const QString &texto)
{
    const QString t = maiusculas(texto);
    if (t == QStringLiteral("HARDWARE"))
        return cfHardware;
    if (t == QStringLiteral("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

// Reads one device's settings through `campo`, which looks a field up by its full column name. The
// same code therefore serves every group, with `colunas` turning a short name such as "porta" into
// that group's column. The row must already hold all six columns, which selecao() provides.
ParametrosSerial CarregarParametrosSerial(const std::function<TField(const QString &)> &campo,
                                          const ColunasSerial &colunas)
{
    const auto ler = [&](const char *nome) { return campo(colunas.coluna(QLatin1String(nome))); };
    ParametrosSerial s;
    s.Porta = maiusculas(ler("porta").AsString());
    s.BitsSegundos = static_cast<qint32>(ler("bits_segundos").AsInteger());
    s.BitsDados = static_cast<qint32>(ler("bits_dados").AsInteger());
    const TField bitsParada = ler("bits_parada");
    // A fractional setting such as 1.5 stop bits needs the floating-point read; groups with
    // whole-number columns are read as integers and widened, so BitsParada has one type for all
    // devices.
    s.BitsParada = colunas.bitsParadaInteiros ? double(bitsParada.AsInteger()) : bitsParada.AsFloat();
    s.Paridade = ParidadeDoTexto(ler("paridade").AsString());
    s.ControleFluxo = ControleFluxoDoTexto(ler("controle_fluxo").AsString());
    return s;
}

// With `item` 0 the default item is used: one whose padrao is 1 or null. A header without items
// also passes, because the join leaves padrao null and coalesce turns it into 1. A non-zero `item`
// must belong to this station and company, since the header filters still apply. Only the current
// row after opening is read and the statement sets no order, so a station should have a single
// default item.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString &estacao, int item)
{
    TParametrizacaoPeriferico r;

    TQuery q;
    // The marker lets the DBA tell the station's statements apart in the server's logs.
    q.SQL << QStringLiteral("select /*ROTINASBALANCA*/")
          << QStringLiteral("       coalesce(pbi.armazena_buffer, p.armazena_buffer) armazena_buffer,")
          << QStringLiteral("       coalesce(b.nome_modelo_balanca, p.balanca) nome_modelo_balanca,")
          << QStringLiteral("       coalesce(b.rotina, 'G') rotina,")
          << QStringLiteral("       ") + ColunasSerial::Balanca().selecao() + QLatin1Char(',')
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
          << QStringLiteral("       coalesce(pbi.intervalo_peso, p.intervalo_peso) intervalo_peso,")
          << QStringLiteral("       ") + ColunasSerial::Leitor().selecao() + QLatin1Char(',')
          << QStringLiteral("       p.tipo_leitor, p.string_inicio_leitor, p.string_fim_leitor,")
          << QStringLiteral("       p.enviar_feedback_leitor_serial,")
          << QStringLiteral("       coalesce(pbi.forma_envio_peso, b.forma_envio_peso) forma_envio_peso,")
          << QStringLiteral("       coalesce(pbi.posicao_inicio_seq_pesagem, b.posicao_inicio_seq_pesagem)"
                            " posicao_inicio_seq_pesagem,")
          << QStringLiteral("       coalesce(pbi.tamanho_seq_pesagem, b.tamanho_seq_pesagem) tamanho_seq_pesagem,")
          << QStringLiteral("       ") + ColunasSerial::Leitor2().selecao() + QLatin1Char(',')
          << QStringLiteral("       p.ativa_leitor_2, p.tipo_leitor_2, p.string_inicio_leitor_2,")
          << QStringLiteral("       p.string_fim_leitor_2, p.env_feedback_leitor_serial_2,")
          << QStringLiteral("       ") + ColunasSerial::LeitorPH().selecao() + QLatin1Char(',')
          << QStringLiteral("       p.tipo_leitor_ph, p.utiliza_leitor_ph, p.string_inicio_leitor_ph, p.string_fim_leitor_ph,")
          << QStringLiteral("       p.tamanho_medicao_ph, p.posicao_inicio_medicao_ph, p.numero_decimais_medicao_ph,")
          << QStringLiteral("       p.usa_spool_impressao_etiqueta, p.terminal_sem_porta_serial, p.utiliza_rfid,")
          << QStringLiteral("       p.equip_clas_utiliza, p.equip_clas_confirmacao_auto, p.equip_clas_carc_ini_str,")
          << QStringLiteral("       p.equip_clas_carc_fim_str, p.equip_clas_inicio_toucinho,")
          << QStringLiteral("       ") + ColunasSerial::EquipClas().selecao() + QLatin1Char(',')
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
    // Bound in both cases. That is why the default branch carries the condition ":ITEM_BALANCA =
    // :ITEM_BALANCA", which is true for the 0 bound here and filters nothing: it keeps the
    // parameter present in the statement.
    q.ParamByName(QStringLiteral("ITEM_BALANCA")).AsInteger(item);
    q.Open();
    // Without a row the record goes back as it was constructed, with Parametrizado never set here.
    if (q.IsEmpty())
        return r;

    // These readers hold `q` by reference and look at its current row, so they are usable only
    // inside this function and while the query stays open.
    const auto texto = [&q](const char *coluna) { return q.FieldByName(QLatin1String(coluna)).AsString(); };
    const auto inteiro = [&q](const char *coluna) {
        return static_cast<qint32>(q.FieldByName(QLatin1String(coluna)).AsInteger());
    };
    // Narrows to 16 bits, so it suits small values such as positions, lengths and flags.
    const auto curto = [&q](const char *coluna) {
        return static_cast<qint16>(q.FieldByName(QLatin1String(coluna)).AsInteger());
    };
    const auto real = [&q](const char *coluna) { return q.FieldByName(QLatin1String(coluna)).AsFloat(); };

    r.Parametrizado = true;
    // Only 1 switches the flag on; any other number counts as off. The other `== 1` settings below
    // follow the same rule.
    r.ArmazenaBuffer = inteiro("ARMAZENA_BUFFER") == 1;
    // The linked scale model's name, or the header's own text when no model is linked.
    r.Balanca = maiusculas(texto("NOME_MODELO_BALANCA"));
    // The query supplies 'G' when no model is linked or the model names no routine.
    r.TipoRotinaBalanca = maiusculas(texto("ROTINA"));
    // Adapts the query to the lookup CarregarParametrosSerial expects. It takes a QString because
    // the serial column names are composed at run time, unlike the literals used elsewhere here.
    const auto campo = [&q](const QString &coluna) { return q.FieldByName(coluna); };
    r.SerialBalanca = CarregarParametrosSerial(campo, ColunasSerial::Balanca());
    r.TempoEspera = inteiro("SLEEP");
    r.CaracterEstab = primeiroCaracter(texto("CARACTER_ESTAB"));
    r.CaracterOsc = primeiroCaracter(texto("CARACTER_ZERADA"));
    r.MascaraStringPeso = texto("MASCARA_STRING_PESO");
    r.UtilizaEstabilizacaoBalanca = inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    // Has no header fallback: an item without a size, or no item at all, gives 0.
    // TBalanca::processarQuadro checks and cuts a frame's length only for sizes above 0.
    r.TamanhoBuffer = inteiro("TAMANHO_BUFFER");
    r.TamanhoString = inteiro("TAMANHO_STRING");
    r.NumeroDecimais = inteiro("NUMERO_DECIMAIS");
    r.CaracterInicio = inteiro("INICIO_STRING");
    r.CaracterFim = inteiro("FIM_STRING");
    r.PosicoesInicioPeso = inteiro("POSICOES_PESO");
    r.PosicoesInicioEstab = inteiro("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = inteiro("QUANTIDADE_VERIFICACAO_PESO");
    r.VariacaoVerificacaoPeso = inteiro("VARIACAO_VERIFICACAO_PESO");
    r.IntervaloPeso = inteiro("INTERVALO_PESO");

    r.SerialLeitor = CarregarParametrosSerial(campo, ColunasSerial::Leitor());
    // Reader settings live on the header, so they do not change with the item chosen.
    r.TipoLeitor = texto("TIPO_LEITOR");
    r.StringInicioLeitor = texto("STRING_INICIO_LEITOR");
    r.StringFimLeitor = texto("STRING_FIM_LEITOR");
    r.EnviarFeedBackLeitorSerial = inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    // These three fall back from the item to the scale model, not to the header as the settings
    // above do.
    r.FormaEnvioPeso = inteiro("FORMA_ENVIO_PESO");
    r.PosicaoInicioIndicadorPesagem = inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    r.TamanhoIndicadorPesagem = inteiro("TAMANHO_SEQ_PESAGEM");

    // The second reader's settings are copied whether or not it is active, so a filled port does
    // not mean the reader is in use; AtivaLeitor2 has to be checked.
    r.AtivaLeitor2 = inteiro("ATIVA_LEITOR_2");
    r.SerialLeitor2 = CarregarParametrosSerial(campo, ColunasSerial::Leitor2());
    r.TipoLeitor2 = texto("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = texto("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = texto("STRING_FIM_LEITOR_2");
    // This column's name begins with env_, where the first reader's begins with enviar_.
    r.EnviarFeedBackLeitorSerial2 = inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    r.SerialLeitorPH = CarregarParametrosSerial(campo, ColunasSerial::LeitorPH());
    r.TipoLeitorPH = texto("TIPO_LEITOR_PH");
    // As with the second reader, the settings around this flag are loaded whatever its value.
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
    r.SerialEquipClas = CarregarParametrosSerial(campo, ColunasSerial::EquipClas());
    r.PosicaoInicialToucinho = curto("EQUIP_CLAS_INICIO_TOUCINHO");
    r.TamanhoToucinho = curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
    r.PosicaoInicialLombo = curto("EQUIP_CLAS_INICIO_LOMBO");
    r.TamanhoLombo = curto("EQUIP_CLAS_TAMANHO_LOMBO");
    r.PosicaoCarneMagra = curto("EQUIP_CLAS_INICIO_PCM");
    r.TamanhoCarneMagra = curto("EQUIP_CLAS_TAMANHO_PCM");

    r.ComandoLeituraPrix = curto("COMANDO_LEITURA_BALANCA");
    r.protocoloBalancaPrix = curto("PROTOCOLO_CAPTURA_PESO");
    r.trocarProdBalancaZerada = curto("TROCAR_PROD_BALANCA_ZERADA");
    // Comes from the same column as protocoloBalancaPrix, so both members hold the same value
    // after a load.
    r.protocoloCapturaPeso = curto("PROTOCOLO_CAPTURA_PESO");
    r.portaImpressora1 = texto("PORTA_IMPRESSORA_1");
    r.portaImpressora2 = texto("PORTA_IMPRESSORA_2");
    // The link type, address, TCP port and port detection flag exist only on the item. A header
    // without items has null in these columns.
    r.balancaComunicacao = texto("COMUNICACAO");
    r.balancaIP = texto("IP");
    r.balancaIpPorta = curto("IP_PORTA");
    r.terminalDIF = curto("TERMINAL_DIF");
    r.detectar_porta_serial = curto("DETECTAR_PORTA_SERIAL");
    // Tells the caller which item was picked when it asked for the default one. Ids are carried as
    // floating point, which holds whole numbers exactly up to 2^53.
    r.id_parametro_balanca_item = real("ID_PARAMETRO_BALANCA_ITEM");
    r.id_parametro_balanca = real("ID_PARAMETRO_BALANCA");
    return r;
}

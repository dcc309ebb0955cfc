// Binding a reading's product to a production order item and working out its limits, dates
// and tare; closing the item once its quantity is produced.
#include "TThreadLeitura.h"

#include "TDatabase.h"

#include "Excecao.h"
#include "FormatoLocal.h"
#include "MensagensErro.h"
#include "Rotinas.h"
#include "TQuery.h"

using namespace MensagensErro;

// The production day: before the company's start of the day ("HH24:MI") a reading still
// belongs to the previous day.
static TDateTime diaDeProducao(const TQuery &parametros, const TDateTime &agoraServidor)
{
    // The time is dropped first, so the result is a whole day that can take day counts.
    TDateTime dia = agoraServidor.soData();
    const QString inicio = parametros.FieldByName(QStringLiteral("hora_inicio_dia")).AsString().trimmed();
    const QString agora = parametros.FieldByName(QStringLiteral("hora_transacao")).AsString();
    // Compared as text, which orders correctly because both hours are two digits. With a start of
    // 05:00, a reading at 03:20 belongs to yesterday and one at 05:00 to today; an empty start
    // turns the rule off.
    if (!inicio.isEmpty() && agora < inicio)
        dia = dia - 1.0;
    return dia;
}

// Finds the order, loads and locks its item, then fills limits, dates and tare for the reading. A
// refusal is left in vERRO, which the caller has to check.
void TThreadLeitura::BuscaProduto(const QString &codigoProduto)
{
    // No product was read: order, item and vERRO stay as they were.
    if (codigoProduto.isEmpty() || codigoProduto == QLatin1String("0"))
        return;
    BuscaOrdemProducao(codigoProduto);
    Q_DetalhesProduto->Close();
    // For an RE operation BuscaOrdemProducao opens nothing, so the order query must already be
    // open from elsewhere; if it is not, the reading is refused here.
    const bool semOrdem = !Q_OrdemProducao->Active()
        || Q_OrdemProducao->FieldByName(QStringLiteral("ID_TABELA_PCP")).AsFloat() == 0;
    if (semOrdem) {
        Q_DetalhesProduto->ParamByName(QStringLiteral("ORDEM_PRODUCAO")).AsFloat(0);
        vERRO = ERROR_0006;
        return;
    }
    // Order and item are kept in members because the lot step and the box row use them after this
    // method ends.
    m_ordem = Q_OrdemProducao->FieldByName(QStringLiteral("ID_TABELA_PCP")).AsFloat();
    m_item = Q_OrdemProducao->FieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).AsFloat();
    Q_DetalhesProduto->ParamByName(QStringLiteral("ORDEM_PRODUCAO")).AsFloat(m_ordem);
    Q_DetalhesProduto->ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP")).AsFloat(m_item);
    Q_DetalhesProduto->ParamByName(QStringLiteral("CODIGO_PRODUTO")).AsString(codigoProduto);
    Q_DetalhesProduto->ParamByName(QStringLiteral("ORIGEM")).AsString(Origem);
    numero_op = Q_OrdemProducao->FieldByName(QStringLiteral("ID_TABELA_PCP")).AsString();
    Q_DetalhesProduto->Open();

    const TQuery &detalhes = *Q_DetalhesProduto;
    TQuery item;
    // Only the item row is locked, not the product's. Two stations on the same item therefore wait
    // for each other, while other items of the same product go on.
    item.SQL = QStringList{QStringLiteral("select i.situacao, i.quantidade_produzida, i.id_processo"),
                           QStringLiteral("  from orvex_pcp.item_tabela_pcp i"),
                           QStringLiteral("  join orvex_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
                           QStringLiteral(" where i.id_item_tabela_pcp = :id_item_tabela_pcp"),
                           // Held to the box's end: the item's state and running total decide it.
                           QStringLiteral("   for update of i")};
    item.ParamByName(QStringLiteral("id_item_tabela_pcp"))
        .AsInteger(detalhes.FieldByName(QStringLiteral("id_item_tabela_pcp")).AsInteger());
    item.Open();
    // C is the state VerificaQuantidadeProduzida sets when the quantity is complete. Read under
    // the row lock, it already reflects a closing committed by another station.
    if (item.FieldByName(QStringLiteral("situacao")).AsString() == QLatin1String("C")) {
        vERRO = ERROR_0016;
        return;
    }
    vIdProcesso = item.FieldByName(QStringLiteral("id_processo")).AsFloat();
    idioma_padrao = detalhes.FieldByName(QStringLiteral("id_idioma")).AsFloat();
    FSequencialProduto = detalhes.FieldByName(QStringLiteral("sequencial_produto")).AsString();

    if (!detalhes.IsEmpty()) {
        AplicarDetalhesProduto();
    } else {
        // Without the product's row there are no limits or dates for this reading: refuse it
        // rather than record it with another reading's values.
        vERRO = ERROR_0006;
    }
    // Needs the order and product queries opened above, and starts by zeroing its own results, so
    // a refused reading does not keep the previous tare.
    CalculaTara();
    ControlesDestino();
}

// Turns the product's row into the reading's limits and dates. The production date has to be
// worked out before the expiry date, which counts from it.
void TThreadLeitura::AplicarDetalhesProduto()
{
    const TQuery &d = *Q_DetalhesProduto;
    // The lot parameters are taken from the product only for operations other than RE, origins
    // other than T, and rows that have them.
    if (Operacao != QLatin1String("RE") && v_origem != QLatin1String("T")
        && !d.FieldByName(QStringLiteral("id_parametro_lote")).IsNull()) {
        parametro_lote = d.FieldByName(QStringLiteral("id_parametro_lote")).AsFloat();
        operacao_lote = d.FieldByName(QStringLiteral("operacao_lote")).AsString();
        numero_lote = d.FieldByName(QStringLiteral("numero_lote")).AsString();
    }
    const double bruto = d.FieldByName(QStringLiteral("peso_bruto")).AsFloat();
    const double limiteMaximo = d.FieldByName(QStringLiteral("limite_maximo_peso")).AsFloat();
    const double limiteMinimo = d.FieldByName(QStringLiteral("limite_minimo_peso")).AsFloat();
    // A limit that is not above zero counts as not set and is derived from the gross weight: 10
    // gives a maximum of 17 and a minimum of 7.
    peso_maximo = limiteMaximo > 0 ? limiteMaximo : bruto * 1.7;
    peso_minimo = limiteMinimo > 0 ? limiteMinimo : bruto * 0.7;
    peca_minima = d.FieldByName(QStringLiteral("qtd_minima_pecas")).AsFloat();
    peca_maxima = d.FieldByName(QStringLiteral("qtd_maxima_pecas")).AsFloat();
    CalculaDataProducao();

    const double diasValidade = d.FieldByName(QStringLiteral("dias_validade")).AsFloat();
    // The expiry date comes from the first source that applies: for RE or T the production day
    // plus the row's days, otherwise the row's own date, then its days, then the product's general
    // days. With 30 days, 10 March gives 9 April.
    if (Operacao == QLatin1String("RE") || Origem == QLatin1String("T")) {
        data_Validade = (p_data + diasValidade).paraQDateTime();
    } else if (!d.FieldByName(QStringLiteral("data_validade")).IsNull()) {
        data_Validade = d.FieldByName(QStringLiteral("data_validade")).AsQDateTime();
    } else if (diasValidade > 0) {
        data_Validade = (p_data + diasValidade).paraQDateTime();
    } else {
        // Last resort, a separate lookup made only when the row has neither date nor days. If this
        // is missing too, the expiry date is left null and InserirLoteEntrada writes it as NULL.
        const QVariant doProduto = RetornaValorCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                                                     QStringLiteral("CODIGO_PRODUTO"), FCodigoProduto);
        data_Validade = doProduto.isValid() && !doProduto.isNull()
            ? QVariant((p_data + doProduto.toDouble()).paraQDateTime())
            : QVariant();
    }
    sexo = d.FieldByName(QStringLiteral("sexo")).AsString();
}

// Collects the candidate orders from the default query or, failing that, from the priority query,
// hands them to the server's list, and opens Q_OrdemProducao over that list.
void TThreadLeitura::BuscaOrdemProducao(const QString &codigoProduto)
{
    // An RE operation does not search for an order and uses what is already loaded.
    if (Operacao == QLatin1String("RE"))
        return;
    Q_Prioridade_OP->Close();
    Q_OrdemProducaoDefault->Close();
    Q_OrdemProducaoDefault->ParamByName(QStringLiteral("codigo_empresa")).AsFloat(vEmpresaSelecionada);
    Q_OrdemProducaoDefault->ParamByName(QStringLiteral("codigo_produto")).AsString(codigoProduto);
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa")).AsFloat(vEmpresaSelecionada);
    // The box's clock, asked first here, goes with the parameters' round trip.
    const std::unique_ptr<TQuery> relogio = m_agoraDaCaixa ? nullptr : AdiantarDataServidor();
    // Reopened for each search because it also brings the current time used for the production
    // day; the order date below depends on it.
    Q_Parametros->Open();
    if (relogio)
        m_agoraDaCaixa = ReceberDataServidor(*relogio);
    // Uses the production day and not the calendar day, so after midnight the previous day's
    // orders are still found until the company's day starts.
    Q_OrdemProducaoDefault->ParamByName(QStringLiteral("data")).AsDate(diaDeProducao(*Q_Parametros, AgoraDaCaixa()));
    Q_OrdemProducaoDefault->ParamByName(QStringLiteral("id_linha_producao")).AsFloat(vLinhaProducao);
    Q_OrdemProducaoDefault->ParamByName(QStringLiteral("id_processo")).AsFloat(vIdProcessoSelecionado);
    Q_OrdemProducaoDefault->Open();

    TQuery *candidatas = Q_OrdemProducaoDefault.get();
    const bool padraoAchou = !Q_OrdemProducaoDefault->FieldByName(QStringLiteral("id_tabela_pcp")).IsNull();
    if (padraoAchou && Q_LinhaProducao->FieldByName(QStringLiteral("tipo_processo")).AsString() != QLatin1String("I")) {
        generica = Q_OrdemProducaoDefault->FieldByName(QStringLiteral("generica")).AsFloat();
    } else {
        Q_Prioridade_OP->ParamByName(QStringLiteral("id_linha_producao")).AsFloat(vLinhaProducao);
        Q_Prioridade_OP->ParamByName(QStringLiteral("codigo_produto")).AsString(FCodigoProduto);
        Q_Prioridade_OP->ParamByName(QStringLiteral("id_processo")).AsFloat(vIdProcessoSelecionado);
        Q_Prioridade_OP->Open();
        // When line, product and process give no order, the search is tried once more by
        // BuscaOrdemPrioridade, which reuses the same query; the candidates are read from it
        // either way.
        if (!Q_Prioridade_OP->FieldByName(QStringLiteral("id_tabela_pcp")).IsNull())
            generica = Q_Prioridade_OP->FieldByName(QStringLiteral("generica")).AsFloat();
        else
            BuscaOrdemPrioridade();
        candidatas = Q_Prioridade_OP.get();
    }

    // Must come before the opening below, whose statement reads its orders from this list.
    GravarOrdensCandidatas(*candidatas);

    Q_OrdemProducao->Close();
    Q_OrdemProducao->ParamByName(QStringLiteral("CODIGO_PRODUTO")).AsString(FCodigoProduto);
    Q_OrdemProducao->Open();
    // When several candidates match, the first row in the statement's order is the one used by the
    // reading.
    Q_OrdemProducao->First();
    if (Q_OrdemProducao->FieldByName(QStringLiteral("ID_TABELA_PCP")).AsFloat() == 0)
        vERRO = ERROR_0006;
}

// The candidates go to the session's in-list (key 9) that the order statement reads. The list
// stays on the server until rewritten, so the same list as the box before (the usual case on a
// line) is not written again; a new session (a reset) starts without it.
void TThreadLeitura::GravarOrdensCandidatas(TQuery &candidatas)
{
    // Kept in row order, since the comparison below is by position: the same orders in another
    // sequence are written again.
    QList<double> ordens;
    for (candidatas.First(); !candidatas.Eof(); candidatas.Next())
        ordens.append(candidatas.FieldByName(QStringLiteral("id_tabela_pcp")).AsFloat());
    // Puts the cursor back on the first row after the walk, as the caller handed it over.
    candidatas.First();
    const TDatabase *banco = TDatabase::PorNome(QStringLiteral("Data_Base"));
    const int sessao = banco ? banco->IdentificadorSessao() : 0;
    // Session 0 means there is no known connection and so no proof that the list is still there;
    // it is then written every time.
    if (sessao != 0 && sessao == m_sessaoOrdensCandidatas && ordens == m_ordensCandidatas)
        return;
    m_sessaoOrdensCandidatas = 0; // a failure halfway leaves the list unknown
    // Cleared before filling, or orders of the previous product would stay in the list and could
    // be chosen.
    LimpaClausulaIn(9);
    for (const double ordem : std::as_const(ordens))
        InsereClausulaIn(9, ordem);
    // Remembered only after every insert went through. Setting the session last is what makes the
    // remembered list valid for the next box.
    m_ordensCandidatas = ordens;
    m_sessaoOrdensCandidatas = sessao;
}

// Runs the priority search again with the product code trimmed; the line and process bound by the
// caller stay in force.
void TThreadLeitura::BuscaOrdemPrioridade()
{
    Q_Prioridade_OP->Close();
    Q_Prioridade_OP->ParamByName(QStringLiteral("codigo_produto")).AsString(FCodigoProduto.trimmed());
    Q_Prioridade_OP->Open();
    if (!Q_Prioridade_OP->IsEmpty())
        generica = Q_Prioridade_OP->FieldByName(QStringLiteral("generica")).AsFloat();
}

// Works out the production, slaughter and print dates. Q_Parametros and Q_DetalhesProduto must be
// open.
void TThreadLeitura::CalculaDataProducao()
{
    const TQuery &d = *Q_DetalhesProduto;
    tipo_movimento = Q_Parametros->FieldByName(QStringLiteral("producao")).AsFloat();
    const TField dataItem = d.FieldByName(QStringLiteral("data_producao"));
    // A date set on the order's item wins over the clock; only without it is the company's start
    // of day considered.
    const TDateTime dia = dataItem.IsNull() ? diaDeProducao(*Q_Parametros, AgoraDaCaixa()) : dataItem.AsDateTime();
    data_producao = dia.paraQDateTime();
    const TField abate = d.FieldByName(QStringLiteral("DATA_ABATE"));
    data_abate = abate.IsNull() ? AgoraDaCaixa().paraQDateTime() : abate.AsQDateTime();
    const TField etiqueta = d.FieldByName(QStringLiteral("data_etiqueta"));
    // The printed date falls back in steps: the label date, then the item's production date, then
    // the production day just worked out.
    if (!etiqueta.IsNull())
        data_impressa = etiqueta.AsQDateTime();
    else if (!dataItem.IsNull())
        data_impressa = dataItem.AsQDateTime();
    else
        data_impressa = data_producao;
    // The same day kept as TDateTime, because the expiry date is reached by adding days to it.
    p_data = dia;
}

// Adds up the packaging weight to be deducted from the box. The parts are kept in members too,
// since the box row stores some of them separately.
void TThreadLeitura::CalculaTara()
{
    // Everything is zeroed before the first exit, so a reading without product details ends with a
    // tare of 0 and not with the last box's.
    p_pesoCarretilha = p_pesoGancheira = peso_embalagem_externa = tara_embalagem = taraAgregada = 0;
    peso_embalagem_agregado = p_tara = 0;
    Q_Tara->Close();
    if (!Q_DetalhesProduto->Active())
        return;
    const QString pecas = FPecas.trimmed();
    if (!pecas.isEmpty() && pecas != QLatin1String("0"))
        Q_Tara->ParamByName(QStringLiteral("p_qtd_pc")).AsFloat(FormatoLocal::atual().StrToFloatDef(pecas, 0));
    else if (Q_Tara->ParamByName(QStringLiteral("p_qtd_pc")).IsNull())
        Q_Tara->ParamByName(QStringLiteral("p_qtd_pc")).AsFloat(0);
    const TQuery &d = *Q_DetalhesProduto;
    Q_Tara->ParamByName(QStringLiteral("codigo_produto")).setValue(d.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsVariant());
    Q_Tara->ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP"))
        .AsFloat(Q_OrdemProducao->FieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).AsFloat());
    Q_Tara->Open();
    vUtilizaEmbalagemPlastica = Q_Tara->FieldByName(QStringLiteral("utiliza_embalagem_plastica")).AsFloat();
    peso_embalagem_externa = Q_Tara->FieldByName(QStringLiteral("PESO_EMBALAGEM")).AsFloat();
    tara_embalagem = Q_Tara->FieldByName(QStringLiteral("tara_embalagem")).AsFloat();
    double deducao = 0;
    // With plastic packaging the outer package's weight is exchanged for the plastic's. With outer
    // 1.2, plastic 0.3 and a total tare of 1.5, the deduction is 0.9 and the tare becomes 0.6.
    if (vUtilizaEmbalagemPlastica == 1) {
        peso_embalagem_agregado = Q_Tara->FieldByName(QStringLiteral("peso_embalagem_plastica")).AsFloat();
        taraAgregada = peso_embalagem_externa;
        deducao = peso_embalagem_externa - peso_embalagem_agregado;
    }
    const double programada = Q_Tara->FieldByName(QStringLiteral("tara_embalagem_prg")).AsFloat();
    // A scheduled tare above zero replaces the product's total; the plastic deduction applies to
    // either.
    p_tara = (programada > 0 ? programada : Q_Tara->FieldByName(QStringLiteral("TARA_TOTAL")).AsFloat()) - deducao;
    // Only the CCO classification adds these two weights. Each takes the product's own value when
    // above zero and otherwise the company's parameter; the second also needs utiliza_gancheira
    // set.
    if (d.FieldByName(QStringLiteral("tipo_classificacao")).AsString() == QLatin1String("CCO")) {
        const double carretilha = d.FieldByName(QStringLiteral("tara_carretilha")).AsFloat();
        p_pesoCarretilha =
            carretilha > 0 ? carretilha : Q_Parametros->FieldByName(QStringLiteral("tara_carretilha")).AsFloat();
        if (d.FieldByName(QStringLiteral("utiliza_gancheira")).AsFloat() == 1) {
            const double gancheira = d.FieldByName(QStringLiteral("tara_gancheira")).AsFloat();
            p_pesoGancheira =
                gancheira > 0 ? gancheira : Q_Parametros->FieldByName(QStringLiteral("tara_gancheira")).AsFloat();
        }
    }
    p_tara = p_tara + p_pesoCarretilha + p_pesoGancheira;
}

// Decides whether the piece control applies to this reading. It starts switched off, and each
// early exit leaves it so.
void TThreadLeitura::ControlesDestino()
{
    utilizaControlePC = false;
    if (Q_DetalhesProduto->FieldByName(QStringLiteral("OPERACAO")).AsString() != QLatin1String("P"))
        return;
    try {
        TQuery destino;
        const TField ordemVenda = Q_DetalhesProduto->FieldByName(QStringLiteral("ID_ORDEM_VENDA"));
        // Without a sales order the settings come from the domestic destination of type D with the
        // lowest id; with one, from the destination of that sales order.
        if (ordemVenda.IsNull()) {
            destino.SQL = QStringList{
                QStringLiteral("select da.utiliza_controle_peca, da.data_producao_data_abate"),
                QStringLiteral("  from orvex_pec.destino_abate da"),
                QStringLiteral(" where DA.MERCADO_INTERNO = 1"),
                QStringLiteral("   and DA.TIPO_DESTINO = 'D'"),
                QStringLiteral(" order by da.id_destino_abate")};
        } else {
            destino.SQL = QStringList{
                QStringLiteral("select da.utiliza_controle_peca, da.data_producao_data_abate"),
                QStringLiteral("  from orvex_ven.ordem_venda ov"),
                QStringLiteral("  join orvex_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate"),
                QStringLiteral(" where ov.id_ordem_venda = :ID_ORDEM_VENDA")};
            destino.ParamByName(QStringLiteral("ID_ORDEM_VENDA")).AsFloat(ordemVenda.AsFloat());
        }
        destino.Open();
        // Both sides must agree: the destination asks for the control and the line has not
        // disabled it.
        if (!destino.IsEmpty())
            utilizaControlePC = destino.FieldByName(QStringLiteral("UTILIZA_CONTROLE_PECA")).AsFloat() == 1
                && Q_LinhaProducao->FieldByName(QStringLiteral("DESATIVAR_CONTROLE_PC_PRODUZ")).AsFloat() == 0;
    } catch (const Excecao &) {
        utilizaControlePC = false; // the piece control stays off when its settings cannot be read
    }
}

// Closes the order item once its running total reaches the planned quantity. From then on
// BuscaProduto refuses further readings of it with ERROR_0016.
void TThreadLeitura::VerificaQuantidadeProduzida()
{
    const TQuery &d = *Q_DetalhesProduto;
    // The unit decides which total is compared: boxes for products counted in units, weight for
    // the others.
    const bool unidades = d.FieldByName(QStringLiteral("tipo_unidade_medida")).AsString() == QLatin1String("U");
    TQuery q;
    q.SQL = QStringList{
        QStringLiteral("select pr.codigo_produto, coalesce(i.quantidade_produzir, 0) quantidade_produzir,"),
        // The item's running total, kept by the box table's trigger: no sum over the item's boxes.
        unidades ? QStringLiteral("       coalesce((select t.caixas from orvex_pcp.item_tabela_pcp_produzido t")
                 : QStringLiteral("       coalesce((select t.peso from orvex_pcp.item_tabela_pcp_produzido t"),
        QStringLiteral("                  where t.id_item_tabela_pcp = i.id_item_tabela_pcp), 0) quantidade_produzida"),
        QStringLiteral("  from orvex_pcp.item_tabela_pcp i"),
        QStringLiteral("  join orvex_ven.produto pr on pr.sequencial_produto = i.sequencial_produto"),
        QStringLiteral(" where i.id_item_tabela_pcp = :id_item_tabela_pcp"),
        QStringLiteral("   and pr.codigo_produto = :codigo_produto")};
    // Item and product are both matched; if they do not belong together no row comes back and
    // nothing is closed.
    q.ParamByName(QStringLiteral("id_item_tabela_pcp")).AsFloat(d.FieldByName(QStringLiteral("id_item_tabela_pcp")).AsFloat());
    q.ParamByName(QStringLiteral("codigo_produto")).AsString(FCodigoProduto);
    q.Open();
    if (q.IsEmpty())
        return;
    // Equality closes the item: with 100 planned, 99 leaves it open and 100 or more closes it.
    if (q.FieldByName(QStringLiteral("quantidade_produzir")).AsFloat()
        > q.FieldByName(QStringLiteral("quantidade_produzida")).AsFloat())
        return;
    TQuery fechar;
    // The condition on the state makes a repeated closing change nothing, for instance when a
    // later box passes the quantity again.
    fechar.SQL = QStringList{QStringLiteral("update orvex_pcp.item_tabela_pcp set situacao = 'C'"),
                             QStringLiteral(" where id_item_tabela_pcp = :id_item_tabela_pcp"),
                             QStringLiteral("   and sequencial_produto = :sequencial_produto"),
                             QStringLiteral("   and situacao <> 'C'")};
    fechar.ParamByName(QStringLiteral("id_item_tabela_pcp")).AsFloat(d.FieldByName(QStringLiteral("id_item_tabela_pcp")).AsFloat());
    fechar.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(d.FieldByName(QStringLiteral("sequencial_produto")).AsFloat());
    fechar.ExecSQLSemResposta();
}

// Gives the product's net weight as a suggestion. A failed query yields 0 instead of an exception,
// so a caller cannot tell a database error from a weight of zero.
double TThreadLeitura::SugerePesoPadrao(const QVariant &codigoProduto)
{
    try {
        TQuery q;
        q.SQL = QStringList{QStringLiteral("select peso_liquido from orvex_ven.produto where codigo_produto = :codigo_produto")};
        q.ParamByName(QStringLiteral("codigo_produto")).setValue(codigoProduto);
        q.Open();
        return q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat();
    } catch (const Excecao &) {
        return 0;
    }
}

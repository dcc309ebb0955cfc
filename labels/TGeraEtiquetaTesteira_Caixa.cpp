// The box behind each label: its number, its record in stock and the records that come with it
// (the box it replaces, its internal labels, the production log, its slaughter lots).
#include "TGeraEtiquetaTesteira.h"

#include "ConversaoValor.h"
#include "EtiquetaZPL.h"
#include "Excecao.h"
#include "FormatoLocal.h"
#include "NumeroCaixa.h"
#include "Rotinas.h"
#include "TQuery.h"

namespace {

using namespace TipoDadoEtiqueta;

// The ERP keeps "none" as null in these columns, where the request says 0.
QVariant nuloSeZero(double valor)
{
    return valor == 0 ? QVariant() : QVariant(valor);
}

// The same rule for values that may already be null. Anything that converts to the number 0
// becomes null, while text that is not a number fails the conversion and passes through unchanged:
// 0.0 gives null, 37 stays 37.
QVariant nuloSeZero(const QVariant &valor)
{
    if (ConversaoValor::ehNulo(valor))
        return QVariant();
    bool ok = false;
    const double d = valor.toDouble(&ok);
    return ok && d == 0 ? QVariant() : valor;
}

QVariant dataHora(const TDateTime &valor)
{
    return QVariant(valor.paraQDateTime());
}

// Each placeholder has an entry of the same name in the list of InserirCaixa, so a column added
// here needs its placeholder and its entry there as well. The production, expiry and printing
// dates are bound with their time and cut to the day by the casts; the slaughter and freezing
// dates are bound as plain dates and need no cast.
const char *const kInsereCaixa =
    "insert into orvex_pcp.lote_entrada\n"
    "  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,\n"
    "   especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total,\n"
    "   reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma,\n"
    "   id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo,\n"
    "   codigo_sif, id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, nome_terminal,\n"
    "   peso_padrao_real, id_processo, agruparprocesso, utiliza_processo_producao, qtde_vara,\n"
    "   id_recipiente_industrial, tara_total_vara, peso_recipiente, id_recepcao_origem, id_rastreio_origem)\n"
    "values\n"
    "  (:id_lote_entrada, :numero_caixa, cast(:data_producao as date), :sequencial_produto, :peso,\n"
    "   :tipo_movimento, :especie_movimento, :id_parametro_lote, cast(:data_validade as date), :quantidade,\n"
    "   :tipo_embalagem, :tara_total, :reimpressao, :producao, :reprocessamento, :tara_embalagem,\n"
    "   :tara_caixa, :id_tabela_pcp, :id_idioma, :id_item_tabela_pcp, cast(:data_impressa as date),\n"
    "   :data_abate, :id_lote_anterior, :data_congelamento, :sexo, :codigo_sif, :id_local_producao,\n"
    "   :id_linha_producao, :id_ordem_venda, :id_pallet, :nome_terminal, :peso_padrao_real, :id_processo,\n"
    "   :agruparprocesso, :utiliza_processo_producao, :qtde_vara, :id_recipiente_industrial,\n"
    "   :tara_total_vara, :peso_recipiente, :id_recepcao_origem, :id_rastreio_origem)";

// The replaced box leaves stock: marked reprocessed and cancelled, and an exit written to the
// ledger. One statement, so the mark and the ledger row stand or fall together; a box that
// does not exist (or whose product has no material) changes nothing.
const char *const kBaixaReprocessada =
    "with anterior as (\n"
    "  select l.id_lote_entrada, l.sequencial_produto, l.numero_caixa, l.data_producao, l.peso,\n"
    "         l.tipo_movimento, l.especie_movimento,\n"
    "         coalesce(l.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado\n"
    "    from orvex_pcp.lote_entrada l\n"
    "    join orvex_ven.produto p on p.sequencial_produto = l.sequencial_produto\n"
    "    join orvex_mat.material m on m.codigo_material = p.codigo_material\n"
    "   where l.id_lote_entrada = :id_lote_entrada),\n"
    "marcada as (\n"
    "  update orvex_pcp.lote_entrada l set reprocessamento = 1, cancelado = 1\n"
    "   where l.id_lote_entrada in (select id_lote_entrada from anterior)\n"
    "  returning l.id_lote_entrada)\n"
    "select orvex_pcp.pkg_conta_corrente_lote_incluir(\n"
    "         a.id_lote_entrada, null, null, null, null, null, a.sequencial_produto,\n"
    "         a.codigo_almoxarifado, a.numero_caixa, a.data_producao, a.peso, a.id_lote_entrada,\n"
    "         a.tipo_movimento, a.especie_movimento, null, 'S', 0) id_conta_corrente_lote\n"
    "  from anterior a\n"
    " where exists (select 1 from marcada)";

// Run once per internal label; an id that matches no row changes nothing and raises no error.
const char *const kLigaEtiquetaInterna =
    "update orvex_pcp.etiqueta_interna set id_lote_entrada = :id_lote_entrada\n"
    " where id_etiqueta_interna = :id_etiqueta_interna";

// The creation time and the user come from the database session, not from the terminal, and
// origem_automatica is fixed at 0. The remaining columns are bound by InserirProducaoAutomatica.
const char *const kInsereProducaoAutomatica =
    "insert into orvex_pcp.producao_automatica\n"
    "  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,\n"
    "   data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)\n"
    "values\n"
    "  (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao,\n"
    "   orvex.sysdate(), session_user, :string_plc, :mensagem_erro, :id_tabela_pcp, 0)";

// Adds the box's pieces to its row of the slaughter lot, or starts the row.
const char *const kSomaLoteAbate =
    "with somada as (\n"
    "  update orvex_pcp.lote_entrada_lote_abate set quantidade_peca = quantidade_peca + :quantidade_peca\n"
    "   where id_lote_entrada = :id_lote_entrada and id_lote_abate = :id_lote_abate\n"
    "  returning 1)\n"
    "insert into orvex_pcp.lote_entrada_lote_abate\n"
    "  (quantidade_peca, id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate)\n"
    "select :quantidade_peca, :id_lote_entrada_lote_abate, :id_lote_entrada, :id_lote_abate\n"
    " where not exists (select 1 from somada)";

} // namespace

// Returns the number without storing it in the request. The factory code is passed by address, as
// the request's own field, and Execute later copies that field into the result. The shared
// readings let requests of one station run reuse answers that do not change during it.
QString TGeraEtiquetaTesteira::GerarNumeroCaixaEtiqueta()
{
    return GerarNumeroCaixa(dataBaseNameThread, etiqueta.idLinhaProducao, &etiqueta.codigoFabricaCodBar,
                            m_leituras.get());
}

// Records the label's box and what hangs on it. The box goes first because the internal labels and
// the production log refer to its new id. The replaced box is written off only after the new one
// was inserted, so a failed insert leaves the old box untouched. A label that was not validated
// records nothing.
void TGeraEtiquetaTesteira::GerarLoteEntrada()
{
    if (!validouEtq)
        return;
    try {
        InserirCaixa();
        if (etiqueta.reprocessamento == 1)
            BaixarCaixaReprocessada();
        LigarEtiquetasInternas();
        if (etiqueta.geraProducaoAutomatica)
            InserirProducaoAutomatica();
    } catch (const std::exception &erro) {
        // Does not return: it takes the box back and throws AbortoEtiqueta. The code 05- in the
        // cancellation reason marks a failure in this group of steps, as against 06- for the
        // slaughter lots.
        FalharRegistroCaixa(QStringLiteral("05-"), erro);
    }
}

void TGeraEtiquetaTesteira::InserirCaixa()
{
    const TEtiqueta &e = etiqueta;
    // A failure before the new id is known must not leave an earlier label's box as the one
    // that the cancellation deletes.
    m_resultado.idLoteEntradaGerado = QVariant();
    TQuery q(dataBaseNameThread);
    q.SQL << QString::fromUtf8(kInsereCaixa);
    // The id is drawn before the insert and kept in the result, because the later steps link their
    // rows to it and the cancellation needs it even when the insert itself fails.
    m_resultado.idLoteEntradaGerado = RetornaSequencia(QStringLiteral("orvex_pcp.sq_lote_entrada"));
    // Placeholder, value and type travel together because a null QVariant carries no type of its
    // own. Some fields go to columns of another name: the net weight to peso, qtdPC to quantidade,
    // tara to tara_total and idLoteAnteriorRep to id_lote_anterior. Only the values wrapped in
    // nuloSeZero turn 0 into null; a 0 in qtde_vara or tara_caixa, for example, is handed on as 0.
    const std::initializer_list<std::tuple<const char *, QVariant, quint8>> valores{
        {"id_lote_entrada", m_resultado.idLoteEntradaGerado, Real},
        {"numero_caixa", e.numeroCaixa, Texto},
        {"data_producao", dataHora(e.dataProducao), DataHora},
        {"sequencial_produto", e.sequencialProduto, Real},
        {"peso", e.pesoLiquido, Real},
        {"tipo_movimento", e.tipoMovimento, Real},
        {"especie_movimento", e.especieMovimento, Texto},
        {"id_parametro_lote", e.idParametroLote, Real},
        {"data_validade", dataHora(e.dataValidade), DataHora},
        {"quantidade", e.qtdPC, Inteiro},
        {"tipo_embalagem", e.tipoEmbalagem, Real},
        {"tara_total", e.tara, Real},
        {"reimpressao", e.reimpressao, Inteiro},
        {"producao", e.producao, Inteiro},
        {"reprocessamento", e.reprocessamento, Inteiro},
        {"tara_embalagem", e.taraEmbalagem, Real},
        {"tara_caixa", e.taraCaixa, Real},
        {"id_tabela_pcp", e.idTabelaPcp, Real},
        {"id_idioma", e.idIdioma, Real},
        {"id_item_tabela_pcp", e.idItemTabelaPcp, Real},
        {"data_impressa", dataHora(e.dataImpressa), DataHora},
        {"data_abate", e.dataAbate, Data},
        {"id_lote_anterior", e.idLoteAnteriorRep, Real},
        {"data_congelamento", e.dataCongelamento, Data},
        {"sexo", e.sexo, Texto},
        {"codigo_sif", e.codigoSif, Texto},
        {"id_local_producao", e.idLocalProducao, Real},
        {"id_linha_producao", e.idLinhaProducao, Real},
        {"id_ordem_venda", e.idOrdemVenda, Real},
        {"id_pallet", e.idPallet, Real},
        {"nome_terminal", e.nomeTerminal, Texto},
        {"peso_padrao_real", nuloSeZero(e.pesoPadraoReal), Real},
        {"id_processo", nuloSeZero(e.idProcesso), Real},
        {"agruparprocesso", e.agruparProcesso, Texto},
        {"utiliza_processo_producao", e.utilizaProcessoProducao ? 1 : 0, Inteiro},
        {"qtde_vara", e.qtdeVara, Real},
        {"id_recipiente_industrial", nuloSeZero(e.idRecipienteIndustrial), Real},
        {"tara_total_vara", e.taraTotalVara, Real},
        {"peso_recipiente", e.pesoRecipiente, Real},
        {"id_recepcao_origem", nuloSeZero(e.idRecepcaoOrigem), Real},
        {"id_rastreio_origem", nuloSeZero(e.idRastreioOrigem), Real},
    };
    for (const auto &[nome, valor, tipo] : valores)
        VincularValorEtiqueta(q, QString::fromLatin1(nome), valor, tipo);
    q.ExecSQL();
}

// Takes the box named by idLoteAnteriorRep out of stock. With a null id the comparison in the
// statement matches no row, so nothing is marked and no ledger row is written.
void TGeraEtiquetaTesteira::BaixarCaixaReprocessada()
{
    TQuery q(dataBaseNameThread);
    q.SQL << QString::fromUtf8(kBaixaReprocessada);
    VincularValorEtiqueta(q, QStringLiteral("id_lote_entrada"), etiqueta.idLoteAnteriorRep, Real);
    // Opened rather than executed because the statement is a select that calls the ledger
    // function; the id it returns is not needed.
    q.Open();
}

void TGeraEtiquetaTesteira::LigarEtiquetasInternas()
{
    // Both conditions must hold to leave early: a window that set the reopen hook is still told
    // when the box takes no internal labels, and the loop below then runs zero times.
    if (etiqueta.idsEtiquetasInternas.isEmpty() && !m_janela.reabrirEtiquetasInternas)
        return;
    TQuery q(dataBaseNameThread);
    q.SQL << QString::fromUtf8(kLigaEtiquetaInterna);
    for (const QVariant &id : etiqueta.idsEtiquetasInternas) {
        // The same query object serves all the labels: the box id is the same in each round and
        // the internal label's id changes.
        VincularValorEtiqueta(q, QStringLiteral("id_lote_entrada"), m_resultado.idLoteEntradaGerado, Real);
        VincularValorEtiqueta(q, QStringLiteral("id_etiqueta_interna"), id, Real);
        q.ExecSQL();
    }
    // Reached once the loop has ended without an exception, so the window is not asked to reopen
    // the labels after a failed link.
    ReabrirEtiquetasInternas();
}

// Writes the log row of an automatic production for the box just inserted, so it relies on
// idLoteEntradaGerado being set by InserirCaixa. The row's own id is drawn by a separate query
// first.
void TGeraEtiquetaTesteira::InserirProducaoAutomatica()
{
    const TEtiqueta &e = etiqueta;
    TQuery id(dataBaseNameThread);
    id.SQL << QStringLiteral("select nextval('orvex_pcp.sq_producao_automatica') id_producao_automatica from dual");
    id.Open();
    // The net weight is multiplied by 1000 to give grams, and the pieces are padded to two digits.
    // A reading of ABC with 5 pieces and 12.5 kg gives ABC%05%12500g.
    const FormatoLocal &formato = FormatoLocal::atual();
    // The reading as the equipment would have sent it: pre-label, pieces and grams.
    const QString stringPlc = e.PreEtiquetasLeitura + QLatin1Char('%')
        + formato.FormatFloat(QStringLiteral("00"), e.PreEtiquetaQtdePecas) + QLatin1Char('%')
        + formato.FloatToStr(e.pesoLiquido * 1000) + QLatin1Char('g');
    TQuery q(dataBaseNameThread);
    q.SQL << QString::fromUtf8(kInsereProducaoAutomatica);
    VincularValorEtiqueta(q, QStringLiteral("id_producao_automatica"), id.FieldByName(QStringLiteral("id_producao_automatica")).AsVariant(), Real);
    VincularValorEtiqueta(q, QStringLiteral("id_linha_producao"), e.idLinhaProducao, Real);
    VincularValorEtiqueta(q, QStringLiteral("id_pre_etiqueta"), e.PreEtiquetaID, Real);
    VincularValorEtiqueta(q, QStringLiteral("id_lote_entrada"), m_resultado.idLoteEntradaGerado, Real);
    VincularValorEtiqueta(q, QStringLiteral("data_producao"), dataHora(e.dataProducao), Data);
    VincularValorEtiqueta(q, QStringLiteral("string_plc"), stringPlc, Texto);
    // This column gets a fixed note on where the row came from, although nothing failed.
    VincularValorEtiqueta(q, QStringLiteral("mensagem_erro"), QStringLiteral("Gerado Lote Entrada (Saída de Produção)"), Texto);
    VincularValorEtiqueta(q, QStringLiteral("id_tabela_pcp"), e.idTabelaPcp, Real);
    q.ExecSQL();
}

// Adds the box's pieces to its slaughter lots, using the id that InserirCaixa left in the result,
// so it must run after GerarLoteEntrada for the same label.
void TGeraEtiquetaTesteira::AtualizarLoteAbate()
{
    // This check comes before the list is taken, so a label that was not validated leaves the list
    // in the request.
    if (!validouEtq || !etiqueta.listaLoteAbate)
        return;
    // The list is used by the request's first label only; later labels find it gone.
    const std::shared_ptr<ListaLoteAbate> lista = std::move(etiqueta.listaLoteAbate);
    try {
        TQuery q(dataBaseNameThread);
        q.SQL << QString::fromUtf8(kSomaLoteAbate);
        // Items that repeat a lot add up: for one box, 3 pieces and then 2 of the same lot insert
        // a row with 3 and then raise it to 5.
        for (const auto &item : *lista) {
            // An item without a lot object is not skipped: a default-built TLoteAbate stands in
            // for it, which avoids following a null pointer, and its default values are bound.
            const TLoteAbate semLote;
            const TLoteAbate &lote = item.second ? *item.second : semLote;
            VincularValorEtiqueta(q, QStringLiteral("quantidade_peca"), lote.quantidadePeca, Real);
            // Drawn for every item, whether or not it starts a row.
            VincularValorEtiqueta(q, QStringLiteral("id_lote_entrada_lote_abate"),
                     RetornaSequencia(QStringLiteral("ORVEX_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE")), Real);
            VincularValorEtiqueta(q, QStringLiteral("id_lote_entrada"), m_resultado.idLoteEntradaGerado, Real);
            VincularValorEtiqueta(q, QStringLiteral("id_lote_abate"), lote.idLoteAbate, Real);
            q.ExecSQL();
        }
    } catch (const std::exception &erro) {
        // Rows of earlier items may already have been written by now; the whole box is taken back,
        // not just the failing item.
        FalharRegistroCaixa(QStringLiteral("06-"), erro);
    }
}

// The common end of a failed box record, called from the catch blocks of GerarLoteEntrada and
// AtualizarLoteAbate. It leaves by throwing, so the steps that would follow in those callers do
// not run for this label.
void TGeraEtiquetaTesteira::FalharRegistroCaixa(const QString &codigo, const std::exception &erro)
{
    const QString mensagem =
        QStringLiteral("Problemas ao gerar Etiqueta Testeira! ") + QLatin1Char('\r') + MensagemDaExcecao(erro);
    // The operator sees the text without the code; the cancellation reason has it in front, as in
    // 05-Problemas ao gerar Etiqueta Testeira! followed by the error's message. The box is taken
    // back after the message call returns.
    MostrarMensagem(mensagem, 12, true);
    CancelarCaixa(codigo + mensagem);
    throw AbortoEtiqueta();
}

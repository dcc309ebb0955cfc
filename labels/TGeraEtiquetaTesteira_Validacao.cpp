// Whether a label request may go on: the checks run before its box is recorded and printed.
// The first failed check decides and shows its message; the rest are skipped, except the
// return balance of a raw-material return label, which the operator must see in any case.
#include "TGeraEtiquetaTesteira.h"

#include "ConsultasValidacao.h"
#include "ConversaoValor.h"
#include "EtiquetaZPL.h"
#include "Excecao.h"
#include "FormatoLocal.h"
#include "Rotinas.h"
#include "TQuery.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

// A failed check; an empty text fails the label without a message.
struct Falha {
    QString texto;
    // Font size handed to MostrarMensagem with the text; it stays at 0 in the textless failure,
    // where no message is shown.
    int tamanhoFonte = 0;
};
using Conferencia = std::optional<Falha>;
using Verificacao = std::function<Conferencia()>;

// Asked for at each use instead of being kept, so the figures and dates in the messages follow
// whatever FormatoLocal::atual() returns at that moment.
const FormatoLocal &formato()
{
    return FormatoLocal::atual();
}

QString dataCurta(TDateTime valor)
{
    return formato().DateToStr(valor.data());
}

using Parametros = std::initializer_list<std::pair<const char *, QVariant>>;

// One of the checks' statements on the thread's connection, every value bound by its type.
void preparar(TQuery &q, const QStringList &sql, Parametros parametros)
{
    // The text goes in before the values, since the parameters bound below are the ones named in
    // it.
    q.SQL = sql;
    for (const auto &[nome, valor] : parametros)
        q.ParamByName(QString::fromLatin1(nome)).setValue(valor);
}

// The first row's number of one of the checks' statements; no row reads as 0.
double lerNumero(const QString &banco, const QStringList &sql, Parametros parametros, const QString &campo)
{
    TQuery q(banco);
    preparar(q, sql, parametros);
    q.Open();
    // Both callers take 0 as nothing left, so a missing row works against the label: 10 pieces
    // fail against a remainder of 0, and a return of 12.5 kg fails against a balance of 0.
    return q.IsEmpty() ? 0.0 : q.FieldByName(campo).AsFloat();
}

// --- Pieces against the traced raw material -------------------------------------------------

// The checks' messages are the operator's (the ERP's screens show them) and go through the
// translations; what the request records never comes from them.
QString mensagemPecasRastreadas(int informadas, double restante)
{
    // The context is spelled out because a free function has no tr() of its own. The source text
    // is also the key of its translation, so a changed word here needs the same change in the
    // translation files. Both values go into one arg() call, which fills %1 and %2 in a single
    // pass.
    return QCoreApplication::translate("TGeraEtiquetaTesteira", "Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) ultrapassou a "
                 "quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!")
        .arg(QString::number(informadas), formato().FloatToStr(restante));
}

// A return label is held to the remainder twice, first by its number of labels and then by its
// pieces; other labels only by their pieces. With 30 remaining, a return of 40 labels fails the
// first test, one of 20 labels and 35 pieces fails the second, and exactly 30 passes both.
Conferencia conferirPecasRastreadas(const TEtiqueta &e, const QString &banco)
{
    double restante = 0.0;
    try {
        restante = lerNumero(banco, ConsultasValidacao::QuantidadePcRestante(),
                             {{"ID_ITEM_TABELA_PCP", e.idItemTabelaPcp}, {"CODIGO_PRODUTO", e.codigoProduto}},
                             QStringLiteral("QUANTIDADE_PC_RESTANTE"));
    } catch (const std::exception &) {
        // A remainder that cannot be read refuses the label, without a message, instead of
        // counting as enough.
        return Falha{};
    }
    if (e.etiquetaRetornoMateriaPrima && restante < e.qtdEtiquetas)
        return Falha{mensagemPecasRastreadas(e.qtdEtiquetas, restante), 18};
    if (restante < e.qtdPC)
        return Falha{mensagemPecasRastreadas(e.qtdPC, restante), 18};
    return {};
}

// ValidarEtiqueta runs this for lines of origin "T", in place of the order checks. It matters only
// when the code is to be printed in the barcode: a blank one is then refused, with the number of
// the line that has to be set up.
Conferencia conferirCodigoFabrica(const TEtiqueta &e)
{
    if (!e.imprimeCodigoFabricaCodBar || !e.codigoFabricaCodBar.isEmpty())
        return {};
    return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha "
                       "código => %1")
                     .arg(formato().FloatToStr(e.idLinhaProducao)),
                 20};
}

// --- The request's own fields ----------------------------------------------------------------

QVariant valorOuNulo(const QString &tabela, const QString &campo, const QString &campoChave, const QVariant &chave,
                     const QString &condicao = QString())
{
    // A lookup that throws is read like one that found nothing. The null goes on to conferirCampos
    // or conferirIdioma, which refuse the label with their own message instead of the database's.
    try {
        return RetornaValorCampo(tabela, campo, campoChave, chave, condicao);
    } catch (const std::exception &) {
        return QVariant();
    }
}

// Each limit counts only under its own flag, and both limits are themselves allowed: with a
// minimum of 10 and a maximum of 20, 9 and 21 pieces fail while 10 and 20 pass.
Conferencia conferirQuantidades(const TEtiqueta &e)
{
    if (e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: %1 )")
                         .arg(e.qtdPcMinima),
                     20};
    if (e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )")
                         .arg(e.qtdPcMaxima),
                     20};
    return {};
}

// Order and lot found by their lookups (null when missing); a missing order or lot, product,
// piece count, a negative tare or a zero weight stop the label before any piece limit.
Conferencia conferirCampos(const TEtiqueta &e, const QVariant &ordem, const QVariant &lote)
{
    if (ConversaoValor::ehNulo(ordem))
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Ordem de Produção não informada!\rÉ necessário Informar!"), 24};
    if (ConversaoValor::ehNulo(lote))
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Informe o Lote!"), 35};
    if (e.codigoProduto.trimmed().isEmpty())
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Informe o Produto!"), 35};
    if (e.qtdPC == 0)
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Informe a Quantidade de Peças!"), 35};
    // Tare and weight are judged only when the request asks for it, and a tare of 0 is accepted.
    if (e.validaTara && e.tara < 0)
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Tara inválida, não pode ser negativa!"), 30};
    if (e.validaPeso && e.pesoLiquido == 0)
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Peso inválido!\rPeso 0(zerado)!"), 30};
    // Comes last, so a piece count of 0 has already been answered with its own message and never
    // shows up as below the minimum.
    return conferirQuantidades(e);
}

// --- The order item ----------------------------------------------------------------------------

Conferencia situacaoItem(const TEtiqueta &e, TQuery &q)
{
    const QString situacao = q.FieldByName(QStringLiteral("situacao")).AsString();
    if (situacao == QLatin1String("P"))
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Item em Pausa!"), 35};
    if (situacao == QLatin1String("C"))
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Item já concluído!"), 35};
    // Labels and production entered by hand exclude each other on an item: any quantity above 0
    // here refuses the label, whatever status got past the two tests above.
    if (q.FieldByName(QStringLiteral("quantidade_produzida")).AsFloat() > 0)
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Operação não permitida! Já existe lançamento de produção manual para este produto %1 e "
                           "OP %2 !")
                         .arg(e.codigoProduto, TextoValorEtiqueta(e.idTabelaPcp)),
                     18};
    return {};
}

// An item without a row passes, while a query that fails refuses the label and shows the error
// itself, in a small font because such texts can be long.
Conferencia conferirItem(const TEtiqueta &e, const QString &banco)
{
    try {
        TQuery q(banco);
        preparar(q, ConsultasValidacao::SituacaoItem(),
                 {{"id_item_tabela_pcp", e.idItemTabelaPcp}, {"codigo_produto", e.codigoProduto}});
        q.Open();
        return q.IsEmpty() ? Conferencia() : situacaoItem(e, q);
    } catch (const std::exception &erro) {
        return Falha{MensagemDaExcecao(erro), 12};
    }
}

// What the item will have produced with this label: boxes for unit items, weight otherwise.
double producaoComEstaEtiqueta(const TEtiqueta &e, const TQuery &q)
{
    const bool retorno = e.etiquetaRetornoMateriaPrima;
    // For a unit item with 95 boxes made, an ordinary label gives 96 and a return of 10 labels
    // gives 105, as a return counts all its labels at once. By weight, 480 kg made plus a label of
    // 25.5 kg gives 505.5 kg.
    if (e.unidadeMedidaProduto == QLatin1String("U"))
        return q.FieldByName(QStringLiteral("quantidade")).AsFloat() + (retorno ? e.qtdEtiquetas : 1);
    return q.FieldByName(QStringLiteral("peso")).AsFloat() + (retorno ? e.pesoRetornoMateriaPrima : e.pesoLiquido);
}

void concluirItem(const TEtiqueta &e, const QString &banco)
{
    TQuery q(banco);
    preparar(q, ConsultasValidacao::ConcluirItem(),
             {{"id_item_tabela_pcp", e.idItemTabelaPcp}, {"sequencial_produto", e.sequencialProduto}});
    q.ExecSQL();
}

// A generic order has no end date: its item is closed by the label that goes past the planned
// quantity. That label's box is still made, unless it returns raw material.
Conferencia conferirOrdemGenerica(const TEtiqueta &e, const QString &banco)
{
    try {
        TQuery q(banco);
        preparar(q, ConsultasValidacao::ProducaoItem(),
                 {{"id_tabela_pcp", e.idTabelaPcp},
                  {"id_item_tabela_pcp", e.idItemTabelaPcp},
                  {"codigo_produto", e.codigoProduto}});
        q.Open();
        // Only an item in status "A" is measured against its plan; a missing item or one in
        // another status passes untouched.
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("situacao")).AsString() != QLatin1String("A"))
            return {};
        // Reaching the plan exactly leaves the item open. With 500 planned, a total of 500 returns
        // here and 500.5 goes on to close the item.
        if (producaoComEstaEtiqueta(e, q) <= q.FieldByName(QStringLiteral("quantidade_produzir")).AsFloat())
            return {};
        concluirItem(e, banco);
        // The item has already been closed by this point, so a refused return leaves it closed as
        // well.
        if (e.etiquetaRetornoMateriaPrima)
            return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"), 35};
    } catch (const std::exception &) {
    }
    return {};
}

// The language id becomes part of the lookup's condition, so only a finite number goes there.
std::optional<QString> numeroParaCondicao(const QVariant &valor)
{
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (!ok || !std::isfinite(numero))
        return std::nullopt;
    // Written with a decimal point whatever the locale, and with the fewest digits that give the
    // same number back: 2.0 becomes "2", and the condition reads ID_IDIOMA = 2.
    return QString::number(numero, 'g', QLocale::FloatingPointShortest);
}

Conferencia conferirIdioma(const TEtiqueta &e)
{
    // Three cases end in the same refusal: an id that is not a finite number, for which no lookup
    // is made, a lookup that fails, and a product without a description in that language.
    const std::optional<QString> idioma = numeroParaCondicao(e.idIdioma);
    const QVariant descricao = !idioma ? QVariant()
                                       : valorOuNulo(QStringLiteral("ORVEX_VEN.PRODUTO_PCP"), QStringLiteral("DESCRICAO"),
                                                     QStringLiteral("SEQUENCIAL_PRODUTO"), e.sequencialProduto,
                                                     QStringLiteral("ID_IDIOMA = ") + *idioma);
    if (ConversaoValor::ehNulo(descricao))
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Idioma não cadastrado para o produto selecionado!"), 20};
    return {};
}

Conferencia conferirFaixaPeso(const TEtiqueta &e)
{
    // Both ends of the range are allowed: between 5 and 10 kg, 5.000 and 10.000 pass and 10.001
    // fails.
    if (e.pesoLiquido <= e.pesoMaximo && e.pesoLiquido >= e.pesoMinimo)
        return {};
    return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Peso inválido!\rDeve estar entre %1 Kg e %2 Kg")
                     .arg(formato().FormatFloat(QStringLiteral("0.000"), e.pesoMinimo),
                          formato().FormatFloat(QStringLiteral("0.000"), e.pesoMaximo)),
                 23};
}

// --- Dates -----------------------------------------------------------------------------------

std::optional<double> lerDiasFuturosEstoque(const TEtiqueta &e, const QString &banco)
{
    // No row and a failed query both give no value, which is kept apart from 0: without a value
    // conferirHorizonteEstoque sets no limit, while 0 days would allow production dates up to
    // today only.
    try {
        TQuery q(banco);
        preparar(q, ConsultasValidacao::DiasFuturosEstoque(), {{"codigo_produto", e.codigoProduto}});
        q.Open();
        if (!q.IsEmpty())
            return q.FieldByName(QStringLiteral("dias_futuros_estoque")).AsFloat();
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

Conferencia conferirHorizonteEstoque(const TEtiqueta &e, const QString &banco, TDateTime agora)
{
    const std::optional<double> dias = lerDiasFuturosEstoque(e, banco);
    if (!dias)
        return {};
    // Whole days are compared on both sides, so the hour plays no part. On the 10th at 15:40 with
    // 5 days allowed, the limit is the 15th: a production date at any hour of the 15th passes and
    // one on the 16th fails.
    const TDateTime maior = agora.soData() + *dias;
    if (e.dataProducao.soData() <= maior)
        return {};
    return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Data de Produção(%1) inválida!!\rA maior data possível setada nos parâmetros de Materiais "
                       "(parâmetro \"Dias Futuro Estoque\") é %2.\rAltere o parâmetro ou modifique a data de "
                       "produção na Ordem de Produção.")
                     .arg(dataCurta(e.dataProducao), dataCurta(maior)),
                 20};
}

Conferencia conferirValidade(const TEtiqueta &e, TDateTime agora)
{
    // The time of day counts here, unlike in conferirHorizonteEstoque: at 08:00, an expiry set to
    // 00:00 of the same day is already past.
    if (e.dataValidade >= agora)
        return {};
    return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Data de Validade(%1) inválida!!").arg(dataCurta(e.dataValidade)), 20};
}

// --- Production control and yield ------------------------------------------------------------

Conferencia conferirOrdemIniciada(const TEtiqueta &e, const QString &banco)
{
    try {
        TQuery q(banco);
        preparar(q, ConsultasValidacao::SituacaoOrdem(), {{"id_tabela_pcp", e.idTabelaPcp}});
        q.Open();
        // The status is compared as a whole word, capital included, so an order in any other state
        // is refused.
        if (q.FieldByName(QStringLiteral("situacao")).AsString() != QLatin1String("Iniciada"))
            return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Ordem de Produção não Iniciada pelo Controle de Produção!"), 25};
    } catch (const std::exception &) {
    }
    return {};
}

Conferencia conferirParametroRendimento(const TEtiqueta &e, const QString &banco)
{
    try {
        TQuery q(banco);
        preparar(q, ConsultasValidacao::MateriaPrimaRendimento(), {{"sequencial_produto", e.sequencialProduto}});
        q.Open();
        // Only the presence of a row matters; its values are not read.
        if (q.IsEmpty())
            return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Rendimento ativado!!!\rProduto %1 não possui \"parâmetro de rendimento\" "
                               "cadastrado.\rProcesso abortado!")
                             .arg(e.codigoProduto.trimmed()),
                         25};
    } catch (const std::exception &) {
    }
    return {};
}

// --- Traced origin and raw-material returns -----------------------------------------------------

double pesoDaEtiqueta(const TEtiqueta &e)
{
    // For a return this is all the weight still to come back, not just this label's.
    // ProcessarEtiqueta takes each label's net weight off it after validation, so a return of 100
    // kg in labels of 25 kg is checked with 100, then 75, then 50, then 25.
    return e.etiquetaRetornoMateriaPrima ? e.pesoRetornoMateriaPrima : e.pesoLiquido;
}

Conferencia conferirSaldoRastreio(const TEtiqueta &e, const TRastreioOrigem &r)
{
    // The balance is compared only for items measured in KG, in upper or lower case; other units
    // pass. A label that uses up the balance exactly passes too.
    if (r.unidadeMedida.toUpper() != QLatin1String("KG") || pesoDaEtiqueta(e) <= r.saldoProduzir)
        return {};
    const QString mascara = QStringLiteral("#####0.00");
    return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade "
                       "Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5")
                     .arg(formato().FormatFloat(mascara, r.pesoRecepcionado),
                          formato().FormatFloat(mascara, r.pesoProduzido), formato().FloatToStr(r.idOrdemRecebimento),
                          dataCurta(r.dataRecebimento), formato().FloatToStr(r.idRastreioOrigem)),
                 18};
}

// The traced item's id reaches the statement as a number; any other value is a caller's
// mistake that must not read as "no such item" and let the label through.
double idRastreio(const QVariant &valor)
{
    bool ok = false;
    // Nothing in ValidarEtiqueta or ProcessarEtiqueta catches the exception thrown for a bad id,
    // so it leaves the label's processing altogether instead of counting as a failed check.
    const double id = valor.toDouble(&ok);
    if (!ok)
        throw Excecao(QStringLiteral("ID. Rastreio inválido: ") + valor.toString());
    return id;
}

Conferencia conferirSaldoRetorno(const TEtiqueta &e, const QString &banco)
{
    try {
        // An order without production orders has nothing to return.
        const double saldo = lerNumero(banco, ConsultasValidacao::SaldoRetorno(),
                                       {{"sequencial_produto", e.sequencialProduto}, {"id_tabela_pcp", e.idTabelaPcp}},
                                       QStringLiteral("SALDO_RETORNO"));
        // Returning the whole balance is allowed. With 80 kg available and 100 kg to return, the
        // message asks for the 20 kg that are missing.
        if (saldo - e.pesoRetornoMateriaPrima >= 0)
            return {};
        return Falha{QCoreApplication::translate("TGeraEtiquetaTesteira", "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                           "necessário que exista ao menos %1Kg lançados na Entrada da Produção !")
                         .arg(formato().FormatFloat(QStringLiteral("#,##0.000"), e.pesoRetornoMateriaPrima - saldo)),
                     25};
    } catch (const std::exception &) {
        return {};
    }
}

bool operacaoSemPedido(const QString &operacao)
{
    // These two codes drop the whole set of verificacoesPedido; the checks of verificacoesGerais
    // still apply to them.
    return operacao == QLatin1String("RE") || operacao == QLatin1String("RP");
}

// Checks that need the request to stand for an order of production: order, lot, product,
// quantities, the order item and, on generic orders, the item's planned quantity. The order
// and lot are looked up even when an earlier check already failed.
std::vector<Verificacao> verificacoesPedido(const TEtiqueta &e, const QString &banco)
{
    // These lookups run while the list is being built, not when its checks run, which is why a
    // failure found earlier does not spare them.
    const QVariant ordem = valorOuNulo(QStringLiteral("ORVEX_PCP.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"),
                                       QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
    const QVariant lote = valorOuNulo(QStringLiteral("ORVEX_PCP.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"),
                                      QStringLiteral("Numero_Lote"), e.numeroLote);
    // The list order is the order of the checks. The lambdas are called after this function has
    // returned, so its locals ordem and lote are copied into them, while e and banco refer to
    // objects of the caller that must outlive the list.
    std::vector<Verificacao> v{[&e, ordem, lote] { return conferirCampos(e, ordem, lote); },
                               [&e, &banco] { return conferirItem(e, banco); }};
    // This check can close the order item, so it has to stay behind the field and item checks: a
    // label refused by those never gets as far as closing anything.
    if (e.OrdemProducaoGenerica)
        v.push_back([&e, &banco] { return conferirOrdemGenerica(e, banco); });
    if (e.validaIdiomaProduto)
        v.push_back([&e] { return conferirIdioma(e); });
    if (e.validaPesoMinimoMaximo)
        v.push_back([&e] { return conferirFaixaPeso(e); });
    return v;
}

using LeitorRastreio = std::function<TRastreioOrigem(double)>;

// Dates, production control, yield and traced origin, whatever the line and the operation.
std::vector<Verificacao> verificacoesGerais(const TEtiqueta &e, const QString &banco, TDateTime agora,
                                            const LeitorRastreio &rastreio)
{
    std::vector<Verificacao> v;
    // The flag governs only the limit on the production date; the expiry check below is added
    // whatever it says.
    if (e.validarDataValidade)
        v.push_back([&e, &banco, agora] { return conferirHorizonteEstoque(e, banco, agora); });
    v.push_back([&e, agora] { return conferirValidade(e, agora); });
    const bool desossa = e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D");
    // Operation "RE" is left out here, though not from the yield check that follows.
    if (desossa && e.operacaoProcessoTela != QLatin1String("RE"))
        v.push_back([&e, &banco] { return conferirOrdemIniciada(e, banco); });
    // ProcessarEtiqueta sets producao to 1 after validation, when it goes on to record a box. The
    // first label is therefore judged by the value the request came with, and the labels after a
    // recorded box by 1.
    if (desossa && e.producao == 1)
        v.push_back([&e, &banco] { return conferirParametroRendimento(e, banco); });
    // The id is converted and the balance read inside the lambda, so neither happens when an
    // earlier check has failed. The reader is copied in because the list outlives this call.
    if (!ConversaoValor::ehNulo(e.idRastreioOrigem))
        v.push_back([&e, rastreio] { return conferirSaldoRastreio(e, rastreio(idRastreio(e.idRastreioOrigem))); });
    // A return needs a started order on any line, even under operation "RE", which the test above
    // leaves out.
    if (e.etiquetaRetornoMateriaPrima)
        v.push_back([&e, &banco] { return conferirOrdemIniciada(e, banco); });
    return v;
}

} // namespace

// Works through validouEtq alone: ProcessarEtiqueta sets it to true beforehand, and this method
// only ever turns it to false. The checks are first gathered in a list, order checks ahead of the
// general ones, and then run until one fails.
void TGeraEtiquetaTesteira::ValidarEtiqueta()
{
    const TEtiqueta &e = etiqueta;
    const QString &banco = dataBaseNameThread;
    // Read once, so that the production date and the expiry are judged against the same moment.
    const TDateTime agora = RetornaDataServidor();
    const auto aplicar = [this](const Conferencia &falha) {
        if (!falha)
            return;
        // Set before the message is shown, so the label already counts as failed while the
        // operator is reading, and also when the failure carries no text.
        validouEtq = false;
        if (!falha->texto.isEmpty())
            MostrarMensagem(falha->texto, falha->tamanhoFonte, true);
    };
    // Runs at once instead of joining the list, so its message comes before any other check's.
    if (e.validaPcPrdRastreabilidade)
        aplicar(conferirPecasRastreadas(e, banco));
    std::vector<Verificacao> v;
    // Lines of origin "T" have only the factory code checked here, with no order or lot required;
    // the general checks still follow for them.
    if (e.origemProcessoLinha == QLatin1String("T"))
        aplicar(conferirCodigoFabrica(e));
    else if (!operacaoSemPedido(e.operacaoProcessoTela))
        v = verificacoesPedido(e, banco);
    // Lends the method to the free functions above, which have no access to this object or its
    // connection.
    const LeitorRastreio rastreio = [this](double id) { return RetornaSaldoRastreio(id); };
    for (Verificacao &verificacao : verificacoesGerais(e, banco, agora, rastreio))
        v.push_back(std::move(verificacao));
    for (const Verificacao &verificacao : v) {
        // Tested before each check and not just after a failure in the list, so a label already
        // refused for its traced pieces or factory code runs none of them.
        if (!validouEtq)
            break;
        aplicar(verificacao());
    }
    // Stands outside the loop so that it also runs for a label already refused, which may then
    // show a second message. A sufficient balance does not undo the earlier failure.
    if (e.etiquetaRetornoMateriaPrima)
        aplicar(conferirSaldoRetorno(e, banco));
}

// Reads the traced item's received and produced weights along with the balance, since
// conferirSaldoRastreio needs the balance to decide and the others for its message. A query error
// is not caught here and goes up to the caller.
TRastreioOrigem TGeraEtiquetaTesteira::RetornaSaldoRastreio(double idRastreioOrigem)
{
    TQuery q(dataBaseNameThread);
    preparar(q, ConsultasValidacao::SaldoRastreio(), {{"id_recepcao_item_rastreado", idRastreioOrigem}});
    q.Open();
    TRastreioOrigem r;
    // With no row the record goes back as it was constructed, and conferirSaldoRastreio judges it
    // by its unit and balance like any other.
    if (q.IsEmpty())
        return r;
    r.idOrdemRecebimento = q.FieldByName(QStringLiteral("id_recepcao_produto")).AsFloat();
    r.dataRecebimento = q.FieldByName(QStringLiteral("data_recepcao")).AsDateTime();
    r.idRastreioOrigem = q.FieldByName(QStringLiteral("id_recepcao_item_rastreado")).AsFloat();
    r.pesoRecepcionado = q.FieldByName(QStringLiteral("peso_recepcionado")).AsFloat();
    r.pesoProduzido = q.FieldByName(QStringLiteral("peso_produzido")).AsFloat();
    r.saldoProduzir = q.FieldByName(QStringLiteral("saldo")).AsFloat();
    r.unidadeMedida = q.FieldByName(QStringLiteral("codigo_unidade_medida")).AsString();
    return r;
}

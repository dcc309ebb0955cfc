// The box label of a recorded box: the request filled from the reading, the order and the
// product, the layout chosen, and the label thread waited for.
#include "TThreadLeitura.h"

#include "Excecao.h"
#include "FormatoLocal.h"
#include "MensagensErro.h"
#include "MontagemEtiqueta.h"
#include "Rotinas.h"
#include "TEtiqueta.h"
#include "TGeraEtiquetaTesteira.h"
#include "TrabalhadorEtiquetas.h"
#include "TQuery.h"

#include <QTime>

#include <cmath>
#include <memory>

using namespace MensagensErro;

namespace {

// Three decimals, halves away from zero, on the decimal the value stands for (the fifteen
// significant digits the database layer stores): 1.0005, a binary hair below the half, goes
// up, and 0.06249951 goes down, as its fourth decimal says.
double arredondarTara(double valor)
{
    // The sign is dropped here and put back by copysign at the end, so the digits can be cut as
    // text and a negative half also moves away from zero.
    const QByteArray texto = QByteArray::number(std::fabs(valor), 'g', 15);
    if (texto.contains('e')) // below a ten-thousandth or beyond any weight: no half to decide
        return std::round(valor * 1e3) / 1e3;
    const qsizetype ponto = texto.indexOf('.');
    const QByteArray inteiros = ponto < 0 ? texto : texto.left(ponto);
    // The four zeros guarantee that three decimals and a fourth digit can be read: 1.5 gives
    // "50000", so 500 thousandths and a fourth digit of 0, and a whole number gives "0000".
    const QByteArray decimais = (ponto < 0 ? QByteArray() : texto.mid(ponto + 1)) + "0000";
    // For 1.0005 this is 1 * 1000 + 0 + 1 = 1001, as the fourth decimal is 5, which makes 1.001.
    // For 0.06249951 it is 0 + 62 + 0, as the fourth decimal is 4, which makes 0.062.
    const qint64 milesimos = inteiros.toLongLong() * 1000 + decimais.left(3).toLongLong() + (decimais[3] >= '5' ? 1 : 0);
    return std::copysign(milesimos / 1e3, valor);
}

// A column the query doesn't have and a column that is NULL both come back as a null QVariant, so
// the caller can't tell them apart and needs no check of its own.
QVariant campoOuNulo(const TQuery &q, const char *nome)
{
    const QString coluna = QString::fromLatin1(nome);
    if (!q.TemCampo(coluna))
        return {};
    const TField f = q.FieldByName(coluna);
    return f.IsNull() ? QVariant() : f.AsVariant();
}

} // namespace

// Each term is rounded before it is subtracted, and each difference again, so the result can
// differ from rounding the total once: 1.0004 less 0.0006 gives 1.000 - 0.001 = 0.999 here, while
// the plain difference 0.9998 would round to 1.000. The aggregated tare is rounded and added last.
double TThreadLeitura::TaraDaEtiqueta(double tara, double carretilha, double gancheira, double agregado,
                                      double taraAgregadaValor)
{
    const auto R = arredondarTara;
    return R(R(R(R(tara) - R(carretilha)) - R(gancheira)) - R(agregado)) + R(taraAgregadaValor);
}

// Builds the request, starts the label and blocks until it ends or the thread is told to stop.
// Standard exceptions don't leave this method: they end as ERROR_9992 in vERRO, so the caller has
// to look there. A blank product code returns at once, with no label and no error.
void TThreadLeitura::ImprimeEtiquetaCaixa(int quantidade, const QString &numeroCaixa)
{
    if (FCodigoProduto.trimmed().isEmpty())
        return;
    // The label thread's message, if it gave one, names the cause on the printer's caption; it
    // is written before the label's end, which the wait below sees.
    auto mensagem = std::make_shared<QString>();
    try {
        // Built inside the try because filling the request can throw too, for instance for a
        // product without days of validity, and that must be reported as a label that wasn't
        // printed.
        TEtiqueta etiqueta = MontarEtiquetaCaixa(quantidade, numeroCaixa);
        JanelaEtiqueta janela;
        // The text is held by a shared pointer captured by value, since a stopped wait lets this
        // method return while the label is still running and may yet send a message.
        janela.destinoMensagens = [mensagem, avisar = DestinoAvisos()](const QString &texto) {
            *mensagem = texto;
            avisar(texto);
        };
        Monitorar(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
        v_gera_etiqueta = TGeraEtiquetaTesteira::CriarEtq(etiqueta, false, m_leiturasDaCorrida, *m_trabalhadorEtiquetas,
                                                          std::move(janela));
        Monitorar(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
        if (!v_gera_etiqueta)
            throw Excecao(QStringLiteral("Etiqueta não impressa"));
        // On a stop the label hasn't ended, so its result isn't read, and neither success nor
        // failure is shown for the printer.
        if (!AguardarEtiqueta(*v_gera_etiqueta))
            return;
        // Checked before the result so that the label's own message is the one reported; the
        // general text below serves a label that ended without an error but without success.
        if (v_gera_etiqueta->erro())
            throw Excecao(v_gera_etiqueta->mensagemErro());
        if (!v_gera_etiqueta->resultado().retornoValidacaoTesteira)
            throw Excecao(QStringLiteral("Etiqueta não impressa"));
        MostrarLigacaoAvulsa(NomeImpressora(), LigacaoEquipamento::Estado::Conectada,
                             tr("última etiqueta entregue às %1").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
    } catch (const std::exception &erro) {
        // One failure, one row: the error path writes it, with the box and its order.
        Monitorar(QStringLiteral("Etiqueta da caixa não impressa: ") + MensagemDaExcecao(erro));
        MostrarLigacaoAvulsa(NomeImpressora(), LigacaoEquipamento::Estado::Falhou,
                             mensagem->isEmpty() ? MensagemDaExcecao(erro) : *mensagem);
        vERRO = ERROR_9992;
    }
}

// The label's own channels give up within seconds, so the wait ends with the label; it also
// ends when the thread is told to stop, leaving the label to finish on its own.
bool TThreadLeitura::AguardarEtiqueta(const EstadoEtiqueta &estado)
{
    constexpr int kFatiaMs = 200; // how soon a Stop is noticed; the label's end wakes at once
    // The stop flag is looked at only after a slice in which the label didn't end, so a label that
    // has finished still returns true, and its result is handled, even if a stop was requested
    // meanwhile.
    while (!estado.AguardarTermino(kFatiaMs)) {
        if (Terminated()) {
            Monitorar(QStringLiteral("Estação parada com a etiqueta ainda em impressão"));
            return false;
        }
    }
    return true;
}

// Gathers the request from the current rows of Q_DetalhesProduto, Q_Parametros and Q_LinhaProducao
// and from the thread's members for the reading in progress, so those must be loaded before the
// call. It isn't a pure read: it changes some members and reopens the layout queries.
TEtiqueta TThreadLeitura::MontarEtiquetaCaixa(int quantidade, const QString &numeroCaixa)
{
    const TQuery &d = *Q_DetalhesProduto;
    const FormatoLocal &formato = FormatoLocal::atual();
    TEtiqueta e;
    e.geraLoteEntrada = false;
    e.validaTesteira = false;
    e.imprimeTesteira = true;
    e.usaSpoolImpressora = false;
    e.atualizaPrateleira = false;
    e.validaPeso = e.validaTara = e.validaPesoMinimoMaximo = false;
    // This is the thread's own member, not the request's field of the same name set just above.
    validaPesoMinimoMaximo = false;
    e.validaQtdMinima = e.validaQtdMaxima = false;
    e.qtdEtiquetas = quantidade;
    e.numeroCaixa = numeroCaixa;
    e.codigoProduto = d.FieldByName(QStringLiteral("codigo_produto")).AsString();
    e.sequencialProduto = d.FieldByName(QStringLiteral("sequencial_produto")).AsFloat();
    e.idOrdemVenda = campoOuNulo(d, "ID_ORDEM_VENDA");
    e.idTabelaPcp = campoOuNulo(d, "ID_TABELA_PCP");
    e.idItemTabelaPcp = campoOuNulo(d, "ID_ITEM_TABELA_PCP");
    e.idLinhaProducao = vLinhaProducao;
    e.qtdPC = 0;
    e.validaPcPrdRastreabilidade = utilizaControlePC;
    e.nomeTerminal = vNomeEstacao;
    e.imprimeCodigoFabricaCodBar = Q_Parametros->FieldByName(QStringLiteral("imprime_empresa")).AsFloat() == 1;
    e.codigoFabricaCodBar = Q_LinhaProducao->FieldByName(QStringLiteral("codigo_fabrica")).AsString();
    DatasDaEtiqueta(e);
    e.OrdemProducaoGenerica = generica == 0;
    e.utilizaRendimento = utiliza_rendimento.toDouble() == 1;
    e.origemProcessoLinha = v_origem;
    e.operacaoProcessoTela = Operacao;
    // A lot number that can't be read as a number goes as 0 instead of stopping the label.
    e.numeroLote = formato.StrToFloatDef(numero_lote, 0);
    e.idParametroLote = parametro_lote;
    e.pesoLiquido = Peso_Gravar;
    e.pesoPadraoReal = vPesoPadraoReal;
    e.pesoBruto = Peso_Gravar + taraAgregada;
    e.pesoMinimo = peso_minimo;
    e.pesoMaximo = peso_maximo;
    e.qtdPcMinima = int(d.FieldByName(QStringLiteral("qtd_minima_pecas")).AsInteger());
    e.qtdPcMaxima = int(d.FieldByName(QStringLiteral("qtd_maxima_pecas")).AsInteger());
    e.unidadeMedidaProduto = d.FieldByName(QStringLiteral("tipo_unidade_medida")).AsString();
    e.taraEmbalagem = tara_embalagem;
    e.taraCaixa = peso_embalagem_externa;
    e.tara = TaraDaEtiqueta(p_tara, p_pesoCarretilha, p_pesoGancheira, peso_embalagem_agregado, taraAgregada);
    // A language of 0 counts as not chosen, and the default one takes its place.
    e.idIdioma = idioma != 0 ? idioma : idioma_padrao;
    e.idLayoutImpressao = BuscaLayoutImpressao();
    e.portaImpressora = vPortaImpressora;
    MovimentoDaEtiqueta(e);
    e.idProcesso = vIdProcessoSelecionado;
    e.agruparProcesso = vAgruparProcesso;
    e.utilizaProcessoProducao = vProcessosIrmaos > 1;
    return e;
}

// The expiry date comes from the first source that applies: for operation RE or origin T, p_data
// plus the row's dias_validade; otherwise the row's data_validade, then a positive dias_validade,
// then the product table. With no data_validade and a dias_validade of 30, the label expires at
// p_data + 30.
void TThreadLeitura::DatasDaEtiqueta(TEtiqueta &e)
{
    const TQuery &d = *Q_DetalhesProduto;
    const bool reprocessoOuT = Operacao == QLatin1String("RE") || Origem == QLatin1String("T");
    e.dataProducao = TDateTime::deQDateTime(data_producao.toDateTime());
    e.dataImpressa = p_data;
    const double diasValidade = d.FieldByName(QStringLiteral("dias_validade")).AsFloat();
    if (reprocessoOuT) {
        e.dataValidade = p_data + diasValidade;
    } else if (!d.FieldByName(QStringLiteral("data_validade")).IsNull()) {
        e.dataValidade = d.FieldByName(QStringLiteral("data_validade")).AsDateTime();
    } else if (diasValidade > 0) {
        e.dataValidade = p_data + diasValidade;
    } else {
        const QVariant doProduto = RetornaValorCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                                                     QStringLiteral("CODIGO_PRODUTO"),
                                                     d.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsVariant());
        bool ok = false;
        const double dias = doProduto.toDouble(&ok);
        // Without a usable number there is no expiry date to print, so the label is given up; the
        // exception reaches the catch in ImprimeEtiquetaCaixa. A stored 0 is accepted and gives
        // p_data itself.
        if (!ok || doProduto.isNull())
            throw Excecao(QStringLiteral("Produto sem dias de validade"));
        e.dataValidade = p_data + dias;
    }
    const TField abate = d.FieldByName(QStringLiteral("data_abate"));
    // Slaughter date, freezing date and sex are left null for operation RE or origin T, even when
    // the row has them.
    e.dataAbate = !reprocessoOuT && !abate.IsNull() ? abate.AsVariant() : QVariant();
    const double congelamento = d.FieldByName(QStringLiteral("dias_congelamento")).AsFloat();
    e.dataCongelamento =
        !reprocessoOuT && congelamento > 0 ? QVariant((p_data + congelamento).paraQDateTime()) : QVariant();
    e.sexo = !reprocessoOuT ? QVariant(d.FieldByName(QStringLiteral("sexo")).AsString()) : QVariant();
}

void TThreadLeitura::MovimentoDaEtiqueta(TEtiqueta &e)
{
    const TQuery &p = *Q_Parametros;
    e.codigoSif = p.FieldByName(QStringLiteral("sif")).AsString();
    e.tipoEmbalagem = 1;
    // This is the starting value; the branches below replace it only when the matching parameter
    // isn't NULL.
    e.tipoMovimento = tipo_movimento;
    e.producao = producao ? 1 : 0;
    e.reimpressao = reimpressao ? 1 : 0;
    e.reprocessamento = reprocessa ? 1 : 0;
    e.reclassificacao = reclassifica ? 1 : 0;
    e.idLoteAnteriorRep = QVariant();
    // The defaults are written to the members, so they stay in place for later labels.
    if (v_especieReprocessamento.isEmpty())
        v_especieReprocessamento = QStringLiteral("REP");
    if (v_especieReclassificacao.isEmpty())
        v_especieReclassificacao = QStringLiteral("RCL");
    // Reprocessing is tested first and wins if both flags are set. With operacao_lote "RC",
    // neither flag set and RECLASSIFICACAO NULL, the species is the reclassification one and the
    // movement type stays tipo_movimento.
    if (reprocessa || operacao_lote == QLatin1String("RP")) {
        e.especieMovimento = v_especieReprocessamento;
        if (!p.FieldByName(QStringLiteral("REPROCESSAMENTO")).IsNull())
            e.tipoMovimento = p.FieldByName(QStringLiteral("REPROCESSAMENTO")).AsFloat();
    } else if (reclassifica || operacao_lote == QLatin1String("RC")) {
        e.especieMovimento = v_especieReclassificacao;
        if (!p.FieldByName(QStringLiteral("RECLASSIFICACAO")).IsNull())
            e.tipoMovimento = p.FieldByName(QStringLiteral("RECLASSIFICACAO")).AsFloat();
    } else {
        e.especieMovimento = v_especieMovimento;
    }
}

// Without layout_padrao the layout already held in layout_impressao is used and no query runs.
// Otherwise the order's layout comes first and the material's second; an inactive material layout
// gives 0.
double TThreadLeitura::BuscaLayoutImpressao()
{
    if (!layout_padrao)
        return layout_impressao;
    const bool detalhes = Q_DetalhesProduto->Active();
    const QString codigo = detalhes ? Q_DetalhesProduto->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString()
                                    : FCodigoProduto;
    bool daOrdem = false;
    // Operation RE skips the order's layout, so daOrdem stays false and the material's is used.
    if (Operacao != QLatin1String("RE")) {
        const bool reprocesso = Q_Parametros->FieldByName(QStringLiteral("informar_layout_reprocesso")).AsFloat() == 1
            && Operacao == QLatin1String("RP");
        Q_Layout_Ordem->Close();
        Q_Layout_Ordem->ParamByName(QStringLiteral("layout_reprocesso"))
            .AsString(reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        if (detalhes) {
            Q_Layout_Ordem->ParamByName(QStringLiteral("codigo_produto")).AsString(codigo);
            Q_Layout_Ordem->ParamByName(QStringLiteral("id_tabela_pcp"))
                .AsFloat(Q_DetalhesProduto->FieldByName(QStringLiteral("id_tabela_pcp")).AsFloat());
        } else {
            // With no product details open there is no order item to search for, so both
            // parameters are set to null rather than keeping the values of an earlier box.
            Q_Layout_Ordem->ParamByName(QStringLiteral("codigo_produto")).Clear();
            Q_Layout_Ordem->ParamByName(QStringLiteral("id_tabela_pcp")).Clear();
        }
        Q_Layout_Ordem->Open();
        // An item without a layout of its own prints with its material's.
        daOrdem = !Q_Layout_Ordem->IsEmpty() && !Q_Layout_Ordem->FieldByName(QStringLiteral("ID_LAYOUT_EXP")).IsNull();
    }
    if (daOrdem)
        return Q_Layout_Ordem->FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat();
    // Closed before the parameter changes so that Open runs the query again for this product.
    Q_Layout->Close();
    Q_Layout->ParamByName(QStringLiteral("CODIGO_PRODUTO")).AsString(codigo);
    Q_Layout->Open();
    if (LayoutInativo(Q_Layout->FieldByName(QStringLiteral("ATIVO"))))
        return 0;
    return Q_Layout->FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat();
}

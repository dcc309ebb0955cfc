// One label of the request: number, validation, box records, printing, progress.
#include "TGeraEtiquetaTesteira.h"

#include "MontagemEtiqueta.h"

namespace {

const QString kSemNumeracao = QStringLiteral("ISENTO");

} // namespace

bool TGeraEtiquetaTesteira::ProcessarEtiqueta(bool primeira)
{
    TEtiqueta &e = etiqueta;
    m_resultado.iteracaoEtiquetas += 1;
    if (e.numeroCaixa.toUpper() != kSemNumeracao && (e.numeroCaixa.isEmpty() || !primeira))
        e.numeroCaixa = GerarNumeroCaixaEtiqueta();
    validouEtq = true;
    caixaCancelada = false;
    // A label that fails validation is never printed; the previous label's print must not
    // stand in for it as its outcome.
    etiquetaImpressa = false;
    m_resultado.retornoValidacaoTesteira = true;
    if (e.validaTesteira) {
        ValidarEtiqueta();
        if (e.etiquetaRetornoMateriaPrima) {
            e.pesoRetornoMateriaPrima -= e.pesoLiquido;
            e.qtdeEtiquetaRetorno -= 1;
            // The rest of the return depends on this label, so the run ends here; the caller
            // must still read the label as failed, not as the passed state set above.
            if (!validouEtq) {
                m_resultado.retornoValidacaoTesteira = false;
                return false;
            }
        }
    }
    if (validouEtq && e.geraLoteEntrada) {
        e.producao = 1;
        GerarLoteEntrada();
    }
    if (e.atualizaLoteAbate == 1)
        AtualizarLoteAbate();
    if (validouEtq && e.atualizaPrateleira)
        AtualizarPrateleira();
    if (validouEtq && e.imprimeTesteira)
        ImprimirLayouts();
    m_resultado.retornoValidacaoTesteira = validouEtq;
    MostrarEtiquetaConcluida();
    AtualizarConsultasTela();
    ConfirmarPesagem();
    return true;
}

void TGeraEtiquetaTesteira::ImprimirLayouts()
{
    if (etiqueta.seta2ViaImpressa)
        MarcarSegundaVia();
    ContextoMontagem principal = Montagem();
    etiquetaImpressa = ImprimirEtiqueta(principal, false);
    if (etiquetaImpressa) {
        ContextoMontagem secundaria = Montagem();
        etiquetaImpressa = ImprimirEtiqueta(secundaria, true);
    }
    if (!etiquetaImpressa && etiqueta.seta2ViaImpressa)
        DesmarcarSegundaVia();
}

void TGeraEtiquetaTesteira::ConfirmarPesagem()
{
    if (!validouEtq) {
        m_resultado.retornoValidacaoTesteira = etiquetaImpressa;
        return;
    }
    if (!etiquetaImpressa && etiqueta.imprimeTesteira) {
        m_resultado.retornoValidacaoTesteira = false;
        return;
    }
    // The pause only lets the operator see the panel; without one it would just hold up the
    // line (the station's box labels come one after another).
    if (!MostrarPainelConfirmacao(true))
        return;
    QThread::msleep(800); // long enough for the operator to see the weighing was accepted
    MostrarPainelConfirmacao(false);
}

ContextoMontagem TGeraEtiquetaTesteira::Montagem()
{
    return ContextoMontagem{
        etiqueta,
        dataBaseNameThread,
        *m_leituras,
        quantidadeEtiquetasInternas,
        [this](const QString &mensagem, int tamanhoFonte, bool somErro) { MostrarMensagem(mensagem, tamanhoFonte, somErro); },
        [this](const QString &motivo) { CancelarCaixa(motivo); },
        [this] { MarcarRegistroAbate(); },
    };
}

// The caller's side of the run. Progress is handed to the window's thread without waiting,
// with copies of what it shows, since the run may have ended and this object gone by the time
// it is shown. Steps whose outcome the run goes on from run on the window's thread while the
// run waits, so a wait for the run on the window's thread runs them (EsperaNaJanela).
#include "TGeraEtiquetaTesteira.h"

#include "TF_MensagemPadrao.h"
#include "EsperaNaJanela.h"

#include <exception>

namespace {

// Runs passo on the window's thread and waits for it. What it throws comes back to the run's
// thread, as if the run had done it: thrown on the window's thread it would reach its event loop.
void naJanela(const std::function<void()> &passo)
{
    std::exception_ptr erro;
    EsperaNaJanela::executar([&] {
        try {
            passo();
        } catch (...) {
            erro = std::current_exception();
        }
    });
    if (erro)
        std::rethrow_exception(erro);
}

} // namespace

void TGeraEtiquetaTesteira::MostrarInicio(int pedidas)
{
    if (!m_janela.inicio)
        return;
    EsperaNaJanela::enviar([inicio = m_janela.inicio, pedidas, quantidade = etiqueta.qtdEtiquetas] {
        inicio(pedidas, quantidade);
    });
}

void TGeraEtiquetaTesteira::MostrarEtiquetaConcluida()
{
    if (!m_janela.etiquetaConcluida)
        return;
    EsperaNaJanela::enviar([concluida = m_janela.etiquetaConcluida, impressas = m_resultado.iteracaoEtiquetas,
                            quantidade = etiqueta.qtdEtiquetas] { concluida(impressas, quantidade); });
}

void TGeraEtiquetaTesteira::MostrarMensagem(const QString &mensagem, int tamanhoFonte, bool somErro)
{
    if (m_janela.destinoMensagens) {
        m_janela.destinoMensagens(mensagem.trimmed());
        return;
    }
    naJanela([&] { ExibeMensagemPadrao(mensagem.trimmed(), tamanhoFonte, somErro); });
}

bool TGeraEtiquetaTesteira::MostrarPainelConfirmacao(bool visivel)
{
    if (!m_janela.painelConfirmacao)
        return false;
    bool mostrado = false;
    naJanela([&] { mostrado = m_janela.painelConfirmacao(visivel); });
    return mostrado;
}

void TGeraEtiquetaTesteira::AtualizarConsultasTela()
{
    bool palletOk = true;
    if (m_janela.reabrirConsultas)
        naJanela([&] { palletOk = m_janela.reabrirConsultas(); });
    if (!palletOk)
        MostrarMensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20, true);
    if (m_janela.reabrirSaldo)
        naJanela(m_janela.reabrirSaldo);
}

void TGeraEtiquetaTesteira::ReabrirEtiquetasInternas()
{
    if (m_janela.reabrirEtiquetasInternas)
        naJanela(m_janela.reabrirEtiquetasInternas);
}

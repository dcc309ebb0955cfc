#pragma once
// The label thread: carries out one label request on its own copy of it, label after label
// (number, validation, box records, printing), and shows its progress and messages through the
// caller's hooks. It frees itself when it ends; the caller keeps the shared completion state.
#include "AbortoEtiqueta.h"
#include "JanelaEtiqueta.h"
#include "LeiturasDaCorrida.h"
#include "ResultadoEtiqueta.h"
#include "TEtiqueta.h"
#include "TLoteAbate.h"
#include "TRastreioOrigem.h"
#include "PassagemEntreThreads.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

struct ContextoMontagem;
class TrabalhadorEtiquetas;

// What the caller and the thread share: outlives the thread object.
class EstadoEtiqueta {
public:
    bool processoTerminado() const { return m_terminado.load(std::memory_order_acquire); }

    // Waits up to limiteMs for the run to end; false on time-out. On the window's thread the
    // label threads' window steps are run meanwhile, since they wait for that thread.
    bool AguardarTermino(int limiteMs) const;

    // Asks the run to stop before its next label; the current label is finished.
    void Terminar() { m_terminar.store(true); }
    bool terminacaoPedida() const { return m_terminar.load(); }

    // What the run gave back. Read only once processoTerminado.
    const ResultadoEtiqueta &resultado() const { return m_resultado; }
    // The exception that ended the run early; null when it ran to its end.
    std::exception_ptr erro() const { return m_erro; }
    QString mensagemErro() const;

private:
    friend class TGeraEtiquetaTesteira;
    void concluir(const ResultadoEtiqueta &resultado, std::exception_ptr erro);

    ResultadoEtiqueta m_resultado;
    std::exception_ptr m_erro;
    // Release/acquire: the result is written before the flag, read after it. Its change is
    // announced to the waiters of EsperaNaJanela.
    std::atomic<bool> m_terminado{false};
    // Set by the caller's thread, read by the label thread between labels.
    std::atomic<bool> m_terminar{false};
};

class TGeraEtiquetaTesteira : public QThread {
    Q_OBJECT
public:
    // Copies the request and starts the run at once. An internal label is printed once, with
    // the requested count as a value of the label. leituras: the station run's answers that
    // cannot change while it runs; without it the request keeps its own for its labels.
    // janela: what the caller's window shows of the run; none by default.
    static std::shared_ptr<EstadoEtiqueta> CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                                    std::shared_ptr<LeiturasDaCorrida> leituras = {},
                                                    JanelaEtiqueta janela = {});
    // The same request carried out by the run's label worker, after the ones handed to it
    // before; null when the worker was already told to end.
    static std::shared_ptr<EstadoEtiqueta> CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                                    std::shared_ptr<LeiturasDaCorrida> leituras,
                                                    TrabalhadorEtiquetas &trabalhador, JanelaEtiqueta janela = {});

    ~TGeraEtiquetaTesteira() override;

    // Waits up to limiteMs for every label thread of the process to end and be freed (program
    // shutdown). The threads are freed on the window's thread, so call it there.
    static bool AguardarTodas(int limiteMs);

    bool processoTerminado() const { return m_estado->processoTerminado(); }

    TLoteAbate loteAbate; // for callers; the label steps do not use it

protected:
    void run() override
    {
        Execute();
        // The finished signal's deleteLater frees this object on the window's thread.
        PassagemEntreThreads::entregar(this);
    }
    void Execute();

    // The run's own copy of the request: the box number, the return balance and the slaughter
    // lots change as its labels go.
    TEtiqueta etiqueta;
    QString dataBaseNameThread;

private:
    // proprioThread: the request runs on this object's own thread, started by CriarEtq;
    // otherwise a label worker calls Execute and frees the object.
    TGeraEtiquetaTesteira(const TEtiqueta &etq, bool etqInterna, std::shared_ptr<LeiturasDaCorrida> leituras = {},
                          bool proprioThread = true, JanelaEtiqueta janela = {});
    friend class TesteGeraEtiqueta;

    const bool m_proprioThread;
    const JanelaEtiqueta m_janela;
    ResultadoEtiqueta m_resultado; // of this run so far

    void ExecutarEtiquetas();
    bool PedidoTerminar() const;
    bool ProcessarEtiqueta(bool primeira);
    void ImprimirLayouts();
    // What the label assembly may use of this run, for one layout.
    ContextoMontagem Montagem();
    void ConfirmarPesagem();

    // Box number.
    QString GerarNumeroCaixaEtiqueta();

    // Validation and box records.
    void ValidarEtiqueta();
    TRastreioOrigem RetornaSaldoRastreio(double idRastreioOrigem);
    void GerarLoteEntrada();
    void InserirCaixa();
    void BaixarCaixaReprocessada();
    void LigarEtiquetasInternas();
    void InserirProducaoAutomatica();
    void AtualizarLoteAbate();
    // Takes the box back; nothing for requests that record none.
    void CancelarCaixa(const QString &motivo);
    void MarcarRegistroAbate();
    // Shows the failure, takes the box back with the reason code and gives up the run.
    [[noreturn]] void FalharRegistroCaixa(const QString &codigo, const std::exception &erro);
    // False when the placement failed; the box was then taken back.
    bool AtualizarPrateleira();
    void MarcarSegundaVia();
    void DesmarcarSegundaVia();
    void MarcarCaixaSegundaVia(int segundaVia);

    // The caller's window.
    void MostrarInicio(int pedidas);
    void MostrarEtiquetaConcluida();
    // Shows a message where the request sends them, or on the window's thread, waiting until
    // the operator closes it.
    void MostrarMensagem(const QString &mensagem, int tamanhoFonte, bool somErro);
    void AtualizarConsultasTela();
    void ReabrirEtiquetasInternas();
    bool MostrarPainelConfirmacao(bool visivel);

    bool validouEtq = false;
    // The current label's box was already taken back: a later failure of the same label must
    // not delete it again (nor a second ledger row of the box it replaced).
    bool caixaCancelada = false;
    bool etiquetaImpressa = false;
    int quantidadeEtiquetasInternas = 0;

    std::shared_ptr<EstadoEtiqueta> m_estado;
    const std::shared_ptr<LeiturasDaCorrida> m_leituras;
};

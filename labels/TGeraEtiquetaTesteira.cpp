#include "TGeraEtiquetaTesteira.h"

#include "EsperaNaJanela.h"
#include "Excecao.h"
#include "RegistroEtiquetas.h"
#include "TrabalhadorEtiquetas.h"

#include <QCoreApplication>
#include <mutex>

namespace {

// Requests printed without the spooler run one at a time, so that their box records and their
// output on a shared printer port never interleave. Lives until the process ends.
std::mutex g_travaImpressao;

} // namespace

bool EstadoEtiqueta::AguardarTermino(int limiteMs) const
{
    return EsperaNaJanela::aguardar([this] { return processoTerminado(); }, limiteMs);
}

QString EstadoEtiqueta::mensagemErro() const
{
    if (!processoTerminado() || !m_erro)
        return QString();
    try {
        std::rethrow_exception(m_erro);
    } catch (const Excecao &e) {
        return e.mensagem();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void EstadoEtiqueta::concluir(const ResultadoEtiqueta &resultado, std::exception_ptr erro)
{
    m_resultado = resultado;
    m_erro = std::move(erro);
    m_terminado.store(true, std::memory_order_release);
    EsperaNaJanela::avisar();
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta &etq, bool etqInterna,
                                             std::shared_ptr<LeiturasDaCorrida> leituras, bool proprioThread,
                                             JanelaEtiqueta janela)
    : etiqueta(etq), m_proprioThread(proprioThread), m_janela(std::move(janela)),
      m_estado(std::make_shared<EstadoEtiqueta>()),
      m_leituras(leituras ? std::move(leituras) : std::make_shared<LeiturasDaCorrida>())
{
    setObjectName(QStringLiteral("TGeraEtiquetaTesteira"));
    if (m_proprioThread)
        RegistroEtiquetas::registrar(this);
    RegistroEtiquetas::iniciarExecucao();
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.parametrosAdicionais.clear();
        etiqueta.etiquetaInterna = false;
    }
    const QString nome = etiqueta.dataBaseName.trimmed();
    dataBaseNameThread = nome.isEmpty() ? QStringLiteral("data_base") : nome;
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira()
{
    if (!m_proprioThread)
        return;
    PassagemEntreThreads::receber(this);
    RegistroEtiquetas::esquecer(this);
}

std::shared_ptr<EstadoEtiqueta> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                                                std::shared_ptr<LeiturasDaCorrida> leituras,
                                                                JanelaEtiqueta janela)
{
    auto *thread = new TGeraEtiquetaTesteira(etq, etqInterna, std::move(leituras), true, std::move(janela));
    std::shared_ptr<EstadoEtiqueta> estado = thread->m_estado;
    // The creating thread (the station's reading thread) runs no event loop; the window's
    // thread does, so the deferred delete is handed to it.
    if (const QCoreApplication *app = QCoreApplication::instance())
        thread->moveToThread(app->thread());
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return estado;
}

std::shared_ptr<EstadoEtiqueta> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                                                std::shared_ptr<LeiturasDaCorrida> leituras,
                                                                TrabalhadorEtiquetas &trabalhador,
                                                                JanelaEtiqueta janela)
{
    auto pedido = std::make_shared<std::unique_ptr<TGeraEtiquetaTesteira>>(
        new TGeraEtiquetaTesteira(etq, etqInterna, std::move(leituras), false, std::move(janela)));
    std::shared_ptr<EstadoEtiqueta> estado = (*pedido)->m_estado;
    // Its thread is never started: the worker runs the request and frees it, with no event
    // ever sent to it.
    const bool aceito = trabalhador.enfileirar([pedido] {
        (*pedido)->Execute();
        pedido->reset();
    });
    if (!aceito) {
        // Never run: it must not hold up a shutdown that waits for the label runs to end.
        RegistroEtiquetas::terminarExecucao();
        return nullptr;
    }
    return estado;
}

bool TGeraEtiquetaTesteira::AguardarTodas(int limiteMs)
{
    return RegistroEtiquetas::aguardarTodas(limiteMs);
}

bool TGeraEtiquetaTesteira::PedidoTerminar() const
{
    return isInterruptionRequested() || m_estado->terminacaoPedida();
}

void TGeraEtiquetaTesteira::Execute()
{
    std::exception_ptr erro;
    {
        std::unique_lock<std::mutex> trava(g_travaImpressao, std::defer_lock);
        if (!etiqueta.usaSpoolImpressora)
            trava.lock();
        try {
            ExecutarEtiquetas();
        } catch (...) {
            // The caller polls for the end of the run: an early end must still be reported.
            erro = std::current_exception();
        }
    }
    m_resultado.qtdEtiquetas = etiqueta.qtdEtiquetas;
    m_resultado.numeroCaixa = etiqueta.numeroCaixa;
    m_resultado.codigoFabricaCodBar = etiqueta.codigoFabricaCodBar;
    m_resultado.pesoRetornoMateriaPrima = etiqueta.pesoRetornoMateriaPrima;
    m_resultado.qtdeEtiquetaRetorno = etiqueta.qtdeEtiquetaRetorno;
    m_estado->concluir(m_resultado, erro);
    RegistroEtiquetas::terminarExecucao();
}

void TGeraEtiquetaTesteira::ExecutarEtiquetas()
{
    m_resultado.iteracaoEtiquetas = 0;
    const int pedidas = etiqueta.qtdEtiquetas;
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    MostrarInicio(pedidas);
    for (int i = 0; i < etiqueta.qtdEtiquetas; ++i) {
        if (PedidoTerminar())
            return;
        if (!ProcessarEtiqueta(i == 0))
            return;
    }
}

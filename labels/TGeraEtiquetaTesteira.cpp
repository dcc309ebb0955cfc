#include "TGeraEtiquetaTesteira.h"

#include "EsperaNaJanela.h"
#include "Excecao.h"
#include "MontagemEtiqueta.h"
#include "TrabalhadorEtiquetas.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <QDeadlineTimer>
#include <mutex>
#include <optional>
#include <set>

namespace {

// Requests printed without the spooler run one at a time, so that their box records and their
// output on a shared printer port never interleave. Lives until the process ends.
std::mutex g_travaImpressao;

// Label threads and label workers not yet freed, and the label runs not yet ended; the lock
// because they are created on the reading thread and freed on the window's. Lives until the
// process ends.
std::mutex g_travaThreads;
std::set<QThread *> g_threads;
std::atomic<int> g_execucoes{0};

bool naThreadDaJanela()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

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

void EstadoEtiqueta::concluir(const TEtiqueta &etiqueta, std::exception_ptr erro)
{
    m_resultado = etiqueta;
    m_erro = std::move(erro);
    m_terminado.store(true, std::memory_order_release);
    EsperaNaJanela::avisar();
}

void TGeraEtiquetaTesteira::registrarThread(QThread *thread)
{
    std::lock_guard<std::mutex> trava(g_travaThreads);
    g_threads.insert(thread);
}

void TGeraEtiquetaTesteira::esquecerThread(QThread *thread)
{
    {
        std::lock_guard<std::mutex> trava(g_travaThreads);
        g_threads.erase(thread);
    }
    EsperaNaJanela::avisar();
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta &etq, bool etqInterna,
                                             std::shared_ptr<LeiturasDaCorrida> leituras, bool proprioThread)
    : etiqueta(etq), m_proprioThread(proprioThread), m_estado(std::make_shared<EstadoEtiqueta>()),
      m_leituras(leituras ? std::move(leituras) : std::make_shared<LeiturasDaCorrida>())
{
    setObjectName(QStringLiteral("TGeraEtiquetaTesteira"));
    if (m_proprioThread)
        registrarThread(this);
    ++g_execucoes;
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais = nullptr;
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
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
    esquecerThread(this);
}

std::shared_ptr<EstadoEtiqueta> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                                                std::shared_ptr<LeiturasDaCorrida> leituras)
{
    auto *thread = new TGeraEtiquetaTesteira(etq, etqInterna, std::move(leituras));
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
                                                                TrabalhadorEtiquetas &trabalhador)
{
    auto pedido = std::make_shared<std::unique_ptr<TGeraEtiquetaTesteira>>(
        new TGeraEtiquetaTesteira(etq, etqInterna, std::move(leituras), false));
    std::shared_ptr<EstadoEtiqueta> estado = (*pedido)->m_estado;
    // Its thread is never started: the worker runs the request and frees it, with no event
    // ever sent to it.
    const bool aceito = trabalhador.enfileirar([pedido] {
        (*pedido)->Execute();
        pedido->reset();
    });
    if (!aceito) {
        // Never run: it must not hold up a shutdown that waits for the label runs to end.
        --g_execucoes;
        EsperaNaJanela::avisar();
        return nullptr;
    }
    return estado;
}

bool TGeraEtiquetaTesteira::AguardarTodas(int limiteMs)
{
    QDeadlineTimer prazo(limiteMs);
    if (!naThreadDaJanela()) {
        // Freed by the window's thread as it gets to their deferred deletes.
        return EsperaNaJanela::aguardar(
            [] {
                std::lock_guard<std::mutex> trava(g_travaThreads);
                return g_threads.empty();
            },
            limiteMs);
    }
    // On the window's thread their deferred deletes would wait for the event loop, which may
    // not come back (the module is being unloaded): once their runs are over they are freed here.
    if (!EsperaNaJanela::aguardar([] { return g_execucoes.load() == 0; }, limiteMs))
        return false;
    for (;;) {
        QThread *thread = nullptr;
        {
            std::lock_guard<std::mutex> trava(g_travaThreads);
            if (g_threads.empty())
                return true;
            thread = *g_threads.begin();
        }
        // Its run is over; what is left is the thread's own exit.
        if (!thread->wait(prazo))
            return false;
        delete thread;
    }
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
    m_estado->concluir(etiqueta, erro);
    --g_execucoes;
    EsperaNaJanela::avisar();
}

void TGeraEtiquetaTesteira::ExecutarEtiquetas()
{
    etiqueta.iteracaoEtiquetas = 0;
    MostrarContadorInicial();
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    IniciarBarraProgresso();
    for (int i = 0; i < etiqueta.qtdEtiquetas; ++i) {
        if (PedidoTerminar())
            return;
        if (!ProcessarEtiqueta(i == 0))
            return;
    }
}

#include "TGeraEtiquetaTesteira.h"

#include "Excecao.h"
#include "MontagemEtiqueta.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <QDeadlineTimer>
#include <mutex>
#include <optional>

namespace {

// Requests printed without the spooler run one at a time, so that their box records and their
// output on a shared printer port never interleave. Lives until the process ends.
std::mutex g_travaImpressao;

// Label thread objects not yet freed; the program waits for them before it closes the database.
std::atomic<int> g_threadsAtivas{0};

bool naThreadDaJanela()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Polls with a short nap; on the window's thread it keeps answering the label thread's
// blocking requests, which would otherwise wait for this very loop.
bool aguardar(const std::function<bool()> &pronto, int limiteMs)
{
    QDeadlineTimer prazo(limiteMs);
    const bool servirEventos = naThreadDaJanela();
    while (!pronto()) {
        if (prazo.hasExpired())
            return false;
        if (servirEventos)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(servirEventos ? 1 : 10);
    }
    return true;
}

} // namespace

bool EstadoEtiqueta::AguardarTermino(int limiteMs) const
{
    if (naThreadDaJanela())
        return aguardar([this] { return processoTerminado(); }, limiteMs);
    std::unique_lock<std::mutex> trava(m_travaFim);
    return m_fim.wait_for(trava, std::chrono::milliseconds(std::max(limiteMs, 0)),
                          [this] { return processoTerminado(); });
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
    {
        std::lock_guard<std::mutex> trava(m_travaFim);
        m_terminado.store(true, std::memory_order_release);
    }
    m_fim.notify_all();
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta &etq, bool etqInterna)
    : etiqueta(etq), m_estado(std::make_shared<EstadoEtiqueta>())
{
    setObjectName(QStringLiteral("TGeraEtiquetaTesteira"));
    ++g_threadsAtivas;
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
    PassagemEntreThreads::receber(this);
    --g_threadsAtivas;
}

std::shared_ptr<EstadoEtiqueta> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta &etq, bool etqInterna)
{
    auto *thread = new TGeraEtiquetaTesteira(etq, etqInterna);
    std::shared_ptr<EstadoEtiqueta> estado = thread->m_estado;
    // The creating thread (the station's reading thread) runs no event loop; the window's
    // thread does, so the deferred delete is handed to it.
    if (const QCoreApplication *app = QCoreApplication::instance())
        thread->moveToThread(app->thread());
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return estado;
}

bool TGeraEtiquetaTesteira::AguardarTodas(int limiteMs)
{
    return aguardar([] { return g_threadsAtivas.load() == 0; }, limiteMs);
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

#include "RegistroEtiquetas.h"

#include "EsperaNaJanela.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <mutex>
#include <set>

namespace {

// The lock because threads are created on the reading thread and freed on the window's.
// Lives until the process ends.
std::mutex g_travaThreads;
std::set<QThread *> g_threads;
std::atomic<int> g_execucoes{0};

bool naThreadDaJanela()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

namespace RegistroEtiquetas {

void registrar(QThread *thread)
{
    std::lock_guard<std::mutex> trava(g_travaThreads);
    g_threads.insert(thread);
}

void esquecer(QThread *thread)
{
    {
        std::lock_guard<std::mutex> trava(g_travaThreads);
        g_threads.erase(thread);
    }
    EsperaNaJanela::avisar();
}

void iniciarExecucao()
{
    ++g_execucoes;
}

void terminarExecucao()
{
    --g_execucoes;
    EsperaNaJanela::avisar();
}

bool aguardarTodas(int limiteMs)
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

} // namespace RegistroEtiquetas

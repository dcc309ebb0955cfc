#include "ThreadEquipamento.h"

#include "PassagemEntreThreads.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// How long the application's end waits for the thread.
constexpr int kEsperaFimMs = 5000;

class ThreadEntradaSaida : public QThread {
public:
    ThreadEntradaSaida() : m_abrigo(new QObject)
    {
        setObjectName(QStringLiteral("equipamento"));
        m_abrigo->moveToThread(this);
    }
    QObject *abrigo() const { return m_abrigo; }

protected:
    void run() override
    {
        exec();
        // Connections still sending when the thread ends are cut with it.
        delete m_abrigo;
        m_abrigo = nullptr;
    }

private:
    QObject *m_abrigo;
};

// The thread is started and ended from any thread that uses a link; the lock keeps one.
QMutex g_trava;
ThreadEntradaSaida *g_thread = nullptr;

void encerrarNoFimDaAplicacao() { ThreadEquipamento::encerrar(kEsperaFimMs); }

ThreadEntradaSaida *iniciada()
{
    QMutexLocker trava(&g_trava);
    if (!g_thread) {
        g_thread = new ThreadEntradaSaida;
        g_thread->start();
        qAddPostRoutine(encerrarNoFimDaAplicacao);
    }
    return g_thread;
}

} // namespace

namespace ThreadEquipamento {

QThread *thread() { return iniciada(); }

QObject *abrigo() { return iniciada()->abrigo(); }

bool encerrar(int prazoMs)
{
    ThreadEntradaSaida *thread = nullptr;
    {
        QMutexLocker trava(&g_trava);
        thread = g_thread;
        g_thread = nullptr;
    }
    if (!thread)
        return true;
    qRemovePostRoutine(encerrarNoFimDaAplicacao);
    thread->quit();
    if (!thread->wait(QDeadlineTimer(prazoMs))) {
        // Freeing a running thread would crash; it is left behind, and said.
        qWarning("A thread dos equipamentos não terminou em %d ms", prazoMs);
        return false;
    }
    delete thread;
    return true;
}

bool executar(QObject *alvo, std::function<void()> tarefa, int prazoMs)
{
    QThread *destino = alvo->thread();
    if (destino == QThread::currentThread() || !destino || !destino->isRunning()) {
        tarefa();
        return true;
    }
    // Shared with the call, which may outlive this wait; the lock guards the flag both threads
    // touch.
    struct Fim {
        std::mutex trava;
        std::condition_variable sinal;
        bool feito = false;
    };
    auto fim = std::make_shared<Fim>();
    PassagemEntreThreads::naFila(alvo, [tarefa = std::move(tarefa), fim] {
        tarefa();
        std::lock_guard<std::mutex> trava(fim->trava);
        fim->feito = true;
        fim->sinal.notify_all();
    });
    std::unique_lock<std::mutex> trava(fim->trava);
    return fim->sinal.wait_for(trava, std::chrono::milliseconds(prazoMs), [&fim] { return fim->feito; });
}

} // namespace ThreadEquipamento

#include "EsperaNaJanela.h"

#include "PassagemEntreThreads.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

struct Passo {
    std::function<void()> funcao;
    bool tomado = false; // by the event loop or by a wait; under g_trava
    bool feito = false;  // run or dropped; under g_trava
};

// One lock and one condition for steps, their ends and the ends waited for: few threads wait,
// and a waiter must wake for either a step to run or its own end without missing one.
std::mutex g_trava;
std::condition_variable g_sinal;
std::deque<std::shared_ptr<Passo>> g_passos; // posted, not yet taken

bool naThreadDaJanela()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Under g_trava.
bool tomar(const std::shared_ptr<Passo> &passo)
{
    if (passo->tomado)
        return false;
    passo->tomado = true;
    g_passos.erase(std::remove(g_passos.begin(), g_passos.end(), passo), g_passos.end());
    return true;
}

void concluir(const std::shared_ptr<Passo> &passo)
{
    {
        std::lock_guard<std::mutex> trava(g_trava);
        passo->feito = true;
    }
    g_sinal.notify_all();
}

void rodar(const std::shared_ptr<Passo> &passo)
{
    passo->funcao();
    concluir(passo);
}

// Owned by the posted call: when the call is dropped unrun (the event loop is gone), the step
// is ended all the same, so its label thread is not left waiting.
class Descarte {
public:
    explicit Descarte(std::shared_ptr<Passo> passo) : m_passo(std::move(passo)) {}
    Descarte(const Descarte &) = delete;
    Descarte &operator=(const Descarte &) = delete;
    ~Descarte()
    {
        bool descartado = false;
        {
            std::lock_guard<std::mutex> trava(g_trava);
            descartado = tomar(m_passo);
        }
        if (descartado)
            concluir(m_passo);
    }
    const std::shared_ptr<Passo> &passo() const { return m_passo; }

private:
    std::shared_ptr<Passo> m_passo;
};

// Lists the step for the window's waits and posts it to the event loop; whichever comes first
// runs it.
std::shared_ptr<Passo> postar(QCoreApplication *app, const std::function<void()> &funcao)
{
    auto passo = std::make_shared<Passo>();
    passo->funcao = funcao;
    {
        std::lock_guard<std::mutex> trava(g_trava);
        g_passos.push_back(passo);
    }
    g_sinal.notify_all();
    auto descarte = std::make_shared<Descarte>(passo);
    PassagemEntreThreads::naFila(app, [descarte] {
        bool meu = false;
        {
            std::lock_guard<std::mutex> trava(g_trava);
            meu = tomar(descarte->passo());
        }
        if (meu)
            rodar(descarte->passo());
    });
    descarte.reset();
    return passo;
}

} // namespace

namespace EsperaNaJanela {

void executar(const std::function<void()> &funcao)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || naThreadDaJanela()) {
        funcao();
        return;
    }
    const std::shared_ptr<Passo> passo = postar(app, funcao);
    std::unique_lock<std::mutex> trava(g_trava);
    g_sinal.wait(trava, [&passo] { return passo->feito; });
}

void enviar(const std::function<void()> &funcao)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || naThreadDaJanela()) {
        funcao();
        return;
    }
    postar(app, funcao);
}

bool aguardar(const std::function<bool()> &pronto, int limiteMs)
{
    const bool servir = naThreadDaJanela();
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(limiteMs, 0));
    std::unique_lock<std::mutex> trava(g_trava);
    for (;;) {
        if (servir && !g_passos.empty()) {
            const std::shared_ptr<Passo> passo = g_passos.front();
            tomar(passo);
            trava.unlock();
            rodar(passo);
            trava.lock();
            continue;
        }
        if (pronto())
            return true;
        if (g_sinal.wait_until(trava, prazo) == std::cv_status::timeout) {
            if (servir && !g_passos.empty())
                continue;
            return pronto();
        }
    }
}

void avisar()
{
    { std::lock_guard<std::mutex> trava(g_trava); }
    g_sinal.notify_all();
}

} // namespace EsperaNaJanela

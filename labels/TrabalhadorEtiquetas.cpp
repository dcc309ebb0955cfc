#include "TrabalhadorEtiquetas.h"

#include "PassagemEntreThreads.h"
#include "RegistroEtiquetas.h"

#include <QCoreApplication>

TrabalhadorEtiquetas::TrabalhadorEtiquetas()
{
    setObjectName(QStringLiteral("TrabalhadorEtiquetas"));
    RegistroEtiquetas::registrar(this);
}

TrabalhadorEtiquetas::~TrabalhadorEtiquetas()
{
    PassagemEntreThreads::receber(this);
    RegistroEtiquetas::esquecer(this);
}

TrabalhadorEtiquetas *TrabalhadorEtiquetas::Criar()
{
    auto *trabalhador = new TrabalhadorEtiquetas;
    // The owner (the station's reading thread) runs no event loop; the window's thread does.
    if (const QCoreApplication *app = QCoreApplication::instance())
        trabalhador->moveToThread(app->thread());
    connect(trabalhador, &QThread::finished, trabalhador, &QObject::deleteLater);
    trabalhador->start();
    return trabalhador;
}

bool TrabalhadorEtiquetas::enfileirar(std::function<void()> tarefa)
{
    {
        std::lock_guard<std::mutex> trava(m_trava);
        if (m_encerrado)
            return false;
        m_tarefas.push_back(std::move(tarefa));
    }
    m_aviso.notify_one();
    return true;
}

void TrabalhadorEtiquetas::encerrar()
{
    {
        std::lock_guard<std::mutex> trava(m_trava);
        m_encerrado = true;
    }
    m_aviso.notify_one();
}

void TrabalhadorEtiquetas::run()
{
    for (;;) {
        std::function<void()> tarefa;
        {
            std::unique_lock<std::mutex> trava(m_trava);
            // Waits without a bound: the owner always ends the run with encerrar().
            m_aviso.wait(trava, [this] { return m_encerrado || !m_tarefas.empty(); });
            if (m_tarefas.empty())
                break;
            tarefa = std::move(m_tarefas.front());
            m_tarefas.pop_front();
        }
        tarefa();
    }
    // The finished signal's deleteLater frees this object on the window's thread.
    PassagemEntreThreads::entregar(this);
}

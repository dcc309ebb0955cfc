#pragma once
// One thread that carries out a station run's label requests one after another, in the order
// they were handed in, instead of a new thread for every label. Made and started by its owner,
// told by encerrar() that nothing more comes: it then finishes what it holds, ends and frees
// itself on the window's thread, as a label thread does; program shutdown waits for it with
// the label threads (RegistroEtiquetas).
#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class TrabalhadorEtiquetas : public QThread {
    Q_OBJECT
public:
    // Starts the thread at once; the object belongs to the window's thread, which frees it.
    static TrabalhadorEtiquetas *Criar();

    // Runs tarefa on this thread after the ones handed in before it. False once encerrar was
    // called: the tarefa is not run then.
    bool enfileirar(std::function<void()> tarefa);
    // Nothing more comes; what is queued still runs. Call once, from the owner.
    void encerrar();

protected:
    void run() override;

private:
    TrabalhadorEtiquetas();
    ~TrabalhadorEtiquetas() override;

    // The queue is filled by the owner's thread and emptied by this one.
    std::mutex m_trava;
    std::condition_variable m_aviso;
    std::deque<std::function<void()>> m_tarefas;
    bool m_encerrado = false;
};

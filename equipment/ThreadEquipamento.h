#pragma once
// The thread the equipment sockets live on. A reading and its reply go through it, never
// through the window's thread, so a window busy painting or querying delays no box.
// One thread for the whole module: a line has one controller, and a thread per link would
// only add hand-overs. It starts on first use and ends when the module or the application
// ends; what was left on it (connections still sending their last bytes) ends with it.
#include <QObject>

#include <functional>

class QThread;

namespace ThreadEquipamento {

// Started if it is not running.
QThread *thread();
// The parent of objects that must live until the thread ends, and no longer.
QObject *abrigo();
// Asks the thread to end and waits for it, at most prazoMs. False when it did not end.
bool encerrar(int prazoMs);
// Runs tarefa on alvo's thread and waits for it, at most prazoMs; at once when already there
// or when that thread no longer runs. False when the time ran out (tarefa may still run later).
bool executar(QObject *alvo, std::function<void()> tarefa, int prazoMs);

} // namespace ThreadEquipamento

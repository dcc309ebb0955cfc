#pragma once
// Waits for label threads, also on the window's thread, without a timer and without a nested
// event loop. A label thread's window step is posted to the window's event loop and also listed
// here; a wait on the window's thread wakes on a listed step and runs it itself, or on the end
// it waits for. Whichever takes a step first runs it, once.
#include <functional>

namespace EsperaNaJanela {

// From a label thread: runs passo on the window's thread and returns when it has run, or was
// dropped unrun because the window's event loop is gone.
void executar(const std::function<void()> &passo);

// From a label thread: hands passo to the window's thread without waiting for it (a step whose
// outcome the label does not need, as a progress update). It runs in order with the steps of
// executar; dropped unrun when the window's event loop is gone. passo must hold what it uses.
void enviar(const std::function<void()> &passo);

// Waits until pronto() or limiteMs; false on time-out. On the window's thread it runs the label
// threads' steps meanwhile. pronto is read under this module's lock: a cheap read of state whose
// change is followed by avisar().
bool aguardar(const std::function<bool()> &pronto, int limiteMs);

// After a change that may make a waiter's pronto() true.
void avisar();

} // namespace EsperaNaJanela

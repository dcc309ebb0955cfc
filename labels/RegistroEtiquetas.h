#pragma once
// The label threads and label workers of the process not yet freed, and the label runs not yet
// ended, for program shutdown to wait for.
class QThread;

namespace RegistroEtiquetas {

// A thread that frees itself on the window's thread: listed from its creation to its deletion.
void registrar(QThread *thread);
void esquecer(QThread *thread);

// A run handed out, from its creation until it ended or was refused.
void iniciarExecucao();
void terminarExecucao();

// Waits up to limiteMs for every run to end and every listed thread to be freed. On the
// window's thread the threads are freed here once their runs are over.
bool aguardarTodas(int limiteMs);

} // namespace RegistroEtiquetas

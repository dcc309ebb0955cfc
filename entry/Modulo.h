#pragma once
// The module's life: start-up when the library is loaded, the host's session, teardown.
#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <functional>

class TF_Erro;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;

extern TF_PesquisaGlobal *F_PesquisaGlobal;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
extern TF_Erro *F_Erro;

namespace Modulo {
void iniciar();
void DBSync(void *handle);
void abrirProducaoAutomatizada(bool modal);
// The ERP screens' lookup on a statement: the chosen row's column (from 1), Null when cancelled.
QVariant pesquisar(const QString &sql, int campoResultado);
void finalizar();

// Handler of exceptions that escape the module's window events; DBSync installs F_Erro's.
void instalarManipuladorExcecoes(std::function<void(const QString &)> manipulador);
// Runs a window event, handing any exception to the installed handler.
void executarProtegido(const std::function<void()> &evento);

// Shown in the host's language (through the "Modulo" translations).
inline const char *const kAvisoRelogio = QT_TRANSLATE_NOOP("Modulo", "Data/hora do servidor é muito diferente do computador local.");
}

#pragma once
// Where exceptions that escape the module's window events end up: the error dialog once the
// host's session is adopted, a warning on the console before that.
#include <QString>
#include <functional>

namespace ManipuladorExcecoes {

void instalar(std::function<void(const QString &)> manipulador);
// Runs a window event, handing any exception to the installed handler.
void executarProtegido(const std::function<void()> &evento);

} // namespace ManipuladorExcecoes

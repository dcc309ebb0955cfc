#pragma once
// The equipment set-up warnings: a modal box titled ".:: Advertência ::." with a warning icon
// and an OK button, shown on the window's thread, or a destination of the caller's where
// nobody may be there to press OK. Tests put a recorder in place of the box.
#include <QString>
#include <functional>

namespace Advertencia {

void mostrar(const QString &texto);
// Never modal: the warning goes to the destination; a test's recorder hears it too.
void mostrar(const QString &texto, const std::function<void(const QString &)> &destino);
// An empty function restores the modal box.
void substituir(std::function<void(const QString &)> exibidor);

} // namespace Advertencia

#pragma once
// The equipment set-up warnings: a modal box titled ".:: Advertência ::." with a warning icon
// and an OK button, shown on the window's thread. Tests put a recorder in its place.
#include <QString>
#include <functional>

namespace Advertencia {

void mostrar(const QString &texto);
// An empty function restores the modal box.
void substituir(std::function<void(const QString &)> exibidor);

} // namespace Advertencia

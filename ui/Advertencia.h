#pragma once
// The equipment set-up warnings. They are never modal: a running line may be unattended, so
// each goes to the caller's destination (the station's warning line and monitor log). Tests
// listen to them with a recorder.
#include <QString>
#include <functional>

namespace Advertencia {

void mostrar(const QString &texto, const std::function<void(const QString &)> &destino);
// A recorder that hears every warning as well; an empty function removes it.
void substituir(std::function<void(const QString &)> exibidor);

} // namespace Advertencia

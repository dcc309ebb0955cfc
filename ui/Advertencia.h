#pragma once
// The equipment set-up warnings: a modal box titled ".:: Advertência ::." with a warning icon
// and an OK button, shown on the window's thread. Tests put a recorder in its place.
#include <QString>
#include <functional>

namespace Advertencia {

void mostrar(const QString &texto);
// An empty function restores the modal box.
void substituir(std::function<void(const QString &)> exibidor);

// While it lives, warnings go to the given function instead of a modal box: an unattended
// restart has nobody to press OK. A test's recorder still takes precedence.
class Desviadas {
public:
    explicit Desviadas(std::function<void(const QString &)> destino);
    ~Desviadas();
    Desviadas(const Desviadas &) = delete;
    Desviadas &operator=(const Desviadas &) = delete;

private:
    std::function<void(const QString &)> m_anterior;
};

} // namespace Advertencia

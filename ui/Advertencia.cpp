#include "Advertencia.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <mutex>

namespace {

// Swapped by a test while a thread may be showing a warning.
std::mutex g_trava;
std::function<void(const QString &)> g_exibidor;

} // namespace

namespace Advertencia {

void mostrar(const QString &texto)
{
    std::function<void(const QString &)> exibidor;
    {
        std::lock_guard<std::mutex> trava(g_trava);
        exibidor = g_exibidor;
    }
    if (exibidor) {
        exibidor(texto);
        return;
    }
    QMessageBox::warning(nullptr, QCoreApplication::translate("Advertencia", ".:: Advertência ::."), texto);
}

void substituir(std::function<void(const QString &)> exibidor)
{
    std::lock_guard<std::mutex> trava(g_trava);
    g_exibidor = std::move(exibidor);
}

} // namespace Advertencia

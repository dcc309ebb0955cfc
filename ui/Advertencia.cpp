#include "Advertencia.h"

#include <mutex>
#include <utility>

namespace {

// Swapped by a test while a thread may be giving a warning.
std::mutex g_trava;
std::function<void(const QString &)> g_exibidor;

std::function<void(const QString &)> gravador()
{
    std::lock_guard<std::mutex> trava(g_trava);
    return g_exibidor;
}

} // namespace

namespace Advertencia {

void mostrar(const QString &texto, const std::function<void(const QString &)> &destino)
{
    if (const auto exibidor = gravador())
        exibidor(texto);
    destino(texto);
}

void substituir(std::function<void(const QString &)> exibidor)
{
    std::lock_guard<std::mutex> trava(g_trava);
    g_exibidor = std::move(exibidor);
}

} // namespace Advertencia

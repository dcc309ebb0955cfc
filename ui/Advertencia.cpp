#include "Advertencia.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <mutex>
#include <utility>

namespace {

// Swapped by a test while a thread may be showing a warning.
std::mutex g_trava;
std::function<void(const QString &)> g_exibidor;
std::function<void(const QString &)> g_desvio;

} // namespace

namespace Advertencia {

void mostrar(const QString &texto)
{
    std::function<void(const QString &)> exibidor;
    {
        std::lock_guard<std::mutex> trava(g_trava);
        exibidor = g_exibidor ? g_exibidor : g_desvio;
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

Desviadas::Desviadas(std::function<void(const QString &)> destino)
{
    std::lock_guard<std::mutex> trava(g_trava);
    m_anterior = std::exchange(g_desvio, std::move(destino));
}

Desviadas::~Desviadas()
{
    std::lock_guard<std::mutex> trava(g_trava);
    g_desvio = std::move(m_anterior);
}

} // namespace Advertencia

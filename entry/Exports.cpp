// The library's only exports, with C linkage, called by the host on its window thread.
#include "Modulo.h"

#include <QtGlobal>
#include <exception>

#define ORVEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Start-up runs once when the library is loaded.
__attribute__((constructor)) void aoCarregar()
{
    try {
        Modulo::iniciar();
    } catch (const std::exception &e) {
        qCritical("orvex: start-up failed: %s", e.what());
    }
}
}

// A database failure while reading the session rows reaches the host as a C++ exception
// (the host is a C++ program built with the same runtime).
ORVEX_EXPORT void DBSync(void *, void *handle, void *)
{
    Modulo::DBSync(handle);
}

ORVEX_EXPORT void Ex_F_ProducaoAutomatizada(void *, bool modal)
{
    Modulo::executarProtegido([modal] { Modulo::abrirProducaoAutomatizada(modal); });
}

ORVEX_EXPORT void LibExit()
{
    Modulo::finalizar();
}

// The library's only exports, with C linkage, called by the host on its window thread.
#include "Modulo.h"

#include <QtGlobal>
#include <QVariant>
#include <cstring>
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

// The lookup dialog for the ERP's other screens: the chosen row's column (from 1) as UTF-8
// text in `resultado` (at most `tamanho` bytes with the terminator, cut at a whole character).
// 1 chosen, 0 cancelled, -1 failed (the error dialog has shown why).
ORVEX_EXPORT int Ex_PesquisaGlobal5(void *, const char *sql, int campoResultado, char *resultado, int tamanho)
{
    int situacao = -1;
    if (resultado && tamanho > 0)
        resultado[0] = '\0';
    Modulo::executarProtegido([&] {
        const QVariant escolhido = Modulo::pesquisar(QString::fromUtf8(sql ? sql : ""), campoResultado);
        situacao = escolhido.isValid() ? 1 : 0;
        if (!resultado || tamanho <= 0)
            return;
        QString texto = escolhido.toString();
        QByteArray utf8 = texto.toUtf8();
        while (utf8.size() >= tamanho) {
            texto.chop(1);
            utf8 = texto.toUtf8();
        }
        std::memcpy(resultado, utf8.constData(), size_t(utf8.size()) + 1);
    });
    return situacao;
}

ORVEX_EXPORT void LibExit()
{
    Modulo::finalizar();
}

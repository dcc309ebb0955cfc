// libFuzzer entry: any broken invariant aborts so the fuzzer keeps the input.
#include "CorpoFuzzBalanca.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QString erro = executarCorpoFuzzBalanca(dados, tamanho);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(erro));
        std::abort();
    }
    return 0;
}

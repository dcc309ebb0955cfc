// libFuzzer entry: any broken invariant aborts so the fuzzer keeps the input.
#include "CorpoFuzzOpc.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const std::string erro = executarCorpoFuzzOpc(dados, tamanho);
    if (!erro.empty()) {
        std::fprintf(stderr, "%s\n", erro.c_str());
        std::abort();
    }
    return 0;
}

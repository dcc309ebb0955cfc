// libFuzzer entry: any broken invariant aborts so the fuzzer keeps the input. The body is the
// decoders' (fuzz_opc) or a whole connection's (fuzz_conexao_opc, ORVEX_CORPO_FUZZ).
#include "CorpoFuzzConexaoOpc.h"
#include "CorpoFuzzOpc.h"

#include <cstdio>
#include <cstdlib>

#ifndef ORVEX_CORPO_FUZZ
#define ORVEX_CORPO_FUZZ executarCorpoFuzzOpc
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const std::string erro = ORVEX_CORPO_FUZZ(dados, tamanho);
    if (!erro.empty()) {
        std::fprintf(stderr, "%s\n", erro.c_str());
        std::abort();
    }
    return 0;
}

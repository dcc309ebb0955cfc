#pragma once
// Drives the client's decoding of server bytes with arbitrary input: the input read as a
// stream of chunks (headers, secure-channel checks, reassembly) whose whole messages go through
// the response header and every service's decoder, the same bytes read directly as the
// built-in types, and as a text through the C interface's conversion and the texts of node ids
// and byte strings. Shared by the libFuzzer target and the seeded ctest.
#include <cstddef>
#include <cstdint>
#include <string>

// Empty when every invariant held; otherwise what broke.
std::string executarCorpoFuzzOpc(const uint8_t *dados, size_t tamanho);

#pragma once
// Drives the scale parser with arbitrary bytes: the first bytes configure it, the rest
// are frames and stream pieces. Shared by the libFuzzer target and the seeded ctest.
#include <QString>
#include <cstddef>
#include <cstdint>

// Empty when every invariant held; otherwise what broke.
QString executarCorpoFuzzBalanca(const uint8_t *dados, size_t tamanho);

#pragma once
// Drives a whole client connection (connect, session, item names, reads, writes, waits on a
// subscription, channel renewal, keep-alive, close) against a server on loopback that plays the
// input: each request is answered as the input's next bytes say (its valid reply, a byte
// changed, a fault, silence, a reply in parts or aborted, a wrong request id or sequence, a
// connection error, a delay), and the times the server revises (token, session, publishing,
// keep-alive) come from the input too. Once the input is spent every request gets its valid
// reply and publish requests wait, so each run ends. Shared by the libFuzzer target and the
// seeded ctest.
#include <cstddef>
#include <cstdint>
#include <string>

// Empty when every invariant held (no crash, the client's calls ended within their bounds);
// otherwise what broke.
std::string executarCorpoFuzzConexaoOpc(const uint8_t *dados, size_t tamanho);

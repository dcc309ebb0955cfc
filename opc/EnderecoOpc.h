#pragma once
// Where a connection goes: the server's address as the connection takes it, already resolved
// (the lookup of server names in the station's settings stays in the C entry layer).
#include <cstdint>
#include <string>

struct EnderecoOpc {
    std::string url;
    std::string host;
    uint16_t porta = 4840;
    // The namespace of item names: a URI, an index in decimal, or empty for the default.
    std::string espacoNomes;
};

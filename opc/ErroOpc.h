#pragma once
// The library's one failure type: a one-line reason for GetOPCLastError, and the server's
// status code when the failure came from one (0 otherwise).
#include <cstdint>
#include <stdexcept>
#include <string>

class ErroOpc : public std::runtime_error {
public:
    explicit ErroOpc(const std::string &motivo, uint32_t status = 0) : std::runtime_error(motivo), m_status(status) {}
    uint32_t status() const { return m_status; }

private:
    uint32_t m_status;
};

// Bytes from the peer that do not decode: the call fails and the connection is closed.
class ErroDecodificacao : public ErroOpc {
public:
    explicit ErroDecodificacao(const std::string &motivo) : ErroOpc("malformed reply: " + motivo) {}
};

#pragma once
// The secure channel's framing under security policy None: cuts a message into chunks no
// larger than the peer takes, numbers them, and checks what comes back (channel, order).
// Holds no socket; TransporteUaTcp moves the bytes. Not thread-safe: its owner locks.
#include "ChunkUa.h"

#include <cstdint>
#include <vector>

class CanalSeguro {
public:
    struct Limites {
        uint32_t tamanhoChunk = 8192;   // the largest chunk the peer receives
        uint32_t mensagemMaxima = 0;    // the peer's limit on a whole message; 0 = none
        uint32_t chunksMaximos = 0;     // the peer's limit on chunks per message; 0 = none
    };

    void definirLimites(const Limites &limites) { m_limites = limites; }
    void definirToken(uint32_t idCanal, uint32_t idToken)
    {
        m_idCanal = idCanal;
        m_idToken = idToken;
    }
    uint32_t idCanal() const { return m_idCanal; }
    uint32_t idToken() const { return m_idToken; }

    // The chunks of one message of `tipo` (OPN, MSG or CLO), ready to send in order. Throws
    // ErroOpc when the message is larger than the peer accepts.
    std::vector<std::vector<uint8_t>> montar(TipoMensagemUa tipo, uint32_t idPedido, const std::vector<uint8_t> &corpo);

    // Checks a received chunk against the channel: its id once known, its sequence number one
    // past the previous one. Throws ErroDecodificacao.
    void conferir(const ChunkUa &chunk);

private:
    uint32_t proximaSequencia();

    Limites m_limites;
    uint32_t m_idCanal = 0;
    uint32_t m_idToken = 0;
    uint32_t m_sequenciaEnvio = 0;
    uint32_t m_sequenciaRecebida = 0;
    bool m_recebeuAlgum = false;
};

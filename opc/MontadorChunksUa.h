#pragma once
// Joins the chunks of each reply into its whole message, keyed by request id, within bounds:
// the whole message's size, the chunk count, and how many replies may be half-received at once.
#include "ChunkUa.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct MensagemUa {
    TipoMensagemUa tipo = TipoMensagemUa::Mensagem;
    uint32_t idPedido = 0;
    std::vector<uint8_t> corpo;
    // The server gave up on this reply midway ('A' chunk): its status and reason are in corpo.
    bool abortada = false;
};

class MontadorChunksUa {
public:
    MontadorChunksUa(size_t mensagemMaxima, size_t chunksMaximos) : m_mensagemMaxima(mensagemMaxima), m_chunksMaximos(chunksMaximos) {}

    // The whole message once its last chunk came; throws ErroDecodificacao past a bound.
    std::optional<MensagemUa> adicionar(const ChunkUa &chunk);
    size_t pendentes() const { return m_partes.size(); }

private:
    struct Parte {
        TipoMensagemUa tipo;
        std::vector<uint8_t> corpo;
        size_t chunks = 0;
    };
    static constexpr size_t kPendentesMaximos = 16;

    std::map<uint32_t, Parte> m_partes;
    size_t m_mensagemMaxima;
    size_t m_chunksMaximos;
};

#pragma once
// One message chunk of the UA TCP connection as it came off the wire: its headers checked and
// read, its body left in place. Reading a chunk never trusts a length the peer sent.
#include <cstddef>
#include <cstdint>
#include <string>

enum class TipoMensagemUa : uint8_t { Hello, Acknowledge, Erro, Abrir, Mensagem, Fechar };

struct ChunkUa {
    static constexpr size_t kCabecalho = 8;
    // Header, channel id, token id and sequence header of a symmetric (MSG/CLO) chunk.
    static constexpr size_t kCabecalhoSimetrico = 24;

    TipoMensagemUa tipo = TipoMensagemUa::Mensagem;
    char final = 'F'; // 'F' last, 'C' more to come, 'A' the sender aborted the message
    uint32_t idCanal = 0;
    uint32_t idToken = 0;
    uint32_t sequencia = 0;
    uint32_t idPedido = 0;
    const uint8_t *corpo = nullptr;
    size_t tamanhoCorpo = 0;

    // The size a chunk's header announces; 0 when the first 8 bytes are no chunk header.
    static uint32_t tamanhoAnunciado(const uint8_t *cabecalho);
    // Reads the headers of one whole chunk (`tamanho` bytes, as announced). A chunk of the
    // asymmetric kind (OPN) must name the None security policy. Throws ErroDecodificacao.
    static ChunkUa abrir(const uint8_t *dados, size_t tamanho);
};

// The peer's ERR message (or an aborted chunk's body) as the failure it reports.
[[noreturn]] void lancarErroDoServidor(const uint8_t *corpo, size_t tamanho, const char *contexto);

// The URI of the only security policy this client speaks.
extern const char *const kPoliticaNenhuma;

#pragma once
// The UA TCP connection: the socket, the Hello/Acknowledge that settles the chunk sizes, and
// whole chunks in and out. Every wait is bounded by a time given by the caller.
// One thread receives, any thread sends under its owner's lock; interromper() may be called
// from any thread to wake the receiver.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class TransporteUaTcp {
public:
    struct Limites {
        uint32_t recebimento = 65536;           // our largest chunk in
        uint32_t envio = 65536;                 // our largest chunk out
        uint32_t mensagemMaxima = 2u << 20;     // a whole reply
        uint32_t chunksMaximos = 1024;          // chunks of one reply
    };
    struct Negociado {
        uint32_t chunkEnvio = 0;          // what we may send: min(ours, the server's receive buffer)
        uint32_t chunkRecebimento = 0;    // what the server will send at most
        uint32_t mensagemMaximaServidor = 0;
        uint32_t chunksMaximosServidor = 0;
    };

    TransporteUaTcp();
    TransporteUaTcp(const TransporteUaTcp &) = delete;
    TransporteUaTcp &operator=(const TransporteUaTcp &) = delete;
    ~TransporteUaTcp();

    // Throws ErroOpc: host not found, refused, timed out.
    void conectar(const std::string &host, uint16_t porta, int tempoMs);
    Negociado saudar(const std::string &url, const Limites &limites, int tempoMs);
    void enviar(const std::vector<uint8_t> &bytes, int tempoMs);
    // One whole chunk into `chunk`; false when `tempoMs` passed first (-1 waits for ever, until
    // interromper). Throws ErroOpc when the peer closed, sent no chunk, or a chunk too large.
    bool receber(std::vector<uint8_t> &chunk, int tempoMs);
    void interromper();
    // Ends the receiver's current wait early (receber returns false), from any thread.
    void acordar();
    void fechar();

private:
    bool lerAte(size_t quanto, int tempoMs);

    std::atomic<int> m_fd{-1};
    const int m_despertador;
    std::vector<uint8_t> m_entrada;
    uint32_t m_limiteChunk = 65536;
};

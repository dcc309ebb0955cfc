/*
 * Splits an outgoing message body into numbered chunks and checks the order of those that come in.
 * montar works out the header size, applies the peer's limits and then draws one number from
 * proximaSequencia per chunk, while conferir tracks the receiving side with a counter of its own.
 * The limits and ids set through the header's setters must be in place before montar, which writes
 * them into the chunks or sizes them by them.
 */
#include "CanalSeguro.h"

#include "ErroOpc.h"
#include "EscritorUa.h"

#include <algorithm>
#include <cstring>

namespace {
// Sequence numbers wrap below 1024 once they pass this value.
constexpr uint32_t kLimiteSequencia = 4294966271u;
constexpr uint32_t kRequestTooLarge = 0x80B80000u;

const char *nomeTipo(TipoMensagemUa tipo)
{
    switch (tipo) {
    case TipoMensagemUa::Abrir: return "OPN";
    case TipoMensagemUa::Fechar: return "CLO";
    default: return "MSG";
    }
}
}

uint32_t CanalSeguro::proximaSequencia()
{
    // The counter starts at 0, so the first chunk carries 1. 4294966271 is the highest number
    // sent; the chunk after it carries 1 again.
    m_sequenciaEnvio = m_sequenciaEnvio >= kLimiteSequencia ? 1 : m_sequenciaEnvio + 1;
    return m_sequenciaEnvio;
}

std::vector<std::vector<uint8_t>> CanalSeguro::montar(TipoMensagemUa tipo, uint32_t idPedido,
                                                      const std::vector<uint8_t> &corpo)
{
    if (m_limites.mensagemMaxima && corpo.size() > m_limites.mensagemMaxima)
        throw ErroOpc("request of " + std::to_string(corpo.size()) + " bytes exceeds the server's limit of " +
                          std::to_string(m_limites.mensagemMaxima) + " (BadRequestTooLarge)",
                      kRequestTooLarge);
    // The asymmetric header of an OPN chunk: policy URI and two null byte strings.
    const size_t cabecalhoSeguranca =
        tipo == TipoMensagemUa::Abrir ? 4 + std::strlen(kPoliticaNenhuma) + 4 + 4 : 4;
    const size_t cabecalho = ChunkUa::kCabecalho + 4 + cabecalhoSeguranca + 8;
    // The sizes are unsigned: without this check the subtraction below could wrap around or leave
    // a zero divisor.
    if (m_limites.tamanhoChunk <= cabecalho)
        throw ErroOpc("negotiated chunk size too small");
    const size_t porChunk = m_limites.tamanhoChunk - cabecalho;
    // Rounds up: an 8192-byte MSG chunk has 24 bytes of headers and room for 8168, so a body of
    // 20000 takes 3 chunks, the last with 3664. An empty body still gets one.
    const size_t quantos = std::max<size_t>(1, (corpo.size() + porChunk - 1) / porChunk);
    if (m_limites.chunksMaximos && quantos > m_limites.chunksMaximos)
        throw ErroOpc("request needs " + std::to_string(quantos) + " chunks, the server takes " +
                          std::to_string(m_limites.chunksMaximos) + " (BadRequestTooLarge)",
                      kRequestTooLarge);
    std::vector<std::vector<uint8_t>> chunks;
    chunks.reserve(quantos);
    for (size_t i = 0; i < quantos; ++i) {
        const size_t inicio = i * porChunk;
        const size_t n = std::min(porChunk, corpo.size() - std::min(inicio, corpo.size()));
        EscritorUa e;
        e.dados().reserve(cabecalho + n);
        e.bruto(reinterpret_cast<const uint8_t *>(nomeTipo(tipo)), 3);
        e.byte(i + 1 == quantos ? 'F' : 'C');
        e.u32(0);
        e.u32(m_idCanal);
        if (tipo == TipoMensagemUa::Abrir) {
            e.texto(kPoliticaNenhuma);
            e.textoNulo();
            e.textoNulo();
        } else {
            e.u32(m_idToken);
        }
        e.u32(proximaSequencia());
        e.u32(idPedido);
        e.bruto(corpo.data() + inicio, n);
        // Fills in the size field at offset 4, written as 0 above because texts make the header's
        // length vary.
        e.u32Em(4, uint32_t(e.tamanho()));
        chunks.push_back(std::move(e.dados()));
    }
    return chunks;
}

void CanalSeguro::conferir(const ChunkUa &chunk)
{
    if (chunk.tipo != TipoMensagemUa::Abrir && chunk.tipo != TipoMensagemUa::Mensagem &&
        chunk.tipo != TipoMensagemUa::Fechar)
        return;
    // Until definirToken sets an id, a chunk from whichever channel passes.
    if (m_idCanal != 0 && chunk.idCanal != m_idCanal)
        throw ErroDecodificacao("reply on another secure channel");
    if (m_recebeuAlgum) {
        const bool seguinte = chunk.sequencia == m_sequenciaRecebida + 1;
        // After 4294966300 both 4294966301 and 5 are accepted, but 1024 is not.
        const bool reiniciou = m_sequenciaRecebida > kLimiteSequencia && chunk.sequencia < 1024;
        if (!seguinte && !reiniciou)
            throw ErroDecodificacao("sequence number " + std::to_string(chunk.sequencia) + " after " +
                                    std::to_string(m_sequenciaRecebida));
    }
    m_recebeuAlgum = true;
    m_sequenciaRecebida = chunk.sequencia;
}

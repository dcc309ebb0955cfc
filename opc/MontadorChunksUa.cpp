/*
 * Joins the chunks of a reply into one message, keyed by request id so that replies may arrive
 * interleaved. adicionar() returns nothing while more chunks are due, and the message once the
 * last one or an abort arrives. The chunks of one reply must come in order, since bodies are
 * simply appended.
 */
#include "MontadorChunksUa.h"

#include "ErroOpc.h"

std::optional<MensagemUa> MontadorChunksUa::adicionar(const ChunkUa &chunk)
{
    MensagemUa m;
    m.tipo = chunk.tipo;
    m.idPedido = chunk.idPedido;
    if (chunk.final == 'A') {
        // An abort discards what was collected; the message carries only the abort chunk's own
        // body.
        m_partes.erase(chunk.idPedido);
        m.abortada = true;
        m.corpo.assign(chunk.corpo, chunk.corpo + chunk.tamanhoCorpo);
        return m;
    }
    auto it = m_partes.find(chunk.idPedido);
    if (it == m_partes.end()) {
        // A reply in a single chunk never enters m_partes.
        if (chunk.final == 'F') {
            if (chunk.tamanhoCorpo > m_mensagemMaxima)
                throw ErroDecodificacao("reply larger than " + std::to_string(m_mensagemMaxima) + " bytes");
            m.corpo.assign(chunk.corpo, chunk.corpo + chunk.tamanhoCorpo);
            return m;
        }
        if (m_partes.size() >= kPendentesMaximos)
            throw ErroDecodificacao("too many replies in chunks at once");
        it = m_partes.emplace(chunk.idPedido, Parte{chunk.tipo, {}, 0}).first;
    }
    Parte &p = it->second;
    if (p.tipo != chunk.tipo)
        throw ErroDecodificacao("chunks of one reply of different kinds");
    if (p.corpo.size() + chunk.tamanhoCorpo > m_mensagemMaxima)
        throw ErroDecodificacao("reply larger than " + std::to_string(m_mensagemMaxima) + " bytes");
    if (++p.chunks > m_chunksMaximos)
        throw ErroDecodificacao("reply in more than " + std::to_string(m_chunksMaximos) + " chunks");
    p.corpo.insert(p.corpo.end(), chunk.corpo, chunk.corpo + chunk.tamanhoCorpo);
    if (chunk.final == 'C')
        return std::nullopt;
    // The body is moved out before the erase, which destroys the entry p refers to.
    m.corpo = std::move(p.corpo);
    m_partes.erase(it);
    return m;
}

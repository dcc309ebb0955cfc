/*
 * Turns the raw bytes of one received chunk into its header fields and a view of its body. abrir
 * checks the type, announced size and chunk flag before it reads further, then takes the channel
 * and sequence fields only for OPN, MSG and CLO. lancarErroDoServidor decodes a body that reports
 * a failure and throws it as an ErroOpc.
 */
#include "ChunkUa.h"

#include "ErroOpc.h"
#include "LeitorUa.h"
#include "StatusUa.h"

#include <cstring>

// A const at namespace scope is private to its source file by default; the extern declaration in
// ChunkUa.h makes this one visible to the others.
const char *const kPoliticaNenhuma = "http://opcfoundation.org/UA/SecurityPolicy#None";

namespace {
bool tipoDoCabecalho(const uint8_t *c, TipoMensagemUa &tipo)
{
    struct Par {
        const char *nome;
        TipoMensagemUa tipo;
    };
    static constexpr Par kTipos[] = {
        {"HEL", TipoMensagemUa::Hello},   {"ACK", TipoMensagemUa::Acknowledge}, {"ERR", TipoMensagemUa::Erro},
        {"OPN", TipoMensagemUa::Abrir},   {"MSG", TipoMensagemUa::Mensagem},    {"CLO", TipoMensagemUa::Fechar},
    };
    for (const Par &p : kTipos)
        if (std::memcmp(c, p.nome, 3) == 0) {
            tipo = p.tipo;
            return true;
        }
    return false;
}
}

// The caller must supply at least 8 readable bytes. Size bytes 2C 01 00 00 give 300, lowest byte
// first.
uint32_t ChunkUa::tamanhoAnunciado(const uint8_t *c)
{
    TipoMensagemUa tipo;
    if (!tipoDoCabecalho(c, tipo))
        return 0;
    // Bytes 0-2 name the message, byte 3 is the chunk type, 4-7 the chunk's whole size.
    return uint32_t(c[4]) | uint32_t(c[5]) << 8 | uint32_t(c[6]) << 16 | uint32_t(c[7]) << 24;
}

ChunkUa ChunkUa::abrir(const uint8_t *dados, size_t tamanho)
{
    if (tamanho < kCabecalho)
        throw ErroDecodificacao("chunk shorter than its header");
    ChunkUa c;
    if (!tipoDoCabecalho(dados, c.tipo))
        throw ErroDecodificacao("unknown message type");
    if (tamanhoAnunciado(dados) != tamanho)
        throw ErroDecodificacao("chunk size does not match its header");
    c.final = char(dados[3]);
    if (c.final != 'F' && c.final != 'C' && c.final != 'A')
        throw ErroDecodificacao("unknown chunk type");
    LeitorUa l(dados + kCabecalho, tamanho - kCabecalho);
    const bool seguro = c.tipo == TipoMensagemUa::Abrir || c.tipo == TipoMensagemUa::Mensagem ||
                        c.tipo == TipoMensagemUa::Fechar;
    // HEL, ACK and ERR have no sequence header by which pieces could be put in order.
    if (!seguro && c.final != 'F')
        throw ErroDecodificacao("connection message split in chunks");
    if (seguro) {
        c.idCanal = l.u32();
        if (c.tipo == TipoMensagemUa::Abrir) {
            if (l.texto() != kPoliticaNenhuma)
                throw ErroDecodificacao("security policy other than None");
            l.bytes(); // sender certificate: none under this policy
            l.bytes(); // receiver certificate thumbprint
        } else {
            c.idToken = l.u32();
        }
        c.sequencia = l.u32();
        c.idPedido = l.u32();
    }
    // The reader now stands just past the headers: a 100-byte MSG chunk has used 24 and leaves 76.
    // corpo points into dados, so that buffer must outlive the ChunkUa.
    c.corpo = l.atual();
    c.tamanhoCorpo = l.restante();
    return c;
}

void lancarErroDoServidor(const uint8_t *corpo, size_t tamanho, const char *contexto)
{
    LeitorUa l(corpo, tamanho);
    // The body holds the status code first and the reason text after it, so the two reads must
    // keep this order.
    const uint32_t erro = l.status();
    const std::string motivo = l.texto();
    std::string texto = std::string(contexto) + ": " + nomeStatus(erro);
    if (!motivo.empty())
        texto += " (" + motivo.substr(0, 200) + ")";
    throw ErroOpc(texto, erro);
}

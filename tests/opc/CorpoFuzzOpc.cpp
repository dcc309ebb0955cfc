/*
 * Turns one input into three passes, stopping at the first broken rule: text conversions, a single
 * decoder picked by the first byte, then chunks opened, checked, joined and decoded. A broken rule
 * travels up as a returned string, while an ErroOpc is a normal refusal and is swallowed close to
 * where it arises. Any other std::exception reaches the outer handler and counts as a failure. The
 * channel and the reassembler live for the whole chunk pass, so earlier chunks affect how later
 * ones are received.
 */
#include "CorpoFuzzOpc.h"

#include "CanalSeguro.h"
#include "ErroOpc.h"
#include "LeitorUa.h"
#include "MontadorChunksUa.h"
#include "ServicosUa.h"
#include "TextoFronteira.h"
#include "TextoValor.h"

#include <functional>
#include <vector>

namespace {
// Small bounds so the fuzzer reaches them.
constexpr size_t kMensagemMaxima = 1 << 16;
constexpr size_t kChunksMaximos = 8;

using Decodificador = std::function<void(LeitorUa &)>;

const std::vector<Decodificador> &decodificadores()
{
    // The first input byte selects by position: with 16 entries, 35 % 16 = 3 picks
    // respostaNavegar. Inserting or reordering entries changes what a saved input exercises.
    static const std::vector<Decodificador> d = {
        [](LeitorUa &l) { servico::respostaAbrirCanal(l); },
        [](LeitorUa &l) { servico::respostaCriarSessao(l); },
        [](LeitorUa &l) { servico::respostaAtivarSessao(l); },
        [](LeitorUa &l) { servico::respostaNavegar(l); },
        [](LeitorUa &l) { servico::respostaLer(l); },
        [](LeitorUa &l) { servico::respostaEscrever(l); },
        [](LeitorUa &l) { servico::respostaCriarAssinatura(l); },
        [](LeitorUa &l) { servico::respostaCriarItensMonitorados(l); },
        [](LeitorUa &l) { servico::respostaPublicar(l); },
        [](LeitorUa &l) { servico::respostaApagarAssinaturas(l); },
        [](LeitorUa &l) { textoDoValor(l.variant()); },
        [](LeitorUa &l) { textoDoValor(l.dataValue().valor); },
        [](LeitorUa &l) { textoNodeId(l.nodeIdExpandido().no); },
        [](LeitorUa &l) { l.diagnostico(); },
        [](LeitorUa &l) { l.objetoExtensao(); },
        [](LeitorUa &l) { l.textoLocalizado(); },
    };
    return d;
}

// Runs one decoder; a decoding failure is the expected outcome of most inputs. Returns what
// broke: a read past the end shows as a position beyond the input.
std::string decodificar(const Decodificador &d, const uint8_t *dados, size_t tamanho)
{
    LeitorUa l(dados, tamanho);
    try {
        d(l);
    } catch (const ErroOpc &) {
    }
    // Checked after a refusal too, since a decoder that throws must also leave the position within
    // the input.
    if (l.posicao() > tamanho)
        return "reader went past its buffer";
    return {};
}

// The same bytes as a caller's or a server's text: the boundary's conversion and the texts of
// node ids and byte strings hold their shapes.
std::string textos(const uint8_t *dados, size_t tamanho)
{
    const std::string_view bruto(reinterpret_cast<const char *>(dados), tamanho);
    const std::string fronteira = fronteiraDoUtf8(bruto);
    if (fronteira.size() > tamanho)
        return "the caller's text is longer than the server's bytes";
    // The round trip starts from the converted text because the raw bytes may not survive the
    // first conversion, for instance when a character becomes '?'.
    if (fronteiraDoUtf8(utf8DaFronteira(fronteira)) != fronteira)
        return "a caller's text does not come back through UTF-8";
    ua::NodeIdUa no, deNovo;
    if (lerTextoNodeId(std::string(bruto), no) && (!lerTextoNodeId(textoNodeId(no), deNovo) || !(deNovo == no)))
        return "a node id's text does not read back as the same node";
    try {
        const auto valor = valorDoTexto(std::string(bruto), ua::ByteString);
        // Values are compared, not texts: "00FF" comes back as "00ff" yet holds the same two
        // bytes.
        if (valorDoTexto(textoDoValor(valor), ua::ByteString).valores != valor.valores)
            return "a byte string's text does not read back as the same bytes";
    } catch (const ErroOpc &) {
    }
    return {};
}

std::string mensagem(const MensagemUa &m)
{
    if (m.corpo.size() > kMensagemMaxima)
        return "message beyond its bound";
    // An aborted message carries an error body instead of a response, so it goes to the error
    // decoder and never reaches the header.
    if (m.abortada) {
        try {
            lancarErroDoServidor(m.corpo.data(), m.corpo.size(), "abort");
        } catch (const ErroOpc &) {
        }
        return {};
    }
    LeitorUa l(m.corpo.data(), m.corpo.size());
    try {
        servico::lerCabecalhoResposta(l);
    } catch (const ErroOpc &) {
        return {};
    }
    // Each decoder gets a new reader at the same place, just after the header, so one that fails
    // midway does not affect the next.
    for (const auto &d : decodificadores())
        if (auto erro = decodificar(d, l.atual(), l.restante()); !erro.empty())
            return erro;
    return {};
}
}

std::string executarCorpoFuzzOpc(const uint8_t *dados, size_t tamanho)
{
    try {
        if (auto erro = textos(dados, tamanho); !erro.empty())
            return erro;
        if (tamanho > 0) {
            const auto &d = decodificadores();
            if (auto erro = decodificar(d[dados[0] % d.size()], dados + 1, tamanho - 1); !erro.empty())
                return erro;
        }
        CanalSeguro canal;
        MontadorChunksUa montador(kMensagemMaxima, kChunksMaximos);
        size_t pos = 0;
        while (tamanho - pos >= ChunkUa::kCabecalho) {
            size_t n = ChunkUa::tamanhoAnunciado(dados + pos);
            // Either way n is at least the header's size, so the loop always advances and pos
            // never passes tamanho.
            if (n < ChunkUa::kCabecalho || n > tamanho - pos)
                n = tamanho - pos; // the header lies: the check must catch it
            try {
                const ChunkUa c = ChunkUa::abrir(dados + pos, n);
                if (c.corpo < dados + pos || c.corpo + c.tamanhoCorpo > dados + pos + n)
                    return "chunk body outside the chunk";
                // Checked before joining: a chunk refused here throws and never enters the
                // reassembly, and the loop goes on with the next one.
                canal.conferir(c);
                if (auto m = montador.adicionar(c))
                    if (auto erro = mensagem(*m); !erro.empty())
                        return erro;
                if (montador.pendentes() > 16)
                    return "reassembly holds too many replies";
            } catch (const ErroOpc &) {
            }
            pos += n;
        }
    } catch (const std::exception &e) {
        return std::string("unexpected exception: ") + e.what();
    }
    return {};
}

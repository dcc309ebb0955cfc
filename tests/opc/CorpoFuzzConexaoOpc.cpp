/*
 * Runs the OPC UA client against a loopback server whose behaviour is dictated by the input bytes,
 * and reports a run whose client calls last too long. The client works on its own thread while the
 * calling thread accepts one connection and serves it. The server puts requests together from
 * chunks, builds a valid reply and then may spoil it on the way out. Once the client has started,
 * the script is read by the server's thread alone, and each choice uses up bytes, so adding or
 * moving a read changes what existing inputs mean.
 */
#include "CorpoFuzzConexaoOpc.h"

#include "ConexaoCliente.h"
#include "ErroOpc.h"
#include "EscritorUa.h"
#include "LeitorUa.h"
#include "MontadorChunksUa.h"
#include "ServicosUa.h"
#include "SessoesPerdidas.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <thread>

namespace {
using Relogio = std::chrono::steady_clock;

// The client's times, short so that time-outs, renewals and keep-alives happen within a run.
constexpr int kTempoLimiteMs = 40;
// A run whose client calls take longer than this is stuck somewhere unbounded.
constexpr auto kDuracaoMaxima = std::chrono::seconds(15);

// The statuses a fault or a publish failure carries: the ones the client treats apart, and any.
constexpr uint32_t kStatus[] = {0x800A0000u /* BadTimeout */,         0x80260000u /* BadSessionClosed */,
                                0x80250000u /* BadSessionIdInvalid */, 0x80100000u /* BadTooManyOperations */,
                                0x80790000u /* BadNoSubscription */,   0x80780000u /* BadTooManyPublishRequests */,
                                0x801F0000u /* BadUserAccessDenied */, 0x80020000u /* BadInternalError */,
                                0x80220000u /* BadSecureChannelIdInvalid */};

// The input, read a byte at a time; zeros once spent, which mean "behave".
class Roteiro {
public:
    // Keeps the pointer without copying, so the input must outlive the script.
    Roteiro(const uint8_t *dados, size_t tamanho) : m_dados(dados), m_tamanho(tamanho) {}
    uint8_t byte() { return m_pos < m_tamanho ? m_dados[m_pos++] : 0; }
    uint32_t u16() { return uint32_t(byte()) | uint32_t(byte()) << 8; }
    uint32_t status()
    {
        // Nine statuses times 16 makes 144: bytes below that pick from the table, so 10 gives
        // entry 1, BadSessionClosed. The rest build a code, so 200 gives 0x80C80000. Either way
        // the top bit is set and the status is a failure.
        const uint8_t b = byte();
        return b < std::size(kStatus) * 16 ? kStatus[b % std::size(kStatus)] : 0x80000000u | uint32_t(b) << 16;
    }

private:
    const uint8_t *m_dados;
    size_t m_tamanho;
    size_t m_pos = 0;
};

// One listening socket on loopback for the whole process.
struct Escuta {
    int fd = -1;
    uint16_t porta = 0;
    Escuta()
    {
        // The port is left at zero by the empty initialiser, so the system picks a free one and
        // getsockname() reads it back. The steps depend on each other, and the first failure stops
        // the chain.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), n) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            throw std::runtime_error("cannot listen on loopback");
        porta = ntohs(a.sin_port);
    }
};

const Escuta &escuta()
{
    // Made on the first call and kept for the life of the process, so successive runs use the same
    // port. If the constructor throws, the next call tries again.
    static const Escuta e;
    return e;
}

// What the server knows of one request.
struct Pedido {
    // Copied out of the message because a publish request can wait in the queue long after its
    // bytes are gone. The id goes into the chunk header and the handle into the reply's body; the
    // client needs both to match an answer.
    uint32_t tipo = 0;
    uint32_t id = 0;
    uint32_t handle = 0;
    TipoMensagemUa mensagem = TipoMensagemUa::Mensagem;
};

// Starts each service reply, faults included. The calls follow the order of the fields on the
// wire, so none may be moved or dropped.
void cabecalhoResposta(EscritorUa &e, uint32_t tipo, uint32_t handle, uint32_t status)
{
    e.nodeId(ua::NodeIdUa::numerico(tipo));
    e.dataHora(0);
    e.u32(handle);
    e.u32(status);
    e.byte(0);     // no diagnostics
    e.arrayNulo(); // string table
    e.objetoExtensao({});
}

// Reads past one item identifier and throws it away. What matters is where the reader stands
// afterwards, since the fields behind it are needed.
void idLeitura(LeitorUa &l)
{
    l.nodeId();
    l.u32();
    l.texto();
    l.nomeQualificado();
}

class ServidorRoteirizado {
public:
    // Holds references to the script and the flag, and does not own the descriptor: the caller
    // closes it.
    ServidorRoteirizado(int fd, Roteiro &roteiro, const std::atomic<bool> &clienteTerminou)
        : m_fd(fd), m_roteiro(roteiro), m_clienteTerminou(clienteTerminou)
    {
    }

    // Serves until the client closes, the script closes, or the client has finished.
    void atender()
    {
        // The client's first chunk is taken as its greeting without looking inside, and is
        // answered with the acknowledgement. Everything after it goes through the chunk assembler.
        std::vector<uint8_t> chunk;
        if (!lerChunk(chunk) || !saudar())
            return;
        MontadorChunksUa montador(1 << 20, 64);
        while (lerChunk(chunk)) {
            const ChunkUa c = ChunkUa::abrir(chunk.data(), chunk.size());
            if (c.tipo == TipoMensagemUa::Fechar)
                return;
            // An unfinished message yields nothing and the loop reads on. A false from responder()
            // means that the connection is over, either by the script's choice or because sending
            // failed.
            if (auto m = montador.adicionar(c); m && !responder(*m))
                return;
        }
    }

private:
    // Fills the whole buffer or fails. It waits in slices of 20 ms so that a client that has
    // finished without closing is noticed. The flag counts only when nothing arrived, so data
    // already sent is still read.
    bool lerExato(uint8_t *p, size_t n)
    {
        for (size_t lido = 0; lido < n;) {
            pollfd pf{m_fd, POLLIN, 0};
            const int r = ::poll(&pf, 1, 20);
            if (r == 0 && m_clienteTerminou)
                return false;
            if (r < 0 && errno != EINTR)
                return false;
            if (r <= 0)
                continue;
            const ssize_t k = ::recv(m_fd, p + lido, n - lido, 0);
            if (k <= 0)
                return false;
            lido += size_t(k);
        }
        return true;
    }

    bool lerChunk(std::vector<uint8_t> &chunk)
    {
        chunk.resize(ChunkUa::kCabecalho);
        if (!lerExato(chunk.data(), chunk.size()))
            return false;
        const uint32_t n = ChunkUa::tamanhoAnunciado(chunk.data());
        // A size smaller than the header would wrap around in the subtraction below, and one above
        // 1 MiB is refused before memory is reserved for it.
        if (n < ChunkUa::kCabecalho || n > (1u << 20))
            return false;
        // Growing the vector keeps the header already read, as the chunk is later opened as a
        // whole.
        chunk.resize(n);
        return lerExato(chunk.data() + ChunkUa::kCabecalho, n - ChunkUa::kCabecalho);
    }

    bool enviar(const std::vector<uint8_t> &bytes)
    {
        for (size_t feito = 0; feito < bytes.size();) {
            // send() may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // connection closed by the client into an error return instead of a signal that would
            // end the process.
            const ssize_t k = ::send(m_fd, bytes.data() + feito, bytes.size() - feito, MSG_NOSIGNAL);
            if (k <= 0)
                return false;
            feito += size_t(k);
        }
        return true;
    }

    static std::vector<uint8_t> quadro(const char *nome, char final, EscritorUa &resto)
    {
        EscritorUa e;
        for (int i = 0; i < 3; ++i)
            e.byte(uint8_t(nome[i]));
        e.byte(uint8_t(final));
        // Holds the place of the size, which is known only at the end and written at offset 4. It
        // counts the 8 header bytes too: the acknowledgement's five numbers take 20 bytes, so it
        // announces 28.
        e.u32(0);
        e.bruto(resto.dados().data(), resto.tamanho());
        e.u32Em(4, uint32_t(e.tamanho()));
        return std::move(e.dados());
    }

    bool saudar()
    {
        EscritorUa e;
        e.u32(0);
        // From 8192 to 8192 + 255 x 256 = 73472 bytes. A spent script gives 8192, the smallest
        // size that OPC UA allows.
        e.u32(8192 + uint32_t(m_roteiro.byte()) * 256); // receive buffer
        e.u32(8192 + uint32_t(m_roteiro.byte()) * 256); // send buffer
        e.u32(0);                                        // message size: no limit
        e.u32(0);                                        // chunk count: no limit
        return enviar(quadro("ACK", 'F', e));
    }

    // One chunk of a reply under the channel's headers.
    std::vector<uint8_t> chunkResposta(const Pedido &p, char final, uint32_t idPedido, const uint8_t *corpo, size_t n)
    {
        EscritorUa e;
        e.u32(m_canal);
        // Replies that open a channel carry the security policy and two empty certificate fields
        // where the others carry the channel's token.
        if (p.mensagem == TipoMensagemUa::Abrir) {
            e.texto(kPoliticaNenhuma);
            e.arrayNulo(); // certificate
            e.arrayNulo(); // thumbprint
        } else {
            e.u32(m_tokenCanal);
        }
        // Counted per chunk and not per reply, over the whole connection, so a reply in two chunks
        // uses two numbers.
        e.u32(++m_sequencia);
        e.u32(idPedido);
        e.bruto(corpo, n);
        return quadro(p.mensagem == TipoMensagemUa::Abrir ? "OPN" : "MSG", final, e);
    }

    // Sends `corpo` as the reply to `p`, bent as the script says.
    bool entregar(const Pedido &p, std::vector<uint8_t> corpo)
    {
        // Remainders 0 to 15 send the reply untouched, which includes the zeros of a spent script.
        // The remaining eight each spoil it in one way.
        switch (m_roteiro.byte() % 24) {
        case 16: // a byte changed
            // An empty body has no byte to change, and its size would be a division by zero.
            if (!corpo.empty())
                corpo[m_roteiro.u16() % corpo.size()] = m_roteiro.byte();
            break;
        case 17: { // a fault instead
            // The fault keeps the request's handle and id, so the client can match it and has to
            // treat it as the answer to that call.
            EscritorUa e;
            cabecalhoResposta(e, servico::Falha, p.handle, m_roteiro.status());
            corpo = std::move(e.dados());
            break;
        }
        // Reports success so that the connection lives on. The client gets no answer and has to
        // give up by its own time limit.
        case 18: // silence
            return true;
        case 19: { // in two chunks, or the first and then an abort
            // The cut lies before the last byte, so the second chunk always has something in it
            // unless the body is empty. With 100 bytes and a draw of 250, the cut is at 50.
            const size_t corte = corpo.empty() ? 0 : m_roteiro.u16() % corpo.size();
            if (!enviar(chunkResposta(p, 'C', p.id, corpo.data(), corte)))
                return false;
            // An odd byte replaces the rest with an abort chunk holding a status and a reason, so
            // the client must drop the part it already has.
            if (m_roteiro.byte() % 2) {
                EscritorUa a;
                a.u32(m_roteiro.status());
                a.texto("aborted");
                return enviar(chunkResposta(p, 'A', p.id, a.dados().data(), a.tamanho()));
            }
            return enviar(chunkResposta(p, 'F', p.id, corpo.data() + corte, corpo.size() - corte));
        }
        case 20: // another request's id
            // Adds 1 to 3, never 0, so the id cannot be the right one. It may be that of a request
            // still to come.
            return enviar(chunkResposta(p, 'F', p.id + 1 + m_roteiro.byte() % 3, corpo.data(), corpo.size()));
        case 21: { // the connection refused with an error message
            EscritorUa e;
            e.u32(m_roteiro.status());
            e.texto("closing");
            // The result of sending does not matter here, because false is returned in any case
            // and ends the service.
            enviar(quadro("ERR", 'F', e));
            return false;
        }
        case 22: // late
            // 0 to 63 ms against the client's limit of 40, so some late replies are still in time
            // and others arrive after the call was given up.
            std::this_thread::sleep_for(std::chrono::milliseconds(m_roteiro.byte() % 64));
            break;
        case 23: // a sequence number skipped
            // The next chunk adds its own step, so one number is missing from the sequence.
            ++m_sequencia;
            break;
        default:
            break;
        }
        return enviar(chunkResposta(p, 'F', p.id, corpo.data(), corpo.size()));
    }

    bool responder(const MensagemUa &m)
    {
        LeitorUa l(m.corpo.data(), m.corpo.size());
        Pedido p;
        p.mensagem = m.tipo;
        p.id = m.idPedido;
        // The request's type and header come first, and each field must be read even when its
        // value is not used. corpo() goes on with the same reader and expects it at the first
        // field of the service itself.
        const ua::NodeIdUa tipo = l.nodeId();
        p.tipo = tipo.numero;
        l.nodeId(); // session token
        l.dataHora();
        p.handle = l.u32();
        l.u32();
        l.texto();
        l.u32();
        l.objetoExtensao();
        // A publish request is queued, as it may stay open until there is something to report. The
        // script then decides whether the oldest in the queue is answered now.
        if (p.tipo == servico::Publicar) {
            m_publicacoes.push_back(p);
            return publicar();
        }
        // Now and then a publish waiting is answered with the next reply.
        if (!m_publicacoes.empty() && m_roteiro.byte() % 4 == 1 && !publicar())
            return false;
        return entregar(p, corpo(p, l));
    }

    // The valid reply's body for the request, its parameters from the script.
    std::vector<uint8_t> corpo(const Pedido &p, LeitorUa &l)
    {
        EscritorUa e;
        auto cabecalho = [&](uint32_t tipo) { cabecalhoResposta(e, tipo, p.handle, 0); };
        switch (p.tipo) {
        case servico::AbrirCanal:
            cabecalho(servico::AbrirCanalResposta);
            e.u32(0);
            e.u32(m_canal);
            // A new token for the first opening and for each renewal. Later replies carry it
            // through chunkResposta().
            e.u32(++m_tokenCanal);
            e.dataHora(0);
            // An even byte gives 0; an odd one draws a second byte for 20 to 1040 ms. The short
            // ones make renewals fall due within a run.
            e.u32(m_roteiro.byte() % 2 ? 20 + 4 * uint32_t(m_roteiro.byte()) : 0); // token lifetime
            e.arrayNulo();
            break;
        case servico::CriarSessao:
            cabecalho(servico::CriarSessaoResposta);
            e.nodeId(ua::NodeIdUa::numerico(1, 1));
            // The second id is the session's token. It varies with the script, so sessions created
            // in the same run can differ in it.
            e.nodeId(ua::NodeIdUa::numerico(1000 + m_roteiro.byte(), 1));
            // Either one minute or 0 to 2550 ms in steps of ten, which includes sessions that
            // expire while in use.
            e.f64(m_roteiro.byte() % 2 ? 10.0 * m_roteiro.byte() : 60000.0); // session time-out
            e.arrayNulo(); // nonce
            e.arrayNulo(); // certificate
            e.i32(0);      // endpoints
            e.arrayNulo(); // certificates
            e.textoNulo();
            e.arrayNulo();
            e.u32(0);
            break;
        case servico::AtivarSessao:
            cabecalho(servico::AtivarSessaoResposta);
            e.arrayNulo();
            e.i32(0);
            e.arrayNulo();
            break;
        case servico::FecharSessao:
            cabecalho(servico::FecharSessaoResposta);
            break;
        case servico::Ler:
            lerValores(e, p, l);
            break;
        case servico::Escrever: {
            cabecalho(servico::EscreverResposta);
            // The reply needs one status per value written, so the count is taken from the
            // request. The values themselves are not read.
            const size_t n = l.tamanhoArray(1);
            e.i32(int32_t(n));
            for (size_t i = 0; i < n; ++i)
                e.u32(m_roteiro.byte() % 8 == 7 ? m_roteiro.status() : 0);
            e.arrayNulo();
            break;
        }
        case servico::Navegar:
        case servico::NavegarProximo:
            navegar(e, p, l);
            break;
        case servico::CriarAssinatura:
            cabecalho(servico::CriarAssinaturaResposta);
            // The same subscription number is written in publicar(), and the two must agree or the
            // notifications would belong to no subscription.
            e.u32(7);
            // 1 to 64 ms, never 0. Together with a keep-alive count of 1 to 4, it tells the client
            // how long a silence it must accept.
            e.f64(1 + m_roteiro.byte() % 64); // publishing interval
            e.u32(60);
            e.u32(1 + m_roteiro.byte() % 4); // keep-alive count
            break;
        case servico::CriarItensMonitorados: {
            cabecalho(servico::CriarItensMonitoradosResposta);
            l.u32();
            l.u32();
            const size_t n = l.tamanhoArray(1);
            e.i32(int32_t(n));
            for (size_t i = 0; i < n; ++i) {
                idLeitura(l);
                l.u32(); // mode
                // The handle chosen by the client is how a later notification names the item. It
                // is kept even when the status below refuses the item, so changes may arrive for
                // an item that was refused.
                m_handles.push_back(l.u32());
                l.f64();
                l.objetoExtensao();
                l.u32();
                l.booleano();
                e.u32(m_roteiro.byte() % 8 == 7 ? m_roteiro.status() : 0);
                e.u32(uint32_t(i + 1));
                e.f64(m_roteiro.byte() % 128); // sampling interval
                e.u32(10);
                e.objetoExtensao({});
            }
            e.arrayNulo();
            break;
        }
        case servico::ApagarAssinaturas: {
            cabecalho(servico::ApagarAssinaturasResposta);
            const size_t n = l.tamanhoArray(1);
            e.i32(int32_t(n));
            // All are reported as deleted, but the handles and the waiting publish requests stay,
            // so notifications can still follow a deletion.
            for (size_t i = 0; i < n; ++i)
                e.u32(0);
            e.arrayNulo();
            break;
        }
        default:
            // Also reached by a type number that is no service at all, so an odd request gets a
            // proper fault instead of silence.
            cabecalhoResposta(e, servico::Falha, p.handle, 0x800B0000u /* BadServiceUnsupported */);
        }
        return std::move(e.dados());
    }

    void lerValores(EscritorUa &e, const Pedido &p, LeitorUa &l)
    {
        cabecalhoResposta(e, servico::LerResposta, p.handle, 0);
        l.f64();
        l.u32();
        const size_t n = l.tamanhoArray(1);
        // The announced count includes the extra value, so the message is well formed and just the
        // number of results is wrong.
        const bool aMais = m_roteiro.byte() % 16 == 15; // now and then a value too many
        e.i32(int32_t(n + (aMais ? 1 : 0)));
        for (size_t i = 0; i < n; ++i) {
            const ua::NodeIdUa no = l.nodeId();
            l.u32();
            l.texto();
            l.nomeQualificado();
            ua::DataValueUa d;
            d.temValor = true;
            // The client reads this list to turn namespace names into indexes. Index 1 is the one
            // the server uses for its session ids.
            if (no == ua::NodeIdUa::numerico(ua::no::ArrayNamespaces)) {
                d.valor.tipo = ua::String;
                d.valor.array = true;
                d.valor.valores = {std::string("http://opcfoundation.org/UA/"), std::string("urn:fuzz")};
            } else if (no.ns == 0 && no.forma == ua::NodeIdUa::Forma::Numerico && no.numero >= ua::no::MaxNosPorLeitura) {
                // 0 to 3, where 0 means no limit in OPC UA. The tiny limits force the client to
                // split its requests, even those for two or three nodes.
                d.valor = ua::VariantUa::escalar(ua::UInt32, uint64_t(m_roteiro.byte() % 4)); // an operation limit
            } else {
                d.valor = ua::VariantUa::escalar(ua::Byte, uint64_t(m_roteiro.byte()));
            }
            // The value stays in place beside the bad status, so a client that looks at the value
            // alone would take it for good.
            if (m_roteiro.byte() % 8 == 7)
                d.status = m_roteiro.status();
            e.dataValue(d);
        }
        if (aMais)
            e.dataValue({});
        e.arrayNulo();
    }

    void navegar(EscritorUa &e, const Pedido &p, LeitorUa &l)
    {
        const bool proximo = p.tipo == servico::NavegarProximo;
        cabecalhoResposta(e, proximo ? servico::NavegarProximoResposta : servico::NavegarResposta, p.handle, 0);
        size_t n;
        // The two requests differ in what precedes the array: a release flag in one, a view and a
        // maximum of references in the other. In both, the array's length sets the number of
        // results.
        if (proximo) {
            l.booleano();
            n = l.tamanhoArray(1);
        } else {
            l.nodeId();
            l.dataHora();
            l.u32();
            l.u32();
            n = l.tamanhoArray(1);
        }
        e.i32(int32_t(n));
        for (size_t i = 0; i < n; ++i) {
            e.u32(m_roteiro.byte() % 8 == 7 ? m_roteiro.status() : 0);
            // Leads the client to ask again with this mark, and that answer may carry one too. A
            // spent script gives 0 here, so the paging comes to an end.
            if (m_roteiro.byte() % 4 == 3)
                e.bytes("c"); // more to come
            else
                e.arrayNulo();
            // Up to three references, although the client's options ask for at most two per node.
            const size_t referencias = m_roteiro.byte() % 4;
            e.i32(int32_t(referencias));
            for (size_t r = 0; r < referencias; ++r) {
                e.nodeId(ua::NodeIdUa::numerico(ua::no::ReferenciasHierarquicas));
                e.booleano(true);
                // One byte decides the whole reference: 0x85 is 133, which gives node T5 in
                // namespace 1 and, by its top bit, an object. With 16 names in 3 namespaces, nodes
                // repeat and can turn up below themselves, which tests the client's limits on
                // depth and count.
                const uint8_t b = m_roteiro.byte();
                e.nodeId(ua::NodeIdUa::deTexto("T" + std::to_string(b % 16), uint16_t(b % 3)));
                e.nomeQualificado({1, "T"});
                e.textoLocalizado({});
                e.i32(b & 0x80 ? 1 : 2); // object or variable
                e.nodeId({});
            }
        }
        e.arrayNulo();
    }

    // Answers the oldest publish request waiting, as the script says: not yet, a keep-alive,
    // a change of a monitored value, or a failure.
    bool publicar()
    {
        // A spent script always gives 0, so from then on publish requests stay unanswered and the
        // client lives by its own time-outs.
        const uint8_t acao = m_roteiro.byte() % 4;
        if (acao == 0 || m_publicacoes.empty())
            return true;
        const Pedido p = m_publicacoes.front();
        // Removed before the reply is sent, since entregar() may drop or spoil it. The request is
        // used up either way.
        m_publicacoes.pop_front();
        EscritorUa e;
        if (acao == 3) {
            cabecalhoResposta(e, servico::PublicarResposta, p.handle, m_roteiro.status());
            return entregar(p, std::move(e.dados()));
        }
        cabecalhoResposta(e, servico::PublicarResposta, p.handle, 0);
        e.u32(7);
        e.i32(0);
        e.booleano(false);
        e.u32(++m_sequenciaPublicacao);
        e.dataHora(0);
        // A change needs a handle to name, so before an item has been created this turns into a
        // keep-alive, which is a notification with an empty list.
        if (acao == 2 && !m_handles.empty()) {
            // Written apart because the extension object takes it as a finished block of bytes.
            EscritorUa mudanca;
            mudanca.i32(1);
            mudanca.u32(m_handles[m_roteiro.byte() % m_handles.size()]);
            ua::DataValueUa d;
            d.temValor = true;
            d.valor = ua::VariantUa::escalar(ua::Byte, uint64_t(m_roteiro.byte()));
            mudanca.dataValue(d);
            mudanca.arrayNulo();
            e.i32(1);
            e.objetoExtensao({ua::NodeIdUa::numerico(servico::kNotificacaoMudanca), 1,
                              std::string(mudanca.dados().begin(), mudanca.dados().end())});
        } else {
            e.i32(0);
        }
        e.i32(0);
        e.arrayNulo();
        return entregar(p, std::move(e.dados()));
    }

    int m_fd;
    Roteiro &m_roteiro;
    const std::atomic<bool> &m_clienteTerminou;
    // Fixed for the connection, while the token below changes with each renewal. The counters rise
    // before use, so the first token and the first sequence number are both 1.
    uint32_t m_canal = 5;
    uint32_t m_tokenCanal = 0;
    uint32_t m_sequencia = 0;
    uint32_t m_sequenciaPublicacao = 0;
    std::deque<Pedido> m_publicacoes;
    std::vector<uint32_t> m_handles;
};

// The station's use of a connection, every call's failure an expected outcome.
void usarConexao(const EnderecoOpc &endereco, uint8_t variante)
{
    ConexaoOpc::Opcoes o;
    o.tempoLimiteMs = kTempoLimiteMs;
    // The channel, session and keep-alive times are small enough to run out during the calls
    // below. The limits further down keep browsing short, whatever the server announces.
    o.vidaCanalMs = 200;
    o.tempoSessaoMs = 300;
    o.intervaloPublicacaoMs = 5;
    o.manterVivaAssinaturaMs = 20;
    o.intervaloLeituraMs = 5;
    o.nomesMaximos = 8;
    o.nosNavegadosMaximos = 16;
    o.referenciasPorNo = 2;
    o.profundidadeMaxima = 3;
    // Just ErroOpc is expected. Another exception type would leave the thread's function and end
    // the process, which is how the run shows it.
    try {
        ConexaoCliente c(ConexaoOpc::abrir(endereco, o));
        const int32_t g = c.adicionarGrupo();
        const int32_t item = c.adicionarItem(g, "Esteira.DTR");
        c.conexao().intervaloMudancasMs();
        // Three to six waits, by the low two bits of the first script byte.
        for (int i = 0; i < 3 + variante % 4; ++i) {
            try {
                c.esperarMudanca(g, item, 5);
            } catch (const ErroOpc &) {
                // A failed wait on a live connection is passed over and tried again. Once the
                // connection is gone, the rest of the calls are skipped.
                if (!c.conexao().ativa())
                    throw;
            }
        }
        c.amostragemMs(g, item);
        // The same item is asked for twice in one read, so the client has to handle a repeated
        // name.
        c.ler(g, {item, item});
        c.escrever(g, item, "1");
        c.conexao().cancelarEsperas();
        c.removerItem(g, item);
    } catch (const ErroOpc &) {
    }
}
}

// Returns an empty text for a run within the time bound, or a description of how long the client
// took.
std::string executarCorpoFuzzConexaoOpc(const uint8_t *dados, size_t tamanho)
{
    Roteiro roteiro(dados, tamanho);
    const EnderecoOpc endereco{"opc.tcp://127.0.0.1:" + std::to_string(escuta().porta) + "/fuzz", "127.0.0.1",
                               escuta().porta, {}};
    // A session lost before this run, or none: the same start for the same input.
    SessoesPerdidas::retirar(endereco.url);
    // Read before the client starts. Its top bit says whether a lost session awaits the client,
    // and its low bits set the number of waits, so 0x82 gives a lost session and five waits.
    const uint8_t variante = roteiro.byte();
    if (variante & 0x80)
        SessoesPerdidas::guardar(endereco.url, {ua::NodeIdUa::numerico(999, 1), "anonymous"});

    // The flag is atomic because the server polls it while the client runs. The duration needs no
    // such care, as it is read only after join().
    std::atomic<bool> terminou{false};
    Relogio::duration duracao{};
    std::thread cliente([&] {
        const auto inicio = Relogio::now();
        usarConexao(endereco, variante);
        duracao = Relogio::now() - inicio;
        // Set last, so the server does not stop waiting while the client may still send something.
        terminou = true;
    });
    // accept4() would block for good if the client failed before connecting. With the poll, five
    // seconds without a connection lead straight to join().
    pollfd pf{escuta().fd, POLLIN, 0};
    if (::poll(&pf, 1, 5000) == 1) {
        const int fd = ::accept4(escuta().fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            try {
                // Errors are caught here so that the descriptor is closed and the thread joined.
                // An exception that passed a thread not yet joined would end the process.
                ServidorRoteirizado(fd, roteiro, terminou).atender();
            } catch (const ErroOpc &) {
                // A request this server cannot read: it hangs up, as a broken server would.
            }
            ::close(fd);
        }
    }
    // The connection is closed by now, so a client still waiting for an answer sees the end of the
    // stream and can finish.
    cliente.join();
    if (duracao > kDuracaoMaxima)
        return "the client's calls took " +
               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duracao).count()) + " ms";
    return {};
}

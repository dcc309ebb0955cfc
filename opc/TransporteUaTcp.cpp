/*
 * Carries OPC UA chunks over a non-blocking TCP socket, with waits bounded by a time limit.
 * conectar opens the socket, saudar exchanges Hello and Acknowledge and settles the chunk sizes,
 * and then enviar and receber move the bytes. Incoming bytes collect in m_entrada until a whole
 * chunk is there, and stay there when receber returns false. An eventfd is polled together with
 * the socket so that acordar can end a wait. Failures are thrown as ErroOpc or ErroDecodificacao.
 */
#include "TransporteUaTcp.h"

#include "ChunkUa.h"
#include "ErroOpc.h"
#include "EscritorUa.h"
#include "LeitorUa.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Relogio = std::chrono::steady_clock;

// Milliseconds left until `fim`, for poll; -1 when there is no limit.
int restante(Relogio::time_point fim, bool semLimite)
{
    if (semLimite)
        return -1;
    // A deadline already past has to give 0, which makes poll look once and return; a negative
    // number would make it wait without limit.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
    return ms > 0 ? int(ms) : 0;
}

std::string erroSistema(const char *acao, int erro) { return std::string(acao) + ": " + std::strerror(erro); }

// The smallest chunk the protocol allows either side to announce.
constexpr uint32_t kChunkMinimo = 8192;
}

// If eventfd fails the transport still works: acordar then does nothing and lerAte polls the
// socket alone.
TransporteUaTcp::TransporteUaTcp() : m_despertador(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TransporteUaTcp::~TransporteUaTcp()
{
    fechar();
    if (m_despertador >= 0)
        ::close(m_despertador);
}

// The count stays in the eventfd until a wait in lerAte reads it, so a call made before the wait
// is not lost; several calls before one wait end only that one.
void TransporteUaTcp::acordar()
{
    const uint64_t um = 1;
    if (m_despertador >= 0)
        (void)!::write(m_despertador, &um, sizeof um);
}

void TransporteUaTcp::conectar(const std::string &host, uint16_t porta, int tempoMs)
{
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo *enderecos = nullptr;
    const std::string servico = std::to_string(porta);
    if (const int r = getaddrinfo(host.c_str(), servico.c_str(), &dica, &enderecos); r != 0)
        throw ErroOpc("server host " + host + " not found: " + gai_strerror(r));
    // The clock starts after the name is resolved, and all addresses share it: with 3000 ms, a
    // silent first address uses them up and the second gets a poll of 0. The error thrown at the
    // end is that of the last address tried.
    const auto fim = Relogio::now() + std::chrono::milliseconds(tempoMs);
    std::string motivo = "no address for " + host;
    for (addrinfo *a = enderecos; a; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            motivo = erroSistema("socket", errno);
            continue;
        }
        int erro = 0;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            erro = errno;
            if (erro == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                const int r = poll(&p, 1, restante(fim, false));
                // Writable only means that the attempt has ended; SO_ERROR tells whether it
                // succeeded.
                socklen_t n = sizeof erro;
                if (r == 0)
                    erro = ETIMEDOUT;
                else if (r < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &n) != 0)
                    erro = errno;
            }
        }
        if (erro == 0) {
            const int um = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            // A peer whose machine is gone (cable pulled, power off) is noticed by the kernel
            // too, not only by the replies the connection awaits.
            const int ocioso = 10, intervalo = 5, sondas = 3;
            setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &um, sizeof um);
            // An idle connection is probed after 10 s, then every 5 s; 3 unanswered probes drop
            // it, about 10 + 3 * 5 = 25 s after the last traffic.
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &ocioso, sizeof ocioso);
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalo, sizeof intervalo);
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &sondas, sizeof sondas);
            m_fd = fd;
            freeaddrinfo(enderecos);
            return;
        }
        close(fd);
        motivo = erroSistema(("connecting to " + host + ":" + servico).c_str(), erro);
    }
    freeaddrinfo(enderecos);
    throw ErroOpc(motivo);
}

TransporteUaTcp::Negociado TransporteUaTcp::saudar(const std::string &url, const Limites &limites, int tempoMs)
{
    EscritorUa e;
    for (char c : {'H', 'E', 'L', 'F'})
        e.byte(uint8_t(c));
    e.u32(0);
    e.u32(0); // protocol version
    e.u32(limites.recebimento);
    e.u32(limites.envio);
    e.u32(limites.mensagemMaxima);
    e.u32(limites.chunksMaximos);
    e.texto(url);
    // The message size is known only once the URL is written, so it replaces the zero put at bytes
    // 4 to 7, behind the letters HELF.
    e.u32Em(4, uint32_t(e.tamanho()));
    enviar(e.dados(), tempoMs);

    // Until the Acknowledge the server's chunks are bounded by the smallest size there is.
    m_limiteChunk = std::max(kChunkMinimo, limites.recebimento);
    // receber refuses chunks above m_limiteChunk, so the limit is set before this first call:
    // 65536 for a limites.recebimento of 65536, 8192 for one of 4096.
    std::vector<uint8_t> resposta;
    if (!receber(resposta, tempoMs))
        throw ErroOpc("no Acknowledge from the server within " + std::to_string(tempoMs) + " ms");
    const ChunkUa c = ChunkUa::abrir(resposta.data(), resposta.size());
    if (c.tipo == TipoMensagemUa::Erro)
        lancarErroDoServidor(c.corpo, c.tamanhoCorpo, "server refused the connection");
    if (c.tipo != TipoMensagemUa::Acknowledge)
        throw ErroDecodificacao("expected Acknowledge");
    LeitorUa l(c.corpo, c.tamanhoCorpo);
    l.u32(); // protocol version
    const uint32_t recebimentoServidor = l.u32();
    const uint32_t envioServidor = l.u32();
    Negociado n;
    n.mensagemMaximaServidor = l.u32();
    n.chunksMaximosServidor = l.u32();
    if (recebimentoServidor < kChunkMinimo || envioServidor < kChunkMinimo)
        throw ErroDecodificacao("server announced buffers below 8192 bytes");
    if (envioServidor > limites.recebimento)
        throw ErroDecodificacao("server sends chunks larger than we receive");
    // Neither side may be sent more than it can take: if we offer 65536 and the server receives
    // 8192, we send chunks of at most 8192.
    n.chunkEnvio = std::min(limites.envio, recebimentoServidor);
    n.chunkRecebimento = envioServidor;
    m_limiteChunk = envioServidor;
    return n;
}

// Loops because send may take only part of the bytes; the deadline covers them all. After a throw,
// part of a chunk may already be on its way, so the stream cannot carry another message.
void TransporteUaTcp::enviar(const std::vector<uint8_t> &bytes, int tempoMs)
{
    const auto fim = Relogio::now() + std::chrono::milliseconds(tempoMs);
    size_t feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + feito, bytes.size() - feito, MSG_NOSIGNAL);
        if (n > 0) {
            feito += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_fd, POLLOUT, 0};
            const int r = poll(&p, 1, restante(fim, false));
            if (r == 0)
                throw ErroOpc("sending to the server timed out");
            continue;
        }
        if (errno == EPIPE || errno == ECONNRESET)
            throw ErroOpc("connection closed by the server");
        throw ErroOpc(erroSistema("sending to the server", errno));
    }
}

bool TransporteUaTcp::lerAte(size_t quanto, int tempoMs)
{
    const auto fim = Relogio::now() + std::chrono::milliseconds(tempoMs < 0 ? 0 : tempoMs);
    while (m_entrada.size() < quanto) {
        uint8_t bloco[16384];
        // Never reads past `quanto`, so m_entrada holds at most the chunk in progress and later
        // ones wait in the kernel.
        const size_t falta = std::min(sizeof bloco, quanto - m_entrada.size());
        const ssize_t n = ::recv(m_fd, bloco, falta, 0);
        if (n > 0) {
            m_entrada.insert(m_entrada.end(), bloco, bloco + n);
            continue;
        }
        if (n == 0)
            throw ErroOpc("connection closed by the server");
        if (errno == EINTR)
            continue;
        if (errno == ECONNRESET)
            throw ErroOpc("connection closed by the server (reset)");
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw ErroOpc(erroSistema("receiving from the server", errno));
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_despertador, POLLIN, 0}};
        const int r = poll(p, m_despertador >= 0 ? 2 : 1, restante(fim, tempoMs < 0));
        if (r == 0)
            return false;
        // Reading resets the eventfd, or the next wait would end at once. With only the socket
        // polled, p[1].revents keeps its initial 0.
        if (r > 0 && (p[1].revents & POLLIN)) {
            uint64_t vezes;
            (void)!::read(m_despertador, &vezes, sizeof vezes);
            return false;
        }
        if (r < 0 && errno != EINTR)
            throw ErroOpc(erroSistema("waiting for the server", errno));
    }
    return true;
}

bool TransporteUaTcp::receber(std::vector<uint8_t> &chunk, int tempoMs)
{
    if (m_fd < 0)
        throw ErroOpc("connection closed");
    if (!lerAte(ChunkUa::kCabecalho, tempoMs))
        return false;
    const uint32_t tamanho = ChunkUa::tamanhoAnunciado(m_entrada.data());
    if (tamanho == 0)
        throw ErroDecodificacao("the server sent something other than UA TCP");
    if (tamanho < ChunkUa::kCabecalho || tamanho > m_limiteChunk)
        throw ErroDecodificacao("chunk of " + std::to_string(tamanho) + " bytes, limit " + std::to_string(m_limiteChunk));
    // `tamanho` includes the header already in m_entrada. If this wait ends early, the next
    // receber finds the header there and goes on from it.
    if (!lerAte(tamanho, tempoMs))
        return false;
    chunk.assign(m_entrada.begin(), m_entrada.begin() + tamanho);
    m_entrada.erase(m_entrada.begin(), m_entrada.begin() + tamanho);
    return true;
}

// Ends a recv or poll under way in another thread but keeps the descriptor, whose number the
// system could otherwise hand to a new file while that thread still uses it. fechar releases it.
void TransporteUaTcp::interromper()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

// May be called repeatedly, as the destructor does after an earlier call. Clearing m_entrada keeps
// half a chunk of this connection from being read as the start of the next one.
void TransporteUaTcp::fechar()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_entrada.clear();
}

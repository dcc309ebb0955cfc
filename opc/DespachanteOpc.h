#pragma once
// The dispatcher of one connection: the UA TCP link, the secure channel's framing, and a
// receive thread that hands every reply to the caller waiting for its request handle. Callers
// on several threads may have requests under way at once, each bounded by the request
// time-out. A reply nobody waits for (a publish, a channel renewal, a keep-alive) goes to the
// handler sent with its request, on the receive thread, which also runs the duties of the
// units above (renewal, keep-alive, the subscription's deadline) when they fall due.
//
// A failure of the link, or of the framing (chunks, sequence, channel), ends the connection:
// every call under way and every later one fails with the reason. A reply that arrives whole
// but whose body does not decode fails only its own call. A server that falls silent ends the
// connection too: when a reply owed to us (a call's, or a watched handler's) is a request
// time-out late and nothing at all came from the server since it was owed.
#include "CanalSeguro.h"
#include "EnderecoOpc.h"
#include "ErroOpc.h"
#include "MontadorChunksUa.h"
#include "ServicosUa.h"
#include "TransporteUaTcp.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DespachanteOpc {
public:
    using Relogio = std::chrono::steady_clock;
    using Construtor = std::function<std::vector<uint8_t>(const servico::CabecalhoPedido &)>;
    // A reply nobody waits for: its header and the reader past it, both null when the header
    // does not decode. On the receive thread; an ErroOpc thrown ends the connection.
    using Tratador = std::function<void(const servico::CabecalhoResposta *, LeitorUa *)>;

    // A unit served by the receive thread.
    class Ouvinte {
    public:
        virtual ~Ouvinte() = default;
        // Does what is due by `agora`.
        virtual void cumprir(Relogio::time_point agora) = 0;
        // When the next duty falls due (time_point::max() for none).
        virtual Relogio::time_point proximo() const = 0;
        // The connection was lost: whoever waits on the unit must look again.
        virtual void perdida() {}
    };

    // The status of a call whose reply came whole but does not decode.
    static constexpr uint32_t kErroCorpo = 0x80070000; // BadDecodingError

    DespachanteOpc(int tempoLimiteMs, const TransporteUaTcp::Limites &limites);
    ~DespachanteOpc();
    DespachanteOpc(const DespachanteOpc &) = delete;
    DespachanteOpc &operator=(const DespachanteOpc &) = delete;

    // The link and its Hello. Throws ErroOpc.
    void conectar(const EnderecoOpc &endereco);
    // Before the receive thread runs: sends an OpenSecureChannel request and reads its whole
    // reply itself. Throws ErroOpc.
    MensagemUa abrirCanal(const Construtor &construtor);
    void definirTokenCanal(uint32_t idCanal, uint32_t idToken);
    // A renewed token of the same channel.
    void renovarTokenCanal(uint32_t idToken);
    // The session's authentication token, carried by every request from now on.
    void definirSessao(const ua::NodeIdUa &token);
    // Starts the receive thread; the units are served from then on.
    void iniciar(std::vector<Ouvinte *> ouvintes);

    bool ativa() const { return m_ativa; }
    std::string motivoPerda() const;
    // Ends the connection with `motivo` (the first reason stays), waking every caller.
    void perder(const std::string &motivo);
    // True when the connection ended without the owner asking.
    bool perdidaSemPedido() const { return m_perdidaSemPedido; }
    // Ends the receive thread and the link; the socket itself closes with the object.
    void encerrar();

    // One request and its reply's body, decoded by `decodificar`. Throws ErroOpc.
    template <class F>
    auto pedir(const Construtor &construtor, uint32_t tipoResposta, F decodificar)
    {
        auto p = chamar(construtor, tipoResposta);
        LeitorUa l(p->corpo.data() + p->inicio, p->corpo.size() - p->inicio);
        try {
            return decodificar(l);
        } catch (const ErroDecodificacao &e) {
            // The framing held: this reply alone is lost, the connection goes on.
            throw ErroOpc(e.what(), kErroCorpo);
        }
    }
    // A request whose reply goes to `tratador`. A watched one carries the request time-out
    // and counts for silence; an unwatched one (a publish) waits at the server for news.
    void enviarAssincrono(TipoMensagemUa tipo, const Construtor &construtor, Tratador tratador, bool vigiado);
    // The CloseSecureChannel message, which has no reply.
    void enviarFechamentoCanal();

    // Shortens the request time-out (for a polite close while other callers may run).
    void limitarTempo(int ms);
    int tempoLimiteMs() const { return m_tempoLimiteMs; }
    Relogio::time_point ultimoEnvio() const { return Relogio::time_point(Relogio::duration(m_ultimoEnvio.load())); }
    // Nothing came from the server since `desde`.
    bool calado(Relogio::time_point desde) const { return ultimoRecebimento() < desde; }
    void perderPorSilencio(int esperadoMs);
    // Ends the receive thread's current wait, so that it looks at its duties again.
    void acordar() { m_transporte.acordar(); }

    // Request round trips so far (for tests of batching).
    uint64_t pedidosEnviados() const { return m_pedidosEnviados; }

private:
    struct Pendente {
        bool pronto = false;
        std::vector<uint8_t> corpo;
        size_t inicio = 0;
        servico::CabecalhoResposta cabecalho;
        std::string erro;
        uint32_t status = 0;
        Relogio::time_point enviado;
    };
    struct Assincrono {
        Tratador tratador;
        bool vigiado = false;
        Relogio::time_point enviado;
    };

    std::shared_ptr<Pendente> chamar(const Construtor &construtor, uint32_t tipoResposta);
    void enviarMensagem(TipoMensagemUa tipo, uint32_t id, const std::vector<uint8_t> &corpo);
    servico::CabecalhoPedido cabecalho(uint32_t id, uint32_t tempoLimiteMs) const;
    Relogio::time_point ultimoRecebimento() const
    {
        return Relogio::time_point(Relogio::duration(m_ultimoRecebimento.load()));
    }

    void laco();
    void tratarChunk(const std::vector<uint8_t> &bytes);
    void tratarMensagem(MensagemUa &m);
    void concluir(const std::shared_ptr<Pendente> &p, const std::string &erro, uint32_t status);
    void verificarSilencio();
    int msAteProximoDever() const;

    TransporteUaTcp m_transporte;
    MontadorChunksUa m_montador;
    const TransporteUaTcp::Limites m_limites;
    const int m_tempoLimiteOriginalMs;
    std::thread m_thread;
    std::vector<Ouvinte *> m_ouvintes;

    // Send side: the channel's numbering and token, and one message's chunks kept together.
    std::mutex m_mutexEnvio;
    CanalSeguro m_canal;
    // Read by the receive thread to keep an idle session alive.
    std::atomic<Relogio::rep> m_ultimoEnvio{0};
    // Written by the receive thread on every chunk, read by callers whose reply is late.
    std::atomic<Relogio::rep> m_ultimoRecebimento{0};

    // Requests under way and the connection's state, shared by callers and the receive thread.
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<uint32_t, std::shared_ptr<Pendente>> m_pendentes;
    std::map<uint32_t, Assincrono> m_assincronos;
    std::string m_motivo;
    ua::NodeIdUa m_tokenSessao;
    std::atomic<bool> m_ativa{false};
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_perdidaSemPedido{false};
    std::atomic<uint32_t> m_proximoId{0};
    std::atomic<uint64_t> m_pedidosEnviados{0};
    // The request time-out; shortened for the polite close while other callers may run.
    std::atomic<int> m_tempoLimiteMs;
};

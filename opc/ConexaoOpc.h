#pragma once
// One connection to an OPC UA server: the UA TCP link, its secure channel (renewed before its
// token expires), an anonymous session, and the services the station needs.
//
// A receive thread per connection reads every reply and hands it to the caller waiting for
// its request handle; callers on several threads may have requests under way at once, each
// bounded by the request time-out. The same thread answers the subscription's publish replies
// (which wake esperarMudanca), renews the channel and keeps an idle session alive. A failure
// of the link, or of the framing (chunks, sequence, channel), ends the connection: every call
// under way and every later one fails with the reason. A reply that arrives whole but whose
// body does not decode fails only its own call.
//
// A server that falls silent (powered off, cable pulled, process frozen: no reset, no close)
// ends the connection too: when a reply owed to us (a call's, the keep-alive's, the channel
// renewal's, or the subscription's publish that comes at least once per keep-alive period)
// is a request time-out late and nothing at all came from the server since it was owed.
#include "CanalSeguro.h"
#include "EnderecoOpc.h"
#include "ErroOpc.h"
#include "MontadorChunksUa.h"
#include "ServicosUa.h"
#include "SessoesPerdidas.h"
#include "TransporteUaTcp.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class ConexaoOpc {
public:
    struct Opcoes {
        int tempoLimiteMs = 5000;
        TransporteUaTcp::Limites limites;
        double intervaloPublicacaoMs = 50;
        // The pace of reading a value that cannot be monitored by subscription.
        int intervaloLeituraMs = 50;
        uint32_t vidaCanalMs = 600000;
        // A publish reply with no news comes at least this often, and proves the server alive.
        double manterVivaAssinaturaMs = 5000;
        double tempoSessaoMs = 60000;
        // Item names listed at most, and how far the browse for them goes.
        size_t nomesMaximos = 100;
        size_t nosNavegadosMaximos = 1000;
        // References a Browse asks for per node; the rest come through BrowseNext.
        uint32_t referenciasPorNo = 1000;
        int profundidadeMaxima = 8;
    };

    // Connects, opens the session, resolves the items' namespace and lists the item names.
    // Throws ErroOpc.
    static std::unique_ptr<ConexaoOpc> abrir(const EnderecoOpc &endereco, const Opcoes &opcoes);
    ~ConexaoOpc();
    ConexaoOpc(const ConexaoOpc &) = delete;
    ConexaoOpc &operator=(const ConexaoOpc &) = delete;

    // Closes the session and the channel politely while the server answers, then the socket.
    void fechar();
    bool ativa() const { return m_ativa; }

    // Each in as many requests as the server's operation limits ask for, results in order.
    std::vector<ua::DataValueUa> ler(const std::vector<servico::Leitura> &leituras);
    std::vector<uint32_t> escrever(const std::vector<servico::Escrita> &escritas);
    std::vector<servico::ResultadoNavegacao> navegar(const std::vector<ua::NodeIdUa> &nos);

    // The server's operation limits read at connect (0: none).
    struct LimitesOperacao {
        uint32_t leitura = 0;
        uint32_t escrita = 0;
        uint32_t navegacao = 0;
    };
    LimitesOperacao limitesOperacao() const { return m_limitesOperacao; }

    uint16_t espacoNomes() const { return m_espacoNomes; }
    // How often changes come, as the server revised it: the subscription's publishing interval
    // (made now if there is none yet), or the pace of reading when the server refuses
    // subscriptions.
    double intervaloMudancasMs();
    // How often the server samples the node for `chave`'s changes (its monitoring begun now if
    // not yet): the revised sampling interval, or the pace of reading. A pulse shorter than
    // that may pass unseen.
    double amostragemMs(uint32_t chave, const ua::NodeIdUa &no);
    const std::vector<std::string> &nomesItens() const { return m_nomes; }
    // Why the browse for the item names was refused, in whole or for a node ("Browse:
    // BadUserAccessDenied"); empty when it went through.
    const std::string &recusaNavegacao() const { return m_recusaNavegacao; }
    // A node id text ("ns=2;s=X", "i=85") as written, any other name as a string id in the
    // items' namespace.
    ua::NodeIdUa noDoItem(const std::string &nome) const;
    // The same name as a string id in each of the server's other namespaces, when the items'
    // namespace is the default one (none was given); empty otherwise.
    std::vector<ua::NodeIdUa> alternativasDoItem(const std::string &nome) const;

    // 1 when the node's value changed since the previous call for `chave` (or since its
    // monitoring began), 0 at the time limit or on cancelarEsperas. Throws ErroOpc when the
    // connection is lost.
    int esperarMudanca(uint32_t chave, const ua::NodeIdUa &no, int esperaMs);
    void cancelarEsperas();
    void esquecer(uint32_t chave);

    // Request round trips so far (for tests of batching), and channel renewals answered.
    uint64_t pedidosEnviados() const { return m_pedidosEnviados; }
    uint32_t renovacoes() const { return m_renovacoes; }

private:
    using Relogio = std::chrono::steady_clock;
    using Construtor = std::function<std::vector<uint8_t>(const servico::CabecalhoPedido &)>;

    struct Pendente {
        bool pronto = false;
        std::vector<uint8_t> corpo;
        size_t inicio = 0;
        servico::CabecalhoResposta cabecalho;
        std::string erro;
        uint32_t status = 0;
        Relogio::time_point enviado;
    };
    // What a request whose reply nobody waits for is: the receive thread handles those.
    enum class Assincrono { Publicacao, Renovacao, Ignorar };
    struct PedidoAssincrono {
        Assincrono tipo = Assincrono::Ignorar;
        Relogio::time_point enviado;
    };
    struct Monitorado {
        enum class Modo { Novo, Assinatura, Leitura } modo = Modo::Novo;
        bool temBase = false;
        std::string base;
        bool mudou = false;
        double amostragemMs = 0;
    };

    // The status of a call whose reply came whole but does not decode.
    static constexpr uint32_t kErroCorpo = 0x80070000; // BadDecodingError

    explicit ConexaoOpc(const Opcoes &opcoes);
    // Names what this client cannot do when the server refuses it for security.
    void estabelecer(const EnderecoOpc &endereco);
    void estabelecerSemSeguranca(const EnderecoOpc &endereco);
    void abrirCanal(const std::string &url);
    void abrirSessao(const std::string &url);
    void encerrarSessoesPerdidas(const std::string &url);
    void lerLimitesOperacao();
    void resolverEspacoNomes(const std::string &configurado);
    std::vector<ua::DataValueUa> lerLote(const std::vector<servico::Leitura> &leituras);
    std::vector<uint32_t> escreverLote(const std::vector<servico::Escrita> &escritas);
    std::vector<servico::ResultadoNavegacao> navegarLote(const std::vector<ua::NodeIdUa> &nos);
    void listarNomes();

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
    std::shared_ptr<Pendente> chamar(const Construtor &construtor, uint32_t tipoResposta);
    void enviarMensagem(TipoMensagemUa tipo, uint32_t id, const std::vector<uint8_t> &corpo);
    uint32_t enviarAssincrono(Assincrono tipo, const Construtor &construtor);
    servico::CabecalhoPedido cabecalho(uint32_t id, uint32_t tempoLimiteMs) const;

    void laco();
    void tratarChunk(const std::vector<uint8_t> &bytes);
    void tratarMensagem(MensagemUa &m);
    void tratarRenovacao(LeitorUa &l);
    void programarRenovacao(uint32_t vidaRevisadaMs);
    void tratarPublicacao(const servico::CabecalhoResposta &c, LeitorUa &l);
    void pedirPublicacao(const std::vector<servico::Reconhecimento> &reconhecimentos);
    void cumprirDeveres();
    int msAteProximoDever() const;
    void perder(const std::string &motivo);
    // Ends the connection when a reply owed since `desde` is overdue and nothing came since.
    bool calado(Relogio::time_point desde) const { return ultimoRecebimento() < desde; }
    void perderPorSilencio(int esperadoMs);
    void verificarSilencio();
    void abandonarAssinatura();
    Relogio::time_point proximoPrazo() const;
    std::string motivoPerda() const;

    bool garantirMonitoramento(uint32_t chave, const ua::NodeIdUa &no);
    bool garantirAssinatura();
    int esperarPorLeitura(uint32_t chave, const ua::NodeIdUa &no, Relogio::time_point fim, uint64_t geracao);
    static std::string assinaturaDoValor(const ua::DataValueUa &d);

    Opcoes m_opcoes;
    TransporteUaTcp m_transporte;
    MontadorChunksUa m_montador;
    std::thread m_thread;

    // Send side: the channel's numbering and token, and one message's chunks kept together.
    std::mutex m_mutexEnvio;
    CanalSeguro m_canal;
    // Read by the receive thread to keep an idle session alive.
    std::atomic<Relogio::rep> m_ultimoEnvio{0};
    Relogio::time_point ultimoEnvio() const { return Relogio::time_point(Relogio::duration(m_ultimoEnvio.load())); }
    // Written by the receive thread on every chunk, read by callers whose reply is late.
    std::atomic<Relogio::rep> m_ultimoRecebimento{0};
    Relogio::time_point ultimoRecebimento() const
    {
        return Relogio::time_point(Relogio::duration(m_ultimoRecebimento.load()));
    }

    // Requests under way and the connection's state, shared by callers and the receive thread.
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<uint32_t, std::shared_ptr<Pendente>> m_pendentes;
    std::map<uint32_t, PedidoAssincrono> m_assincronos;
    std::string m_motivo;
    std::atomic<bool> m_ativa{false};
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_sessaoAtiva{false};
    std::atomic<uint32_t> m_proximoId{0};
    std::atomic<uint64_t> m_pedidosEnviados{0};
    // The request time-out; shortened for the polite close while other callers may run.
    std::atomic<int> m_tempoLimiteMs;

    // Owned by the receive thread once it runs.
    Relogio::time_point m_renovarEm;
    // Set once the session exists, read by the receive thread.
    std::atomic<int64_t> m_intervaloManterMs{20000};
    std::atomic<uint32_t> m_renovacoes{0};
    std::vector<servico::Reconhecimento> m_reconhecimentos;
    // The subscription's keep-alive period as the server revised it (0: no subscription to
    // watch) and the last publish reply; set by the caller that creates the subscription,
    // then by the receive thread.
    std::atomic<int64_t> m_prazoPublicacaoMs{0};
    std::atomic<Relogio::rep> m_ultimaPublicacao{0};

    ua::NodeIdUa m_token;
    // What the server would keep of this session if the connection were lost; set while
    // connecting.
    struct SessaoPerdivel {
        std::string url;
        SessoesPerdidas::Sessao sessao;
    } m_sessaoPerdivel;
    uint16_t m_espacoNomes = 0;
    // The server's namespace count when the items' namespace is the default (0 when one was
    // given); set while connecting.
    size_t m_espacosParaProcurar = 0;
    // Set while connecting, read-only after.
    LimitesOperacao m_limitesOperacao;
    std::vector<std::string> m_nomes;
    std::string m_recusaNavegacao;

    // Subscription: created once, on the first wait; serialised so two waiters make one. The
    // receive thread abandons it without the lock (a caller holding it waits on that thread).
    std::mutex m_mutexAssinatura;
    enum class EstadoAssinatura { Nenhuma, Ativa, Recusada, Abandonada };
    std::atomic<EstadoAssinatura> m_estadoAssinatura{EstadoAssinatura::Nenhuma};
    std::atomic<uint32_t> m_idAssinatura{0};
    double m_intervaloRevisadoMs = 0;

    // Monitored values and their waiters.
    std::mutex m_mutexMonitor;
    std::condition_variable m_cvMonitor;
    std::map<uint32_t, Monitorado> m_monitorados;
    uint64_t m_geracaoCancelamento = 0;
};

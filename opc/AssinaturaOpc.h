#pragma once
// The waits for changes of one connection: one subscription, made on the first wait, whose
// publish replies (on the dispatcher's receive thread) wake the waiters; a value that cannot
// be monitored by it is read at a bounded pace instead. A subscription that stops publishing
// while the server answers is deleted and its waiters go on by reading; one whose server
// stopped answering altogether ends the connection.
#include "DespachanteOpc.h"
#include "OpcoesConexaoOpc.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class AssinaturaOpc : public DespachanteOpc::Ouvinte {
public:
    // How values are read when they cannot be monitored: as many requests as the server's
    // limits ask for.
    using Ler = std::function<std::vector<ua::DataValueUa>(const std::vector<servico::Leitura> &)>;

    AssinaturaOpc(DespachanteOpc &despachante, const OpcoesConexaoOpc &opcoes, Ler ler);

    // How often changes come, as the server revised it: the subscription's publishing interval
    // (made now if there is none yet), or the pace of reading when the server refuses
    // subscriptions.
    double intervaloMudancasMs();
    // How often the server samples the node for `chave`'s changes (its monitoring begun now if
    // not yet): the revised sampling interval, or the pace of reading.
    double amostragemMs(uint32_t chave, const ua::NodeIdUa &no);
    // 1 when the node's value changed since the previous call for `chave` (or since its
    // monitoring began), 0 at the time limit or on cancelarEsperas. Throws ErroOpc when the
    // connection is lost.
    int esperarMudanca(uint32_t chave, const ua::NodeIdUa &no, int esperaMs);
    void cancelarEsperas();
    void esquecer(uint32_t chave);
    // The subscription the server holds for us, to delete with the session (empty for none).
    std::vector<uint32_t> assinaturasAtivas() const;

    void cumprir(DespachanteOpc::Relogio::time_point agora) override;
    DespachanteOpc::Relogio::time_point proximo() const override;
    void perdida() override;

private:
    using Relogio = DespachanteOpc::Relogio;

    struct Monitorado {
        enum class Modo { Novo, Assinatura, Leitura } modo = Modo::Novo;
        bool temBase = false;
        std::string base;
        bool mudou = false;
        double amostragemMs = 0;
    };

    bool garantirAssinatura();
    bool garantirMonitoramento(uint32_t chave, const ua::NodeIdUa &no);
    int esperarPorLeitura(uint32_t chave, const ua::NodeIdUa &no, Relogio::time_point fim, uint64_t geracao);
    static std::string assinaturaDoValor(const ua::DataValueUa &d);

    void pedirPublicacao(const std::vector<servico::Reconhecimento> &reconhecimentos);
    void tratarPublicacao(const servico::CabecalhoResposta &c, LeitorUa &l);
    void abandonar();
    Relogio::time_point ultimaPublicacao() const
    {
        return Relogio::time_point(Relogio::duration(m_ultimaPublicacao.load()));
    }

    DespachanteOpc &m_despachante;
    const OpcoesConexaoOpc m_opcoes;
    const Ler m_ler;

    // Subscription: created once, on the first wait; serialised so two waiters make one. The
    // receive thread abandons it without the lock (a caller holding it waits on that thread).
    mutable std::mutex m_mutexAssinatura;
    enum class Estado { Nenhuma, Ativa, Recusada, Abandonada };
    std::atomic<Estado> m_estado{Estado::Nenhuma};
    std::atomic<uint32_t> m_id{0};
    double m_intervaloRevisadoMs = 0;

    // Owned by the receive thread.
    std::vector<servico::Reconhecimento> m_reconhecimentos;
    // The subscription's keep-alive period as the server revised it (0: no subscription to
    // watch) and the last publish reply; set by the caller that creates the subscription,
    // then by the receive thread.
    std::atomic<int64_t> m_prazoPublicacaoMs{0};
    std::atomic<Relogio::rep> m_ultimaPublicacao{0};

    // Monitored values and their waiters.
    std::mutex m_mutexMonitor;
    std::condition_variable m_cvMonitor;
    std::map<uint32_t, Monitorado> m_monitorados;
    uint64_t m_geracaoCancelamento = 0;
};

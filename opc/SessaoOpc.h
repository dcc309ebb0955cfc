#pragma once
// The secure channel and the anonymous session of one connection: the channel opened and
// renewed before its token expires, the session created, activated and kept alive while idle,
// on the times the server revised, and closed politely. A session the connection lost stays on
// the server with its subscriptions: it is left to the next connection to the same address,
// which closes it.
#include "DespachanteOpc.h"
#include "OpcoesConexaoOpc.h"
#include "SessoesPerdidas.h"

#include <atomic>
#include <string>

class SessaoOpc : public DespachanteOpc::Ouvinte {
public:
    SessaoOpc(DespachanteOpc &despachante, const OpcoesConexaoOpc &opcoes);

    // Before the dispatcher's receive thread runs. Throws ErroOpc.
    void abrirCanal();
    // Closes what earlier connections to `url` lost, then opens this connection's session.
    // Throws ErroOpc.
    void abrir(const std::string &url);
    // Closes the session (and with it `assinaturas`) and the channel while the server answers.
    void fechar(const std::vector<uint32_t> &assinaturas);

    uint32_t renovacoes() const { return m_renovacoes; }

    void cumprir(DespachanteOpc::Relogio::time_point agora) override;
    DespachanteOpc::Relogio::time_point proximo() const override;

private:
    using Relogio = DespachanteOpc::Relogio;

    void encerrarSessoesPerdidas(const std::string &url);
    void programarRenovacao(uint32_t vidaRevisadaMs);
    void renovar();
    void manterViva();

    DespachanteOpc &m_despachante;
    const OpcoesConexaoOpc m_opcoes;

    // Owned by the receive thread once it runs.
    Relogio::time_point m_renovarEm;
    std::atomic<uint32_t> m_renovacoes{0};
    // Set once the session exists, read by the receive thread.
    std::atomic<bool> m_sessaoAtiva{false};
    std::atomic<int64_t> m_intervaloManterMs{20000};
    // What the server would keep of this session if the connection were lost; set while
    // connecting.
    std::string m_url;
    SessoesPerdidas::Sessao m_sessao;
};

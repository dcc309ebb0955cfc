#include "SessaoOpc.h"

#include "StatusUa.h"

#include <algorithm>

namespace {
// Bounds of the polite close: a server that no longer answers must not hold the caller.
constexpr int kTempoFechamentoMs = 1000;

// The keep-alive's reply says the server dropped the session.
bool sessaoEncerrada(uint32_t status) { return status == 0x80250000u || status == 0x80260000u; }
}

SessaoOpc::SessaoOpc(DespachanteOpc &despachante, const OpcoesConexaoOpc &opcoes)
    : m_despachante(despachante), m_opcoes(opcoes)
{
}

void SessaoOpc::abrirCanal()
{
    auto m = m_despachante.abrirCanal([&](const servico::CabecalhoPedido &c) {
        return servico::pedidoAbrirCanal(c, false, m_opcoes.vidaCanalMs);
    });
    LeitorUa l(m.corpo.data(), m.corpo.size());
    const auto cab = servico::lerCabecalhoResposta(l);
    if (!ua::statusBom(cab.resultado))
        throw ErroOpc("OpenSecureChannel: " + nomeStatus(cab.resultado), cab.resultado);
    if (cab.tipo != servico::AbrirCanalResposta)
        throw ErroDecodificacao("expected the OpenSecureChannel reply");
    const auto token = servico::respostaAbrirCanal(l);
    m_despachante.definirTokenCanal(token.idCanal, token.idToken);
    programarRenovacao(token.vidaMs);
}

void SessaoOpc::abrir(const std::string &url)
{
    encerrarSessoesPerdidas(url);
    const auto sessao = m_despachante.pedir(
        [&](const servico::CabecalhoPedido &c) {
            return servico::pedidoCriarSessao(c, url, "orvex-estacao", m_opcoes.tempoSessaoMs);
        },
        servico::CriarSessaoResposta, servico::respostaCriarSessao);
    if (sessao.listouEndpoints && !sessao.semSegurancaOferecida)
        throw ErroOpc("CreateSession: the server offers no endpoint without security (BadSecurityModeRejected)",
                      0x80540000u);
    if (sessao.listouEndpoints && !sessao.anonimoOferecido)
        throw ErroOpc("CreateSession: the server's endpoint without security takes no anonymous user "
                      "(BadIdentityTokenRejected)", 0x80210000u);
    m_despachante.definirSessao(sessao.token);
    const double tempo = sessao.tempoLimiteMs > 0 ? sessao.tempoLimiteMs : m_opcoes.tempoSessaoMs;
    // The revised time as it is: a server that keeps an idle session 800 ms gets a request
    // every 240 ms.
    m_intervaloManterMs = int64_t(std::clamp(tempo * 0.3, 1.0, 20000.0));
    const std::string politica = sessao.listouEndpoints ? sessao.politicaAnonima : std::string("anonymous");
    m_despachante.pedir([&](const servico::CabecalhoPedido &c) { return servico::pedidoAtivarSessao(c, politica); },
                        servico::AtivarSessaoResposta, servico::respostaAtivarSessao);
    m_url = url;
    m_sessao = {sessao.token, politica};
    m_sessaoAtiva = true;
}

// Each session lost on this address is taken onto the new channel and closed with its
// subscriptions. One the server already forgot (its time-out, a restart) is refused: nothing
// is left of it to clean.
void SessaoOpc::encerrarSessoesPerdidas(const std::string &url)
{
    const auto sessoes = SessoesPerdidas::retirar(url);
    for (size_t i = 0; i < sessoes.size(); ++i) {
        const auto &s = sessoes[i];
        auto daSessao = [&](servico::CabecalhoPedido c) {
            c.token = s.token;
            return c;
        };
        try {
            m_despachante.pedir(
                [&](const servico::CabecalhoPedido &c) { return servico::pedidoAtivarSessao(daSessao(c), s.politicaAnonima); },
                servico::AtivarSessaoResposta, servico::respostaAtivarSessao);
            m_despachante.pedir([&](const servico::CabecalhoPedido &c) { return servico::pedidoFecharSessao(daSessao(c)); },
                                servico::FecharSessaoResposta, [](LeitorUa &) { return 0; });
        } catch (const ErroOpc &) {
            if (m_despachante.ativa())
                continue;
            // Lost again: the rest waits for the next connection.
            for (size_t j = i; j < sessoes.size(); ++j)
                SessoesPerdidas::guardar(url, sessoes[j]);
            throw;
        }
    }
}

void SessaoOpc::fechar(const std::vector<uint32_t> &assinaturas)
{
    if (m_despachante.ativa()) {
        try {
            m_despachante.limitarTempo(kTempoFechamentoMs);
            if (!assinaturas.empty())
                m_despachante.pedir(
                    [&](const servico::CabecalhoPedido &c) { return servico::pedidoApagarAssinaturas(c, assinaturas); },
                    servico::ApagarAssinaturasResposta, servico::respostaApagarAssinaturas);
            m_despachante.pedir([](const servico::CabecalhoPedido &c) { return servico::pedidoFecharSessao(c); },
                                servico::FecharSessaoResposta, [](LeitorUa &) { return 0; });
            m_sessaoAtiva = false;
            m_despachante.enviarFechamentoCanal();
        } catch (const ErroOpc &) {
            // The server is gone or refuses: the socket is closed all the same.
        }
    }
    // Not closed by us: the server keeps the session and its subscriptions.
    if (m_sessaoAtiva.exchange(false) && m_despachante.perdidaSemPedido())
        SessoesPerdidas::guardar(m_url, m_sessao);
}

// ---- on the receive thread ----

// The token as the server revised it, however short: a floor of our own would let it expire.
void SessaoOpc::programarRenovacao(uint32_t vidaRevisadaMs)
{
    const auto vida = std::chrono::microseconds(int64_t(vidaRevisadaMs ? vidaRevisadaMs : m_opcoes.vidaCanalMs) * 1000);
    m_renovarEm = Relogio::now() + vida * 3 / 4;
}

DespachanteOpc::Relogio::time_point SessaoOpc::proximo() const
{
    return std::min(m_renovarEm, m_despachante.ultimoEnvio() + std::chrono::milliseconds(m_intervaloManterMs));
}

void SessaoOpc::cumprir(Relogio::time_point agora)
{
    if (agora >= m_renovarEm)
        renovar();
    // Only an active session needs keeping alive; before it, a read would be refused.
    if (m_sessaoAtiva && agora >= m_despachante.ultimoEnvio() + std::chrono::milliseconds(m_intervaloManterMs))
        manterViva();
}

void SessaoOpc::renovar()
{
    // Until the reply, the current token serves; a lost reply is retried after a while.
    m_renovarEm = Relogio::now() + std::chrono::milliseconds(m_opcoes.tempoLimiteMs);
    m_despachante.enviarAssincrono(
        TipoMensagemUa::Abrir,
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoAbrirCanal(c, true, m_opcoes.vidaCanalMs); },
        [this](const servico::CabecalhoResposta *cab, LeitorUa *l) {
            if (!cab)
                return; // as if unanswered: sent again when due
            if (cab->tipo != servico::AbrirCanalResposta || !ua::statusBom(cab->resultado))
                throw ErroOpc("the server refused to renew the secure channel: " + nomeStatus(cab->resultado),
                              cab->resultado);
            const auto token = servico::respostaAbrirCanal(*l);
            m_despachante.renovarTokenCanal(token.idToken);
            programarRenovacao(token.vidaMs);
            ++m_renovacoes;
        },
        true);
}

void SessaoOpc::manterViva()
{
    m_despachante.enviarAssincrono(
        TipoMensagemUa::Mensagem,
        [](const servico::CabecalhoPedido &c) {
            return servico::pedidoLer(c, {{ua::NodeIdUa::numerico(ua::no::EstadoServidor), ua::atributo::Valor}});
        },
        [](const servico::CabecalhoResposta *cab, LeitorUa *) {
            if (cab && sessaoEncerrada(cab->resultado))
                throw ErroOpc("the server closed the session: " + nomeStatus(cab->resultado), cab->resultado);
        },
        true);
}

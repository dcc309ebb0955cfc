#include "AssinaturaOpc.h"

#include "StatusUa.h"
#include "TextoValor.h"

#include <algorithm>
#include <cmath>

AssinaturaOpc::AssinaturaOpc(DespachanteOpc &despachante, const OpcoesConexaoOpc &opcoes, Ler ler)
    : m_despachante(despachante), m_opcoes(opcoes), m_ler(std::move(ler))
{
}

std::string AssinaturaOpc::assinaturaDoValor(const ua::DataValueUa &d)
{
    return std::to_string(d.valor.tipo) + ':' + (ua::statusBom(d.status) ? "" : "!") + textoDoValor(d.valor);
}

std::vector<uint32_t> AssinaturaOpc::assinaturasAtivas() const
{
    std::lock_guard trava(m_mutexAssinatura);
    if (m_estado == Estado::Ativa)
        return {m_id};
    return {};
}

// ---- the subscription and its items ----

bool AssinaturaOpc::garantirAssinatura()
{
    std::lock_guard trava(m_mutexAssinatura);
    if (const auto estado = m_estado.load(); estado != Estado::Nenhuma)
        return estado == Estado::Ativa;
    const double intervalo = m_opcoes.intervaloPublicacaoMs;
    // Asked for 0, the interval is only known from the reply: the keep-alive count is reckoned
    // on a usual floor so that the keep-alive period stays near the one wanted.
    const double presumido = intervalo > 0 ? intervalo : m_opcoes.intervaloPublicacaoPresumidoMs;
    const uint32_t manterViva = uint32_t(std::max(1.0, m_opcoes.manterVivaAssinaturaMs / std::max(presumido, 1.0)));
    try {
        const auto a = m_despachante.pedir(
            [&](const servico::CabecalhoPedido &c) {
                return servico::pedidoCriarAssinatura(c, intervalo, manterViva * 12, manterViva);
            },
            servico::CriarAssinaturaResposta, servico::respostaCriarAssinatura);
        m_id = a.id;
        m_estado = Estado::Ativa;
        m_intervaloRevisadoMs = a.intervaloMs > 0 ? a.intervaloMs : presumido;
        // Watched from now on: the first publish reply is owed within one keep-alive period.
        const double revisado = m_intervaloRevisadoMs * (a.manterViva ? a.manterViva : manterViva);
        m_ultimaPublicacao = Relogio::now().time_since_epoch().count();
        m_prazoPublicacaoMs = int64_t(std::ceil(revisado));
        m_despachante.acordar();
    } catch (const ErroOpc &) {
        if (!m_despachante.ativa())
            throw;
        // Refused (too many subscriptions, service unsupported...): values are read instead.
        m_estado = Estado::Recusada;
        return false;
    }
    // Two publish requests, so that one is always at the server while a reply travels.
    for (int i = 0; i < 2; ++i)
        pedirPublicacao({});
    return true;
}

bool AssinaturaOpc::garantirMonitoramento(uint32_t chave, const ua::NodeIdUa &no)
{
    {
        std::lock_guard trava(m_mutexMonitor);
        const auto it = m_monitorados.find(chave);
        if (it != m_monitorados.end() && it->second.modo != Monitorado::Modo::Novo)
            return it->second.modo == Monitorado::Modo::Assinatura;
        m_monitorados[chave];
    }
    bool porAssinatura = false;
    double amostragem = m_opcoes.intervaloLeituraMs;
    if (garantirAssinatura()) {
        try {
            const auto itens = m_despachante.pedir(
                [&](const servico::CabecalhoPedido &c) {
                    // Sampling interval 0: the server's fastest, on change where it can. A flag
                    // that goes 1, 0, 1 between two timed samples would otherwise be missed and
                    // the waiter would sleep through the next box.
                    return servico::pedidoCriarItensMonitorados(c, m_id, no, chave, 0.0, 10);
                },
                servico::CriarItensMonitoradosResposta, servico::respostaCriarItensMonitorados);
            porAssinatura = itens.size() == 1 && ua::statusBom(itens[0].status);
            if (porAssinatura)
                amostragem = itens[0].amostragemMs;
        } catch (const ErroOpc &) {
            if (!m_despachante.ativa())
                throw;
        }
    }
    std::lock_guard trava(m_mutexMonitor);
    m_monitorados[chave].modo = porAssinatura ? Monitorado::Modo::Assinatura : Monitorado::Modo::Leitura;
    m_monitorados[chave].amostragemMs = amostragem;
    return porAssinatura;
}

double AssinaturaOpc::intervaloMudancasMs()
{
    if (!garantirAssinatura())
        return m_opcoes.intervaloLeituraMs;
    std::lock_guard trava(m_mutexAssinatura);
    return m_intervaloRevisadoMs;
}

double AssinaturaOpc::amostragemMs(uint32_t chave, const ua::NodeIdUa &no)
{
    const bool porAssinatura = garantirMonitoramento(chave, no);
    std::lock_guard trava(m_mutexMonitor);
    const auto it = m_monitorados.find(chave);
    if (!porAssinatura || it == m_monitorados.end())
        return m_opcoes.intervaloLeituraMs;
    return it->second.amostragemMs;
}

// ---- waiting ----

int AssinaturaOpc::esperarMudanca(uint32_t chave, const ua::NodeIdUa &no, int esperaMs)
{
    const auto fim = Relogio::now() + std::chrono::milliseconds(std::max(esperaMs, 0));
    uint64_t geracao;
    {
        std::lock_guard trava(m_mutexMonitor);
        geracao = m_geracaoCancelamento;
    }
    if (!m_despachante.ativa())
        throw ErroOpc(m_despachante.motivoPerda());
    if (!garantirMonitoramento(chave, no))
        return esperarPorLeitura(chave, no, fim, geracao);
    std::unique_lock trava(m_mutexMonitor);
    // Looked up on every wake: the item may be removed by another thread meanwhile.
    auto monitorado = [&]() -> Monitorado * {
        const auto it = m_monitorados.find(chave);
        return it == m_monitorados.end() ? nullptr : &it->second;
    };
    m_cvMonitor.wait_until(trava, fim, [&] {
        const Monitorado *m = monitorado();
        return !m || m->mudou || m->modo != Monitorado::Modo::Assinatura || geracao != m_geracaoCancelamento ||
               !m_despachante.ativa();
    });
    Monitorado *m = monitorado();
    if (m && m->mudou) {
        m->mudou = false;
        return 1;
    }
    if (!m_despachante.ativa())
        throw ErroOpc(m_despachante.motivoPerda());
    if (!m || geracao != m_geracaoCancelamento || Relogio::now() >= fim)
        return 0;
    trava.unlock();
    return esperarPorLeitura(chave, no, fim, geracao);
}

int AssinaturaOpc::esperarPorLeitura(uint32_t chave, const ua::NodeIdUa &no, Relogio::time_point fim, uint64_t geracao)
{
    for (;;) {
        const auto valores = m_ler({{no, ua::atributo::Valor}});
        const std::string valor = assinaturaDoValor(valores.front());
        std::unique_lock trava(m_mutexMonitor);
        const auto it = m_monitorados.find(chave);
        if (it == m_monitorados.end())
            return 0; // the item was removed meanwhile
        Monitorado &m = it->second;
        if (!m.temBase) {
            m.temBase = true;
            m.base = valor;
        } else if (valor != m.base || m.mudou) {
            m.base = valor;
            m.mudou = false;
            return 1;
        }
        const auto proxima = std::min(fim, Relogio::now() + std::chrono::milliseconds(m_opcoes.intervaloLeituraMs));
        m_cvMonitor.wait_until(trava, proxima,
                               [&] { return geracao != m_geracaoCancelamento || !m_despachante.ativa(); });
        if (!m_despachante.ativa())
            throw ErroOpc(m_despachante.motivoPerda());
        if (geracao != m_geracaoCancelamento || Relogio::now() >= fim)
            return 0;
    }
}

void AssinaturaOpc::cancelarEsperas()
{
    {
        std::lock_guard trava(m_mutexMonitor);
        ++m_geracaoCancelamento;
    }
    m_cvMonitor.notify_all();
}

void AssinaturaOpc::esquecer(uint32_t chave)
{
    {
        std::lock_guard trava(m_mutexMonitor);
        m_monitorados.erase(chave);
    }
    // A waiter on the removed item returns at once.
    m_cvMonitor.notify_all();
}

void AssinaturaOpc::perdida()
{
    // Taken so that no waiter is between its check and its sleep.
    {
        std::lock_guard trava(m_mutexMonitor);
    }
    m_cvMonitor.notify_all();
}

// ---- on the receive thread ----

void AssinaturaOpc::pedirPublicacao(const std::vector<servico::Reconhecimento> &reconhecimentos)
{
    m_despachante.enviarAssincrono(
        TipoMensagemUa::Mensagem,
        [&](const servico::CabecalhoPedido &cp) { return servico::pedidoPublicar(cp, reconhecimentos); },
        [this](const servico::CabecalhoResposta *cab, LeitorUa *l) {
            if (cab)
                tratarPublicacao(*cab, *l);
            else
                pedirPublicacao({}); // a header that does not decode: asked for again
        },
        false);
}

void AssinaturaOpc::tratarPublicacao(const servico::CabecalhoResposta &c, LeitorUa &l)
{
    m_ultimaPublicacao = Relogio::now().time_since_epoch().count();
    if (c.tipo == servico::Falha || !ua::statusBom(c.resultado)) {
        const uint32_t codigo = c.resultado & 0xFFFF0000u;
        if (codigo == status::BadTimeout) {
            pedirPublicacao({});
        } else if (codigo != status::BadTooManyPublishRequests) {
            // The subscription is gone: its waiters go on by reading.
            m_prazoPublicacaoMs = 0;
            m_estado = Estado::Abandonada;
            abandonar();
        }
        return;
    }
    servico::Publicacao pub;
    try {
        pub = servico::respostaPublicar(l);
    } catch (const ErroDecodificacao &) {
        // Unacknowledged, the server sends these notifications again.
        pedirPublicacao({});
        return;
    }
    {
        std::lock_guard trava(m_mutexMonitor);
        for (const auto &mudanca : pub.mudancas) {
            auto it = m_monitorados.find(mudanca.handleCliente);
            if (it == m_monitorados.end())
                continue;
            Monitorado &m = it->second;
            const std::string valor = assinaturaDoValor(mudanca.valor);
            if (!m.temBase) {
                m.temBase = true;
                m.base = valor;
            } else if (valor != m.base) {
                m.base = valor;
                m.mudou = true;
            }
        }
    }
    m_cvMonitor.notify_all();
    if (pub.temNotificacao)
        m_reconhecimentos.push_back({pub.assinatura, pub.sequencia});
    auto reconhecimentos = std::move(m_reconhecimentos);
    m_reconhecimentos.clear();
    pedirPublicacao(reconhecimentos);
}

DespachanteOpc::Relogio::time_point AssinaturaOpc::proximo() const
{
    const int64_t periodo = m_prazoPublicacaoMs;
    if (periodo <= 0)
        return Relogio::time_point::max();
    return ultimaPublicacao() + std::chrono::milliseconds(periodo) + std::chrono::milliseconds(m_opcoes.tempoLimiteMs);
}

// A publish reply (news or a keep-alive) is owed at least once per keep-alive period.
void AssinaturaOpc::cumprir(Relogio::time_point agora)
{
    const int64_t periodo = m_prazoPublicacaoMs;
    const auto devida = ultimaPublicacao() + std::chrono::milliseconds(periodo);
    if (periodo <= 0 || agora < devida + std::chrono::milliseconds(m_opcoes.tempoLimiteMs))
        return;
    if (m_despachante.calado(devida)) {
        m_despachante.perder("the server stopped answering: no publish reply within its keep-alive period of " +
                             std::to_string(periodo) + " ms and nothing else received (BadTimeout)");
        return;
    }
    // The server answers, but its subscription no longer publishes: waiters go on by reading,
    // and the subscription is deleted rather than left on the server.
    m_prazoPublicacaoMs = 0;
    m_estado = Estado::Abandonada;
    const uint32_t id = m_id;
    m_despachante.enviarAssincrono(
        TipoMensagemUa::Mensagem,
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoApagarAssinaturas(c, {id}); },
        [](const servico::CabecalhoResposta *, LeitorUa *) {}, true);
    abandonar();
}

void AssinaturaOpc::abandonar()
{
    std::lock_guard trava(m_mutexMonitor);
    for (auto &[chave, m] : m_monitorados)
        if (m.modo == Monitorado::Modo::Assinatura)
            m.modo = Monitorado::Modo::Leitura;
    m_cvMonitor.notify_all();
}

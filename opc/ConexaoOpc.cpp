#include "ConexaoOpc.h"

#include "ErroOpc.h"
#include "StatusUa.h"
#include "TextoValor.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {
// Bounds of the polite close: a server that no longer answers must not hold the caller.
constexpr int kTempoFechamentoMs = 1000;
// A publish reply with no news comes at least this often, and proves the session alive.
constexpr double kManterVivaMs = 5000;
}

ConexaoOpc::ConexaoOpc(const Opcoes &opcoes)
    : m_opcoes(opcoes), m_montador(opcoes.limites.mensagemMaxima, opcoes.limites.chunksMaximos),
      m_tempoLimiteMs(opcoes.tempoLimiteMs)
{
}

ConexaoOpc::~ConexaoOpc() { fechar(); }

std::unique_ptr<ConexaoOpc> ConexaoOpc::abrir(const EnderecoOpc &endereco, const Opcoes &opcoes)
{
    std::unique_ptr<ConexaoOpc> c(new ConexaoOpc(opcoes));
    c->estabelecer(endereco);
    return c;
}

void ConexaoOpc::estabelecer(const EnderecoOpc &endereco)
{
    m_transporte.conectar(endereco.host, endereco.porta, m_opcoes.tempoLimiteMs);
    const auto n = m_transporte.saudar(endereco.url, m_opcoes.limites, m_opcoes.tempoLimiteMs);
    m_canal.definirLimites({n.chunkEnvio, n.mensagemMaximaServidor, n.chunksMaximosServidor});
    abrirCanal(endereco.url);
    m_ativa = true;
    m_thread = std::thread(&ConexaoOpc::laco, this);
    try {
        abrirSessao(endereco.url);
        resolverEspacoNomes(endereco.espacoNomes);
        listarNomes();
    } catch (...) {
        fechar();
        throw;
    }
}

// Before the receive thread runs: the caller reads the reply itself.
void ConexaoOpc::abrirCanal(const std::string &url)
{
    const uint32_t id = ++m_proximoId;
    const auto corpo = servico::pedidoAbrirCanal(cabecalho(id, m_opcoes.tempoLimiteMs), false, m_opcoes.vidaCanalMs);
    for (const auto &chunk : m_canal.montar(TipoMensagemUa::Abrir, id, corpo))
        m_transporte.enviar(chunk, m_opcoes.tempoLimiteMs);
    const auto fim = Relogio::now() + std::chrono::milliseconds(m_opcoes.tempoLimiteMs);
    std::vector<uint8_t> bytes;
    for (;;) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
        if (resta <= 0 || !m_transporte.receber(bytes, int(resta)))
            throw ErroOpc("no reply to OpenSecureChannel within " + std::to_string(m_opcoes.tempoLimiteMs) + " ms", status::BadTimeout);
        const ChunkUa c = ChunkUa::abrir(bytes.data(), bytes.size());
        if (c.tipo == TipoMensagemUa::Erro)
            lancarErroDoServidor(c.corpo, c.tamanhoCorpo, "server refused the secure channel");
        if (c.tipo != TipoMensagemUa::Abrir)
            throw ErroDecodificacao("expected the OpenSecureChannel reply");
        m_canal.conferir(c);
        auto m = m_montador.adicionar(c);
        if (!m)
            continue;
        if (m->abortada)
            lancarErroDoServidor(m->corpo.data(), m->corpo.size(), "server aborted the secure channel");
        LeitorUa l(m->corpo.data(), m->corpo.size());
        const auto cab = servico::lerCabecalhoResposta(l);
        if (!ua::statusBom(cab.resultado))
            throw ErroOpc("OpenSecureChannel: " + nomeStatus(cab.resultado), cab.resultado);
        if (cab.tipo != servico::AbrirCanalResposta)
            throw ErroDecodificacao("expected the OpenSecureChannel reply");
        const auto token = servico::respostaAbrirCanal(l);
        m_canal.definirToken(token.idCanal, token.idToken);
        m_ultimoEnvio = Relogio::now().time_since_epoch().count();
        const auto vida = std::chrono::milliseconds(std::max<uint32_t>(token.vidaMs, 1000));
        m_renovarEm = Relogio::now() + vida * 3 / 4;
        return;
    }
}

void ConexaoOpc::abrirSessao(const std::string &url)
{
    const auto sessao = pedir(
        [&](const servico::CabecalhoPedido &c) {
            return servico::pedidoCriarSessao(c, url, "orvex-estacao", m_opcoes.tempoSessaoMs);
        },
        servico::CriarSessaoResposta, servico::respostaCriarSessao);
    if (sessao.listouEndpoints && !sessao.anonimoOferecido)
        throw ErroOpc("the server offers no anonymous session without security");
    m_token = sessao.token;
    const double tempo = sessao.tempoLimiteMs > 0 ? sessao.tempoLimiteMs : m_opcoes.tempoSessaoMs;
    m_intervaloManterMs = int64_t(std::clamp(tempo * 0.3, 1000.0, 20000.0));
    const std::string politica = sessao.listouEndpoints ? sessao.politicaAnonima : std::string("anonymous");
    const auto resultados = pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoAtivarSessao(c, politica); },
        servico::AtivarSessaoResposta, servico::respostaAtivarSessao);
    (void)resultados;
    m_sessaoAtiva = true;
}

void ConexaoOpc::resolverEspacoNomes(const std::string &configurado)
{
    uint16_t indice = 0;
    if (!configurado.empty()) {
        const auto r = std::from_chars(configurado.data(), configurado.data() + configurado.size(), indice);
        if (r.ec == std::errc() && r.ptr == configurado.data() + configurado.size()) {
            m_espacoNomes = indice;
            return;
        }
    }
    const auto valores = ler({{ua::NodeIdUa::numerico(ua::no::ArrayNamespaces), ua::atributo::Valor}});
    if (valores.size() != 1 || !ua::statusBom(valores[0].status) || valores[0].valor.tipo != ua::String)
        throw ErroOpc("the server's namespace array could not be read");
    const auto &uris = valores[0].valor.valores;
    if (configurado.empty()) {
        // The last namespace registered is where servers keep the application's own nodes.
        m_espacoNomes = uint16_t(uris.empty() ? 0 : std::min<size_t>(uris.size() - 1, 0xFFFF));
        return;
    }
    for (size_t i = 0; i < uris.size() && i <= 0xFFFF; ++i)
        if (std::get_if<std::string>(&uris[i]) && std::get<std::string>(uris[i]) == configurado) {
            m_espacoNomes = uint16_t(i);
            return;
        }
    throw ErroOpc("the server has no namespace " + configurado);
}

void ConexaoOpc::listarNomes()
{
    std::vector<ua::NodeIdUa> nivel{ua::NodeIdUa::numerico(ua::no::PastaObjetos)};
    std::set<std::string> vistos;
    size_t navegados = 0;
    for (int profundidade = 0; profundidade < m_opcoes.profundidadeMaxima && !nivel.empty(); ++profundidade) {
        std::vector<ua::NodeIdUa> seguinte;
        std::vector<servico::ResultadoNavegacao> resultados;
        try {
            resultados = navegar(nivel);
        } catch (const ErroOpc &) {
            // A server without Browse still serves items by name; only the list stays empty.
            if (!m_ativa)
                throw;
            return;
        }
        for (const auto &r : resultados)
            for (const auto &ref : r.referencias) {
                const ua::NodeIdUa &no = ref.no.no;
                if (no.ns != m_espacoNomes || ref.no.indiceServidor != 0 || !ref.no.uriNamespace.empty())
                    continue;
                const std::string texto = textoNodeId(no);
                if (!vistos.insert(texto).second || ++navegados > m_opcoes.nosNavegadosMaximos)
                    continue;
                if (ref.classe == 2 && m_nomes.size() < m_opcoes.nomesMaximos)
                    m_nomes.push_back(no.forma == ua::NodeIdUa::Forma::Texto ? no.texto : texto);
                else if (ref.classe == 1)
                    seguinte.push_back(no);
            }
        if (m_nomes.size() >= m_opcoes.nomesMaximos)
            return;
        nivel = std::move(seguinte);
    }
}

std::vector<servico::ResultadoNavegacao> ConexaoOpc::navegar(const std::vector<ua::NodeIdUa> &nos)
{
    auto resultados = pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoNavegar(c, nos, m_opcoes.referenciasPorNo); },
        servico::NavegarResposta, servico::respostaNavegar);
    // Continuation points: at most a bounded number of further rounds.
    for (int rodada = 0; rodada < 100; ++rodada) {
        std::vector<std::string> pontos;
        std::vector<size_t> destino;
        for (size_t i = 0; i < resultados.size(); ++i)
            if (!resultados[i].continuacao.empty()) {
                pontos.push_back(resultados[i].continuacao);
                destino.push_back(i);
                resultados[i].continuacao.clear();
            }
        if (pontos.empty())
            break;
        const auto mais = pedir(
            [&](const servico::CabecalhoPedido &c) { return servico::pedidoNavegarProximo(c, pontos, false); },
            servico::NavegarProximoResposta, servico::respostaNavegar);
        for (size_t i = 0; i < mais.size() && i < destino.size(); ++i) {
            auto &alvo = resultados[destino[i]];
            alvo.referencias.insert(alvo.referencias.end(), mais[i].referencias.begin(), mais[i].referencias.end());
            alvo.continuacao = mais[i].continuacao;
        }
    }
    return resultados;
}

std::vector<ua::DataValueUa> ConexaoOpc::ler(const std::vector<servico::Leitura> &leituras)
{
    auto valores = pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoLer(c, leituras); }, servico::LerResposta,
        servico::respostaLer);
    if (valores.size() != leituras.size()) {
        perder("malformed reply: " + std::to_string(valores.size()) + " values for " + std::to_string(leituras.size()) + " nodes");
        throw ErroOpc(motivoPerda());
    }
    return valores;
}

std::vector<uint32_t> ConexaoOpc::escrever(const std::vector<servico::Escrita> &escritas)
{
    auto resultados = pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoEscrever(c, escritas); },
        servico::EscreverResposta, servico::respostaEscrever);
    if (resultados.size() != escritas.size()) {
        perder("malformed reply: " + std::to_string(resultados.size()) + " results for " + std::to_string(escritas.size()) + " writes");
        throw ErroOpc(motivoPerda());
    }
    return resultados;
}

ua::NodeIdUa ConexaoOpc::noDoItem(const std::string &nome) const
{
    ua::NodeIdUa no;
    if (lerTextoNodeId(nome, no))
        return no;
    return ua::NodeIdUa::deTexto(nome, m_espacoNomes);
}

servico::CabecalhoPedido ConexaoOpc::cabecalho(uint32_t id, uint32_t tempoLimiteMs) const
{
    return {m_token, id, tempoLimiteMs};
}

// ---- requests and replies ----

void ConexaoOpc::enviarMensagem(TipoMensagemUa tipo, uint32_t id, const std::vector<uint8_t> &corpo)
{
    std::lock_guard trava(m_mutexEnvio);
    for (const auto &chunk : m_canal.montar(tipo, id, corpo))
        m_transporte.enviar(chunk, m_opcoes.tempoLimiteMs);
    m_ultimoEnvio = Relogio::now().time_since_epoch().count();
    ++m_pedidosEnviados;
}

std::shared_ptr<ConexaoOpc::Pendente> ConexaoOpc::chamar(const Construtor &construtor, uint32_t tipoResposta)
{
    const uint32_t id = ++m_proximoId;
    const int tempoLimite = m_tempoLimiteMs;
    const auto corpo = construtor(cabecalho(id, uint32_t(tempoLimite)));
    auto p = std::make_shared<Pendente>();
    {
        std::lock_guard trava(m_mutex);
        if (!m_ativa)
            throw ErroOpc(m_motivo.empty() ? "not connected" : m_motivo);
        m_pendentes[id] = p;
    }
    try {
        enviarMensagem(TipoMensagemUa::Mensagem, id, corpo);
    } catch (const ErroOpc &e) {
        {
            std::lock_guard trava(m_mutex);
            m_pendentes.erase(id);
        }
        // A request too large for the server fails alone; a broken link ends the connection.
        if (e.status() == 0)
            perder(e.what());
        throw;
    }
    std::unique_lock trava(m_mutex);
    const bool respondeu =
        m_cv.wait_for(trava, std::chrono::milliseconds(tempoLimite), [&] { return p->pronto; });
    m_pendentes.erase(id);
    if (!respondeu)
        throw ErroOpc("no reply within " + std::to_string(tempoLimite) + " ms (BadTimeout)", status::BadTimeout);
    trava.unlock();
    if (!p->erro.empty())
        throw ErroOpc(p->erro, p->status);
    const auto &c = p->cabecalho;
    if (c.tipo == servico::Falha || !ua::statusBom(c.resultado))
        throw ErroOpc(nomeStatus(c.resultado), c.resultado ? c.resultado : 0x80010000u);
    if (c.tipo != tipoResposta) {
        perder("malformed reply: reply of type " + std::to_string(c.tipo) + " to a request expecting " + std::to_string(tipoResposta));
        throw ErroOpc(motivoPerda());
    }
    return p;
}

uint32_t ConexaoOpc::enviarAssincrono(Assincrono tipo, const Construtor &construtor)
{
    const uint32_t id = ++m_proximoId;
    // Publish requests wait at the server for news: no time-out there.
    const uint32_t tempo = tipo == Assincrono::Publicacao ? 0 : uint32_t(m_opcoes.tempoLimiteMs);
    const auto corpo = construtor(cabecalho(id, tempo));
    {
        std::lock_guard trava(m_mutex);
        m_assincronos[id] = tipo;
    }
    enviarMensagem(tipo == Assincrono::Renovacao ? TipoMensagemUa::Abrir : TipoMensagemUa::Mensagem, id, corpo);
    return id;
}

void ConexaoOpc::laco()
{
    std::vector<uint8_t> chunk;
    try {
        while (!m_parar) {
            cumprirDeveres();
            if (m_transporte.receber(chunk, msAteProximoDever()))
                tratarChunk(chunk);
        }
    } catch (const std::exception &e) {
        if (!m_parar)
            perder(e.what());
    }
}

int ConexaoOpc::msAteProximoDever() const
{
    const auto agora = Relogio::now();
    auto proximo = std::min(m_renovarEm, ultimoEnvio() + std::chrono::milliseconds(m_intervaloManterMs));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(proximo - agora).count();
    return int(std::clamp<int64_t>(ms, 1, 60000));
}

void ConexaoOpc::cumprirDeveres()
{
    const auto agora = Relogio::now();
    if (agora >= m_renovarEm) {
        // Until the reply, the current token serves; a lost reply is retried after a while.
        m_renovarEm = agora + std::chrono::milliseconds(m_opcoes.tempoLimiteMs);
        enviarAssincrono(Assincrono::Renovacao, [&](const servico::CabecalhoPedido &c) {
            return servico::pedidoAbrirCanal(c, true, m_opcoes.vidaCanalMs);
        });
    }
    // Only an active session needs keeping alive; before it, a read would be refused.
    if (m_sessaoAtiva && agora >= ultimoEnvio() + std::chrono::milliseconds(m_intervaloManterMs)) {
        enviarAssincrono(Assincrono::Ignorar, [](const servico::CabecalhoPedido &c) {
            return servico::pedidoLer(c, {{ua::NodeIdUa::numerico(ua::no::EstadoServidor), ua::atributo::Valor}});
        });
    }
}

void ConexaoOpc::tratarChunk(const std::vector<uint8_t> &bytes)
{
    const ChunkUa c = ChunkUa::abrir(bytes.data(), bytes.size());
    if (c.tipo == TipoMensagemUa::Erro)
        lancarErroDoServidor(c.corpo, c.tamanhoCorpo, "server ended the connection");
    if (c.tipo != TipoMensagemUa::Mensagem && c.tipo != TipoMensagemUa::Abrir)
        throw ErroDecodificacao("unexpected message from the server");
    m_canal.conferir(c);
    if (auto m = m_montador.adicionar(c))
        tratarMensagem(*m);
}

void ConexaoOpc::tratarMensagem(MensagemUa &m)
{
    std::shared_ptr<Pendente> p;
    Assincrono tipo = Assincrono::Ignorar;
    bool assincrono = false;
    {
        std::lock_guard trava(m_mutex);
        if (auto a = m_assincronos.find(m.idPedido); a != m_assincronos.end()) {
            tipo = a->second;
            assincrono = true;
            m_assincronos.erase(a);
        } else if (auto it = m_pendentes.find(m.idPedido); it != m_pendentes.end()) {
            p = it->second;
        }
    }
    if (m.abortada) {
        if (!p)
            return;
        try {
            lancarErroDoServidor(m.corpo.data(), m.corpo.size(), "server aborted the reply");
        } catch (const ErroOpc &e) {
            std::lock_guard trava(m_mutex);
            p->erro = e.what();
            p->status = e.status();
            p->pronto = true;
        }
        m_cv.notify_all();
        return;
    }
    LeitorUa l(m.corpo.data(), m.corpo.size());
    const auto cab = servico::lerCabecalhoResposta(l);
    if (assincrono) {
        if (tipo == Assincrono::Renovacao) {
            if (cab.tipo != servico::AbrirCanalResposta || !ua::statusBom(cab.resultado))
                throw ErroOpc("the server refused to renew the secure channel: " + nomeStatus(cab.resultado), cab.resultado);
            tratarRenovacao(l);
        }
        else if (tipo == Assincrono::Publicacao)
            tratarPublicacao(cab, l);
        else if (cab.resultado == 0x80250000u || cab.resultado == 0x80260000u)
            throw ErroOpc("the server closed the session: " + nomeStatus(cab.resultado), cab.resultado);
        return;
    }
    if (!p)
        return; // its caller gave up waiting
    {
        std::lock_guard trava(m_mutex);
        p->cabecalho = cab;
        p->inicio = l.posicao();
        p->corpo = std::move(m.corpo);
        p->pronto = true;
    }
    m_cv.notify_all();
}

void ConexaoOpc::tratarRenovacao(LeitorUa &l)
{
    const auto token = servico::respostaAbrirCanal(l);
    {
        std::lock_guard trava(m_mutexEnvio);
        m_canal.definirToken(m_canal.idCanal(), token.idToken);
    }
    const auto vida = std::chrono::milliseconds(std::max<uint32_t>(token.vidaMs, 1000));
    m_renovarEm = Relogio::now() + vida * 3 / 4;
    ++m_renovacoes;
}

void ConexaoOpc::tratarPublicacao(const servico::CabecalhoResposta &c, LeitorUa &l)
{
    if (c.tipo == servico::Falha || !ua::statusBom(c.resultado)) {
        const uint32_t codigo = c.resultado & 0xFFFF0000u;
        if (codigo == status::BadTimeout) {
            enviarAssincrono(Assincrono::Publicacao, [&](const servico::CabecalhoPedido &cp) {
                return servico::pedidoPublicar(cp, {});
            });
        } else if (codigo != status::BadTooManyPublishRequests) {
            // The subscription is gone: its waiters go on by reading.
            std::lock_guard trava(m_mutexMonitor);
            for (auto &[chave, m] : m_monitorados)
                if (m.modo == Monitorado::Modo::Assinatura)
                    m.modo = Monitorado::Modo::Leitura;
            m_cvMonitor.notify_all();
        }
        return;
    }
    const auto pub = servico::respostaPublicar(l);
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
    enviarAssincrono(Assincrono::Publicacao, [&](const servico::CabecalhoPedido &cp) {
        return servico::pedidoPublicar(cp, reconhecimentos);
    });
}

void ConexaoOpc::perder(const std::string &motivo)
{
    {
        std::lock_guard trava(m_mutex);
        if (m_ativa) {
            m_ativa = false;
            m_motivo = motivo;
        }
        for (auto &[id, p] : m_pendentes)
            if (!p->pronto) {
                p->erro = m_motivo;
                p->pronto = true;
            }
    }
    m_cv.notify_all();
    {
        std::lock_guard trava(m_mutexMonitor);
    }
    m_cvMonitor.notify_all();
    m_transporte.interromper();
}

std::string ConexaoOpc::motivoPerda() const
{
    std::lock_guard trava(m_mutex);
    return m_motivo.empty() ? "connection closed" : m_motivo;
}

void ConexaoOpc::fechar()
{
    if (m_thread.joinable() && m_ativa) {
        try {
            std::vector<uint32_t> assinaturas;
            {
                std::lock_guard trava(m_mutexAssinatura);
                if (m_estadoAssinatura == EstadoAssinatura::Ativa)
                    assinaturas.push_back(m_idAssinatura);
            }
            m_tempoLimiteMs = std::min(m_opcoes.tempoLimiteMs, kTempoFechamentoMs);
            if (!assinaturas.empty())
                pedir([&](const servico::CabecalhoPedido &c) { return servico::pedidoApagarAssinaturas(c, assinaturas); },
                      servico::ApagarAssinaturasResposta, servico::respostaApagarAssinaturas);
            pedir([](const servico::CabecalhoPedido &c) { return servico::pedidoFecharSessao(c); },
                  servico::FecharSessaoResposta, [](LeitorUa &) { return 0; });
            enviarMensagem(TipoMensagemUa::Fechar, ++m_proximoId,
                           servico::pedidoFecharCanal(cabecalho(m_proximoId, uint32_t(m_opcoes.tempoLimiteMs))));
        } catch (const ErroOpc &) {
            // The server is gone or refuses: the socket is closed below all the same.
        }
    }
    m_parar = true;
    perder("connection closed");
    if (m_thread.joinable())
        m_thread.join();
    // The socket itself closes with the object: a caller still inside a call never meets a
    // descriptor number the system has handed to someone else.
}

// ---- waiting for changes ----

std::string ConexaoOpc::assinaturaDoValor(const ua::DataValueUa &d)
{
    return std::to_string(d.valor.tipo) + ':' + (ua::statusBom(d.status) ? "" : "!") + textoDoValor(d.valor);
}

bool ConexaoOpc::garantirAssinatura()
{
    std::lock_guard trava(m_mutexAssinatura);
    if (m_estadoAssinatura != EstadoAssinatura::Nenhuma)
        return m_estadoAssinatura == EstadoAssinatura::Ativa;
    const double intervalo = m_opcoes.intervaloPublicacaoMs;
    const uint32_t manterViva = uint32_t(std::max(1.0, kManterVivaMs / std::max(intervalo, 1.0)));
    try {
        const auto a = pedir(
            [&](const servico::CabecalhoPedido &c) {
                return servico::pedidoCriarAssinatura(c, intervalo, manterViva * 12, manterViva);
            },
            servico::CriarAssinaturaResposta, servico::respostaCriarAssinatura);
        m_idAssinatura = a.id;
        m_estadoAssinatura = EstadoAssinatura::Ativa;
    } catch (const ErroOpc &e) {
        if (!m_ativa)
            throw;
        // Refused (too many subscriptions, service unsupported...): values are read instead.
        m_estadoAssinatura = EstadoAssinatura::Recusada;
        return false;
    }
    // Two publish requests, so that one is always at the server while a reply travels.
    for (int i = 0; i < 2; ++i)
        enviarAssincrono(Assincrono::Publicacao, [](const servico::CabecalhoPedido &c) { return servico::pedidoPublicar(c, {}); });
    return true;
}

bool ConexaoOpc::garantirMonitoramento(uint32_t chave, const ua::NodeIdUa &no)
{
    {
        std::lock_guard trava(m_mutexMonitor);
        const auto it = m_monitorados.find(chave);
        if (it != m_monitorados.end() && it->second.modo != Monitorado::Modo::Novo)
            return it->second.modo == Monitorado::Modo::Assinatura;
        m_monitorados[chave];
    }
    bool porAssinatura = false;
    if (garantirAssinatura()) {
        try {
            const auto itens = pedir(
                [&](const servico::CabecalhoPedido &c) {
                    // Sampling interval 0: the server's fastest, on change where it can. A flag
                    // that goes 1, 0, 1 between two timed samples would otherwise be missed and
                    // the waiter would sleep through the next box.
                    return servico::pedidoCriarItensMonitorados(c, m_idAssinatura, no, chave, 0.0, 10);
                },
                servico::CriarItensMonitoradosResposta, servico::respostaCriarItensMonitorados);
            porAssinatura = itens.size() == 1 && ua::statusBom(itens[0].status);
        } catch (const ErroOpc &) {
            if (!m_ativa)
                throw;
        }
    }
    std::lock_guard trava(m_mutexMonitor);
    m_monitorados[chave].modo = porAssinatura ? Monitorado::Modo::Assinatura : Monitorado::Modo::Leitura;
    return porAssinatura;
}

int ConexaoOpc::esperarMudanca(uint32_t chave, const ua::NodeIdUa &no, int esperaMs)
{
    const auto fim = Relogio::now() + std::chrono::milliseconds(std::max(esperaMs, 0));
    uint64_t geracao;
    {
        std::lock_guard trava(m_mutexMonitor);
        geracao = m_geracaoCancelamento;
    }
    if (!m_ativa)
        throw ErroOpc(motivoPerda());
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
               !m_ativa;
    });
    Monitorado *m = monitorado();
    if (m && m->mudou) {
        m->mudou = false;
        return 1;
    }
    if (!m_ativa)
        throw ErroOpc(motivoPerda());
    if (!m || geracao != m_geracaoCancelamento || Relogio::now() >= fim)
        return 0;
    trava.unlock();
    return esperarPorLeitura(chave, no, fim, geracao);
}

int ConexaoOpc::esperarPorLeitura(uint32_t chave, const ua::NodeIdUa &no, Relogio::time_point fim, uint64_t geracao)
{
    for (;;) {
        const auto valores = ler({{no, ua::atributo::Valor}});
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
        m_cvMonitor.wait_until(trava, proxima, [&] { return geracao != m_geracaoCancelamento || !m_ativa; });
        if (!m_ativa)
            throw ErroOpc(motivoPerda());
        if (geracao != m_geracaoCancelamento || Relogio::now() >= fim)
            return 0;
    }
}

void ConexaoOpc::cancelarEsperas()
{
    {
        std::lock_guard trava(m_mutexMonitor);
        ++m_geracaoCancelamento;
    }
    m_cvMonitor.notify_all();
}

void ConexaoOpc::esquecer(uint32_t chave)
{
    {
        std::lock_guard trava(m_mutexMonitor);
        m_monitorados.erase(chave);
    }
    // A waiter on the removed item returns at once.
    m_cvMonitor.notify_all();
}

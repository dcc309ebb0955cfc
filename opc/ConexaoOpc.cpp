#include "ConexaoOpc.h"

#include "ErroOpc.h"
#include "SessoesPerdidas.h"
#include "StatusUa.h"
#include "TextoValor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace {
// Bounds of the polite close: a server that no longer answers must not hold the caller.
constexpr int kTempoFechamentoMs = 1000;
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

namespace {
// A refusal for the channel's or the session's security, which this client cannot meet.
bool recusaDeSeguranca(uint32_t status)
{
    const uint32_t c = status & 0xFFFF0000u;
    // Certificates and security checks, user access and identity tokens, security mode,
    // policy and signatures.
    return (c >= 0x80120000u && c <= 0x80210000u) || (c >= 0x80540000u && c <= 0x80590000u) || c == 0x810D0000u;
}
constexpr const char *kSoSemSeguranca = "; this client speaks security None only (policy None, mode None, anonymous)";
}

void ConexaoOpc::estabelecer(const EnderecoOpc &endereco)
{
    try {
        estabelecerSemSeguranca(endereco);
    } catch (const ErroOpc &e) {
        if (recusaDeSeguranca(e.status()))
            throw ErroOpc(e.what() + std::string(kSoSemSeguranca), e.status());
        throw;
    }
}

void ConexaoOpc::estabelecerSemSeguranca(const EnderecoOpc &endereco)
{
    m_transporte.conectar(endereco.host, endereco.porta, m_opcoes.tempoLimiteMs);
    const auto n = m_transporte.saudar(endereco.url, m_opcoes.limites, m_opcoes.tempoLimiteMs);
    m_canal.definirLimites({n.chunkEnvio, n.mensagemMaximaServidor, n.chunksMaximosServidor});
    abrirCanal(endereco.url);
    m_ativa = true;
    m_thread = std::thread(&ConexaoOpc::laco, this);
    try {
        encerrarSessoesPerdidas(endereco.url);
        abrirSessao(endereco.url);
        lerLimitesOperacao();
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
        programarRenovacao(token.vidaMs);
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
    if (sessao.listouEndpoints && !sessao.semSegurancaOferecida)
        throw ErroOpc("CreateSession: the server offers no endpoint without security (BadSecurityModeRejected)",
                      0x80540000u);
    if (sessao.listouEndpoints && !sessao.anonimoOferecido)
        throw ErroOpc("CreateSession: the server's endpoint without security takes no anonymous user "
                      "(BadIdentityTokenRejected)", 0x80210000u);
    m_token = sessao.token;
    const double tempo = sessao.tempoLimiteMs > 0 ? sessao.tempoLimiteMs : m_opcoes.tempoSessaoMs;
    // The revised time as it is: a server that keeps an idle session 800 ms gets a request
    // every 240 ms.
    m_intervaloManterMs = int64_t(std::clamp(tempo * 0.3, 1.0, 20000.0));
    const std::string politica = sessao.listouEndpoints ? sessao.politicaAnonima : std::string("anonymous");
    const auto resultados = pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoAtivarSessao(c, politica); },
        servico::AtivarSessaoResposta, servico::respostaAtivarSessao);
    (void)resultados;
    m_sessaoPerdivel = {url, {m_token, politica}};
    m_sessaoAtiva = true;
}

// Each session lost on this address is taken onto the new channel and closed with its
// subscriptions. One the server already forgot (its time-out, a restart) is refused: nothing
// is left of it to clean.
void ConexaoOpc::encerrarSessoesPerdidas(const std::string &url)
{
    const auto sessoes = SessoesPerdidas::retirar(url);
    for (size_t i = 0; i < sessoes.size(); ++i) {
        const auto &s = sessoes[i];
        auto daSessao = [&](servico::CabecalhoPedido c) {
            c.token = s.token;
            return c;
        };
        try {
            pedir([&](const servico::CabecalhoPedido &c) { return servico::pedidoAtivarSessao(daSessao(c), s.politicaAnonima); },
                  servico::AtivarSessaoResposta, servico::respostaAtivarSessao);
            pedir([&](const servico::CabecalhoPedido &c) { return servico::pedidoFecharSessao(daSessao(c)); },
                  servico::FecharSessaoResposta, [](LeitorUa &) { return 0; });
        } catch (const ErroOpc &) {
            if (m_ativa)
                continue;
            // Lost again: the rest waits for the next connection.
            for (size_t j = i; j < sessoes.size(); ++j)
                SessoesPerdidas::guardar(url, sessoes[j]);
            throw;
        }
    }
}

namespace {
// Calls `f` on consecutive slices of at most `maximo` (0: all at once) and joins the results.
template <class T, class F>
auto emLotes(const std::vector<T> &todos, uint32_t maximo, F f)
{
    if (maximo == 0 || todos.size() <= maximo)
        return f(todos);
    decltype(f(todos)) resultado;
    for (size_t i = 0; i < todos.size(); i += maximo) {
        const auto fim = todos.begin() + ptrdiff_t(std::min(todos.size(), i + maximo));
        auto parte = f(std::vector<T>(todos.begin() + ptrdiff_t(i), fim));
        resultado.insert(resultado.end(), std::make_move_iterator(parte.begin()), std::make_move_iterator(parte.end()));
    }
    return resultado;
}

uint32_t limiteLido(const ua::DataValueUa &d)
{
    if (!ua::statusBom(d.status) || d.valor.array || d.valor.valores.size() != 1)
        return 0;
    const auto *n = std::get_if<uint64_t>(&d.valor.valores[0]);
    return n ? uint32_t(std::min<uint64_t>(*n, UINT32_MAX)) : 0;
}
}

// Servers that keep no limits, or do not say, leave them 0. The read limit first and alone,
// so that a server allowing one node per Read still answers.
void ConexaoOpc::lerLimitesOperacao()
{
    auto ler1 = [&](uint32_t no) {
        return limiteLido(lerLote({{ua::NodeIdUa::numerico(no), ua::atributo::Valor}}).front());
    };
    try {
        m_limitesOperacao.leitura = ler1(ua::no::MaxNosPorLeitura);
        const auto outros = ler({{ua::NodeIdUa::numerico(ua::no::MaxNosPorEscrita), ua::atributo::Valor},
                                 {ua::NodeIdUa::numerico(ua::no::MaxNosPorNavegacao), ua::atributo::Valor}});
        m_limitesOperacao.escrita = limiteLido(outros[0]);
        m_limitesOperacao.navegacao = limiteLido(outros[1]);
    } catch (const ErroOpc &) {
        // A refused read leaves the limits unknown; a lost connection ends the connect.
        if (!m_ativa)
            throw;
    }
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
        // The last namespace registered is where servers keep the application's own nodes; a
        // name not found there is looked for in the others.
        m_espacoNomes = uint16_t(uris.empty() ? 0 : std::min<size_t>(uris.size() - 1, 0xFFFF));
        m_espacosParaProcurar = std::min<size_t>(uris.size(), 0x10000);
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
        } catch (const ErroOpc &e) {
            // A server without Browse still serves items by name; only the list stays empty,
            // and the caller is told why.
            if (!m_ativa)
                throw;
            m_recusaNavegacao = e.what();
            return;
        }
        for (size_t i = 0; i < resultados.size(); ++i) {
            const auto &r = resultados[i];
            if (!ua::statusBom(r.status) && m_recusaNavegacao.empty() && i < nivel.size())
                m_recusaNavegacao = "Browse of " + textoNodeId(nivel[i]) + ": " + nomeStatus(r.status);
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
        }
        if (m_nomes.size() >= m_opcoes.nomesMaximos)
            return;
        nivel = std::move(seguinte);
    }
}

std::vector<servico::ResultadoNavegacao> ConexaoOpc::navegar(const std::vector<ua::NodeIdUa> &nos)
{
    return emLotes(nos, m_limitesOperacao.navegacao, [&](const auto &parte) { return navegarLote(parte); });
}

std::vector<servico::ResultadoNavegacao> ConexaoOpc::navegarLote(const std::vector<ua::NodeIdUa> &nos)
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
    return emLotes(leituras, m_limitesOperacao.leitura, [&](const auto &parte) { return lerLote(parte); });
}

std::vector<ua::DataValueUa> ConexaoOpc::lerLote(const std::vector<servico::Leitura> &leituras)
{
    auto valores = pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoLer(c, leituras); }, servico::LerResposta,
        servico::respostaLer);
    if (valores.size() != leituras.size())
        throw ErroOpc("malformed reply: " + std::to_string(valores.size()) + " values for " +
                      std::to_string(leituras.size()) + " nodes", kErroCorpo);
    return valores;
}

std::vector<uint32_t> ConexaoOpc::escrever(const std::vector<servico::Escrita> &escritas)
{
    return emLotes(escritas, m_limitesOperacao.escrita, [&](const auto &parte) { return escreverLote(parte); });
}

std::vector<uint32_t> ConexaoOpc::escreverLote(const std::vector<servico::Escrita> &escritas)
{
    auto resultados = pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoEscrever(c, escritas); },
        servico::EscreverResposta, servico::respostaEscrever);
    if (resultados.size() != escritas.size())
        throw ErroOpc("malformed reply: " + std::to_string(resultados.size()) + " results for " +
                      std::to_string(escritas.size()) + " writes", kErroCorpo);
    return resultados;
}

ua::NodeIdUa ConexaoOpc::noDoItem(const std::string &nome) const
{
    ua::NodeIdUa no;
    if (lerTextoNodeId(nome, no))
        return no;
    return ua::NodeIdUa::deTexto(nome, m_espacoNomes);
}

std::vector<ua::NodeIdUa> ConexaoOpc::alternativasDoItem(const std::string &nome) const
{
    std::vector<ua::NodeIdUa> nos;
    ua::NodeIdUa no;
    if (lerTextoNodeId(nome, no))
        return nos;
    // From the last down, as the default; namespace 0 is the standard's own.
    for (size_t i = m_espacosParaProcurar; i-- > 1;)
        if (i != m_espacoNomes)
            nos.push_back(ua::NodeIdUa::deTexto(nome, uint16_t(i)));
    return nos;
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
    p->enviado = Relogio::now();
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
    trava.unlock();
    if (!respondeu) {
        if (!calado(p->enviado))
            throw ErroOpc("no reply within " + std::to_string(tempoLimite) + " ms (BadTimeout)", status::BadTimeout);
        perderPorSilencio(tempoLimite);
        throw ErroOpc(motivoPerda(), status::BadTimeout);
    }
    if (!p->erro.empty())
        throw ErroOpc(p->erro, p->status);
    const auto &c = p->cabecalho;
    if (c.tipo == servico::Falha || !ua::statusBom(c.resultado))
        throw ErroOpc(servico::nomeServico(tipoResposta) + ": " + nomeStatus(c.resultado), c.resultado ? c.resultado : 0x80010000u);
    if (c.tipo != tipoResposta)
        throw ErroOpc("malformed reply: reply of type " + std::to_string(c.tipo) + " to a request expecting " +
                      std::to_string(tipoResposta), kErroCorpo);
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
        m_assincronos[id] = {tipo, Relogio::now()};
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
            if (m_transporte.receber(chunk, msAteProximoDever())) {
                m_ultimoRecebimento = Relogio::now().time_since_epoch().count();
                tratarChunk(chunk);
            }
        }
    } catch (const std::exception &e) {
        if (!m_parar)
            perder(e.what());
    }
}

int ConexaoOpc::msAteProximoDever() const
{
    const auto agora = Relogio::now();
    auto proximo = std::min({m_renovarEm, ultimoEnvio() + std::chrono::milliseconds(m_intervaloManterMs), proximoPrazo()});
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(proximo - agora).count();
    return int(std::clamp<int64_t>(ms, 1, 60000));
}

ConexaoOpc::Relogio::time_point ConexaoOpc::proximoPrazo() const
{
    const auto limite = std::chrono::milliseconds(m_opcoes.tempoLimiteMs);
    auto prazo = Relogio::time_point::max();
    if (const int64_t periodo = m_prazoPublicacaoMs; periodo > 0)
        prazo = Relogio::time_point(Relogio::duration(m_ultimaPublicacao.load())) + std::chrono::milliseconds(periodo) + limite;
    std::lock_guard trava(m_mutex);
    for (const auto &[id, a] : m_assincronos)
        if (a.tipo != Assincrono::Publicacao)
            prazo = std::min(prazo, a.enviado + limite);
    return prazo;
}

void ConexaoOpc::perderPorSilencio(int esperadoMs)
{
    perder("the server stopped answering: no reply within " + std::to_string(esperadoMs) +
           " ms and nothing else received (BadTimeout)");
}

void ConexaoOpc::verificarSilencio()
{
    const auto agora = Relogio::now();
    const auto limite = std::chrono::milliseconds(m_opcoes.tempoLimiteMs);
    bool silencio = false;
    {
        std::lock_guard trava(m_mutex);
        for (auto it = m_assincronos.begin(); it != m_assincronos.end();) {
            if (it->second.tipo == Assincrono::Publicacao || agora < it->second.enviado + limite) {
                ++it;
                continue;
            }
            // A late keep-alive or renewal while other replies come is forgotten (a renewal
            // is sent again); with nothing from the server since, the server is gone.
            silencio = silencio || calado(it->second.enviado);
            it = m_assincronos.erase(it);
        }
    }
    if (silencio) {
        perderPorSilencio(m_opcoes.tempoLimiteMs);
        return;
    }
    const int64_t periodo = m_prazoPublicacaoMs;
    const auto devida = Relogio::time_point(Relogio::duration(m_ultimaPublicacao.load())) + std::chrono::milliseconds(periodo);
    if (periodo <= 0 || agora < devida + limite)
        return;
    if (calado(devida)) {
        perder("the server stopped answering: no publish reply within its keep-alive period of " +
               std::to_string(periodo) + " ms and nothing else received (BadTimeout)");
        return;
    }
    // The server answers, but its subscription no longer publishes: waiters go on by reading,
    // and the subscription is deleted rather than left on the server.
    m_prazoPublicacaoMs = 0;
    m_estadoAssinatura = EstadoAssinatura::Abandonada;
    const uint32_t id = m_idAssinatura;
    enviarAssincrono(Assincrono::Ignorar, [&](const servico::CabecalhoPedido &c) {
        return servico::pedidoApagarAssinaturas(c, {id});
    });
    abandonarAssinatura();
}

void ConexaoOpc::abandonarAssinatura()
{
    std::lock_guard trava(m_mutexMonitor);
    for (auto &[chave, m] : m_monitorados)
        if (m.modo == Monitorado::Modo::Assinatura)
            m.modo = Monitorado::Modo::Leitura;
    m_cvMonitor.notify_all();
}

void ConexaoOpc::cumprirDeveres()
{
    verificarSilencio();
    if (!m_ativa)
        return;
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
            tipo = a->second.tipo;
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
    servico::CabecalhoResposta cab;
    try {
        cab = servico::lerCabecalhoResposta(l);
    } catch (const ErroDecodificacao &e) {
        // A whole message whose header does not decode: its own call fails, a publish is
        // asked for again, a keep-alive or renewal is as if unanswered.
        if (p) {
            {
                std::lock_guard trava(m_mutex);
                p->erro = e.what();
                p->status = kErroCorpo;
                p->pronto = true;
            }
            m_cv.notify_all();
        } else if (assincrono && tipo == Assincrono::Publicacao) {
            pedirPublicacao({});
        }
        return;
    }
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

// The token as the server revised it, however short: a floor of our own would let it expire.
void ConexaoOpc::programarRenovacao(uint32_t vidaRevisadaMs)
{
    const auto vida = std::chrono::microseconds(int64_t(vidaRevisadaMs ? vidaRevisadaMs : m_opcoes.vidaCanalMs) * 1000);
    m_renovarEm = Relogio::now() + vida * 3 / 4;
}

void ConexaoOpc::tratarRenovacao(LeitorUa &l)
{
    const auto token = servico::respostaAbrirCanal(l);
    {
        std::lock_guard trava(m_mutexEnvio);
        m_canal.definirToken(m_canal.idCanal(), token.idToken);
    }
    programarRenovacao(token.vidaMs);
    ++m_renovacoes;
}

void ConexaoOpc::tratarPublicacao(const servico::CabecalhoResposta &c, LeitorUa &l)
{
    m_ultimaPublicacao = Relogio::now().time_since_epoch().count();
    if (c.tipo == servico::Falha || !ua::statusBom(c.resultado)) {
        const uint32_t codigo = c.resultado & 0xFFFF0000u;
        if (codigo == status::BadTimeout) {
            pedirPublicacao({});
        } else if (codigo != status::BadTooManyPublishRequests) {
            // The subscription is gone: its waiters go on by reading.
            m_prazoPublicacaoMs = 0;
            m_estadoAssinatura = EstadoAssinatura::Abandonada;
            abandonarAssinatura();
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

void ConexaoOpc::pedirPublicacao(const std::vector<servico::Reconhecimento> &reconhecimentos)
{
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
            // Not closed by us: the server keeps the session and its subscriptions.
            if (m_sessaoAtiva && !m_parar)
                SessoesPerdidas::guardar(m_sessaoPerdivel.url, m_sessaoPerdivel.sessao);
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
            m_sessaoAtiva = false;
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
    if (const auto estado = m_estadoAssinatura.load(); estado != EstadoAssinatura::Nenhuma)
        return estado == EstadoAssinatura::Ativa;
    const double intervalo = m_opcoes.intervaloPublicacaoMs;
    const uint32_t manterViva = uint32_t(std::max(1.0, m_opcoes.manterVivaAssinaturaMs / std::max(intervalo, 1.0)));
    try {
        const auto a = pedir(
            [&](const servico::CabecalhoPedido &c) {
                return servico::pedidoCriarAssinatura(c, intervalo, manterViva * 12, manterViva);
            },
            servico::CriarAssinaturaResposta, servico::respostaCriarAssinatura);
        m_idAssinatura = a.id;
        m_estadoAssinatura = EstadoAssinatura::Ativa;
        m_intervaloRevisadoMs = a.intervaloMs > 0 ? a.intervaloMs : intervalo;
        // Watched from now on: the first publish reply is owed within one keep-alive period.
        const double revisado = (a.intervaloMs > 0 ? a.intervaloMs : intervalo) * (a.manterViva ? a.manterViva : manterViva);
        m_ultimaPublicacao = Relogio::now().time_since_epoch().count();
        m_prazoPublicacaoMs = int64_t(std::ceil(revisado));
        m_transporte.acordar();
    } catch (const ErroOpc &e) {
        if (!m_ativa)
            throw;
        // Refused (too many subscriptions, service unsupported...): values are read instead.
        m_estadoAssinatura = EstadoAssinatura::Recusada;
        return false;
    }
    // Two publish requests, so that one is always at the server while a reply travels.
    for (int i = 0; i < 2; ++i)
        pedirPublicacao({});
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
    double amostragem = m_opcoes.intervaloLeituraMs;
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
            if (porAssinatura)
                amostragem = itens[0].amostragemMs;
        } catch (const ErroOpc &) {
            if (!m_ativa)
                throw;
        }
    }
    std::lock_guard trava(m_mutexMonitor);
    m_monitorados[chave].modo = porAssinatura ? Monitorado::Modo::Assinatura : Monitorado::Modo::Leitura;
    m_monitorados[chave].amostragemMs = amostragem;
    return porAssinatura;
}

double ConexaoOpc::intervaloMudancasMs()
{
    if (!garantirAssinatura())
        return m_opcoes.intervaloLeituraMs;
    std::lock_guard trava(m_mutexAssinatura);
    return m_intervaloRevisadoMs;
}

double ConexaoOpc::amostragemMs(uint32_t chave, const ua::NodeIdUa &no)
{
    const bool porAssinatura = garantirMonitoramento(chave, no);
    std::lock_guard trava(m_mutexMonitor);
    const auto it = m_monitorados.find(chave);
    if (!porAssinatura || it == m_monitorados.end())
        return m_opcoes.intervaloLeituraMs;
    return it->second.amostragemMs;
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

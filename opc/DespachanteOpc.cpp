/*
 * Carries requests and replies over one connection. A caller in chamar registers a Pendente under
 * a fresh id, sends, and sleeps on m_cv until laco has received the chunks, joined them into a
 * message and matched the id; handlers given to enviarAssincrono run on the receive thread
 * instead. m_mutex guards the tables of requests, the reason of a loss and the session token,
 * while m_mutexEnvio guards the sending side. The order is conectar, abrirCanal, iniciar, then
 * calls, and encerrar last.
 */
#include "DespachanteOpc.h"

#include "StatusUa.h"

#include <algorithm>

DespachanteOpc::DespachanteOpc(int tempoLimiteMs, const TransporteUaTcp::Limites &limites)
    : m_montador(limites.mensagemMaxima, limites.chunksMaximos), m_limites(limites),
      m_tempoLimiteOriginalMs(tempoLimiteMs), m_tempoLimiteMs(tempoLimiteMs)
{
}

DespachanteOpc::~DespachanteOpc() { encerrar(); }

void DespachanteOpc::conectar(const EnderecoOpc &endereco)
{
    m_transporte.conectar(endereco.host, endereco.porta, m_tempoLimiteOriginalMs);
    const auto n = m_transporte.saudar(endereco.url, m_limites, m_tempoLimiteOriginalMs);
    // The server's announced limits bind what is sent; m_montador got our own in the constructor,
    // for what is received.
    m_canal.definirLimites({n.chunkEnvio, n.mensagemMaximaServidor, n.chunksMaximosServidor});
}

MensagemUa DespachanteOpc::abrirCanal(const Construtor &construtor)
{
    const uint32_t id = ++m_proximoId;
    const auto corpo = construtor(cabecalho(id, uint32_t(m_tempoLimiteOriginalMs)));
    for (const auto &chunk : m_canal.montar(TipoMensagemUa::Abrir, id, corpo))
        m_transporte.enviar(chunk, m_tempoLimiteOriginalMs);
    // One deadline covers the whole reply, however many chunks it takes: with 5000 ms allowed and
    // 1200 spent on the first, the next wait gets 3800.
    const auto fim = Relogio::now() + std::chrono::milliseconds(m_tempoLimiteOriginalMs);
    std::vector<uint8_t> bytes;
    for (;;) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
        if (resta <= 0 || !m_transporte.receber(bytes, int(resta)))
            throw ErroOpc("no reply to OpenSecureChannel within " + std::to_string(m_tempoLimiteOriginalMs) + " ms",
                          status::BadTimeout);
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
        m_ultimoEnvio = Relogio::now().time_since_epoch().count();
        return std::move(*m);
    }
}

// Taking the send lock means the token cannot change between two chunks of one message.
void DespachanteOpc::definirTokenCanal(uint32_t idCanal, uint32_t idToken)
{
    std::lock_guard trava(m_mutexEnvio);
    m_canal.definirToken(idCanal, idToken);
}

void DespachanteOpc::renovarTokenCanal(uint32_t idToken)
{
    std::lock_guard trava(m_mutexEnvio);
    m_canal.definirToken(m_canal.idCanal(), idToken);
}

void DespachanteOpc::definirSessao(const ua::NodeIdUa &token)
{
    std::lock_guard trava(m_mutex);
    m_tokenSessao = token;
}

void DespachanteOpc::iniciar(std::vector<Ouvinte *> ouvintes)
{
    m_ouvintes = std::move(ouvintes);
    m_ativa = true;
    m_thread = std::thread(&DespachanteOpc::laco, this);
}

// Takes m_mutex, which is not recursive, so it must be called without that lock held.
servico::CabecalhoPedido DespachanteOpc::cabecalho(uint32_t id, uint32_t tempoLimiteMs) const
{
    std::lock_guard trava(m_mutex);
    return {m_tokenSessao, id, tempoLimiteMs};
}

// Measured against the original time-out, not the current one: from 5000, limitarTempo(1000) gives
// 1000 and a later limitarTempo(9000) gives 5000.
void DespachanteOpc::limitarTempo(int ms) { m_tempoLimiteMs = std::min(m_tempoLimiteOriginalMs, ms); }

// ---- requests and replies ----

void DespachanteOpc::enviarMensagem(TipoMensagemUa tipo, uint32_t id, const std::vector<uint8_t> &corpo)
{
    // One lock for the whole message keeps its chunks together and their sequence numbers in order
    // on the wire. Each send is allowed the original time-out, also after limitarTempo.
    std::lock_guard trava(m_mutexEnvio);
    for (const auto &chunk : m_canal.montar(tipo, id, corpo))
        m_transporte.enviar(chunk, m_tempoLimiteOriginalMs);
    m_ultimoEnvio = Relogio::now().time_since_epoch().count();
    ++m_pedidosEnviados;
}

// Sends one request and blocks until its reply, a loss or the time-out. Must not run on the
// receive thread, which would then wait for a reply that it alone can read.
std::shared_ptr<DespachanteOpc::Pendente> DespachanteOpc::chamar(const Construtor &construtor, uint32_t tipoResposta)
{
    const uint32_t id = ++m_proximoId;
    // Read once, so that a limitarTempo on another thread cannot make the header and the wait
    // disagree.
    const int tempoLimite = m_tempoLimiteMs;
    const auto corpo = construtor(cabecalho(id, uint32_t(tempoLimite)));
    auto p = std::make_shared<Pendente>();
    p->enviado = Relogio::now();
    {
        std::lock_guard trava(m_mutex);
        if (!m_ativa)
            throw ErroOpc(m_motivo.empty() ? "not connected" : m_motivo);
        // Registered before sending, as the reply may arrive before enviarMensagem returns. The
        // same lock covers the m_ativa check, so perder either finds this entry or has already
        // stopped the call.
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
    const bool respondeu = m_cv.wait_for(trava, std::chrono::milliseconds(tempoLimite), [&] { return p->pronto; });
    // Erased on success and on time-out alike. The receive thread may still hold its shared_ptr,
    // so a reply that comes too late is written to live memory and ignored.
    m_pendentes.erase(id);
    trava.unlock();
    if (!respondeu) {
        // With other traffic since the request was sent, this call alone fails. With none, the
        // server is taken as gone and the whole connection ends.
        if (!calado(p->enviado))
            throw ErroOpc("no reply within " + std::to_string(tempoLimite) + " ms (BadTimeout)", status::BadTimeout);
        perderPorSilencio(tempoLimite);
        throw ErroOpc(motivoPerda(), status::BadTimeout);
    }
    if (!p->erro.empty())
        throw ErroOpc(p->erro, p->status);
    const auto &c = p->cabecalho;
    // A fault with result 0 is given a bad status in its place, since 0 would read as good.
    if (c.tipo == servico::Falha || !ua::statusBom(c.resultado))
        throw ErroOpc(servico::nomeServico(tipoResposta) + ": " + nomeStatus(c.resultado), c.resultado ? c.resultado : 0x80010000u);
    if (c.tipo != tipoResposta)
        throw ErroOpc("malformed reply: reply of type " + std::to_string(c.tipo) + " to a request expecting " +
                      std::to_string(tipoResposta), kErroCorpo);
    return p;
}

void DespachanteOpc::enviarAssincrono(TipoMensagemUa tipo, const Construtor &construtor, Tratador tratador, bool vigiado)
{
    const uint32_t id = ++m_proximoId;
    const auto corpo = construtor(cabecalho(id, vigiado ? uint32_t(m_tempoLimiteOriginalMs) : 0));
    {
        std::lock_guard trava(m_mutex);
        m_assincronos[id] = {std::move(tratador), vigiado, Relogio::now()};
    }
    enviarMensagem(tipo, id, corpo);
}

void DespachanteOpc::enviarFechamentoCanal()
{
    const uint32_t id = ++m_proximoId;
    enviarMensagem(TipoMensagemUa::Fechar, id, servico::pedidoFecharCanal(cabecalho(id, uint32_t(m_tempoLimiteOriginalMs))));
}

// ---- the receive thread ----

void DespachanteOpc::laco()
{
    std::vector<uint8_t> chunk;
    try {
        while (!m_parar) {
            // Silence is checked before the units' duties, so that a unit is not asked to act on a
            // connection just found lost.
            verificarSilencio();
            for (Ouvinte *o : m_ouvintes)
                if (m_ativa)
                    o->cumprir(Relogio::now());
            if (m_transporte.receber(chunk, msAteProximoDever())) {
                m_ultimoRecebimento = Relogio::now().time_since_epoch().count();
                tratarChunk(chunk);
            }
        }
    } catch (const std::exception &e) {
        // encerrar sets m_parar before it interrupts the link, so the error this causes is not
        // taken for a loss.
        if (!m_parar)
            perder(e.what());
    }
}

// Picks the nearest of the units' duties and the watched requests' deadlines, within 1 to 60000
// ms. With 0.4 ms left the cast gives 0, which the clamp raises to 1; with nothing due the wait is
// a minute.
int DespachanteOpc::msAteProximoDever() const
{
    auto proximo = Relogio::time_point::max();
    for (const Ouvinte *o : m_ouvintes)
        proximo = std::min(proximo, o->proximo());
    {
        const auto limite = std::chrono::milliseconds(m_tempoLimiteOriginalMs);
        std::lock_guard trava(m_mutex);
        for (const auto &[id, a] : m_assincronos)
            if (a.vigiado)
                proximo = std::min(proximo, a.enviado + limite);
    }
    const auto agora = Relogio::now();
    if (proximo <= agora)
        return 1;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(proximo - agora).count();
    return int(std::clamp<int64_t>(ms, 1, 60000));
}

void DespachanteOpc::perderPorSilencio(int esperadoMs)
{
    perder("the server stopped answering: no reply within " + std::to_string(esperadoMs) +
           " ms and nothing else received (BadTimeout)");
}

void DespachanteOpc::verificarSilencio()
{
    const auto agora = Relogio::now();
    const auto limite = std::chrono::milliseconds(m_tempoLimiteOriginalMs);
    // The loss is just noted inside the loop, because perder takes m_mutex itself.
    bool silencio = false;
    {
        std::lock_guard trava(m_mutex);
        for (auto it = m_assincronos.begin(); it != m_assincronos.end();) {
            // With a 5000 ms limit, a request sent at 1000 is left alone until 6000; it then
            // counts as silence unless a chunk came at 1000 or later.
            if (!it->second.vigiado || agora < it->second.enviado + limite) {
                ++it;
                continue;
            }
            // A late keep-alive or renewal while other replies come is forgotten (a renewal
            // is sent again); with nothing from the server since, the server is gone.
            silencio = silencio || calado(it->second.enviado);
            it = m_assincronos.erase(it);
        }
    }
    if (silencio)
        perderPorSilencio(m_tempoLimiteOriginalMs);
}

void DespachanteOpc::tratarChunk(const std::vector<uint8_t> &bytes)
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

void DespachanteOpc::concluir(const std::shared_ptr<Pendente> &p, const std::string &erro, uint32_t status)
{
    {
        std::lock_guard trava(m_mutex);
        p->erro = erro;
        p->status = status;
        p->pronto = true;
    }
    m_cv.notify_all();
}

void DespachanteOpc::tratarMensagem(MensagemUa &m)
{
    std::shared_ptr<Pendente> p;
    Tratador tratador;
    {
        std::lock_guard trava(m_mutex);
        // The entry is taken out under the lock but the handler runs after its release, so a
        // handler can send its next request without blocking on m_mutex.
        if (auto a = m_assincronos.find(m.idPedido); a != m_assincronos.end()) {
            tratador = std::move(a->second.tratador);
            m_assincronos.erase(a);
        } else if (auto it = m_pendentes.find(m.idPedido); it != m_pendentes.end()) {
            p = it->second;
        }
    }
    if (m.abortada) {
        if (!p)
            return;
        // The throw serves to turn the abort's body into text and status, and is caught at once so
        // that just this call fails.
        try {
            lancarErroDoServidor(m.corpo.data(), m.corpo.size(), "server aborted the reply");
        } catch (const ErroOpc &e) {
            concluir(p, e.what(), e.status());
        }
        return;
    }
    LeitorUa l(m.corpo.data(), m.corpo.size());
    servico::CabecalhoResposta cab;
    try {
        cab = servico::lerCabecalhoResposta(l);
    } catch (const ErroDecodificacao &e) {
        // A whole message whose header does not decode: its own call fails, a handler hears it.
        if (p)
            concluir(p, e.what(), kErroCorpo);
        else if (tratador)
            tratador(nullptr, nullptr);
        return;
    }
    if (tratador) {
        tratador(&cab, &l);
        return;
    }
    if (!p)
        return; // its caller gave up waiting
    {
        std::lock_guard trava(m_mutex);
        p->cabecalho = cab;
        // The body stays whole; pedir starts its reader at inicio, past the header.
        p->inicio = l.posicao();
        p->corpo = std::move(m.corpo);
        p->pronto = true;
    }
    m_cv.notify_all();
}

// ---- the end ----

void DespachanteOpc::perder(const std::string &motivo)
{
    bool agora = false;
    {
        std::lock_guard trava(m_mutex);
        // Just the call that finds the connection active stores its reason and tells the units.
        // Later calls fail whatever is still pending with that first reason and interrupt the link
        // again.
        if (m_ativa) {
            m_ativa = false;
            m_motivo = motivo;
            m_perdidaSemPedido = !m_parar;
            agora = true;
        }
        for (auto &[id, p] : m_pendentes)
            if (!p->pronto) {
                p->erro = m_motivo;
                p->pronto = true;
            }
    }
    m_cv.notify_all();
    // Once, when it happens: the units may be gone by the owner's last call.
    if (agora)
        for (Ouvinte *o : m_ouvintes)
            o->perdida();
    m_transporte.interromper();
}

std::string DespachanteOpc::motivoPerda() const
{
    std::lock_guard trava(m_mutex);
    return m_motivo.empty() ? "connection closed" : m_motivo;
}

// May be called again, as the destructor does after an explicit close, since a joined thread is no
// longer joinable. Not for the receive thread, which cannot join itself.
void DespachanteOpc::encerrar()
{
    m_parar = true;
    perder("connection closed");
    if (m_thread.joinable())
        m_thread.join();
    // The socket itself closes with the object: a caller still inside a call never meets a
    // descriptor number the system has handed to someone else.
}

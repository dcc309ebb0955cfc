/*
 * Turns an address and its options into a working OPC UA connection and offers reads, writes,
 * browses and item-name lookup over the dispatcher. Connecting runs in a fixed order: link, secure
 * channel, receive thread, session, operation limits, namespace, item names; later steps use what
 * earlier ones stored. Reads and writes are cut into parts by the server's limits, and a part goes
 * out as one dispatcher request whose result count must match. Limits and namespace are set while
 * connecting and just read afterwards, so calls take no lock for them.
 */
#include "ConexaoOpc.h"

#include "LotesOpc.h"
#include "StatusUa.h"

#include <algorithm>
#include <charconv>

ConexaoOpc::ConexaoOpc(const Opcoes &opcoes)
    : m_opcoes(opcoes), m_despachante(opcoes.tempoLimiteMs, opcoes.limites), m_sessao(m_despachante, opcoes),
      m_assinatura(m_despachante, opcoes, [this](const auto &leituras) { return ler(leituras); }),
      m_navegador(m_despachante, opcoes)
{
}

// Ends the receive thread before the members go: the dispatcher holds plain pointers to
// m_assinatura and m_sessao, which are destroyed before it.
ConexaoOpc::~ConexaoOpc() { fechar(); }

std::unique_ptr<ConexaoOpc> ConexaoOpc::abrir(const EnderecoOpc &endereco, const Opcoes &opcoes)
{
    std::unique_ptr<ConexaoOpc> c(new ConexaoOpc(opcoes));
    // If this throws, the unique_ptr destroys the half-made connection, whose destructor closes
    // whatever was opened.
    c->estabelecer(endereco);
    return c;
}

namespace {
// A refusal for the channel's or the session's security, which this client cannot meet.
bool recusaDeSeguranca(uint32_t status)
{
    // The low 16 bits are not part of the code, so they are cleared first: 0x80130001 is compared
    // as 0x80130000 and falls in the first range.
    const uint32_t c = status & 0xFFFF0000u;
    // Certificates and security checks, user access and identity tokens, security mode,
    // policy and signatures.
    return (c >= 0x80120000u && c <= 0x80210000u) || (c >= 0x80540000u && c <= 0x80590000u) || c == 0x810D0000u;
}
constexpr const char *kSoSemSeguranca = "; this client speaks security None only (policy None, mode None, anonymous)";

// Gives 0 for whatever is not a single unsigned number under a good status. A number beyond 32
// bits is capped, not wrapped: 4294967301 gives 4294967295 and not 5.
uint32_t limiteLido(const ua::DataValueUa &d)
{
    if (!ua::statusBom(d.status) || d.valor.array || d.valor.valores.size() != 1)
        return 0;
    const auto *n = std::get_if<uint64_t>(&d.valor.valores[0]);
    return n ? uint32_t(std::min<uint64_t>(*n, UINT32_MAX)) : 0;
}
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
    m_despachante.conectar(endereco);
    // The reply that opens the channel is read on this thread, so this has to finish before
    // iniciar starts another reader of the same link.
    m_sessao.abrirCanal();
    // The subscription's deadline is looked at before the session's duties, as a loss it
    // finds makes them moot.
    m_despachante.iniciar({&m_assinatura, &m_sessao});
    // From here on replies arrive through the receive thread. The limits are read before the
    // namespace and the browse because both cut their requests by them.
    try {
        m_sessao.abrir(endereco.url);
        lerLimitesOperacao();
        resolverEspacoNomes(endereco.espacoNomes);
        m_nomes = m_navegador.listarNomes(m_espacoNomes, m_limitesOperacao.navegacao);
    } catch (...) {
        fechar();
        throw;
    }
}

// The session goes first, as closing it needs the link that encerrar ends. After a failed connect
// this runs twice, here from the catch and again from the destructor.
void ConexaoOpc::fechar()
{
    m_sessao.fechar(m_assinatura.assinaturasAtivas());
    m_despachante.encerrar();
}

// Servers that keep no limits, or do not say, leave them 0. The read limit first and alone,
// so that a server allowing one node per Read still answers.
void ConexaoOpc::lerLimitesOperacao()
{
    // Goes straight to lerLote, past the splitting in ler, as the read limit is not known yet.
    // front() has a value because lerLote throws on any other count.
    auto ler1 = [&](uint32_t no) {
        return limiteLido(lerLote({{ua::NodeIdUa::numerico(no), ua::atributo::Valor}}).front());
    };
    try {
        m_limitesOperacao.leitura = ler1(ua::no::MaxNosPorLeitura);
        // ler now honours the limit just stored: with leitura 1 these two nodes go out in two
        // requests.
        const auto outros = ler({{ua::NodeIdUa::numerico(ua::no::MaxNosPorEscrita), ua::atributo::Valor},
                                 {ua::NodeIdUa::numerico(ua::no::MaxNosPorNavegacao), ua::atributo::Valor}});
        m_limitesOperacao.escrita = limiteLido(outros[0]);
        m_limitesOperacao.navegacao = limiteLido(outros[1]);
    } catch (const ErroOpc &) {
        // A refused read leaves the limits unknown; a lost connection ends the connect.
        if (!ativa())
            throw;
    }
}

void ConexaoOpc::resolverEspacoNomes(const std::string &configurado)
{
    uint16_t indice = 0;
    if (!configurado.empty()) {
        // Digits alone are an index, taken without asking the server whether it exists. Text left
        // over, or a number beyond 16 bits, makes it a URI: "3" gives 3, while "3x" and "70000"
        // are looked for in the namespace array.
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
        // With four URIs the default index is 3 and this is 4, from which alternativasDoItem gives
        // 2 and then 1. The cap of 65536 keeps each index within 16 bits.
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

std::vector<servico::ResultadoNavegacao> ConexaoOpc::navegar(const std::vector<ua::NodeIdUa> &nos)
{
    return m_navegador.navegar(nos, m_limitesOperacao.navegacao);
}

std::vector<ua::DataValueUa> ConexaoOpc::ler(const std::vector<servico::Leitura> &leituras)
{
    return emLotes(leituras, m_limitesOperacao.leitura, [&](const auto &parte) { return lerLote(parte); });
}

std::vector<ua::DataValueUa> ConexaoOpc::lerLote(const std::vector<servico::Leitura> &leituras)
{
    auto valores = m_despachante.pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoLer(c, leituras); }, servico::LerResposta,
        servico::respostaLer);
    // Callers pair values with nodes by position, so a short or long reply fails as a whole rather
    // than shifting values onto the wrong nodes.
    if (valores.size() != leituras.size())
        throw ErroOpc("malformed reply: " + std::to_string(valores.size()) + " values for " +
                      std::to_string(leituras.size()) + " nodes", DespachanteOpc::kErroCorpo);
    return valores;
}

std::vector<uint32_t> ConexaoOpc::escrever(const std::vector<servico::Escrita> &escritas)
{
    return emLotes(escritas, m_limitesOperacao.escrita, [&](const auto &parte) { return escreverLote(parte); });
}

// The codes go back unread: a write the server refused for one item is a bad status at its
// position, not an exception.
std::vector<uint32_t> ConexaoOpc::escreverLote(const std::vector<servico::Escrita> &escritas)
{
    auto resultados = m_despachante.pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoEscrever(c, escritas); },
        servico::EscreverResposta, servico::respostaEscrever);
    if (resultados.size() != escritas.size())
        throw ErroOpc("malformed reply: " + std::to_string(resultados.size()) + " results for " +
                      std::to_string(escritas.size()) + " writes", DespachanteOpc::kErroCorpo);
    return resultados;
}

// Node id text is tried first, so its own namespace index beats m_espacoNomes.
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

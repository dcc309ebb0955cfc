/*
 * Encodes the client's requests and decodes the server's replies in the field order of the OPC UA
 * binary encoding. Each request starts in iniciar, which writes the type id and header, and its
 * builder then appends the body. For a reply, lerCabecalhoResposta must run first on the same
 * reader, and the caller checks the type and result before handing that reader to the matching
 * decoder. The encoding carries no field names, so a field nobody needs is still read to reach the
 * next one, and swapping two lines changes the message.
 */
#include "ServicosUa.h"

#include "ChunkUa.h"
#include "ErroOpc.h"

#include <chrono>
#include <random>

namespace servico {
namespace {
// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kSegundos1601a1970 = 11644473600LL;

// The header repeats the caller's handle, which the server returns in its reply so that the two
// can be paired. The time is taken here, so encoding the same request twice gives different bytes.
EscritorUa iniciar(Id tipo, const CabecalhoPedido &c)
{
    EscritorUa e;
    e.nodeId(ua::NodeIdUa::numerico(tipo));
    e.nodeId(c.token);
    e.dataHora(agoraUa());
    e.u32(c.handle);
    e.u32(0); // return diagnostics: none
    e.textoNulo(); // audit entry id
    e.u32(c.tempoLimiteMs);
    e.objetoExtensao({}); // additional header
    return e;
}

// A ReadValueId: the node, the attribute, no index range, the default encoding.
void idLeitura(EscritorUa &e, const ua::NodeIdUa &no, uint32_t atributo)
{
    e.nodeId(no);
    e.u32(atributo);
    e.textoNulo();
    e.nomeQualificado({});
}

// Both parts are null because nothing is signed under the policy None, yet their places in the
// message must be filled.
void assinaturaNula(EscritorUa &e)
{
    e.textoNulo(); // algorithm
    e.textoNulo(); // signature
}

// OPC UA asks for a client nonce of at least 32 bytes. Each byte is the low 8 bits of a separate
// draw.
std::string nonce()
{
    std::random_device r;
    std::string s(32, '\0');
    for (char &c : s)
        c = char(r());
    return s;
}

// The shared tail of several replies: one status per operation, in the order of the request, then
// the diagnostics, which are skipped so the reader ends past them.
std::vector<uint32_t> statusEDiagnosticos(LeitorUa &l)
{
    auto resultados = l.array([](LeitorUa &x) { return x.status(); }, 4);
    l.pularDiagnosticos();
    return resultados;
}

// Returns nothing: it only moves the reader past the description to the certificate that follows
// it in the endpoint.
void lerDescricaoAplicacao(LeitorUa &l)
{
    l.texto(); // application uri
    l.texto(); // product uri
    l.textoLocalizado();
    l.i32(); // application type
    l.texto(); // gateway server uri
    l.texto(); // discovery profile uri
    l.array([](LeitorUa &x) { return x.texto(); }, 4);
}

// One endpoint of CreateSession's list; records the anonymous policy of a None endpoint.
void lerEndpoint(LeitorUa &l, SessaoCriada &s)
{
    l.texto(); // endpoint url
    lerDescricaoAplicacao(l);
    l.bytes(); // server certificate
    // Mode and policy come before the user tokens in the message and are kept, because whether a
    // token counts depends on them.
    const int32_t modo = l.i32();
    const std::string politica = l.texto();
    const size_t n = l.tamanhoArray(17);
    for (size_t i = 0; i < n; ++i) {
        std::string id = l.texto();
        const int32_t tipoToken = l.i32();
        l.texto(); // issued token type
        l.texto(); // issuer endpoint url
        l.texto(); // security policy uri
        // Anonymous tokens (type 0) on an endpoint without security (mode 1, policy None).
        if (tipoToken == 0 && modo == 1 && politica == kPoliticaNenhuma && !s.anonimoOferecido) {
            // A flag of its own marks the find, since a server may give the policy an empty id. It
            // also makes the first match win over later ones.
            s.anonimoOferecido = true;
            s.politicaAnonima = std::move(id);
        }
    }
    l.texto(); // transport profile uri
    l.byte(); // security level
    // Recorded apart from the anonymous token, so that SessaoOpc::abrir can tell a server without
    // an open endpoint from one that has it but wants a named user.
    if (modo == 1 && politica == kPoliticaNenhuma)
        s.semSegurancaOferecida = true;
}

Referencia lerReferencia(LeitorUa &l)
{
    Referencia r;
    l.nodeId(); // reference type
    l.booleano(); // is forward
    r.no = l.nodeIdExpandido();
    r.nome = l.nomeQualificado();
    l.textoLocalizado(); // display name
    r.classe = l.i32();
    l.nodeIdExpandido(); // type definition
    return r;
}

// The notification's body gets its own reader, so decoding it does not move the reader of the
// publish reply. Changes are appended, so several notifications in one reply add up in order.
void lerDataChange(const std::string &corpo, Publicacao &p)
{
    LeitorUa l(reinterpret_cast<const uint8_t *>(corpo.data()), corpo.size());
    // 5 bytes is the smallest change: 4 for the handle and 1 for the mask of an empty value.
    const size_t n = l.tamanhoArray(5);
    for (size_t i = 0; i < n; ++i) {
        Mudanca m;
        m.handleCliente = l.u32();
        m.valor = l.dataValue();
        p.mudancas.push_back(std::move(m));
    }
    l.pularDiagnosticos();
}
}

int64_t agoraUa()
{
    const auto desde1970 = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 give ticks, and a second has 10,000,000 of them. At the system
    // clock's epoch the first term is 0 and the result is 116444736000000000.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(desde1970).count() / 100 + kSegundos1601a1970 * 10000000LL;
}

// Takes the id of the reply, not of the request. An id without a case, such as Falha, gives
// "service 397", so a failure text can still be built.
std::string nomeServico(uint32_t tipoResposta)
{
    switch (tipoResposta) {
    case AbrirCanalResposta: return "OpenSecureChannel";
    case CriarSessaoResposta: return "CreateSession";
    case AtivarSessaoResposta: return "ActivateSession";
    case FecharSessaoResposta: return "CloseSession";
    case NavegarResposta: return "Browse";
    case NavegarProximoResposta: return "BrowseNext";
    case LerResposta: return "Read";
    case EscreverResposta: return "Write";
    case CriarItensMonitoradosResposta: return "CreateMonitoredItems";
    case CriarAssinaturaResposta: return "CreateSubscription";
    case PublicarResposta: return "Publish";
    case ApagarAssinaturasResposta: return "DeleteSubscriptions";
    default: return "service " + std::to_string(tipoResposta);
    }
}

CabecalhoResposta lerCabecalhoResposta(LeitorUa &l)
{
    CabecalhoResposta c;
    // The standard's message types have numeric ids in namespace 0. Anything else is refused here,
    // before the header is read as if it were one.
    const ua::NodeIdUa tipo = l.nodeId();
    if (tipo.ns != 0 || tipo.forma != ua::NodeIdUa::Forma::Numerico)
        throw ErroDecodificacao("reply of an unknown type");
    c.tipo = tipo.numero;
    l.dataHora();
    c.handle = l.u32();
    c.resultado = l.status();
    l.diagnostico();
    l.array([](LeitorUa &x) { return x.texto(); }, 4); // string table
    l.objetoExtensao(); // additional header
    return c;
}

// The same message opens and renews a channel. vidaMs is a wish; the server answers with the
// lifetime it grants.
std::vector<uint8_t> pedidoAbrirCanal(const CabecalhoPedido &c, bool renovar, uint32_t vidaMs)
{
    EscritorUa e = iniciar(AbrirCanal, c);
    e.u32(0); // client protocol version
    e.i32(renovar ? 1 : 0); // request type: issue or renew
    e.i32(1); // message security mode None
    e.textoNulo(); // client nonce: none under this policy
    e.u32(vidaMs);
    return std::move(e.dados());
}

// vidaMs is the granted lifetime, from which SessaoOpc schedules the renewal at three quarters:
// 600000 ms gives 450000 ms. A renewal uses the new idToken and leaves idCanal aside.
TokenCanal respostaAbrirCanal(LeitorUa &l)
{
    TokenCanal t;
    l.u32(); // server protocol version
    t.idCanal = l.u32();
    t.idToken = l.u32();
    l.dataHora(); // created at
    t.vidaMs = l.u32();
    l.bytes(); // server nonce
    return t;
}

// The header is the whole request. The bytes are moved out of the temporary writer before it is
// destroyed.
std::vector<uint8_t> pedidoFecharCanal(const CabecalhoPedido &c) { return std::move(iniciar(FecharCanal, c).dados()); }

std::vector<uint8_t> pedidoCriarSessao(const CabecalhoPedido &c, const std::string &url, const std::string &nome,
                                       double tempoLimiteMs)
{
    EscritorUa e = iniciar(CriarSessao, c);
    e.texto("urn:orvex:estacao:cliente-opc"); // application uri
    e.texto("urn:orvex:cliente-opc"); // product uri
    e.textoLocalizado({{}, "orvex cliente OPC"});
    e.i32(1); // application type: client
    e.textoNulo(); // gateway server uri
    e.textoNulo(); // discovery profile uri
    e.arrayNulo(); // discovery urls
    e.textoNulo(); // server uri
    e.texto(url);
    e.texto(nome);
    e.bytes(nonce());
    e.textoNulo(); // client certificate
    // The session time-out asked for; respostaCriarSessao returns the server's revised one, which
    // is the one to keep to.
    e.f64(tempoLimiteMs);
    e.u32(0); // max response size: the transport's limit applies
    return std::move(e.dados());
}

SessaoCriada respostaCriarSessao(LeitorUa &l)
{
    SessaoCriada s;
    // Two different ids: idSessao names the session, while token is what later request headers
    // must carry.
    s.idSessao = l.nodeId();
    s.token = l.nodeId();
    s.tempoLimiteMs = l.f64();
    l.bytes(); // server nonce
    l.bytes(); // server certificate
    const size_t n = l.tamanhoArray(40);
    // Separates "no list given" from "nothing anonymous in the list". In the first case
    // SessaoOpc::abrir goes on with a default policy name; in the second it gives up.
    s.listouEndpoints = n > 0;
    for (size_t i = 0; i < n; ++i)
        lerEndpoint(l, s);
    const size_t certificados = l.tamanhoArray(8);
    // Software certificates, each a pair of byte strings: data and signature.
    for (size_t i = 0; i < certificados; ++i) {
        l.bytes();
        l.bytes();
    }
    l.texto(); // signature algorithm
    l.bytes(); // signature
    l.u32(); // max request message size
    return s;
}

std::vector<uint8_t> pedidoAtivarSessao(const CabecalhoPedido &c, const std::string &politicaAnonima)
{
    EscritorUa e = iniciar(AtivarSessao, c);
    assinaturaNula(e); // client signature
    e.arrayNulo(); // client software certificates
    e.arrayNulo(); // locale ids
    // The token has its own writer because an extension object carries its body as a byte string
    // with the length in front. The 1 below marks that binary form.
    EscritorUa token;
    token.texto(politicaAnonima);
    e.objetoExtensao({ua::NodeIdUa::numerico(kTokenAnonimo), 1,
                      std::string(token.dados().begin(), token.dados().end())});
    assinaturaNula(e); // user token signature
    return std::move(e.dados());
}

// The statuses answer the software certificates of the request. pedidoAtivarSessao sends none, so
// an empty list is normal.
std::vector<uint32_t> respostaAtivarSessao(LeitorUa &l)
{
    l.bytes(); // server nonce
    return statusEDiagnosticos(l);
}

std::vector<uint8_t> pedidoFecharSessao(const CabecalhoPedido &c)
{
    EscritorUa e = iniciar(FecharSessao, c);
    e.booleano(true); // delete subscriptions
    return std::move(e.dados());
}

std::vector<uint8_t> pedidoNavegar(const CabecalhoPedido &c, const std::vector<ua::NodeIdUa> &nos, uint32_t maximoPorNo)
{
    EscritorUa e = iniciar(Navegar, c);
    e.nodeId({}); // view: the whole address space
    // Time and version of the view, both zero as no view is named.
    e.dataHora(0);
    e.u32(0);
    e.u32(maximoPorNo);
    e.i32(int32_t(nos.size()));
    for (const auto &no : nos) {
        e.nodeId(no);
        e.i32(0); // forward
        // The hierarchical type is abstract, so it finds references only together with its
        // subtypes, asked for on the next line.
        e.nodeId(ua::NodeIdUa::numerico(ua::no::ReferenciasHierarquicas));
        e.booleano(true); // with subtypes
        e.u32(1 | 2); // objects and variables
        e.u32(0x3F); // every field of the reference
    }
    return std::move(e.dados());
}

// With liberar true the server drops the points and returns no references; with false it sends the
// next part of each. Points are opaque bytes and go back exactly as received.
std::vector<uint8_t> pedidoNavegarProximo(const CabecalhoPedido &c, const std::vector<std::string> &pontos, bool liberar)
{
    EscritorUa e = iniciar(NavegarProximo, c);
    e.booleano(liberar);
    e.i32(int32_t(pontos.size()));
    for (const auto &p : pontos)
        e.bytes(p);
    return std::move(e.dados());
}

// Serves Browse and BrowseNext, whose replies have the same layout. A continuacao that is not
// empty means the node has more references to fetch.
std::vector<ResultadoNavegacao> respostaNavegar(LeitorUa &l)
{
    // 12 bytes is the smallest result: 4 each for the status, the length of a null continuation
    // and the count of no references.
    auto resultados = l.array(
        [](LeitorUa &x) {
            ResultadoNavegacao r;
            r.status = x.status();
            r.continuacao = x.bytes();
            r.referencias = x.array(lerReferencia, 16);
            return r;
        },
        12);
    l.pularDiagnosticos();
    return resultados;
}

std::vector<uint8_t> pedidoLer(const CabecalhoPedido &c, const std::vector<Leitura> &leituras)
{
    EscritorUa e = iniciar(Ler, c);
    e.f64(0); // max age: the current value
    e.i32(2); // timestamps: source and server
    e.i32(int32_t(leituras.size()));
    for (const auto &x : leituras)
        idLeitura(e, x.no, x.atributo);
    return std::move(e.dados());
}

// Values carry no node id, so they are matched to the request by position. Each has its own
// status, to be checked apart from the header's.
std::vector<ua::DataValueUa> respostaLer(LeitorUa &l)
{
    auto valores = l.array([](LeitorUa &x) { return x.dataValue(); }, 1);
    l.pularDiagnosticos();
    return valores;
}

std::vector<uint8_t> pedidoEscrever(const CabecalhoPedido &c, const std::vector<Escrita> &escritas)
{
    EscritorUa e = iniciar(Escrever, c);
    e.i32(int32_t(escritas.size()));
    for (const auto &x : escritas) {
        e.nodeId(x.no);
        e.u32(ua::atributo::Valor);
        e.textoNulo(); // index range
        // Only the value is filled in: OPC UA lets a server refuse a write that also sets a status
        // or timestamps.
        ua::DataValueUa d;
        d.temValor = true;
        d.valor = x.valor;
        e.dataValue(d);
    }
    return std::move(e.dados());
}

std::vector<uint32_t> respostaEscrever(LeitorUa &l) { return statusEDiagnosticos(l); }

// vida and manterViva are counts of publishing intervals, not times: at 50 ms, a manterViva of 100
// means a reply at least every 5000 ms. OPC UA wants vida to be at least three times manterViva.
std::vector<uint8_t> pedidoCriarAssinatura(const CabecalhoPedido &c, double intervaloMs, uint32_t vida, uint32_t manterViva)
{
    EscritorUa e = iniciar(CriarAssinatura, c);
    e.f64(intervaloMs);
    e.u32(vida);
    e.u32(manterViva);
    e.u32(0); // notifications per publish: no limit
    e.booleano(true); // publishing enabled
    e.byte(0); // priority
    return std::move(e.dados());
}

// The server may revise all three values, so later timing must rest on these and not on the ones
// asked for.
AssinaturaCriada respostaCriarAssinatura(LeitorUa &l)
{
    AssinaturaCriada a;
    a.id = l.u32();
    a.intervaloMs = l.f64();
    a.vida = l.u32();
    a.manterViva = l.u32();
    return a;
}

std::vector<uint8_t> pedidoCriarItensMonitorados(const CabecalhoPedido &c, uint32_t assinatura, const ua::NodeIdUa &no,
                                                 uint32_t handleCliente, double amostragemMs, uint32_t fila)
{
    EscritorUa e = iniciar(CriarItensMonitorados, c);
    e.u32(assinatura);
    e.i32(2); // timestamps: both
    e.i32(1);
    idLeitura(e, no, ua::atributo::Valor);
    e.i32(2); // monitoring mode: reporting
    // Change notifications name the item by this number and not by its node, so it must be unique
    // within the subscription.
    e.u32(handleCliente);
    e.f64(amostragemMs);
    e.objetoExtensao({}); // filter: the server's default (status or value changed)
    // With the oldest discarded on overflow, a fila of 1 leaves just the newest value between two
    // publishes.
    e.u32(fila);
    e.booleano(true); // discard oldest
    return std::move(e.dados());
}

std::vector<ItemCriado> respostaCriarItensMonitorados(LeitorUa &l)
{
    // An item can be refused while the service itself succeeds, hence a status for each. 23 bytes
    // is the smallest: 4 status, 4 id, 8 interval, 4 queue size and 3 for an empty filter result.
    auto itens = l.array(
        [](LeitorUa &x) {
            ItemCriado i;
            i.status = x.status();
            i.id = x.u32();
            i.amostragemMs = x.f64();
            x.u32(); // revised queue size
            x.objetoExtensao(); // filter result
            return i;
        },
        23);
    l.pularDiagnosticos();
    return itens;
}

// Acknowledging a sequence number lets the server drop that notification from its retransmission
// queue. An empty list is valid and is written as a count of 0.
std::vector<uint8_t> pedidoPublicar(const CabecalhoPedido &c, const std::vector<Reconhecimento> &reconhecimentos)
{
    EscritorUa e = iniciar(Publicar, c);
    e.i32(int32_t(reconhecimentos.size()));
    for (const auto &r : reconhecimentos) {
        e.u32(r.assinatura);
        e.u32(r.sequencia);
    }
    return std::move(e.dados());
}

Publicacao respostaPublicar(LeitorUa &l)
{
    Publicacao p;
    p.assinatura = l.u32();
    l.array([](LeitorUa &x) { return x.u32(); }, 4); // available sequence numbers
    l.booleano(); // more notifications
    p.sequencia = l.u32();
    l.dataHora(); // publish time
    const size_t n = l.tamanhoArray(3);
    // A keep-alive has no notifications, and its sequencia is the number of the next one, so it
    // must not be acknowledged.
    p.temNotificacao = n > 0;
    for (size_t i = 0; i < n; ++i) {
        // The object is read whole before its type is looked at, so events and status changes are
        // passed over without losing the place. They still count in temNotificacao.
        const ua::ExtensionObjectUa dado = l.objetoExtensao();
        if (dado.tipo == ua::NodeIdUa::numerico(kNotificacaoMudanca) && dado.codificacao == 1)
            lerDataChange(dado.corpo, p);
    }
    statusEDiagnosticos(l); // results of the acknowledgements
    return p;
}

// Deleting a subscription also deletes its monitored items, so they need no request of their own.
std::vector<uint8_t> pedidoApagarAssinaturas(const CabecalhoPedido &c, const std::vector<uint32_t> &ids)
{
    EscritorUa e = iniciar(ApagarAssinaturas, c);
    e.i32(int32_t(ids.size()));
    for (uint32_t id : ids)
        e.u32(id);
    return std::move(e.dados());
}

std::vector<uint32_t> respostaApagarAssinaturas(LeitorUa &l) { return statusEDiagnosticos(l); }

} // namespace servico

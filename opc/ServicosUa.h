#pragma once
// The services the client uses, as message bodies: each request encoded with its type id and
// request header, each response decoded after its type id and response header. Pure
// functions of bytes; the connection decides when to send what.
#include "EscritorUa.h"
#include "LeitorUa.h"
#include "TiposUa.h"

#include <cstdint>
#include <string>
#include <vector>

namespace servico {

// Binary encoding ids of the request and response types.
enum Id : uint32_t {
    Falha = 397,
    AbrirCanal = 446, AbrirCanalResposta = 449,
    FecharCanal = 452,
    CriarSessao = 461, CriarSessaoResposta = 464,
    AtivarSessao = 467, AtivarSessaoResposta = 470,
    FecharSessao = 473, FecharSessaoResposta = 476,
    Navegar = 527, NavegarResposta = 530,
    NavegarProximo = 533, NavegarProximoResposta = 536,
    Ler = 631, LerResposta = 634,
    Escrever = 673, EscreverResposta = 676,
    CriarItensMonitorados = 751, CriarItensMonitoradosResposta = 754,
    CriarAssinatura = 787, CriarAssinaturaResposta = 790,
    Publicar = 826, PublicarResposta = 829,
    ApagarAssinaturas = 847, ApagarAssinaturasResposta = 850,
};
constexpr uint32_t kTokenAnonimo = 321;
constexpr uint32_t kNotificacaoMudanca = 811;

struct CabecalhoPedido {
    ua::NodeIdUa token; // the session's authentication token; null before the session
    uint32_t handle = 0;
    uint32_t tempoLimiteMs = 0;
};

struct CabecalhoResposta {
    uint32_t tipo = 0;
    uint32_t handle = 0;
    uint32_t resultado = 0;
};

// Current time as the encoding's DateTime: 100-ns ticks since 1601-01-01 UTC.
int64_t agoraUa();

// The service a response type answers ("Read", "CreateSession"...), for failure reasons.
std::string nomeServico(uint32_t tipoResposta);

// Reads the type id and the response header. Throws ErroDecodificacao.
CabecalhoResposta lerCabecalhoResposta(LeitorUa &l);

struct TokenCanal {
    uint32_t idCanal = 0;
    uint32_t idToken = 0;
    uint32_t vidaMs = 0;
};
std::vector<uint8_t> pedidoAbrirCanal(const CabecalhoPedido &c, bool renovar, uint32_t vidaMs);
TokenCanal respostaAbrirCanal(LeitorUa &l);
std::vector<uint8_t> pedidoFecharCanal(const CabecalhoPedido &c);

struct SessaoCriada {
    ua::NodeIdUa idSessao;
    ua::NodeIdUa token;
    double tempoLimiteMs = 0;
    // The policy id the server offers for an anonymous user on a None endpoint; empty when
    // it offers none (or listed no endpoint).
    std::string politicaAnonima;
    bool anonimoOferecido = false;
    bool listouEndpoints = false;
    // Whether any endpoint listed is without security (mode None, policy None).
    bool semSegurancaOferecida = false;
};
std::vector<uint8_t> pedidoCriarSessao(const CabecalhoPedido &c, const std::string &url, const std::string &nome,
                                       double tempoLimiteMs);
SessaoCriada respostaCriarSessao(LeitorUa &l);
std::vector<uint8_t> pedidoAtivarSessao(const CabecalhoPedido &c, const std::string &politicaAnonima);
std::vector<uint32_t> respostaAtivarSessao(LeitorUa &l);
std::vector<uint8_t> pedidoFecharSessao(const CabecalhoPedido &c);

struct Referencia {
    ua::ExpandedNodeIdUa no;
    ua::QualifiedNameUa nome;
    int32_t classe = 0; // NodeClass: 1 Object, 2 Variable
};
struct ResultadoNavegacao {
    uint32_t status = 0;
    std::string continuacao;
    std::vector<Referencia> referencias;
};
// Forward hierarchical references to objects and variables of each node.
std::vector<uint8_t> pedidoNavegar(const CabecalhoPedido &c, const std::vector<ua::NodeIdUa> &nos, uint32_t maximoPorNo);
std::vector<uint8_t> pedidoNavegarProximo(const CabecalhoPedido &c, const std::vector<std::string> &pontos, bool liberar);
std::vector<ResultadoNavegacao> respostaNavegar(LeitorUa &l);

struct Leitura {
    ua::NodeIdUa no;
    uint32_t atributo = ua::atributo::Valor;
};
std::vector<uint8_t> pedidoLer(const CabecalhoPedido &c, const std::vector<Leitura> &leituras);
std::vector<ua::DataValueUa> respostaLer(LeitorUa &l);

struct Escrita {
    ua::NodeIdUa no;
    ua::VariantUa valor;
};
std::vector<uint8_t> pedidoEscrever(const CabecalhoPedido &c, const std::vector<Escrita> &escritas);
std::vector<uint32_t> respostaEscrever(LeitorUa &l);

struct AssinaturaCriada {
    uint32_t id = 0;
    double intervaloMs = 0;
    uint32_t vida = 0;
    uint32_t manterViva = 0;
};
std::vector<uint8_t> pedidoCriarAssinatura(const CabecalhoPedido &c, double intervaloMs, uint32_t vida, uint32_t manterViva);
AssinaturaCriada respostaCriarAssinatura(LeitorUa &l);

struct ItemCriado {
    uint32_t status = 0;
    uint32_t id = 0;
    double amostragemMs = 0; // as the server revised it
};
std::vector<uint8_t> pedidoCriarItensMonitorados(const CabecalhoPedido &c, uint32_t assinatura, const ua::NodeIdUa &no,
                                                 uint32_t handleCliente, double amostragemMs, uint32_t fila);
std::vector<ItemCriado> respostaCriarItensMonitorados(LeitorUa &l);

struct Reconhecimento {
    uint32_t assinatura = 0;
    uint32_t sequencia = 0;
};
struct Mudanca {
    uint32_t handleCliente = 0;
    ua::DataValueUa valor;
};
struct Publicacao {
    uint32_t assinatura = 0;
    uint32_t sequencia = 0;
    bool temNotificacao = false;
    std::vector<Mudanca> mudancas;
};
std::vector<uint8_t> pedidoPublicar(const CabecalhoPedido &c, const std::vector<Reconhecimento> &reconhecimentos);
Publicacao respostaPublicar(LeitorUa &l);
std::vector<uint8_t> pedidoApagarAssinaturas(const CabecalhoPedido &c, const std::vector<uint32_t> &ids);
std::vector<uint32_t> respostaApagarAssinaturas(LeitorUa &l);

} // namespace servico

#pragma once
// One connection to an OPC UA server, as the standard client's units put together: the
// dispatcher (the link, the channel's framing and the receive thread), the secure channel and
// the anonymous session, the subscription that wakes waits for changes, and the browse for the
// item names. Connecting resolves the items' namespace and reads the server's operation
// limits, by which reads, writes and browses are cut.
//
// Callers on several threads may have requests under way at once, each bounded by the request
// time-out. A failure of the link or of the framing ends the connection: every call under way
// and every later one fails with the reason; a reply that arrives whole but whose body does not
// decode fails only its own call. A server that falls silent (powered off, cable pulled,
// process frozen: no reset, no close) ends the connection too, once a reply owed to us (a
// call's, the keep-alive's, the channel renewal's, or the subscription's publish that comes at
// least once per keep-alive period) is a request time-out late and nothing at all came from
// the server since it was owed.
#include "AssinaturaOpc.h"
#include "DespachanteOpc.h"
#include "EnderecoOpc.h"
#include "ErroOpc.h"
#include "NavegadorOpc.h"
#include "OpcoesConexaoOpc.h"
#include "SessaoOpc.h"

#include <memory>
#include <string>
#include <vector>

class ConexaoOpc {
public:
    using Opcoes = OpcoesConexaoOpc;

    // Connects, opens the session, resolves the items' namespace and lists the item names.
    // Throws ErroOpc.
    static std::unique_ptr<ConexaoOpc> abrir(const EnderecoOpc &endereco, const Opcoes &opcoes);
    ~ConexaoOpc();
    ConexaoOpc(const ConexaoOpc &) = delete;
    ConexaoOpc &operator=(const ConexaoOpc &) = delete;

    // Closes the session and the channel politely while the server answers, then the socket.
    void fechar();
    bool ativa() const { return m_despachante.ativa(); }

    // Each in as many requests as the server's operation limits ask for, results in order.
    std::vector<ua::DataValueUa> ler(const std::vector<servico::Leitura> &leituras);
    std::vector<uint32_t> escrever(const std::vector<servico::Escrita> &escritas);
    std::vector<servico::ResultadoNavegacao> navegar(const std::vector<ua::NodeIdUa> &nos);

    // The server's operation limits read at connect (0: none).
    struct LimitesOperacao {
        uint32_t leitura = 0;
        uint32_t escrita = 0;
        uint32_t navegacao = 0;
    };
    LimitesOperacao limitesOperacao() const { return m_limitesOperacao; }

    uint16_t espacoNomes() const { return m_espacoNomes; }
    const std::vector<std::string> &nomesItens() const { return m_nomes.nomes; }
    // Why the browse for the item names was refused, in whole or for a node ("Browse:
    // BadUserAccessDenied"); empty when it went through.
    const std::string &recusaNavegacao() const { return m_nomes.recusa; }
    // A node id text ("ns=2;s=X", "i=85") as written, any other name as a string id in the
    // items' namespace.
    ua::NodeIdUa noDoItem(const std::string &nome) const;
    // The same name as a string id in each of the server's other namespaces, when the items'
    // namespace is the default one (none was given); empty otherwise.
    std::vector<ua::NodeIdUa> alternativasDoItem(const std::string &nome) const;

    // The waits for changes: see AssinaturaOpc.
    double intervaloMudancasMs() { return m_assinatura.intervaloMudancasMs(); }
    double amostragemMs(uint32_t chave, const ua::NodeIdUa &no) { return m_assinatura.amostragemMs(chave, no); }
    int esperarMudanca(uint32_t chave, const ua::NodeIdUa &no, int esperaMs)
    {
        return m_assinatura.esperarMudanca(chave, no, esperaMs);
    }
    void cancelarEsperas() { m_assinatura.cancelarEsperas(); }
    void esquecer(uint32_t chave) { m_assinatura.esquecer(chave); }

    // Request round trips so far (for tests of batching), and channel renewals answered.
    uint64_t pedidosEnviados() const { return m_despachante.pedidosEnviados(); }
    uint32_t renovacoes() const { return m_sessao.renovacoes(); }

private:
    explicit ConexaoOpc(const Opcoes &opcoes);
    // Names what this client cannot do when the server refuses it for security.
    void estabelecer(const EnderecoOpc &endereco);
    void estabelecerSemSeguranca(const EnderecoOpc &endereco);
    void lerLimitesOperacao();
    void resolverEspacoNomes(const std::string &configurado);
    std::vector<ua::DataValueUa> lerLote(const std::vector<servico::Leitura> &leituras);
    std::vector<uint32_t> escreverLote(const std::vector<servico::Escrita> &escritas);

    const Opcoes m_opcoes;
    DespachanteOpc m_despachante;
    SessaoOpc m_sessao;
    AssinaturaOpc m_assinatura;
    NavegadorOpc m_navegador;

    // Set while connecting, read-only after.
    LimitesOperacao m_limitesOperacao;
    uint16_t m_espacoNomes = 0;
    // The server's namespace count when the items' namespace is the default (0 when one was
    // given).
    size_t m_espacosParaProcurar = 0;
    NavegadorOpc::Nomes m_nomes;
};

#pragma once
// Browsing a connection's server: Browse cut to the server's limit with BrowseNext for the
// rest of each node's references, and the item names listed from the Objects folder down.
#include "DespachanteOpc.h"
#include "OpcoesConexaoOpc.h"

#include <string>
#include <vector>

class NavegadorOpc {
public:
    struct Nomes {
        std::vector<std::string> nomes;
        // Why the server refused the browse, in whole or for a node ("Browse:
        // BadUserAccessDenied"); empty when it went through.
        std::string recusa;
    };

    NavegadorOpc(DespachanteOpc &despachante, const OpcoesConexaoOpc &opcoes);

    // In as many requests as `limite` (the server's, 0 for none) asks for, results in order.
    std::vector<servico::ResultadoNavegacao> navegar(const std::vector<ua::NodeIdUa> &nos, uint32_t limite);
    // The variables of namespace `espaco` found from the Objects folder down, within the
    // bounds of the options. A server without Browse still serves items by name: only the
    // list stays empty, with the reason. Throws ErroOpc when the connection is lost.
    Nomes listarNomes(uint16_t espaco, uint32_t limite);

private:
    std::vector<servico::ResultadoNavegacao> navegarLote(const std::vector<ua::NodeIdUa> &nos);

    DespachanteOpc &m_despachante;
    const OpcoesConexaoOpc m_opcoes;
};

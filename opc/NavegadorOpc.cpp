/*
 * Walks the address space breadth first: listarNomes keeps one level of nodes, has navegar browse
 * it in batches, sorts the references into names and folders, and makes the folders the next
 * level. navegarLote sends one batch and follows its continuation points, so the walk sees a
 * node's references already joined. Refusals end up as text in the result, while a dead connection
 * leaves as an exception.
 */
#include "NavegadorOpc.h"

#include "LotesOpc.h"
#include "StatusUa.h"

#include <set>

NavegadorOpc::NavegadorOpc(DespachanteOpc &despachante, const OpcoesConexaoOpc &opcoes)
    : m_despachante(despachante), m_opcoes(opcoes)
{
}

NavegadorOpc::Nomes NavegadorOpc::listarNomes(uint16_t espaco, uint32_t limite)
{
    Nomes nomes;
    std::vector<ua::NodeIdUa> nivel{ua::NodeIdUa::numerico(ua::no::PastaObjetos)};
    // Nodes can be reached by several paths, even in a loop, so each is taken once by its text
    // form.
    std::set<std::string> vistos;
    size_t navegados = 0;
    for (int profundidade = 0; profundidade < m_opcoes.profundidadeMaxima && !nivel.empty(); ++profundidade) {
        std::vector<ua::NodeIdUa> seguinte;
        std::vector<servico::ResultadoNavegacao> resultados;
        try {
            resultados = navegar(nivel, limite);
        } catch (const ErroOpc &e) {
            // With the connection still up, the error is a refusal: names found on earlier levels
            // are returned with its reason.
            if (!m_despachante.ativa())
                throw;
            nomes.recusa = e.what();
            return nomes;
        }
        for (size_t i = 0; i < resultados.size(); ++i) {
            const auto &r = resultados[i];
            // Keeps the first refusal and goes on, since the other nodes of the level may still
            // have references.
            if (!ua::statusBom(r.status) && nomes.recusa.empty() && i < nivel.size())
                nomes.recusa = "Browse of " + textoNodeId(nivel[i]) + ": " + nomeStatus(r.status);
            for (const auto &ref : r.referencias) {
                const ua::NodeIdUa &no = ref.no.no;
                // A node of another namespace or server is neither listed nor followed, so what
                // lies only beneath it stays unreached.
                if (no.ns != espaco || ref.no.indiceServidor != 0 || !ref.no.uriNamespace.empty())
                    continue;
                const std::string texto = textoNodeId(no);
                // The order of the tests matters: a repeated node stops at the insert and does not
                // use up the budget of browsed nodes.
                if (!vistos.insert(texto).second || ++navegados > m_opcoes.nosNavegadosMaximos)
                    continue;
                if (ref.classe == 2 && nomes.nomes.size() < m_opcoes.nomesMaximos)
                    nomes.nomes.push_back(no.forma == ua::NodeIdUa::Forma::Texto ? no.texto : texto);
                else if (ref.classe == 1)
                    seguinte.push_back(no);
            }
        }
        if (nomes.nomes.size() >= m_opcoes.nomesMaximos)
            return nomes;
        nivel = std::move(seguinte);
    }
    return nomes;
}

std::vector<servico::ResultadoNavegacao> NavegadorOpc::navegar(const std::vector<ua::NodeIdUa> &nos, uint32_t limite)
{
    return emLotes(nos, limite, [&](const auto &parte) { return navegarLote(parte); });
}

std::vector<servico::ResultadoNavegacao> NavegadorOpc::navegarLote(const std::vector<ua::NodeIdUa> &nos)
{
    auto resultados = m_despachante.pedir(
        [&](const servico::CabecalhoPedido &c) { return servico::pedidoNavegar(c, nos, m_opcoes.referenciasPorNo); },
        servico::NavegarResposta, servico::respostaNavegar);
    // Continuation points: at most a bounded number of further rounds.
    for (int rodada = 0; rodada < 100; ++rodada) {
        std::vector<std::string> pontos;
        // destino[k] is the index in resultados that pontos[k] came from, as nodes without a
        // continuation leave gaps: if nodes 0 and 2 of three have more, destino is {0, 2}.
        std::vector<size_t> destino;
        for (size_t i = 0; i < resultados.size(); ++i)
            if (!resultados[i].continuacao.empty()) {
                pontos.push_back(resultados[i].continuacao);
                destino.push_back(i);
                // Cleared before asking, so a point the reply does not answer is not sent again
                // next round.
                resultados[i].continuacao.clear();
            }
        if (pontos.empty())
            break;
        const auto mais = m_despachante.pedir(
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

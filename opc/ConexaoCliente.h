#pragma once
// What the C interface keeps per connection: the groups and items the caller added, each
// item's node id and, once it was written to, the built-in type its writes are converted to.
#include "ConexaoOpc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ConexaoCliente {
public:
    struct Leitura {
        std::string texto;
        int64_t carimbo = 0;
        bool boa = false;
    };

    explicit ConexaoCliente(std::unique_ptr<ConexaoOpc> conexao) : m_conexao(std::move(conexao)) {}

    ConexaoOpc &conexao() { return *m_conexao; }
    int32_t adicionarGrupo();
    // Throws ErroOpc when the group is unknown or the server has no such node.
    int32_t adicionarItem(int32_t grupo, const std::string &nome);
    void removerItem(int32_t grupo, int32_t item);
    void removerGrupo(int32_t grupo);
    // One Read request for all the items, in their order.
    std::vector<Leitura> ler(int32_t grupo, const std::vector<int32_t> &itens);
    void escrever(int32_t grupo, int32_t item, const std::string &texto);
    int esperarMudanca(int32_t grupo, int32_t item, int esperaMs);
    double amostragemMs(int32_t grupo, int32_t item);

private:
    struct Item {
        int32_t grupo = 0;
        ua::NodeIdUa no;
        ua::NodeIdUa tipoDados;
        std::optional<uint8_t> tipoEscrita;
    };
    Item item(int32_t grupo, int32_t item) const;
    uint8_t tipoParaEscrita(int32_t handle, const Item &i);

    std::unique_ptr<ConexaoOpc> m_conexao;
    // Groups and items are added and read from the station's threads at once.
    mutable std::mutex m_mutex;
    std::map<int32_t, bool> m_grupos;
    std::map<int32_t, Item> m_itens;
    int32_t m_proximoGrupo = 0;
    int32_t m_proximoItem = 0;
};

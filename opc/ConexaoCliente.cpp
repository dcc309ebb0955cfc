/*
 * Maps the caller's group and item handles to server nodes and turns reads, writes and waits on
 * them into calls on the connection. An item is resolved to a node once, when added; later calls
 * fetch a copy of it through item, which also checks its group. m_mutex guards the maps and
 * counters only and is released before calls to the connection, so a slow server does not block
 * other threads' lookups.
 */
#include "ConexaoCliente.h"

#include "ErroOpc.h"
#include "StatusUa.h"
#include "TextoValor.h"

#include <algorithm>

int32_t ConexaoCliente::adicionarGrupo()
{
    std::lock_guard trava(m_mutex);
    const int32_t g = ++m_proximoGrupo;
    m_grupos[g] = true;
    return g;
}

int32_t ConexaoCliente::adicionarItem(int32_t grupo, const std::string &nome)
{
    {
        std::lock_guard trava(m_mutex);
        // An unknown group is refused before the server is asked about the node.
        if (!m_grupos.count(grupo))
            throw ErroOpc("unknown group " + std::to_string(grupo));
    }
    Item i;
    i.grupo = grupo;
    i.no = m_conexao->noDoItem(nome);
    // The data type proves the node exists and is a variable, and serves the writes.
    auto valores = m_conexao->ler({{i.no, ua::atributo::TipoDados}});
    if (!ua::statusBom(valores.front().status)) {
        // Kept apart from valores so that, when no alternative works, the error reports the
        // failure of the original node.
        const uint32_t status = valores.front().status;
        // Not in the default namespace: the first other one that has it, in one request.
        const auto alternativas = status == ::status::BadNodeIdUnknown ? m_conexao->alternativasDoItem(nome)
                                                                       : std::vector<ua::NodeIdUa>{};
        std::vector<servico::Leitura> leituras;
        for (const auto &no : alternativas)
            leituras.push_back({no, ua::atributo::TipoDados});
        const auto achados = leituras.empty() ? std::vector<ua::DataValueUa>{} : m_conexao->ler(leituras);
        // The results are in the order of alternativas, so a position in one serves the other:
        // with statuses bad, good, good, the second candidate is chosen.
        const auto achado = std::find_if(achados.begin(), achados.end(), [](const auto &d) { return ua::statusBom(d.status); });
        if (achado == achados.end())
            throw ErroOpc("item " + nome + " (" + textoNodeId(i.no) + "): " + nomeStatus(status), status);
        i.no = alternativas[size_t(achado - achados.begin())];
        // The data type read below must be that of the node chosen, not of the one that failed.
        valores = {*achado};
    }
    const auto &d = valores.front();
    // The server's answer is a single node id, held in the variant as text. If it does not parse,
    // tipoDados keeps its default value.
    if (d.valor.tipo == ua::NodeId && !d.valor.array && d.valor.valores.size() == 1) {
        ua::NodeIdUa tipo;
        if (const auto *t = std::get_if<std::string>(&d.valor.valores[0]); t && lerTextoNodeId(*t, tipo))
            i.tipoDados = tipo;
    }
    std::lock_guard trava(m_mutex);
    // One counter serves all groups, so a handle is unique on the connection and can also identify
    // the item in esquecer, esperarMudanca and amostragemMs.
    const int32_t h = ++m_proximoItem;
    m_itens[h] = std::move(i);
    return h;
}

ConexaoCliente::Item ConexaoCliente::item(int32_t grupo, int32_t handle) const
{
    std::lock_guard trava(m_mutex);
    const auto it = m_itens.find(handle);
    if (it == m_itens.end() || it->second.grupo != grupo)
        throw ErroOpc("unknown item " + std::to_string(handle) + " in group " + std::to_string(grupo));
    // Returns a copy made under the lock, so the caller can go on using it even if another thread
    // removes the item.
    return it->second;
}

void ConexaoCliente::removerItem(int32_t grupo, int32_t handle)
{
    // Called only for its check, which throws on a wrong group or handle. It takes m_mutex itself,
    // so it must run before the lock below: the mutex is not recursive.
    item(grupo, handle);
    {
        std::lock_guard trava(m_mutex);
        m_itens.erase(handle);
    }
    m_conexao->esquecer(uint32_t(handle));
}

void ConexaoCliente::removerGrupo(int32_t grupo)
{
    // Collects the handles under the lock, so that the connection can be told to forget them after
    // it is released.
    std::vector<int32_t> itens;
    {
        std::lock_guard trava(m_mutex);
        if (!m_grupos.erase(grupo))
            throw ErroOpc("unknown group " + std::to_string(grupo));
        for (auto it = m_itens.begin(); it != m_itens.end();)
            if (it->second.grupo == grupo) {
                itens.push_back(it->first);
                // erase returns the next valid iterator; advancing the erased one would be
                // undefined.
                it = m_itens.erase(it);
            } else {
                ++it;
            }
    }
    for (int32_t h : itens)
        m_conexao->esquecer(uint32_t(h));
}

std::vector<ConexaoCliente::Leitura> ConexaoCliente::ler(int32_t grupo, const std::vector<int32_t> &itens)
{
    std::vector<servico::Leitura> pedidos;
    pedidos.reserve(itens.size());
    for (int32_t h : itens)
        pedidos.push_back({item(grupo, h).no, ua::atributo::Valor});
    const auto valores = m_conexao->ler(pedidos);
    std::vector<Leitura> leituras(valores.size());
    for (size_t k = 0; k < valores.size(); ++k) {
        const auto &d = valores[k];
        leituras[k].boa = ua::statusBom(d.status);
        leituras[k].texto = leituras[k].boa ? textoDoValor(d.valor) : std::string();
        // The server's time stamp comes first; the source's is used only when the former is 0.
        leituras[k].carimbo = d.carimboServidor ? d.carimboServidor : d.carimboFonte;
    }
    return leituras;
}

uint8_t ConexaoCliente::tipoParaEscrita(int32_t handle, const Item &i)
{
    // A type found by an earlier write is reused, which spares a further read of the node.
    if (i.tipoEscrita)
        return *i.tipoEscrita;
    uint8_t tipo = tipoPrimitivo(i.tipoDados);
    if (tipo == 0 || tipo == ua::Variant) {
        // A data type of its own (or BaseDataType): the value the node holds tells the type.
        const auto valores = m_conexao->ler({{i.no, ua::atributo::Valor}});
        tipo = valores.front().valor.tipo;
        if (tipo == ua::Nulo)
            throw ErroOpc("cannot tell the data type of " + textoNodeId(i.no), status::BadTypeMismatch);
    }
    std::lock_guard trava(m_mutex);
    // i is the caller's copy, so the type has to be stored in the map to last. The item may have
    // been removed during the read, in which case nothing is stored.
    if (auto it = m_itens.find(handle); it != m_itens.end())
        it->second.tipoEscrita = tipo;
    return tipo;
}

void ConexaoCliente::escrever(int32_t grupo, int32_t handle, const std::string &texto)
{
    const Item i = item(grupo, handle);
    // The first write to an item may cost a read as well, to learn its type.
    const ua::VariantUa valor = valorDoTexto(texto, tipoParaEscrita(handle, i));
    const auto resultados = m_conexao->escrever({{i.no, valor}});
    if (!ua::statusBom(resultados.front()))
        throw ErroOpc("writing " + textoNodeId(i.no) + ": " + nomeStatus(resultados.front()), resultados.front());
}

double ConexaoCliente::amostragemMs(int32_t grupo, int32_t handle)
{
    const Item i = item(grupo, handle);
    return m_conexao->amostragemMs(uint32_t(handle), i.no);
}

int ConexaoCliente::esperarMudanca(int32_t grupo, int32_t handle, int esperaMs)
{
    const Item i = item(grupo, handle);
    return m_conexao->esperarMudanca(uint32_t(handle), i.no, esperaMs);
}

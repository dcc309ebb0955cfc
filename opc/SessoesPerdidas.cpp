#include "SessoesPerdidas.h"

#include <map>
#include <mutex>

namespace {
// A server forgets a session after its time-out anyway: past this many, the oldest are left to it.
constexpr size_t kSessoesPorEndereco = 16;

// Connections of any thread lose and open sessions at once.
std::mutex g_mutex;
std::map<std::string, std::vector<SessoesPerdidas::Sessao>> g_sessoes;
}

void SessoesPerdidas::guardar(const std::string &url, const Sessao &sessao)
{
    std::lock_guard trava(g_mutex);
    auto &lista = g_sessoes[url];
    if (lista.size() >= kSessoesPorEndereco)
        lista.erase(lista.begin());
    lista.push_back(sessao);
}

std::vector<SessoesPerdidas::Sessao> SessoesPerdidas::retirar(const std::string &url)
{
    std::lock_guard trava(g_mutex);
    const auto it = g_sessoes.find(url);
    if (it == g_sessoes.end())
        return {};
    auto lista = std::move(it->second);
    g_sessoes.erase(it);
    return lista;
}

// The C entry points: handles to connections, texts into the caller's buffers, and each
// thread's last failure. Nothing thrown inside ever crosses into the caller.
#include "ClienteOpc.h"

#include "ConexaoCliente.h"
#include "ConfiguracaoOpc.h"
#include "ErroOpc.h"
#include "TextoFronteira.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {
thread_local std::string t_ultimoErro;

// Connections by handle; a call holds its connection alive even while another thread
// disconnects it, so the object never vanishes under a call.
std::mutex g_mutex;
std::map<int32_t, std::shared_ptr<ConexaoCliente>> g_conexoes;
int32_t g_proximaConexao = 0;

std::shared_ptr<ConexaoCliente> conexao(int32_t handle)
{
    std::lock_guard trava(g_mutex);
    const auto it = g_conexoes.find(handle);
    if (it == g_conexoes.end())
        throw ErroOpc("unknown connection " + std::to_string(handle));
    return it->second;
}

// The caller's texts come and go in its code page; inside, they are UTF-8 as OPC UA's.
std::string texto(const char *s) { return s ? utf8DaFronteira(s) : std::string(); }

// Copies at most tamanho - 1 bytes (one per character in the caller's code page) and the NUL;
// returns the length copied.
int32_t copiar(const std::string &utf8, char *destino, int32_t tamanho)
{
    if (!destino || tamanho <= 0)
        return 0;
    const std::string s = fronteiraDoUtf8(utf8);
    const size_t n = std::min(s.size(), size_t(tamanho - 1));
    std::memcpy(destino, s.data(), n);
    destino[n] = '\0';
    return int32_t(n);
}

// Runs one entry point: its result, or `falha` with the reason kept for GetOPCLastError.
template <class F>
int32_t executar(int32_t falha, F f)
{
    try {
        const int32_t r = f();
        t_ultimoErro.clear();
        return r;
    } catch (const std::exception &e) {
        t_ultimoErro = e.what();
    } catch (...) {
        t_ultimoErro = "unexpected failure";
    }
    return falha;
}
}

extern "C" {

int32_t ConnectOPC(const char *maquina, const char *servidor, int32_t bufferizar)
{
    (void)bufferizar;
    return executar(-1, [&] {
        const EnderecoOpc endereco = ConfiguracaoOpc::resolver(texto(maquina), texto(servidor));
        auto c = std::make_shared<ConexaoCliente>(ConexaoOpc::abrir(endereco, ConexaoOpc::Opcoes{}));
        std::lock_guard trava(g_mutex);
        const int32_t h = ++g_proximaConexao;
        g_conexoes[h] = std::move(c);
        return h;
    });
}

int32_t AddOPCGroup(int32_t c, const char *nome, int32_t *taxa, float *bandaMorta)
{
    (void)nome;
    return executar(-1, [&] {
        auto alvo = conexao(c);
        const int32_t g = alvo->adicionarGrupo();
        // Values are read when asked for; changes come at the subscription's publishing
        // interval, as the server revised it. No dead band: every change counts.
        if (taxa)
            *taxa = int32_t(std::lround(alvo->conexao().intervaloMudancasMs()));
        if (bandaMorta)
            *bandaMorta = 0.0f;
        return g;
    });
}

int32_t NumberOfOPCItems(int32_t c)
{
    return executar(-1, [&] {
        const auto alvo = conexao(c);
        const auto &nomes = alvo->conexao().nomesItens();
        // A refusal that left no name at all is the caller's to hear, not an empty server.
        if (nomes.empty() && !alvo->conexao().recusaNavegacao().empty())
            throw ErroOpc("no item names listed: " + alvo->conexao().recusaNavegacao());
        return int32_t(nomes.size());
    });
}

int32_t GetOPCItemName(int32_t c, int32_t indice, char *nome, int32_t tamanho)
{
    return executar(-1, [&] {
        // The list lives in the connection: held here so a disconnect meanwhile cannot free it.
        const auto alvo = conexao(c);
        const auto &nomes = alvo->conexao().nomesItens();
        if (indice < 0 || size_t(indice) >= nomes.size())
            throw ErroOpc("no item name at index " + std::to_string(indice));
        return copiar(nomes[size_t(indice)], nome, tamanho);
    });
}

int32_t AddOPCItem(int32_t c, int32_t grupo, const char *item)
{
    return executar(-1, [&] { return conexao(c)->adicionarItem(grupo, texto(item)); });
}

int32_t ReadOPCItem(int32_t c, int32_t grupo, int32_t item, char *valor, int32_t tamanho, int64_t *carimbo,
                    int32_t *qualidade)
{
    return executar(-1, [&] {
        const auto leitura = conexao(c)->ler(grupo, {item}).front();
        copiar(leitura.texto, valor, tamanho);
        if (carimbo)
            *carimbo = leitura.carimbo;
        if (qualidade)
            *qualidade = leitura.boa ? ORVEX_OPC_QUALIDADE_BOA : ORVEX_OPC_QUALIDADE_RUIM;
        return 0;
    });
}

int32_t ReadOPCItems(int32_t c, int32_t grupo, int32_t quantos, const int32_t *itens, char *valores, int32_t tamanho,
                     int32_t *qualidades)
{
    return executar(-1, [&] {
        if (quantos <= 0 || !itens)
            throw ErroOpc("no items to read");
        const auto leituras = conexao(c)->ler(grupo, std::vector<int32_t>(itens, itens + quantos));
        for (int32_t i = 0; i < quantos; ++i) {
            if (valores)
                copiar(leituras[size_t(i)].texto, valores + ptrdiff_t(i) * tamanho, tamanho);
            if (qualidades)
                qualidades[i] = leituras[size_t(i)].boa ? ORVEX_OPC_QUALIDADE_BOA : ORVEX_OPC_QUALIDADE_RUIM;
        }
        return 0;
    });
}

int32_t ConvertFileTimeToVBDate(int64_t carimbo, double *data)
{
    return executar(-1, [&] {
        if (carimbo < 0)
            throw ErroOpc("negative time stamp");
        // 100-ns ticks per day, and days from 1601-01-01 to 1899-12-30.
        constexpr double kTicksPorDia = 864000000000.0;
        constexpr double kDias1601a1899 = 109205.0;
        if (data)
            *data = double(carimbo) / kTicksPorDia - kDias1601a1899;
        return 0;
    });
}

int32_t WriteOPCItem(int32_t c, int32_t grupo, int32_t item, const char *textoEscrito, int32_t opcoes)
{
    (void)opcoes;
    return executar(-1, [&] {
        conexao(c)->escrever(grupo, item, texto(textoEscrito));
        return 0;
    });
}

int32_t WaitOPCItemChange(int32_t c, int32_t grupo, int32_t item, int32_t esperaMs)
{
    return executar(-1, [&] { return conexao(c)->esperarMudanca(grupo, item, esperaMs); });
}

int32_t GetOPCItemSamplingInterval(int32_t c, int32_t grupo, int32_t item, double *amostragemMs)
{
    return executar(-1, [&] {
        const double ms = conexao(c)->amostragemMs(grupo, item);
        if (amostragemMs)
            *amostragemMs = ms;
        return 0;
    });
}

int32_t CancelOPCWait(int32_t c)
{
    return executar(-1, [&] {
        conexao(c)->conexao().cancelarEsperas();
        return 0;
    });
}

int32_t RemoveOPCItem(int32_t c, int32_t grupo, int32_t item)
{
    return executar(-1, [&] {
        conexao(c)->removerItem(grupo, item);
        return 0;
    });
}

int32_t RemoveOPCGroup(int32_t c, int32_t grupo)
{
    return executar(-1, [&] {
        conexao(c)->removerGrupo(grupo);
        return 0;
    });
}

int32_t DisconnectOPC(int32_t c)
{
    return executar(-1, [&] {
        std::shared_ptr<ConexaoCliente> alvo;
        {
            std::lock_guard trava(g_mutex);
            const auto it = g_conexoes.find(c);
            if (it == g_conexoes.end())
                throw ErroOpc("unknown connection " + std::to_string(c));
            alvo = std::move(it->second);
            g_conexoes.erase(it);
        }
        alvo->conexao().fechar();
        return 0;
    });
}

int32_t GetOPCLastError(char *textoErro, int32_t tamanho)
{
    copiar(t_ultimoErro, textoErro, tamanho);
    return int32_t(fronteiraDoUtf8(t_ultimoErro).size());
}

} // extern "C"

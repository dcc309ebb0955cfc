// A PLC client library kept in memory, built under the real library's file name into a folder
// of its own: the station loads it as it loads the real one, and the test plays the PLC through
// the OpcFalso_* functions (values of the tags, failures, a lost connection) and reads back the
// calls the station made, in order.
#include "ClienteOpc.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// A tag added to a connection, under the handle AddOPCItem gave. It keeps only the name, so the
// value is looked up in Estado::valores at each use; two handles on one tag share the value, but
// each has its own visto.
struct Item {
    std::string nome;
    int32_t conexao = -1;
    long long visto = -1; // the value's version the last wait saw
};

// A tag's value as text. versao goes up by one at each definition or write, even with the same
// text, so waits compare versions and not contents: "5" written over "5" counts as a change.
struct Valor {
    std::string texto;
    long long versao = 0;
};

// The whole PLC, shared by the station's calls and the test's functions. Its fields are read and
// changed with trava held, and whatever can end a wait notifies mudou.
struct Estado {
    std::mutex trava;
    std::condition_variable mudou;
    std::set<std::string> servidores;
    std::map<std::string, Valor> valores;
    // Failures go by tag name, not by handle, so the test can set one before the station adds the
    // item.
    std::map<std::string, std::string> falhasLeitura;
    std::map<std::string, std::string> falhasEscrita;
    std::set<std::string> qualidadeRuim;
    std::map<int32_t, long long> cancelamentos; // per connection
    std::set<int32_t> conexoes;
    std::map<int32_t, Item> itens;
    std::vector<std::string> registro;
    // One counter for connections and items, not set back by OpcFalso_Reiniciar, so a handle kept
    // from before a reset does not match a later one.
    int32_t proximo = 1;
    bool perdida = false;
};

Estado &estado()
{
    static Estado e;
    return e;
}

// One per thread: a failure is read on the thread that got the -1, and a success on another thread
// does not wipe it.
thread_local std::string ultimoErro;

int32_t falha(const std::string &motivo)
{
    ultimoErro = motivo;
    return -1;
}

int32_t ok()
{
    ultimoErro.clear();
    return 0;
}

void copiar(const std::string &texto, char *destino, int32_t tamanho)
{
    // Without this, a size of 0 would turn tamanho - 1 into a huge unsigned length. Otherwise the
    // text is cut to leave room for the zero byte: "1234" into 4 bytes gives "123".
    if (tamanho <= 0)
        return;
    const size_t n = std::min(texto.size(), size_t(tamanho - 1));
    memcpy(destino, texto.data(), n);
    destino[n] = '\0';
}

// Called under the lock: the item of a live connection, or null with the reason set.
Item *itemVivo(Estado &e, int32_t conexao, int32_t item)
{
    if (e.perdida) {
        falha("BadConnectionClosed");
        return nullptr;
    }
    auto achado = e.itens.find(item);
    // A handle belongs to the connection that added it; used with another live connection it is
    // refused like an unknown one.
    if (!e.conexoes.count(conexao) || achado == e.itens.end() || achado->second.conexao != conexao) {
        falha("BadInvalidArgument");
        return nullptr;
    }
    return &achado->second;
}

// falhas picks the read or the write map inside Estado, so both public functions share the lock
// and the null rule.
void definirFalha(std::map<std::string, std::string> Estado::*falhas, const char *item, const char *motivo)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    if (motivo)
        (e.*falhas)[item] = motivo;
    else
        (e.*falhas).erase(item);
}

// Called under the lock.
int32_t qualidadeDe(const Estado &e, const std::string &item)
{
    return e.qualidadeRuim.count(item) ? ORVEX_OPC_QUALIDADE_RUIM : ORVEX_OPC_QUALIDADE_BOA;
}

} // namespace

extern "C" {

// Back to a PLC without servers or tags. A wait still running wakes, finds its item gone and
// returns 0.
ORVEX_OPC_API void OpcFalso_Reiniciar()
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    e.servidores.clear();
    e.valores.clear();
    e.falhasLeitura.clear();
    e.falhasEscrita.clear();
    e.qualidadeRuim.clear();
    e.conexoes.clear();
    e.itens.clear();
    e.registro.clear();
    e.perdida = false;
    e.mudou.notify_all();
}

ORVEX_OPC_API void OpcFalso_Servidor(const char *nome)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    e.servidores.insert(nome);
}

ORVEX_OPC_API void OpcFalso_Definir(const char *item, const char *valor)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    // operator[] creates the tag the first time, which is what makes it known to AddOPCItem.
    Valor &v = e.valores[item];
    v.texto = valor;
    ++v.versao;
    e.mudou.notify_all();
}

ORVEX_OPC_API int32_t OpcFalso_Valor(const char *item, char *valor, int32_t tamanho)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    auto achado = e.valores.find(item);
    if (achado == e.valores.end())
        return -1;
    copiar(achado->second.texto, valor, tamanho);
    // The full length even when the copy was cut, so the caller can tell that its buffer was too
    // short.
    return int32_t(achado->second.texto.size());
}

// A null reason ends the failure.
ORVEX_OPC_API void OpcFalso_FalharLeitura(const char *item, const char *motivo)
{
    definirFalha(&Estado::falhasLeitura, item, motivo);
}

// A null reason ends the failure.
ORVEX_OPC_API void OpcFalso_FalharEscrita(const char *item, const char *motivo)
{
    definirFalha(&Estado::falhasEscrita, item, motivo);
}

// The tag's value is read, but marked of bad quality (a sensor or field link the PLC lost).
ORVEX_OPC_API void OpcFalso_QualidadeRuim(const char *item, int ruim)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    if (ruim)
        e.qualidadeRuim.insert(item);
    else
        e.qualidadeRuim.erase(item);
}

// The server went away: every call on an open connection fails from now on.
ORVEX_OPC_API void OpcFalso_Perder()
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    e.perdida = true;
    e.mudou.notify_all();
}

// The calls so far, one line each; the length of the whole text.
ORVEX_OPC_API int32_t OpcFalso_Registro(char *texto, int32_t tamanho)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    std::string tudo;
    for (const std::string &linha : e.registro)
        tudo += linha + "\n";
    copiar(tudo, texto, tamanho);
    return int32_t(tudo.size());
}

ORVEX_OPC_API int32_t ConnectOPC(const char *maquina, const char *servidor, int32_t bufferizar)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    // Logged before the server is checked, so refused attempts show in the record too.
    e.registro.push_back(std::string("conectar ") + servidor);
    if (!e.servidores.count(servidor))
        return falha("connection refused");
    // A successful connect ends the loss; a refused one leaves it in place.
    e.perdida = false;
    const int32_t conexao = e.proximo++;
    e.conexoes.insert(conexao);
    ok();
    return conexao;
}

ORVEX_OPC_API int32_t AddOPCGroup(int32_t conexao, const char *nome, int32_t *taxa, float *bandaMorta)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    if (!e.conexoes.count(conexao))
        return falha("BadInvalidArgument");
    ok();
    return 1;
}

ORVEX_OPC_API int32_t NumberOfOPCItems(int32_t conexao)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    ok();
    // At most 100 are reported: with 150 tags the answer is 100, while GetOPCItemName still takes
    // indices up to 149.
    return int32_t(std::min<size_t>(e.valores.size(), 100));
}

ORVEX_OPC_API int32_t GetOPCItemName(int32_t conexao, int32_t indice, char *nome, int32_t tamanho)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    if (indice < 0 || size_t(indice) >= e.valores.size())
        return falha("BadInvalidArgument");
    auto it = e.valores.begin();
    std::advance(it, indice);
    copiar(it->first, nome, tamanho);
    ok();
    return int32_t(it->first.size());
}

ORVEX_OPC_API int32_t AddOPCItem(int32_t conexao, int32_t grupo, const char *item)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    e.registro.push_back(std::string("item ") + item);
    if (!e.conexoes.count(conexao))
        return falha("BadInvalidArgument");
    if (!e.valores.count(item))
        return falha("BadNodeIdUnknown");
    const int32_t handle = e.proximo++;
    // visto starts at -1, so the first wait takes the current version as its baseline instead of
    // reporting an old value as a change.
    e.itens[handle] = Item{item, conexao, -1};
    ok();
    return handle;
}

ORVEX_OPC_API int32_t ReadOPCItem(int32_t conexao, int32_t grupo, int32_t item, char *valor, int32_t tamanho,
                                  int64_t *carimbo, int32_t *qualidade)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    Item *i = itemVivo(e, conexao, item);
    if (!i)
        return -1;
    // Logged after the handle check but before the set failure: the record holds failed reads of a
    // valid item, not those on a lost connection.
    e.registro.push_back("ler " + i->nome);
    auto falhaLeitura = e.falhasLeitura.find(i->nome);
    if (falhaLeitura != e.falhasLeitura.end())
        return falha(falhaLeitura->second);
    copiar(e.valores[i->nome].texto, valor, tamanho);
    if (carimbo)
        *carimbo = 0;
    if (qualidade)
        *qualidade = qualidadeDe(e, i->nome);
    return ok();
}

ORVEX_OPC_API int32_t ReadOPCItems(int32_t conexao, int32_t grupo, int32_t quantos, const int32_t *itens,
                                   char *valores, int32_t tamanho, int32_t *qualidades)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    // One line for the whole batch, logged before an item is looked at, unlike the single read.
    e.registro.push_back("ler " + std::to_string(quantos) + " itens");
    for (int32_t k = 0; k < quantos; ++k) {
        Item *i = itemVivo(e, conexao, itens[k]);
        if (!i)
            return -1;
        auto falhaLeitura = e.falhasLeitura.find(i->nome);
        if (falhaLeitura != e.falhasLeitura.end())
            return falha(falhaLeitura->second);
        // Each value has its own slot of tamanho bytes: with 64, item 2 starts at byte 128. A
        // failure further on returns -1 with the earlier slots already filled.
        copiar(e.valores[i->nome].texto, valores + size_t(k) * size_t(tamanho), tamanho);
        if (qualidades)
            qualidades[k] = qualidadeDe(e, i->nome);
    }
    return ok();
}

// carimbo counts ticks of 100 ns, 864000000000 to a day; the 0 that ReadOPCItem stores becomes
// -109205.0.
ORVEX_OPC_API int32_t ConvertFileTimeToVBDate(int64_t carimbo, double *data)
{
    if (carimbo < 0)
        return falha("negative time stamp");
    // 1601-01-01 is 109205 days before 1899-12-30.
    *data = double(carimbo) / 864000000000.0 - 109205.0;
    return ok();
}

ORVEX_OPC_API int32_t WriteOPCItem(int32_t conexao, int32_t grupo, int32_t item, const char *texto, int32_t opcoes)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    Item *i = itemVivo(e, conexao, item);
    if (!i)
        return -1;
    // The attempt is logged with its value even if the failure set for the tag then refuses it and
    // leaves the old value.
    e.registro.push_back("escrever " + i->nome + "=" + texto);
    auto falhaEscrita = e.falhasEscrita.find(i->nome);
    if (falhaEscrita != e.falhasEscrita.end())
        return falha(falhaEscrita->second);
    Valor &v = e.valores[i->nome];
    v.texto = texto;
    ++v.versao;
    e.mudou.notify_all();
    return ok();
}

ORVEX_OPC_API int32_t WaitOPCItemChange(int32_t conexao, int32_t grupo, int32_t item, int32_t esperaMs)
{
    Estado &e = estado();
    std::unique_lock<std::mutex> trava(e.trava);
    Item *i = itemVivo(e, conexao, item);
    if (!i)
        return -1;
    // Copied because the wait releases the lock and the item may be erased meanwhile; i must not
    // be used after the wait, so the item is looked up again by its handle.
    const std::string nome = i->nome;
    // The count at entry; CancelOPCWait and DisconnectOPC raise it, and the wait ends once it
    // differs. A cancel made earlier is part of this count and does not end the wait.
    const long long cancelamento = e.cancelamentos[conexao];
    if (i->visto < 0)
        i->visto = e.valores[nome].versao; // monitoring begins
    // The missing item is tested before itens[item], which would otherwise create an empty one.
    const auto pronto = [&] {
        return e.perdida || !e.itens.count(item) || e.valores[nome].versao != e.itens[item].visto
            || e.cancelamentos[conexao] != cancelamento;
    };
    e.mudou.wait_for(trava, std::chrono::milliseconds(esperaMs), pronto);
    if (e.perdida)
        return falha("BadConnectionClosed");
    auto achado = e.itens.find(item);
    if (achado == e.itens.end())
        return ok();
    // The newest version is taken at once, so several changes between two waits are reported as
    // one: seen 3, now 6, gives a single 1. A time-out, a cancel or a removal gives 0.
    if (e.valores[nome].versao != achado->second.visto) {
        achado->second.visto = e.valores[nome].versao;
        ok();
        return 1;
    }
    return ok();
}

ORVEX_OPC_API int32_t CancelOPCWait(int32_t conexao)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    ++e.cancelamentos[conexao];
    e.mudou.notify_all();
    return ok();
}

ORVEX_OPC_API int32_t RemoveOPCItem(int32_t conexao, int32_t grupo, int32_t item)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    // The connection is not checked, so an item can still be removed after a loss or a disconnect.
    auto achado = e.itens.find(item);
    if (achado == e.itens.end())
        return falha("BadInvalidArgument");
    e.registro.push_back("remover " + achado->second.nome);
    e.itens.erase(achado);
    e.mudou.notify_all();
    return ok();
}

ORVEX_OPC_API int32_t RemoveOPCGroup(int32_t conexao, int32_t grupo)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    e.registro.push_back("remover grupo");
    return ok();
}

ORVEX_OPC_API int32_t DisconnectOPC(int32_t conexao)
{
    Estado &e = estado();
    std::lock_guard<std::mutex> trava(e.trava);
    e.registro.push_back("desconectar");
    if (!e.conexoes.erase(conexao))
        return falha("unknown connection");
    // Ends the waits running on this connection. Its items stay in itens, but itemVivo refuses
    // them now that the connection is gone.
    ++e.cancelamentos[conexao];
    e.mudou.notify_all();
    return ok();
}

ORVEX_OPC_API int32_t GetOPCLastError(char *texto, int32_t tamanho)
{
    copiar(ultimoErro, texto, tamanho);
    return int32_t(ultimoErro.size());
}

} // extern "C"

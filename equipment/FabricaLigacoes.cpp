/*
 * Picks the class of an equipment link from the configured type, unless substituir has installed a
 * builder, which then receives the calls to criar instead.
 */
#include "FabricaLigacoes.h"

#include "LigacaoClienteTcp.h"
#include "LigacaoPortaSerial.h"
#include "LigacaoServidorTcp.h"

#include <mutex>

namespace {

// A test may swap the builder while another thread builds a link.
std::mutex g_trava;
FabricaLigacoes::Criador g_criador;

LigacaoEquipamento *criarPadrao(const ConfiguracaoLigacao &configuracao, QObject *dono)
{
    switch (configuracao.tipo) {
    case ConfiguracaoLigacao::Tipo::ServidorTcp:
        return new LigacaoServidorTcp(configuracao, dono);
    case ConfiguracaoLigacao::Tipo::ClienteTcp:
        return new LigacaoClienteTcp(configuracao, dono);
    case ConfiguracaoLigacao::Tipo::Serial:
        return new LigacaoPortaSerial(configuracao, dono);
    }
    return nullptr;
}

} // namespace

namespace FabricaLigacoes {

LigacaoEquipamento *criar(const ConfiguracaoLigacao &configuracao, QObject *dono)
{
    // The builder is copied under the lock and called after it is released, so a slow builder
    // holds up nobody and one that calls criar or substituir itself does not deadlock on g_trava.
    Criador criador;
    {
        std::lock_guard<std::mutex> trava(g_trava);
        criador = g_criador;
    }
    return criador ? criador(configuracao, dono) : criarPadrao(configuracao, dono);
}

void substituir(Criador criador)
{
    std::lock_guard<std::mutex> trava(g_trava);
    g_criador = std::move(criador);
}

} // namespace FabricaLigacoes

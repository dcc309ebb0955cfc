#pragma once
// The times and bounds of one connection, shared by its units.
#include "TransporteUaTcp.h"

#include <cstddef>
#include <cstdint>

struct OpcoesConexaoOpc {
    int tempoLimiteMs = 5000;
    TransporteUaTcp::Limites limites;
    // 0: the fastest the server allows (it revises the interval asked for to its floor).
    double intervaloPublicacaoMs = 0;
    // The keep-alive count is reckoned on this interval when the server's own is not known yet.
    double intervaloPublicacaoPresumidoMs = 50;
    // The pace of reading a value that cannot be monitored by subscription.
    int intervaloLeituraMs = 50;
    uint32_t vidaCanalMs = 600000;
    // A publish reply with no news comes at least this often, and proves the server alive.
    double manterVivaAssinaturaMs = 5000;
    double tempoSessaoMs = 60000;
    // Item names listed at most, and how far the browse for them goes.
    size_t nomesMaximos = 100;
    size_t nosNavegadosMaximos = 1000;
    // References a Browse asks for per node; the rest come through BrowseNext.
    uint32_t referenciasPorNo = 1000;
    int profundidadeMaxima = 8;
};

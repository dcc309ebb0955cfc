#pragma once
// Builds the equipment links. Tests replace the builder to put their own link in place.
#include "ConfiguracaoLigacao.h"

#include <functional>

class LigacaoEquipamento;
class QObject;

namespace FabricaLigacoes {

using Criador = std::function<LigacaoEquipamento *(const ConfiguracaoLigacao &, QObject *dono)>;

LigacaoEquipamento *criar(const ConfiguracaoLigacao &configuracao, QObject *dono);
// An empty builder restores the real links.
void substituir(Criador criador);

} // namespace FabricaLigacoes

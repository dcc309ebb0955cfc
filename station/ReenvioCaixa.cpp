#include "ReenvioCaixa.h"

namespace ReenvioCaixa {

bool ehReenvio(const QString &leitura, const QString &leituraDaCaixa, bool respondeAoEquipamento,
               bool respondidaNestaConexao)
{
    return respondeAoEquipamento && !respondidaNestaConexao && !leituraDaCaixa.isEmpty() && leitura == leituraDaCaixa;
}

} // namespace ReenvioCaixa

/*
 * Tells a resend from a second box; the empty check stops an empty reading matching a missing one.
 */
#include "ReenvioCaixa.h"

namespace ReenvioCaixa {

bool ehReenvio(const QString &leitura, const QString &leituraDaCaixa, bool gravadaAqui,
               bool respondeAoEquipamento, bool respondidaNestaConexao)
{
    return gravadaAqui && respondeAoEquipamento && !respondidaNestaConexao && !leituraDaCaixa.isEmpty() && leitura == leituraDaCaixa;
}

} // namespace ReenvioCaixa

#pragma once
// A reading whose pre-label already has its box. A controller that lost its connection after
// the box was stored and before its "200" arrived sends the same reading again from a new
// connection: that exact resend is answered "200" again without a second box. Any other reading
// of a boxed pre-label is refused as a box already used.
#include <QString>

namespace ReenvioCaixa {

// leituraDaCaixa: the reading text of the box's own row (empty when none is on record).
// gravadaAqui: this station recorded the box; the same pre-label read by another line's
// station at the same moment is a second box, not a resend.
// respondeAoEquipamento: whether the line's equipment waits for a reply (a conveyor
// controller); a line that gets none has nothing to resend.
// respondidaNestaConexao: this reading thread handed the box's "200" to the connection the
// reading came from; the same text again there is a second reading of the box, not a resend.
bool ehReenvio(const QString &leitura, const QString &leituraDaCaixa, bool gravadaAqui,
               bool respondeAoEquipamento, bool respondidaNestaConexao);

} // namespace ReenvioCaixa

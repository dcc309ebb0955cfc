#pragma once
// Label requests written as JSON objects, as an ERP screen would fill them: each key is a field
// of the request under its own name. Dates are "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "hoje"
// ("hoje+N", "hoje-N": days from today at midnight).
#include "TEtiqueta.h"

#include <QJsonObject>
#include <QString>

// False, with the reason, for an unknown key or a value of the wrong kind.
bool LerPedidoEtiqueta(const QJsonObject &objeto, TEtiqueta &pedido, QString *erro);

/*
 * Binds a loosely typed variant through the typed setters, so that the value's own type decides
 * the parameter's type.
 */
#include "TParam.h"

#include "ConversaoValor.h"

void TParam::setValue(const QVariant &v)
{
    // Tested first, so that NULL goes through Clear and keeps the type chosen earlier.
    if (ConversaoValor::ehNulo(v)) {
        Clear();
        return;
    }
    if (ConversaoValor::ehInteiro(v)) {
        AsInteger(v.toLongLong());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        AsFloat(v.toDouble());
        break;
    case QMetaType::QDate:
        AsDate(v.toDate());
        break;
    case QMetaType::QDateTime:
        AsDateTime(v.toDateTime());
        break;
    default:
        AsString(v.toString());
        break;
    }
}

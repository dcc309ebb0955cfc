#include "TParam.h"

void TParam::setValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        Clear();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        AsInteger(v.toLongLong());
        break;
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

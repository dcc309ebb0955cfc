/*
 * Reads one column value as whichever type the caller asks for, choosing the conversion by the
 * type held in the variant. Each getter tests for NULL first and answers with an empty, zero or
 * invalid value. The numeric and date getters build on each other: AsInteger falls back to
 * AsFloat, which takes dates through AsDateTime, and that one also serves AsQDateTime and AsDate.
 */
#include "TField.h"

#include "Excecao.h"
#include "FormatoLocal.h"

#include <cmath>

QString TField::AsString() const
{
    if (IsNull())
        return QString();
    switch (m_valor.typeId()) {
    case QMetaType::Double: return FormatoLocal::atual().FloatToStr(m_valor.toDouble());
    case QMetaType::QDate: return FormatoLocal::atual().DateToStr(m_valor.toDate());
    case QMetaType::QDateTime:
        return FormatoLocal::atual().DateTimeToStr(TDateTime::deQDateTime(m_valor.toDateTime()));
    case QMetaType::Bool: return m_valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return m_valor.toString();
    }
}

double TField::AsFloat() const
{
    if (IsNull())
        return 0.0;
    if (m_valor.typeId() == QMetaType::QString) {
        double v = 0;
        if (!FormatoLocal::atual().TryStrToFloat(m_valor.toString(), v))
            throw Excecao(QStringLiteral("'%1' não é um valor numérico válido").arg(m_valor.toString()));
        return v;
    }
    if (m_valor.typeId() == QMetaType::QDateTime || m_valor.typeId() == QMetaType::QDate)
        return AsDateTime().dias();
    return m_valor.toDouble();
}

qint64 TField::AsInteger() const
{
    if (IsNull())
        return 0;
    // Whole numbers skip the detour through double, which holds them exactly only up to 2^53.
    if (m_valor.typeId() == QMetaType::LongLong || m_valor.typeId() == QMetaType::Int)
        return m_valor.toLongLong();
    if (m_valor.typeId() == QMetaType::QString) {
        bool ok = false;
        // Surrounding spaces are accepted, but the rest must be a whole number: " 12 " gives 12,
        // while "12.5" raises instead of being rounded.
        const qint64 v = m_valor.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw Excecao(QStringLiteral("'%1' não é um valor inteiro válido").arg(m_valor.toString()));
        return v;
    }
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<qint64>(std::llround(AsFloat()));
}

TDateTime TField::AsDateTime() const
{
    if (IsNull())
        return TDateTime();
    switch (m_valor.typeId()) {
    case QMetaType::QDate: return TDateTime::deQDate(m_valor.toDate());
    case QMetaType::QDateTime: return TDateTime::deQDateTime(m_valor.toDateTime());
    case QMetaType::Double:
    case QMetaType::LongLong: return TDateTime(m_valor.toDouble());
    default:
        throw Excecao(QStringLiteral("'%1' não é uma data válida").arg(m_valor.toString()));
    }
}

QDateTime TField::AsQDateTime() const
{
    if (IsNull())
        return QDateTime();
    return AsDateTime().paraQDateTime();
}

QDate TField::AsDate() const
{
    // NULL is caught here because AsDateTime would turn it into day zero, which is the valid date
    // 1899-12-30.
    return IsNull() ? QDate() : AsDateTime().data();
}

QByteArray TField::AsBytes() const
{
    if (IsNull())
        return QByteArray();
    if (m_valor.typeId() == QMetaType::QByteArray)
        return m_valor.toByteArray();
    return m_valor.toString().toUtf8();
}

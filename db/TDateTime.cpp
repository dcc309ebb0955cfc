/*
 * Converts between Qt dates and a signed count of days: the whole part gives the date, and the
 * size of the fraction, whatever its sign, gives the time of day.
 */
#include "TDateTime.h"

#include <cmath>

namespace {
const QDate kEpoca(1899, 12, 30);
constexpr qint64 kMsPorDia = 86'400'000;
}

TDateTime TDateTime::deQDate(const QDate &valor)
{
    return TDateTime(static_cast<double>(kEpoca.daysTo(valor)));
}

TDateTime TDateTime::deQDateTime(const QDateTime &valor)
{
    // 1899-12-29 06:00 is day -1 with fraction 0.25, stored as -1.25; data() truncates that to -1
    // where floor would give -2, and hora() reads 0.25 back as 06:00.
    const double dias = static_cast<double>(kEpoca.daysTo(valor.date()));
    const double fracao = static_cast<double>(valor.time().msecsSinceStartOfDay()) / kMsPorDia;
    // Before the epoch the fraction still counts forward from midnight, as the format defines.
    return TDateTime(dias >= 0 ? dias + fracao : dias - fracao);
}

TDateTime TDateTime::agora()
{
    return deQDateTime(QDateTime::currentDateTime());
}

QDate TDateTime::data() const
{
    return kEpoca.addDays(static_cast<qint64>(std::trunc(m_dias)));
}

QTime TDateTime::hora() const
{
    double fracao = std::fabs(m_dias - std::trunc(m_dias));
    qint64 ms = std::llround(fracao * kMsPorDia);
    // A fraction within half a millisecond of a full day rounds to 86400000, which is no valid
    // time; with no date here to carry into, it stays at 23:59:59.999.
    if (ms >= kMsPorDia)
        ms = kMsPorDia - 1;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime TDateTime::paraQDateTime() const
{
    // Rounding to the millisecond may carry into the next day.
    double fracao = std::fabs(m_dias - std::trunc(m_dias));
    qint64 ms = std::llround(fracao * kMsPorDia);
    QDate dia = data();
    if (ms >= kMsPorDia) {
        ms -= kMsPorDia;
        dia = dia.addDays(m_dias >= 0 ? 1 : -1);
    }
    return QDateTime(dia, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime TDateTime::soData() const
{
    return TDateTime(std::trunc(m_dias));
}

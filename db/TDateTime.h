#pragma once
// Day-count date-time: days since 1899-12-30 with the time of day as the fraction.
// Used wherever dates take part in arithmetic (0.125 day, lot pauses, date + days),
// and converted exactly to and from the database's timestamps and dates.
#include <QDate>
#include <QDateTime>
#include <QTime>

class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double dias) : m_dias(dias) {}

    static TDateTime deQDateTime(const QDateTime &valor);
    static TDateTime deQDate(const QDate &valor);
    static TDateTime agora(); // the workstation clock

    QDateTime paraQDateTime() const; // local time, millisecond precision
    QDate data() const;
    QTime hora() const;
    // Whole-day part (the date at midnight), as Trunc does on a day count.
    TDateTime soData() const;

    constexpr double dias() const { return m_dias; }

    friend constexpr TDateTime operator+(TDateTime a, double dias) { return TDateTime(a.m_dias + dias); }
    friend constexpr TDateTime operator-(TDateTime a, double dias) { return TDateTime(a.m_dias - dias); }
    friend constexpr double operator-(TDateTime a, TDateTime b) { return a.m_dias - b.m_dias; }
    friend constexpr auto operator<=>(TDateTime a, TDateTime b) = default;

private:
    double m_dias = 0.0;
};

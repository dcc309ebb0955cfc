#pragma once
// The workstation's formats: every date or number turned into text, or read from text,
// without an explicit format goes through here. The stations' locale is the default
// (short date "dd/mm/yyyy", decimal ",", thousands "."); the local settings may change it.
#include "TDateTime.h"

#include <QChar>
#include <QString>

class FormatoLocal {
public:
    QString formatoDataCurta = QStringLiteral("dd/mm/yyyy");
    QString formatoHora = QStringLiteral("hh:nn:ss");
    QChar separadorDecimal = QLatin1Char(',');
    QChar separadorMilhar = QLatin1Char('.');

    // The process-wide instance. Set once at start-up, read from every thread afterwards.
    static FormatoLocal &atual();

    QString DateToStr(const QDate &data) const;
    QString DateTimeToStr(const TDateTime &valor) const;
    // Formats with the day-count masks ("dd/mm/yyyy", "hh:nn:ss", "zzz", "DDMMYY_HH_NN_SS").
    QString FormatDateTime(const QString &mascara, const QDateTime &valor) const;
    // Up to 15 significant digits, no trailing zeros.
    QString FloatToStr(double valor) const;
    // Numeric masks such as "#,##0.00", "0.000", "00000": '0' forces a digit, '#' an optional
    // one, ',' before the point asks for thousands groups; halves round away from zero.
    QString FormatFloat(const QString &mascara, double valor) const;

    // Reads a number written with this format's decimal separator and no thousands
    // separators; false when it is not such a number.
    bool TryStrToFloat(const QString &texto, double &valor) const;
    double StrToFloatDef(const QString &texto, double padrao) const;
    static int StrToIntDef(const QString &texto, int padrao);
    QDate StrToDate(const QString &texto, bool *ok = nullptr) const;
};

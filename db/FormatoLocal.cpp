/*
 * Converts dates and numbers to and from text with the masks and separators held in the
 * process-wide instance. Date masks are translated to Qt's letters and then applied by the C
 * locale, both when writing and when reading. Numbers are handled with a point inside, and the
 * configured separator is swapped in or out at the edge, so the system's locale plays no part.
 */
#include "FormatoLocal.h"

#include <QLocale>
#include <cmath>

FormatoLocal &FormatoLocal::atual()
{
    static FormatoLocal instancia;
    return instancia;
}

namespace {
// Date masks follow the day-count convention, case-insensitive: d, m (month), y, h, n (minutes),
// s, z (milliseconds); everything else is literal text.
QString paraMascaraQt(const QString &mascara)
{
    // Qt tells month from minute by case, so 'm' becomes 'M' and 'n' becomes 'm': "hh:nn" turns
    // into hh':'mm. Other characters are quoted, or Qt would take a letter such as 't' for a field
    // of its own.
    QString saida;
    for (const QChar c : mascara) {
        switch (c.toLower().unicode()) {
        case 'd': saida += QLatin1Char('d'); break;
        case 'm': saida += QLatin1Char('M'); break;
        case 'y': saida += QLatin1Char('y'); break;
        case 'h': saida += QLatin1Char('h'); break;
        case 'n': saida += QLatin1Char('m'); break;
        case 's': saida += QLatin1Char('s'); break;
        case 'z': saida += QLatin1Char('z'); break;
        default: saida += QLatin1Char('\'') + QString(c) + QLatin1Char('\''); break;
        }
    }
    return saida;
}
}

QString FormatoLocal::FormatDateTime(const QString &mascara, const QDateTime &valor) const
{
    return QLocale::c().toString(valor, paraMascaraQt(mascara));
}

QString FormatoLocal::DateToStr(const QDate &data) const
{
    return FormatDateTime(formatoDataCurta, QDateTime(data, QTime(0, 0)));
}

QString FormatoLocal::DateTimeToStr(const TDateTime &valor) const
{
    const QDateTime dt = valor.paraQDateTime();
    if (dt.time() == QTime(0, 0))
        return DateToStr(dt.date());
    return FormatDateTime(formatoDataCurta + QLatin1Char(' ') + formatoHora, dt);
}

QString FormatoLocal::FloatToStr(double valor) const
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString texto = QString::number(valor, 'g', 15);
    if (texto.contains(QLatin1Char('e'))) {
        texto = texto.toUpper();
    }
    texto.replace(QLatin1Char('.'), separadorDecimal);
    return texto;
}

QString FormatoLocal::FormatFloat(const QString &mascara, double valor) const
{
    // Only '0', '#', ',' and the first '.' of the mask have a meaning; other characters never
    // reach the output. "#,##0.0##" asks for one forced integer digit, one forced decimal, at most
    // three decimals, and grouping.
    const int ponto = mascara.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? mascara : mascara.left(ponto);
    const QString fracao = ponto < 0 ? QString() : mascara.mid(ponto + 1);
    const bool agrupa = inteira.contains(QLatin1Char(','));
    const int minimoInteiros = inteira.count(QLatin1Char('0'));
    const int minimoDecimais = fracao.count(QLatin1Char('0'));
    const int maximoDecimais = minimoDecimais + fracao.count(QLatin1Char('#'));

    // Round on the decimal text (not the binary value) so 2.675 with "0.00" gives 2.68.
    QString digitos = QString::number(std::fabs(valor), 'f', maximoDecimais + 3);
    // With 2.675 and two decimals the product is 267.5, which std::round takes to 268.
    double arredondado = std::round(digitos.toDouble() * std::pow(10.0, maximoDecimais))
        / std::pow(10.0, maximoDecimais);
    digitos = QString::number(arredondado, 'f', maximoDecimais);
    QString parteInteira = digitos.section(QLatin1Char('.'), 0, 0);
    QString parteDecimal = digitos.section(QLatin1Char('.'), 1, 1);
    while (parteDecimal.size() > minimoDecimais && parteDecimal.endsWith(QLatin1Char('0')))
        parteDecimal.chop(1);
    // Without a '0' before the point a zero integer part disappears: "#.##" turns 0.5 into ",5".
    // If nothing at all is left, a single "0" is put in below.
    if (parteInteira == QLatin1String("0") && minimoInteiros == 0)
        parteInteira.clear();
    while (parteInteira.size() < minimoInteiros)
        parteInteira.prepend(QLatin1Char('0'));
    if (agrupa) {
        // Works from the right, so insertions do not shift the positions still to come: 1234567
        // takes separators at 4 and then 1, giving 1.234.567.
        for (int i = parteInteira.size() - 3; i > 0; i -= 3)
            parteInteira.insert(i, separadorMilhar);
    }
    QString texto = parteInteira;
    if (!parteDecimal.isEmpty())
        texto += separadorDecimal + parteDecimal;
    if (texto.isEmpty())
        texto = QStringLiteral("0");
    // Tested on the rounded value, so -0.001 under "0.00" gives "0,00" with no minus sign.
    const bool zero = arredondado == 0.0;
    if (valor < 0 && !zero)
        texto.prepend(QLatin1Char('-'));
    return texto;
}

bool FormatoLocal::TryStrToFloat(const QString &texto, double &valor) const
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    // The workstation reads the decimal separator only: a thousands separator, or a point
    // where the separator is a comma, makes the text no number ("15.500" is not 15.5).
    if (separadorDecimal != QLatin1Char('.') && t.contains(QLatin1Char('.')))
        return false;
    if (t.contains(separadorMilhar) && separadorMilhar != separadorDecimal)
        return false;
    t.replace(separadorDecimal, QLatin1Char('.'));
    QLocale c = QLocale::c();
    // The C locale would otherwise accept a comma as a group mark, and one can get here when the
    // decimal separator is a point and thousands use another character.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    if (ok)
        valor = v;
    return ok;
}

double FormatoLocal::StrToFloatDef(const QString &texto, double padrao) const
{
    double v = padrao;
    return TryStrToFloat(texto, v) ? v : padrao;
}

int FormatoLocal::StrToIntDef(const QString &texto, int padrao)
{
    bool ok = false;
    // Text with a separator, such as "12,5", or a number outside the range of int gives padrao.
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : padrao;
}

QDate FormatoLocal::StrToDate(const QString &texto, bool *ok) const
{
    const QDate d = QLocale::c().toDate(texto.trimmed(), paraMascaraQt(formatoDataCurta));
    if (ok)
        *ok = d.isValid();
    return d;
}

#include "RotinasBalanca.h"

#include "FormatoLocal.h"

#include <cmath>

QString ApenasNumeros(const QString &texto)
{
    QString digitos;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    }
    return digitos;
}

double ConverterNumero(const QString &texto, double padrao)
{
    // A fixed format, not the workstation's: pre-label numbers and weights come from the
    // equipment and the database, which do not follow the machine's regional settings.
    static const FormatoLocal formatoFixo;
    double valor = padrao;
    // Thousands points are dropped before the strict conversion: "1.234,5" is 1234.5 here.
    QString semMilhar = texto;
    semMilhar.remove(formatoFixo.separadorMilhar);
    // "nan" and "inf" convert, but no caller can use them as an id or a weight.
    if (!formatoFixo.TryStrToFloat(semMilhar, valor) || !std::isfinite(valor))
        return padrao;
    return valor;
}

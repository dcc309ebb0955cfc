/*
 * Writes ids with 17 digits, so different doubles get different keys.
 */
#include "LeiturasDaCorrida.h"

QString LeiturasDaCorrida::chave(const char *nome, double id)
{
    return QString::fromLatin1(nome) + QLatin1Char(':') + QString::number(id, 'g', 17);
}

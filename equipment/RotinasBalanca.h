#pragma once
// Small text and number routines of the equipment unit, shared by the scale parser and
// the production cycle.
#include <QString>

// The characters "0" to "9" of the text, in order.
QString ApenasNumeros(const QString &texto);

// The text as a number ("," decimal, "." thousands on every workstation), or the default
// when it does not convert.
double ConverterNumero(const QString &texto, double padrao);

#pragma once
// The one place where database values become Qt values and back.
#include "TParam.h"

#include <QByteArray>
#include <QVariant>

namespace ConversaoValor {

// Server type identifiers the layer binds parameters with.
constexpr unsigned kOidDesconhecido = 0; // the server infers the type, as it does for literals
constexpr unsigned kOidInteiro = 20;
constexpr unsigned kOidNumerico = 1700;
constexpr unsigned kOidData = 1082;
constexpr unsigned kOidDataHora = 1114;

unsigned oidDoParametro(const TParam &p);
// Text the server reads for a bound value; empty for NULL (the caller sends a null pointer).
QByteArray textoDoParametro(const TParam &p);

// A value in the server's text output format, by its column type.
QVariant deTextoServidor(const char *texto, int tamanho, unsigned oid);

// Whole-number and numeric variants, as the layer and the label fields classify them.
// Null as the module's variants keep it: an invalid (never set) or a null variant.
inline bool ehNulo(const QVariant &valor)
{
    return !valor.isValid() || valor.isNull();
}

bool ehInteiro(const QVariant &valor);
bool ehNumero(const QVariant &valor);

// Text form of a value that the server converts to the column's type (numbers with ".", ISO dates).
QString textoParaServidor(const QVariant &valor);

} // namespace ConversaoValor

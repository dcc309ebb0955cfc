#pragma once
// Values as the station's texts: a Variant into text, and a text into a Variant of a given
// built-in type (the node's data type), refusing what does not fit.
#include "TiposUa.h"

#include <string>

// Numbers in the C locale, booleans "1"/"0", strings as they are, byte strings in hex
// ("410042"), DateTime in ISO 8601 UTC, arrays as "{a,b}", null as "". valorDoTexto takes
// the same forms back.
std::string textoDoValor(const ua::VariantUa &valor);

// Throws ErroOpc when the text is no value of the type or out of its range.
ua::VariantUa valorDoTexto(const std::string &texto, uint8_t tipo);

// The built-in type that carries values of a data type node of the standard namespace
// (its own id for the built-in ones, the parent's for the common subtypes); 0 when unknown.
uint8_t tipoPrimitivo(const ua::NodeIdUa &tipoDados);

/*
 * Converts Variants to text, and text to scalar Variants of a requested built-in type. Going out,
 * textoDoValor handles null and arrays and leaves each element to textoEscalar, which chooses by
 * the alternative the element holds and then by the type id. Coming in, valorDoTexto switches on
 * the type id, and inteiro, real and bytesDoHex accept a text only if they can read it to its end.
 * Refusals are thrown as ErroOpc with a status: 0x803C0000 where a value is found out of range,
 * 0x80740000 otherwise.
 */
#include "TextoValor.h"

#include "ErroOpc.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

namespace {
// Bytes whole, whatever they hold (a zero byte would end the caller's text).
std::string hex(const std::string &bytes)
{
    static const char digitos[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        s += digitos[c >> 4];
        s += digitos[c & 15];
    }
    return s;
}

// The loop stops at the first pair that is not two hex digits, and the length check then catches
// that as well as an odd count: "41004" yields 2 bytes, 4 digits against 5, and is refused. An
// empty text is an empty byte string.
std::string bytesDoHex(const std::string &texto)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < texto.size(); i += 2) {
        uint8_t b = 0;
        const auto r = std::from_chars(texto.data() + i, texto.data() + i + 2, b, 16);
        if (r.ec != std::errc() || r.ptr != texto.data() + i + 2)
            break;
        bytes += char(b);
    }
    if (bytes.size() * 2 != texto.size())
        throw ErroOpc("\"" + texto + "\" is not a ByteString (bytes in hex, two digits each)", 0x80740000);
    return bytes;
}

// The alternative alone is not enough: String and ByteString both arrive as std::string, Float and
// Double both as double, so tipo tells them apart. An element without a value gives an empty text.
std::string textoEscalar(uint8_t tipo, const ua::EscalarUa &e)
{
    if (const auto *b = std::get_if<bool>(&e))
        return *b ? "1" : "0";
    if (const auto *s = std::get_if<std::string>(&e))
        return tipo == ua::ByteString ? hex(*s) : *s;
    char buf[64];
    if (const auto *d = std::get_if<double>(&e)) {
        // Float values widened to double print with a float's shortest form.
        const auto r = tipo == ua::Float ? std::to_chars(buf, buf + sizeof buf, float(*d))
                                         : std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, r.ptr);
    }
    if (const auto *i = std::get_if<int64_t>(&e)) {
        if (tipo == ua::DateTime && *i > 0) {
            // DateTime counts units of 100 ns from 1601, and 11644473600 is the seconds from there
            // to 1970: 116444736000000000 gives 0, printed as 1970-01-01T00:00:00.000Z.
            const int64_t segundos = *i / 10000000 - 11644473600LL;
            const std::time_t t = std::time_t(segundos);
            std::tm tm{};
            gmtime_r(&t, &tm);
            char iso[40];
            std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S", &tm);
            std::snprintf(buf, sizeof buf, "%s.%03dZ", iso, int((*i / 10000) % 1000));
            return buf;
        }
        return std::to_string(*i);
    }
    if (const auto *u = std::get_if<uint64_t>(&e))
        return std::to_string(*u);
    return {};
}

// from_chars takes no leading plus, hence the skip, and stops quietly at the first foreign
// character, hence the test of r.ptr. For Byte, "300" is out of range, while "12a" and "-1" are
// not of the type.
template <class T>
T inteiro(const std::string &texto, const char *nomeTipo)
{
    T v{};
    const char *fim = texto.data() + texto.size();
    const char *inicio = texto.data();
    if (!texto.empty() && texto[0] == '+')
        ++inicio;
    const auto r = std::from_chars(inicio, fim, v);
    if (r.ec == std::errc::result_out_of_range)
        throw ErroOpc("\"" + texto + "\" is out of the range of " + nomeTipo, 0x803C0000);
    if (r.ec != std::errc() || r.ptr != fim || inicio == fim)
        throw ErroOpc("\"" + texto + "\" is not a value of type " + nomeTipo, 0x80740000);
    return v;
}

double real(const std::string &texto, const char *nomeTipo)
{
    double v = 0;
    const char *fim = texto.data() + texto.size();
    const char *inicio = texto.data() + (!texto.empty() && texto[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(inicio, fim, v);
    if (r.ec != std::errc() || r.ptr != fim || inicio == fim)
        throw ErroOpc("\"" + texto + "\" is not a value of type " + nomeTipo, 0x80740000);
    return v;
}
}

std::string textoDoValor(const ua::VariantUa &valor)
{
    // An empty array keeps its braces, so its text differs from that of a null scalar.
    if (valor.nulo() || valor.valores.empty())
        return valor.array ? "{}" : "";
    if (!valor.array)
        return textoEscalar(valor.tipo, valor.valores.front());
    std::string s = "{";
    for (size_t i = 0; i < valor.valores.size(); ++i) {
        if (i)
            s += ',';
        s += textoEscalar(valor.tipo, valor.valores[i]);
    }
    return s + "}";
}

ua::VariantUa valorDoTexto(const std::string &texto, uint8_t tipo)
{
    using ua::VariantUa;
    switch (tipo) {
    case ua::Boolean:
        if (texto == "1" || texto == "true" || texto == "True" || texto == "TRUE")
            return VariantUa::escalar(tipo, true);
        if (texto == "0" || texto == "false" || texto == "False" || texto == "FALSE")
            return VariantUa::escalar(tipo, false);
        throw ErroOpc("\"" + texto + "\" is not a Boolean (1/0, true/false)", 0x80740000);
    // The casts choose the alternative of EscalarUa: signed integers are held as int64_t and
    // unsigned ones as uint64_t, whatever their width on the wire.
    case ua::SByte: return VariantUa::escalar(tipo, int64_t(inteiro<int8_t>(texto, "SByte")));
    case ua::Byte: return VariantUa::escalar(tipo, uint64_t(inteiro<uint8_t>(texto, "Byte")));
    case ua::Int16: return VariantUa::escalar(tipo, int64_t(inteiro<int16_t>(texto, "Int16")));
    case ua::UInt16: return VariantUa::escalar(tipo, uint64_t(inteiro<uint16_t>(texto, "UInt16")));
    case ua::Int32: return VariantUa::escalar(tipo, int64_t(inteiro<int32_t>(texto, "Int32")));
    case ua::UInt32: return VariantUa::escalar(tipo, uint64_t(inteiro<uint32_t>(texto, "UInt32")));
    case ua::Int64: return VariantUa::escalar(tipo, inteiro<int64_t>(texto, "Int64"));
    case ua::UInt64: return VariantUa::escalar(tipo, inteiro<uint64_t>(texto, "UInt64"));
    case ua::Float: {
        const double d = real(texto, "Float");
        // The value stays a double, so the range of Float is checked here: "1e39" is refused.
        // Infinities and NaN pass, since a Float can hold them.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
            throw ErroOpc("\"" + texto + "\" is out of the range of Float", 0x803C0000);
        return VariantUa::escalar(tipo, d);
    }
    case ua::Double: return VariantUa::escalar(tipo, real(texto, "Double"));
    case ua::String: return VariantUa::escalar(tipo, texto);
    case ua::ByteString: return VariantUa::escalar(tipo, bytesDoHex(texto));
    default:
        throw ErroOpc("writing a text to a node of built-in type " + std::to_string(tipo) + " is not supported", 0x80740000);
    }
}

uint8_t tipoPrimitivo(const ua::NodeIdUa &tipoDados)
{
    // The numbers below have their meaning only in namespace 0; the same number in another
    // namespace is a different node.
    if (tipoDados.ns != 0 || tipoDados.forma != ua::NodeIdUa::Forma::Numerico)
        return 0;
    const uint32_t id = tipoDados.numero;
    // Ids 1 to 25 are the built-in types themselves; id 0 goes on to the default.
    if (id >= ua::Boolean && id <= ua::DiagnosticInfo)
        return uint8_t(id);
    switch (id) {
    case 29: return ua::Int32;      // Enumeration: values travel as Int32
    case 289: return ua::UInt32;    // Counter
    case 290: return ua::Double;    // Duration
    case 294: return ua::DateTime;  // UtcTime
    case 295: return ua::String;    // LocaleId
    case 288: return ua::UInt32;    // IntegerId
    case 12878: return ua::String;  // NormalizedString
    default: return 0;
    }
}

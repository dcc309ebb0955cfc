/*
 * Converts text between Windows-1252 and UTF-8, one character at a time. One direction writes each
 * character of the code page as one to three bytes; the other decodes with proximo, which also
 * judges validity, and looks the byte up. Malformed UTF-8 does not stop the conversion.
 */
#include "TextoFronteira.h"

#include "PaginaWindows1252.h"

std::string utf8DaFronteira(std::string_view windows1252)
{
    std::string s;
    s.reserve(windows1252.size());
    for (const char b : windows1252) {
        const char32_t c = windows1252::caractere(static_cast<unsigned char>(b));
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        } else {
            s += char(0xE0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return s;
}

namespace {
// The character starting at `i` and its length in bytes; 0 as length for a malformed one.
std::pair<char32_t, size_t> proximo(std::string_view s, size_t i)
{
    const auto u = static_cast<unsigned char>(s[i]);
    if (u < 0x80)
        return {u, 1};
    const size_t n = u >= 0xF5 ? 0 : u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > s.size())
        return {0, 0};
    // Keeps the payload bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for two, three or
    // four bytes.
    char32_t c = u & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto seguinte = static_cast<unsigned char>(s[i + k]);
        if ((seguinte & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (seguinte & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    const char32_t minimo = n == 3 ? 0x800 : n == 4 ? 0x10000 : 0x80;
    if (c < minimo || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
        return {0, 0};
    return {c, n};
}
}

std::string fronteiraDoUtf8(std::string_view utf8)
{
    std::string s;
    s.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto [c, n] = proximo(utf8, i);
        s += n ? windows1252::byteDe(c) : '?';
        i += n ? n : 1;
    }
    return s;
}

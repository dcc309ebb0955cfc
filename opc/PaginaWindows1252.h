#pragma once
// The workstation's 8-bit code page (Windows-1252), as a table of our own so the result never
// depends on which converters the system or a toolkit carries. Header-only: the PLC library
// converts its C interface's texts with it, and the station its peers' texts.
#include <cstdint>

namespace windows1252 {

// 0x80..0x9F. The bytes with no character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control of the same number, as the Windows conversion does.
inline constexpr char16_t kFaixa80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t caractere(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kFaixa80[b - 0x80] : char32_t(b); }

// '?' for a character the code page lacks.
constexpr char byteDe(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace windows1252

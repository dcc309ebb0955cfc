#include "TextoAnsi.h"

namespace {
// 0x80 to 0x9F, the only range where Windows-1252 differs from Latin-1. A zero marks the
// bytes Windows leaves undefined; they pass through as the C1 control of the same value.
constexpr char16_t FAIXA_80_9F[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}

char16_t TextoAnsi::caractere(unsigned char byte)
{
    if (byte < 0x80 || byte > 0x9F)
        return byte;
    const char16_t c = FAIXA_80_9F[byte - 0x80];
    return c ? c : char16_t(byte);
}

char TextoAnsi::byteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (caractere(static_cast<unsigned char>(0x80 + i)) == c)
            return char(0x80 + i);
    }
    return '?';
}

QByteArray TextoAnsi::codificar(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A character outside the basic plane is one character, so one '?', not two.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i;
        bytes.append(byteDe(texto.at(i).unicode()));
    }
    return bytes;
}

QString TextoAnsi::decodificar(const QByteArray &bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (char b : bytes)
        texto.append(QChar(caractere(static_cast<unsigned char>(b))));
    return texto;
}

/*
 * Turns a text with escapes into bytes for the wire. expandir() walks the text and asks
 * lerEscape() at each position; that hands backslashes to lerBarra() and '<' to lerNome(), which
 * move the index past what they read. A false result has two meanings, told apart by erro: filled
 * for a broken backslash escape, empty for an ordinary character.
 */
#include "CaracteresControle.h"
#include "TextoAnsi.h"

#include <algorithm>
#include <array>

namespace {
// Index = character code, so the table doubles as the name lookup.
constexpr std::array<const char *, 32> NOMES = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

int codigoDoNome(const QString &nome)
{
    if (nome == QLatin1String("DEL"))
        return 0x7F;
    for (int c = 0; c < int(NOMES.size()); ++c)
        if (nome == QLatin1String(NOMES[c]))
            return c;
    return -1;
}

bool lerNome(const QString &texto, qsizetype &i, char &byte)
{
    const qsizetype fim = texto.indexOf(QLatin1Char('>'), i + 1);
    // The longest names have three letters, so the '>' is at most four places after the '<'.
    // Anything longer is plain text, not an error.
    if (fim < 0 || fim - i > 4)
        return false;
    const int codigo = codigoDoNome(texto.mid(i + 1, fim - i - 1));
    if (codigo < 0)
        return false;
    byte = char(codigo);
    i = fim + 1;
    return true;
}

bool hexadecimal(const QString &digitos, int &codigo)
{
    // Checked digit by digit because toInt() alone would also take a sign, as in "+F".
    if (digitos.size() != 2 || !std::all_of(digitos.begin(), digitos.end(), [](QChar c) {
            return QStringLiteral("0123456789abcdefABCDEF").contains(c);
        }))
        return false;
    codigo = digitos.toInt(nullptr, 16);
    return true;
}

bool lerBarra(const QString &texto, qsizetype &i, char &byte, QString *erro)
{
    // Pairs of letter and value. Only even positions are letters, so a real carriage return after
    // a backslash, found at position 1, is refused.
    static const QString simples = QStringLiteral("r\rn\nt\t\\\\");
    const QChar tipo = i + 1 < texto.size() ? texto.at(i + 1) : QChar();
    const qsizetype k = tipo.isNull() ? -1 : simples.indexOf(tipo);
    int codigo = 0;
    if (k >= 0 && k % 2 == 0) {
        byte = char(simples.at(k + 1).unicode());
        i += 2;
    } else if (tipo == QLatin1Char('x') && hexadecimal(texto.mid(i + 2, 2), codigo)) {
        byte = char(codigo);
        i += 4;
    } else {
        *erro = QStringLiteral("bad escape at '%1': use \\xNN, \\r, \\n, \\t or \\\\").arg(texto.mid(i, 4));
        return false;
    }
    return true;
}
}

namespace CaracteresControle {

bool lerEscape(const QString &texto, qsizetype &i, char &byte, QString *erro)
{
    if (texto.at(i) == QLatin1Char('\\'))
        return lerBarra(texto, i, byte, erro);
    if (texto.at(i) == QLatin1Char('<'))
        return lerNome(texto, i, byte);
    return false;
}

QByteArray expandir(const QString &texto, QString *erro)
{
    QByteArray saida;
    QString comum; // ordinary characters wait here so the code page sees whole runs
    // Cleared first, as text left from an earlier call would make the first ordinary character
    // look like an error.
    erro->clear();
    for (qsizetype i = 0; i < texto.size();) {
        char byte = 0;
        if (lerEscape(texto, i, byte, erro)) {
            // The waiting run is encoded before the byte to keep the order, and the byte itself
            // skips the code page: "<STX>10\r" becomes 02 31 30 0D.
            saida += TextoAnsi::codificar(comum) + byte;
            comum.clear();
        } else if (!erro->isEmpty()) {
            return QByteArray();
        } else {
            comum += texto.at(i++);
        }
    }
    return saida + TextoAnsi::codificar(comum);
}

} // namespace CaracteresControle

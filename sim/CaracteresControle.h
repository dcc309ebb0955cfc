#pragma once
// Control characters written into command-line texts (frame templates, reader prefixes and
// stop texts), since a shell cannot pass STX or CR in an argument by itself.
//
//   \xNN            the byte with hexadecimal code NN (two digits), sent as it is
//   \r \n \t \\     carriage return, line feed, tab, backslash
//   <NAME>          an ASCII control by its name: NUL SOH STX ETX EOT ENQ ACK BEL BS HT LF
//                   VT FF CR SO SI DLE DC1 DC2 DC3 DC4 NAK SYN ETB CAN EM SUB ESC FS GS RS
//                   US DEL (upper case only)
//
// Anything else, including a '<' that does not open a known name, is itself and goes on the
// wire in the workstation's code page (Windows-1252).
#include <QByteArray>
#include <QString>

namespace CaracteresControle {

// Reads the escape that starts at texto[i], if any: on true, byte holds its value and i
// points past it. On false with erro set, the escape is malformed; on false without it,
// texto[i] is an ordinary character and i is unchanged.
bool lerEscape(const QString &texto, qsizetype &i, char &byte, QString *erro);
// The bytes of the whole text; empty with erro set when an escape is malformed.
QByteArray expandir(const QString &texto, QString *erro);

} // namespace CaracteresControle

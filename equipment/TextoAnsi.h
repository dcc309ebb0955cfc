#pragma once
// The workstation's 8-bit code page (Windows-1252), in which the conveyors speak (the table
// is opc/PaginaWindows1252.h, shared with the PLC library).
#include <QByteArray>
#include <QString>

namespace TextoAnsi {

// Characters outside the code page become '?'.
QByteArray codificar(const QString &texto);
// Bytes with no character in the code page (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control of the same number, as the Windows conversion does.
QString decodificar(const QByteArray &bytes);

} // namespace TextoAnsi

#pragma once
// The ERP names serial ports the Windows way ("COM3"); this finds the device behind a name.
//
// 1. A name mapped in the station's [portas_seriais] section ("COM3=/dev/ttyUSB0") goes to
//    that device, whatever its form; this is how a USB adapter or a test's pseudo-terminal
//    stands in for a COM name.
// 2. Otherwise "COMn" (n from 1) is the n-th on-board port, "/dev/ttyS(n-1)".
// 3. Otherwise the name already is a device: a full path is used as is, a bare name such as
//    "ttyUSB0" is looked up under /dev, as the serial component itself does.
// An empty (blank) name maps to nothing.
#include <QString>

namespace MapeamentoPortas {

QString dispositivo(const QString &nome);

} // namespace MapeamentoPortas

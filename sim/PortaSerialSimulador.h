#pragma once
// Opens the equipment end of a serial link for a simulator.
#include <QString>

class QSerialPort;

class PortaSerialSimulador {
public:
    // caminho is a device path such as /dev/ttyUSB0 or a pty link made by socat. The port is
    // set to 8 data bits, no parity, one stop bit and no flow control, and the modem lines
    // are left alone: pseudo-terminals refuse other settings and any DTR or RTS request.
    static bool abrir(QSerialPort &porta, const QString &caminho, int taxa, QString *erro);
    // Waits until everything written has left, so a program can exit without losing its end.
    static void esvaziar(QSerialPort &porta);
};

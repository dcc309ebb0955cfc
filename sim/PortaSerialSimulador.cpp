/*
 * Opens a serial port with fixed framing and drains it before the program exits. Both simulators'
 * main functions call abrir before they start sending and esvaziar once sending has ended.
 */
#include "PortaSerialSimulador.h"

#include <QFileInfo>
#include <QSerialPort>

namespace {
// Limit for one wait, not for the whole drain.
constexpr int PRAZO_ESVAZIAR_MS = 5000;
}

bool PortaSerialSimulador::abrir(QSerialPort &porta, const QString &caminho, int taxa, QString *erro)
{
    // A bare name such as ttyUSB0 is looked up under /dev; a relative path would be too.
    porta.setPortName(caminho.contains(QLatin1Char('/')) ? QFileInfo(caminho).absoluteFilePath() : caminho);
    // Opening comes last, so a refused setting leaves the port closed.
    const bool ok = porta.setBaudRate(taxa) && porta.setDataBits(QSerialPort::Data8)
        && porta.setParity(QSerialPort::NoParity) && porta.setStopBits(QSerialPort::OneStop)
        && porta.setFlowControl(QSerialPort::NoFlowControl) && porta.open(QIODevice::ReadWrite);
    if (!ok)
        *erro = QStringLiteral("cannot open %1: %2").arg(caminho, porta.errorString());
    return ok;
}

void PortaSerialSimulador::esvaziar(QSerialPort &porta)
{
    // A timeout or a device error ends the loop too, with bytes still unsent.
    while (porta.bytesToWrite() > 0 && porta.waitForBytesWritten(PRAZO_ESVAZIAR_MS)) {
    }
}

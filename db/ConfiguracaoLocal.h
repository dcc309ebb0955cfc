#pragma once
// The station's local settings: deployment values that do not belong in the ERP's tables
// (the database role's password, the workstation's number format). An INI file named by
// ORVEX_STATION_INI, or ~/.config/orvex/station.ini.
#include <QString>
#include <QVariant>

class ConfiguracaoLocal {
public:
    static QString caminhoArquivo();
    // Why the file gives no settings (missing, a folder, unreadable), with its path; empty when
    // it can be read. The defaults hold meanwhile.
    static QString problemaArquivo();
    static QVariant valor(const QString &chave, const QVariant &padrao = QVariant());
    // The device given to a serial port name in the [portas_seriais] section ("COM3=/dev/ttyUSB0"),
    // the name compared without regard to case; empty when the file does not map it.
    static QString dispositivoPortaSerial(const QString &nome);
    // Puts the number and date formats of the file into FormatoLocal::atual().
    static void aplicarFormatos();
};

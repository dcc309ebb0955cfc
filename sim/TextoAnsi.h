#pragma once
// Windows-1252 text, the code page the conveyor controller and the station's Portuguese
// workstations speak. Kept here so the simulator does not depend on the station's own
// conversion routines: a fault in one then shows up as a disagreement in the tests.
#include <QByteArray>
#include <QString>

class TextoAnsi {
public:
    // Characters outside the code page become '?', as the Windows conversion does by default.
    static QByteArray codificar(const QString &texto);
    // Every byte has a character: the five bytes the code page leaves undefined keep their
    // own value as a control character, so decoding and encoding back is lossless.
    static QString decodificar(const QByteArray &bytes);

private:
    static char16_t caractere(unsigned char byte);
    static char byteDe(char16_t caractere);
};

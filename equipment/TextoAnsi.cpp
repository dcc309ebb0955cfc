#include "TextoAnsi.h"

#include "PaginaWindows1252.h"

namespace TextoAnsi {

QByteArray codificar(const QString &texto)
{
    QByteArray saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A character outside the basic plane is one character, so one '?', not two.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i;
        saida.append(windows1252::byteDe(texto.at(i).unicode()));
    }
    return saida;
}

QString decodificar(const QByteArray &bytes)
{
    QString saida;
    saida.reserve(bytes.size());
    for (const char b : bytes)
        saida.append(QChar(char16_t(windows1252::caractere(static_cast<unsigned char>(b)))));
    return saida;
}

} // namespace TextoAnsi

#pragma once
// What the equipment simulators' command lines share beyond the parser itself; every failure
// leaves a message naming the option, so the programs only have to print it.
#include "LinhaComando.h"

#include <QString>
#include <QStringList>

class ArgumentosLinha {
public:
    // The option's value with its control-character escapes turned into bytes; saida is left
    // alone when the option was not given.
    static bool bytes(const LinhaComando &linha, const QString &nome, QByteArray &saida, QString *erro);
    static bool lerArquivo(const QString &caminho, QString &conteudo, QString *erro);
    // The trimmed lines of a text, without blank lines and '#' comments.
    static QStringList linhasUteis(const QString &conteudo);
};

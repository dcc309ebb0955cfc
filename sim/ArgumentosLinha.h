#pragma once
// Option values shared by the equipment simulators' command lines; every failure leaves a
// message naming the option, so the programs only have to print it.
#include <QString>
#include <QStringList>

class ArgumentosLinha {
public:
    // The value after args[i]; i moves onto it.
    static bool valor(const QStringList &args, int &i, QString &saida, QString *erro);
    static bool inteiro(const QStringList &args, int &i, int minimo, int maximo, int &saida, QString *erro);
    // The value after args[i] with its control-character escapes turned into bytes.
    static bool bytes(const QStringList &args, int &i, QByteArray &saida, QString *erro);
    static bool lerArquivo(const QString &caminho, QString &conteudo, QString *erro);
    // The trimmed lines of a text, without blank lines and '#' comments.
    static QStringList linhasUteis(const QString &conteudo);
};

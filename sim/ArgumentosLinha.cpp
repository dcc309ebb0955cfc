/*
 * Turns option values and files into data for the command-line programs, returning false with a
 * message in erro on failure. Options go through the escape expansion of CaracteresControle.
 */
#include "ArgumentosLinha.h"
#include "CaracteresControle.h"

#include <QFile>

bool ArgumentosLinha::bytes(const LinhaComando &linha, const QString &nome, QByteArray &saida, QString *erro)
{
    if (!linha.definida(nome))
        return true;
    QString falha;
    const QByteArray b = CaracteresControle::expandir(linha.valor(nome), &falha);
    // The message decides, not the bytes: an option given as an empty text validly yields none.
    if (!falha.isEmpty()) {
        *erro = QStringLiteral("option --%1: %2").arg(nome, falha);
        return false;
    }
    saida = b;
    return true;
}

bool ArgumentosLinha::lerArquivo(const QString &caminho, QString &conteudo, QString *erro)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *erro = QStringLiteral("cannot read %1: %2").arg(caminho, f.errorString());
        return false;
    }
    conteudo = QString::fromUtf8(f.readAll());
    return true;
}

QStringList ArgumentosLinha::linhasUteis(const QString &conteudo)
{
    QStringList uteis;
    for (const QString &linha : conteudo.split(QLatin1Char('\n'))) {
        const QString t = linha.trimmed();
        // Only a leading '#' makes a comment; "10 # x" is kept whole.
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#')))
            uteis << t;
    }
    return uteis;
}

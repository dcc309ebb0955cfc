#include "ArgumentosLinha.h"
#include "CaracteresControle.h"

#include <QFile>

bool ArgumentosLinha::valor(const QStringList &args, int &i, QString &saida, QString *erro)
{
    if (i + 1 >= args.size()) {
        *erro = QStringLiteral("option %1 needs a value").arg(args.at(i));
        return false;
    }
    saida = args.at(++i);
    return true;
}

bool ArgumentosLinha::inteiro(const QStringList &args, int &i, int minimo, int maximo, int &saida, QString *erro)
{
    QString t;
    if (!valor(args, i, t, erro))
        return false;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < minimo || n > maximo) {
        *erro = QStringLiteral("option %1 takes a whole number from %2 to %3, not '%4'")
                    .arg(args.at(i - 1)).arg(minimo).arg(maximo).arg(t);
        return false;
    }
    saida = n;
    return true;
}

bool ArgumentosLinha::bytes(const QStringList &args, int &i, QByteArray &saida, QString *erro)
{
    QString t;
    if (!valor(args, i, t, erro))
        return false;
    const QByteArray b = CaracteresControle::expandir(t, erro);
    if (!erro->isEmpty()) {
        *erro = QStringLiteral("option %1: %2").arg(args.at(i - 1), *erro);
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
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#')))
            uteis << t;
    }
    return uteis;
}

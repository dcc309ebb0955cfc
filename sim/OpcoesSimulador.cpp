#include "OpcoesSimulador.h"

#include <QFile>
#include <climits>

namespace {
bool valor(const QStringList &args, int &i, QString &saida, QString *erro)
{
    if (i + 1 >= args.size()) {
        *erro = QStringLiteral("option %1 needs a value").arg(args.at(i));
        return false;
    }
    saida = args.at(++i);
    return true;
}

bool inteiro(const QStringList &args, int &i, int minimo, int maximo, int &saida, QString *erro)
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
}

QString OpcoesSimulador::uso()
{
    return QStringLiteral(
        "usage: orvex-sim-torfresma --port N [--host ADDR] [--connect-timeout MS]\n"
        "                           [--reply-timeout MS] [--interval MS] [--file PATH] [READING]...\n"
        "Sends each reading (the file's lines first, blank and '#' lines skipped) to the station\n"
        "and prints the replies. Exit status: 0 all sent, 1 bad options, 2 no connection or\n"
        "connection lost.\n");
}

bool OpcoesSimulador::interpretar(const QStringList &args, QString *erro)
{
    QStringList avulsas;
    for (int i = 1; i < args.size(); ++i) {
        if (!args.at(i).startsWith(QLatin1String("--")))
            avulsas << args.at(i);
        else if (!interpretarOpcao(args, i, erro))
            return false;
    }
    if (ajuda)
        return true;
    if (porta == 0) {
        *erro = QStringLiteral("--port is required\n%1").arg(uso());
        return false;
    }
    if (!arquivo.isEmpty() && !carregarArquivo(leituras, erro))
        return false;
    leituras << avulsas;
    if (leituras.isEmpty())
        *erro = QStringLiteral("no readings to send\n%1").arg(uso());
    return !leituras.isEmpty();
}

bool OpcoesSimulador::interpretarOpcao(const QStringList &args, int &i, QString *erro)
{
    const QString &a = args.at(i);
    int n = 0;
    if (a == QLatin1String("--host"))
        return valor(args, i, host, erro);
    if (a == QLatin1String("--port")) {
        const bool ok = inteiro(args, i, 1, 65535, n, erro);
        porta = quint16(n);
        return ok;
    }
    if (a == QLatin1String("--connect-timeout"))
        return inteiro(args, i, 0, INT_MAX, prazoConexaoMs, erro);
    if (a == QLatin1String("--reply-timeout"))
        return inteiro(args, i, 0, INT_MAX, prazoRespostaMs, erro);
    if (a == QLatin1String("--interval"))
        return inteiro(args, i, 0, INT_MAX, intervaloMs, erro);
    if (a == QLatin1String("--file"))
        return valor(args, i, arquivo, erro);
    if (a == QLatin1String("--help")) {
        ajuda = true;
        return true;
    }
    *erro = QStringLiteral("unknown option '%1'\n%2").arg(a, uso());
    return false;
}

bool OpcoesSimulador::carregarArquivo(QStringList &lidas, QString *erro) const
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *erro = QStringLiteral("cannot read %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &linha : linhas) {
        const QString t = linha.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#')))
            lidas << t;
    }
    return true;
}

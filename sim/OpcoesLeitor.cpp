#include "OpcoesLeitor.h"
#include "ArgumentosLinha.h"

#include <climits>

QString OpcoesLeitor::uso()
{
    return QStringLiteral(
        "usage: orvex-sim-leitor --dispositivo PATH [--taxa N] [--atraso MS] [--intervalo MS]\n"
        "                        [--inicio TEXT] [--fim TEXT] [--arquivo PATH] [TEXT]...\n"
        "Sends each text (the file's lines first, blank and '#' lines skipped) on the serial device,\n"
        "8N1 at --taxa (default 9600), as --inicio + text + --fim (default: nothing, CR), waiting\n"
        "--atraso ms (default 0) before the first and --intervalo ms (default 1000) between them.\n"
        "--inicio and --fim take control characters as \\xNN, \\r, \\n, \\t, \\\\ or <STX>, <CR>, <LF>...\n"
        "Prints each text sent. Exit status: 0 all sent, 1 bad options, 2 device failure.\n");
}

bool OpcoesLeitor::interpretar(const QStringList &args, QString *erro)
{
    QStringList avulsos;
    for (int i = 1; i < args.size(); ++i) {
        if (!args.at(i).startsWith(QLatin1String("--")))
            avulsos << args.at(i);
        else if (!interpretarOpcao(args, i, erro))
            return false;
    }
    if (ajuda)
        return true;
    if (dispositivo.isEmpty()) {
        *erro = QStringLiteral("--dispositivo is required\n%1").arg(uso());
        return false;
    }
    QString conteudo;
    if (!FArquivo.isEmpty() && !ArgumentosLinha::lerArquivo(FArquivo, conteudo, erro))
        return false;
    textos = ArgumentosLinha::linhasUteis(conteudo) + avulsos;
    if (textos.isEmpty())
        *erro = QStringLiteral("no texts to send\n%1").arg(uso());
    return !textos.isEmpty();
}

bool OpcoesLeitor::interpretarOpcao(const QStringList &args, int &i, QString *erro)
{
    const QString &a = args.at(i);
    if (a == QLatin1String("--dispositivo"))
        return ArgumentosLinha::valor(args, i, dispositivo, erro);
    if (a == QLatin1String("--taxa"))
        return ArgumentosLinha::inteiro(args, i, 1, INT_MAX, taxa, erro);
    if (a == QLatin1String("--intervalo"))
        return ArgumentosLinha::inteiro(args, i, 0, INT_MAX, intervaloMs, erro);
    if (a == QLatin1String("--atraso"))
        return ArgumentosLinha::inteiro(args, i, 0, INT_MAX, atrasoMs, erro);
    if (a == QLatin1String("--inicio"))
        return ArgumentosLinha::bytes(args, i, inicio, erro);
    if (a == QLatin1String("--fim"))
        return ArgumentosLinha::bytes(args, i, fim, erro);
    if (a == QLatin1String("--arquivo"))
        return ArgumentosLinha::valor(args, i, FArquivo, erro);
    if (a == QLatin1String("--help")) {
        ajuda = true;
        return true;
    }
    *erro = QStringLiteral("unknown option '%1'\n%2").arg(a, uso());
    return false;
}

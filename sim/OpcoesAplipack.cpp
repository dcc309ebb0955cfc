#include "OpcoesAplipack.h"
#include "ArgumentosLinha.h"

#include <climits>

QString OpcoesAplipack::uso()
{
    return QStringLiteral(
        "usage: orvex-sim-aplipack [--porta N] [--atraso MS] [--intervalo MS] [--espera MS] [--manter]\n"
        "                          [--arquivo PATH] [MESSAGE]...\n"
        "Listens on --porta (default 0: a free port) and prints 'porta N'. Once the station connects,\n"
        "sends each message (the file's lines first, blank and '#' lines skipped) to every connected\n"
        "client in Windows-1252 without a line end: the first after --atraso ms (default 0), the next\n"
        "ones --intervalo ms apart (default 1000), pausing while no client is connected. Prints\n"
        "'conectado', 'desconectado' and '-> MESSAGE'. Exits --espera ms (default 1000) after the\n"
        "last message, or stays until stopped with --manter.\n"
        "Message layout: positions 3-9 pre-label code, 11-16 product code, 17-19 type and pieces,\n"
        "21-25 weight in kg with '.', e.g. 'AB1234567C000123R05 1.234'; 'NO LEIDO' for an unread label.\n"
        "Exit status: 0 done, 1 bad options, 2 cannot listen.\n");
}

bool OpcoesAplipack::interpretar(const QStringList &args, QString *erro)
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
    QString conteudo;
    if (!FArquivo.isEmpty() && !ArgumentosLinha::lerArquivo(FArquivo, conteudo, erro))
        return false;
    mensagens = ArgumentosLinha::linhasUteis(conteudo) + avulsas;
    if (mensagens.isEmpty())
        *erro = QStringLiteral("no messages to send\n%1").arg(uso());
    return !mensagens.isEmpty();
}

bool OpcoesAplipack::interpretarOpcao(const QStringList &args, int &i, QString *erro)
{
    const QString &a = args.at(i);
    int n = 0;
    if (a == QLatin1String("--porta")) {
        const bool ok = ArgumentosLinha::inteiro(args, i, 0, 65535, n, erro);
        porta = quint16(n);
        return ok;
    }
    if (a == QLatin1String("--intervalo"))
        return ArgumentosLinha::inteiro(args, i, 0, INT_MAX, intervaloMs, erro);
    if (a == QLatin1String("--atraso"))
        return ArgumentosLinha::inteiro(args, i, 0, INT_MAX, atrasoMs, erro);
    if (a == QLatin1String("--espera"))
        return ArgumentosLinha::inteiro(args, i, 0, INT_MAX, esperaMs, erro);
    if (a == QLatin1String("--arquivo"))
        return ArgumentosLinha::valor(args, i, FArquivo, erro);
    if (a == QLatin1String("--manter") || a == QLatin1String("--help")) {
        (a == QLatin1String("--help") ? ajuda : manter) = true;
        return true;
    }
    *erro = QStringLiteral("unknown option '%1'\n%2").arg(a, uso());
    return false;
}

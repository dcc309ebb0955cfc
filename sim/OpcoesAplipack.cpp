/*
 * Turns the command line into the settings and the message list for the run. interpretar lets
 * LinhaComando split the arguments, copies the switch and the numbers into the members, and then
 * joins the file's lines with the loose arguments. It stops at the first problem and leaves the
 * reason in erro.
 */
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
        "Older spellings still accepted: --port, --interval, --file, --help.\n"
        "Exit status: 0 done, 1 bad options, 2 cannot listen.\n");
}

bool OpcoesAplipack::interpretar(const QStringList &args, QString *erro)
{
    LinhaComando linha(uso());
    for (const char *nome : {"porta", "intervalo", "atraso", "espera", "arquivo"})
        linha.comValor(QString::fromLatin1(nome));
    linha.semValor(QStringLiteral("manter"));
    // The last argument goes with the MESSAGE words, which belong to no option and are read below
    // through avulsos().
    if (!linha.interpretar(args, erro, true))
        return false;
    ajuda = linha.ajuda();
    // Returns true before the message check, so help works on an otherwise empty line; the caller
    // has to look at ajuda before using the rest.
    if (ajuda)
        return true;
    manter = linha.definida(QStringLiteral("manter"));
    // inteiro fills an int while porta is a quint16; the 0 to 65535 range makes the cast back
    // lossless.
    int n = porta;
    if (!linha.inteiro(QStringLiteral("porta"), 0, 65535, n, erro)
        || !linha.inteiro(QStringLiteral("intervalo"), 0, INT_MAX, intervaloMs, erro)
        || !linha.inteiro(QStringLiteral("atraso"), 0, INT_MAX, atrasoMs, erro)
        || !linha.inteiro(QStringLiteral("espera"), 0, INT_MAX, esperaMs, erro))
        return false;
    porta = quint16(n);
    QString arquivo, conteudo;
    linha.texto(QStringLiteral("arquivo"), arquivo);
    if (!arquivo.isEmpty() && !ArgumentosLinha::lerArquivo(arquivo, conteudo, erro))
        return false;
    mensagens = ArgumentosLinha::linhasUteis(conteudo) + linha.avulsos();
    // Tested on the joined list, so a file with nothing but blank and '#' lines is accepted when a
    // message is given on the line.
    if (mensagens.isEmpty())
        *erro = QStringLiteral("no messages to send\n%1").arg(uso());
    return !mensagens.isEmpty();
}

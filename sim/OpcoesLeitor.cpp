/*
 * Turns the reader's command line into the fields of the struct. The option names are registered
 * first, then the line is parsed, and after that the values are taken out and the file is read.
 * The first fault ends the run with false, by which time some fields may already hold new values.
 */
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
        "Prints each text sent. Older spellings still accepted: --interval, --file, --help.\n"
        "Exit status: 0 all sent, 1 bad options, 2 device failure.\n");
}

bool OpcoesLeitor::interpretar(const QStringList &args, QString *erro)
{
    LinhaComando linha(uso());
    for (const char *nome : {"dispositivo", "taxa", "intervalo", "atraso", "inicio", "fim", "arquivo"})
        linha.comValor(QString::fromLatin1(nome));
    if (!linha.interpretar(args, erro, true))
        return false;
    // Help is tested before the required options, so it works without a device. The return is true
    // with the other fields not yet filled in, so a caller must look at ajuda before using them.
    ajuda = linha.ajuda();
    if (ajuda)
        return true;
    linha.texto(QStringLiteral("dispositivo"), dispositivo);
    if (dispositivo.isEmpty()) {
        *erro = QStringLiteral("--dispositivo is required\n%1").arg(uso());
        return false;
    }
    // The chain stops at the first option that fails. A rate of 0 is refused, while both times may
    // be 0.
    if (!linha.inteiro(QStringLiteral("taxa"), 1, INT_MAX, taxa, erro)
        || !linha.inteiro(QStringLiteral("intervalo"), 0, INT_MAX, intervaloMs, erro)
        || !linha.inteiro(QStringLiteral("atraso"), 0, INT_MAX, atrasoMs, erro)
        || !ArgumentosLinha::bytes(linha, QStringLiteral("inicio"), inicio, erro)
        || !ArgumentosLinha::bytes(linha, QStringLiteral("fim"), fim, erro))
        return false;
    QString arquivo, conteudo;
    linha.texto(QStringLiteral("arquivo"), arquivo);
    if (!arquivo.isEmpty() && !ArgumentosLinha::lerArquivo(arquivo, conteudo, erro))
        return false;
    // The joined list is what must not be empty, so a file without useful lines is accepted when a
    // text is given on the line.
    textos = ArgumentosLinha::linhasUteis(conteudo) + linha.avulsos();
    if (textos.isEmpty())
        *erro = QStringLiteral("no texts to send\n%1").arg(uso());
    return !textos.isEmpty();
}

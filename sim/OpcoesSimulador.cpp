/*
 * Turns the command line of the station client into the fields of the struct. Options are
 * registered, parsed and range-checked before the file is opened, so a bad number is reported
 * ahead of an unreadable file. A false return can leave some fields already changed.
 */
#include "OpcoesSimulador.h"
#include "ArgumentosLinha.h"

#include <climits>

QString OpcoesSimulador::uso()
{
    return QStringLiteral(
        "usage: orvex-sim-torfresma --porta N [--endereco ADDR] [--prazo-conexao MS]\n"
        "                           [--prazo-resposta MS] [--intervalo MS] [--arquivo PATH] [READING]...\n"
        "Connects to the station at --endereco (default 127.0.0.1) port --porta, waiting up to\n"
        "--prazo-conexao ms (default 15000), sends each reading (the file's lines first, blank and\n"
        "'#' lines skipped) --intervalo ms apart (default 0) and prints the replies, waiting up to\n"
        "--prazo-resposta ms (default 5000) for each. Older spellings still accepted: --port,\n"
        "--host, --connect-timeout, --reply-timeout, --interval, --file, --help.\n"
        "Exit status: 0 all sent, 1 bad options, 2 no connection or connection lost.\n");
}

bool OpcoesSimulador::interpretar(const QStringList &args, QString *erro)
{
    LinhaComando linha(uso());
    for (const char *nome : {"porta", "endereco", "prazo-conexao", "prazo-resposta", "intervalo", "arquivo"})
        linha.comValor(QString::fromLatin1(nome));
    if (!linha.interpretar(args, erro, true))
        return false;
    // Help returns true at once, before the port is required, so porta is still 0 then and
    // leituras is not filled.
    ajuda = linha.ajuda();
    if (ajuda)
        return true;
    int n = 0;
    // The port has no usable default, so its presence is tested apart from its range.
    if (!linha.definida(QStringLiteral("porta"))) {
        *erro = QStringLiteral("--porta is required\n%1").arg(uso());
        return false;
    }
    linha.texto(QStringLiteral("endereco"), host);
    linha.texto(QStringLiteral("arquivo"), arquivo);
    // The port is read into an int first, because a quint16 would wrap a number such as 65537 to 1
    // before it could be refused.
    if (!linha.inteiro(QStringLiteral("porta"), 1, 65535, n, erro)
        || !linha.inteiro(QStringLiteral("prazo-conexao"), 0, INT_MAX, prazoConexaoMs, erro)
        || !linha.inteiro(QStringLiteral("prazo-resposta"), 0, INT_MAX, prazoRespostaMs, erro)
        || !linha.inteiro(QStringLiteral("intervalo"), 0, INT_MAX, intervaloMs, erro))
        return false;
    // The range 1 to 65535 has just been checked, so this narrowing loses nothing.
    porta = quint16(n);
    QString conteudo;
    if (!arquivo.isEmpty() && !ArgumentosLinha::lerArquivo(arquivo, conteudo, erro))
        return false;
    leituras = ArgumentosLinha::linhasUteis(conteudo) + linha.avulsos();
    if (leituras.isEmpty())
        *erro = QStringLiteral("no readings to send\n%1").arg(uso());
    return !leituras.isEmpty();
}

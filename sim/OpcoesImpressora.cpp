/*
 * Turns the command line into the port, folder and waiting time of the printer simulator.
 * interpretar returns false with the reason in erro at the first bad option, and true early when
 * help is asked for. The caller therefore has to test ajuda before relying on the other members.
 */
#include "OpcoesImpressora.h"
#include "ArgumentosLinha.h"

#include <climits>

QString OpcoesImpressora::uso()
{
    // The defaults 9100, 5000 and '.' are only text here; the values in force are those the
    // members hold before interpretar runs.
    return QStringLiteral(
        "usage: orvex-sim-impressora [--porta N] [--pasta DIR] [--espera MS] [--manter]\n"
        "A label printer's raw port. Listens on --porta (default 9100; 0: a free port) and prints\n"
        "'porta N'. Every ^XA..^XZ label a client sends, however its bytes are split over writes,\n"
        "is stored as DIR/rotulo_NNNN.zpl (--pasta, default '.', created when missing;\n"
        "numbers go on after the highest already there) and printed as 'rotulo N: B bytes'. Bytes a\n"
        "client leaves without their ^XZ are stored as rotulo_NNNN.parcial and printed as\n"
        "'rotulo N: B bytes incompleto'. Blanks between labels are dropped. Also prints 'conectado'\n"
        "and 'desconectado'. Exits once no client has been connected for --espera ms (default 5000)\n"
        "after the first label, or stays until stopped with --manter.\n"
        "Older spellings still accepted: --port, --help.\n"
        "Exit status: 0 done, 1 bad options, 2 cannot listen or write.\n");
}

bool OpcoesImpressora::interpretar(const QStringList &args, QString *erro)
{
    LinhaComando linha(uso());
    for (const char *nome : {"porta", "pasta", "espera"})
        linha.comValor(QString::fromLatin1(nome));
    linha.semValor(QStringLiteral("manter"));
    if (!linha.interpretar(args, erro))
        return false;
    ajuda = linha.ajuda();
    if (ajuda)
        return true;
    manter = linha.definida(QStringLiteral("manter"));
    // Starts from the current porta so that the default survives when --porta is absent; the range
    // check keeps the later cast to quint16 lossless.
    int n = porta;
    if (!linha.inteiro(QStringLiteral("porta"), 0, 65535, n, erro)
        || !linha.inteiro(QStringLiteral("espera"), 0, INT_MAX, esperaMs, erro))
        return false;
    porta = quint16(n);
    linha.texto(QStringLiteral("pasta"), pasta);
    // Tested after texto has run, so that an empty value given to --pasta is refused as well.
    if (pasta.isEmpty()) {
        *erro = QStringLiteral("option --pasta needs a folder\n%1").arg(uso());
        return false;
    }
    return true;
}

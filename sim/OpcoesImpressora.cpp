#include "OpcoesImpressora.h"
#include "ArgumentosLinha.h"

#include <climits>

QString OpcoesImpressora::uso()
{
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
        "Exit status: 0 done, 1 bad options, 2 cannot listen or write.\n");
}

bool OpcoesImpressora::interpretar(const QStringList &args, QString *erro)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        int n = 0;
        bool ok = true;
        if (a == QLatin1String("--porta")) {
            ok = ArgumentosLinha::inteiro(args, i, 0, 65535, n, erro);
            porta = quint16(n);
        } else if (a == QLatin1String("--pasta")) {
            ok = ArgumentosLinha::valor(args, i, pasta, erro);
            if (ok && pasta.isEmpty()) {
                *erro = QStringLiteral("option --pasta needs a folder\n%1").arg(uso());
                ok = false;
            }
        } else if (a == QLatin1String("--espera")) {
            ok = ArgumentosLinha::inteiro(args, i, 0, INT_MAX, esperaMs, erro);
        } else if (a == QLatin1String("--manter")) {
            manter = true;
        } else if (a == QLatin1String("--help")) {
            ajuda = true;
        } else {
            *erro = QStringLiteral("unknown option '%1'\n%2").arg(a, uso());
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

/*
 * Turns the command line into a ready frame template and weight script, besides the plain device
 * settings. interpretar first copies the raw option texts into private members, then montarModelo
 * and montarRoteiro check how those options combine and build modelo and roteiro from them. The
 * order counts: the script needs the interval and the number of unstable frames already read. The
 * first failure ends the work, with its message in erro.
 */
#include "OpcoesBalanca.h"
#include "ArgumentosLinha.h"

#include <climits>

QString OpcoesBalanca::uso()
{
    // The numeric defaults are plain text here and have to be kept in step with the member
    // initialisers. Both templates go in through one arg call, which does not search the inserted
    // text for further place markers.
    return QStringLiteral(
        "usage: orvex-sim-balanca --dispositivo PATH [--taxa N] [--intervalo MS] [--quantidade N]\n"
        "                         [--peso KG | --pesos KG,KG,... | --arquivo PATH] [--instavel N]\n"
        "                         [--quadro TEMPLATE | --protocolo posicional|colchetes] [--verboso]\n"
        "Sends a weight frame every interval (default 100 ms) on the serial device, 8N1 at --taxa\n"
        "(default 9600), until stopped or --quantidade frames are sent. --pesos gives one weight per\n"
        "frame, --arquivo one 'KG [MS]' per line (held MS long); both repeat from the start. A new\n"
        "weight reads as moving for --instavel frames (default 1). Default weight: 0.\n"
        "Template: text with {peso}, {peso:W.D}, {peso:0W.D}, {peso:W,D}, {peso:W_D} (implied decimals),\n"
        "{estavel} or {estavel:STABLE|MOVING}, {{ }}, and control characters as \\xNN, \\r, \\n, \\t, \\\\\n"
        "or <STX>, <CR>, <LF>... Default (posicional): '%1';\n--protocolo colchetes: '%2'.\n"
        "Older spellings still accepted: --interval, --file, --help.\n"
        "Exit status: 0 done, 1 bad options, 2 device failure.\n")
        .arg(ModeloQuadroBalanca::Padrao, ModeloQuadroBalanca::Colchetes);
}

bool OpcoesBalanca::interpretar(const QStringList &args, QString *erro)
{
    LinhaComando linha(uso());
    for (const char *nome : {"dispositivo", "taxa", "intervalo", "quantidade", "instavel", "quadro", "protocolo", "peso",
                             "pesos", "arquivo"})
        linha.comValor(QString::fromLatin1(nome));
    linha.semValor(QStringLiteral("verboso"));
    if (!linha.interpretar(args, erro))
        return false;
    // Asked before --dispositivo is checked, so that help can be had without naming a device.
    ajuda = linha.ajuda();
    if (ajuda)
        return true;
    linha.texto(QStringLiteral("dispositivo"), dispositivo);
    if (dispositivo.isEmpty()) {
        *erro = QStringLiteral("--dispositivo is required\n%1").arg(uso());
        return false;
    }
    verboso = linha.definida(QStringLiteral("verboso"));
    linha.texto(QStringLiteral("quadro"), FQuadro);
    linha.texto(QStringLiteral("protocolo"), FProtocolo);
    linha.texto(QStringLiteral("peso"), FPeso);
    linha.texto(QStringLiteral("pesos"), FPesos);
    linha.texto(QStringLiteral("arquivo"), FArquivo);
    // Records which options were given rather than which texts are non-empty, so an option with an
    // empty value still counts as a source.
    for (const char *fonte : {"peso", "pesos", "arquivo"})
        if (linha.definida(QString::fromLatin1(fonte)))
            FFontesPeso << QStringLiteral("--") + QString::fromLatin1(fonte);
    // The && chain stops at the first failure, so a later step cannot replace its message.
    // montarRoteiro stays last because it uses intervaloMs and FInstaveis.
    return linha.inteiro(QStringLiteral("taxa"), 1, INT_MAX, taxa, erro)
        && linha.inteiro(QStringLiteral("intervalo"), 1, INT_MAX, intervaloMs, erro)
        && linha.inteiro(QStringLiteral("quantidade"), 0, INT_MAX, quantidade, erro)
        && linha.inteiro(QStringLiteral("instavel"), 0, INT_MAX, FInstaveis, erro)
        && montarModelo(erro) && montarRoteiro(erro);
}

bool OpcoesBalanca::montarModelo(QString *erro)
{
    if (!FProtocolo.isEmpty() && FProtocolo != QLatin1String("posicional") && FProtocolo != QLatin1String("colchetes")) {
        *erro = QStringLiteral("--protocolo takes 'posicional' or 'colchetes', not '%1'").arg(FProtocolo);
        return false;
    }
    // --quadro together with --protocolo posicional is allowed, and the template given by the user
    // then wins over Padrao.
    if (!FQuadro.isEmpty() && FProtocolo == QLatin1String("colchetes")) {
        *erro = QStringLiteral("--quadro describes a positional frame; it cannot go with --protocolo colchetes");
        return false;
    }
    const QString texto = !FQuadro.isEmpty() ? FQuadro
        : FProtocolo == QLatin1String("colchetes") ? ModeloQuadroBalanca::Colchetes
                                                   : ModeloQuadroBalanca::Padrao;
    // Padrao and Colchetes are fixed texts, so a failure is put down to the user's template and
    // the message is prefixed with --quadro.
    if (modelo.definir(texto, erro))
        return true;
    *erro = QStringLiteral("--quadro: %1").arg(*erro);
    return false;
}

bool OpcoesBalanca::montarRoteiro(QString *erro)
{
    roteiro.setQuadrosInstaveis(FInstaveis);
    if (FFontesPeso.size() > 1) {
        *erro = QStringLiteral("give only one of --peso, --pesos and --arquivo, not %1").arg(FFontesPeso.join(QLatin1String(", ")));
        return false;
    }
    // value(0) gives an empty string when no weight option was used, which selects the default
    // list '0' below.
    const QString fonte = FFontesPeso.value(0);
    QString conteudo;
    bool ok = true;
    if (fonte == QLatin1String("--arquivo"))
        ok = ArgumentosLinha::lerArquivo(FArquivo, conteudo, erro) && roteiro.definirArquivo(conteudo, intervaloMs, erro);
    else if (fonte == QLatin1String("--peso") && FPeso.contains(QLatin1Char(',')))
        ok = (*erro = QStringLiteral("takes one weight; use --pesos for a list"), false);
    else
        ok = roteiro.definirLista(fonte.isEmpty() ? QStringLiteral("0") : fonte == QLatin1String("--peso") ? FPeso : FPesos, erro);
    // The default weight has no option to blame, so only a given source is named, as in '--peso:
    // takes one weight; use --pesos for a list'.
    if (!ok && !fonte.isEmpty())
        *erro = QStringLiteral("%1: %2").arg(fonte, *erro);
    return ok;
}

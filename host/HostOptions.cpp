/*
 * Turns the command line into the fields of HostOptions. arguments() decodes the raw argv; parse()
 * declares the option names to a LinhaComando, lets it interpret the list and then copies the
 * values out, checking ranges and formats on the way. The first bad value stops parse() with a
 * message in erro, and fields filled before it keep their new values.
 */
#include "HostOptions.h"
#include "LinhaComando.h"

#include <climits>

QString HostOptions::usage()
{
    return QStringLiteral(
        "usage: orvex-host [--conexao STR] [--idioma N] [--empresa N] [--parametro KEY=VALUE]...\n"
        "                  [--nao-modal] [--imagem FILE.png] [--fechar-apos MS]\n"
        "                  [--linha ID] [--data YYYY-MM-DD] [--iniciar] [--monitoragem]\n"
        "                  [--pesquisa SELECT [--pesquisa-coluna N] [--pesquisa-texto TEXT]]\n"
        "                  [--copiar-erro] [--tabela-erros FILE.pdf]\n"
        "Logs in (--conexao: a libpq connection string; default: the PG* environment), writes the\n"
        "session parameters (LANGUAGE from --idioma: 1 Portuguese, 2 Spanish, 3 English; DEFAULT\n"
        "COMPANY from --empresa; more with --parametro), loads the station module and opens the\n"
        "station, modal unless --nao-modal. --linha picks the line (refused when the user may not\n"
        "run it), --data the production date, --iniciar presses Iniciar, --monitoragem prints the\n"
        "monitor log; --imagem saves the window, --fechar-apos closes it. --pesquisa opens the\n"
        "lookup dialog on a statement instead and prints the chosen value.\n"
        "Older spellings still accepted: --conninfo, --language, --company, --driver, --non-modal,\n"
        "--screenshot, --quit-after, --log-stdout, --help.\n"
        "Exit status: 0 done, 1 refused or failed.\n");
}

// The program name stays at index 0, where parse() expects it; the bytes are read in the locale's
// 8-bit encoding.
QStringList HostOptions::arguments(int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    return argumentos;
}

bool HostOptions::parse(const QStringList &args, QString *erro)
{
    LinhaComando linha(usage());
    // Names are declared before interpretar() runs: this group takes a value, the next is plain
    // switches. A new option needs its name here as well as its read-out below.
    for (const char *nome : {"conexao", "idioma", "empresa", "parametro", "imagem", "fechar-apos", "linha", "data",
                             "pesquisa", "pesquisa-coluna", "pesquisa-texto", "tabela-erros"})
        linha.comValor(QString::fromLatin1(nome));
    for (const char *nome : {"nao-modal", "iniciar", "monitoragem", "copiar-erro"})
        linha.semValor(QString::fromLatin1(nome));
    if (!linha.interpretar(args, erro))
        return false;
    ajuda = linha.ajuda();
    // Help ends the parse before the values are read, so a bad date beside it is not reported
    // here.
    if (ajuda)
        return true;
    linha.texto(QStringLiteral("conexao"), conninfo);
    linha.texto(QStringLiteral("imagem"), screenshot);
    linha.texto(QStringLiteral("pesquisa"), pesquisa);
    linha.texto(QStringLiteral("pesquisa-texto"), pesquisaTexto);
    linha.texto(QStringLiteral("tabela-erros"), tabelaErros);
    nonModal = linha.definida(QStringLiteral("nao-modal"));
    iniciar = linha.definida(QStringLiteral("iniciar"));
    logStdout = linha.definida(QStringLiteral("monitoragem"));
    copiarErro = linha.definida(QStringLiteral("copiar-erro"));
    // The two numbers are the accepted range: --fechar-apos starts at 0 (never close),
    // --pesquisa-coluna at 1.
    if (!linha.inteiro(QStringLiteral("idioma"), INT_MIN, INT_MAX, language, erro)
        || !linha.inteiro(QStringLiteral("empresa"), INT_MIN, INT_MAX, company, erro)
        || !linha.inteiro(QStringLiteral("fechar-apos"), 0, INT_MAX, quitAfterMs, erro)
        || !linha.inteiro(QStringLiteral("pesquisa-coluna"), 1, INT_MAX, pesquisaColuna, erro))
        return false;
    int idLinha = 0;
    if (!linha.inteiro(QStringLiteral("linha"), 0, INT_MAX, idLinha, erro))
        return false;
    if (linha.definida(QStringLiteral("linha")))
        this->linha = QString::number(idLinha);
    if (linha.definida(QStringLiteral("data"))) {
        data = QDate::fromString(linha.valor(QStringLiteral("data")), Qt::ISODate);
        // Impossible dates fail too: 2023-02-30 gives an invalid QDate.
        if (!data.isValid()) {
            *erro = QStringLiteral("option --data takes YYYY-MM-DD, not '%1'").arg(linha.valor(QStringLiteral("data")));
            return false;
        }
    }
    for (const QString &ajuste : linha.valores(QStringLiteral("parametro"))) {
        // One = anywhere is enough; HostSession splits at the first, so KEY=A=B sets KEY to A=B.
        if (!ajuste.contains(QLatin1Char('='))) {
            *erro = QStringLiteral("option --parametro takes KEY=VALUE, not '%1'").arg(ajuste);
            return false;
        }
        driverSettings << ajuste;
    }
    return true;
}

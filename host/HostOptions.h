#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// Command line of orvex-host (and the connection options of orvex-etiquetas).
struct HostOptions {
    QString conninfo;          // libpq connection string; empty: the PG* environment
    int language = 1;
    int company = 1;
    QStringList driverSettings; // extra "KEY=VALUE" session parameters
    bool nonModal = false;
    QString screenshot;         // save the station window here once it shows
    int quitAfterMs = 0;        // close the station window after this long (0: never)
    // Station automation: pick the line and date, press Start, echo the monitor log.
    QString linha;
    QDate data;
    bool iniciar = false;
    bool logStdout = false;
    // Dialogs: the lookup on a statement (no station), the text typed into its search, the
    // error dialog's copy text printed, the error-code table printed to a PDF file.
    QString pesquisa;
    int pesquisaColuna = 1;
    QString pesquisaTexto;
    bool copiarErro = false;
    QString tabelaErros;
    bool ajuda = false; // --ajuda: print the usage and nothing else

    // args as QCoreApplication::arguments(), program name first.
    bool parse(const QStringList &args, QString *erro);
    static QString usage();
    // The command line before any application object exists.
    static QStringList arguments(int argc, char **argv);
};

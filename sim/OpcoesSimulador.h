#pragma once
#include <QString>
#include <QStringList>

// Command line of orvex-sim-torfresma.
struct OpcoesSimulador {
    QString host = QStringLiteral("127.0.0.1");
    quint16 porta = 0;
    int prazoConexaoMs = 15000;
    int prazoRespostaMs = 5000;
    int intervaloMs = 0;
    QString arquivo;
    QStringList leituras; // the file's readings first, then the ones given on the line
    bool ajuda = false;   // --ajuda: print the usage and nothing else

    // args as QCoreApplication::arguments(), program name first. Reads the file too, so a
    // missing file is an option error like any other.
    bool interpretar(const QStringList &args, QString *erro);
    static QString uso();
};

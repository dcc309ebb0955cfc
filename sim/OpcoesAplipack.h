#pragma once
#include <QString>
#include <QStringList>

// Command line of orvex-sim-aplipack.
struct OpcoesAplipack {
    quint16 porta = 0; // 0: a free port, printed at start
    int intervaloMs = 1000;
    int atrasoMs = 0;
    int esperaMs = 1000;
    bool manter = false;
    QStringList mensagens; // the file's lines first, then the ones given on the line
    bool ajuda = false;

    bool interpretar(const QStringList &args, QString *erro);
    static QString uso();
};

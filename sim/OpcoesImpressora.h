#pragma once
#include <QString>
#include <QStringList>

// Command line of orvex-sim-impressora.
struct OpcoesImpressora {
    quint16 porta = 9100; // a Zebra's raw port; 0: a free port, printed at start
    QString pasta = QStringLiteral(".");
    int esperaMs = 5000;
    bool manter = false;
    bool ajuda = false;

    bool interpretar(const QStringList &args, QString *erro);
    static QString uso();
};

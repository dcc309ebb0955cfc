#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Command line of orvex-sim-leitor.
struct OpcoesLeitor {
    QString dispositivo;
    int taxa = 9600;
    int intervaloMs = 1000;
    int atrasoMs = 0;
    QByteArray inicio;
    QByteArray fim = QByteArray("\r");
    QStringList textos; // the file's lines first, then the ones given on the line
    bool ajuda = false;

    bool interpretar(const QStringList &args, QString *erro);
    static QString uso();
};

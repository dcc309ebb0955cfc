#pragma once
#include "ModeloQuadroBalanca.h"
#include "RoteiroPesos.h"

#include <QString>
#include <QStringList>

// Command line of orvex-sim-balanca.
struct OpcoesBalanca {
    QString dispositivo;
    int taxa = 9600;
    int intervaloMs = 100;
    int quantidade = 0; // 0: until stopped
    ModeloQuadroBalanca modelo;
    RoteiroPesos roteiro;
    bool verboso = false;
    bool ajuda = false;

    bool interpretar(const QStringList &args, QString *erro);
    static QString uso();

private:
    bool montarModelo(QString *erro);
    bool montarRoteiro(QString *erro);

    QString FQuadro;
    QString FProtocolo;
    QStringList FFontesPeso; // the weight options given, to refuse more than one
    QString FPeso;
    QString FPesos;
    QString FArquivo;
    int FInstaveis = 1;
};

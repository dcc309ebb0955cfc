#pragma once
// What a label run gives back to its caller once it has ended.
#include <QString>
#include <QVariant>

struct ResultadoEtiqueta {
    // Labels begun, the failed last one included, out of the labels the run was to print
    // (an internal label prints once; a request for none prints one).
    int iteracaoEtiquetas = 0;
    int qtdEtiquetas = 0;
    // The last label passed its checks and, when the request prints, came out.
    bool retornoValidacaoTesteira = false;
    // The last label's box number and the plant code it was numbered with.
    QString numeroCaixa;
    QString codigoFabricaCodBar;
    // The last box recorded (LOTE_ENTRADA id); null when none was.
    QVariant idLoteEntradaGerado;
    // A raw-material return: the weight and the labels of the return left after the run.
    double pesoRetornoMateriaPrima = 0.0;
    double qtdeEtiquetaRetorno = 0.0;
};

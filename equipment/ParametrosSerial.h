#pragma once
// The settings of one serial device of the station as the ERP keeps them: port, rate, data
// bits, stop bits, parity and flow control. The scale, the barcode reader, the second reader,
// the pH reader and the carcass classifier each have one; the links take parity and flow
// control in these same values.
#include <QString>
#include <QtGlobal>

enum TParidadePeriferico { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };

enum TControleFluxo { cfNenhum, cfHardware, cfSoftware };

struct ParametrosSerial {
    QString Porta; // as the ERP names it ("COM3"), upper-cased
    qint32 BitsSegundos = 0;
    qint32 BitsDados = 0;
    double BitsParada = 0.0; // 1, 1.5 or 2
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
};

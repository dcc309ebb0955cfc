#pragma once
// The balance of a traced received item: what came in under it and what was already produced
// from it. A missing item reads as zeros and empty text.
#include "TDateTime.h"

#include <QString>

struct TRastreioOrigem {
    double idOrdemRecebimento = 0.0;
    TDateTime dataRecebimento;
    double idRastreioOrigem = 0.0;
    double pesoRecepcionado = 0.0;
    double pesoProduzido = 0.0;
    double saldoProduzir = 0.0;
    QString unidadeMedida;
};

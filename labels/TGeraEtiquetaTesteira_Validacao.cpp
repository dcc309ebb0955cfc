// Whether a label request may go on: the checks run before its box is recorded and printed.
#include "TGeraEtiquetaTesteira.h"

void TGeraEtiquetaTesteira::ValidarEtiqueta() {}

TRastreioOrigem TGeraEtiquetaTesteira::RetornaSaldoRastreio(double)
{
    return TRastreioOrigem();
}

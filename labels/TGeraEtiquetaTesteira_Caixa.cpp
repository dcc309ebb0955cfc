// The box behind each label: its number, and the records that requests may ask for.
#include "TGeraEtiquetaTesteira.h"

#include "NumeroCaixa.h"

QString TGeraEtiquetaTesteira::GerarNumeroCaixaEtiqueta()
{
    return GerarNumeroCaixa(dataBaseNameThread, etiqueta.idLinhaProducao, &etiqueta.codigoFabricaCodBar);
}

// The steps below belong to the box-recording options of a request (validaTesteira,
// geraLoteEntrada, atualizaLoteAbate, atualizaPrateleira, seta2ViaImpressa); the station's
// own box and error labels leave those options off.

void TGeraEtiquetaTesteira::GerarLoteEntrada() {}

void TGeraEtiquetaTesteira::AtualizarLoteAbate() {}

void TGeraEtiquetaTesteira::AtualizarPrateleira() {}

void TGeraEtiquetaTesteira::MarcarSegundaVia() {}

void TGeraEtiquetaTesteira::DesmarcarSegundaVia() {}

void TGeraEtiquetaTesteira::CancelarCaixa(const QString &) {}

void TGeraEtiquetaTesteira::MarcarRegistroAbate() {}

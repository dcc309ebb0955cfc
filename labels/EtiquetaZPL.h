#pragma once
// Template layouts: a ZPL program per printer resolution with "<<COLUMN>>" placeholders, filled
// once per row of the layout's statement and sent to the printer.
#include "TParametrosEtiquetaList.h"

#include <QString>

// Raises Excecao with the operator's message on every failure; rows already sent stay sent.
// sqlEtiqueta and resolucao, when not empty, replace the layout's statement and the station's
// printer resolution ("1" 203 dpi, "2" 300 dpi, "3" 600 dpi). Returns True.
bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &portaImpressora,
                         const QString &sqlEtiqueta, const QString &resolucao, double idLayoutExp);

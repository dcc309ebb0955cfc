#pragma once
// Template layouts: a ZPL program per printer resolution with "<<COLUMN>>" placeholders, filled
// once per row of the layout's statement and sent to the printer.
#include "TParametrosEtiquetaList.h"

#include <QString>

class TQuery;

// A template layout's statement and its program per printer resolution.
struct ModeloEtiquetaZPL {
    QString sql;
    QString zpl203;
    QString zpl300;
    QString zpl600;
};

// Raises Excecao with the operator's message on every failure; rows already sent stay sent.
// sqlEtiqueta and resolucao, when not empty, replace the layout's statement and the station's
// printer resolution ("1" 203 dpi, "2" 300 dpi, "3" 600 dpi). Returns True.
bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &portaImpressora,
                         const QString &sqlEtiqueta, const QString &resolucao, double idLayoutExp);
// The same with the layout and the resolution already read (ResolucaoImpressoraEstacao).
bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &portaImpressora,
                         const QString &sqlEtiqueta, const ModeloEtiquetaZPL &layout, const QString &resolucao,
                         double idLayoutExp);
// The printer resolution of this workstation's scale record; "1" when it has none.
QString ResolucaoImpressoraEstacao();

// Values placed into printer text. ZPL takes "^" and "~" as the start of a command wherever
// they stand, field data included, so a value holding them could end the label and print
// others. In a field that declares the field-hex form (^FH) they, and the field's hex
// indicator, are written as hex escapes and print as themselves; anywhere else they become
// blanks. anterior is the printer text that precedes the value.
QString ValorSeguroZPL(const QString &valor, QStringView anterior);
// Columns named with the "ZPL_" prefix hold printer commands that the layout's statement builds
// on purpose; their values go in as they are.
bool ColunaComandosZPL(const QString &nomeColuna);

// The value as the workstation writes it, for messages.
QString TextoValorEtiqueta(const QVariant &valor);
// Binds a value under a type code of the label parameters (text, integer, real, date,
// date-time), converting as the label statements do; a null value binds NULL. A value the type
// cannot take raises Excecao naming the parameter, never a silent zero.
void VincularValorEtiqueta(TQuery &q, const QString &nome, const QVariant &valor, quint8 tipo);

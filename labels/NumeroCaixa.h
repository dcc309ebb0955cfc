#pragma once
// Box numbers: the next value of the box sequence in the company's pattern, with the plant code
// of the production line appended when the company asks for it.
#include <QString>

class LeiturasDaCorrida;

// Every statement runs on the connection named dataBaseName. When the line's plant code can be
// read it replaces *codigoFabrica; when it cannot, *codigoFabrica keeps what the caller put
// there, and the suffix is built from that. Any later failure gives an empty number, so the box
// is still recorded, only without a number. With leituras, the line's plant code and company
// and the company's numbering settings are read once for the station's run; the sequence is
// always drawn.
QString GerarNumeroCaixa(const QString &dataBaseName, double idLinhaProducao, QString *codigoFabrica,
                         LeiturasDaCorrida *leituras = nullptr);

#pragma once
// The line that says why the station stopped, as one sentence in the operator's language. The
// causes are worded in Portuguese where they arise (the monitor log and the rows keep them so);
// the known ones are put into the operator's language here, and a system's own words (the
// database server's, the client library's) stay as the system wrote them, inside the sentence.
#include <QString>

class ErroBancoDados;

namespace FraseParada {

// "Parada por erro às 10:15:02: …" in the operator's language.
QString porErro(const QString &hora, const QString &causa);
// A cause in the operator's language: its known sentence translated, any
// " (o sistema informou: …)" kept word for word inside the translated frame. An unknown
// sentence stays as it came.
QString traduzir(const QString &causa);
// The cause of a database failure, in Portuguese for the log: the server's own message inside a
// sentence of the station's (unless it already is inside one).
QString doBanco(const ErroBancoDados &erro);

} // namespace FraseParada

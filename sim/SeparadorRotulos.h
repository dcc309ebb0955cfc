#pragma once
// Cuts the byte stream of one connection to a label printer's raw port into labels: a label
// ends with ^XZ (any case) and starts at the first non-blank byte after the previous one, so
// the line break a station adds after each label belongs to no label. A label may arrive over
// any number of reads.
#include <QByteArray>
#include <QList>

class SeparadorRotulos {
public:
    // The labels this read completed, in order.
    QList<QByteArray> acrescentar(const QByteArray &dados);
    // What is left once the connection closes: the bytes of a label that never got its ^XZ, or
    // empty when only blanks were left. The separator starts over afterwards.
    QByteArray encerrar();

private:
    QByteArray FPendente;
    qsizetype FVerificado = 0; // bytes of FPendente already searched for the end of a label
};

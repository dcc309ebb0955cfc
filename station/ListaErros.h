#pragma once
// The error-code table the operator opens from the station window ("Tabela de Erros
// PLC/ERP"): one row per code with its description and two sample PLC texts, where C stands
// for a product-code digit, S for a pre-label digit, T for the type character and P for a
// piece digit.
#include <QString>
#include <QStringList>
#include <QVector>

class Relatorio;
class TQuery;

namespace ListaErros {

struct Linha {
    QString codigo;
    QString descricao;
    QString label1;
    QString label2;
};

const QVector<Linha> &linhas();
// The statement of the window's Q_ListError: the rows above, in order, with every text bound.
void prepararConsulta(TQuery &consulta);
// The report over the open statement's rows.
void montarRelatorio(TQuery &consulta, Relatorio &relatorio);

} // namespace ListaErros

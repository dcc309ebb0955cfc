#pragma once
// The accounting inconsistencies the server recorded for a failed posting: a grid with the row
// count and the printed list "Relação Inconsistências Contabilização".
#include "Relatorio.h"
#include "TF_Single_Form5.h"
#include "TQuery.h"

class QLabel;
class QTableView;
class ModeloConsulta;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    // Closes and reopens Q_Inconsistencia; returns its row count.
    int reabrir();

    TQuery Q_Inconsistencia;
    QTableView *cxGrid1;
    QLabel *lblTotal;
    QToolButton *B_Imprime;
    Relatorio relatorio;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void B_ImprimeClick();
    // The report's rows and header, as printed.
    void RelatorioBeforePrint();

private:
    void FormCreate();
    ModeloConsulta *m_modelo;
};

#pragma once
// The ERP's lookup dialogs, created once when the module loads for the ERP's other screens.
// This one takes its statement and result column from the caller's settings and also gives
// every column of the chosen row.
#include "TF_PesquisaBase.h"

#include <QVariantMap>

class TF_PesquisaGlobal : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(const QString &nome = QStringLiteral("F_PesquisaGlobal"), QWidget *parent = nullptr);

    // Set by the caller before Open.
    QString SQLPesquisa;
    int ResultField = 1;
    bool Estilo = true;
    // Every column of the chosen row, by field name, after OK.
    QVariantMap Results;

    // True on OK; `resultado` takes the result column, Null when cancelled.
    bool Open(QVariant &resultado);
};

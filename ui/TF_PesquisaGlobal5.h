#pragma once
// The lookup dialog with an optional ordering column; its operator list starts with
// "Iniciado".
#include "TF_PesquisaBase.h"

class TF_PesquisaGlobal5 : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(const QString &nome = QStringLiteral("F_PesquisaGlobal5"), QWidget *parent = nullptr);

    // Columns, operator and field count from 1; colunaOrdem empty: the caller's order.
    // Null when cancelled.
    QVariant Open(const QString &sql, int campoResultado, QVariant &resultado, const QString &colunaOrdem = QString(),
                  bool estilo = true, int operadorPadrao = 1, int campoPadrao = 1);
};

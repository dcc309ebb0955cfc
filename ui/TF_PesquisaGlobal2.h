#pragma once
// The lookup dialog whose operator list starts with "Contendo" and whose search button is
// "&Pesquisar"; no ordering column.
#include "TF_PesquisaBase.h"

class TF_PesquisaGlobal2 : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(const QString &nome = QStringLiteral("F_PesquisaGlobal2"), QWidget *parent = nullptr);

    // Columns, operator and field count from 1. Null when cancelled.
    QVariant Open(const QString &sql, int campoResultado, QVariant &resultado, bool estilo = true,
                  int operadorPadrao = 1, int campoPadrao = 1);
};

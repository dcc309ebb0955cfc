#pragma once
// The shared lookup dialogs the module creates at start-up for the ERP's other screens.
#include <QDialog>

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(const QString &nome, QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName(nome);
        setWindowTitle(QStringLiteral("Pesquisa"));
    }
};

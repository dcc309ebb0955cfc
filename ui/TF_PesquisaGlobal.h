#pragma once
// The shared lookup dialogs the module creates at start-up for the ERP's other screens.
#include <QDialog>
#include <QEvent>

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(const QString &nome, QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName(nome);
        setWindowTitle(tr("Pesquisa"));
    }

protected:
    // Created when the module is loaded, before the host tells the language.
    void changeEvent(QEvent *evento) override
    {
        if (evento->type() == QEvent::LanguageChange)
            setWindowTitle(tr("Pesquisa"));
        QDialog::changeEvent(evento);
    }
};

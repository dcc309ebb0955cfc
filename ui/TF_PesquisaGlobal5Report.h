#pragma once
// The lookup dialog of the report filters: the rows with a "SEL" column of check boxes (select
// all, clear all, invert), and, when the rows have an active flag, check boxes to show the
// active and the inactive ones. It returns the result column of the chosen rows.
#include "TF_PesquisaBase.h"

#include <QVariantList>

class QCheckBox;
class ModeloSelecao;

class TF_PesquisaGlobal5Report : public TF_PesquisaBase {
    Q_OBJECT
public:
    struct Configuracao {
        QString sql;
        bool selecaoMultipla = true;
        // Empty: a column "ATIVO", when the statement mentions one.
        QString campoAtivo;
        int campoResultado = 1; // from 1
    };

    explicit TF_PesquisaGlobal5Report(const QString &nome = QStringLiteral("F_PesquisaGlobal5Report"),
                                      QWidget *parent = nullptr);

    // The checked rows shown (multiple selection) or the current row; empty when cancelled.
    QVariantList Open(const Configuracao &configuracao);

    QPushButton *b_SelecionarTodos;
    QPushButton *b_DesmarcarTodos;
    QPushButton *b_InverterSelecao;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;

    // The grid column of the active flag; -1 when the rows have none.
    int colunaAtivo() const;
    void filtrarAtivos();

protected:
    int colunaDoCampo(int campo) const override;
    void aposReabrir() override;
    void traduzirTextos() override;

private:
    void marcar(int modo); // 1 all, 0 none, -1 invert (rows shown only)
    QVariantList escolhidos(int campoResultado) const;
    ModeloSelecao *m_selecao;
    Configuracao m_configuracao;
    QString m_campoAtivo;
};

#pragma once
// The on-screen preview of a report: paging, go to a page through the page box, zoom, print,
// and a status line. The report is laid out the first time the page box takes the focus.
#include "TF_Global_Form5.h"

class QComboBox;
class QLabel;
class Relatorio;
class TNumEdit;
class VisualizadorRelatorio;

class TF_Preview : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);

    // Shows the report modally; the report must outlive the call.
    void Execute(Relatorio &relatorio);

    VisualizadorRelatorio *ppViewer1;
    QLabel *L_Status;
    QToolButton *B_Sair;
    QToolButton *B_Imprime;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton5;
    QToolButton *SpeedButton6;
    TNumEdit *NumEdit1;
    QComboBox *AdrockComboBox1;
    bool Executed = false;

    // The zoom box's entries, in order.
    static QStringList opcoesZoom();
    void B_ImprimeClick();
    void AdrockComboBox1Change(int indice);
    // Goes to the page typed in the page box.
    void NumEdit1Exit();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void gerarSeNecessario();
    bool NumEdit1KeyDown(QKeyEvent *evento);
    QAction *acao(const QString &nome, const QString &texto, const QKeySequence &tecla);
};

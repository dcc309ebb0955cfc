#pragma once
// What the four lookup dialogs share: the caller's SELECT in a grid, a typed search with its
// field, operator and case choices, ordering by a click on a column title, OK and Cancel.
#include "MontagemPesquisa.h"
#include "TQuery.h"

#include <QDialog>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;
class ModeloConsulta;

class TF_PesquisaBase : public QDialog {
    Q_OBJECT
public:
    // `operadores` are the search's own names (those of MontagemPesquisa); the box shows them in
    // the operator's language. `textoLocalizar` is the search button's source text in the
    // TF_PesquisaBase context.
    TF_PesquisaBase(const QString &nome, const QStringList &operadores, const char *textoLocalizar,
                    ModeloConsulta *modelo, QWidget *parent = nullptr);

    TQuery Query;
    QTableView *DBGrid1;
    QWidget *pnlPesquisa;
    QLineEdit *Word_Search;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QPushButton *btnOk;
    QPushButton *btnCancela;
    QPushButton *btnLocalizar;
    QMenu *PopupMenu1;
    QAction *Localizar1;
    QAction *Ok1;
    QAction *Cancela1;

    // Puts the typed search between the markers and reopens the query.
    void Localizar();
    // Orders by the grid column's field and reopens the query.
    void OrdenarPor(int coluna);
    MontagemPesquisa::Caixa caixa() const;
    ModeloConsulta *modelo() const { return m_modelo; }

protected:
    // Builds the statement, opens it and sets the search panel (style off: no panel, no
    // "&Localizar"); the defaults count from 1.
    void preparar(const QString &sqlChamador, const QString &colunaOrdem, bool estilo, int operadorPadrao, int campoPadrao);
    void reabrir();
    // Shows the dialog; true on OK. The query is closed when it returns.
    bool executar();
    // The current row's value of a column counted from 1; Null without a row.
    QVariant valorAtual(int campoResultado) const;
    // The grid column of a field of the query (a grid may add columns of its own).
    virtual int colunaDoCampo(int campo) const { return campo; }
    virtual void aposReabrir() {}
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // The dialogs are created when the module is loaded, before the host tells the language.
    void changeEvent(QEvent *evento) override;
    virtual void traduzirTextos();

private:
    ModeloConsulta *m_modelo;
    const char *m_textoLocalizar;
    QLabel *m_rotuloCampo;
};

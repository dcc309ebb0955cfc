/*
 * Runs a lookup in a dialog: the statement's rows fill a grid, the user narrows or reorders them
 * and picks one. The order of use is preparar, which builds the statement and loads it, then
 * executar, then valorAtual for the chosen row. Query.SQL is the shared state: Localizar and
 * OrdenarPor edit its lines through MontagemPesquisa and both end in reabrir, which refills
 * m_modelo. Searches and reorderings started from the window run inside executarProtegido, so a
 * failing query reaches the installed handler and not Qt's event loop.
 */
#include "TF_PesquisaBase.h"

#include "Desenhos.h"
#include "ManipuladorExcecoes.h"
#include "ModeloConsulta.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The hourglass while the server works.
struct CursorEspera {
    // Tied to a scope, so the cursor also comes back when opening the query throws.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

QPushButton *botao(QWidget *pai, const char *nome, Desenhos::Figura figura)
{
    auto *b = new QPushButton(Desenhos::icone(figura), QString(), pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Keeps a focused button from taking over Enter; btnOk is made the default explicitly.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TF_PesquisaBase::TF_PesquisaBase(const QString &nome, const QStringList &operadores, const char *textoLocalizar,
                                 ModeloConsulta *modelo, QWidget *parent)
    : QDialog(parent), m_modelo(modelo), m_textoLocalizar(textoLocalizar)
{
    setObjectName(nome);
    resize(720, 460);
    // The dialog becomes the model's owner and deletes it with its other children.
    m_modelo->setParent(this);

    pnlPesquisa = new QWidget(this);
    pnlPesquisa->setObjectName(QStringLiteral("pnlPesquisa"));
    Word_Search = new QLineEdit(pnlPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(pnlPesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(pnlPesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Each operator is stored twice: as the label, which gets translated, and as item data, which
    // stays the key that MontagemPesquisa::localizar understands.
    for (const QString &operador : operadores)
        ComboBox2->addItem(operador, operador);
    RadioMaiuscula = new QRadioButton(pnlPesquisa);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(pnlPesquisa);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(pnlPesquisa);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    RadioIdentico->setChecked(true);
    btnLocalizar = botao(pnlPesquisa, "btnLocalizar", Desenhos::Figura::Localizar);
    auto *grade = new QGridLayout(pnlPesquisa);
    grade->setContentsMargins(0, 0, 0, 0);
    m_rotuloCampo = new QLabel(pnlPesquisa);
    grade->addWidget(m_rotuloCampo, 0, 0);
    grade->addWidget(ComboBox1, 0, 1);
    grade->addWidget(ComboBox2, 0, 2);
    grade->addWidget(Word_Search, 0, 3);
    grade->addWidget(btnLocalizar, 0, 4);
    auto *caixas = new QHBoxLayout;
    for (QRadioButton *r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        caixas->addWidget(r);
    caixas->addStretch();
    grade->addLayout(caixas, 1, 1, 1, 4);
    grade->setColumnStretch(3, 1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setWordWrap(false);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    btnOk = botao(this, "btnOk", Desenhos::Figura::Ok);
    btnOk->setDefault(true);
    btnCancela = botao(this, "btnCancela", Desenhos::Figura::Cancelar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancela);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlPesquisa);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(botoes);

    PopupMenu1 = new QMenu(this);
    Localizar1 = PopupMenu1->addAction(QString());
    Localizar1->setShortcut(QKeySequence(Qt::Key_F3));
    Ok1 = PopupMenu1->addAction(QString());
    Cancela1 = PopupMenu1->addAction(QString());
    // Added to the dialog too, so F3 works while the pop-up menu is closed.
    addAction(Localizar1);

    // Makes a slot from a member function, run under executarProtegido. The inner lambda copies
    // this and m, so nothing refers to the local variables of this constructor after it returns.
    auto protegido = [this](void (TF_PesquisaBase::*m)()) {
        return [this, m] { ManipuladorExcecoes::executarProtegido([this, m] { (this->*m)(); }); };
    };
    connect(btnLocalizar, &QPushButton::clicked, this, protegido(&TF_PesquisaBase::Localizar));
    connect(Localizar1, &QAction::triggered, this, protegido(&TF_PesquisaBase::Localizar));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(Ok1, &QAction::triggered, this, &QDialog::accept);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cancela1, &QAction::triggered, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ManipuladorExcecoes::executarProtegido([this, coluna] { OrdenarPor(coluna); }); });
    // For a scrolling view the point is relative to the viewport, not to the widget with its
    // headers, hence the mapping through viewport().
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    // Without the filter, Enter in the search box would go on to the dialog and press its default
    // button.
    Word_Search->installEventFilter(this);
    // The qualified name states what happens anyway: during this constructor no override of a
    // derived class can run.
    TF_PesquisaBase::traduzirTextos();
}

void TF_PesquisaBase::changeEvent(QEvent *evento)
{
    if (evento->type() == QEvent::LanguageChange)
        traduzirTextos();
    QDialog::changeEvent(evento);
}

void TF_PesquisaBase::traduzirTextos()
{
    setWindowTitle(tr("Pesquisa "));
    m_rotuloCampo->setText(tr("Campo:"));
    // Labels are made from the stored key and not from the shown text, so the language can change
    // any number of times.
    for (int i = 0; i < ComboBox2->count(); ++i)
        ComboBox2->setItemText(i, MontagemPesquisa::nomeOperador(ComboBox2->itemData(i).toString()));
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
    btnLocalizar->setText(tr(m_textoLocalizar));
    btnLocalizar->setToolTip(tr("Localiza um registro"));
    btnOk->setText(tr("&OK"));
    btnCancela->setText(tr("&Cancela"));
    Localizar1->setText(tr("&Localizar"));
    // Text after the tab appears in the menu's shortcut column without registering a shortcut.
    Ok1->setText(tr("OK") + QStringLiteral("\tEnter"));
    Cancela1->setText(tr("Cancela"));
}

bool TF_PesquisaBase::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter in the search box searches; elsewhere it closes with OK.
    if (objeto == Word_Search && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ManipuladorExcecoes::executarProtegido([this] { Localizar(); });
            // The key stops here, so the same Enter does not also accept the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

MontagemPesquisa::Caixa TF_PesquisaBase::caixa() const
{
    if (RadioMaiuscula->isChecked())
        return MontagemPesquisa::Caixa::Maiusculas;
    if (RadioMinuscula->isChecked())
        return MontagemPesquisa::Caixa::Minusculas;
    return MontagemPesquisa::Caixa::Identico;
}

// Loads a new statement and resets the search controls. campoPadrao and operadorPadrao count from
// 1; estilo false leaves a plain list without any search controls.
void TF_PesquisaBase::preparar(const QString &sqlChamador, const QString &colunaOrdem, bool estilo, int operadorPadrao,
                               int campoPadrao)
{
    Query.Close();
    Query.SQL = MontagemPesquisa::montar(sqlChamador, colunaOrdem);
    Word_Search->clear();
    // Has to come before the field list is filled, because the field names are those of the loaded
    // result.
    reabrir();
    pnlPesquisa->setVisible(estilo);
    btnLocalizar->setVisible(estilo);
    Localizar1->setVisible(estilo);
    // Hiding the panel is not enough: the action belongs to the dialog, so it is disabled to keep
    // F3 from searching.
    Localizar1->setEnabled(estilo);
    ComboBox1->clear();
    for (const QString &campo : m_modelo->campos()) {
        // ROWID is left out of the choice, so positions in this box can differ from the model's
        // columns. That is why Localizar passes the field's name and not its index.
        if (campo.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) != 0)
            ComboBox1->addItem(campo);
    }
    // Out-of-range positions are pulled in: with two fields, 3 selects the second and 0 the first.
    // The inner qMax keeps the upper limit from falling to -1 when there are no fields.
    ComboBox1->setCurrentIndex(qBound(0, campoPadrao - 1, qMax(0, ComboBox1->count() - 1)));
    ComboBox2->setCurrentIndex(qBound(0, operadorPadrao - 1, ComboBox2->count() - 1));
    (estilo ? static_cast<QWidget *>(Word_Search) : static_cast<QWidget *>(DBGrid1))->setFocus();
}

void TF_PesquisaBase::reabrir()
{
    CursorEspera espera;
    // Closed and opened again so that the statement runs with its edited lines.
    Query.Close();
    Query.Open();
    m_modelo->carregar(Query);
    DBGrid1->resizeColumnsToContents();
    // With the first row current, OK pressed at once already has a row for valorAtual.
    if (m_modelo->rowCount() > 0)
        DBGrid1->selectRow(0);
    // Comes last, when the new rows are in the model and the grid is sized and positioned.
    aposReabrir();
}

void TF_PesquisaBase::Localizar()
{
    // No field to search on: the statement stays as it is.
    if (ComboBox1->currentText().isEmpty())
        return;
    // The statement is rewritten before the value is bound, because this step puts :PESQUISA into
    // it. An empty search box with "Contendo" gives the pattern %%, which matches every text that
    // is not null.
    const QString valor = MontagemPesquisa::localizar(Query.SQL, ComboBox1->currentText(), ComboBox2->currentData().toString(), caixa(),
                                                      Word_Search->text());
    Query.ParamByName(MontagemPesquisa::kParametro).AsString(valor);
    reabrir();
}

void TF_PesquisaBase::OrdenarPor(int coluna)
{
    // Looks for the field shown in the clicked column, since colunaDoCampo decides where a field
    // appears. A column without a field changes nothing. The search condition, if there is one,
    // stays in the statement.
    for (int campo = 0; campo < m_modelo->campos().size(); ++campo) {
        if (colunaDoCampo(campo) == coluna) {
            MontagemPesquisa::ordenar(Query.SQL, m_modelo->campos().at(campo));
            reabrir();
            return;
        }
    }
}

bool TF_PesquisaBase::executar()
{
    const bool ok = exec() == QDialog::Accepted;
    // Closes the query on OK and on cancel alike; valorAtual still works, as it reads the model's
    // copies.
    Query.Close();
    return ok;
}

QVariant TF_PesquisaBase::valorAtual(int campoResultado) const
{
    const QModelIndex atual = DBGrid1->currentIndex();
    // campoResultado counts from 1 over the model's fields, ROWID included: 1 reads column 0. With
    // no current row, or a number outside the fields, the result is an invalid QVariant.
    if (!atual.isValid() || campoResultado < 1)
        return QVariant();
    return m_modelo->valor(atual.row(), campoResultado - 1);
}

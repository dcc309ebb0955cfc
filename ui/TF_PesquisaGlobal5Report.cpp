/*
 * Lets the user pick one or several rows of a query and returns one column of them. A model puts a
 * check box column in front of the query's columns and keeps the marks in a list beside the rows,
 * so grid columns are one higher than query fields. The dialog hides rows by their active flag in
 * the grid only; the model still holds them, and both the marking buttons and the final collection
 * skip what is hidden. Opening must settle the flag's field name before the query is opened,
 * because the filter depends on it.
 */
#include "TF_PesquisaGlobal5Report.h"

#include "ModeloConsulta.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The query's rows behind a first column "SEL" of check boxes.
class ModeloSelecao : public ModeloConsulta {
public:
    using ModeloConsulta::ModeloConsulta;
    // One mark per row, indexed by model row. aposReabrir() sizes it; setData() writes by index
    // and relies on that size.
    QVector<bool> marcados;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ModeloConsulta::columnCount(parent) + 1;
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid())
            return QVariant();
        // value() gives false past the end of the list, so a row without a mark yet is drawn
        // unchecked. Other roles return nothing, which leaves the cell with the box alone.
        if (index.column() == 0)
            return role == Qt::CheckStateRole ? QVariant(marcados.value(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
        // The base counts columns without SEL: grid column 1 is asked of it as column 0.
        return ModeloConsulta::data(this->index(index.row(), index.column() - 1), role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        marcados[index.row()] = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        return index.column() == 0 ? f | Qt::ItemIsUserCheckable : f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && section == 0)
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("SEL")) : QVariant();
        // Only column titles shift by one; vertical sections are rows and keep their number.
        return ModeloConsulta::headerData(orientation == Qt::Horizontal ? section - 1 : section, orientation, role);
    }
    // Replaces each mark by what `novo` returns for its row and present mark, then announces the
    // whole column once instead of row by row.
    void marcarTudo(const std::function<bool(int, bool)> &novo)
    {
        for (int i = 0; i < marcados.size(); ++i)
            marcados[i] = novo(i, marcados[i]);
        // With no rows the last index would be row -1, which is no valid cell to announce.
        if (!marcados.isEmpty())
            emit dataChanged(index(0, 0), index(int(marcados.size()) - 1, 0), {Qt::CheckStateRole});
    }
};

namespace {

// The ERP's active flags: 1, S(im), A(tivo), T(rue).
bool ehAtivo(const QString &valor)
{
    // Spaces and case don't matter: " s " becomes "S" and counts as active. Any text outside the
    // list, the empty one included, counts as inactive.
    const QString v = valor.trimmed().toUpper();
    return v == QLatin1String("1") || v == QLatin1String("S") || v == QLatin1String("SIM") || v == QLatin1String("A")
        || v == QLatin1String("T") || v == QLatin1String("TRUE") || v == QLatin1String("ATIVO");
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(const QString &nome, QWidget *parent)
    : TF_PesquisaBase(nome, MontagemPesquisa::operadores(), QT_TRANSLATE_NOOP("TF_PesquisaBase", "&Localizar"),
                      new ModeloSelecao, parent)
{
    // The cast holds because the constructor hands the base a ModeloSelecao.
    m_selecao = static_cast<ModeloSelecao *>(modelo());
    b_SelecionarTodos = new QPushButton(this);
    b_SelecionarTodos->setObjectName(QStringLiteral("b_SelecionarTodos"));
    b_DesmarcarTodos = new QPushButton(this);
    b_DesmarcarTodos->setObjectName(QStringLiteral("b_DesmarcarTodos"));
    b_InverterSelecao = new QPushButton(this);
    b_InverterSelecao->setObjectName(QStringLiteral("b_InverterSelecao"));
    chkAtivos = new QCheckBox(this);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(this);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setChecked(true);
    auto *linha = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao, chkAtivos, chkInativos})
        linha->addWidget(w);
    linha->addStretch();
    static_cast<QVBoxLayout *>(layout())->insertLayout(2, linha);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of these.
    for (QPushButton *b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        b->setAutoDefault(false);
    connect(b_SelecionarTodos, &QPushButton::clicked, this, [this] { marcar(1); });
    connect(b_DesmarcarTodos, &QPushButton::clicked, this, [this] { marcar(0); });
    connect(b_InverterSelecao, &QPushButton::clicked, this, [this] { marcar(-1); });
    connect(chkAtivos, &QCheckBox::toggled, this, &TF_PesquisaGlobal5Report::filtrarAtivos);
    connect(chkInativos, &QCheckBox::toggled, this, &TF_PesquisaGlobal5Report::filtrarAtivos);
    // While the base constructor runs, a virtual call can't reach this override, so the new
    // buttons get their texts here.
    TF_PesquisaGlobal5Report::traduzirTextos();
}

void TF_PesquisaGlobal5Report::traduzirTextos()
{
    TF_PesquisaBase::traduzirTextos();
    b_SelecionarTodos->setText(tr("Selecionar todos"));
    b_DesmarcarTodos->setText(tr("Desmarcar todos"));
    b_InverterSelecao->setText(tr("Inverter seleção"));
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
}

int TF_PesquisaGlobal5Report::colunaDoCampo(int campo) const
{
    // Field 0 of the query stands in grid column 1, after SEL.
    return campo + 1;
}

int TF_PesquisaGlobal5Report::colunaAtivo() const
{
    // This is the field's index in the query, without the shift for SEL, because filtrarAtivos()
    // hands it to the model and not to the grid.
    return m_campoAtivo.isEmpty() ? -1 : m_selecao->indiceCampo(m_campoAtivo);
}

void TF_PesquisaGlobal5Report::aposReabrir()
{
    // A new list for the rows now loaded: earlier marks are dropped, as the same row number may
    // now be another record.
    m_selecao->marcados = QVector<bool>(m_selecao->rowCount(), false);
    filtrarAtivos();
}

void TF_PesquisaGlobal5Report::filtrarAtivos()
{
    const int coluna = colunaAtivo();
    for (int i = 0; i < m_selecao->rowCount(); ++i) {
        // Without a flag field each row is shown. Otherwise the flag picks which box decides: a
        // row with "S" is hidden when chkAtivos is off, whatever chkInativos says.
        const bool mostrar = coluna < 0 || (ehAtivo(m_selecao->texto(i, coluna)) ? chkAtivos->isChecked() : chkInativos->isChecked());
        DBGrid1->setRowHidden(i, !mostrar);
    }
}

void TF_PesquisaGlobal5Report::marcar(int modo)
{
    m_selecao->marcarTudo([this, modo](int linha, bool atual) {
        // A hidden row keeps its mark, so it comes back unchanged when the filter shows it again.
        if (DBGrid1->isRowHidden(linha))
            return atual;
        return modo < 0 ? !atual : modo == 1;
    });
}

QVariantList TF_PesquisaGlobal5Report::escolhidos(int campoResultado) const
{
    QVariantList valores;
    // In single selection the marks are ignored and the current row alone counts; without one the
    // list is empty.
    if (!m_configuracao.selecaoMultipla) {
        const QModelIndex atual = DBGrid1->currentIndex();
        if (atual.isValid())
            valores << m_selecao->valor(atual.row(), campoResultado - 1);
        return valores;
    }
    for (int i = 0; i < m_selecao->rowCount(); ++i) {
        // Fields count from 1 for the caller and from 0 in the model. A row marked and then
        // filtered out is not returned.
        if (m_selecao->marcados.value(i) && !DBGrid1->isRowHidden(i))
            valores << m_selecao->valor(i, campoResultado - 1);
    }
    return valores;
}

QVariantList TF_PesquisaGlobal5Report::Open(const Configuracao &configuracao)
{
    m_configuracao = configuracao;
    m_campoAtivo = configuracao.campoAtivo.trimmed();
    // The text may also match inside a longer word such as INATIVO; colunaAtivo() then decides by
    // the fields the query really has.
    if (m_campoAtivo.isEmpty() && configuracao.sql.contains(QLatin1String("ATIVO"), Qt::CaseInsensitive))
        m_campoAtivo = QStringLiteral("ATIVO");
    for (QWidget *w : std::initializer_list<QWidget *>{b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        w->setVisible(configuracao.selecaoMultipla);
    preparar(configuracao.sql, QString(), true, 1, 1);
    DBGrid1->setColumnHidden(0, !configuracao.selecaoMultipla);
    // Asked after preparar(), since the field is looked up in the opened query.
    const bool temAtivo = colunaAtivo() >= 0;
    chkAtivos->setVisible(temAtivo);
    chkInativos->setVisible(temAtivo);
    if (!executar())
        return {};
    return escolhidos(configuracao.campoResultado);
}

/*
 * Pages through a statement with a limit and an offset, and keeps the cells as finished text, so
 * painting the grid never queries the database. reabrir reads the first page and resets the model;
 * fetchMore appends the next one, using the number of rows held as the offset. Both go through
 * lerPagina. The date and line of the last successful reabrir are kept, so later pages use the
 * same filter.
 */
#include "ModeloMainTable.h"

#include "FormatoLocal.h"
#include "TQuery.h"

// Only the statement's text is taken from the window's query; each page runs on a query object of
// its own.
ModeloMainTable::ModeloMainTable(const TQuery &mainTable, QObject *parent)
    : QAbstractTableModel(parent), m_sql(mainTable.SQL)
{
    // mensagem() reads the last column, so "Mensagem" has to stay at the end. The second value of
    // each entry is the field name looked up in the statement's result.
    m_colunas = {
        {tr("Registro"), QStringLiteral("data_criacao"), false},
        {tr("Serial"), QStringLiteral("id_pre_etiqueta"), false},
        {tr("Produto"), QStringLiteral("codigo_produto"), false},
        {tr("Descrição"), QStringLiteral("descproduto"), false},
        {tr("Peso Bruto"), QStringLiteral("peso"), true},
        {tr("Tara"), QStringLiteral("tara"), true},
        {tr("Peso Liquido"), QStringLiteral("peso_liquido"), true},
        {tr("Qtd"), QStringLiteral("qtd_pecas"), false},
        {tr("OP"), QStringLiteral("op"), false},
        {tr("Número"), QStringLiteral("numero_caixa"), false},
        {tr("Mensagem"), QStringLiteral("mensagem"), false},
    };
}

void ModeloMainTable::reabrir(const QDate &dataCriacao, double idLinhaProducao)
{
    // Read before forgetting: a refresh that fails (the server away) leaves the rows shown.
    bool fim = false;
    QVector<QStringList> pagina = lerPagina(dataCriacao, idLinhaProducao, 0, fim);
    beginResetModel();
    m_data = dataCriacao;
    m_linha = idLinhaProducao;
    m_aberta = true;
    m_linhas = std::move(pagina);
    // The end mark was read into a local and is stored together with the rows, so a failed read
    // changes neither.
    m_fim = fim;
    endResetModel();
}

void ModeloMainTable::fechar()
{
    beginResetModel();
    m_aberta = false;
    m_linhas.clear();
    m_fim = true;
    endResetModel();
}

// Runs the statement for one page starting at row inicio. fim is written only after the whole page
// is read, so an exception leaves the caller's value as it was.
QVector<QStringList> ModeloMainTable::lerPagina(const QDate &dataCriacao, double idLinhaProducao, int inicio, bool &fim)
{
    TQuery consulta;
    consulta.SQL = m_sql;
    consulta.ParamByName(QStringLiteral("data_criacao")).AsDate(dataCriacao);
    consulta.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(idLinhaProducao);
    consulta.ParamByName(QStringLiteral("pagina_limite")).AsInteger(kTamanhoPagina);
    consulta.ParamByName(QStringLiteral("pagina_inicio")).AsInteger(inicio);
    consulta.Open();
    const FormatoLocal &formato = FormatoLocal::atual();
    QVector<QStringList> pagina;
    for (; !consulta.Eof(); consulta.Next()) {
        QStringList linha;
        for (const Coluna &coluna : std::as_const(m_colunas)) {
            const TField campo = consulta.FieldByName(coluna.campo);
            // A null weight is not formatted as a number, so it is not turned into a zero weight.
            if (coluna.peso && !campo.IsNull())
                linha << formato.FormatFloat(QStringLiteral(",0.000"), campo.AsFloat());
            else
                linha << campo.AsString();
        }
        pagina << linha;
    }
    // A short page means the end. With exactly 28 rows the first page is full and fim stays false;
    // the next read, at offset 28, comes back empty and sets it.
    fim = pagina.size() < kTamanhoPagina;
    return pagina;
}

// The table is flat: a valid parent is a cell, and cells have no children.
int ModeloMainTable::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_linhas.size(); }

int ModeloMainTable::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_colunas.size(); }

QVariant ModeloMainTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_linhas[index.row()].value(index.column());
    if (role == Qt::TextAlignmentRole && m_colunas[index.column()].peso)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloMainTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_colunas.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_colunas[section].titulo;
    if (role == Qt::TextAlignmentRole && m_colunas[section].peso)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool ModeloMainTable::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_aberta && !m_fim;
}

void ModeloMainTable::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<QStringList> pagina;
    try {
        // The rows already held are the offset: with 28 rows shown, the next page starts at row
        // 28, counting from zero.
        pagina = lerPagina(m_data, m_linha, m_linhas.size(), m_fim);
    } catch (const std::exception &erro) {
        m_fim = true; // a failing page stops the scrolling; the next refresh starts over
        qWarning("Página seguinte da grade não lida: %s", erro.what());
        return;
    }
    // An empty page must not reach beginInsertRows, whose last row would then come before its
    // first.
    if (pagina.isEmpty())
        return;
    beginInsertRows(QModelIndex(), m_linhas.size(), m_linhas.size() + pagina.size() - 1);
    m_linhas += pagina;
    endInsertRows();
}

// A row out of range gives an empty string, which corDaMensagem maps to no colour.
QString ModeloMainTable::mensagem(int linha) const
{
    return linha >= 0 && linha < m_linhas.size() ? m_linhas[linha].value(m_colunas.size() - 1) : QString();
}

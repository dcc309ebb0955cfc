/*
 * Copies a query's result into memory, each cell once as text and once as a typed value, and
 * answers the grid from those copies. carregar fills them between the two reset calls that make
 * attached views read everything again; the accessors and the Qt overrides only read, and need no
 * open query.
 */
#include "ModeloConsulta.h"

#include "TQuery.h"

void ModeloConsulta::carregar(TQuery &consulta, const QStringList &campos, const QStringList &titulos)
{
    beginResetModel();
    m_campos = campos;
    if (m_campos.isEmpty()) {
        for (int i = 0; i < consulta.FieldCount(); ++i)
            m_campos << consulta.Fields(i).FieldName();
    }
    // Titles count only when there is one per field: three fields with two titles show the field
    // names.
    m_titulos = titulos.size() == m_campos.size() ? titulos : m_campos;
    m_textos.clear();
    m_valores.clear();
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        QStringList textos;
        QVector<QVariant> valores;
        for (const QString &campo : std::as_const(m_campos)) {
            const TField f = consulta.FieldByName(campo);
            textos << f.AsString();
            valores << f.AsVariant();
        }
        m_textos << textos;
        m_valores << valores;
    }
    endResetModel();
}

void ModeloConsulta::limpar()
{
    // The columns and their titles stay; only the rows go.
    beginResetModel();
    m_textos.clear();
    m_valores.clear();
    endResetModel();
}

QString ModeloConsulta::texto(int linha, int coluna) const
{
    // value() gives an empty result outside the range, so a bad row or column yields an empty
    // string.
    return m_textos.value(linha).value(coluna);
}

QVariant ModeloConsulta::valor(int linha, int coluna) const
{
    return m_valores.value(linha).value(coluna);
}

int ModeloConsulta::indiceCampo(const QString &campo) const
{
    for (int i = 0; i < m_campos.size(); ++i) {
        if (m_campos[i].compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ModeloConsulta::rowCount(const QModelIndex &parent) const
{
    // A cell has no child rows in a table.
    return parent.isValid() ? 0 : int(m_textos.size());
}

int ModeloConsulta::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_campos.size());
}

QVariant ModeloConsulta::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return texto(index.row(), index.column());
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_titulos.value(section);
    return section + 1;
}

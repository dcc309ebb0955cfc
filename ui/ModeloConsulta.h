#pragma once
// The rows of an open query for a grid: every row read at once (lookups and report windows
// show short lists), each value as the workstation writes it.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class TQuery;

class ModeloConsulta : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Columns: the given fields with their titles, or every field of the query under its name.
    void carregar(TQuery &consulta, const QStringList &campos = {}, const QStringList &titulos = {});
    void limpar();

    const QStringList &campos() const { return m_campos; }
    QString texto(int linha, int coluna) const;
    QVariant valor(int linha, int coluna) const;
    // -1 when absent (compared without regard to case).
    int indiceCampo(const QString &campo) const;
    QVector<QStringList> linhasTexto() const { return m_textos; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_campos;
    QStringList m_titulos;
    QVector<QStringList> m_textos;
    QVector<QVector<QVariant>> m_valores;
};

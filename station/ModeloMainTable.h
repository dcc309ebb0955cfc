#pragma once
// The grid's rows: the window's MainTable statement read a page of 28 rows at a time, so a
// busy day's log costs one page per refresh until the operator scrolls further.
#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <QVector>

class TQuery;

class ModeloMainTable : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kTamanhoPagina = 28;

    ModeloMainTable(const TQuery &mainTable, QObject *parent = nullptr);

    // Reads the first page for the date and line (0 = all lines) in place of the rows shown;
    // raises, with the rows left as they were, when it cannot be read.
    void reabrir(const QDate &dataCriacao, double idLinhaProducao);
    void fechar();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The "Mensagem" column of a row, for the colours.
    QString mensagem(int linha) const;

private:
    struct Coluna {
        QString titulo;
        QString campo;
        bool peso;
    };
    QVector<QStringList> lerPagina(const QDate &dataCriacao, double idLinhaProducao, int inicio, bool &fim);

    QStringList m_sql;
    QVector<Coluna> m_colunas;
    QVector<QStringList> m_linhas;
    QDate m_data;
    double m_linha = 0;
    bool m_aberta = false;
    bool m_fim = true;
};

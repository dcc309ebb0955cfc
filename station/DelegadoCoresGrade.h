#pragma once
// Paints each grid row by the error code in its message. The colours are asked for at paint
// time, so recolouring a legend panel recolours the grid.
#include <QStyledItemDelegate>
#include <functional>

class ModeloMainTable;

class DelegadoCoresGrade : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoCoresGrade(const ModeloMainTable *modelo, std::function<QColor(const QString &mensagem)> cor,
                       QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ModeloMainTable *m_modelo;
    std::function<QColor(const QString &)> m_cor;
};

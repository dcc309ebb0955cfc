#include "DelegadoCoresGrade.h"

#include "ModeloMainTable.h"

#include <QPainter>

DelegadoCoresGrade::DelegadoCoresGrade(const ModeloMainTable *modelo,
                                       std::function<QColor(const QString &)> cor, QObject *parent)
    : QStyledItemDelegate(parent), m_modelo(modelo), m_cor(std::move(cor))
{
}

void DelegadoCoresGrade::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QColor cor = m_cor(m_modelo->mensagem(index.row()));
    if (cor.isValid())
        painter->fillRect(option.rect, cor);
    QStyledItemDelegate::paint(painter, option, index);
}

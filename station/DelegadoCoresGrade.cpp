/*
 * Draws a cell in layers: the colour chosen for the row's message, then the standard content with
 * the selected and focused states taken out, then this cell's part of the selection frame. The
 * model is used but not owned, so it must outlive the delegate.
 */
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
    // The row number goes straight to m_modelo, so the view has to show that model's rows in the
    // same order.
    const QColor cor = m_cor(m_modelo->mensagem(index.row()));
    if (cor.isValid())
        painter->fillRect(option.rect, cor);
    // The selected row keeps its colour, which says what happened to the box; a frame around
    // the row marks it instead of the style's fill.
    QStyleOptionViewItem opcao = option;
    const bool selecionada = opcao.state.testFlag(QStyle::State_Selected);
    opcao.state.setFlag(QStyle::State_Selected, false);
    opcao.state.setFlag(QStyle::State_HasFocus, false);
    QStyledItemDelegate::paint(painter, opcao, index);
    if (!selecionada)
        return;
    painter->save();
    QPen caneta(kCorMoldura, kEspessuraMoldura);
    caneta.setJoinStyle(Qt::MiterJoin);
    painter->setPen(caneta);
    // A pen is centred on its line: 3 pixels wide, it would spill 1.5 into the neighbouring cells,
    // so the rectangle shrinks by that much.
    const QRectF r = QRectF(option.rect).adjusted(kEspessuraMoldura / 2.0, kEspessuraMoldura / 2.0,
                                                  -kEspessuraMoldura / 2.0, -kEspessuraMoldura / 2.0);
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // Only the first and last columns draw upright sides, so the cells of a row join into one
    // frame.
    if (index.column() == 0)
        painter->drawLine(r.topLeft(), r.bottomLeft());
    if (index.column() == index.model()->columnCount() - 1)
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}

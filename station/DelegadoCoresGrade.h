#pragma once
// Paints each grid row by the error code in its message, selected or not (a frame marks the
// selected row). The colours are asked for at paint time, so recolouring a legend panel
// recolours the grid.
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class ModeloMainTable;

class DelegadoCoresGrade : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoCoresGrade(const ModeloMainTable *modelo, std::function<QColor(const QString &mensagem)> cor,
                       QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kEspessuraMoldura = 3;
    static inline const QColor kCorMoldura{0, 0, 160};

private:
    const ModeloMainTable *m_modelo;
    std::function<QColor(const QString &)> m_cor;
};

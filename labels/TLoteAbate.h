#pragma once
// One slaughter lot of a box and the pieces the box takes from it.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

struct TLoteAbate {
    QVariant idLoteAbate;
    QVariant quantidadePeca;
};

// The box's slaughter lots as the caller lists them: a text per item and the lot it names.
// The caller's request and the label thread's copy share the list; the thread drops it once the
// pieces have been added to the lots, so the caller must not rely on it after the request.
using ListaLoteAbate = QList<std::pair<QString, std::shared_ptr<TLoteAbate>>>;

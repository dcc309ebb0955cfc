/*
 * Holds bind records by pointer, so what Get and GetParam return can be edited in place and stays
 * valid only while the list lives.
 */
#include "TParametrosEtiquetaList.h"

#include "Excecao.h"

#include <QLocale>

TParametrosEtiquetaList::~TParametrosEtiquetaList()
{
    qDeleteAll(m_itens);
}

int TParametrosEtiquetaList::Add(PParametrosEtiqueta item)
{
    // Must come from new and be added once, since the destructor deletes every entry.
    m_itens.append(item);
    return static_cast<int>(m_itens.size()) - 1;
}

PParametrosEtiqueta TParametrosEtiquetaList::Get(int index) const
{
    // On an empty list even index 0 throws.
    if (index < 0 || index >= m_itens.size())
        throw Excecao(QStringLiteral("Índice de parâmetro fora dos limites: %1").arg(index));
    return m_itens.at(index);
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString &ParamName) const
{
    const QLocale local;
    const QString procurado = local.toUpper(ParamName);
    for (PParametrosEtiqueta item : m_itens) {
        if (local.toUpper(item->nome) == procurado)
            return item;
    }
    return nullptr;
}

/*
 * Keeps running totals for one line and date. carregar replaces the whole state with what was
 * read, and registrar adds one new row at a time, with m_chaves stopping a row from counting
 * twice. When registrar answers OutroItem, the caller reads the new item and passes it to
 * definirItem.
 */
#include "ProducaoDoDia.h"

#include <QRegularExpression>
#include <algorithm>

void ProducaoDoDia::carregar(const Leitura &leitura, const QDateTime &agora)
{
    // Copies only the Figuras part; the recent rows become keys and times below.
    m_figuras = leitura;
    m_chaves.clear();
    m_horasCaixas.clear();
    for (const Leitura::Recente &recente : leitura.recentes) {
        // Ages are taken back from the caller's clock, so both times compared later come from the
        // same clock.
        const QDateTime hora = agora.addSecs(-recente.segundos);
        m_chaves.insert(chave(recente.id, recente.lote), hora);
        if (recente.lote > 0)
            m_horasCaixas.append(hora);
    }
    // esquecerAntigas relies on ascending times.
    std::sort(m_horasCaixas.begin(), m_horasCaixas.end());
}

// A box's own row is known by its box, which both sides know; an error row by its row.
QString ProducaoDoDia::chave(qint64 id, qint64 lote)
{
    return lote > 0 ? QStringLiteral("caixa %1").arg(lote) : QStringLiteral("linha %1").arg(id);
}

ProducaoDoDia::Efeito ProducaoDoDia::registrar(const RegistroProducao &registro, const QDateTime &agora)
{
    const bool daLinha = m_figuras.linha == 0 || registro.linha == m_figuras.linha;
    // A row with neither box nor row number has no key to be recognised by.
    if (!m_figuras.hoje || !daLinha || (registro.lote <= 0 && registro.id <= 0))
        return Efeito::Ignorado;
    esquecerAntigas(agora);
    const QString k = chave(registro.id, registro.lote);
    if (m_chaves.contains(k))
        return Efeito::Ignorado;
    m_chaves.insert(k, agora);
    m_figuras.ultimo = Ultimo{registro.peso, registro.lote > 0, registro.erro};
    if (registro.lote <= 0) {
        ++m_figuras.erros;
        return Efeito::Contado;
    }
    ++m_figuras.caixas;
    m_figuras.pesoLiquido += registro.peso;
    m_horasCaixas.append(agora);
    std::optional<Item> &item = m_figuras.item;
    // The shown item's progress is left alone when the box belongs to another. Without an item
    // number there is nothing to read, so the row is just counted.
    if (!item || item->id != registro.item || item->ordem != registro.ordem)
        return registro.item > 0 ? Efeito::OutroItem : Efeito::Contado;
    item->produzido += item->emCaixas ? 1.0 : registro.peso;
    return Efeito::Contado;
}

void ProducaoDoDia::esquecerAntigas(const QDateTime &agora)
{
    const QDateTime limite = agora.addSecs(-kJanelaRitmoSegundos);
    // Finds the first time still inside the window; everything before it is dropped.
    const auto antigas = std::find_if(m_horasCaixas.cbegin(), m_horasCaixas.cend(),
                                      [&](const QDateTime &hora) { return hora > limite; });
    m_horasCaixas.erase(m_horasCaixas.cbegin(), antigas);
    // The keys only guard against a row both read and handed over: a stretch is ample.
    m_chaves.removeIf([&](QHash<QString, QDateTime>::iterator it) { return it.value() <= limite; });
}

double ProducaoDoDia::caixasPorMinuto(const QDateTime &agora) const
{
    const QDateTime limite = agora.addSecs(-kJanelaRitmoSegundos);
    // Filters again by time, since old entries are removed only when a new row arrives.
    const auto recentes = std::count_if(m_horasCaixas.cbegin(), m_horasCaixas.cend(),
                                        [&](const QDateTime &hora) { return hora > limite && hora <= agora; });
    // 25 boxes in the 600 seconds give 25 * 60 / 600 = 2.5 per minute.
    return double(recentes) * 60.0 / kJanelaRitmoSegundos;
}

double ProducaoDoDia::pesoDaLeitura(const QString &leitura)
{
    // The digits must stand right before a final "g": "...%15500g" gives 15500 g, or 15.5 kg.
    static const QRegularExpression kGramas(QStringLiteral("([0-9]{1,9})g$"));
    const QRegularExpressionMatch achado = kGramas.match(leitura);
    return achado.hasMatch() ? achado.captured(1).toDouble() / 1000.0 : 0;
}

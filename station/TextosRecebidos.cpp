/*
 * Hands received text from one thread to another through a last text and a bounded queue per slot,
 * with one mutex over both. Storing text bumps m_versao and notifies; taking text leaves the
 * version alone, since it brings a waiter nothing new. A wait compares versions around its
 * unlocked check to decide whether it still has to sleep.
 */
#include "TextosRecebidos.h"

#include <chrono>

QString TextosRecebidos::ler(Slot slot) const
{
    std::lock_guard<std::mutex> trava(m_trava);
    return m_textos[slot];
}

void TextosRecebidos::guardar(Slot slot, const QString &texto)
{
    std::lock_guard<std::mutex> trava(m_trava);
    m_textos[slot] = texto;
    ++m_versao;
    m_mudou.notify_all();
}

void TextosRecebidos::acrescentar(Slot slot, const QString &texto)
{
    std::lock_guard<std::mutex> trava(m_trava);
    QString &guardado = m_textos[slot];
    // A piece of 256 characters or more replaces the stored text with its own tail. Otherwise 250
    // stored plus 10 new make 260, and the oldest 4 are removed.
    if (texto.size() >= kLimiteTexto) {
        guardado = texto.right(kLimiteTexto);
    } else {
        guardado += texto;
        if (guardado.size() > kLimiteTexto)
            guardado.remove(0, guardado.size() - kLimiteTexto);
    }
    ++m_versao;
    m_mudou.notify_all();
}

QString TextosRecebidos::retirar(Slot slot)
{
    std::lock_guard<std::mutex> trava(m_trava);
    QString texto;
    // The swap empties the slot without copying characters while the lock is held.
    texto.swap(m_textos[slot]);
    return texto;
}

bool TextosRecebidos::enfileirar(Slot slot, const QString &texto, quint64 origem)
{
    std::lock_guard<std::mutex> trava(m_trava);
    if (m_filas[slot].size() >= kLimiteFila)
        return false;
    m_filas[slot].enqueue({texto, origem});
    ++m_versao;
    m_mudou.notify_all();
    return true;
}

bool TextosRecebidos::retirarMensagem(Slot slot, Mensagem &mensagem)
{
    std::lock_guard<std::mutex> trava(m_trava);
    if (m_filas[slot].isEmpty())
        return false;
    mensagem = m_filas[slot].dequeue();
    return true;
}

void TextosRecebidos::limparRecebidos()
{
    std::lock_guard<std::mutex> trava(m_trava);
    for (int slot = 0; slot < QuantidadeSlots; ++slot) {
        m_filas[slot].clear();
        m_textos[slot].clear();
    }
    ++m_versao;
}

bool TextosRecebidos::esperar(const std::function<bool()> &pronto, int limiteMs)
{
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(limiteMs);
    std::unique_lock<std::mutex> trava(m_trava);
    const quint64 inicio = m_versao;
    // Released because pronto() may call methods such as ler, which lock this same non-recursive
    // mutex and would deadlock.
    trava.unlock();
    if (pronto())
        return true;
    trava.lock();
    // Changes between the check above and this wait bumped the version, so none is lost.
    if (m_versao == inicio)
        m_mudou.wait_until(trava, prazo);
    trava.unlock();
    return pronto();
}

void TextosRecebidos::acordar()
{
    std::lock_guard<std::mutex> trava(m_trava);
    ++m_versao;
    m_mudou.notify_all();
}

#include "TextosRecebidos.h"

#include <QDeadlineTimer>

QString TextosRecebidos::ler(Slot slot) const
{
    QMutexLocker trava(&m_trava);
    return m_textos[slot];
}

void TextosRecebidos::guardar(Slot slot, const QString &texto)
{
    QMutexLocker trava(&m_trava);
    m_textos[slot] = texto;
    ++m_versao;
    m_mudou.wakeAll();
}

void TextosRecebidos::acrescentar(Slot slot, const QString &texto)
{
    QMutexLocker trava(&m_trava);
    QString &guardado = m_textos[slot];
    if (texto.size() >= kLimiteTexto) {
        guardado = texto.right(kLimiteTexto);
    } else {
        guardado += texto;
        if (guardado.size() > kLimiteTexto)
            guardado.remove(0, guardado.size() - kLimiteTexto);
    }
    ++m_versao;
    m_mudou.wakeAll();
}

QString TextosRecebidos::retirar(Slot slot)
{
    QMutexLocker trava(&m_trava);
    QString texto;
    texto.swap(m_textos[slot]);
    return texto;
}

bool TextosRecebidos::enfileirar(Slot slot, const QString &texto, quint64 origem)
{
    QMutexLocker trava(&m_trava);
    if (m_filas[slot].size() >= kLimiteFila)
        return false;
    m_filas[slot].enqueue({texto, origem});
    ++m_versao;
    m_mudou.wakeAll();
    return true;
}

bool TextosRecebidos::retirarMensagem(Slot slot, Mensagem &mensagem)
{
    QMutexLocker trava(&m_trava);
    if (m_filas[slot].isEmpty())
        return false;
    mensagem = m_filas[slot].dequeue();
    return true;
}

void TextosRecebidos::limparRecebidos()
{
    QMutexLocker trava(&m_trava);
    for (int slot = 0; slot < QuantidadeSlots; ++slot) {
        m_filas[slot].clear();
        m_textos[slot].clear();
    }
    ++m_versao;
}

bool TextosRecebidos::esperar(const std::function<bool()> &pronto, int limiteMs)
{
    QDeadlineTimer prazo(limiteMs);
    QMutexLocker trava(&m_trava);
    const quint64 inicio = m_versao;
    trava.unlock();
    if (pronto())
        return true;
    trava.relock();
    // Changes between the check above and this wait bumped the version, so none is lost.
    if (m_versao == inicio)
        m_mudou.wait(&m_trava, prazo);
    trava.unlock();
    return pronto();
}

void TextosRecebidos::acordar()
{
    QMutexLocker trava(&m_trava);
    ++m_versao;
    m_mudou.wakeAll();
}

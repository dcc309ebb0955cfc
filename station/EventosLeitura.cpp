/*
 * Brings what other threads report to the thread this object lives on, in two ways. Single events
 * go through naLinha, which emits their signal there. Log lines gather under a mutex in
 * m_pendentes, linhasPendentes announces them, and the receiver fetches the whole batch with
 * retirarPendentes.
 */
#include "EventosLeitura.h"

#include "PassagemEntreThreads.h"

#include <QThread>

std::shared_ptr<EventosLeitura> EventosLeitura::criar()
{
    // A label thread may let it go last; a queued delete leaves it to its own thread.
    return std::shared_ptr<EventosLeitura>(new EventosLeitura, [](EventosLeitura *eventos) {
        if (QThread::currentThread() == eventos->thread())
            delete eventos;
        else
            eventos->deleteLater();
    });
}

// A queued step runs after the caller has returned, so steps must capture their arguments by
// value, as the callers below do.
template <typename F> void EventosLeitura::naLinha(F &&passo)
{
    if (QThread::currentThread() == thread())
        passo();
    else
        PassagemEntreThreads::naFila(this, std::forward<F>(passo));
}

void EventosLeitura::monitorar(const QString &texto)
{
    if (!m_monitorar)
        return;
    // Taken here and not on delivery, so a line that waits in the queue keeps the time it was
    // reported.
    const QDateTime agora = QDateTime::currentDateTime();
    {
        std::lock_guard<std::mutex> trava(m_trava);
        m_pendentes.linhas.append({texto, agora});
    }
    avisarPendentes();
}

void EventosLeitura::limparMonitoragem()
{
    {
        std::lock_guard<std::mutex> trava(m_trava);
        // With three lines waiting this stores 3; if two more follow, the receiver gets five and
        // knows the clearing falls after the third. A later clearing overwrites the position,
        // which covers the earlier one.
        m_pendentes.limpeza = m_pendentes.linhas.size();
    }
    avisarPendentes();
}

// On this object's thread the window takes the lines at once, as it does its own; from another,
// one queued call serves every line that comes before it runs.
void EventosLeitura::avisarPendentes()
{
    if (QThread::currentThread() == thread()) {
        // Emitted without holding m_trava: a slot that calls retirarPendentes locks it again, and
        // std::mutex is not recursive.
        emit linhasPendentes();
        return;
    }
    std::lock_guard<std::mutex> trava(m_trava);
    if (!std::exchange(m_agendados, true))
        PassagemEntreThreads::naFila(this, [this] { emit linhasPendentes(); });
}

EventosLeitura::Pendentes EventosLeitura::retirarPendentes()
{
    std::lock_guard<std::mutex> trava(m_trava);
    // Reset under the same lock that takes the lines: a line added earlier is in this batch, and a
    // later one schedules a new call. A call already queued may therefore find nothing left.
    m_agendados = false;
    return std::exchange(m_pendentes, Pendentes());
}

void EventosLeitura::publicarStatus(const QString &texto)
{
    naLinha([this, texto] { emit status(texto); });
}

void EventosLeitura::publicarCausaParada(const QString &causa)
{
    naLinha([this, causa] { emit causaParada(causa); });
}

void EventosLeitura::publicarAviso(const QString &texto)
{
    naLinha([this, texto] { emit aviso(texto); });
}

void EventosLeitura::publicarErroThread(bool reiniciar)
{
    naLinha([this, reiniciar] { emit erroThread(reiniciar); });
}

void EventosLeitura::publicarLigacaoAvulsa(const QString &nomeEndereco, LigacaoEquipamento::Estado estado,
                                           const QString &detalhe)
{
    naLinha([this, nomeEndereco, estado, detalhe] { emit ligacaoAvulsa(nomeEndereco, estado, detalhe); });
}

void EventosLeitura::publicarLigacao(const QString &nome, LigacaoEquipamento *ligacao)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // The parameter hides the signal of the same name, hence this->.
    emit this->ligacao(nome, ligacao);
}

void EventosLeitura::publicarRegistros(const QList<RegistroProducao> &registros)
{
    naLinha([this, registros] { emit registrosGravados(registros); });
}

void EventosLeitura::publicarPesoBalanca(double kg)
{
    naLinha([this, kg] { emit pesoBalanca(kg); });
}

void EventosLeitura::publicarBalanca(const TBalanca &balanca)
{
    naLinha([this, balanca] { emit balancaDefinida(balanca); });
}

void EventosLeitura::publicarPesoRecebido(const QString &texto, bool fluxo)
{
    naLinha([this, texto, fluxo] { emit pesoRecebido(texto, fluxo); });
}

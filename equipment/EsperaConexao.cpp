#include "EsperaConexao.h"

#include "LigacaoClienteTcp.h"

EsperaConexao *EsperaConexao::iniciar(LigacaoClienteTcp *cliente, int prazoMs)
{
    return cliente ? new EsperaConexao(cliente, prazoMs) : nullptr;
}

EsperaConexao::EsperaConexao(LigacaoClienteTcp *cliente, int prazoMs)
    : QObject(cliente), m_cliente(cliente)
{
    m_prazo.setSingleShot(true);
    connect(&m_prazo, &QTimer::timeout, this, [this] { terminar(m_cliente->conectada()); });
    connect(cliente, &LigacaoClienteTcp::conectado, this, [this] { terminar(true); });
    m_prazo.start(prazoMs);
    // Already up (a reconnection of a link that never dropped): reported from the event loop,
    // so that the caller has connected to the signal by then.
    if (cliente->conectada())
        QMetaObject::invokeMethod(this, [this] { terminar(true); }, Qt::QueuedConnection);
}

void EsperaConexao::terminar(bool conectada)
{
    if (m_terminada)
        return;
    m_terminada = true;
    m_prazo.stop();
    emit terminada(conectada);
    deleteLater();
}

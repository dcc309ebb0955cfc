/*
 * Plays a printer that accepts one loopback connection, collects what it receives and ends it as
 * the chosen Fim says. The constructor opens the port and starts the thread that runs atender;
 * recebido waits on the condition variable for reading to stop. The mutex guards the bytes and the
 * finished flag, while the atomic m_conexao decides which side closes the socket.
 */
#include "ImpressoraBruta.h"

#include <QtGlobal>

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ImpressoraBruta::ImpressoraBruta(Fim fim) : m_fim(fim)
{
    m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0
        || ::listen(m_escuta, 1) != 0
        || ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&endereco), &tamanho) != 0)
        qFatal("ImpressoraBruta: no loopback port");
    // The port was left at zero for bind, so the system picked a free one and getsockname reported
    // it.
    m_porta = ntohs(endereco.sin_port);
    m_thread = std::thread([this] { atender(); });
}

ImpressoraBruta::~ImpressoraBruta()
{
    // Unblocks an accept that never got its connection, or a read the sender never ended.
    // Whichever side takes the connection closes it.
    ::shutdown(m_escuta, SHUT_RDWR);
    // Swapping in -1 claims the descriptor. It is shut down before the join to wake the thread,
    // but closed only after it, so its number cannot be reused while the thread still reads.
    const int conexao = m_conexao.exchange(-1);
    if (conexao >= 0)
        ::shutdown(conexao, SHUT_RDWR);
    m_thread.join();
    if (conexao >= 0)
        ::close(conexao);
    ::close(m_escuta);
}

QString ImpressoraBruta::destino() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_porta);
}

QByteArray ImpressoraBruta::recebido(int esperaMs)
{
    std::unique_lock<std::mutex> g(m_trava);
    // On timeout the bytes read so far are returned.
    m_terminou.wait_for(g, std::chrono::milliseconds(esperaMs), [this] { return m_leituraTerminada; });
    return m_recebido;
}

void ImpressoraBruta::atender()
{
    const int conexao = ::accept(m_escuta, nullptr, nullptr);
    if (conexao < 0)
        return;
    m_conexao = conexao;
    char buffer[4096];
    for (qsizetype lidos = 0;;) {
        // For Reinicia the limit is 100 bytes in total: after 60, at most 40 more are asked for,
        // then zero ends the loop without another recv.
        const qsizetype falta = m_fim == Fim::Reinicia ? kBytesAntesDoReinicio - lidos : qsizetype(sizeof buffer);
        const ssize_t n = falta > 0 ? ::recv(conexao, buffer, falta, 0) : 0;
        std::lock_guard<std::mutex> g(m_trava);
        if (n <= 0) {
            m_leituraTerminada = true;
            m_terminou.notify_all();
            break;
        }
        m_recebido.append(buffer, n);
        lidos += n;
    }
    // Calada leaves m_conexao set, so the connection stays open until the destructor.
    if (m_fim == Fim::Calada || m_conexao.exchange(-1) < 0)
        return;
    if (m_fim == Fim::Reinicia) {
        // Lingering for zero seconds makes close send a reset instead of an orderly end.
        const linger semEspera{1, 0};
        ::setsockopt(conexao, SOL_SOCKET, SO_LINGER, &semEspera, sizeof semEspera);
    }
    ::close(conexao);
}

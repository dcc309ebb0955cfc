#include "CanalImpressao.h"

#include "Excecao.h"
#include "Spooler.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <unistd.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Label printers answer on the LAN within a few seconds or not at all; the station must not hang.
constexpr int kEsperaRedeMs = 5000;
// After the whole label is sent a printer that read it closes its end, one that dropped part of
// it resets the connection; a printer that keeps the connection open this long took the label.
constexpr int kEsperaEntregaMs = 1000;

// Waits for events on a descriptor until the deadline: true when one came.
bool aguardarDescritor(int fd, short eventos, const QDeadlineTimer &prazo)
{
    for (;;) {
        pollfd p{fd, eventos, 0};
        const int r = ::poll(&p, 1, static_cast<int>(prazo.remainingTime()));
        if (r >= 0)
            return r > 0;
        if (errno != EINTR)
            throw Excecao(qt_error_string(errno));
    }
}

// Writes all of the data on a non-blocking descriptor, waiting for room until the deadline.
void enviarComPrazo(int fd, const QByteArray &dados, const std::function<ssize_t(const char *, size_t)> &gravar,
                    const QString &contexto)
{
    const QDeadlineTimer prazo(kEsperaRedeMs);
    qsizetype enviados = 0;
    while (enviados < dados.size()) {
        const ssize_t n = gravar(dados.constData() + enviados, size_t(dados.size() - enviados));
        if (n >= 0) {
            enviados += n;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!aguardarDescritor(fd, POLLOUT, prazo))
                throw Excecao(QStringLiteral("A impressora não recebeu a etiqueta em %1 ms").arg(kEsperaRedeMs));
        } else if (errno != EINTR) {
            throw Excecao(contexto + qt_error_string(errno));
        }
    }
}

// How the printer ended a connection whose sending side the station has closed: 0 for an
// orderly close or silence until the deadline, the error of a reset.
int fimDaImpressora(int fd)
{
    const QDeadlineTimer prazo(kEsperaEntregaMs);
    char descarte[512];
    while (!prazo.hasExpired()) {
        if (!aguardarDescritor(fd, POLLIN, prazo))
            return 0;
        const ssize_t n = ::recv(fd, descarte, sizeof descarte, 0);
        if (n == 0)
            return 0;
        if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        // A status text of the printer is read, so closing never resets the printer's end.
    }
    return 0;
}

// A file or a device (a printer's port, a pipe). Opened without blocking and written against a
// deadline: a pipe nobody reads or a device that takes nothing must fail the label, not hang
// the label thread and the station waiting for it.
class CanalArquivo : public CanalImpressao {
public:
    explicit CanalArquivo(const QString &caminho) : m_caminho(caminho) {}
    ~CanalArquivo() override { fecharDescritor(); }

    void abrir() override
    {
        m_fd = ::open(QFile::encodeName(m_caminho).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC,
                      0666);
        if (m_fd < 0)
            throw Excecao(m_caminho + QStringLiteral(": ") + qt_error_string(errno));
    }

    void escrever(const QByteArray &dados) override
    {
        enviarComPrazo(m_fd, dados, [this](const char *d, size_t n) { return ::write(m_fd, d, n); },
                       m_caminho + QStringLiteral(": "));
    }

    void fechar() override
    {
        const int erro = fecharDescritor();
        if (erro != 0)
            throw Excecao(m_caminho + QStringLiteral(": ") + qt_error_string(erro));
    }

private:
    // 0, or the error the system reported on closing (a device that failed the last write).
    int fecharDescritor()
    {
        if (m_fd < 0)
            return 0;
        const int erro = ::close(m_fd) == 0 ? 0 : errno;
        m_fd = -1;
        return erro;
    }

    QString m_caminho;
    int m_fd = -1;
};

class CanalRede : public CanalImpressao {
public:
    CanalRede(const QString &host, quint16 porta) : m_host(host), m_porta(porta) {}

    void abrir() override
    {
        m_socket.connectToHost(m_host, m_porta);
        if (!m_socket.waitForConnected(kEsperaRedeMs))
            throw Excecao(m_socket.errorString());
    }

    // Written on the descriptor itself: the socket object would read the printer's end while
    // it waits and report a close and a reset alike.
    void escrever(const QByteArray &dados) override
    {
        const int fd = descritor();
        enviarComPrazo(fd, dados, [fd](const char *d, size_t n) { return ::send(fd, d, n, MSG_NOSIGNAL); }, QString());
    }

    // A label counts as delivered only when the printer did not reset the connection.
    void fechar() override
    {
        const int fd = descritor();
        const int erro = ::shutdown(fd, SHUT_WR) == 0 ? fimDaImpressora(fd) : errno;
        m_socket.abort();
        if (erro != 0)
            throw Excecao(QStringLiteral("A impressora não recebeu a etiqueta inteira: ") + qt_error_string(erro));
    }

private:
    int descritor() const
    {
        const qintptr fd = m_socket.socketDescriptor();
        if (fd < 0)
            throw Excecao(QStringLiteral("Conexão com a impressora fechada"));
        return static_cast<int>(fd);
    }

    QString m_host;
    quint16 m_porta;
    QTcpSocket m_socket;
};

// The text printer takes the whole text as one job when the channel is closed.
class CanalTexto : public CanalImpressao {
public:
    explicit CanalTexto(const QString &impressora) : m_impressora(impressora) {}

    void abrir() override { m_texto.clear(); }
    void escrever(const QByteArray &dados) override { m_texto += dados; }

    void fechar() override
    {
        Spooler job(m_impressora, Spooler::Formato::Texto);
        if (!job.imprimir(QStringLiteral("Etiqueta"), m_texto))
            throw Excecao(QStringLiteral("Falha %1 ao imprimir em %2").arg(job.ultimoErro()).arg(m_impressora));
    }

private:
    QString m_impressora;
    QByteArray m_texto;
};

// "host:port" or "tcp://host:port"; a name with a slash is a path, never a host.
bool enderecoDeRede(const QString &destino, QString &host, quint16 &porta)
{
    static const QRegularExpression formato(
        QStringLiteral(R"(^(?:tcp://)?([A-Za-z0-9._-]+|\[[0-9A-Fa-f:.]+\]):(\d{1,5})$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = formato.match(destino);
    if (!m.hasMatch())
        return false;
    const int numero = m.captured(2).toInt();
    if (numero < 1 || numero > 65535)
        return false;
    host = m.captured(1);
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    porta = static_cast<quint16>(numero);
    return true;
}

} // namespace

bool CanalImpressao::ehEnderecoDeRede(const QString &destino)
{
    QString host;
    quint16 porta = 0;
    return enderecoDeRede(destino, host, porta);
}

std::unique_ptr<CanalImpressao> CanalImpressao::para(const QString &destino, bool impressoraTexto)
{
    if (impressoraTexto) {
        const QString impressora = Spooler::impressoraPadrao();
        if (impressora.isEmpty())
            throw Excecao(QStringLiteral("Nenhuma impressora padrão instalada"));
        return std::make_unique<CanalTexto>(impressora);
    }
    QString host;
    quint16 porta = 0;
    if (enderecoDeRede(destino, host, porta))
        return std::make_unique<CanalRede>(host, porta);
    return std::make_unique<CanalArquivo>(destino);
}

#include "CanalImpressao.h"

#include "Excecao.h"
#include "Spooler.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// Label printers answer on the LAN within a few seconds or not at all; the station must not hang.
constexpr int kEsperaRedeMs = 5000;

class CanalArquivo : public CanalImpressao {
public:
    explicit CanalArquivo(const QString &caminho) : m_arquivo(caminho) {}

    void abrir() override
    {
        // Unbuffered, so a device that refuses data fails on the write and not later.
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw Excecao(m_arquivo.errorString());
    }

    void escrever(const QByteArray &dados) override
    {
        if (m_arquivo.write(dados) != dados.size())
            throw Excecao(m_arquivo.errorString());
    }

    void fechar() override
    {
        const bool gravou = m_arquivo.flush();
        m_arquivo.close();
        if (!gravou || m_arquivo.error() != QFileDevice::NoError)
            throw Excecao(m_arquivo.errorString());
    }

private:
    QFile m_arquivo;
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

    void escrever(const QByteArray &dados) override
    {
        if (m_socket.write(dados) != dados.size())
            throw Excecao(m_socket.errorString());
        while (m_socket.bytesToWrite() > 0) {
            if (!m_socket.waitForBytesWritten(kEsperaRedeMs))
                throw Excecao(m_socket.errorString());
        }
    }

    void fechar() override
    {
        m_socket.disconnectFromHost();
        if (m_socket.state() != QAbstractSocket::UnconnectedState
            && !m_socket.waitForDisconnected(kEsperaRedeMs))
            throw Excecao(m_socket.errorString());
    }

private:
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

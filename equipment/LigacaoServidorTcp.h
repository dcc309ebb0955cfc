#pragma once
// The station listening for a conveyor controller. One controller at a time: a new connection
// replaces the one before it, which is closed once what was queued for it has been sent (a
// controller that reconnects after a network fault must not find its old, dead connection in
// the way). Each message is handed on with the connection it came from, and a reply goes back
// on that connection only.
#include "ConfiguracaoLigacao.h"
#include "LigacaoEquipamento.h"
#include "MontadorMensagens.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <atomic>

class QTcpServer;
class QTcpSocket;

class LigacaoServidorTcp : public LigacaoEquipamento {
    Q_OBJECT
public:
    // How long a closing connection may take to send what was queued before it is cut.
    static constexpr int kPrazoFechamentoMs = 2000;
    // Quiet time that closes a message with no end of its own.
    static constexpr int kPausaMensagemMs = 100;

    LigacaoServidorTcp(const ConfiguracaoLigacao &configuracao, QObject *dono = nullptr);
    ~LigacaoServidorTcp() override;

    bool abrir(QString *erro) override;
    // Sends what is queued, then closes the connection and stops listening.
    void fechar() override;
    bool ativa() const override;
    // To the current connection.
    bool enviar(const QByteArray &dados) override;
    // From any thread, to the connection a message came from; false when that connection is
    // no longer the current one.
    bool enviarPara(const QByteArray &dados, quint64 conexao);

    quint16 portaEscutada() const;
    QString endereco() const override;
    int clientesConectados() const { return m_conexaoAtual.load() != 0 ? 1 : 0; }

signals:
    // Every message (or read, without message framing) with the connection it came from.
    void recebidoDe(const QByteArray &dados, quint64 conexao);
    // A controller connected, as "address:port"; substituida names the one it replaced.
    void conectado(const QString &par, const QString &substituida);

private:
    struct Envio {
        quint64 conexao;
        QByteArray dados;
    };

    bool escutar(QString *erro);
    void aceitar();
    void ler();
    void aoPausar();
    void entregar(const QByteArray &dados);
    void escreverPendentes();
    void encerrarConexao();

    ConfiguracaoLigacao m_configuracao;
    QTcpServer *m_servidor = nullptr;
    QPointer<QTcpSocket> m_conexao; // window thread only
    quint64 m_idConexao = 0;        // window thread only
    quint64 m_ultimoId = 0;
    MontadorMensagens m_montador;
    QTimer m_pausa;
    // Read by the reading thread to tell a reply that can be delivered from one that cannot.
    std::atomic<quint64> m_conexaoAtual{0};
    // Replies handed over by the reading thread, written on the window's thread; a lock because
    // both threads touch the list, and closing writes them before it lets the connection go.
    QMutex m_travaEnvios;
    QList<Envio> m_envios;
};

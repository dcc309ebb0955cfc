#pragma once
// The sockets of a listening link, on the equipment thread: the listener, the current
// controller's connection, its message framing. LigacaoServidorTcp is its face on the window's
// thread; what may be called from other threads says so.
#include "LigacaoEquipamento.h"
#include "MontadorMensagens.h"

#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <atomic>

class QTcpServer;
class QTcpSocket;
class QTimer;

class EscutaTcp : public QObject {
    Q_OBJECT
public:
    EscutaTcp(int tamanhoMensagem, bool mensagensInteiras, int prazoFechamentoMs, int pausaMensagemMs);

    bool escutar(const QHostAddress &endereco, quint16 porta, QString *erro);
    // Sends what is queued, closes the connection and stops listening.
    void fechar();

    // Any thread.
    bool escutando() const { return m_escutando.load(); }
    quint16 portaEscutada() const { return m_porta.load(); }
    quint64 conexaoAtual() const { return m_conexaoAtual.load(); }
    quint64 bytesRecebidos() const { return m_bytesRecebidos.load(); }
    // Any thread: queued for the connection named, written on this object's thread.
    bool enviarPara(const QByteArray &dados, quint64 conexao);

signals:
    // On this object's thread, as each message is complete.
    void recebidoDe(const QByteArray &dados, quint64 conexao);
    void conectado(const QString &par, const QString &substituida);
    void falha(const QString &texto);
    void descartado(const QString &texto);
    void estadoMudou(LigacaoEquipamento::Estado estado, const QString &detalhe);

private:
    struct Envio {
        quint64 conexao;
        QByteArray dados;
    };

    void aceitar();
    void ler();
    void aoPausar();
    void entregar(const QByteArray &dados);
    void escreverPendentes();
    void encerrarConexao();

    const bool m_mensagensInteiras;
    const int m_prazoFechamentoMs;
    QTcpServer *m_servidor;
    QTimer *m_pausa;
    QPointer<QTcpSocket> m_conexao; // this object's thread only
    quint64 m_idConexao = 0;        // this object's thread only
    quint64 m_ultimoId = 0;
    MontadorMensagens m_montador;
    std::atomic<bool> m_escutando{false};
    std::atomic<quint16> m_porta{0};
    std::atomic<quint64> m_bytesRecebidos{0};
    // Read by the reading thread to tell a reply that can be delivered from one that cannot.
    std::atomic<quint64> m_conexaoAtual{0};
    // Replies handed over by the reading thread, written on this object's thread; a lock because
    // both threads touch the list, and closing writes them before it lets the connection go.
    QMutex m_travaEnvios;
    QList<Envio> m_envios;
};

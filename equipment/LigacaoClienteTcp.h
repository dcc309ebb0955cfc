#pragma once
// The station connecting to a piece of equipment that listens (a scale on the network, an
// Aplipack controller). Connecting never blocks: abrir starts it, and a refusal or a later
// failure arrives as `falha`, once per connection.
#include "ConfiguracaoLigacao.h"
#include "LigacaoEquipamento.h"
#include "MontadorMensagens.h"

#include <QAbstractSocket>
#include <QTimer>
#include <atomic>

class QTcpSocket;

class LigacaoClienteTcp : public LigacaoEquipamento {
    Q_OBJECT
public:
    explicit LigacaoClienteTcp(const ConfiguracaoLigacao &configuracao, QObject *dono = nullptr);
    ~LigacaoClienteTcp() override;

    // False only when the connection cannot even be attempted (no host or port).
    bool abrir(QString *erro) override;
    void fechar() override;
    // Connecting or connected.
    bool ativa() const override;
    bool enviar(const QByteArray &dados) override;

    bool conectada() const;
    // Used by the next opening.
    void definirDestino(const QString &host, quint16 porta);
    QString host() const { return m_configuracao.host; }
    quint16 porta() const { return m_configuracao.porta; }

signals:
    // The connection is up (each time it comes up).
    void conectado();

private:
    void aoErro(QAbstractSocket::SocketError codigo);
    void aoMudarEstado(QAbstractSocket::SocketState estado);
    void escrever(const QByteArray &dados);
    void ler();

    // Quiet time that closes a message with no end of its own.
    static constexpr int kPausaMensagemMs = 100;

    ConfiguracaoLigacao m_configuracao;
    QTcpSocket *m_socket;
    bool m_falhou = false;
    // Whole messages of this connection (when configured); window thread only.
    MontadorMensagens m_montador;
    QTimer m_pausa;
    // Read by the reading thread to tell whether a reply can be delivered.
    std::atomic<bool> m_conectada{false};
};

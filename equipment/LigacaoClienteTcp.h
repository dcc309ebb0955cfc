#pragma once
// The station connecting to a piece of equipment that listens (a scale on the network, an
// Aplipack controller). Connecting never blocks: abrir starts it, and a refusal or a later
// failure arrives as `falha`, once per connection. A connection refused or lost is tried again
// by itself, after a pause that doubles up to a limit, until the link is closed on purpose;
// those retries belong to the same connection and report nothing more.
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
    // Connecting, connected or waiting to try again (window thread).
    bool ativa() const override;
    bool enviar(const QByteArray &dados) override;

    bool conectada() const;
    QString endereco() const override;
    // The pause before the next retry after this one.
    int pausaReconexaoMs() const { return m_pausaReconexaoMs; }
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

public:
    // Quiet time that closes a message with no end of its own.
    static constexpr int kPausaMensagemMs = 100;
    // Pauses before trying a refused or lost connection again: doubling from the first to the last.
    static constexpr int kPausaReconexaoInicialMs = 500;
    static constexpr int kPausaReconexaoMaximaMs = 10000;

private:
    void conectar();
    void agendarReconexao(const QString &causa);

    ConfiguracaoLigacao m_configuracao;
    QTcpSocket *m_socket;
    bool m_falhou = false;
    // Opened and not closed since: a lost connection is tried again.
    bool m_desejada = false;
    // Whole messages of this connection (when configured); window thread only.
    MontadorMensagens m_montador;
    QTimer m_pausa;
    QTimer m_reconexao;
    int m_pausaReconexaoMs = kPausaReconexaoInicialMs;
    // Read by the reading thread to tell whether a reply can be delivered.
    std::atomic<bool> m_conectada{false};
};

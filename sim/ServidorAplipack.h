#pragma once
// Plays the Aplipack server: the station connects as a client and receives one message per
// box, in Windows-1252 and without a line end, and answers nothing. Messages start once a
// client is connected and pause while none is, so a station that reconnects misses none.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

class ServidorAplipack : public QObject {
    Q_OBJECT
public:
    explicit ServidorAplipack(const QStringList &mensagens, QObject *parent = nullptr);
    ~ServidorAplipack() override;

    // porta 0 takes a free port; see porta().
    bool escutar(quint16 porta, QString *erro);
    quint16 porta() const { return FServidor.serverPort(); }
    void setAtrasoMs(int ms) { FAtrasoMs = ms; }
    void setIntervaloMs(int ms) { FIntervaloMs = ms; }
    int clientes() const { return int(FClientes.size()); }

signals:
    void conectado();
    void desconectado();
    void mensagemEnviada(const QString &mensagem);
    // Every message has been sent.
    void terminou();

private:
    void aceitar();
    void remover(QTcpSocket *cliente);
    void enviarProxima();

    QTcpServer FServidor;
    QList<QTcpSocket *> FClientes;
    QStringList FMensagens;
    qsizetype FProxima = 0;
    int FAtrasoMs = 0;
    int FIntervaloMs = 1000;
    QTimer FTimer;
};

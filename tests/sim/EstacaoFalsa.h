#pragma once
// The station's side of the conveyor link for the simulator's tests: a loopback server on a
// thread of its own (the controller blocks its caller while it waits for an answer) that
// takes one connection and answers each reading by a script.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <memory>

class QTcpSocket;

class EstacaoFalsa {
public:
    // One write of the answer, after a pause.
    struct Trecho {
        QByteArray bytes;
        int pausaMs = 0;
    };
    using Resposta = QList<Trecho>; // empty: the reading gets no answer

    struct Roteiro {
        QList<Resposta> respostas; // one per reading expected, in order
        int atrasoEscutaMs = 0;    // the port opens only after this long
        bool fecharAoFim = false;  // drop the connection after the last reading
    };

    explicit EstacaoFalsa(Roteiro roteiro);
    ~EstacaoFalsa();

    quint16 porta() const { return FPorta; }
    // Waits for the client to leave (or for the script to end) and returns every reading as
    // it came off the wire.
    QList<QByteArray> terminar();

    static quint16 portaLivre();

private:
    void rodar();
    QByteArray receberLeitura(QTcpSocket &socket);
    void responder(QTcpSocket &socket, const Resposta &resposta);
    void aguardarSaidaDoCliente(QTcpSocket &socket);
    void registrar(const QByteArray &bytes);

    Roteiro FRoteiro;
    quint16 FPorta;
    QMutex FTrava;
    QList<QByteArray> FRecebidas;
    std::unique_ptr<QThread> FThread;
};

#pragma once
// Plays a scale that sends its weight unasked at a steady pace, as the station's scales do.
// Writes to any device (a serial port in use, a buffer in tests); the event loop drives it.
#include "ModeloQuadroBalanca.h"
#include "RoteiroPesos.h"

#include <QObject>
#include <QTimer>

class QIODevice;

class SimuladorBalanca : public QObject {
    Q_OBJECT
public:
    SimuladorBalanca(QIODevice *saida, const ModeloQuadroBalanca &modelo, const RoteiroPesos &roteiro,
                     QObject *parent = nullptr);

    void setIntervaloMs(int ms) { FTimer.setInterval(ms); }
    // 0 sends until stopped.
    void setQuantidade(int n) { FQuantidade = n; }
    // Sends the first frame at once, the next ones one interval apart.
    void iniciar();
    int enviados() const { return FEnviados; }

signals:
    void quadroEnviado(const QByteArray &quadro, const LeituraPeso &leitura);
    void terminou();

private:
    void enviarQuadro();

    QIODevice *FSaida;
    ModeloQuadroBalanca FModelo;
    RoteiroPesos FRoteiro;
    QTimer FTimer;
    int FQuantidade = 0;
    int FEnviados = 0;
};

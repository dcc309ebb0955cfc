/*
 * Sends a weight frame at once and then one per timer tick until the set count is reached. Each
 * frame takes its weight from the script and its bytes from the model.
 */
#include "SimuladorBalanca.h"

#include <QIODevice>

SimuladorBalanca::SimuladorBalanca(QIODevice *saida, const ModeloQuadroBalanca &modelo,
                                   const RoteiroPesos &roteiro, QObject *parent)
    : QObject(parent), FSaida(saida), FModelo(modelo), FRoteiro(roteiro)
{
    FTimer.setInterval(100);
    connect(&FTimer, &QTimer::timeout, this, &SimuladorBalanca::enviarQuadro);
}

void SimuladorBalanca::iniciar()
{
    enviarQuadro();
    // With a count of 1 the frame above has already finished the run.
    if (FQuantidade == 0 || FEnviados < FQuantidade)
        FTimer.start();
}

void SimuladorBalanca::enviarQuadro()
{
    const LeituraPeso leitura = FRoteiro.proximo();
    const QByteArray quadro = FModelo.quadro(leitura.peso, leitura.estavel);
    FSaida->write(quadro);
    ++FEnviados;
    emit quadroEnviado(quadro, leitura);
    if (FQuantidade > 0 && FEnviados >= FQuantidade) {
        FTimer.stop();
        emit terminou();
    }
}

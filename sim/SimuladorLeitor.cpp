/*
 * Sends the texts one by one, the first after the delay and the others on a repeating timer, and
 * reports when the list is used up.
 */
#include "SimuladorLeitor.h"
#include "TextoAnsi.h"

#include <QIODevice>

SimuladorLeitor::SimuladorLeitor(QIODevice *saida, const QStringList &textos, QObject *parent)
    : QObject(parent), FSaida(saida), FTextos(textos)
{
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &SimuladorLeitor::enviarTexto);
}

void SimuladorLeitor::iniciar()
{
    QTimer::singleShot(FAtrasoMs, this, [this] {
        enviarTexto();
        // With a single text the run is already over, and starting the timer would emit terminou
        // again.
        if (FProximo < FTextos.size())
            FTimer.start();
    });
}

QByteArray SimuladorLeitor::bytesDe(const QString &texto) const
{
    return FInicio + TextoAnsi::codificar(texto) + FFim;
}

void SimuladorLeitor::enviarTexto()
{
    if (FProximo < FTextos.size()) {
        const QString texto = FTextos.at(FProximo++);
        FSaida->write(bytesDe(texto));
        emit textoEnviado(texto);
    }
    if (FProximo >= FTextos.size()) {
        FTimer.stop();
        emit terminou();
    }
}

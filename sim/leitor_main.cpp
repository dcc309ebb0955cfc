// orvex-sim-leitor: a serial barcode reader sending the given labels, so a station's own
// reader link can be exercised without the equipment. Prints each text sent.
#include "OpcoesLeitor.h"
#include "PortaSerialSimulador.h"
#include "SimuladorLeitor.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OpcoesLeitor opcoes;
    QString erro;
    if (!opcoes.interpretar(app.arguments(), &erro)) {
        std::fprintf(stderr, "orvex-sim-leitor: %s\n", erro.toUtf8().constData());
        return 1;
    }
    if (opcoes.ajuda) {
        std::fputs(OpcoesLeitor::uso().toUtf8().constData(), stdout);
        return 0;
    }
    QSerialPort porta;
    if (!PortaSerialSimulador::abrir(porta, opcoes.dispositivo, opcoes.taxa, &erro)) {
        std::fprintf(stderr, "orvex-sim-leitor: %s\n", erro.toUtf8().constData());
        return 2;
    }
    SimuladorLeitor leitor(&porta, opcoes.textos);
    // The framing and the times are set before iniciar, which reads the delay when it is called.
    leitor.setInicio(opcoes.inicio);
    leitor.setFim(opcoes.fim);
    leitor.setAtrasoMs(opcoes.atrasoMs);
    leitor.setIntervaloMs(opcoes.intervaloMs);
    // Shows the text without its prefix and stop bytes, after it has been handed to the port.
    QObject::connect(&leitor, &SimuladorLeitor::textoEnviado, [](const QString &texto) {
        std::fprintf(stdout, "-> %s\n", texto.toUtf8().constData());
        std::fflush(stdout);
    });
    // Queued, so the drain runs after the simulator's send method has returned. Without the drain,
    // quitting could lose the last text, as a write to the port only fills a buffer.
    QObject::connect(&leitor, &SimuladorLeitor::terminou, &app, [&porta] {
        PortaSerialSimulador::esvaziar(porta);
        QCoreApplication::quit();
    }, Qt::QueuedConnection);
    // NoError is signalled as well and must not end the program. Other errors exit with status 2,
    // the same as a failed open.
    QObject::connect(&porta, &QSerialPort::errorOccurred, &app, [&porta](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError)
            return;
        std::fprintf(stderr, "orvex-sim-leitor: %s\n", porta.errorString().toUtf8().constData());
        QCoreApplication::exit(2);
    });
    // Only schedules the first text; nothing is sent until the event loop below runs.
    leitor.iniciar();
    return app.exec();
}

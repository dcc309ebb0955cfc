// orvex-sim-balanca: a serial scale sending weight frames unasked, so a station's own scale
// link can be exercised without the equipment.
#include "OpcoesBalanca.h"
#include "PortaSerialSimulador.h"
#include "SimuladorBalanca.h"
#include "TextoAnsi.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <cstdio>

namespace {
// Control characters shown as <NN> so a frame stays on one line of the log.
QString legivel(const QByteArray &quadro)
{
    // Decoding first gives one character per byte. The bytes 02 41 0d come out as <02>A<0d>, with
    // two hex digits padded by a zero.
    QString saida;
    for (const QChar c : TextoAnsi::decodificar(quadro))
        saida += c.unicode() < 0x20 ? QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return saida;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OpcoesBalanca opcoes;
    QString erro;
    if (!opcoes.interpretar(app.arguments(), &erro)) {
        std::fprintf(stderr, "orvex-sim-balanca: %s\n", erro.toUtf8().constData());
        return 1;
    }
    if (opcoes.ajuda) {
        std::fputs(OpcoesBalanca::uso().toUtf8().constData(), stdout);
        return 0;
    }
    QSerialPort porta;
    // The port has to be open before the simulator gets it, because the first frame is written as
    // soon as iniciar is called.
    if (!PortaSerialSimulador::abrir(porta, opcoes.dispositivo, opcoes.taxa, &erro)) {
        std::fprintf(stderr, "orvex-sim-balanca: %s\n", erro.toUtf8().constData());
        return 2;
    }
    SimuladorBalanca balanca(&porta, opcoes.modelo, opcoes.roteiro);
    balanca.setIntervaloMs(opcoes.intervaloMs);
    balanca.setQuantidade(opcoes.quantidade);
    if (opcoes.verboso) {
        QObject::connect(&balanca, &SimuladorBalanca::quadroEnviado, [](const QByteArray &quadro, const LeituraPeso &) {
            std::fprintf(stdout, "-> %s\n", legivel(quadro).toUtf8().constData());
            std::fflush(stdout);
        });
    }
    // The connection is queued because a count of 1 emits terminou inside iniciar, before the
    // event loop runs, where a quit would have no effect. The queued call waits for the loop, then
    // drains the port and quits.
    QObject::connect(&balanca, &SimuladorBalanca::terminou, &app, [&porta] {
        PortaSerialSimulador::esvaziar(porta);
        QCoreApplication::quit();
    }, Qt::QueuedConnection);
    // Connected after the port is open, so a failure to open is reported once, by the branch
    // above. A later device error ends the program with status 2.
    QObject::connect(&porta, &QSerialPort::errorOccurred, &app, [&porta](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError)
            return;
        std::fprintf(stderr, "orvex-sim-balanca: %s\n", porta.errorString().toUtf8().constData());
        QCoreApplication::exit(2);
    });
    // Must follow the connections, or the first frame would go unlogged and an early end
    // unnoticed.
    balanca.iniciar();
    return app.exec();
}

// orvex-sim-impressora: a label printer's raw port, storing each label the station prints.
#include "ImpressoraRotulos.h"
#include "OpcoesImpressora.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {
// The flush lets a program reading through a pipe see each event as it happens.
void imprimir(const QString &linha)
{
    std::fprintf(stdout, "%s\n", linha.toUtf8().constData());
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OpcoesImpressora opcoes;
    QString erro;
    if (!opcoes.interpretar(app.arguments(), &erro)) {
        std::fprintf(stderr, "orvex-sim-impressora: %s\n", erro.toUtf8().constData());
        return 1;
    }
    if (opcoes.ajuda) {
        std::fputs(OpcoesImpressora::uso().toUtf8().constData(), stdout);
        return 0;
    }
    ImpressoraRotulos impressora(opcoes.pasta);
    if (!impressora.escutar(opcoes.porta, &erro)) {
        std::fprintf(stderr, "orvex-sim-impressora: %s\n", erro.toUtf8().constData());
        return 2;
    }
    // Printed once listening has succeeded, so a script can wait for this line before it connects.
    imprimir(QStringLiteral("porta %1").arg(impressora.porta()));

    // Idle: no client connected and at least one label stored.
    QTimer ocioso;
    // A single shot that is started again on each idle moment, so the wait is counted in full
    // every time.
    ocioso.setSingleShot(true);
    ocioso.setInterval(opcoes.esperaMs);
    QObject::connect(&ocioso, &QTimer::timeout, &app, &QCoreApplication::quit);
    bool recebeu = false;
    // A client that connects and leaves before any label has been received does not start the
    // countdown, and neither does one leaving while another is still connected.
    const auto talvezEncerrar = [&] {
        if (!opcoes.manter && recebeu && impressora.clientes() == 0)
            ocioso.start();
    };
    QObject::connect(&impressora, &ImpressoraRotulos::conectado, [&] {
        // A new client cancels a pending exit, so a station may open one connection per label as
        // long as the gaps stay shorter than the wait.
        ocioso.stop();
        imprimir(QStringLiteral("conectado"));
    });
    QObject::connect(&impressora, &ImpressoraRotulos::desconectado, [&] {
        imprimir(QStringLiteral("desconectado"));
        talvezEncerrar();
    });
    QObject::connect(&impressora, &ImpressoraRotulos::rotuloRecebido,
                     [&](int numero, const QString &, const QByteArray &bytes, bool completo) {
                         // An incomplete label counts as received too, so it also allows the exit.
                         recebeu = true;
                         imprimir(QStringLiteral("rotulo %1: %2 bytes%3")
                                      .arg(numero)
                                      .arg(bytes.size())
                                      .arg(completo ? "" : " incompleto"));
                     });
    // A label that cannot be stored ends the program with status 2, even when manter is set.
    QObject::connect(&impressora, &ImpressoraRotulos::falhaAoGravar, [&](const QString &mensagem) {
        std::fprintf(stderr, "orvex-sim-impressora: %s\n", mensagem.toUtf8().constData());
        app.exit(2);
    });
    return app.exec();
}

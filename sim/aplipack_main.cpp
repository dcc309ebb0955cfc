// orvex-sim-aplipack: the Aplipack conveyor's server, sending one message per box to the
// station that connects to it.
#include "OpcoesAplipack.h"
#include "ServidorAplipack.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {
// Flushed line by line, since output to a pipe or file is otherwise held back in a buffer.
void imprimir(const QString &linha)
{
    std::fprintf(stdout, "%s\n", linha.toUtf8().constData());
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OpcoesAplipack opcoes;
    QString erro;
    if (!opcoes.interpretar(app.arguments(), &erro)) {
        std::fprintf(stderr, "orvex-sim-aplipack: %s\n", erro.toUtf8().constData());
        return 1;
    }
    if (opcoes.ajuda) {
        std::fputs(OpcoesAplipack::uso().toUtf8().constData(), stdout);
        return 0;
    }
    ServidorAplipack servidor(opcoes.mensagens);
    servidor.setAtrasoMs(opcoes.atrasoMs);
    servidor.setIntervaloMs(opcoes.intervaloMs);
    if (!servidor.escutar(opcoes.porta, &erro)) {
        std::fprintf(stderr, "orvex-sim-aplipack: %s\n", erro.toUtf8().constData());
        return 2;
    }
    // The port is read back from the server, so a request for port 0 prints the one really taken.
    imprimir(QStringLiteral("porta %1").arg(servidor.porta()));
    // Connecting these after listening loses nothing, as clients are accepted from the event loop,
    // which has not started yet.
    QObject::connect(&servidor, &ServidorAplipack::conectado, [] { imprimir(QStringLiteral("conectado")); });
    QObject::connect(&servidor, &ServidorAplipack::desconectado, [] { imprimir(QStringLiteral("desconectado")); });
    QObject::connect(&servidor, &ServidorAplipack::mensagemEnviada, [](const QString &m) { imprimir("-> " + m); });
    // After the last message the program lingers for esperaMs before quitting, so the connection
    // is not cut at once. With manter set, it keeps listening.
    if (!opcoes.manter)
        QObject::connect(&servidor, &ServidorAplipack::terminou, &app,
                         [&opcoes] { QTimer::singleShot(opcoes.esperaMs, &QCoreApplication::quit); });
    return app.exec();
}

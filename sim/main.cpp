// orvex-sim-torfresma: plays a Torfresma conveyor controller against a running station, so
// a line can be exercised without the supplier's equipment. Prints each reading sent and
// each reply received.
#include "ControladorTorfresma.h"
#include "OpcoesSimulador.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {
void imprimir(const char *seta, const QString &texto)
{
    std::fprintf(stdout, "%s %s\n", seta, texto.toUtf8().constData());
    std::fflush(stdout);
}

// After an accepted box the station may still answer the same box with a label error;
// those follow within the quiet time, so waiting that long catches them.
void imprimirRespostasSeguintes(ControladorTorfresma &controlador)
{
    bool respondeu = true;
    while (respondeu) {
        const QString resposta = controlador.aguardarResposta(controlador.silencioMs(), &respondeu);
        if (respondeu)
            imprimir("<-", resposta);
    }
}

// False when the reading could not be sent.
bool enviar(ControladorTorfresma &controlador, const QString &leitura, int prazoRespostaMs)
{
    imprimir("->", leitura);
    bool respondeu = false;
    const QString resposta = controlador.enviarLeitura(leitura, prazoRespostaMs, &respondeu);
    if (!controlador.ultimoErro().isEmpty())
        return false;
    imprimir("<-", respondeu ? resposta : QStringLiteral("(sem resposta)"));
    if (resposta == ControladorTorfresma::RespostaOk)
        imprimirRespostasSeguintes(controlador);
    return true;
}

int enviarTodas(ControladorTorfresma &controlador, const OpcoesSimulador &opcoes)
{
    for (qsizetype i = 0; i < opcoes.leituras.size(); ++i) {
        if (i > 0 && opcoes.intervaloMs > 0)
            QThread::msleep(opcoes.intervaloMs);
        if (!controlador.conectado() || !enviar(controlador, opcoes.leituras.at(i), opcoes.prazoRespostaMs)) {
            const QString causa = controlador.ultimoErro();
            std::fprintf(stderr, "orvex-sim-torfresma: connection lost before reading %d of %d: %s\n",
                         int(i + 1), int(opcoes.leituras.size()),
                         causa.isEmpty() ? "closed by the station" : causa.toUtf8().constData());
            return 2;
        }
    }
    return 0;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OpcoesSimulador opcoes;
    QString erro;
    if (!opcoes.interpretar(app.arguments(), &erro)) {
        std::fprintf(stderr, "orvex-sim-torfresma: %s\n", erro.toUtf8().constData());
        return 1;
    }
    if (opcoes.ajuda) {
        std::fputs(OpcoesSimulador::uso().toUtf8().constData(), stdout);
        return 0;
    }
    ControladorTorfresma controlador;
    if (!controlador.conectar(opcoes.host, opcoes.porta, opcoes.prazoConexaoMs)) {
        std::fprintf(stderr, "orvex-sim-torfresma: cannot connect to %s:%d: %s\n",
                     opcoes.host.toUtf8().constData(), int(opcoes.porta),
                     controlador.ultimoErro().toUtf8().constData());
        return 2;
    }
    return enviarTodas(controlador, opcoes);
}

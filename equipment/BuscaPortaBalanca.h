#pragma once
// Listens on serial ports one after another, each for about 31 × 4 ms, and reports the first
// that sends anything: how the station finds a scale that was plugged into another port. The
// probes run on the equipment thread, so the thread that asks (the window's) keeps serving its
// events during a search over many silent ports. Each probe opens the port for itself alone and
// closes it before the next, and before the result is told.
#include "ConfiguracaoLigacao.h"

#include <QObject>
#include <QStringList>
#include <functional>

class LigacaoPortaSerial;
class QTimer;

class BuscaPortaBalanca : public QObject {
    Q_OBJECT
public:
    static constexpr int kEsperaPorPortaMs = 31 * 4;

    // Probes `nomes` in order with the port settings of `configuracao` (its framing left out).
    // `aoTerminar` gets the index in `nomes` of the first port that sent something, or -1; it
    // runs once, on the thread of `contexto`, and not at all once `contexto` is gone, which
    // also stops the search.
    static void iniciar(const ConfiguracaoLigacao &configuracao, const QStringList &nomes, QObject *contexto,
                        std::function<void(int)> aoTerminar);

signals:
    void terminada(int indice);

private:
    BuscaPortaBalanca(const ConfiguracaoLigacao &configuracao, const QStringList &nomes);
    void provarAPartirDe(int indice);
    void terminar(int indice);

    const QStringList m_nomes;
    int m_atual = -1;
    bool m_terminada = false;
    LigacaoPortaSerial *m_sonda;
    QTimer *m_prazo;
};

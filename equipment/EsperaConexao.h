#pragma once
// Gives a TCP client's connection a fixed time while the window goes on, and reports once
// whether it came up: at once when it does, at the deadline when it does not. The watch
// belongs to the client and goes with it; deleting the client before the end reports nothing.
#include <QObject>
#include <QTimer>

class LigacaoClienteTcp;

class EsperaConexao : public QObject {
    Q_OBJECT
public:
    // The time the station gives a connection before warning that it is not there.
    static constexpr int kPrazoPadraoMs = 600;

    // Starts watching; the object deletes itself after reporting.
    static EsperaConexao *iniciar(LigacaoClienteTcp *cliente, int prazoMs = kPrazoPadraoMs);

signals:
    void terminada(bool conectada);

private:
    EsperaConexao(LigacaoClienteTcp *cliente, int prazoMs);
    void terminar(bool conectada);

    LigacaoClienteTcp *m_cliente;
    QTimer m_prazo;
    bool m_terminada = false;
};

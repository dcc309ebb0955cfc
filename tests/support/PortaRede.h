#pragma once
// A label printer's raw port on loopback, for the label suites.
#include <QStringList>
#include <QTcpServer>

// A label printer's raw port: every connection is one label, in the order they came.
class PortaRede {
public:
    PortaRede();
    QString destino() const;
    // Every label received so far, waiting up to 200 ms for one more.
    QStringList recebidos();
    // Serves the window's events meanwhile: the label thread waits on them before it prints.
    bool aguardarConexao(int ms);

private:
    QTcpServer m_servidor;
};


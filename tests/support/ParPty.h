#pragma once
// A socat pair of pseudo-terminals standing in for a serial cable: the station opens one end
// (mapped to a COM name through the station's settings), the test plays the device on the
// other. Ended with the object; a new pair on the same names plays the device coming back.
#include <QProcess>
#include <QString>

class ParPty {
public:
    ParPty(const QString &pasta, const QString &nome);
    ~ParPty() { encerrar(); }

    // Waits until both ends exist.
    bool pronto();
    void encerrar();

    const QString estacao;
    const QString equipamento;

private:
    QProcess m_socat;
};

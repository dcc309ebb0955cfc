#pragma once
// Plays the Torfresma conveyor controller: connects to the station's server socket and, for
// every box, sends one reading and waits for the station's answer. The calls block (socket
// waits, no event loop needed), so the simulator belongs on its own thread or process; the
// station under test must not share the caller's thread, or it never gets to answer.
#include <QByteArray>
#include <QObject>
#include <QString>

class QDeadlineTimer;
class QTcpSocket;

class ControladorTorfresma : public QObject {
    Q_OBJECT
public:
    // The station's answer to a box it accepted.
    static const QString RespostaOk;

    explicit ControladorTorfresma(QObject *parent = nullptr);
    ~ControladorTorfresma() override;

    // Keeps trying until the deadline, so the controller can be started before the station
    // opens its port.
    bool conectar(const QString &host, quint16 porta, int prazoMs);
    bool conectado() const;
    void desconectar();
    QString ultimoErro() const { return FUltimoErro; }

    // Sends the text as it is, with no line end, and returns the first answer to arrive
    // within the deadline. Bytes left over from an earlier answer are dropped first so they
    // are not taken for this one. respondeu says whether anything came at all; ultimoErro is
    // left non-empty only when the reading could not be sent.
    QString enviarLeitura(const QString &leitura, int prazoMs, bool *respondeu = nullptr);
    // The next answer without sending anything: the station answers a box twice when its
    // label fails after the box was recorded.
    QString aguardarResposta(int prazoMs, bool *respondeu = nullptr);

    // Answers carry no terminator: one is taken as complete after this long without bytes.
    int silencioMs() const { return FSilencioMs; }
    void setSilencioMs(int ms) { FSilencioMs = ms; }

    // The reading layout: product code, pre-label number, type letter, line type, pieces,
    // '%', gross weight in grams and 'g'.
    static QString montarLeitura(qint64 codigoProduto, qint64 preEtiqueta, int pecas, qint64 gramas,
                                 QChar tipo = QLatin1Char('R'), QChar linha = QLatin1Char('1'));

private:
    bool tentarConectar(const QString &host, quint16 porta, int esperaMs);
    void descartarSobras();
    bool escrever(const QByteArray &bytes, const QDeadlineTimer &prazo);
    void coletar(const QDeadlineTimer &prazo);
    bool respostaOkNoInicio() const;
    QString separarResposta();

    QTcpSocket *FSocket;
    QByteArray FRecebido; // answer bytes not yet handed to the caller
    int FSilencioMs = 150;
    QString FUltimoErro;
};

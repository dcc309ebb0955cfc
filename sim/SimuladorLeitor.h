#pragma once
// Plays a barcode reader: each label read goes out as one text framed by the reader's
// prefix and stop text. Writes to any device; the event loop drives it.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QIODevice;

class SimuladorLeitor : public QObject {
    Q_OBJECT
public:
    SimuladorLeitor(QIODevice *saida, const QStringList &textos, QObject *parent = nullptr);

    void setInicio(const QByteArray &bytes) { FInicio = bytes; }
    void setFim(const QByteArray &bytes) { FFim = bytes; }
    void setAtrasoMs(int ms) { FAtrasoMs = ms; }
    void setIntervaloMs(int ms) { FTimer.setInterval(ms); }
    void iniciar();

    // The bytes one text goes out as: prefix, the text in Windows-1252, stop text.
    QByteArray bytesDe(const QString &texto) const;

signals:
    void textoEnviado(const QString &texto);
    void terminou();

private:
    void enviarTexto();

    QIODevice *FSaida;
    QStringList FTextos;
    QByteArray FInicio;
    QByteArray FFim = QByteArray("\r");
    int FAtrasoMs = 0;
    qsizetype FProximo = 0;
    QTimer FTimer;
};

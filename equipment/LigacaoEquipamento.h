#pragma once
// One link to a piece of line equipment (a socket or a serial port). The link lives on the
// window's thread, where its events arrive; the reading thread only sends through it.
#include <QByteArray>
#include <QObject>
#include <QString>

class LigacaoEquipamento : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LigacaoEquipamento() override = default;

    // On the link's own thread. False with the cause in *erro.
    virtual bool abrir(QString *erro) = 0;
    virtual void fechar() = 0;
    virtual bool ativa() const = 0;
    // From any thread. False when there is nobody to receive the data.
    virtual bool enviar(const QByteArray &dados) = 0;

signals:
    void recebido(const QByteArray &dados);
    // Reported once per connection, however many times the device fails on it.
    void falha(const QString &texto);
};

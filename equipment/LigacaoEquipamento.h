#pragma once
// One link to a piece of line equipment (a socket or a serial port). The link lives on the
// window's thread, where its state and events arrive; the reading thread only sends through
// it. A link may keep its sockets on the equipment thread (LigacaoServidorTcp): it says so.
#include <QByteArray>
#include <QObject>
#include <QString>

class LigacaoEquipamento : public QObject {
    Q_OBJECT
public:
    // What the operator needs to know of a link: whether the equipment can reach the station.
    enum class Estado { Fechada, Aguardando, Conectada, Falhou };
    Q_ENUM(Estado)

    using QObject::QObject;
    ~LigacaoEquipamento() override = default;

    // On the link's own thread. False with the cause in *erro.
    virtual bool abrir(QString *erro) = 0;
    virtual void fechar() = 0;
    virtual bool ativa() const = 0;
    // From any thread. False when there is nobody to receive the data.
    virtual bool enviar(const QByteArray &dados) = 0;
    // Where the link goes or listens, as the ERP's parameters name it ("10.1.1.20:4001", "COM3").
    virtual QString endereco() const = 0;

    // Window thread.
    Estado estado() const { return m_estado; }
    // The cause of a failure, or the peer of a connection; empty otherwise.
    QString detalheEstado() const { return m_detalhe; }

signals:
    void recebido(const QByteArray &dados);
    // Reported once per connection, however many times the device fails on it.
    void falha(const QString &texto);
    // Bytes dropped between messages, once per connection.
    void descartado(const QString &texto);
    // Each change of state or of its detail, once.
    void estadoMudou(LigacaoEquipamento::Estado estado, const QString &detalhe);

protected:
    void definirEstado(Estado estado, const QString &detalhe = QString())
    {
        if (estado == m_estado && detalhe == m_detalhe)
            return;
        m_estado = estado;
        m_detalhe = detalhe;
        emit estadoMudou(estado, detalhe);
    }

private:
    Estado m_estado = Estado::Fechada;
    QString m_detalhe;
};

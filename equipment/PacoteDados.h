#pragma once
// Cuts a device's byte stream into packets: the bytes between a start text and a stop text,
// both left out. Texts are given as the ERP stores them and matched in Windows-1252.
//
// - Start and stop: bytes before a start are dropped; a packet runs from the start to the
//   next stop. A second start before the stop begins the packet again, so a frame cut short
//   by noise does not swallow the next one (unless both texts are the same).
// - Stop only: a packet is everything since the previous stop (or since the framer began).
// - Start only: a packet is what follows a start, up to the next start or the end of what has
//   arrived so far, handed over at once; a device that frames only the start gives no other
//   sign that its text is complete. Bytes that arrive later without a new start are dropped.
// - Neither: every read is handed over as it came.
// Empty packets are not handed over. A packet that outgrows the limit without its stop is
// dropped together with everything up to the next stop, so a device that never sends the stop
// cannot make the framer hold more than the limit (plus the read being cut).
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class LigacaoEquipamento;

class PacoteDados : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kLimitePadrao = 4096;

    explicit PacoteDados(QObject *dono = nullptr, qsizetype limite = kLimitePadrao);

    // Starts over: whatever was held under the old texts is dropped.
    void definirTextos(const QString &inicio, const QString &fim);
    QString textoInicio() const;
    QString textoFim() const;
    // Takes the link's received bytes from now on, in place of any earlier link; null detaches.
    void anexar(LigacaoEquipamento *ligacao);
    void receber(const QByteArray &dados);
    // Bytes held while waiting for the rest of a packet.
    qsizetype pendente() const { return m_buffer.size(); }

signals:
    void pacote(const QByteArray &dados);

private:
    enum class Estado { Procurando, Dentro, Descartando };

    bool avancar();
    bool procurarInicio();
    bool lerAteInicio();
    bool lerAteFim();
    bool descartarAteFim();
    void manterCauda(qsizetype tamanho);
    void entregar(const QByteArray &dados);
    void limitar();

    QByteArray m_inicio;
    QByteArray m_fim;
    QByteArray m_buffer;
    Estado m_estado = Estado::Procurando;
    qsizetype m_limite;
    QPointer<LigacaoEquipamento> m_ligacao;
    QMetaObject::Connection m_conexao;
};

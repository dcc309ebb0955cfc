#pragma once
// Joins what a conveyor controller sends over TCP into whole messages. TCP keeps no message
// bounds: one reading may come in two reads and two readings in one. The suppliers mark no end
// either, so a message is cut only where a bound is certain:
//
// - a reading ends with its weight's "g": the first "g" after a "%", kept;
// - a reading begins a new message wherever it starts (19 digits with its "%" 24 characters
//   on), so several readings in one read are taken one by one and a text before a reading is a
//   message of its own;
// - a line end (CR or LF) ends a message and is left out;
// - a message of fixed length (an Aplipack message is 25 characters) ends at that length, and
//   the Aplipack's "NO LEIDO" ends its short message;
// - anything else, such as a supplier's error word with text around it ("xxERRO10yy"), stays
//   one message until one of the bounds above or until the line goes quiet and the link calls
//   encerrar(): the station reads the whole text and answers it once;
// - bytes that cannot begin a message (control characters, and blanks when there is no fixed
//   length) are dropped between messages and counted, so the link can say so once;
// - a message that reaches the limit without an end is handed over cut at the limit, and the
//   rest of it is dropped up to its end: one refused message, one answer, bounded memory.
//
// Pure: no timer and no socket. The link owns one per connection and its pause timer.
#include <QByteArray>
#include <QList>
#include <QString>

class MontadorMensagens {
public:
    static constexpr qsizetype kLimitePadrao = 4096;

    explicit MontadorMensagens(qsizetype tamanhoFixo = 0, qsizetype limite = kLimitePadrao);

    // The messages these bytes complete, oldest first; the rest is held.
    QList<QByteArray> receber(const QByteArray &dados);
    // The line went quiet: what is held, as one message (empty when nothing is held or when the
    // rest of an over-long message was being dropped).
    QByteArray encerrar();
    // Drops what is held and the count of dropped bytes, for a new connection.
    void limpar();
    qsizetype pendente() const { return m_buffer.size(); }
    // Whether a message is still open (held bytes, or the dropped rest of an over-long one):
    // the link's pause must close it.
    bool mensagemAberta() const { return !m_buffer.isEmpty() || m_descartando; }
    // Bytes dropped between messages since the connection began, and the first of them.
    qsizetype descartados() const { return m_descartados; }
    QByteArray primeirosDescartados() const { return m_amostraDescartados; }
    // The line that says bytes were dropped, once per connection; empty otherwise.
    QString avisoDescarte();

private:
    enum class Inicio { Nao, Sim, Incerto };

    // Where the message at the front ends and how many bytes it takes; -1 when not known yet.
    qsizetype procurarFim(qsizetype *consumidos);
    Inicio leituraComeca(qsizetype i) const;
    bool podeComecar(char c) const;
    void descartarAntesDaMensagem();
    void recomecar();

    QByteArray m_buffer;
    qsizetype m_tamanhoFixo;
    qsizetype m_limite;
    // Where the next search resumes and where the message's first "%" is (-1: none yet), so
    // that a message that arrives byte by byte is not scanned again from its start every read.
    qsizetype m_examinados = 0;
    qsizetype m_porcento = -1;
    // The rest of an over-long message is being dropped; m_porcento < 0 then tells whether its
    // dropped part held a "%".
    bool m_descartando = false;
    bool m_porcentoDescartado = false;
    qsizetype m_descartados = 0;
    QByteArray m_amostraDescartados;
    bool m_descarteAvisado = false;
};

#pragma once
// Joins what a conveyor controller sends over TCP into whole messages. TCP keeps no message
// bounds: one reading may come in two reads and two readings in one. The suppliers mark no end
// either, so a message ends where its own shape says it is complete:
//
// - a reading ends with its weight's "g": the first "g" after a "%", kept;
// - the supplier's error words are whole messages: the message ends right after "ERRO10",
//   "ERRO11", "ERRO2" or "NO LEIDO". "ERRO1" followed by "0" or "1" is "ERRO10" or "ERRO11"
//   unless a reading starts right there (every reading starts with digits, and a bare "ERRO1"
//   cannot be told from the first bytes of "ERRO10" until what follows shows it);
// - a message of fixed length (an Aplipack message is 25 characters) ends at that length;
// - a line end (CR or LF) ends a message and is left out; line ends between messages are
//   dropped, and nothing is handed over for an empty message;
// - when the line goes quiet the link calls encerrar(): whatever is held is one message;
// - held bytes that reach the limit without an end are handed over as one message, so a
//   controller that never ends its text cannot grow the memory and still gets an answer.
//
// Pure: no timer and no socket. The link owns one per connection and its pause timer.
#include <QByteArray>
#include <QList>

class MontadorMensagens {
public:
    static constexpr qsizetype kLimitePadrao = 4096;

    explicit MontadorMensagens(qsizetype tamanhoFixo = 0, qsizetype limite = kLimitePadrao);

    // The messages these bytes complete, oldest first; the rest is held.
    QList<QByteArray> receber(const QByteArray &dados);
    // The line went quiet: what is held, as one message (empty when nothing is held).
    QByteArray encerrar();
    // Drops what is held, for a new connection.
    void limpar();
    qsizetype pendente() const { return m_buffer.size(); }

private:
    // Length of the complete message at the front and how many bytes it takes; -1 when the
    // message is not complete yet.
    qsizetype procurarFim(qsizetype *consumidos);
    bool terminaEm(qsizetype i, const char *palavra) const;
    int leituraComeca(qsizetype i) const;
    void descartarQuebras();
    void recomecar();

    QByteArray m_buffer;
    qsizetype m_tamanhoFixo;
    qsizetype m_limite;
    // Where the next search resumes and whether a "%" came before it, so that a message that
    // arrives byte by byte is not scanned again from its start at every read.
    qsizetype m_examinados = 0;
    bool m_porcento = false;
};

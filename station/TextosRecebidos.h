#pragma once
// The text received on each equipment link, handed from the window's receive events to the
// reading thread. The scale slots hold the last text (the TCP scale's, the newest part of its
// stream); the station's reader (ComPortLeitor) and the supplier slots (ClienteAutomatizacao,
// ServidorAutomatizacao) keep every whole message in arrival order, so that readings that come
// while one is processed are each taken in turn. Everything is read
// and replaced under one lock, and a wait wakes as soon as an event stores text or the thread
// is told to end.
#include <QQueue>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>

class TextosRecebidos {
public:
    enum Slot {
        ComPortLeitor,
        ComPortBalanca,
        ClienteBalanca,
        ClienteAutomatizacao,
        ServidorAutomatizacao,
        ControleValor,
        QuantidadeSlots
    };

    // A supplier message and the connection it came from (0 when the link has only one).
    struct Mensagem {
        QString texto;
        quint64 origem = 0;
    };
    // Messages a supplier slot keeps while the thread is busy; a controller waits for each
    // reply, so more than a few mean something is wrong upstream.
    static constexpr int kLimiteFila = 32;
    // Characters an appended slot keeps, the newest: several whole frames of any scale the
    // station parses (tens of characters each; the parser itself keeps 200), so a weighing
    // window never starts on what the scale sent while the station idled.
    static constexpr qsizetype kLimiteTexto = 256;

    QString ler(Slot slot) const;
    void guardar(Slot slot, const QString &texto);
    // Appends and keeps the newest kLimiteTexto characters.
    void acrescentar(Slot slot, const QString &texto);
    // Takes the slot's text and leaves it empty.
    QString retirar(Slot slot);

    // Supplier slots. False when the queue is full: the message is not kept.
    bool enfileirar(Slot slot, const QString &texto, quint64 origem);
    // Takes the oldest message; false when there is none.
    bool retirarMensagem(Slot slot, Mensagem &mensagem);
    // Empties every slot and queue, the last text taken (ControleValor) too: the thread that
    // took it may have ended without recording it, and the controller's resend must get through.
    void limparRecebidos();

    // Waits until pronto() holds (checked under the lock) or acordar() is called, at most
    // limiteMs. Returns pronto()'s last answer.
    bool esperar(const std::function<bool()> &pronto, int limiteMs);
    // Wakes every wait, for instance when the thread is told to end.
    void acordar();

private:
    // Standard types rather than Qt's: Qt's condition wait relocks inside the library, out of the
    // thread sanitizer's sight, and the test build's checker must see this hand-over.
    mutable std::mutex m_trava;
    std::condition_variable m_mudou;
    QString m_textos[QuantidadeSlots];
    QQueue<Mensagem> m_filas[QuantidadeSlots];
    quint64 m_versao = 0; // bumped by every change and every wake-up
};

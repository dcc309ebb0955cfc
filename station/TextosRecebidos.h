#pragma once
// The last text received on each equipment link, handed from the window's receive events to
// the reading thread. Every slot is read and replaced as a whole under one lock, and a wait
// on the slots wakes as soon as an event stores text or the thread is told to end.
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <functional>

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

    QString ler(Slot slot) const;
    void guardar(Slot slot, const QString &texto);
    void acrescentar(Slot slot, const QString &texto);
    // Takes the slot's text and leaves it empty.
    QString retirar(Slot slot);

    // Waits until pronto() holds (checked under the lock) or acordar() is called, at most
    // limiteMs. Returns pronto()'s last answer.
    bool esperar(const std::function<bool()> &pronto, int limiteMs);
    // Wakes every wait, for instance when the thread is told to end.
    void acordar();

private:
    mutable QMutex m_trava;
    QWaitCondition m_mudou;
    QString m_textos[QuantidadeSlots];
    quint64 m_versao = 0; // bumped by every change and every wake-up
};

#pragma once
// Acts on the next modal window from inside its own loop, once it shows: the way a test
// answers a dialog that the code under test opens with exec().
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class AoAbrirModal {
public:
    explicit AoAbrirModal(std::function<void(QWidget *)> acao) : m_acao(std::move(acao))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            m_timer.stop();
            m_abertas << w->objectName();
            m_acao(w);
        });
        m_timer.start();
    }
    // Object names of the modal windows acted on.
    const QStringList &abertas() const { return m_abertas; }

private:
    std::function<void(QWidget *)> m_acao;
    QTimer m_timer;
    QStringList m_abertas;
};

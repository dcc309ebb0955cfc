#pragma once
// Answers of the label path that cannot change while a station runs: layouts and their fields,
// the station's printer resolution and scale record, the line's company and plant code, the
// box-number settings, the session's company. The station makes one at its start, hands it to
// every label request of the run and lets it go at its stop, so a change to any of them shows
// from the next start on. A request made elsewhere gets one of its own, kept for its labels.
// What a box reads or writes (its order item, counts, balances) never comes from here.
#include <QHash>
#include <QString>
#include <any>
#include <functional>
#include <mutex>

class LeiturasDaCorrida {
public:
    // The answer kept under chave, or ler's, which is then kept. A read that raises keeps
    // nothing, so the next label reads again and fails or succeeds as it would have.
    template <typename T> T lembrar(const QString &chave, const std::function<T()> &ler)
    {
        {
            std::lock_guard<std::mutex> trava(m_trava);
            const auto it = m_valores.constFind(chave);
            if (it != m_valores.constEnd())
                return std::any_cast<T>(*it);
        }
        // Read outside the lock: the statement may wait for the station's own transaction,
        // and nothing here may hold up another thread meanwhile. Two threads that read the
        // same key at once keep the first answer; both read the same rows.
        T valor = ler();
        std::lock_guard<std::mutex> trava(m_trava);
        auto it = m_valores.find(chave);
        if (it == m_valores.end())
            it = m_valores.insert(chave, std::any(std::move(valor)));
        return std::any_cast<T>(*it);
    }

    // Keys for numeric ids, written the same way wherever they come from.
    static QString chave(const char *nome, double id);

private:
    // The station's reading thread and its label threads share one instance.
    std::mutex m_trava;
    QHash<QString, std::any> m_valores;
};

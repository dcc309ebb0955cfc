#pragma once
// What a reading thread has to show: its status, its log lines, why it stopped, the day's
// records, the links' states, warnings and the own scale's weight. The thread and the links'
// receivers publish here from any thread; each signal is emitted on this object's thread (the
// window's), at once when the call is made there and queued otherwise, so a window connects
// its slots here and never runs on another thread, and a thread never holds the window.
// One object per window, shared with every thread it starts (and with the label threads they
// hand warnings to): the log keeps one order for all of them. It may outlive the window.
#include "LigacaoEquipamento.h"
#include "ProducaoDoDia.h"
#include "TBalanca.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class EventosLeitura : public QObject {
    Q_OBJECT
public:
    // Freed on its own thread, whichever holder lets it go last.
    static std::shared_ptr<EventosLeitura> criar();

    // Log lines of other threads, each with its time, wait here until the window takes them in
    // one go; a clearing asked meanwhile is kept in its place among them.
    struct Pendentes {
        QList<QPair<QString, QDateTime>> linhas;
        // How many of the lines came before a clearing, when one was asked.
        std::optional<qsizetype> limpeza;
    };
    // Any thread. Nothing is kept while the window does not monitor.
    void monitorar(const QString &texto);
    void limparMonitoragem();
    void definirMonitorar(bool monitorar) { m_monitorar = monitorar; }
    bool monitorando() const { return m_monitorar; }
    // The window's thread, on linhasPendentes or before a line of its own.
    Pendentes retirarPendentes();

    // Any thread.
    void publicarStatus(const QString &texto);
    void publicarCausaParada(const QString &causa);
    void publicarAviso(const QString &aviso);
    // reiniciar: the automatic restart may follow, when the window asks for one.
    void publicarErroThread(bool reiniciar);
    void publicarLigacaoAvulsa(const QString &nomeEndereco, LigacaoEquipamento::Estado estado, const QString &detalhe);
    // The window's thread only: the link lives there while it is shown.
    void publicarLigacao(const QString &nome, LigacaoEquipamento *ligacao);
    void publicarRegistros(const QList<RegistroProducao> &registros);
    void publicarPesoBalanca(double kg);
    void publicarBalanca(const TBalanca &balanca);
    void publicarPesoRecebido(const QString &texto, bool fluxo);

signals:
    void linhasPendentes();
    void status(const QString &texto);
    void causaParada(const QString &causa);
    void aviso(const QString &aviso);
    void erroThread(bool reiniciar);
    void ligacaoAvulsa(const QString &nomeEndereco, LigacaoEquipamento::Estado estado, const QString &detalhe);
    void ligacao(const QString &nome, LigacaoEquipamento *ligacao);
    // Also when the list is empty: the grid is refreshed for a reading with no row of its own.
    void registrosGravados(const QList<RegistroProducao> &registros);
    void pesoBalanca(double kg);
    void balancaDefinida(const TBalanca &balanca);
    // The own scale's text as it arrives (fluxo: a TCP scale's stream, else a serial packet).
    void pesoRecebido(const QString &texto, bool fluxo);

private:
    EventosLeitura() = default;
    template <typename F> void naLinha(F &&passo);
    void avisarPendentes();

    std::atomic<bool> m_monitorar{false};
    // Lines come from the reading, label and equipment threads at once.
    std::mutex m_trava;
    Pendentes m_pendentes;
    bool m_agendados = false;
};

#pragma once
// The PLC of a conveyor line, through the OPC client library loaded at run time from the host
// program's folder: one connection, one group and the items the station registered, each by
// the station's own index. The library's reasons for a failure travel in ErroPlc; this layer
// reports and never shows or records anything.
#include "Excecao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class ErroPlc : public Excecao {
public:
    using Excecao::Excecao;
};

class ClientePlc {
public:
    // Loads the library and binds its entry points; a missing file or entry point, or a
    // library the system refuses, raises Excecao.
    ClientePlc();
    ~ClientePlc();
    ClientePlc(const ClientePlc &) = delete;
    ClientePlc &operator=(const ClientePlc &) = delete;

    // Where the library is loaded from: the host program's folder, unless a test names another.
    static QString pastaBiblioteca();
    static void substituirPasta(const QString &pasta);

    // Connection, group and the server's item names. ErroPlc when the server cannot be reached.
    void conectar(const QString &servidor);
    bool conectado() const;
    QStringList nomesItens() const;
    // Why the server's item names could not be listed when connecting; empty when they were.
    QString recusaNomesItens() const;
    // Registers `nome` as the station's item `indice`.
    void adicionarItem(int indice, const QString &nome);
    int quantidadeItens() const;

    // The item's value as text; ErroPlc when the read fails or the value is not good.
    QString ler(int indice);
    // The items' values in one request, in the order asked.
    QStringList lerVarios(const QList<int> &indices);
    void escrever(int indice, const QString &texto);

    // Waits up to esperaMs for the item's value to change: true when it changed, false at the
    // time limit or when cancelarEspera woke it. ErroPlc when the connection is lost.
    bool aguardarMudanca(int indice, int esperaMs);
    void cancelarEspera();
    // As the server revised them: how often changes come (the group's interval), and how often
    // the item is sampled for them (none when the library cannot tell).
    int intervaloMudancasMs() const;
    std::optional<double> amostragemMs(int indice);

    // Removes the items and the group and closes the connection; each step is tried whatever
    // the previous one gave. Returns the reasons of the steps that failed.
    QStringList desconectar();

    // Calls made into the library by every client of the process (waits counted apart), for
    // measuring.
    static quint64 chamadas() { return m_chamadas.load(); }
    static quint64 esperas() { return m_esperas.load(); }

    // What the station saw and did on the PLC, in the order it happened, for measuring its own
    // share of the PLC's cycle: a wait that woke on a change, a read of one item with its value,
    // a write with its text; `ns` on the steady clock when the call returned.
    struct EventoPlc {
        enum class Tipo { Mudanca, Leitura, Escrita } tipo;
        int indice;
        const QString &valor;
        qint64 ns;
    };
    using Observador = void (*)(const EventoPlc &);
    // Called on the calling thread for every client of the process; none by default.
    static void observar(Observador observador) { m_observador = observador; }

private:
    struct Biblioteca;
    std::int32_t handleItem(int indice) const;
    [[noreturn]] void falhar(const QString &operacao) const;
    QStringList desconectarTravado();

    std::unique_ptr<Biblioteca> m_biblioteca;
    // Library calls never overlap: reads come from the reading thread while the ready signal's
    // writes and the disconnection come from the window's. The wait for a change stays outside.
    mutable std::mutex m_trava;
    std::atomic<std::int32_t> m_conexao{-1};
    std::int32_t m_grupo = -1;
    std::int32_t m_intervaloMudancasMs = 0;
    QHash<int, std::int32_t> m_itens;
    QStringList m_nomesItens;
    QString m_recusaNomesItens;
    static inline std::atomic<quint64> m_chamadas{0};
    static inline std::atomic<quint64> m_esperas{0};
    static inline std::atomic<Observador> m_observador{nullptr};
    static void relatar(EventoPlc::Tipo tipo, int indice, const QString &valor);
};

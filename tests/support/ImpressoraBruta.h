#pragma once
// A label printer's raw port on loopback that ends the connection the way a real printer may,
// served on its own thread so that a caller blocked on sending still sees it happen.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class ImpressoraBruta {
public:
    enum class Fim {
        Fecha,     // reads until the sender closes its side, then closes its own
        Reinicia,  // reads a few bytes, then resets the connection, dropping the rest
        Calada     // reads until the sender closes its side and keeps its own open
    };
    static constexpr int kBytesAntesDoReinicio = 100;

    explicit ImpressoraBruta(Fim fim);
    ~ImpressoraBruta();
    ImpressoraBruta(const ImpressoraBruta &) = delete;
    ImpressoraBruta &operator=(const ImpressoraBruta &) = delete;

    QString destino() const;
    // What the printer read of the one connection it takes, once it stopped reading (waiting
    // up to esperaMs for that).
    QByteArray recebido(int esperaMs = 2000);

private:
    void atender();

    Fim m_fim;
    int m_escuta = -1;
    std::atomic<int> m_conexao = -1;
    quint16 m_porta = 0;
    std::mutex m_trava;
    QByteArray m_recebido;
    bool m_leituraTerminada = false;
    std::condition_variable m_terminou;
    std::thread m_thread;
};

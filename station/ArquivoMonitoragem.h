#pragma once
// The monitor log kept on disk: one file per station and day ("<station>_yyyy-MM-dd.log"),
// so that support can read what happened while nobody watched the window. Lines are buffered
// and written by flush(); files older than the kept days are removed when a day's file is
// opened. Owned and used by one thread (the station window's): no lock.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>

class ArquivoMonitoragem {
public:
    static constexpr int kDiasMantidosPadrao = 30;

    struct Configuracao {
        QString pasta;
        int diasMantidos = kDiasMantidosPadrao;
    };
    // [monitoragem] pasta= and dias_mantidos= of the local settings; the folder defaults to
    // "orvex/monitoragem" under the user's state folder ($XDG_STATE_HOME or ~/.local/state).
    static Configuracao configuracaoLocal();

    // Told once per failure (until a write succeeds again), with the reason.
    using AvisoFalha = std::function<void(const QString &)>;

    ArquivoMonitoragem(const Configuracao &configuracao, const QString &estacao, AvisoFalha aviso);
    ~ArquivoMonitoragem();

    // Keeps the line for the file of its day; a line of another day first writes out the
    // lines of the previous one.
    void acrescentar(const QString &linha, const QDateTime &quando);
    // Writes the kept lines to their file. Never raises; a failure is told through the aviso.
    void flush();
    bool pendente() const { return !m_buffer.isEmpty(); }

    QString caminhoDoDia(const QDate &dia) const;
    QString pasta() const { return m_configuracao.pasta; }

private:
    bool abrirDia(const QDate &dia);
    void removerAntigos(const QDate &hoje);
    void falhou(const QString &motivo, const QString &textoSistema = QString());

    Configuracao m_configuracao;
    QString m_prefixo;
    AvisoFalha m_aviso;
    QFile m_arquivo;
    QDate m_diaAberto;
    QDate m_diaBuffer;
    QByteArray m_buffer;
    bool m_falhaAvisada = false;
};

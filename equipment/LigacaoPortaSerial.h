#pragma once
// A serial port of the station (scale, barcode reader). Settings come from a
// ConfiguracaoLigacao and may change while the port is open; the port's name is the ERP's
// ("COM3") and MapeamentoPortas picks the device. With framing texts in the settings, each
// packet (PacoteDados) is handed over instead of the raw reads. A device that vanishes closes
// the port (reported once through `falha`) and is looked for again until it comes back or the
// port is closed on purpose.
#include "ConfiguracaoLigacao.h"
#include "LigacaoEquipamento.h"

#include <QSerialPort>
#include <atomic>

class PacoteDados;
class QTimer;

class LigacaoPortaSerial : public LigacaoEquipamento {
    Q_OBJECT
public:
    explicit LigacaoPortaSerial(const ConfiguracaoLigacao &configuracao = serialPadrao(), QObject *dono = nullptr);
    ~LigacaoPortaSerial() override;

    // Opens the device for this process alone: a port another program holds is refused.
    bool abrir(QString *erro) override;
    // Also gives up looking for a vanished device.
    void fechar() override;
    bool ativa() const override;
    bool enviar(const QByteArray &dados) override;
    QString endereco() const override;
    // The port was found missing or taken before it was opened: its state says so.
    void registrarIndisponivel();

    const ConfiguracaoLigacao &configuracao() const { return m_configuracao; }
    // Takes effect at once on an open port, except the name, which the next opening uses.
    void definirConfiguracao(const ConfiguracaoLigacao &configuracao);
    QString nomePorta() const { return m_configuracao.portaSerial; }
    void definirNomePorta(const QString &nome);
    QString dispositivo() const;

    void limparBuffers();

    static ConfiguracaoLigacao serialPadrao();

    // Pauses between attempts to reopen a vanished device: doubling from the first to the last.
    static constexpr int kPausaReaberturaInicialMs = 200;
    static constexpr int kPausaReaberturaMaximaMs = 5000;

signals:
    // The device that closed the port came back and the port is open again.
    void reaberta(const QString &porta);

private:
    bool abrirPorta(QString *erro);
    void aplicarConfiguracao();
    void aoLer();
    void aoErro(QSerialPort::SerialPortError codigo);
    bool dispositivoPresente() const;
    void perderDispositivo(const QString &causa);
    void tentarReabrir();
    void fecharPorta();
    void escrever(const QByteArray &dados);

    ConfiguracaoLigacao m_configuracao;
    QSerialPort *m_porta;
    PacoteDados *m_pacotes = nullptr; // only when the settings frame the stream
    bool m_falhou = false;
    bool m_perdendo = false; // a vanished device's close is already queued
    QTimer *m_reabertura;
    int m_pausaMs = 0;
    // The reading thread asks whether a reply can go out while the window's thread opens and closes.
    std::atomic<bool> m_aberta{false};
};

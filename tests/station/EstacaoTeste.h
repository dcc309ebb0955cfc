#pragma once
// A station on its own database: the demo company, line 10 (Torfresma), product 123, order
// 100 and pre-labels 1001..1020, with the line listening on a free loopback port. The test
// plays the conveyor controller through a real socket and reads the rows the station wrote.
#include "BancoTeste.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

class QSignalSpy;
class TDatabase;
class TF_ProducaoAutomatizada;

class EstacaoTeste {
public:
    explicit EstacaoTeste(const QString &suite);
    ~EstacaoTeste();

    BancoTeste &banco() { return *m_banco; }
    quint16 porta() const { return m_porta; }
    TF_ProducaoAutomatizada *janela() const { return m_janela; }

    // As the cluster's administrator, before or while the station runs.
    void admin(const QString &sql) { m_banco->admin(sql); }
    // First column of the first row, read on a session of its own.
    QString valor(const QString &sql);
    // A setting of the station's own session ('orvex.relogio_fixo', ...).
    void ajustarSessao(const QString &nome, const QString &valor);

    // Opens and shows the window (iniciar does it when needed). False when it never showed.
    bool abrirJanela();
    // Opens the window, picks the line, presses Start and (for a conveyor that connects to the
    // station) connects the controller. False when no thread started or nobody listens.
    bool iniciar(double linha = 10, bool conectar = true);
    // (Re)connects the controller, waiting until the station listens.
    bool conectarControlador();
    // The bytes of the last reply, as they came over the wire.
    const QByteArray &respostaBruta() const { return m_respostaBruta; }
    // Presses Stop (when running) and waits until the thread has ended.
    bool parar();
    // Frees the window, as the host does when the station is closed.
    void fecharJanela();
    // Opens the window anew with the station's automatic restart set, first after pausaMs.
    bool abrirJanelaComReinicio(int pausaMs);
    // Sends one reading; returns the reply, empty when none came within prazoMs.
    QString enviar(const QString &leitura, int prazoMs = 5000);
    // Writes as the controller and waits until the station's side of the connection has read
    // it, so that each write reaches the station as a read of its own.
    bool escreverLido(const QByteArray &dados);
    // Every byte the controller has received since it connected (enviar takes them too).
    QByteArray recebidoPeloControlador();
    QTcpSocket &controlador() { return m_controlador; }
    // Holds the box and log table on a session of its own, so that the reading thread stops
    // at its next statement on it until liberarTabela.
    void prenderTabela(const QString &tabela);
    void liberarTabela();
    // Lets the table go once `sessoes` sessions wait on a lock (or after `prazoMs`); true when
    // they did. Safe on a thread of its own: this station's window may itself be waiting, on
    // the test's thread, behind a box that waits for the held table.
    bool liberarTabelaQuandoEsperarem(int sessoes, int prazoMs);
    // Waits until the SQL's first value equals the expected text.
    bool aguardarValor(const QString &sql, const QString &esperado, int prazoMs = 5000);

    // How many lines of a spied monitor log (linhaMonitorada) contain the text.
    static int linhasCom(const QSignalSpy &log, const QString &texto);

    QString status() const;
    QString textoBotao() const;

    // '000000123' + '0000001001' + 'R1' + '012' + '%' + '15500g'
    static QString leitura(const QString &produto, qint64 preEtiqueta, int pecas, qint64 gramas);

    // The station's label printer: a raw port on loopback keeping what each connection sent.
    QList<QByteArray> rotulos() const { return m_rotulos; }
    quint16 portaImpressora() const { return m_impressora.serverPort(); }
    // The printer switched off (its port refuses connections) and on again on the same port.
    void desligarImpressora();
    bool religarImpressora();
    // The label thread's messages to the operator, recorded instead of shown.
    QStringList mensagens() const { return m_mensagens; }

private:
    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TDatabase> m_db;
    TF_ProducaoAutomatizada *m_janela = nullptr;
    QTcpSocket m_controlador;
    quint16 m_porta = 0;
    QByteArray m_respostaBruta;
    QTcpServer m_impressora;
    quint16 m_portaImpressora = 0;
    QList<QByteArray> m_rotulos;
    QStringList m_mensagens;
    PGconn *m_leitura = nullptr; // the test's own session for reading rows
    PGconn *m_trava = nullptr;   // the session holding a table, if any
    bool m_preso = false;
    QByteArray m_recebido;
};

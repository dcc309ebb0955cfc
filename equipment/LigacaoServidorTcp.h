#pragma once
// The station listening for a conveyor controller. One controller at a time: a new connection
// replaces the one before it, which is closed once what was queued for it has been sent (a
// controller that reconnects after a network fault must not find its old, dead connection in
// the way). Each message is handed on with the connection it came from, and a reply goes back
// on that connection only.
// The sockets live on the equipment thread (EscutaTcp): a message is handed on from there and
// a reply is written from there, whatever the window's thread is doing. This object, its
// state and its other signals belong to the thread that created it.
#include "ConfiguracaoLigacao.h"
#include "LigacaoEquipamento.h"

#include <QPointer>

class EscutaTcp;
class QHostAddress;

class LigacaoServidorTcp : public LigacaoEquipamento {
    Q_OBJECT
public:
    // How long a closing connection may take to send what was queued before it is cut.
    static constexpr int kPrazoFechamentoMs = 2000;
    // Quiet time that closes a message with no end of its own.
    static constexpr int kPausaMensagemMs = 100;
    // How long opening or closing waits for the equipment thread.
    static constexpr int kEsperaThreadMs = 5000;

    LigacaoServidorTcp(const ConfiguracaoLigacao &configuracao, QObject *dono = nullptr);
    ~LigacaoServidorTcp() override;

    bool abrir(QString *erro) override;
    // Sends what is queued, then closes the connection and stops listening; nothing is handed
    // on after it returns.
    void fechar() override;
    bool ativa() const override;
    // To the current connection.
    bool enviar(const QByteArray &dados) override;
    // From any thread, to the connection a message came from; false when that connection is
    // no longer the current one.
    bool enviarPara(const QByteArray &dados, quint64 conexao);

    quint16 portaEscutada() const;
    QString endereco() const override;
    int clientesConectados() const;
    // Any thread: every byte read since the link was made, from any connection; how a caller
    // knows its write was taken before it writes the next.
    quint64 bytesRecebidos() const;

signals:
    // Every message (or read, without message framing) with the connection it came from,
    // emitted on the equipment thread: connect it directly to a receiver safe from any thread.
    // recebido, too, comes from there.
    void recebidoDe(const QByteArray &dados, quint64 conexao);
    // A controller connected, as "address:port"; substituida names the one it replaced.
    void conectado(const QString &par, const QString &substituida);

private:
    bool enderecoDeEscuta(QHostAddress *endereco, QString *erro) const;
    void aoMudarEstado(LigacaoEquipamento::Estado estado, const QString &detalhe);

    ConfiguracaoLigacao m_configuracao;
    EscutaTcp *m_escuta; // lives on the equipment thread; freed there
};

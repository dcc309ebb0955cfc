/*
 * Wires each equipment link's signals to lambdas that decode the bytes and hand the text to the
 * shared slots or the log. Controller, supplier and reader texts take the queue through
 * enfileirar, which can refuse; scale texts go to slots of their own and are also published as
 * weight events. Each lambda holds a copy of this object, so the two shared pointers live as long
 * as the connections, and the object that made them may go earlier.
 */
#include "RecepcaoEquipamento.h"

#include "EventosLeitura.h"
#include "LigacaoClienteTcp.h"
#include "LigacaoPortaSerial.h"
#include "LigacaoServidorTcp.h"
#include "PacoteDados.h"
#include "TextoAnsi.h"
#include "TextosRecebidos.h"

// Both pointers must be set: the methods use them without a null check.
RecepcaoEquipamento::RecepcaoEquipamento(std::shared_ptr<TextosRecebidos> textos, std::shared_ptr<EventosLeitura> eventos)
    : m_textos(std::move(textos)), m_eventos(std::move(eventos))
{
}

void RecepcaoEquipamento::enfileirar(int slot, const QString &texto, quint64 conexao) const
{
    // A refused text is not tried again here; its full content goes to the log line, the only
    // trace this class keeps of it.
    if (!m_textos->enfileirar(TextosRecebidos::Slot(slot), texto, conexao))
        monitorar(QStringLiteral("Leitura recusada, fila de leituras cheia: ") + texto);
}

void RecepcaoEquipamento::monitorar(const QString &texto) const { m_eventos->monitorar(texto); }

void RecepcaoEquipamento::escutarControlador(LigacaoServidorTcp *servidor) const
{
    // Straight from the equipment thread into the slots: a busy window delays no box.
    QObject::connect(
        servidor, &LigacaoServidorTcp::recebidoDe, servidor,
        [r = *this](const QByteArray &dados, quint64 conexao) {
            // The text is queued as decoded, untrimmed, and is the only one here with a real
            // connection number; the other sources pass 0.
            r.enfileirar(TextosRecebidos::ServidorAutomatizacao, TextoAnsi::decodificar(dados), conexao);
        },
        Qt::DirectConnection);
    QObject::connect(servidor, &LigacaoServidorTcp::conectado, servidor,
                     [r = *this](const QString &par, const QString &substituida) {
                         r.monitorar(QStringLiteral("Equipamento conectado: ") + par);
                         // An empty substituida means no earlier connection gave way, so only the
                         // first line is logged.
                         if (!substituida.isEmpty())
                             r.monitorar(QStringLiteral("Conexão anterior do equipamento encerrada: ") + substituida);
                     });
    relatarFornecedor(servidor);
}

// The link stays silent; the log keeps the cause once per connection.
void RecepcaoEquipamento::relatarFornecedor(LigacaoEquipamento *ligacao) const
{
    // The link is also the context object, so the connection ends with it and needs no disconnect.
    QObject::connect(ligacao, &LigacaoEquipamento::falha, ligacao, [r = *this](const QString &texto) {
        r.monitorar(QStringLiteral("Falha na conexão do equipamento: ") + texto);
    });
    QObject::connect(ligacao, &LigacaoEquipamento::descartado, ligacao, [r = *this](const QString &texto) {
        r.monitorar(QStringLiteral("Dados do equipamento: ") + texto);
    });
}

void RecepcaoEquipamento::escutarServidorFornecedor(LigacaoClienteTcp *cliente) const
{
    QObject::connect(cliente, &LigacaoEquipamento::recebido, cliente, [r = *this](const QByteArray &dados) {
        r.enfileirar(TextosRecebidos::ClienteAutomatizacao, TextoAnsi::decodificar(dados).trimmed(), 0);
    });
    relatarFornecedor(cliente);
}

// Queued like a supplier's messages: a pre-label read while a box is processed is the next box.
void RecepcaoEquipamento::escutarLeitor(PacoteDados *pacotes) const
{
    QObject::connect(pacotes, &PacoteDados::pacote, pacotes, [r = *this](const QByteArray &dados) {
        const QString texto = TextoAnsi::decodificar(dados).trimmed();
        // A packet of nothing but blanks or line ends, such as "\r\n", trims to empty and would
        // otherwise be queued as a reading.
        if (!texto.isEmpty())
            r.enfileirar(TextosRecebidos::ComPortLeitor, texto, 0);
    });
}

void RecepcaoEquipamento::escutarBalancaSerial(PacoteDados *pacotes) const
{
    QObject::connect(pacotes, &PacoteDados::pacote, pacotes, [r = *this](const QByteArray &dados) {
        const QString texto = TextoAnsi::decodificar(dados).trimmed();
        // Stored before it is published, so the slot already has the text when the event goes out.
        r.m_textos->guardar(TextosRecebidos::ComPortBalanca, texto);
        r.m_eventos->publicarPesoRecebido(texto, false);
    });
}

void RecepcaoEquipamento::escutarBalancaTcp(LigacaoClienteTcp *cliente) const
{
    // A TCP scale streams its frames; the reading step cuts them.
    QObject::connect(cliente, &LigacaoEquipamento::recebido, cliente, [r = *this](const QByteArray &dados) {
        // Not trimmed, unlike the serial text: TCP may split a frame anywhere, as "12,5" then
        // "00\r\n", and trimming a piece could remove the line end that separates two frames.
        const QString texto = TextoAnsi::decodificar(dados);
        r.m_textos->acrescentar(TextosRecebidos::ClienteBalanca, texto);
        r.m_eventos->publicarPesoRecebido(texto, true);
    });
    QObject::connect(cliente, &LigacaoEquipamento::falha, cliente, [r = *this](const QString &texto) {
        r.monitorar(QStringLiteral("Falha na conexão da balança: ") + texto);
    });
}

// The link closes a port whose device vanished and opens it again when it comes back; the log
// keeps both.
void RecepcaoEquipamento::relatarPortaSerial(LigacaoPortaSerial *porta) const
{
    QObject::connect(porta, &LigacaoEquipamento::falha, porta,
                     [r = *this](const QString &texto) { r.monitorar(QStringLiteral("Porta serial ") + texto); });
    QObject::connect(porta, &LigacaoPortaSerial::reaberta, porta, [r = *this](const QString &nome) {
        r.monitorar(QStringLiteral("Porta serial ") + nome + QStringLiteral(" reaberta"));
    });
}

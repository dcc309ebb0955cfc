/*
 * Presents a listener that lives on the equipment thread as a link usable from the window's
 * thread. abrir and fechar run the matching EscutaTcp call over there and wait for it up to
 * kEsperaThreadMs, while queries read its atomics and replies are queued without waiting. On the
 * way back, messages are emitted directly on the equipment thread, and connections, failures,
 * discards and state changes are queued to this object's thread.
 */
#include "LigacaoServidorTcp.h"

#include "EscutaTcp.h"
#include "PassagemEntreThreads.h"
#include "ThreadEquipamento.h"

#include <QHostInfo>
#include <QThread>

LigacaoServidorTcp::LigacaoServidorTcp(const ConfiguracaoLigacao &configuracao, QObject *dono)
    : LigacaoEquipamento(dono), m_configuracao(configuracao),
      m_escuta(new EscutaTcp(configuracao.tamanhoMensagem, configuracao.mensagensInteiras, kPrazoFechamentoMs,
                             kPausaMensagemMs))
{
    // A message goes on from the equipment thread; the rest reaches this object's thread.
    connect(m_escuta, &EscutaTcp::recebidoDe, this, &LigacaoEquipamento::recebido, Qt::DirectConnection);
    // Slots run in the order connected, so for each message recebido goes out before recebidoDe,
    // both on the equipment thread.
    connect(m_escuta, &EscutaTcp::recebidoDe, this, &LigacaoServidorTcp::recebidoDe, Qt::DirectConnection);
    // The rest crosses over through a hand-over the thread sanitizer can follow.
    connect(
        m_escuta, &EscutaTcp::conectado, this,
        [this](const QString &par, const QString &substituida) {
            PassagemEntreThreads::naFila(this, [this, par, substituida] { emit conectado(par, substituida); });
        },
        Qt::DirectConnection);
    connect(
        m_escuta, &EscutaTcp::falha, this,
        [this](const QString &texto) { PassagemEntreThreads::naFila(this, [this, texto] { emit falha(texto); }); },
        Qt::DirectConnection);
    connect(
        m_escuta, &EscutaTcp::descartado, this,
        [this](const QString &texto) { PassagemEntreThreads::naFila(this, [this, texto] { emit descartado(texto); }); },
        Qt::DirectConnection);
    connect(
        m_escuta, &EscutaTcp::estadoMudou, this,
        [this](LigacaoEquipamento::Estado estado, const QString &detalhe) {
            PassagemEntreThreads::naFila(this, [this, estado, detalhe] { aoMudarEstado(estado, detalhe); });
        },
        Qt::DirectConnection);
    // moveToThread refuses an object with a parent, so m_escuta has none and the destructor must
    // dispose of it.
    m_escuta->moveToThread(ThreadEquipamento::thread());
}

LigacaoServidorTcp::~LigacaoServidorTcp()
{
    fechar();
    // Disconnected first, so its signals stop reaching a link being destroyed; deleteLater then
    // leaves the deletion to the thread it lives on.
    m_escuta->disconnect(this);
    m_escuta->deleteLater();
}

bool LigacaoServidorTcp::abrir(QString *erro)
{
    QString causa;
    QHostAddress endereco;
    bool aberta = ativa();
    if (!aberta && enderecoDeEscuta(&endereco, &causa)) {
        EscutaTcp *escuta = m_escuta;
        const quint16 porta = m_configuracao.porta;
        // Shared with the call: if abrir stops waiting and returns, an escutar that finishes later
        // still has somewhere valid to write.
        auto resultado = std::make_shared<std::pair<bool, QString>>(false, QString());
        if (ThreadEquipamento::executar(
                escuta, [escuta, endereco, porta, resultado] { resultado->first = escuta->escutar(endereco, porta, &resultado->second); },
                kEsperaThreadMs)) {
            aberta = resultado->first;
            causa = resultado->second;
        } else {
            causa = QStringLiteral("a thread dos equipamentos não respondeu");
        }
    }
    if (aberta) {
        // Opening a link that already listens keeps Conectada, so a controller already there is
        // not shown as awaited.
        if (estado() != Estado::Conectada)
            definirEstado(Estado::Aguardando);
    } else {
        definirEstado(Estado::Falhou, causa);
    }
    if (!aberta && erro)
        *erro = causa;
    return aberta;
}

bool LigacaoServidorTcp::enderecoDeEscuta(QHostAddress *endereco, QString *erro) const
{
    // Port 0 would listen wherever the system chose, where no controller looks.
    if (m_configuracao.porta == 0) {
        *erro = QStringLiteral("porta de escuta não informada");
        return false;
    }
    *endereco = QHostAddress(QHostAddress::Any);
    const QString host = m_configuracao.host.trimmed();
    // An empty host keeps Any and a literal address is taken by setAddress; only a name reaches
    // the lookup, which blocks the calling thread until it ends.
    if (!host.isEmpty() && !endereco->setAddress(host)) {
        // A name: the address it has when the station starts.
        const QList<QHostAddress> enderecos = QHostInfo::fromName(host).addresses();
        if (enderecos.isEmpty()) {
            *erro = QStringLiteral("endereço não encontrado: ") + host;
            return false;
        }
        *endereco = enderecos.first();
    }
    return true;
}

void LigacaoServidorTcp::fechar()
{
    // The call captures this pointer and not the link, so it does not touch the link should it run
    // after the wait has ended.
    EscutaTcp *escuta = m_escuta;
    if (!ThreadEquipamento::executar(escuta, [escuta] { escuta->fechar(); }, kEsperaThreadMs))
        qWarning("A ligação %s não fechou em %d ms", qPrintable(endereco()), kEsperaThreadMs);
    definirEstado(Estado::Fechada);
}

// A change the equipment thread saw before the link was closed arrives after it; it is stale.
void LigacaoServidorTcp::aoMudarEstado(LigacaoEquipamento::Estado estado, const QString &detalhe)
{
    if (ativa())
        definirEstado(estado, detalhe);
}

QString LigacaoServidorTcp::endereco() const
{
    const QString host = m_configuracao.host.trimmed();
    return (host.isEmpty() ? QStringLiteral("*") : host) + QLatin1Char(':') + QString::number(m_configuracao.porta);
}

bool LigacaoServidorTcp::ativa() const { return m_escuta->escutando(); }

quint16 LigacaoServidorTcp::portaEscutada() const { return m_escuta->portaEscutada(); }

// Id 0 stands for no connection, and one controller is served at a time, so the count is 0 or 1.
int LigacaoServidorTcp::clientesConectados() const { return m_escuta->conexaoAtual() != 0 ? 1 : 0; }

quint64 LigacaoServidorTcp::bytesRecebidos() const { return m_escuta->bytesRecebidos(); }

// The data goes to whichever connection is current at this moment; to answer the sender of a given
// message, pass the id from recebidoDe to enviarPara.
bool LigacaoServidorTcp::enviar(const QByteArray &dados) { return enviarPara(dados, m_escuta->conexaoAtual()); }

bool LigacaoServidorTcp::enviarPara(const QByteArray &dados, quint64 conexao)
{
    return m_escuta->enviarPara(dados, conexao);
}

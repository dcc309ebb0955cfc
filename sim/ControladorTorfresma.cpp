/*
 * The waits here block, each against a deadline: conectar retries until the station accepts, and
 * enviarLeitura clears old bytes, writes one reading and collects the answer through
 * aguardarResposta. Received bytes gather in FRecebido, where coletar decides when an answer is
 * complete and separarResposta takes it off the front. What stays there serves the next
 * aguardarResposta, but the next enviarLeitura throws it away.
 */
#include "ControladorTorfresma.h"
#include "TextoAnsi.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>
#include <utility>

const QString ControladorTorfresma::RespostaOk = QStringLiteral("200: Transação OK");

namespace {
// Long enough for a station that is slow to accept, short enough to notice it start listening.
constexpr int TENTATIVA_MAXIMA_MS = 1000;
constexpr int PAUSA_ENTRE_TENTATIVAS_MS = 100;

// Clamped at zero because Qt's socket waits take -1 as no time limit at all.
int restante(const QDeadlineTimer &prazo)
{
    return int(qMax<qint64>(prazo.remainingTime(), 0));
}

QString comZeros(qint64 numero, int largura)
{
    return QStringLiteral("%1").arg(numero, largura, 10, QLatin1Char('0'));
}
}

ControladorTorfresma::ControladorTorfresma(QObject *parent)
    : QObject(parent), FSocket(new QTcpSocket(this))
{
}

ControladorTorfresma::~ControladorTorfresma() = default;

bool ControladorTorfresma::conectar(const QString &host, quint16 porta, int prazoMs)
{
    desconectar();
    // The clamp matters, since a QDeadlineTimer built from -1 never expires. With 0 the loop still
    // makes one attempt.
    const QDeadlineTimer prazo(qMax(prazoMs, 0));
    do {
        if (tentarConectar(host, porta, qMin(restante(prazo), TENTATIVA_MAXIMA_MS)))
            return true;
        // A refused connection fails at once, so without this pause the loop would spin. Against a
        // silent host, 2500 ms gives tries of about 1000, 1000 and 300 ms.
        QThread::msleep(qMin(restante(prazo), PAUSA_ENTRE_TENTATIVAS_MS));
    } while (!prazo.hasExpired());
    return false;
}

bool ControladorTorfresma::tentarConectar(const QString &host, quint16 porta, int esperaMs)
{
    FSocket->connectToHost(host, porta);
    if (FSocket->waitForConnected(esperaMs)) {
        FUltimoErro.clear();
        return true;
    }
    FUltimoErro = FSocket->errorString();
    // Puts the socket back in the unconnected state so that the next connectToHost can start; the
    // error text is saved first.
    FSocket->abort();
    return false;
}

bool ControladorTorfresma::conectado() const
{
    return FSocket->state() == QAbstractSocket::ConnectedState;
}

void ControladorTorfresma::desconectar()
{
    FSocket->abort();
    FRecebido.clear();
}

QString ControladorTorfresma::enviarLeitura(const QString &leitura, int prazoMs, bool *respondeu)
{
    const QDeadlineTimer prazo(qMax(prazoMs, 0));
    FUltimoErro.clear();
    // Has to come before the write: afterwards it could throw away the answer to this very
    // reading.
    descartarSobras();
    if (!escrever(TextoAnsi::codificar(leitura), prazo)) {
        if (respondeu)
            *respondeu = false;
        return {};
    }
    return aguardarResposta(restante(prazo), respondeu);
}

QString ControladorTorfresma::aguardarResposta(int prazoMs, bool *respondeu)
{
    coletar(QDeadlineTimer(qMax(prazoMs, 0)));
    // Tested before separarResposta runs, because that call may empty FRecebido.
    if (respondeu)
        *respondeu = !FRecebido.isEmpty();
    return separarResposta();
}

void ControladorTorfresma::descartarSobras()
{
    FRecebido.clear();
    if (!conectado())
        return;
    while (FSocket->waitForReadyRead(0))
        FSocket->readAll();
    // waitForReadyRead reports only newly arrived bytes, so this takes those that were already
    // buffered.
    FSocket->readAll();
}

bool ControladorTorfresma::escrever(const QByteArray &bytes, const QDeadlineTimer &prazo)
{
    if (!conectado()) {
        FUltimoErro = QStringLiteral("sem conexão com a estação");
        return false;
    }
    if (FSocket->write(bytes) != bytes.size()) {
        FUltimoErro = FSocket->errorString();
        return false;
    }
    // write only fills Qt's buffer; with no event loop running, these waits push the bytes out.
    while (FSocket->bytesToWrite() > 0) {
        if (!FSocket->waitForBytesWritten(restante(prazo))) {
            FUltimoErro = FSocket->errorString();
            return false;
        }
    }
    return true;
}

// Waits for the first byte until the deadline, then for the line to go quiet; an accepted
// box's answer is recognised at once so a run of good boxes does not pay the quiet time.
void ControladorTorfresma::coletar(const QDeadlineTimer &prazo)
{
    FRecebido += FSocket->readAll();
    while (!respostaOkNoInicio()) {
        const int espera = FRecebido.isEmpty() ? restante(prazo) : qMin(FSilencioMs, restante(prazo));
        if (espera <= 0 || !FSocket->waitForReadyRead(espera))
            return;
        FRecebido += FSocket->readAll();
    }
}

bool ControladorTorfresma::respostaOkNoInicio() const
{
    return FRecebido.startsWith(TextoAnsi::codificar(RespostaOk));
}

// Two answers sent back to back can arrive as one chunk; the accepted-box text has a known
// length, so it is cut off and whatever follows waits for aguardarResposta.
QString ControladorTorfresma::separarResposta()
{
    QByteArray resposta;
    if (respostaOkNoInicio()) {
        resposta = TextoAnsi::codificar(RespostaOk);
        FRecebido.remove(0, resposta.size());
    } else {
        resposta = std::exchange(FRecebido, {});
    }
    return TextoAnsi::decodificar(resposta);
}

QString ControladorTorfresma::montarLeitura(qint64 codigoProduto, qint64 preEtiqueta, int pecas,
                                            qint64 gramas, QChar tipo, QChar linha)
{
    // Product 123, pre-label 45, 5 pieces and 1234 g with the default letters give
    // 0000001230000000045R1005%1234g. The widths are minimums: a longer number is written whole
    // and shifts what follows.
    return comZeros(codigoProduto, 9) + comZeros(preEtiqueta, 10) + tipo + linha + comZeros(pecas, 3)
        + QLatin1Char('%') + QString::number(gramas) + QLatin1Char('g');
}

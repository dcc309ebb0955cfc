// The Torfresma path end to end: a private copy of the demo database, the real host program
// running the station on line 10, the printer simulator taking every box label, and this
// program playing the conveyor controller over loopback, one box at a time. Needs only the
// PG* environment of the project's cluster.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "BancadaComum.h"

namespace {

constexpr int kLeituras = 2000;
constexpr int kAquecimento = 20;
constexpr qint64 kPrimeiraPreEtiqueta = 100001;
constexpr qint64 kPrimeiraPreEtiquetaAquecimento = 99001;
constexpr int kLinha = 10;
constexpr int kPrazoRespostaMs = 10000;
// Answers carry no terminator; an error answer is taken as whole after this much silence.
constexpr int kSilencioErroMs = 100;
// An idle backend may hold its counters back for up to 10 s before it publishes them.
constexpr int kEsperaContadoresMs = 11500;
constexpr int kJanelaOciosaMs = 10000;

const QByteArray kRespostaOk = QByteArrayLiteral("200: Transa\xE7\xE3o OK"); // Windows-1252

quint16 portaLivre()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        falhar("no free loopback port");
    return s.serverPort();
}

void prepararBanco(const BancoPrivado &banco, quint16 porta, quint16 portaImpressora)
{
    PGconn *c = conectar("user=postgres dbname=" + banco.nome() + " options='-c client_min_messages=warning'");
    try {
        aplicarEsquemaEDemo(c, ORVEX_SOURCE_DIR "/erp");
        inserirPreEtiquetas(c, kPrimeiraPreEtiquetaAquecimento, kAquecimento, kLinha);
        inserirPreEtiquetas(c, kPrimeiraPreEtiqueta, kLeituras, kLinha);
        // The demo order item would close after about 60 boxes and every later box would fail.
        executar(c, "update orvex_pcp.item_tabela_pcp set quantidade_produzir = 1e9 where id_item_tabela_pcp = 200");
        executar(c, "update orvex_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
                        " where id_linha_producao = " + std::to_string(kLinha));
        // A station whose row is missing would fail every label instead of printing it.
        if (numero(c, "with u as (update orvex_pcp.parametro_balanca set porta_impressora_1 = '127.0.0.1:" +
                          std::to_string(portaImpressora) +
                          "' where codigo_empresa = 1 and estacao = 'ESTACAO01' returning 1)"
                          " select count(*) from u") != 1)
            falhar("the demo has no single equipment row for station ESTACAO01 of company 1");
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

class Controlador {
public:
    bool conectar(quint16 porta, QProcess &estacao, int prazoMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < prazoMs) {
            if (estacao.state() == QProcess::NotRunning)
                return false;
            m_socket.connectToHost(QHostAddress::LocalHost, porta);
            if (m_socket.waitForConnected(500)) {
                m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
                return true;
            }
            m_socket.abort();
            QThread::msleep(100);
        }
        return false;
    }

    // Sends one reading and waits for its whole answer; false with the answer in erro when
    // the station refused the box or said nothing in time.
    bool enviar(const QByteArray &leitura, QByteArray *erro)
    {
        m_recebido.clear();
        m_socket.write(leitura);
        while (m_socket.bytesToWrite() > 0)
            if (!m_socket.waitForBytesWritten(kPrazoRespostaMs))
                return falha("cannot send: " + m_socket.errorString().toUtf8(), erro);
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (m_recebido.startsWith(kRespostaOk)) {
                // A second answer for the same box would otherwise be taken for the next one.
                m_recebido.remove(0, kRespostaOk.size());
                if (m_socket.waitForReadyRead(0))
                    m_recebido += m_socket.readAll();
                if (m_recebido.isEmpty())
                    return true;
                lerAteSilencio();
                return falha("after the OK: " + m_recebido, erro);
            }
            if (m_recebido.startsWith("400: ")) {
                lerAteSilencio();
                return falha(m_recebido, erro);
            }
            if (!kRespostaOk.startsWith(m_recebido) && !QByteArray("400: ").startsWith(m_recebido))
                return falha("unexpected answer: " + m_recebido, erro);
            const qint64 resta = kPrazoRespostaMs - t.elapsed();
            if (resta <= 0 || !m_socket.waitForReadyRead(int(resta)))
                return falha(m_recebido.isEmpty() ? QByteArray("no answer within the deadline")
                                                  : "incomplete answer: " + m_recebido,
                             erro);
            m_recebido += m_socket.readAll();
        }
    }

    // A failed label reaches the controller as an OK and then an error for the same box; the
    // error usually lands while the next reading is on its way, so it is looked for before
    // each reading and after the last one.
    bool semSobras(QByteArray *erro, int esperaMs = 0)
    {
        m_recebido.clear();
        if (m_socket.waitForReadyRead(esperaMs))
            m_recebido = m_socket.readAll();
        if (m_recebido.isEmpty())
            return true;
        lerAteSilencio();
        return falha("after the OK: " + m_recebido, erro);
    }

    static QByteArray leitura(qint64 preEtiqueta, int gramas)
    {
        return QByteArrayLiteral("000000123") + QByteArray::number(preEtiqueta).rightJustified(10, '0') +
               "R1" + "012" + "%" + QByteArray::number(gramas) + "g";
    }

private:
    void lerAteSilencio()
    {
        while (m_socket.waitForReadyRead(kSilencioErroMs))
            m_recebido += m_socket.readAll();
    }

    static bool falha(const QByteArray &motivo, QByteArray *erro)
    {
        if (erro)
            *erro = motivo;
        return false;
    }

    QTcpSocket m_socket;
    QByteArray m_recebido;
};

double ida_e_voltaBruta(const std::string &conninfo, int vezes)
{
    PGconn *c = conectar(conninfo);
    PQclear(PQprepare(c, "bruto", "select 1", 0, nullptr));
    PQclear(PQexecPrepared(c, "bruto", 0, nullptr, nullptr, nullptr, 0));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < vezes; ++i) {
        PGresult *r = PQexecPrepared(c, "bruto", 0, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            falhar(std::string("select 1 failed: ") + PQresultErrorMessage(r));
        PQclear(r);
    }
    const double us = double(t.nsecsElapsed()) / vezes / 1000.0;
    PQfinish(c);
    return us;
}

void parar(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// Its output goes to a file: nobody drains a pipe here, and a full one would stall its labels.
quint16 iniciarImpressora(QProcess &impressora, const QString &programa, const QString &pasta, const QString &saida)
{
    impressora.setProcessChannelMode(QProcess::MergedChannels);
    impressora.setStandardOutputFile(saida);
    impressora.start(programa, {QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--pasta"), pasta,
                                QStringLiteral("--manter")});
    if (!impressora.waitForStarted(10000))
        falhar("cannot start " + programa.toStdString() + ": " + impressora.errorString().toStdString());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QFile f(saida);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray primeira = f.readLine();
            bool ok = false;
            if (primeira.endsWith('\n') && primeira.startsWith("porta ")) {
                const uint porta = primeira.mid(6).trimmed().toUInt(&ok);
                if (ok && porta > 0 && porta <= 65535)
                    return quint16(porta);
            }
        }
        if (impressora.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    QFile f(saida);
    f.open(QIODevice::ReadOnly);
    falhar("the printer simulator gave no port; its output:\n" + f.readAll().toStdString());
}

int rotulosGuardados(const QString &pasta, const QString &filtro)
{
    return int(QDir(pasta).entryList({filtro}, QDir::Files).size());
}

struct EtapasDoLog {
    std::vector<double> impressaoMs;
    int respostasDeErro = 0;
};

// The station's monitor log from the given byte on: each line is "dd/mm/yyyy hh:mm:ss:zzz: text".
EtapasDoLog lerEtapas(const QString &caminho, qint64 desde)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde))
        falhar("cannot read the station's log " + caminho.toStdString());
    const QString entrada = QStringLiteral("Entrando na Rotina Impressão");
    const QString saida = QStringLiteral("Saiu da Rotina Impressão");
    const QString erro = QStringLiteral("Processo de ERRO");
    constexpr int kCarimbo = 23; // dd/mm/yyyy hh:mm:ss:zzz
    EtapasDoLog etapas;
    qint64 entrou = -1;
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (linha.size() < kCarimbo + 2 || linha.mid(kCarimbo, 2) != QLatin1String(": "))
            continue;
        const QDateTime quando = QDateTime::fromString(linha.left(kCarimbo), QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz"));
        if (!quando.isValid())
            continue;
        const QStringView texto = QStringView(linha).mid(kCarimbo + 2);
        if (texto == entrada) {
            entrou = quando.toMSecsSinceEpoch();
        } else if (texto == saida && entrou >= 0) {
            etapas.impressaoMs.push_back(double(quando.toMSecsSinceEpoch() - entrou));
            entrou = -1;
        } else if (texto == erro) {
            ++etapas.respostasDeErro;
        }
    }
    return etapas;
}

QByteArray finalDoLog(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray tudo = f.readAll();
    return tudo.right(2000);
}

int executarBench()
{
    QString host;
    if (!ambientePronto("bench_torfresma", &host))
        return 2;

    const QString simulador = QCoreApplication::applicationDirPath() + QStringLiteral("/orvex-sim-impressora");
    if (!QFile::exists(simulador)) {
        std::fprintf(stderr, "bench_torfresma: %s not found; build the orvex-sim-impressora target\n",
                     qPrintable(simulador));
        return 2;
    }

    QTemporaryDir pasta;
    if (!pasta.isValid())
        falhar("cannot create a temporary folder");
    const QString rotulos = pasta.filePath(QStringLiteral("rotulos"));
    QProcess impressora;
    // Declared before the station's guard, so the station stops first and prints nothing into a closed port.
    struct ParadaImpressora {
        QProcess &p;
        ~ParadaImpressora() { parar(p); }
    } paradaImpressora{impressora};
    const quint16 portaImpressora =
        iniciarImpressora(impressora, simulador, rotulos, pasta.filePath(QStringLiteral("orvex-sim-impressora.log")));

    BancoPrivado banco("bench_torfresma_" + std::to_string(getpid()));
    const quint16 porta = portaLivre();
    prepararBanco(banco, porta, portaImpressora);
    Contadores contadores(banco.nome());
    const long long manutencaoAntes = contadores.manutencoesAutomaticas();

    const QString log = pasta.filePath(QStringLiteral("orvex-host.log"));
    QProcess estacao;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO01"));
    estacao.setProcessEnvironment(env);
    // A file rather than a pipe: nobody here runs an event loop to drain one.
    estacao.setProcessChannelMode(QProcess::MergedChannels);
    estacao.setStandardOutputFile(log);
    estacao.start(host, {QStringLiteral("--conninfo"), QString::fromStdString(banco.conninfoEstacao()),
                         QStringLiteral("--linha"), QString::number(kLinha), QStringLiteral("--iniciar"),
                         QStringLiteral("--log-stdout")});
    if (!estacao.waitForStarted(10000))
        falhar("cannot start " + host.toStdString() + ": " + estacao.errorString().toStdString());

    struct Parada {
        QProcess &p;
        ~Parada() { parar(p); }
    } parada{estacao};

    Controlador controlador;
    if (!controlador.conectar(porta, estacao, 15000))
        falhar("the station did not listen on port " + std::to_string(porta) + "; its output:\n" +
               finalDoLog(log).toStdString());

    QByteArray erro;
    for (int i = 0; i < kAquecimento; ++i)
        if (!controlador.semSobras(&erro) ||
            !controlador.enviar(Controlador::leitura(kPrimeiraPreEtiquetaAquecimento + i, 15000 + i * 10), &erro))
            falhar("warm-up reading " + std::to_string(i + 1) + " failed: " + erro.toStdString() +
                   "; the station's output:\n" + finalDoLog(log).toStdString());
    if (!controlador.semSobras(&erro, kSilencioErroMs))
        falhar("the last warm-up reading failed: " + erro.toStdString() + "; the station's output:\n" +
               finalDoLog(log).toStdString());

    // The station now waits for the next box with nothing else to do.
    const double cpuAntes = cpuSegundos(estacao.processId());
    QElapsedTimer ocioso;
    ocioso.start();
    QThread::msleep(kJanelaOciosaMs);
    const double cpuDepois = cpuSegundos(estacao.processId());
    const double segundosOciosos = double(ocioso.nsecsElapsed()) / 1e9;
    const double cpuPct = (cpuDepois - cpuAntes) / segundosOciosos * 100.0;
    QThread::msleep(kEsperaContadoresMs - kJanelaOciosaMs);
    const long long transacoesAntes = contadores.transacoes();
    const qint64 inicioDoLog = QFileInfo(log).size();
    const int rotulosAntes = rotulosGuardados(rotulos, QStringLiteral("rotulo_*.zpl"));
    const int parciaisAntes = rotulosGuardados(rotulos, QStringLiteral("rotulo_*.parcial"));

    std::vector<double> latenciasMs;
    latenciasMs.reserve(kLeituras);
    int falhas = 0;
    QByteArray primeiraFalha;
    const auto anotarFalha = [&] {
        if (++falhas == 1)
            primeiraFalha = erro;
        if (estacao.state() == QProcess::NotRunning)
            falhar("the station ended during the run; its output:\n" + finalDoLog(log).toStdString());
    };
    bool anteriorOk = false;
    // The previous box turns out to have failed: its latency is no box's.
    const auto desfazerAnterior = [&] {
        if (anteriorOk)
            latenciasMs.pop_back();
        anteriorOk = false;
        anotarFalha();
    };
    const double cpuAntesCorrida = cpuSegundos(estacao.processId());
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < kLeituras; ++i) {
        const QByteArray leitura = Controlador::leitura(kPrimeiraPreEtiqueta + i, 15000 + (i % 1000) * 7);
        if (!controlador.semSobras(&erro))
            desfazerAnterior();
        const qint64 inicio = total.nsecsElapsed();
        anteriorOk = controlador.enviar(leitura, &erro);
        if (anteriorOk)
            latenciasMs.push_back(double(total.nsecsElapsed() - inicio) / 1e6);
        else
            anotarFalha();
    }
    const double segundos = double(total.nsecsElapsed()) / 1e9;
    const double cpuCorrida = cpuSegundos(estacao.processId()) - cpuAntesCorrida;
    if (!controlador.semSobras(&erro, kSilencioErroMs))
        desfazerAnterior();
    double somaLatencias = 0;
    for (double ms : latenciasMs)
        somaLatencias += ms;
    const double mediaLatencia = latenciasMs.empty() ? 0.0 : somaLatencias / double(latenciasMs.size());
    // In arrival order, before sorting: a box that costs more as the day's rows pile up shows here.
    const auto media = [&](size_t de, size_t ate) {
        double soma = 0;
        for (size_t i = de; i < ate; ++i)
            soma += latenciasMs[i];
        return ate > de ? soma / double(ate - de) : 0.0;
    };
    const size_t bloco = std::min<size_t>(200, latenciasMs.size());
    const double mediaInicio = media(0, bloco);
    const double mediaFim = media(latenciasMs.size() - bloco, latenciasMs.size());

    QThread::msleep(kEsperaContadoresMs);
    const long long transacoesDepois = contadores.transacoes();
    const long long manutencaoDepois = contadores.manutencoesAutomaticas();
    const double bruto = ida_e_voltaBruta(banco.conninfoEstacao(), kLeituras);
    // After the counters' wait, so every label the station sent has reached a file.
    const int rotulosCorrida = rotulosGuardados(rotulos, QStringLiteral("rotulo_*.zpl")) - rotulosAntes;
    const int parciaisCorrida = rotulosGuardados(rotulos, QStringLiteral("rotulo_*.parcial")) - parciaisAntes;
    EtapasDoLog etapas = lerEtapas(log, inicioDoLog);
    double somaImpressao = 0;
    for (double ms : etapas.impressaoMs)
        somaImpressao += ms;
    const double mediaImpressao = etapas.impressaoMs.empty() ? 0.0 : somaImpressao / double(etapas.impressaoMs.size());
    std::sort(etapas.impressaoMs.begin(), etapas.impressaoMs.end());

    std::sort(latenciasMs.begin(), latenciasMs.end());
    const int caixas = kLeituras - falhas;
    const double caixasPorSegundo = caixas / segundos;
    const double idasPorCaixa = caixas > 0 ? double(transacoesDepois - transacoesAntes) / caixas : 0;
    const double usPorCaixa = caixas > 0 ? segundos * 1e6 / caixas : 0;

    std::printf("Torfresma path: %d readings one after another over loopback, station on line %d,\n"
                "database %s (private copy of the demo), after %d warm-up readings;\n"
                "each box's label goes to the printer simulator (orvex-sim-impressora on 127.0.0.1:%u),\n"
                "the station's monitor log to a file.\n",
                kLeituras, kLinha, banco.nome().c_str(), kAquecimento, unsigned(portaImpressora));
    std::printf("readings answered exactly 200 OK:  %d  (boxes)\n", caixas);
    std::printf("readings failed:                   %d%s%s\n", falhas, falhas ? "  first: " : "",
                falhas ? primeiraFalha.constData() : "");
    std::printf("                                   (refused, unanswered, or anything besides the OK)\n");
    std::printf("error answers in the station log:  %d\n", etapas.respostasDeErro);
    std::printf("labels the printer simulator kept: %d  (plus %d incomplete; boxes: %d)\n", rotulosCorrida,
                parciaisCorrida, caixas);
    std::printf("reading-to-reply latency p50:      %.3f ms\n", percentil(latenciasMs, 0.50));
    std::printf("reading-to-reply latency p99:      %.3f ms\n", percentil(latenciasMs, 0.99));
    std::printf("reading-to-reply latency max:      %.3f ms\n", latenciasMs.empty() ? 0.0 : latenciasMs.back());
    std::printf("mean latency, first/last %zu boxes: %.3f / %.3f ms\n", bloco, mediaInicio, mediaFim);
    std::printf("label step p50:                    %.0f ms  (\"Entrando\" to \"Saiu da Rotina Impressão\" in the\n"
                "                                   station's log, millisecond stamps, %zu steps)\n",
                percentil(etapas.impressaoMs, 0.50), etapas.impressaoMs.size());
    std::printf("label step p99:                    %.0f ms\n", percentil(etapas.impressaoMs, 0.99));
    std::printf("label share of the time per box:   %.1f %%  (mean label step %.3f ms / mean reading-to-reply %.3f ms)\n",
                mediaLatencia > 0 ? mediaImpressao / mediaLatencia * 100.0 : 0.0, mediaImpressao, mediaLatencia);
    std::printf("boxes per second:                  %.1f\n", caixasPorSegundo);
    std::printf("time per box (wall / boxes):       %.1f us\n", usPorCaixa);
    std::printf("database round trips per box:      %.2f  (transactions committed + rolled back in the\n"
                "                                   benchmark database: each autocommit statement counts one,\n"
                "                                   the label thread's as well)\n",
                idasPorCaixa);
    std::printf("  counted over the run:            %lld  (the counting session sits in another database: 0 of its own)\n",
                transacoesDepois - transacoesAntes);
    std::printf("  autovacuum/autoanalyze runs:     %lld  (in the benchmark database between set-up and the final count)\n",
                manutencaoDepois - manutencaoAntes);
    std::printf("raw round trip, prepared select 1: %.1f us  (plain libpq, same database and socket, %d calls)\n",
                bruto, kLeituras);
    std::printf("time per box / (trips x raw trip): %.2f  (1.00 would be the database floor)\n",
                idasPorCaixa > 0 ? usPorCaixa / (idasPorCaixa * bruto) : 0.0);
    std::printf("station CPU during the run:        %.2f ms per box  (%.0f %% of one core)\n",
                caixas > 0 ? cpuCorrida * 1e3 / caixas : 0.0, cpuCorrida / segundos * 100.0);
    std::printf("station CPU while idle:            %.2f %% of one core  (utime+stime over %.1f s waiting for a reading)\n",
                cpuPct, segundosOciosos);
    std::fflush(stdout);
    return falhas == 0 && rotulosCorrida == caixas && parciaisCorrida == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return executarBench();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_torfresma: %s\n", e.what());
        return 1;
    }
}

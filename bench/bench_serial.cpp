// A station with its own serial scale and barcode reader, end to end: a private copy of the
// demo database, the real host program running the station on "TODAS", and this program
// playing the two devices over socat pseudo-terminal pairs, one box at a time. Needs socat and
// the PG* environment of the project's cluster.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BancadaComum.h"

namespace {

using Relogio = std::chrono::steady_clock;

constexpr int kCaixas = 200;
constexpr int kAquecimento = 5;
// Measured boxes use pre-labels 100001 to 100200 and the warm-up uses 99001 to 99005, so the two
// ranges never meet and no pre-label is presented twice.
constexpr qint64 kPrimeiraPreEtiqueta = 100001;
constexpr qint64 kPrimeiraPreEtiquetaAquecimento = 99001;
constexpr int kLinhaPreEtiquetas = 10;
// Written to the line's timeout_pesagem and later subtracted from each latency, so the station and
// the report share this one number.
constexpr int kJanelaMs = 300;
constexpr int kPeriodoQuadroMs = 20;
// Counted from the moment the code is written, so the window itself has to fit in it: 300 + 10000
// = 10300 ms.
constexpr int kPrazoLinhaMs = kJanelaMs + 10000;
constexpr int kPrazoProntaMs = 10000;
// Applies to the first cycle alone, which includes the host's own start-up; later cycles get
// kPrazoProntaMs.
constexpr int kPrazoInicioMs = 30000;
// The station empties the reader's slot when it starts a cycle; a code sent before that is lost,
// so each box waits for the cycle's first log line and then this much more.
constexpr int kFolgaAposProntaMs = 5;
// The colon in front and the line break behind tie the match to a line that ends in exactly this
// text, so a longer message containing the word is not counted.
const QByteArray kInicioCiclo = QByteArrayLiteral(": ZeraVariaveisThread\n");
// Compared with the column mensagem_erro, which holds the outcome of a good box too, not just
// errors.
const std::string kSucesso = "Gerado Lote Entrada";

double ms(Relogio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The schema and demo data must go in first, because the updates below change demo rows. All of it
// is done before the host starts, so the station finds these settings from its first read.
void prepararBanco(const BancoPrivado &banco)
{
    PGconn *c = conectar("user=postgres dbname=" + banco.nome() + " options='-c client_min_messages=warning'");
    try {
        aplicarEsquemaEDemo(c, ORVEX_SOURCE_DIR "/erp");
        inserirPreEtiquetas(c, kPrimeiraPreEtiquetaAquecimento, kAquecimento, kLinhaPreEtiquetas);
        inserirPreEtiquetas(c, kPrimeiraPreEtiqueta, kCaixas, kLinhaPreEtiquetas);
        // The demo order item would close after about 60 boxes and every later box would fail.
        executar(c, "update orvex_pcp.item_tabela_pcp set quantidade_produzir = 1e9 where id_item_tabela_pcp = 200");
        // Box labels go to a file, the cheapest printer, so the label step costs what it must.
        executar(c, "update orvex_pcp.parametro_balanca set porta_impressora_1 = '" +
                        QDir::temp().filePath(QStringLiteral("bench_serial_rotulos.prn")).toStdString() + "'");
        // The demo's 7 s window would make the run last half an hour.
        executar(c, "update orvex_pcp.linha_producao set timeout_pesagem = " + std::to_string(kJanelaMs) +
                        " where id_linha_producao = " + std::to_string(kLinhaPreEtiquetas));
    } catch (...) {
        // A PGconn is a bare pointer with no destructor, so the failure path has to close it
        // before passing the exception on.
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

// A socat pair standing in for one serial cable; the station opens one end, the bench the other.
class ParSerial {
public:
    // Returns only when both links exist and the bench's end is open, so the station can be given
    // the path at once.
    ParSerial(const QString &pasta, const QString &nome)
        : estacao(pasta + QLatin1Char('/') + nome + QStringLiteral("-estacao")),
          equipamento(pasta + QLatin1Char('/') + nome + QStringLiteral("-equipamento"))
    {
        // Raw mode passes bytes unchanged, which keeps the CR that ends each frame and code from
        // becoming a line feed; echo=0 keeps written bytes from coming back to the sender. The
        // links give the ptys names known in advance.
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + estacao,
                                                QStringLiteral("pty,raw,echo=0,link=") + equipamento});
        if (!m_socat.waitForStarted(5000))
            falhar("cannot start socat: " + m_socat.errorString().toStdString());
        const auto prazo = Relogio::now() + std::chrono::seconds(5);
        // A started process has not necessarily created its ptys yet, so both links are polled
        // every 10 ms for up to 5 s.
        while (!(QFile::exists(estacao) && QFile::exists(equipamento))) {
            if (Relogio::now() > prazo)
                falhar("socat did not create " + estacao.toStdString());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Non-blocking: a station that stops reading must not stall the bench, only lose frames.
        m_fd = ::open(QFile::encodeName(equipamento).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            falhar("cannot open " + equipamento.toStdString());
    }
    ~ParSerial()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }
    // False when the bytes did not all fit in the pseudo-terminal.
    bool escrever(const QByteArray &dados) const
    {
        // An error (-1) and a short write both differ from the size, so either one gives false.
        return ::write(m_fd, dados.constData(), size_t(dados.size())) == dados.size();
    }

    const QString estacao;
    const QString equipamento;

private:
    QProcess m_socat;
    int m_fd = -1;
};

// The scale sends its frame all along, as a real one does, whatever the station is doing.
class BalancaContinua {
public:
    explicit BalancaContinua(const ParSerial &porta) : m_porta(porta) {}
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // here even when an exception skips the explicit parar(). The port is held by reference and
    // must outlive this object.
    ~BalancaContinua() { parar(); }

    void iniciar()
    {
        m_thread = std::thread([this] { laco(); });
    }
    // May be called twice, as it is at the end of a full run: once explicitly and once from the
    // destructor, where joinable() is already false. The stop flag is never reset, so a stopped
    // scale cannot be started again.
    void parar()
    {
        m_parar = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void definirGramas(int gramas) { m_gramas = gramas; }
    long quadros() const { return m_quadros; }
    long perdidos() const { return m_perdidos; }
    double maiorIntervaloMs() const { return m_maiorIntervaloUs / 1000.0; }

    static QByteArray quadro(int gramas)
    {
        // 15000 g becomes STX, "ST,GS,", the weight padded to eight characters, "kg" and CR: 18
        // bytes in all. The S after \x02 is not a hexadecimal digit; a first letter from A to F
        // would be swallowed by the escape.
        char texto[32];
        std::snprintf(texto, sizeof texto, "\x02ST,GS,%8.3fkg\r", gramas / 1000.0);
        return QByteArray(texto);
    }

private:
    void laco()
    {
        auto proximo = Relogio::now();
        // The default value marks that no frame has gone out yet, so the first pass records no
        // gap.
        Relogio::time_point anterior{};
        while (!m_parar) {
            const Relogio::time_point agora = Relogio::now();
            // Only this thread writes the maximum, so a plain load and store is enough; it is
            // atomic because the bench thread reads it.
            if (anterior != Relogio::time_point{})
                m_maiorIntervaloUs = std::max<long>(
                    m_maiorIntervaloUs,
                    long(std::chrono::duration_cast<std::chrono::microseconds>(agora - anterior).count()));
            anterior = agora;
            if (m_porta.escrever(quadro(m_gramas)))
                ++m_quadros;
            else
                ++m_perdidos;
            // Absolute deadlines, so a late wake-up does not push every later frame back.
            proximo += std::chrono::milliseconds(kPeriodoQuadroMs);
            // A deadline already past returns at once, so after a stall of 70 ms the overdue
            // frames go out back to back until the schedule is caught up.
            std::this_thread::sleep_until(proximo);
        }
    }

    const ParSerial &m_porta;
    std::thread m_thread;
    // The bench thread sets the weight and the stop flag and reads the counters while laco() runs,
    // hence atomics for everything the two threads share.
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_gramas{15000};
    std::atomic<long> m_quadros{0};
    std::atomic<long> m_perdidos{0};
    std::atomic<long> m_maiorIntervaloUs{0};
};

// Counts the cycles the station has started, from its monitoring lines on the host's output.
class LogEstacao {
public:
    explicit LogEstacao(QString caminho) : m_caminho(std::move(caminho)) {}
    // Reads only the bytes added since the last call, which keeps polling every millisecond cheap
    // as the log grows. The result is the total since the station started; when the file cannot be
    // opened or has not grown, the previous total is returned.
    int ciclosIniciados()
    {
        QFile f(m_caminho);
        if (f.open(QIODevice::ReadOnly) && f.size() > m_lido && f.seek(m_lido)) {
            const QByteArray novo = f.readAll();
            m_lido += novo.size();
            m_resto += novo;
            // Only whole lines: a line cut by the read is counted when its end arrives.
            const qsizetype fim = m_resto.lastIndexOf('\n');
            if (fim >= 0) {
                // Counted text is removed at once, so no cycle counts twice. If a read ends in ":
                // ZeraVaria", that piece stays in m_resto and counts as one cycle when
                // "veisThread" and its line break arrive.
                m_ciclos += int(m_resto.left(fim + 1).count(kInicioCiclo));
                m_resto.remove(0, fim + 1);
            }
        }
        return m_ciclos;
    }
    // Opens the file separately, so quoting the last 3000 bytes in an error message does not move
    // the counting position.
    QByteArray final() const
    {
        QFile f(m_caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll().right(3000) : QByteArray();
    }

private:
    QString m_caminho;
    qint64 m_lido = 0;
    QByteArray m_resto;
    int m_ciclos = 0;
};

// The id stays text because it is only handed back to the query, which casts it to numeric; no
// integer type here has to be wide enough for it.
struct Linha {
    std::string id, mensagem, leitura;
};

// A session of its own that sees a box's row as soon as the station commits it.
class Observador {
public:
    explicit Observador(const std::string &conninfo) : m_c(conectar(conninfo))
    {
        // Prepared once because it runs about every millisecond while a box is awaited. Ascending
        // order with limit 1 gives the oldest row after the given id, so two new rows would be
        // delivered one per call. The coalesce calls turn nulls into empty text.
        PGresult *r = PQprepare(m_c, "seguinte",
                                "select id_producao_automatica::text, coalesce(mensagem_erro, ''),"
                                "       coalesce(string_plc, '')"
                                "  from orvex_pcp.producao_automatica"
                                " where id_producao_automatica > $1::numeric"
                                " order by id_producao_automatica limit 1",
                                1, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            falhar(std::string("cannot prepare the row lookup: ") + PQerrorMessage(m_c));
    }
    ~Observador() { PQfinish(m_c); }

    // False means no newer row yet and leaves linha untouched. Each call runs outside a
    // transaction block and so takes a fresh snapshot, which is what lets a row committed since
    // the last poll appear.
    bool seguinte(const std::string &depoisDe, Linha &linha)
    {
        const char *valores[1] = {depoisDe.c_str()};
        PGresult *r = PQexecPrepared(m_c, "seguinte", 1, valores, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            // The message belongs to the result, so it is copied before PQclear frees it.
            std::string erro = PQresultErrorMessage(r);
            PQclear(r);
            falhar("row lookup failed: " + erro);
        }
        const bool achou = PQntuples(r) == 1;
        if (achou)
            linha = {PQgetvalue(r, 0, 0), PQgetvalue(r, 0, 1), PQgetvalue(r, 0, 2)};
        PQclear(r);
        return achou;
    }
    std::string ultimoId()
    {
        PGresult *r = PQexec(m_c, "select coalesce(max(id_producao_automatica), 0)::text"
                                  "  from orvex_pcp.producao_automatica");
        std::string v = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : "0";
        PQclear(r);
        return v;
    }

private:
    PGconn *m_c;
};

// An empty vector gives 0, since max_element would return end(), which must not be dereferenced.
double maximo(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Pre-label 100001 is padded to 0000100001, giving "0000001230000100001R1012%". The CR that ends a
// code on the wire is left to the caller, because the same text without it is compared with the
// stored reading.
QByteArray codigoLeitor(qint64 preEtiqueta)
{
    return QByteArrayLiteral("000000123") + QByteArray::number(preEtiqueta).rightJustified(10, '0') + "R1012%";
}

// Asks first and kills only after 10 s, so the host gets the chance to end by itself. Does nothing
// when the process is not running.
void pararEstacao(QProcess &estacao)
{
    if (estacao.state() == QProcess::NotRunning)
        return;
    estacao.terminate();
    if (!estacao.waitForFinished(10000)) {
        estacao.kill();
        estacao.waitForFinished(5000);
    }
}

// When chegou is false the other fields keep their defaults and mean nothing, so callers test it
// before using the times or the row.
struct Medida {
    bool chegou = false;
    bool certa = false;
    double leitorALinhaMs = 0;
    double linhaAProntaMs = 0;
    Linha linha;
};

// Plays one box after another and remembers between them the id of the last row seen. It holds
// only references, so the devices, the log and the process must outlive it.
class Bancada {
public:
    Bancada(ParSerial &leitor, BalancaContinua &balanca, Observador &observador, LogEstacao &log,
            QProcess &estacao)
        : m_leitor(leitor), m_balanca(balanca), m_observador(observador), m_log(log), m_estacao(estacao)
    {
    }

    // The number is a total since the station started, not a count from this call: 1 is the first
    // cycle, and a box sent during cycle n waits for n + 1.
    void esperarCiclo(int ciclo, int prazoMs)
    {
        const auto prazo = Relogio::now() + std::chrono::milliseconds(prazoMs);
        while (m_log.ciclosIniciados() < ciclo) {
            if (m_estacao.state() == QProcess::NotRunning)
                falhar("the station ended; its output:\n" + m_log.final().toStdString());
            if (Relogio::now() > prazo)
                falhar("the station did not start cycle " + std::to_string(ciclo) + "; its output:\n" +
                       m_log.final().toStdString());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // One box: the weight goes on the scale, the code goes through the reader, then the row is
    // awaited and after it the station's return to waiting for the next code.
    Medida caixa(qint64 preEtiqueta, int gramas)
    {
        Medida m;
        m_balanca.definirGramas(gramas);
        // The weight shows in the scale's next frame, well inside the window.
        const QByteArray codigo = codigoLeitor(preEtiqueta);
        // Read before the code goes out. Read after the row, the total could already include the
        // next cycle, and the wait for ciclo + 1 would then be for a cycle that needs another box.
        const int ciclo = m_log.ciclosIniciados();
        if (!m_leitor.escrever(codigo + "\r"))
            falhar("cannot write the reader's code");
        const Relogio::time_point enviado = Relogio::now();
        const auto prazo = enviado + std::chrono::milliseconds(kPrazoLinhaMs);
        for (;;) {
            if (m_observador.seguinte(m_ultimoId, m_ultima)) {
                // The time is taken before any copying or comparing, so the latency holds only the
                // station's work and the polling.
                const Relogio::time_point vista = Relogio::now();
                // Moves on even when the outcome is wrong; otherwise the next box would find this
                // same row again.
                m_ultimoId = m_ultima.id;
                m_ultimaVista = vista;
                m.chegou = true;
                m.linha = m_ultima;
                m.leitorALinhaMs = ms(vista - enviado);
                // Both the outcome and the reading must match to the gram. The first measured box
                // expects "0000001230000100001R1012%15000g", so a weight left over from the box
                // before counts as wrong.
                m.certa = m_ultima.mensagem == kSucesso &&
                          m_ultima.leitura == (codigo + QByteArray::number(gramas) + "g").toStdString();
                break;
            }
            if (Relogio::now() > prazo || m_estacao.state() == QProcess::NotRunning)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Without a row the code was most likely lost and the station still waits for one.
        if (!m.chegou)
            return m;
        esperarCiclo(ciclo + 1, kPrazoProntaMs);
        // Measured before the pause below, so those 5 ms are not charged to the station.
        m.linhaAProntaMs = ms(Relogio::now() - m_ultimaVista);
        std::this_thread::sleep_for(std::chrono::milliseconds(kFolgaAposProntaMs));
        return m;
    }

    // Must run before the first box: with the initial "0", a row already in the table would be
    // taken for that box's answer.
    void marcarInicio() { m_ultimoId = m_observador.ultimoId(); }

private:
    ParSerial &m_leitor;
    BalancaContinua &m_balanca;
    Observador &m_observador;
    LogEstacao &m_log;
    QProcess &m_estacao;
    std::string m_ultimoId = "0";
    Linha m_ultima;
    Relogio::time_point m_ultimaVista;
};

// Returns 2 when something the bench needs is absent, before any database is created. The order of
// the locals matters, because they are destroyed in reverse: the scale thread and the station stop
// before the serial pairs, the folder and the database object go.
int executarBench()
{
    QString host;
    if (!ambientePronto("bench_serial", &host))
        return 2;
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) {
        std::fprintf(stderr, "bench_serial: socat is not installed\n");
        return 2;
    }

    // The process id in the name keeps benches running at the same time on one cluster apart.
    BancoPrivado banco("bench_serial_" + std::to_string(getpid()));
    prepararBanco(banco);

    QTemporaryDir pasta;
    if (!pasta.isValid())
        falhar("cannot create a temporary folder");
    ParSerial portaBalanca(pasta.path(), QStringLiteral("balanca"));
    ParSerial portaLeitor(pasta.path(), QStringLiteral("leitor"));
    const QString ini = pasta.filePath(QStringLiteral("station.ini"));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("portas_seriais/COM1"), portaBalanca.estacao);
        s.setValue(QStringLiteral("portas_seriais/COM2"), portaLeitor.estacao);
        // The file must be on disk before the host starts, since another process reads it.
        s.sync();
    }

    const QString arquivoLog = pasta.filePath(QStringLiteral("orvex-host.log"));
    QProcess estacao;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO01"));
    env.insert(QStringLiteral("ORVEX_STATION_INI"), ini);
    estacao.setProcessEnvironment(env);
    // A file rather than a pipe: nobody here runs an event loop to drain one.
    estacao.setProcessChannelMode(QProcess::MergedChannels);
    estacao.setStandardOutputFile(arquivoLog);
    estacao.start(host, {QStringLiteral("--conninfo"), QString::fromStdString(banco.conninfoEstacao()),
                         QStringLiteral("--linha"), QStringLiteral("0"), QStringLiteral("--iniciar"),
                         QStringLiteral("--log-stdout")});
    if (!estacao.waitForStarted(10000))
        falhar("cannot start " + host.toStdString() + ": " + estacao.errorString().toStdString());
    struct Parada {
        // Stops the station on every way out of the function, including an exception from a failed
        // warm-up box.
        QProcess &p;
        ~Parada() { pararEstacao(p); }
    } parada{estacao};

    LogEstacao log(arquivoLog);
    BalancaContinua balanca(portaBalanca);
    Observador observador(banco.conninfoEstacao());
    Bancada bancada(portaLeitor, balanca, observador, log, estacao);
    // Nothing is sent before the first cycle has started. The scale then runs for 100 ms, about
    // five frames, before the first box.
    bancada.esperarCiclo(1, kPrazoInicioMs);
    balanca.iniciar();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    bancada.marcarInicio();
    for (int i = 0; i < kAquecimento; ++i) {
        // Weights go 15000, 15010 and so on to 15040, so each box differs from the one before and
        // a stale weight shows.
        const Medida m = bancada.caixa(kPrimeiraPreEtiquetaAquecimento + i, 15000 + i * 10);
        if (!m.certa)
            falhar("warm-up box " + std::to_string(i + 1) + (m.chegou ? " got the row '" + m.linha.mensagem + "' / '" +
                                                                                m.linha.leitura + "'"
                                                                          : std::string(" got no row")) +
                   "; the station's output:\n" + log.final().toStdString());
    }

    std::vector<double> leitorALinha, janelaALinha, linhaAPronta;
    int semLinha = 0, erradas = 0;
    std::string primeiraErrada;
    // Counters are read after the warm-up and again after the last box, so the differences cover
    // the measured boxes only.
    const long quadrosAntes = balanca.quadros();
    const double cpuAntes = cpuSegundos(estacao.processId());
    const Relogio::time_point inicio = Relogio::now();
    for (int i = 0; i < kCaixas; ++i) {
        // Neighbouring boxes differ by 7 g, from 15000 g up to 15000 + 199 * 7 = 16393 g for the
        // last.
        const Medida m = bancada.caixa(kPrimeiraPreEtiqueta + i, 15000 + (i % 1000) * 7);
        // A box without a row adds no latency sample, but the time spent waiting for it stays in
        // the total and lowers the boxes per minute.
        if (!m.chegou) {
            ++semLinha;
            continue;
        }
        // A wrong row still has real timings, so it goes into the latency figures; only the first
        // one's text is kept for the report.
        if (!m.certa && ++erradas == 1)
            primeiraErrada = m.linha.mensagem + " / " + m.linha.leitura;
        leitorALinha.push_back(m.leitorALinhaMs);
        // A box seen 312.5 ms after its code counts as 12.5 ms here.
        janelaALinha.push_back(m.leitorALinhaMs - kJanelaMs);
        linhaAPronta.push_back(m.linhaAProntaMs);
    }
    const double segundos = ms(Relogio::now() - inicio) / 1000.0;
    const double cpu = cpuSegundos(estacao.processId()) - cpuAntes;
    const long quadros = balanca.quadros() - quadrosAntes;
    balanca.parar();

    // Each box falls in exactly one group: with 1 missing and 2 wrong, 200 - 1 - 2 = 197 are
    // right.
    const int caixasCertas = kCaixas - semLinha - erradas;
    std::printf("Station with its own serial scale (COM1) and barcode reader (COM2) over socat ptys,\n"
                "line TODAS, pre-labels of line %d; database %s (private copy of the demo).\n",
                kLinhaPreEtiquetas, banco.nome().c_str());
    std::printf("weighing window (timeout_pesagem):  %d ms\n", kJanelaMs);
    std::printf("scale frames:                       every %d ms, %ld written during the run, %ld dropped,\n"
                "                                    longest gap between frames %.1f ms\n",
                kPeriodoQuadroMs, quadros, balanca.perdidos(), balanca.maiorIntervaloMs());
    std::printf("boxes sent (after %d warm-up):       %d\n", kAquecimento, kCaixas);
    std::printf("boxes registered with their weight: %d\n", caixasCertas);
    std::printf("rows with another outcome:          %d%s%s\n", erradas, erradas ? "  first: " : "",
                primeiraErrada.c_str());
    std::printf("boxes without a row:                %d\n", semLinha);
    std::printf("reader-to-row latency p50/p99/max:  %.2f / %.2f / %.2f ms\n", percentil(leitorALinha, 0.50),
                percentil(leitorALinha, 0.99), maximo(leitorALinha));
    std::printf("  code's CR written on the reader pty -> the box's row seen committed (1 ms polling)\n");
    std::printf("window-end-to-row latency p50/p99/max: %.2f / %.2f / %.2f ms\n", percentil(janelaALinha, 0.50),
                percentil(janelaALinha, 0.99), maximo(janelaALinha));
    std::printf("  reader-to-row minus the %d ms window: reading the code, the lookups before the\n"
                "  window, and the box's work after it\n",
                kJanelaMs);
    std::printf("row-to-ready p50/p99/max:           %.2f / %.2f / %.2f ms\n", percentil(linhaAPronta, 0.50),
                percentil(linhaAPronta, 0.99), maximo(linhaAPronta));
    std::printf("  row seen -> the station's next cycle start seen on its monitoring output\n");
    // Only correct boxes count, over the whole wall time including the 5 ms pauses: 200 boxes in
    // 66 s would print 181.8.
    std::printf("boxes per minute:                   %.1f  (%d boxes in %.1f s, one at a time,\n"
                "                                    each code sent %d ms after the station was ready)\n",
                caixasCertas / segundos * 60.0, caixasCertas, segundos, kFolgaAposProntaMs);
    std::printf("station CPU:                        %.2f ms per box  (%.1f %% of one core)\n",
                caixasCertas > 0 ? cpu * 1e3 / caixasCertas : 0.0, cpu / segundos * 100.0);
    std::fflush(stdout);
    // Reaching the end gives 0 whatever the counts are; wrong and missing boxes are told by the
    // report, not by the exit status.
    return 0;
}

} // namespace

// Catching here makes sure the stack unwinds, so the guards stop the station and socat before the
// message is printed. Such a failure exits with 1, apart from the 2 of an unready environment.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return executarBench();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_serial: %s\n", e.what());
        return 1;
    }
}

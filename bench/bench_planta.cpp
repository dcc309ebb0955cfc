// A plant on one database: N stations, each the real host program on a line of its own with its
// own controller over loopback, all printing to one label printer simulator. Each controller
// sends its readings one after another; all controllers run at once.
//   --estacoes N        stations (default 2)
//   --caixas M          readings per station (default 250)
//   --compartilhado     every station reads pre-labels of line 10: one product, one order
//                       item and one lot destination for the whole plant; otherwise each
//                       line packs for an order of its own, without lots
// It prints boxes per second for the plant, each station's reading-to-reply p50/p99, WAL bytes
// and flushes per box, the server processes' CPU per box, how many sessions waited on a lock,
// and checks at the end that every box, item, lot and key is as one station would leave it.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BancadaComum.h"

namespace {

// Starts the printer simulator and one host process per station, then plays the controllers on
// threads of its own. Each controller connects, sends its warm-up readings, reports ready and
// waits for a common start signal, so that the measured readings of all stations overlap. Server
// counters are read before the start and after the end, with an idle pause ahead of both readings,
// and their differences are divided by the boxes answered OK. A sampler thread watches lock waits
// meanwhile. At the end SQL checks compare the stored rows with what the controllers were told.
constexpr int kLinhaBase = 10;
constexpr qint64 kPrimeiraPreEtiqueta = 100001;
constexpr int kPrazoRespostaMs = 20000;
constexpr int kLimiteLoteKg = 1000;
// Readings each station sends before the measure: the first statements of a session and the
// first writes after the set-up's checkpoint cost more than the rest.
constexpr int kAquecimento = 5;
const QByteArray kRespostaOk = QByteArrayLiteral("200: Transa\xE7\xE3o OK"); // Windows-1252

struct Opcoes {
    int estacoes = 2;
    int caixas = 250;
    bool compartilhado = false;
};

// Line 10 and copies of it from line 21 on (the demo has lines of its own just above 10).
int linhaDa(int estacao) { return estacao == 0 ? kLinhaBase : 20 + estacao; }
// Gives each station a block of its own, warm-up included. With 250 readings a block is 255 long:
// station 0 starts at 100001 and station 1 at 100256.
qint64 primeiraDa(int estacao, int caixas) { return kPrimeiraPreEtiqueta + qint64(estacao) * (caixas + kAquecimento); }

// Lines 21.. are copies of line 10 on ports of their own; without --compartilhado each has an
// order and item of its own (copies of order 100 and item 200) and the pre-labels are its own.
void prepararBanco(const BancoPrivado &banco, const Opcoes &o, const std::vector<quint16> &portas, quint16 portaImpressora)
{
    PGconn *c = conectar("user=postgres dbname=" + banco.nome() + " options='-c client_min_messages=warning'");
    aplicarEsquemaEDemo(c, ORVEX_SOURCE_DIR "/erp");
    executar(c, "update orvex_pcp.parametros set hora_inicio_dia = null");
    // One row is enough for the whole plant, because every host program is started with ClientName
    // ESTACAO01.
    executar(c, "update orvex_pcp.parametro_balanca set porta_impressora_1 = '127.0.0.1:" +
                    std::to_string(portaImpressora) + "' where estacao = 'ESTACAO01'");
    // Every reading of the run is a box: the item asks for exactly as many.
    const int caixasDoItem = (o.compartilhado ? o.estacoes : 1) * (o.caixas + kAquecimento);
    // With two stations and 250 readings this is 510 when shared and 255 otherwise, so the last
    // reading should fill the item. It has to run before the loop below, whose copies of item 200
    // inherit the quantity.
    executar(c, "update orvex_pcp.item_tabela_pcp set tipo_unidade_medida = 'U', quantidade_produzir = " +
                    std::to_string(caixasDoItem) + " where id_item_tabela_pcp = 200");
    for (int e = 0; e < o.estacoes; ++e) {
        const std::string linha = std::to_string(linhaDa(e));
        if (e > 0) {
            for (const char *tabela : {"linha_producao", "usuario_linha_producao", "linha_producao_processo"})
                executar(c, std::string("insert into orvex_pcp.") + tabela + " select (jsonb_populate_record(x,"
                            " jsonb_build_object('id_linha_producao', " + linha + "))).* from orvex_pcp." + tabela +
                            " x where id_linha_producao = 10");
        }
        executar(c, "update orvex_pcp.linha_producao set port_automatizacao = " + std::to_string(portas[e]) +
                        " where id_linha_producao = " + linha);
        if (!o.compartilhado && e > 0) {
            // Station 1 gets order 1001 and item 2001, station 2 gets 1002 and 2002. The order is
            // inserted before the item that points to it.
            const std::string ordem = std::to_string(1000 + e), item = std::to_string(2000 + e);
            executar(c, "insert into orvex_pcp.tabela_pcp select (jsonb_populate_record(t, jsonb_build_object("
                        "'id_tabela_pcp', " + ordem + ", 'id_linha_producao', " + linha + "))).*"
                        " from orvex_pcp.tabela_pcp t where id_tabela_pcp = 100");
            executar(c, "insert into orvex_pcp.item_tabela_pcp select (jsonb_populate_record(i, jsonb_build_object("
                        "'id_item_tabela_pcp', " + item + ", 'id_tabela_pcp', " + ordem + "))).*"
                        " from orvex_pcp.item_tabela_pcp i where id_item_tabela_pcp = 200");
        }
        inserirPreEtiquetas(c, primeiraDa(e, o.caixas), o.caixas + kAquecimento,
                            o.compartilhado ? kLinhaBase : linhaDa(e));
    }
    if (o.compartilhado) {
        // The lot settings reach the item through a chain: destination 2, sales order 1, item 200.
        // The rows are created in that order, and the last update switches the shared item over to
        // it.
        executar(c, "insert into orvex_pec.destino_abate (id_destino_abate, descricao, sigla, mercado_interno,"
                    " tipo_destino, modelo_rastreabilidade, utiliza_separacao_lote, formatacao_lote,"
                    " qtde_maxima_kg_lote, tempo_parada_lote) values (2, 'Exportação', 'EX', 0, 'E', 'N', 1,"
                    " 'DDMMYY', " + std::to_string(kLimiteLoteKg) + ", 1)");
        executar(c, "insert into orvex_ven.ordem_venda (id_ordem_venda, codigo_empresa, id_destino_abate)"
                    " values (1, 1, 2)");
        executar(c, "update orvex_pcp.item_tabela_pcp set id_ordem_venda = 1 where id_item_tabela_pcp = 200");
    }
    // Gives the planner fresh statistics after the bulk inserts. VACUUM cannot run inside a
    // transaction block, so it is sent as a call of its own.
    executar(c, "vacuum analyze");
    PQfinish(c);
}

// One controller, on a thread of its own: connects, sends its readings one at a time.
struct Linha {
    // The main thread fills in the first four fields before the controller thread starts. The
    // results are read after that thread has been joined, so they need no lock.
    int estacao = 0;
    quint16 porta = 0;
    qint64 primeira = 0;
    int caixas = 0;
    std::vector<double> latenciasMs;
    int ok = 0;
    int okAquecimento = 0;
    QByteArray primeiraFalha;
    // Also set when the connection failed: it means the controller has finished preparing, not
    // that it succeeded. It is atomic because the main thread polls it while the controller runs.
    std::atomic<bool> conectada{false};
};

QByteArray leitura(qint64 preEtiqueta, int gramas)
{
    // Pre-label 100001 at 15000 g becomes "0000001230000100001R1012%15000g". The pre-label is
    // padded to ten digits, while the weight is not padded.
    return QByteArrayLiteral("000000123") + QByteArray::number(preEtiqueta).rightJustified(10, '0') + "R1" + "012" +
           "%" + QByteArray::number(gramas) + "g";
}

// The reply to one reading: the OK, or whatever else came before the line went quiet.
QByteArray responder(QTcpSocket &s)
{
    // TCP may deliver a reply in several pieces, so they are collected until they can be judged.
    QByteArray recebido;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kPrazoRespostaMs) {
        if (!s.waitForReadyRead(int(kPrazoRespostaMs - t.elapsed())))
            break;
        recebido += s.readAll();
        // An exact match returns at once, so a good reply carries no waiting for silence in its
        // latency.
        if (recebido == kRespostaOk)
            return recebido;
        // A partial "200: Tra" is still a prefix of the OK and keeps the loop waiting. Anything
        // that departs from it is another message, which is read until 100 ms pass without data,
        // so that its tail is not taken for the reply to the next reading.
        if (!kRespostaOk.startsWith(recebido)) {
            while (s.waitForReadyRead(100))
                recebido += s.readAll();
            return recebido;
        }
    }
    return recebido.isEmpty() ? QByteArray("no answer within the deadline") : recebido;
}

void operar(Linha &l, const std::atomic<bool> &largar)
{
    QTcpSocket s;
    QElapsedTimer prazo;
    prazo.start();
    // The host programs are still starting when the controllers first try, so refused connections
    // are normal here. The abort returns the socket to its unconnected state before the next
    // attempt.
    while (prazo.elapsed() < 30000) {
        s.connectToHost(QHostAddress::LocalHost, l.porta);
        if (s.waitForConnected(500))
            break;
        s.abort();
        QThread::msleep(100);
    }
    if (s.state() != QAbstractSocket::ConnectedState) {
        l.primeiraFalha = "the station never listened";
        // Without this the main thread would wait forever for a station that never came up, and
        // the others would never be released.
        l.conectada = true;
        return;
    }
    // Turns off Nagle's algorithm, so the short readings leave at once instead of waiting to be
    // merged with later data.
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    for (int i = 0; i < kAquecimento; ++i) {
        s.write(leitura(l.primeira + i, 15000));
        s.waitForBytesWritten(kPrazoRespostaMs);
        l.okAquecimento += responder(s) == kRespostaOk;
    }
    // Set after the warm-up, so that once all controllers are ready no warm-up reading can fall
    // into the measure.
    l.conectada = true;
    while (!largar)
        QThread::msleep(1);
    for (int i = 0; i < l.caixas; ++i) {
        // The clock starts before the write and stops after the complete reply, so it covers
        // sending, the station's work and the answer.
        QElapsedTimer t;
        t.start();
        // Labels continue after the five used for warming up. Weights rise in steps of 7 g from
        // 15000 to 18493 at i = 499, then start again at 15000.
        s.write(leitura(l.primeira + kAquecimento + i, 15000 + (i % 500) * 7));
        s.waitForBytesWritten(kPrazoRespostaMs);
        const QByteArray resposta = responder(s);
        if (resposta == kRespostaOk) {
            ++l.ok;
            // Just the OK replies enter the latencies. A failed reading does not stop the station,
            // and the text of the first failure is kept for the report.
            l.latenciasMs.push_back(double(t.nsecsElapsed()) / 1e6);
        } else if (l.primeiraFalha.isEmpty()) {
            l.primeiraFalha = resposta;
        }
    }
}

// The plant's counters: WAL bytes and flushes, lock waits of the database, server CPU. The
// flush and deadlock counts are published by each server process up to 10 s late, so both
// readings are taken after that long without work.
constexpr int kEsperaContadoresMs = 11500;
// The values are running totals, so a single reading says little; the report uses the difference
// between two.
struct Medida {
    long long walBytes = 0, walSyncs = 0, deadlocks = 0;
    double cpuServidor = 0;
};

Medida medir(PGconn *c, const std::string &banco)
{
    Medida m;
    // The distance from position 0/0 is the WAL position in bytes. This and the flush count cover
    // the whole server, so other work on it would show up here; deadlocks are counted for the one
    // database.
    m.walBytes = numero(c, "select pg_wal_lsn_diff(pg_current_wal_lsn(), '0/0')::bigint");
    m.walSyncs = numero(c, "select wal_sync from pg_stat_wal");
    m.deadlocks = numero(c, "select deadlocks from pg_stat_database where datname = '" + banco + "'");
    // Sums the sessions of the plant's database and three background processes. The measuring
    // connections are on the postgres database, so their own CPU stays out of the sum.
    PGresult *r = PQexec(c, ("select pid from pg_stat_activity where datname = '" + banco +
                             "' or backend_type in ('walwriter', 'checkpointer', 'background writer')").c_str());
    for (int i = 0; i < PQntuples(r); ++i)
        m.cpuServidor += cpuSegundos(std::atoll(PQgetvalue(r, i, 0)));
    PQclear(r);
    return m;
}

std::string mostrar(PGconn *c, const std::string &nome)
{
    // SHOW accepts no bound parameters, so the name is joined into the text. A setting that cannot
    // be read appears as "?".
    PGresult *r = PQexec(c, ("show " + nome).c_str());
    const std::string valor = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : "?";
    PQclear(r);
    return valor;
}

// Each invariant as a count of rows breaking it; all must be 0.
void verificar(PGconn *c, int caixas)
{
    QFile chaves(QStringLiteral(ORVEX_SOURCE_DIR "/erp/verificar_chaves_entre_estacoes.sql"));
    if (!chaves.open(QIODevice::ReadOnly))
        falhar("cannot read the key check");
    const std::string consulta = chaves.readAll().toStdString();
    // The file's query is wrapped as a subselect below, where a closing semicolon would be a
    // syntax error. Everything from the last semicolon on is cut; without one the text stays
    // whole.
    const std::string semPontoEVirgula = consulta.substr(0, consulta.rfind(';'));
    struct Regra {
        const char *nome;
        std::string sql;
    };
    // Every query returns a single number, 0 when the rule holds. 508 stored boxes against 510 OK
    // replies give 2. The left join keeps pre-labels without any box, which count as 0 and so
    // break the rule. For items, the <> compares two truths: full and closed must agree. Sequences
    // 1, 2, 4 have maximum 4 but count 3, which reveals the gap.
    const std::vector<Regra> regras = {
        {"rows breaking a key", "select count(*) from (" + semPontoEVirgula + ") x"},
        {"boxes not answered 200, or 200s without a box",
         "select abs(count(*) - " + std::to_string(caixas) + ") from orvex_pcp.lote_entrada"},
        {"pre-labels with other than one box",
         "select count(*) from (select p.id_pre_etiqueta from orvex_pcp.pre_etiqueta p left join"
         " orvex_pcp.producao_automatica a on a.id_pre_etiqueta = p.id_pre_etiqueta and a.id_lote_entrada is not null"
         " where p.id_pre_etiqueta >= " + std::to_string(kPrimeiraPreEtiqueta) +
             " group by p.id_pre_etiqueta having count(a.*) <> 1) x"},
        {"items with more boxes than asked",
         "select count(*) from orvex_pcp.item_tabela_pcp i where (select count(*) from orvex_pcp.lote_entrada l"
         " where l.id_item_tabela_pcp = i.id_item_tabela_pcp) > i.quantidade_produzir"},
        {"items full but open, or closed short",
         "select count(*) from orvex_pcp.item_tabela_pcp i join orvex_pcp.item_tabela_pcp_produzido t using"
         " (id_item_tabela_pcp) where (t.caixas >= i.quantidade_produzir) <> (i.situacao = 'C')"},
        {"lots whose weight is not that of their boxes",
         "select count(*) from orvex_pcp.lote_separacao l where l.peso_produzido <> (select coalesce(sum("
         "p.peso_liquido), 0) from orvex_pcp.pre_etiqueta p where p.id_lote_separacao = l.id_lote_separacao)"},
        {"lots above their limit", "select count(*) from orvex_pcp.lote_separacao where peso_produzido > peso_limite_lote"},
        {"open lots besides the newest of the day",
         "select greatest(count(*) - 1, 0) from orvex_pcp.lote_separacao where situacao = 'A'"},
        {"lots with gaps in their label sequences",
         "select count(*) from (select id_lote_separacao from orvex_pcp.pre_etiqueta where id_lote_separacao is not null"
         " group by id_lote_separacao having max(sequencia_etiqueta) <> count(*)) x"},
    };
    std::printf("invariants (rows breaking each; all must be 0):\n");
    int quebradas = 0;
    for (const Regra &r : regras) {
        const long long n = numero(c, r.sql);
        // Adds 1 per broken rule, whatever the number of rows, because the comparison yields 0 or
        // 1.
        quebradas += n != 0;
        std::printf("  %-48s %lld\n", r.nome, n);
    }
    std::printf("invariants held:                   %s\n", quebradas == 0 ? "all" : "NOT ALL");
}

int executarBench(const Opcoes &o)
{
    QString host;
    if (!ambientePronto("bench_planta", &host))
        return 2;
    const QString simulador = QCoreApplication::applicationDirPath() + QStringLiteral("/orvex-sim-impressora");
    QTemporaryDir pasta;
    QProcess impressora;
    // The destructor stops the simulator on every way out of this function, including an exception
    // during the set-up.
    struct ParadaImpressora {
        QProcess &p;
        ~ParadaImpressora() { parar(p); }
    } paradaImpressora{impressora};
    const quint16 portaImpressora = iniciarImpressora(impressora, simulador, pasta.filePath("rotulos"),
                                                      pasta.filePath("orvex-sim-impressora.log"));
    BancoPrivado banco("bench_planta_" + std::to_string(getpid()));
    std::vector<quint16> portas;
    while (int(portas.size()) < o.estacoes) {
        const quint16 p = portaLivre();
        // A port free at this moment may be offered twice, since nothing listens on it yet.
        // Repeats and the printer's port are drawn again.
        if (p != portaImpressora && std::find(portas.begin(), portas.end(), p) == portas.end())
            portas.push_back(p);
    }
    // Has to finish before the host programs start, because lines, ports and orders are stored
    // here.
    prepararBanco(banco, o, portas, portaImpressora);

    std::vector<std::unique_ptr<QProcess>> estacoes;
    // Declared after the database and the printer, so it is destroyed before them: the stations
    // stop while both still exist.
    struct Paradas {
        std::vector<std::unique_ptr<QProcess>> &v;
        ~Paradas()
        {
            for (auto &p : v)
                parar(*p);
        }
    } paradas{estacoes};
    for (int e = 0; e < o.estacoes; ++e) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // All stations share this name and thereby the printer row set up earlier; what tells them
        // apart is the --linha argument.
        env.insert("ClientName", "ESTACAO01");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardOutputFile(pasta.filePath(QStringLiteral("orvex-host-%1.log").arg(e)));
        p->start(host, {"--conninfo", QString::fromStdString(banco.conninfoEstacao()), "--linha",
                        QString::number(linhaDa(e)), "--iniciar"});
        estacoes.push_back(std::move(p));
    }

    std::vector<std::unique_ptr<Linha>> linhas;
    std::atomic<bool> largar{false};
    std::vector<QThread *> threads;
    for (int e = 0; e < o.estacoes; ++e) {
        auto l = std::make_unique<Linha>();
        l->estacao = e;
        l->porta = portas[e];
        l->primeira = primeiraDa(e, o.caixas);
        l->caixas = o.caixas;
        // The thread gets the object's address, not a reference into the vector. The object stays
        // in place when the vector grows or the unique_ptr is moved.
        Linha *ptr = l.get();
        threads.push_back(QThread::create([ptr, &largar] { operar(*ptr, largar); }));
        linhas.push_back(std::move(l));
        threads.back()->start();
    }
    // Holds the start until every controller has warmed up or given up.
    for (auto &l : linhas)
        while (!l->conectada)
            QThread::msleep(10);

    PGconn *admin = conectar("user=postgres dbname=postgres");
    // The stations are idle now, so the pause lets the late counts of the warm-up arrive before
    // the first reading instead of inside the measure.
    QThread::msleep(kEsperaContadoresMs);
    const Medida antes = medir(admin, banco.nome());
    // How many sessions wait on a lock, sampled while the plant runs.
    std::atomic<bool> fim{false};
    // Plain integers are enough: the sampler alone writes them while it runs, and they are read
    // here after it has been joined.
    long long amostras = 0, esperando = 0, comEspera = 0;
    QThread *amostrador = QThread::create([&] {
        // A connection of its own, since one libpq connection must not be used by two threads at
        // the same time.
        PGconn *c = conectar("user=postgres dbname=postgres");
        while (!fim) {
            const long long n = numero(c, "select count(*) from pg_locks l join pg_stat_activity a using (pid)"
                                          " where not l.granted and a.datname = '" + banco.nome() + "'");
            // Samples of 0, 2 and 1 waiting give an average of 1.00 and some waiting in 67 % of
            // the samples.
            ++amostras;
            esperando += n;
            comEspera += n > 0;
            QThread::msleep(20);
        }
        PQfinish(c);
    });
    amostrador->start();
    QElapsedTimer relogio;
    relogio.start();
    largar = true;
    for (QThread *t : threads) {
        // The joins last until the slowest station is done, so the rate is based on the whole
        // plant's time, not on an average per station.
        t->wait();
        delete t;
    }
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    fim = true;
    amostrador->wait();
    delete amostrador;
    // Lets the last flush and deadlock counts arrive. The elapsed time is already fixed, so the
    // pause does not lower the rate.
    QThread::msleep(kEsperaContadoresMs);
    const Medida depois = medir(admin, banco.nome());

    int caixas = 0, aquecimento = 0;
    for (auto &l : linhas) {
        caixas += l->ok;
        aquecimento += l->okAquecimento;
    }
    // Zero when nothing was answered OK, which makes the per-box figures print as 0 instead of
    // dividing by zero.
    const double porCaixa = caixas > 0 ? 1.0 / caixas : 0;
    std::printf("plant: %d stations (host programs, each on its own line), %d readings each, %s\n", o.estacoes,
                o.caixas, o.compartilhado ? "one product, order item and lot destination for all"
                                          : "each line its own order, no lots");
    std::printf("commits:                           fsync %s, synchronous_commit %s\n", mostrar(admin, "fsync").c_str(),
                mostrar(admin, "synchronous_commit").c_str());
    std::printf("boxes answered 200:                %d of %d  (plus %d of %d warm-up readings before the measure)\n",
                caixas, o.estacoes * o.caixas, aquecimento, o.estacoes * kAquecimento);
    std::printf("plant boxes per second:            %.1f\n", caixas / segundos);
    for (auto &l : linhas)
        std::printf("  station %d (line %d): p50 %.2f ms  p99 %.2f ms  boxes %d%s%s\n", l->estacao, linhaDa(l->estacao),
                    percentil(l->latenciasMs, 0.50), percentil(l->latenciasMs, 0.99), l->ok,
                    l->primeiraFalha.isEmpty() ? "" : "  first failure: ", l->primeiraFalha.constData());
    std::printf("WAL bytes per box:                 %.0f\n", double(depois.walBytes - antes.walBytes) * porCaixa);
    std::printf("WAL flushes per box:               %.2f\n", double(depois.walSyncs - antes.walSyncs) * porCaixa);
    std::printf("server CPU per box:                %.0f us  (the database's backends, WAL writer, checkpointer)\n",
                (depois.cpuServidor - antes.cpuServidor) * 1e6 * porCaixa);
    std::printf("sessions waiting on a lock:        %.2f on average; some waiting in %.0f %% of %lld samples\n",
                amostras ? double(esperando) / amostras : 0.0, amostras ? 100.0 * comEspera / amostras : 0.0, amostras);
    std::printf("deadlocks:                         %lld\n", depois.deadlocks - antes.deadlocks);
    PQfinish(admin);

    // The plant's tables are in its own database, out of reach of the admin connection to
    // postgres.
    PGconn *c = conectar("user=postgres dbname=" + banco.nome());
    // Warm-up boxes are stored as well, so they belong to the expected total: 500 measured and 10
    // warm-up OKs make 510.
    verificar(c, caixas + aquecimento);
    PQfinish(c);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"estacoes", "Stations, each on its own line.", "N", "2"});
    p.addOption({"caixas", "Readings per station.", "M", "250"});
    p.addOption({"compartilhado", "Every station packs the same order item into the same lots."});
    p.process(app);
    Opcoes o;
    // toInt gives 0 for text that is not a number, so such input ends up as 1, as zero and
    // negative values do.
    o.estacoes = std::max(1, p.value("estacoes").toInt());
    o.caixas = std::max(1, p.value("caixas").toInt());
    o.compartilhado = p.isSet("compartilhado");
    // Catching here lets the stack unwind first, so the destructors in executarBench stop the
    // stations and the printer before the message appears.
    try {
        return executarBench(o);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_planta: %s\n", e.what());
        return 1;
    }
}

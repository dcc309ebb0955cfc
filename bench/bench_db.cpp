// Cost of one server-clock question through the database layer against the same prepared
// statement through raw libpq, in one run. The PG* environment names the database.
#include "Rotinas.h"
#include "TDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <libpq-fe.h>

// Times one query along two paths over a single connection: through the layer's
// RetornaDataServidor and through a statement prepared directly with libpq. The paths alternate in
// ten rounds, so slow drift of the machine or server falls on both rather than on one. The layer
// has to adopt the connection before its first call and give it back before the connection is
// closed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rodadas = 10;
    const int porRodada = argc > 1 ? std::atoi(argv[1]) : 2000;
    PGconn *c = PQconnectdb("");
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_db: %s", PQerrorMessage(c));
        return 1;
    }
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.Adopt(c);
    const char *sql = "SELECT orvex.sysdate() \"Data\" FROM DUAL";
    PQclear(PQprepare(c, "bench_bruto", sql, 0, nullptr));

    qint64 nsCamada = 0, nsBruto = 0;
    RetornaDataServidor(); // warm both paths
    PQclear(PQexecPrepared(c, "bench_bruto", 0, nullptr, nullptr, nullptr, 0));
    for (int r = 0; r < rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < porRodada; ++i)
            RetornaDataServidor();
        nsCamada += t.nsecsElapsed();
        t.restart();
        for (int i = 0; i < porRodada; ++i) {
            PGresult *res = PQexecPrepared(c, "bench_bruto", 0, nullptr, nullptr, nullptr, 0);
            // Failed or empty results end the run, so that errors do not enter the average as fast
            // calls.
            if (PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != 1)
                return 1;
            PQclear(res);
        }
        nsBruto += t.nsecsElapsed();
    }
    // With the default count n is 10 * 2000 = 20000; nanoseconds divided by n and by 1000 give
    // microseconds per call.
    const double n = double(rodadas) * porRodada;
    const double camada = nsCamada / n / 1000.0, bruto = nsBruto / n / 1000.0;
    std::printf("calls per path:                 %.0f\n", n);
    std::printf("RetornaDataServidor (layer):    %.1f us/call\n", camada);
    std::printf("same statement, raw libpq:      %.1f us/call\n", bruto);
    std::printf("layer overhead:                 %.1f %% per round trip (goal: at most 20 %%)\n",
                (camada / bruto - 1.0) * 100.0);
    banco.Release();
    PQfinish(c);
    return 0;
}

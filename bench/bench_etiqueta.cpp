// Label requests through the label thread on a private copy of the demo database: a reprint
// (print only) against a full request that checks the request, records the box with its log
// row, places it on a shelf and prints it. Prints the time per request (from CriarEtq to the
// end of the run), the database round trips per request and what the box records add.
#include "BancadaComum.h"
#include "TDatabase.h"
#include "TF_MensagemPadrao.h"
#include "TGeraEtiquetaTesteira.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

// Runs four label requests of growing work against a database of its own, so the step from one
// printed line to the next is the price of the work just added. prepararBanco seeds the rows whose
// ids the requests name, and caixaNova builds on the reprint request. medir sends one request at a
// time and waits for its end before the next, so no queueing enters the times. The box and shelf
// counts printed last show whether the requests left their records behind.
constexpr int kAquecimento = 20;
constexpr int kPedidos = 500;
constexpr int kPrazoMs = 30000;

void prepararBanco(const BancoPrivado &banco)
{
    // This set-up connection is separate from the station session that the requests use later, and
    // it is closed before any measuring starts.
    PGconn *c = conectar("user=postgres dbname=" + banco.nome() + " options='-c client_min_messages=warning'");
    aplicarEsquemaEDemo(c, ORVEX_SOURCE_DIR "/erp");
    // The ids here are repeated in the requests: order 120, item 220, box REIMPRESSA. The quantity
    // of 1e9 keeps the item from filling up. Slots number 4 * 300 = 1200, while the two shelf runs
    // place 2 * 520 = 1040 boxes. Slot ids are p * 1000 + o, so shelf 1 owns 1001 to 1300 and no
    // two shelves overlap.
    executar(c, "insert into orvex_pcp.parametro_lote (id_parametro_lote, descricao, numero_lote) values (1, 'Lote', '1');"
                "insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa, situacao, operacao, origem)"
                " values (120, 'Embalagem', 1, 'A', 'P', 'P');"
                "insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,"
                " quantidade_produzir) values (220, 120, 1, 'A', 1e9);"
                // Enough slots for every box, on four shelves of the product.
                "insert into orvex_pcp.prateleira (id_prateleira, corredor, numero_prateleira, sequencial_produto)"
                " select p, 'A', p, 1 from generate_series(1, 4) p;"
                "insert into orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem)"
                " select p * 1000 + o, p, o from generate_series(1, 4) p, generate_series(1, 300) o;"
                "insert into orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,"
                " peso, data_validade) values (900001, 'REIMPRESSA', current_date, 1, 19.1, current_date + 90)");
    PQfinish(c);
}

// Names a box that prepararBanco already inserted, and leaves the recording switches of caixaNova
// untouched.
TEtiqueta reimpressao(const QString &impressora)
{
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 101;
    e.portaImpressora = impressora;
    e.numeroCaixa = QStringLiteral("REIMPRESSA");
    e.idLinhaProducao = 10;
    e.qtdEtiquetas = 1;
    e.dataBaseName = QStringLiteral("data_base");
    return e;
}

// A new box of order item 220, recorded with its log row; shelf and checks as asked.
TEtiqueta caixaNova(const QString &impressora, bool prateleira, bool conferido)
{
    // Starting from the reprint keeps printer, layout and line identical in all runs, so the
    // differences come from the recording work. The box number is cleared because this box does
    // not exist yet.
    TEtiqueta e = reimpressao(impressora);
    e.numeroCaixa.clear();
    e.validaTesteira = conferido;
    e.geraLoteEntrada = true;
    e.geraProducaoAutomatica = true;
    e.atualizaPrateleira = prateleira;
    e.tipoPrateleira = QStringLiteral("P");
    e.origemProcessoLinha = QStringLiteral("P");
    e.operacaoProcessoTela = QStringLiteral("PR");
    e.idTabelaPcp = 120;
    e.idItemTabelaPcp = 220;
    e.numeroLote = 1;
    e.idParametroLote = 1;
    e.codigoProduto = QStringLiteral("123");
    e.sequencialProduto = 1;
    e.qtdPC = 10;
    e.pesoLiquido = 19.2;
    e.tara = 0.5;
    e.tipoMovimento = 1;
    e.especieMovimento = QStringLiteral("PRD");
    e.tipoEmbalagem = 1;
    // Midnight today, so the dates carry no time of day.
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    e.dataProducao = TDateTime::deQDateTime(hoje);
    e.dataImpressa = TDateTime::deQDateTime(hoje);
    e.dataValidade = TDateTime::deQDateTime(hoje.addDays(90));
    e.PreEtiquetasLeitura = QStringLiteral("BANCADA");
    e.PreEtiquetaQtdePecas = 10;
    return e;
}

struct Medida {
    std::vector<double> ms;
    double idasEVoltas = 0;
    int recusados = 0;
};

// The warm-up requests run before the counter is first read, so neither their times nor their
// transactions reach the result.
Medida medir(const TEtiqueta &pedido, Contadores &contadores)
{
    for (int i = 0; i < kAquecimento; ++i)
        TGeraEtiquetaTesteira::CriarEtq(pedido, false)->AguardarTermino(kPrazoMs);
    Medida m;
    const long long antes = contadores.transacoes();
    for (int i = 0; i < kPedidos; ++i) {
        QElapsedTimer t;
        t.start();
        const auto estado = TGeraEtiquetaTesteira::CriarEtq(pedido, false);
        // A request still unfinished after 30 s goes to falhar instead of being counted as
        // refused.
        if (!estado->AguardarTermino(kPrazoMs))
            falhar("a label request did not end");
        // The time is taken before the result is looked at. A refused request therefore stays in
        // the sample and is counted in recusados as well.
        m.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!estado->resultado().retornoValidacaoTesteira || estado->erro())
            ++m.recusados;
    }
    // The counter is a running total, so the difference is spread over the requests: 3500
    // transactions over 500 requests give 7.0.
    m.idasEVoltas = double(contadores.transacoes() - antes) / kPedidos;
    return m;
}

void imprimir(const char *nome, const Medida &m)
{
    std::printf("%-30s p50 %.2f ms, p99 %.2f ms, max %.2f ms, %.1f round trips per request, %d refused\n", nome,
                percentil(m.ms, 0.50), percentil(m.ms, 0.99), percentil(m.ms, 1.0), m.idasEVoltas, m.recusados);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ClientName", "ESTACAO01");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        std::fprintf(stderr, "bench_etiqueta: run eval \"$(bash scripts/db.sh env)\" after db.sh start first\n");
        return 2;
    }
    // The process id in the name keeps two runs at the same time on different databases.
    BancoPrivado banco("bench_etiqueta_" + std::to_string(getpid()));
    prepararBanco(banco);
    PGconn *sessao = conectar(banco.conninfoEstacao());
    executar(sessao, "select orvex.pkg_orvex_set_empresa(1)");
    TDatabase db(QStringLiteral("Data_Base"));
    db.Adopt(sessao);
    // A failed check would stop at a dialog; count it instead.
    MensagemPadraoTeste::substituir([](const MensagemPadrao &) {});
    QTemporaryDir pasta;
    // The printer is a file in the temporary folder, so no real device adds to the times. The
    // folder must outlive the last label thread.
    const QString impressora = QDir(pasta.path()).filePath(QStringLiteral("impressora.zpl"));
    Contadores contadores(banco.nome());

    std::printf("%d requests of one label each after %d warm-up, printer a file\n", kPedidos, kAquecimento);
    const Medida so = medir(reimpressao(impressora), contadores);
    imprimir("reprint (print only):", so);
    const Medida gravada = medir(caixaNova(impressora, false, false), contadores);
    imprimir("+ box and log row recorded:", gravada);
    const Medida arrumada = medir(caixaNova(impressora, true, false), contadores);
    imprimir("+ placed on a shelf:", arrumada);
    const Medida tudo = medir(caixaNova(impressora, true, true), contadores);
    imprimir("+ request checked:", tudo);
    // Compares the full request with the plain reprint, so shelf and checks are included: medians
    // of 5.00 and 2.00 ms would print 3.00.
    std::printf("box records add p50 %.2f ms and %.1f round trips per label\n",
                percentil(tudo.ms, 0.50) - percentil(so.ms, 0.50), tudo.idasEVoltas - so.idasEVoltas);
    // The filter on order 120 leaves out the seeded REIMPRESSA box, which has no order. With no
    // refusals this gives 3 * 520 = 1560 boxes, 2 * 520 = 1040 of them on shelves, warm-up
    // included.
    const long long caixas = numero(sessao, "select count(*) from orvex_pcp.lote_entrada where id_tabela_pcp = 120");
    const long long prateleira = numero(sessao, "select count(*) from orvex_pcp.item_prateleira where id_lote_entrada is not null");
    std::printf("boxes recorded %lld, on shelves %lld (of %d and %d requests)\n", caixas, prateleira,
                3 * (kPedidos + kAquecimento), 2 * (kPedidos + kAquecimento));
    // Label threads get time to end before the dialog substitute, the adopted session and the
    // printer folder go away.
    TGeraEtiquetaTesteira::AguardarTodas(kPrazoMs);
    MensagemPadraoTeste::substituir({});
    db.Release();
    PQfinish(sessao);
    return 0;
}

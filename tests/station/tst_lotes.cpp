// Separation lots on a Torfresma line: which lot a box goes into, when a lot closes, which
// boxes are set aside as samples and when an order's weight stops the line. The real window
// and reading thread, the controller on a loopback socket, the rows in a fresh database.
#include "EstacaoTeste.h"
#include "MensagensErro.h"
#include "TF_ProducaoAutomatizada.h"

#include <QtTest>

using namespace MensagensErro;

namespace {

const QString kOk = QStringLiteral("200: Transação OK");
const QString kHoje = QStringLiteral("2026-12-15");

// Destination 2 separates its boxes into lots; order 100's item is sold to it. The lot
// settings are those given, on top of a 1000 kg lot with a one-day pause and no sampling.
QString destinoComLotes(const QString &ajustes)
{
    return QStringLiteral(
               "insert into orvex_pec.destino_abate (id_destino_abate, descricao, sigla, mercado_interno, tipo_destino,"
               "  modelo_rastreabilidade, utiliza_separacao_lote, formatacao_lote, qtde_maxima_kg_lote,"
               "  tempo_parada_lote) values (2, 'Exportação EUA', 'EUA', 0, 'E', 'N', 1, 'DDMMYY', 1000, 1);"
               "insert into orvex_ven.ordem_venda (id_ordem_venda, codigo_empresa, id_destino_abate) values (1, 1, 2);"
               "update orvex_pcp.item_tabela_pcp set id_ordem_venda = 1 where id_item_tabela_pcp = 200;")
        + (ajustes.isEmpty() ? QString()
                             : QStringLiteral("update orvex_pec.destino_abate set %1 where id_destino_abate = 2;").arg(ajustes));
}

QString lote(int id, int produto, const QString &dia, int sequencia, double limite, double produzido, int amostras)
{
    return QStringLiteral("insert into orvex_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote,"
                          " sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, total_amostras,"
                          " situacao) values (%1, 1, '%2', %3, %4, %5, %6, %7, 'A');")
        .arg(id).arg(dia).arg(produto).arg(sequencia).arg(limite).arg(produzido).arg(amostras);
}

// A pre-label already boxed into a lot; a sample is one the station chose and that has been collected.
QString noLote(int preEtiqueta, int idLote, int sequencia, double peso, const QString &quando, int ordem = 100,
               bool amostra = false)
{
    return QStringLiteral("update orvex_pcp.pre_etiqueta set id_lote_separacao = %2, sequencia_etiqueta = %3,"
                          " peso_liquido = %4, tara = 0.5, pecas = 12, data_criacao = '%5', id_tabela_pcp = %6,"
                          " amostra = '%7', amostra_automatica = %8, data_coleta_amostra = %9"
                          " where id_pre_etiqueta = %1;")
        .arg(preEtiqueta).arg(idLote).arg(sequencia).arg(peso).arg(quando).arg(ordem)
        .arg(amostra ? "S" : "N").arg(amostra ? 1 : 0)
        .arg(amostra ? "'" + quando + "'" : QStringLiteral("null"));
}

// Every lot as "id:sequence:produced:state", by id.
const QString kLotes = QStringLiteral(
    "select coalesce(string_agg(id_lote_separacao || ':' || sequencia_lote || ':' || peso_produzido::float8 || ':' ||"
    " situacao, ' ' order by id_lote_separacao), '') from orvex_pcp.lote_separacao");

// A pre-label as "lot|label sequence|net|sample|automatic|user", nulls as "-".
QString preEtiqueta(int id)
{
    return QStringLiteral("select coalesce(id_lote_separacao::text, '-') || '|' || coalesce(sequencia_etiqueta::text, '-')"
                          " || '|' || coalesce(peso_liquido::float8::text, '-') || '|' || amostra || '|' ||"
                          " coalesce(amostra_automatica::text, '-') || '|' || coalesce(user_separacao_amostra, '-')"
                          " from orvex_pcp.pre_etiqueta where id_pre_etiqueta = %1")
        .arg(id);
}

QString leitura(qint64 preEtiqueta, qint64 gramas = 15500) { return EstacaoTeste::leitura("123", preEtiqueta, 12, gramas); }

const QString kCaixas = QStringLiteral("select count(*) from orvex_pcp.lote_entrada");

} // namespace

class TstLotes : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    int m_caso = 0;

    EstacaoTeste &e() { return *m_estacao; }

private slots:
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("lotes%1").arg(++m_caso));
        // Lots the tests seed take ids below the station's.
        e().admin("select setval('orvex_pcp.sq_lote_separacao', 100)");
        e().ajustarSessao("orvex.relogio_fixo", kHoje + " 10:00:00");
    }
    void cleanup() { m_estacao.reset(); }

    void semSeparacaoDeLote_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::newRow("item sem ordem de venda") << QString();
        QTest::newRow("destino sem separação")
            << "insert into orvex_ven.ordem_venda (id_ordem_venda, codigo_empresa, id_destino_abate) values (1, 1, 1);"
               "update orvex_pcp.item_tabela_pcp set id_ordem_venda = 1";
    }

    void semSeparacaoDeLote()
    {
        QFETCH(QString, preparo);
        if (!preparo.isEmpty())
            e().admin(preparo);
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura(1001)), kOk);
        QCOMPARE(e().valor(kCaixas), QString("1"));
        QCOMPARE(e().valor(kLotes), QString());
        QCOMPARE(e().valor(preEtiqueta(1001)), QString("-|-|-|N|0|-"));
        QCOMPARE(e().valor("select coalesce(data_criacao::text, '-') from orvex_pcp.pre_etiqueta"
                           " where id_pre_etiqueta = 1001"),
                 QString("-"));
    }

    void primeiraCaixaDoDia_data()
    {
        QTest::addColumn<QString>("ajustes");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("preEtiqueta");
        QTest::addColumn<int>("totalAmostras");
        QTest::addColumn<QString>("caixas");
        QTest::addColumn<QString>("releitura");

        QTest::newRow("sem amostragem") << "utiliza_coleta_lote = 0, coleta_primeira_caixa_lote = 1" << kOk
                                        << "101|1|15|N|-|-" << 1 << "1" << "400: " + ERROR_0005;
        QTest::newRow("primeira caixa é amostra")
            << "utiliza_coleta_lote = 1, coleta_primeira_caixa_lote = 1, qtde_caixa_coleta_lote = 2"
            << "400: " + ERROR_0020 << "101|1|15|S|1|estacao" << 3 << "0" << "400: " + ERROR_0018;
    }

    // A new lot numbered after the day's lots of every product; the first box may be its sample,
    // which is set aside (no box) with the lot and pre-label changes kept.
    void primeiraCaixaDoDia()
    {
        QFETCH(QString, ajustes);
        QFETCH(QString, resposta);
        QFETCH(QString, preEtiqueta);
        QFETCH(int, totalAmostras);
        QFETCH(QString, caixas);
        QFETCH(QString, releitura);
        e().admin(destinoComLotes(ajustes) + lote(7, 2, kHoje + " 00:00", 3, 1000, 40, 0)
                  + lote(8, 1, "2026-12-14 00:00", 9, 1000, 40, 0));
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura(1001)), resposta);
        QCOMPARE(e().valor("select codigo_empresa || '|' || data_lote::date || '|' || sequencial_produto || '|' ||"
                           " sequencia_lote || '|' || peso_limite_lote::float8 || '|' || peso_produzido::float8 || '|' ||"
                           " total_amostras || '|' || situacao from orvex_pcp.lote_separacao where id_lote_separacao = 101"),
                 QString("1|2026-12-15|1|4|1000|15|%1|A").arg(totalAmostras));
        QCOMPARE(e().valor(kLotes), "7:3:40:A 8:9:40:A 101:4:15:A");
        QCOMPARE(e().valor(::preEtiqueta(1001)), preEtiqueta);
        QCOMPARE(e().valor("select data_criacao || '|' || tara::float8 || '|' || pecas || '|' || id_tabela_pcp || '|' ||"
                           " coalesce(data_separacao_amostra::text, '-')"
                           " from orvex_pcp.pre_etiqueta where id_pre_etiqueta = 1001"),
                 kHoje + " 10:00:00|0.5|12|100|" + (preEtiqueta.contains("|S|") ? kHoje + " 10:00:00" : "-"));
        QCOMPARE(e().valor(kCaixas), caixas);
        QCOMPARE(e().valor("select mensagem_erro || '|' || id_pre_etiqueta from orvex_pcp.producao_automatica"
                           " order by id_producao_automatica desc limit 1"),
                 (resposta == kOk ? "Gerado Lote Entrada" : ERROR_0020) + "|1001");
        // A sample stays blocked until its collection is recorded.
        QCOMPARE(e().enviar("ERRO1"), "400: " + ERROR_0024);
        QCOMPARE(e().enviar(leitura(1001)), releitura);
    }

    // Each box adds to the lot; the lot closes when the next box of the average so far would
    // not fit and the box that does not fit opens the day's next lot.
    void caixasSeAcumulamNoLote()
    {
        e().admin(destinoComLotes("qtde_maxima_kg_lote = 50"));
        QVERIFY(e().iniciar());
        // The second box leaves 35 kg and an average of 15 before it: 50 still fits. The third
        // reaches 50 with an average of 17.5 before it: the lot closes.
        // The fifth box follows the newest lot, not the highest label sequence of the day.
        const QList<qint64> gramas{15500, 20500, 15500, 15500, 15500};
        const QStringList lotes{"101:1:15:A", "101:1:35:A", "101:1:50:F", "101:1:50:F 102:2:15:A",
                                "101:1:50:F 102:2:30:A"};
        const QStringList rotulos{"101|1", "101|2", "101|3", "102|1", "102|2"};
        for (int i = 0; i < lotes.size(); ++i) {
            QCOMPARE(e().enviar(leitura(1001 + i, gramas[i])), kOk);
            QCOMPARE(e().valor(kLotes), lotes[i]);
            QCOMPARE(e().valor(preEtiqueta(1001 + i)).section('|', 0, 1), rotulos[i]);
        }
        QCOMPARE(e().valor(kCaixas), QString("5"));
    }

    void loteNoLimite_data()
    {
        QTest::addColumn<int>("amostras");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("lotes");
        QTest::newRow("falta uma amostra: continua no lote") << 1 << "1|4" << "1:1:60:F";
        QTest::newRow("amostras completas: novo lote") << 2 << "101|1" << "1:1:45:F 101:2:15:A";
        QTest::newRow("amostra a mais: novo lote") << 3 << "101|1" << "1:1:45:F 101:2:15:A";
    }

    // A full lot still owing samples keeps taking boxes past its limit; once it has its two
    // samples, or more, it takes no more.
    void loteNoLimite()
    {
        QFETCH(int, amostras);
        QFETCH(QString, rotulo);
        QFETCH(QString, lotes);
        const QString antes = kHoje + " 09:50";
        e().admin(destinoComLotes("qtde_maxima_kg_lote = 45") + lote(1, 1, kHoje, 1, 45, 45, 2)
                  + noLote(1001, 1, 1, 15, antes, 100, amostras >= 1) + noLote(1002, 1, 2, 15, antes, 100, amostras >= 2)
                  + noLote(1003, 1, 3, 15, antes, 100, amostras >= 3));
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura(1004)), kOk);
        QCOMPARE(e().valor(preEtiqueta(1004)).section('|', 0, 1), rotulo);
        QCOMPARE(e().valor(kLotes), lotes);
    }

    void pausaLonga_data()
    {
        QTest::addColumn<QString>("relogio");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("lotes");
        // 0.01 day is 14.4 minutes.
        QTest::newRow("14 minutos: mesmo lote") << "10:14:00" << "101|2" << "101:1:30:A";
        QTest::newRow("15 minutos: novo lote") << "10:15:00" << "102|1" << "101:1:15:F 102:2:15:A";
    }

    void pausaLonga()
    {
        QFETCH(QString, relogio);
        QFETCH(QString, rotulo);
        QFETCH(QString, lotes);
        e().admin(destinoComLotes("tempo_parada_lote = 0.01"));
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura(1001)), kOk);
        e().ajustarSessao("orvex.relogio_fixo", kHoje + " " + relogio);
        QCOMPARE(e().enviar(leitura(1002)), kOk);
        QCOMPARE(e().valor(preEtiqueta(1002)).section('|', 0, 1), rotulo);
        QCOMPARE(e().valor(kLotes), lotes);
    }

    void controleDoPesoDaOrdem_data()
    {
        QTest::addColumn<int>("porOrdem");
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("limite"); // of the box's lot; empty when refused

        // Order 101 of the same line, product, destination and day, with 879.5 of its 1000 kg boxed.
        const QString outraComecada = lote(1, 1, kHoje, 1, 1000, 879.5, 0) + noLote(1020, 1, 1, 879.5, kHoje + " 09:00", 101);
        QTest::newRow("outra ordem começada")
            << 1 << outraComecada
            << "400: ERROR_0022: Operação não permitida! A O.P ( 101 ), falta pesar 120,50 Kg, é necessário concluir a mesma!"
            << "";
        QTest::newRow("restante com milhar")
            << 1
            << "update orvex_pec.destino_abate set qtde_maxima_kg_lote = 5000;" + lote(1, 1, kHoje, 1, 5000, 3765.5, 0)
                   + noLote(1020, 1, 1, 3765.5, kHoje + " 09:00", 101)
            << "400: ERROR_0022: Operação não permitida! A O.P ( 101 ), falta pesar 1.234,50 Kg, é necessário concluir a mesma!"
            << "";
        // 10 kg left there is less than this order's average box of 15 kg: not held as pending.
        QTest::newRow("outra ordem com menos que uma caixa média")
            << 1
            << lote(1, 1, kHoje, 1, 1000, 1005, 0) + noLote(1020, 1, 1, 990, kHoje + " 09:00", 101)
                   + noLote(1019, 1, 2, 15, kHoje + " 09:10")
            << kOk << "1000";
        QTest::newRow("lote da ordem passaria da quantidade")
            << 1 << lote(1, 1, kHoje, 1, 800, 790, 0) + noLote(1019, 1, 1, 790, kHoje + " 09:00") << "400: " + ERROR_0021
            << "";
        QTest::newRow("restante do destino menor que a caixa")
            << 1 << "update orvex_pec.destino_abate set qtde_maxima_kg_lote = 10" << "400: " + ERROR_0021 << "";
        QTest::newRow("outra ordem sem caixas") << 1 << "" << kOk << "800";
        QTest::newRow("outra ordem com a última etiqueta")
            << 1 << outraComecada + "update orvex_pcp.pre_etiqueta set ultima_etiqueta_lote = 1 where id_pre_etiqueta = 1020"
            << kOk << "800";
        // 40 boxes of the product's 19 kg.
        QTest::newRow("ordem em caixas: limite em kg")
            << 1 << "update orvex_pcp.item_tabela_pcp set tipo_unidade_medida = 'U', quantidade_produzir = 40"
                    " where id_item_tabela_pcp = 200"
            << kOk << "760";
        QTest::newRow("sem controle por ordem") << 0 << outraComecada << kOk << "1000";
        QTest::newRow("sem controle por ordem, além da quantidade")
            << 0 << "update orvex_pec.destino_abate set qtde_maxima_kg_lote = 10" << kOk << "10";
    }

    // With one lot per order the order's weight is held before any lot or pre-label changes, and
    // a started order of the line must be finished first; otherwise the destination's limit rules.
    void controleDoPesoDaOrdem()
    {
        QFETCH(int, porOrdem);
        QFETCH(QString, preparo);
        QFETCH(QString, resposta);
        QFETCH(QString, limite);
        e().admin(destinoComLotes(QStringLiteral("controle_lote_por_op = %1").arg(porOrdem))
                  + "update orvex_pcp.tabela_pcp set data_programacao = '2026-12-15' where id_tabela_pcp = 100;"
                    "update orvex_pcp.item_tabela_pcp set quantidade_produzir = 800 where id_item_tabela_pcp = 200;"
                    "insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa, id_linha_producao,"
                    "  data_programacao, prioridade, situacao, operacao, origem)"
                    "  values (101, 'Exportação 2', 1, 10, '2026-12-15', 2, 'A', 'P', 'P');"
                    "insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto,"
                    "  situacao, prioridade_producao, id_processo, quantidade_produzir, tipo_unidade_medida,"
                    "  limite_minimo_peso, limite_maximo_peso, qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem,"
                    "  id_ordem_venda) values (201, 101, 1, 'A', 1, 1, 1000, 'P', 10, 30, 1, 20, 0.5, 1);"
                  + preparo);
        const QString lotesAntes = e().valor(kLotes);
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura(1001)), resposta);
        if (limite.isEmpty()) {
            QCOMPARE(e().valor(kLotes), lotesAntes);
            QCOMPARE(e().valor(preEtiqueta(1001)), QString("-|-|-|N|0|-"));
            QCOMPARE(e().valor(kCaixas), QString("0"));
        } else {
            QCOMPARE(e().valor("select peso_limite_lote::float8 from orvex_pcp.lote_separacao l join orvex_pcp.pre_etiqueta p"
                               " using (id_lote_separacao) where p.id_pre_etiqueta = 1001"),
                     limite);
            QCOMPARE(e().valor(kCaixas), QString("1"));
        }
    }

    void amostrasEspalhadas_data()
    {
        QTest::addColumn<double>("limite");
        QTest::addColumn<double>("produzido");
        QTest::addColumn<int>("espalhadas"); // spread samples already taken
        QTest::addColumn<bool>("amostra");

        // Four spread samples over 1000 kg: one every 250 kg of the lot's weight before the box.
        QTest::newRow("249 kg") << 1000.0 << 249.0 << 0 << false;
        QTest::newRow("250 kg: primeira marca") << 1000.0 << 250.0 << 0 << true;
        QTest::newRow("249,5 kg arredonda a 250") << 1000.0 << 249.5 << 0 << true;
        QTest::newRow("499 kg após uma espalhada") << 1000.0 << 499.0 << 1 << false;
        QTest::newRow("500 kg após uma espalhada") << 1000.0 << 500.0 << 1 << true;
        QTest::newRow("750 kg após duas espalhadas") << 1000.0 << 750.0 << 2 << true;
        // 1002 / 4 = 250.5, which rounds to the even 250.
        QTest::newRow("passo 250,5 arredonda a 250") << 1002.0 << 250.0 << 0 << true;
    }

    void amostrasEspalhadas()
    {
        QFETCH(double, limite);
        QFETCH(double, produzido);
        QFETCH(int, espalhadas);
        QFETCH(bool, amostra);
        const QString antes = kHoje + " 09:50";
        QString semente = destinoComLotes("utiliza_coleta_lote = 1, coleta_primeira_caixa_lote = 1,"
                                          " coleta_aleatoria_caixa_lote = 1, qtde_caixa_coleta_lote = 4")
            + lote(1, 1, kHoje, 1, limite, produzido, 5);
        for (int i = 0; i <= espalhadas; ++i)
            semente += noLote(1001 + i, 1, 1 + i, 15, antes, 100, true);
        const int ultima = espalhadas + 2;
        semente += noLote(1000 + ultima, 1, ultima, produzido - 15 * (espalhadas + 1), antes);
        e().admin(semente);
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura(1010)), amostra ? "400: " + ERROR_0020 : kOk);
        QCOMPARE(e().valor(preEtiqueta(1010)),
                 QString("1|%1|15|").arg(ultima + 1) + (amostra ? "S|1|estacao" : "N|-|-"));
        QCOMPARE(e().valor("select peso_produzido::float8 from orvex_pcp.lote_separacao"),
                 QString::number(produzido + 15));
        QCOMPARE(e().valor(kCaixas), amostra ? QString("0") : QString("1"));
    }

    void amostraDaUltimaCaixa_data()
    {
        QTest::addColumn<double>("limite");
        QTest::addColumn<double>("quantidadeOrdem");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("ultima"); // ultima_etiqueta_lote
        // 30 kg in two 15 kg boxes: the next average box would reach 45 kg.
        QTest::newRow("fecha o lote exatamente") << 45.0 << 1000.0 << "400: " + ERROR_0020 << "0";
        QTest::newRow("completa a ordem") << 1000.0 << 40.0 << "400: " + ERROR_0020 << "1";
        // Without spread samples a box the rules do not pick is refused.
        QTest::newRow("não é a última") << 60.0 << 1000.0 << "400: " + ERROR_0018 << "0";
    }

    void amostraDaUltimaCaixa()
    {
        QFETCH(double, limite);
        QFETCH(double, quantidadeOrdem);
        QFETCH(QString, resposta);
        QFETCH(QString, ultima);
        const QString antes = kHoje + " 09:50";
        e().admin(destinoComLotes("utiliza_coleta_lote = 1, coleta_ultima_caixa_lote = 1")
                  + QStringLiteral("update orvex_pcp.item_tabela_pcp set quantidade_produzir = %1;").arg(quantidadeOrdem)
                  + lote(1, 1, kHoje, 1, limite, 30, 1) + noLote(1001, 1, 1, 15, antes) + noLote(1002, 1, 2, 15, antes));
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura(1003)), resposta);
        QCOMPARE(e().valor(preEtiqueta(1003)).section('|', 0, 3),
                 QString("1|3|15|") + (resposta.contains("0020") ? "S" : "N"));
        QCOMPARE(e().valor("select ultima_etiqueta_lote from orvex_pcp.pre_etiqueta where id_pre_etiqueta = 1003"),
                 ultima);
        QCOMPARE(e().valor(kLotes), "1:1:45:" + QString(45 + 15 > limite ? "F" : "A"));
        QCOMPARE(e().valor(kCaixas), QString("0"));
    }

    // First box 1 + last box 0 + 0 spread samples leaves no spread step to divide by: the
    // thread ends through its failure handler instead of taking the process down.
    void amostrasEspalhadasSemQuantidade()
    {
        e().admin(destinoComLotes("utiliza_coleta_lote = 1, coleta_primeira_caixa_lote = 1,"
                                  " coleta_aleatoria_caixa_lote = 1, qtde_caixa_coleta_lote = 0"));
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura(1001)), "400: " + ERROR_0020);
        const QString segunda = leitura(1002);
        QCOMPARE(e().enviar(segunda, 800), QString());
        QVERIFY(e().aguardarValor("select count(*) from orvex_pcp.producao_automatica", "2"));
        QCOMPARE(e().valor("select coalesce(mensagem_erro, '') || '|' || string_plc || '|' || id_pre_etiqueta"
                           " from orvex_pcp.producao_automatica order by id_producao_automatica desc limit 1"),
                 "|" + segunda + "|1002");
        QVERIFY(QTest::qWaitFor([&] { return e().status() == "Parado"; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Iniciar"; }, 5000));
        QCOMPARE(e().valor(kCaixas), QString("0"));
    }
};

QTEST_MAIN(TstLotes)
#include "tst_lotes.moc"

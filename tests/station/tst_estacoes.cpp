// Two stations on one database: this program's window and reading thread on line 10, and the
// host program on line 11, each with its own session, controller and reading. Both read
// pre-labels of line 10, so both bind their boxes to order 100's item and file them into the
// same lots. A third session holds the box table while both readings arrive, so both boxes are
// decided at the same moment; whatever the timing, the rows must be those of the two boxes
// coming one after the other.
#include "EstacaoTeste.h"
#include "MensagensErro.h"
#include "TF_ProducaoAutomatizada.h"
#include "TextoAnsi.h"

#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace MensagensErro;

namespace {

const QString kOk = QStringLiteral("200: Transação OK");

QString leitura(qint64 preEtiqueta, qint64 gramas = 15500) { return EstacaoTeste::leitura("123", preEtiqueta, 12, gramas); }

// A copy of line 10's rows under another id, listening on its own port.
QString copiaDaLinha10(int linha, quint16 porta)
{
    return QStringLiteral(
               "insert into orvex_pcp.linha_producao select (jsonb_populate_record(l, jsonb_build_object("
               "  'id_linha_producao', %1, 'port_automatizacao', %2, 'descricao', 'Linha %1'))).*"
               "  from orvex_pcp.linha_producao l where id_linha_producao = 10;"
               "insert into orvex_pcp.usuario_linha_producao select (jsonb_populate_record(u, jsonb_build_object("
               "  'id_linha_producao', %1))).* from orvex_pcp.usuario_linha_producao u where id_linha_producao = 10;"
               "insert into orvex_pcp.linha_producao_processo select (jsonb_populate_record(p, jsonb_build_object("
               "  'id_linha_producao', %1))).* from orvex_pcp.linha_producao_processo p where id_linha_producao = 10;"
               // The other line's workstation, with the same printer.
               "insert into orvex_pcp.parametro_balanca select (jsonb_populate_record(b, jsonb_build_object("
               "  'id_parametro_balanca', b.id_parametro_balanca + 1000, 'estacao', 'ESTACAO02'))).*"
               "  from orvex_pcp.parametro_balanca b where estacao = 'ESTACAO01';")
        .arg(linha)
        .arg(porta);
}

// Order 101 on line 11: order 100's item again, the same product and destination, read from
// pre-label 2001 of that line.
const QString kOrdemDaLinha11 = QStringLiteral(
    "insert into orvex_pcp.tabela_pcp select (jsonb_populate_record(t, jsonb_build_object("
    "  'id_tabela_pcp', 101, 'id_linha_producao', 11))).* from orvex_pcp.tabela_pcp t where id_tabela_pcp = 100;"
    "insert into orvex_pcp.item_tabela_pcp select (jsonb_populate_record(i, jsonb_build_object("
    "  'id_item_tabela_pcp', 201, 'id_tabela_pcp', 101))).* from orvex_pcp.item_tabela_pcp i where id_item_tabela_pcp = 200;"
    "insert into orvex_pcp.pre_etiqueta select (jsonb_populate_record(p, jsonb_build_object("
    "  'id_pre_etiqueta', 2001, 'id_linha_producao', 11))).* from orvex_pcp.pre_etiqueta p where id_pre_etiqueta = 1001;");

// Destination 2 separates order 100's boxes into lots of the given limit, without samples.
QString destinoComLotes(double limite)
{
    return QStringLiteral(
               "insert into orvex_pec.destino_abate (id_destino_abate, descricao, sigla, mercado_interno, tipo_destino,"
               "  modelo_rastreabilidade, utiliza_separacao_lote, formatacao_lote, qtde_maxima_kg_lote,"
               "  tempo_parada_lote) values (2, 'Exportação EUA', 'EUA', 0, 'E', 'N', 1, 'DDMMYY', %1, 1);"
               "insert into orvex_ven.ordem_venda (id_ordem_venda, codigo_empresa, id_destino_abate) values (1, 1, 2);"
               "update orvex_pcp.item_tabela_pcp set id_ordem_venda = 1 where id_item_tabela_pcp = 200;")
        .arg(limite);
}

// The station of another line: the host program, as a plant runs it, with a controller of its own.
class OutraEstacao {
public:
    ~OutraEstacao()
    {
        m_controlador.abort();
        if (m_host.state() != QProcess::NotRunning) {
            m_host.terminate();
            if (!m_host.waitForFinished(10000))
                m_host.kill();
        }
    }

    bool iniciar(EstacaoTeste &e, int linha)
    {
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        m_porta = livre.serverPort();
        livre.close();
        e.admin(copiaDaLinha10(linha, m_porta));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
        env.insert("ClientName", "ESTACAO02");
        m_host.setProcessEnvironment(env);
        m_host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_host.start(ORVEX_HOST_PATH, {"--conninfo", e.banco().conninfo(), "--linha", QString::number(linha),
                                       "--iniciar", "--quit-after", "600000"});
        QObject::connect(&m_controlador, &QTcpSocket::readyRead, [this] { m_recebido += m_controlador.readAll(); });
        return QTest::qWaitFor(
            [&] {
                if (m_controlador.state() == QAbstractSocket::UnconnectedState)
                    m_controlador.connectToHost(QHostAddress::LocalHost, m_porta);
                return m_controlador.waitForConnected(50);
            },
            20000);
    }

    void escrever(const QString &texto)
    {
        m_recebido.clear();
        m_controlador.write(TextoAnsi::codificar(texto));
        m_controlador.flush();
    }

    // The reply to the last reading written, once the line has been quiet for a moment.
    QString resposta(int prazoMs = 20000)
    {
        if (!QTest::qWaitFor([&] { return !m_recebido.isEmpty(); }, prazoMs))
            return {};
        qsizetype tamanho = 0;
        while (tamanho != m_recebido.size()) {
            tamanho = m_recebido.size();
            QTest::qWait(50);
        }
        return TextoAnsi::decodificar(m_recebido);
    }

    bool respondeu() const { return !m_recebido.isEmpty(); }

private:
    QProcess m_host;
    QTcpSocket m_controlador;
    quint16 m_porta = 0;
    QByteArray m_recebido;
};

} // namespace

class TstEstacoes : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<OutraEstacao> m_outra;
    int m_caso = 0;
    QTemporaryDir m_pastaConfiguracao;

    // The stations' local settings with the given bound on a wait for a lock; they read it
    // when they start.
    void limitarEsperaPorTrava(int ms)
    {
        const QString ini = m_pastaConfiguracao.filePath(QStringLiteral("station.ini"));
        QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("banco/espera_trava_ms"), ms);
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini));
    }

    EstacaoTeste &e() { return *m_estacao; }

    void iniciarAsDuas(const QString &preparo)
    {
        m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("estacoes%1").arg(++m_caso));
        e().admin("select setval('orvex_pcp.sq_lote_separacao', 100)");
        // The production day is the calendar day, as the pre-labels' dates are, at any hour.
        e().admin("update orvex_pcp.parametros set hora_inicio_dia = null");
        if (!preparo.isEmpty())
            e().admin(preparo);
        // The held table keeps both boxes waiting for as long as the two stations take to
        // reach it, which on a loaded machine may be longer than a box's usual bound.
        limitarEsperaPorTrava(60000);
        QVERIFY(e().iniciar());
        m_outra = std::make_unique<OutraEstacao>();
        QVERIFY(m_outra->iniciar(e(), 11));
    }

    // Both readings reach their stations while a table the box writes is held; it is let go
    // once both stations wait on the server. The replies come back as (this station's, the
    // other's). Once this station's grid shows boxes, its refresh reads the box table on the
    // test's own thread: hold the lots then.
    QPair<QString, QString> aoMesmoTempo(const QString &aqui, const QString &ali,
                                         const QString &tabela = QStringLiteral("orvex_pcp.lote_entrada"))
    {
        e().prenderTabela(tabela);
        m_outra->escrever(ali);
        e().controlador().write(TextoAnsi::codificar(aqui));
        e().controlador().flush();
        // Let go from a thread of its own: a refresh of this station's window, on this thread, may
        // wait behind the held box for the station's session.
        std::atomic<int> ambasEsperam{-1};
        std::thread liberar([&] { ambasEsperam = e().liberarTabelaQuandoEsperarem(2, 20000) ? 1 : 0; });
        QTest::qWaitFor([&] { return ambasEsperam.load() >= 0; }, 30000);
        liberar.join();
        if (ambasEsperam.load() != 1)
            return {};
        QString daqui;
        if (QTest::qWaitFor([&] { return e().controlador().bytesAvailable() > 0; }, 20000)) {
            QByteArray bruto;
            do {
                bruto += e().controlador().readAll();
            } while (QTest::qWaitFor([&] { return e().controlador().bytesAvailable() > 0; }, 50));
            daqui = TextoAnsi::decodificar(bruto);
        }
        return {daqui, m_outra->resposta()};
    }

private slots:
    void cleanup()
    {
        qunsetenv("ORVEX_STATION_INI");
        m_outra.reset();
        m_estacao.reset();
    }

    // The same pre-label read on both lines at once: one box, and the later reading is told
    // the pre-label is already boxed.
    void mesmaPreEtiquetaNasDuasLinhas()
    {
        iniciarAsDuas({});
        const auto [daqui, dali] = aoMesmoTempo(leitura(1001), leitura(1001));
        QStringList respostas{daqui, dali};
        respostas.sort();
        QCOMPARE(respostas, (QStringList{kOk, "400: " + ERROR_0005}));
        QCOMPARE(e().valor("select count(*) from orvex_pcp.lote_entrada"), QString("1"));
        QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica where id_lote_entrada is not null"
                           " and mensagem_erro = 'Gerado Lote Entrada'"),
                 QString("1"));
    }

    // The item's last box read on both lines at once: one of them takes it and closes the
    // item once; the other gets what a single station answers for the next box of the product.
    void ultimaCaixaDoItem_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("contado em caixas") << "tipo_unidade_medida = 'U', quantidade_produzir = 1";
        QTest::newRow("contado em peso") << "tipo_unidade_medida = 'P', quantidade_produzir = 15";
    }
    void ultimaCaixaDoItem()
    {
        QFETCH(QString, item);
        iniciarAsDuas(QStringLiteral("update orvex_pcp.item_tabela_pcp set %1 where id_item_tabela_pcp = 200").arg(item));
        const auto [daqui, dali] = aoMesmoTempo(leitura(1001), leitura(1002));
        const QString depois = e().enviar(leitura(1003));
        QVERIFY2(depois.startsWith("400: "), qPrintable(depois));
        QStringList respostas{daqui, dali};
        respostas.sort();
        QCOMPARE(respostas, (QStringList{kOk, depois}));
        QCOMPARE(e().valor("select count(*) || ' ' || coalesce(sum(peso), 0)::float8 from orvex_pcp.lote_entrada"
                           " where id_item_tabela_pcp = 200"),
                 QString("1 15"));
        QCOMPARE(e().valor("select situacao from orvex_pcp.item_tabela_pcp where id_item_tabela_pcp = 200"), QString("C"));
    }

    // Two first boxes of the day for one product, read on both lines at once: one lot, with
    // both boxes' weight and label sequences 1 and 2.
    void primeiroLoteDoDia()
    {
        iniciarAsDuas(destinoComLotes(1000));
        const auto [daqui, dali] = aoMesmoTempo(leitura(1001), leitura(1002));
        QCOMPARE(daqui, kOk);
        QCOMPARE(dali, kOk);
        QCOMPARE(e().valor("select string_agg(sequencia_lote || ':' || peso_produzido::float8 || ':' || situacao, ' ')"
                           " from orvex_pcp.lote_separacao"),
                 QString("1:30:A"));
        QCOMPARE(e().valor("select string_agg(sequencia_etiqueta::text, ' ' order by sequencia_etiqueta)"
                           " from orvex_pcp.pre_etiqueta where id_lote_separacao is not null"),
                 QString("1 2"));
    }

    // Both stations box freely into one item and its lots: no item gets more than it asks,
    // every lot's weight is that of its boxes and within its limit, no sequence repeats.
    void caixasLivresNasDuasLinhas()
    {
        constexpr int kCaixasDoItem = 15;
        iniciarAsDuas(destinoComLotes(100)
                      + QStringLiteral("update orvex_pcp.item_tabela_pcp set tipo_unidade_medida = 'U',"
                                       " quantidade_produzir = %1 where id_item_tabela_pcp = 200;")
                            .arg(kCaixasDoItem));
        // This station takes the odd pre-labels, the other the even ones, each reading sent as
        // soon as the last one is answered.
        QStringList respostasDali;
        qint64 proximaDali = 1002;
        m_outra->escrever(leitura(proximaDali));
        const auto servirOutra = [&] {
            if (proximaDali > 1020 || !m_outra->respondeu())
                return;
            respostasDali << m_outra->resposta();
            proximaDali += 2;
            if (proximaDali <= 1020)
                m_outra->escrever(leitura(proximaDali));
        };
        QStringList respostasDaqui;
        for (qint64 p = 1001; p <= 1019; p += 2) {
            e().controlador().write(TextoAnsi::codificar(leitura(p)));
            e().controlador().flush();
            QVERIFY(QTest::qWaitFor(
                [&] {
                    servirOutra();
                    return e().controlador().bytesAvailable() > 0;
                },
                20000));
            QTest::qWait(30);
            respostasDaqui << TextoAnsi::decodificar(e().controlador().readAll());
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                servirOutra();
                return proximaDali > 1020;
            },
            30000));

        const QStringList todas = respostasDaqui + respostasDali;
        QCOMPARE(todas.size(), 20);
        QCOMPARE(todas.count(kOk), kCaixasDoItem);
        QCOMPARE(e().valor("select count(*) from orvex_pcp.lote_entrada where id_item_tabela_pcp = 200"),
                 QString::number(kCaixasDoItem));
        // Lots: produced weight is the weight of their boxes, each within its limit.
        QCOMPARE(e().valor("select count(*) from orvex_pcp.lote_separacao l"
                           " where l.peso_produzido <> (select coalesce(sum(p.peso_liquido), 0) from orvex_pcp.pre_etiqueta p"
                           "                             where p.id_lote_separacao = l.id_lote_separacao)"
                           "    or l.peso_produzido > l.peso_limite_lote"),
                 QString("0"));
        QCOMPARE(e().valor("select string_agg(sequencia_lote::text, ' ' order by sequencia_lote) from orvex_pcp.lote_separacao"),
                 QString("1 2 3"));
        QCOMPARE(e().valor("select count(*) from (select id_lote_separacao from orvex_pcp.pre_etiqueta"
                           " where id_lote_separacao is not null group by id_lote_separacao"
                           " having max(sequencia_etiqueta) <> count(*) or count(distinct sequencia_etiqueta) <> count(*)) x"),
                 QString("0"));
    }

    // An order whose lots may hold 200 kg (the order's own limit on its lots), 180 kg of it
    // packed, and two boxes of 15 kg read on both lines at once: the first fills it to 195 kg,
    // the second is refused as a single station refuses the box after it.
    void pesoDaOrdemNosLotes()
    {
        iniciarAsDuas(destinoComLotes(1000)
                      + QStringLiteral("update orvex_pec.destino_abate set controle_lote_por_op = 1 where id_destino_abate = 2;"
                                       "update orvex_pcp.item_tabela_pcp set tipo_unidade_medida = 'P',"
                                       " quantidade_produzir = 200 where id_item_tabela_pcp = 200;"));
        for (qint64 p = 1001; p <= 1012; ++p)
            QCOMPARE(e().enviar(leitura(p)), kOk);
        const auto [daqui, dali] = aoMesmoTempo(leitura(1013), leitura(1014), QStringLiteral("orvex_pcp.lote_separacao"));
        const QString depois = e().enviar(leitura(1015));
        QCOMPARE(depois, "400: " + ERROR_0021);
        QStringList respostas{daqui, dali};
        respostas.sort();
        QCOMPARE(respostas, (QStringList{kOk, depois}));
        QCOMPARE(e().valor("select count(*) || ' ' || sum(peso_liquido)::float8 from orvex_pcp.pre_etiqueta"
                           " where id_tabela_pcp = 100 and id_lote_separacao is not null"),
                 QString("13 195"));
        QCOMPARE(e().valor("select string_agg(sequencia_lote || ':' || peso_produzido::float8 || ':' || situacao, ' ')"
                           " from orvex_pcp.lote_separacao"),
                 QString("1:195:F"));
    }

    // Two orders of one product (order 100 read on line 10, order 101 on line 11), their first
    // boxes of the day read at once: they share the product's lots of the day and nothing
    // else, so only the product's lot decision keeps them apart. One after the other, the
    // second order's first box closes the lot the first one opened and opens the next.
    void duasOrdensDoMesmoProduto()
    {
        iniciarAsDuas(destinoComLotes(1000));
        e().admin(kOrdemDaLinha11);
        const auto [daqui, dali] = aoMesmoTempo(leitura(1001), leitura(2001));
        QCOMPARE(daqui, kOk);
        QCOMPARE(dali, kOk);
        QCOMPARE(e().valor("select string_agg(p.id_tabela_pcp::text, ' ' order by p.id_tabela_pcp)"
                           " from orvex_pcp.pre_etiqueta p where p.id_lote_separacao is not null"),
                 QString("100 101"));
        QCOMPARE(e().valor("select string_agg(l.sequencia_lote || ':' || l.peso_produzido::float8 || ':' || l.situacao"
                           "   || ':' || (select string_agg(p.sequencia_etiqueta::text, ',') from orvex_pcp.pre_etiqueta p"
                           "              where p.id_lote_separacao = l.id_lote_separacao), ' ' order by l.sequencia_lote)"
                           " from orvex_pcp.lote_separacao l"),
                 QString("1:15:F:1 2:15:A:1"));
    }

    // Another session holds what a box needs (here the box table) longer than the box may wait:
    // the box is decided once more from the start; held through that wait too, it is answered
    // as failed with nothing of it stored and the line goes on, and the box read again is stored.
    void travaRetidaAlemDoLimite_data()
    {
        QTest::addColumn<bool>("retidaNasDuasEsperas");
        QTest::newRow("solta na segunda espera") << false;
        QTest::newRow("retida nas duas esperas") << true;
    }
    void travaRetidaAlemDoLimite()
    {
        QFETCH(bool, retidaNasDuasEsperas);
        limitarEsperaPorTrava(1000);
        m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("estacoes%1").arg(++m_caso));
        QVERIFY(e().iniciar());
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);

        e().prenderTabela("orvex_pcp.lote_entrada");
        e().controlador().write(TextoAnsi::codificar(leitura(1001)));
        e().controlador().flush();
        QVERIFY(QTest::qWaitFor([&] { return EstacaoTeste::linhasCom(log, "Caixa decidida de novo") == 1; }, 10000));
        if (!retidaNasDuasEsperas)
            e().liberarTabela();
        QVERIFY(QTest::qWaitFor([&] { return e().controlador().bytesAvailable() > 0; }, 10000));
        QTest::qWait(50);
        const QString resposta = TextoAnsi::decodificar(e().controlador().readAll());
        if (retidaNasDuasEsperas)
            e().liberarTabela();
        QCOMPARE(EstacaoTeste::linhasCom(log, "Caixa decidida de novo"), 1);

        if (!retidaNasDuasEsperas) {
            QCOMPARE(resposta, kOk);
        } else {
            QCOMPARE(resposta, "400: " + ERROR_9999);
            QCOMPARE(EstacaoTeste::linhasCom(log, "outra sessão reteve por mais de 1000 ms"), 1);
            QCOMPARE(e().valor("select count(*) from orvex_pcp.lote_entrada"), QString("0"));
            QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica where id_pre_etiqueta = 1001"
                               " and mensagem_erro = '" + ERROR_9999 + "'"),
                     QString("1"));
            // The line still runs: the box read again (another pass over the scale) is stored.
            QCOMPARE(e().enviar(leitura(1001, 15600)), kOk);
        }
        QCOMPARE(e().valor("select count(*) from orvex_pcp.lote_entrada"), QString("1"));
        QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica where id_lote_entrada is not null"),
                 QString("1"));
    }
};

QTEST_MAIN(TstEstacoes)
#include "tst_estacoes.moc"

// A station with its own barcode reader and scale on serial ports (pseudo-terminals standing in
// for the cables), and an Aplipack line whose server the station connects to.
#include "Advertencia.h"
#include "EstacaoTeste.h"
#include "LigacaoPortaSerial.h"
#include "MensagensErro.h"
#include "ParPty.h"
#include "TF_ProducaoAutomatizada.h"
#include "TThreadLeitura.h"

#include <QFile>
#include <algorithm>
#include <QLabel>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace MensagensErro;

namespace {

const QString kUltimaLinha = QStringLiteral(
    "select coalesce(mensagem_erro, '-') || '|' || coalesce(string_plc, '-')"
    "  from orvex_pcp.producao_automatica order by id_producao_automatica desc limit 1");

// The demo scale's frame: STX, 16 characters, CR; 'S' in front when the weight is stable.
QByteArray quadro(double quilos)
{
    return QByteArray("\x02") + QStringLiteral("ST,GS,%1kg").arg(quilos, 8, 'f', 3).toLatin1() + QByteArray("\r");
}

void escrever(const QString &dispositivo, const QByteArray &dados)
{
    QFile f(dispositivo);
    // ExistingOnly: while the device is away its path must stay free for it.
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly))
        f.write(dados);
}

} // namespace

class TstPerifericos : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    std::unique_ptr<ParPty> m_balanca, m_leitor;
    std::unique_ptr<EstacaoTeste> m_estacao;
    int m_caso = 0;
    QString m_nomeBalanca;

    EstacaoTeste &e() { return *m_estacao; }

    // The reader's text for a box once the thread has begun the pass that waits for it (each
    // pass starts by clearing the slots).
    void lerCaixa(const QSignalSpy &log, int passagem, const QString &leitor)
    {
        QTRY_VERIFY(EstacaoTeste::linhasCom(log, "ZeraVariaveisThread") >= passagem);
        escrever(m_leitor->equipamento, leitor.toLatin1() + "\r");
    }

    // Line 12, Aplipack, reaching the supplier's server on the loopback port; pre-label 987.
    void criarLinhaAplipack(quint16 porta)
    {
        e().admin(QString("insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
                          " tipo_processo, codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada,"
                          " fornecedor_esteira_automat, host_automatizacao, port_automatizacao, timeout_pesagem,"
                          " imprime_etiqueta_erro) values (12, 1, 'Linha Aplipack', 1, 'D', 7, 1, 1, 'Aplipack',"
                          " '127.0.0.1', %1, 7000, 0);"
                          " insert into orvex_pcp.usuario_linha_producao (usuario, id_linha_producao) values ('estacao', 12);"
                          " insert into orvex_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao,"
                          " sequencial_produto, amostra) values (987, '1234567', 12, 1, 'N')")
                      .arg(porta));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable("socat").isEmpty(), "socat is not installed");
        const QString ini = m_pasta.filePath("station.ini");
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini));
    }

    void init()
    {
        m_nomeBalanca = QString("balanca%1").arg(m_caso);
        m_balanca = std::make_unique<ParPty>(m_pasta.path(), m_nomeBalanca);
        m_leitor = std::make_unique<ParPty>(m_pasta.path(), QString("leitor%1").arg(m_caso));
        QVERIFY(m_balanca->pronto() && m_leitor->pronto());
        QSettings s(m_pasta.filePath("station.ini"), QSettings::IniFormat);
        s.setValue("portas_seriais/COM1", m_balanca->estacao);
        s.setValue("portas_seriais/COM2", m_leitor->estacao);
        s.sync();
        m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("perifericos%1").arg(++m_caso));
    }

    void cleanup()
    {
        m_estacao.reset();
        m_balanca.reset();
        m_leitor.reset();
    }

    void leituraPelaBalancaEPeloLeitor_data()
    {
        QTest::addColumn<QString>("leitor");
        QTest::addColumn<double>("quilos"); // 0: the scale stays silent
        QTest::addColumn<int>("janelaMs");
        QTest::addColumn<QString>("esperado"); // mensagem | reading

        const QString codigo = "0000001230000001001R1012%";
        QTest::newRow("caixa registrada") << codigo << 15.5 << 500 << "Gerado Lote Entrada|" + codigo + "15500g";
        QTest::newRow("leitura termina em 1250g") << codigo << 1.25 << 500 << ERROR_0008 + "|" + codigo + "1250g";
        QTest::newRow("24 caracteres") << codigo.left(24) << 15.5 << 500
                                       << erroTamanhoLeitura(codigo.left(24)) + "|" + QString(29, '0') + "g";
        QTest::newRow("sem quadros da balança") << codigo << 0.0 << 300 << ERROR_0002 + "|" + codigo;
        QTest::newRow("janela zero faz uma passagem") << codigo << 15.5 << 0 << "Gerado Lote Entrada|" + codigo + "15500g";
        QTest::newRow("pré-etiqueta inexistente")
            << "0000001230000009999R1012%" << 15.5 << 500 << ERROR_0004 + "|0000001230000009999R1012%";
    }

    void leituraPelaBalancaEPeloLeitor()
    {
        QFETCH(QString, leitor);
        QFETCH(double, quilos);
        QFETCH(int, janelaMs);
        QFETCH(QString, esperado);
        e().admin(QString("update orvex_pcp.linha_producao set timeout_pesagem = %1").arg(janelaMs));
        QStringList avisos;
        Advertencia::substituir([&](const QString &t) { avisos << t; });
        QVERIFY(e().iniciar(0, false));
        Advertencia::substituir(nullptr);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        // The scale streams its frames all along, as a real one does.
        QTimer balanca;
        connect(&balanca, &QTimer::timeout, this, [&] {
            if (quilos > 0)
                escrever(m_balanca->equipamento, quadro(quilos));
        });
        balanca.start(40);
        QTest::qWait(150);
        escrever(m_leitor->equipamento, leitor.toLatin1() + "\r");
        QVERIFY(QTest::qWaitFor([&] { return e().valor("select count(*) from orvex_pcp.producao_automatica") == "1"; },
                                8000));
        QCOMPARE(e().valor(kUltimaLinha), esperado);
    }

    // A scale streaming every 50 ms while box after box is read: the ports are cleared after
    // each reading, and that never costs the station its scale.
    void balancaContinuaPorCinquentaCaixas()
    {
        e().admin("update orvex_pcp.linha_producao set timeout_pesagem = 200;"
                  " insert into orvex_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra,"
                  " amostra_automatica) select n, 10, 1, 'N', 0 from generate_series(1021, 1050) n");
        QVERIFY(e().iniciar(0, false));
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QTimer balanca;
        connect(&balanca, &QTimer::timeout, this, [&] { escrever(m_balanca->equipamento, quadro(15.5)); });
        balanca.start(50);
        for (int caixa = 1; caixa <= 50; ++caixa) {
            const QString leitor = QString("000000123%1R1012%").arg(1000 + caixa, 10, 10, QChar('0'));
            lerCaixa(log, caixa, leitor);
            QVERIFY(e().aguardarValor("select count(*) from orvex_pcp.producao_automatica", QString::number(caixa), 8000));
            QCOMPARE(e().valor(kUltimaLinha).section('|', 1), leitor + "15500g");
        }
        QCOMPARE(EstacaoTeste::linhasCom(log, "Porta serial"), 0);
    }

    // The panel follows the scale while no box is read: the operator sees the weight on the
    // belt before the pre-label is read, and nothing is recorded for it.
    void pesoDaBalancaEntreCaixas()
    {
        QVERIFY(e().iniciar(0, false));
        auto *peso = e().janela()->findChild<QLabel *>("lblPesoBalanca");
        QVERIFY(peso);
        double quilos = 12.34;
        QTimer balanca;
        connect(&balanca, &QTimer::timeout, this, [&] { escrever(m_balanca->equipamento, quadro(quilos)); });
        balanca.start(40);
        QTRY_COMPARE_WITH_TIMEOUT(peso->text(), QString("12,340 kg"), 5000);
        QVERIFY(peso->isVisible());
        quilos = 13.5;
        QTRY_COMPARE_WITH_TIMEOUT(peso->text(), QString("13,500 kg"), 5000);
        QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica"), QString("0"));
    }

    // The reader sends pre-labels faster than boxes are weighed and stored: each one that comes
    // while a box is processed is the next box, in order, none lost.
    void leiturasDoLeitorDuranteACaixaNaoSePerdem()
    {
        e().admin("update orvex_pcp.linha_producao set timeout_pesagem = 200");
        QVERIFY(e().iniciar(0, false));
        QTimer balanca;
        connect(&balanca, &QTimer::timeout, this, [&] { escrever(m_balanca->equipamento, quadro(15.5)); });
        balanca.start(50);
        constexpr int kCaixas = 8;
        QStringList lidos;
        for (int caixa = 1; caixa <= kCaixas; ++caixa)
            lidos << QString("000000123%1R1012%").arg(1000 + caixa, 10, 10, QChar('0'));
        int enviados = 0;
        QTimer leitor;
        connect(&leitor, &QTimer::timeout, this, [&] {
            if (enviados < lidos.size())
                escrever(m_leitor->equipamento, lidos.at(enviados++).toLatin1() + "\r");
        });
        leitor.start(80);
        QVERIFY(e().aguardarValor("select count(*) from orvex_pcp.producao_automatica", QString::number(kCaixas), 20000));
        QStringList esperado;
        for (const QString &l : std::as_const(lidos))
            esperado << l + "15500g";
        QCOMPARE(e().valor("select string_agg(string_plc, ',' order by id_producao_automatica)"
                           "  from orvex_pcp.producao_automatica")
                     .split(','),
                 esperado);
    }

    // The scale's pty goes away and comes back on the same path: one close in the log, the
    // port reopened by itself and the next box weighed.
    void balancaSomeEVolta()
    {
        e().admin("update orvex_pcp.linha_producao set timeout_pesagem = 300");
        QVERIFY(e().iniciar(0, false));
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QTimer balanca;
        connect(&balanca, &QTimer::timeout, this, [&] { escrever(m_balanca->equipamento, quadro(15.5)); });
        balanca.start(50);
        m_balanca->encerrar();
        QTRY_COMPARE(EstacaoTeste::linhasCom(log, "Porta serial COM1 fechada: "), 1);
        m_balanca = std::make_unique<ParPty>(m_pasta.path(), m_nomeBalanca);
        QVERIFY(m_balanca->pronto());
        QTRY_COMPARE_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, "Porta serial COM1 reaberta"), 1, 10000);
        const QString leitor = "0000001230000001001R1012%";
        lerCaixa(log, 1, leitor);
        QVERIFY(e().aguardarValor("select count(*) from orvex_pcp.producao_automatica", "1", 8000));
        QCOMPARE(e().valor(kUltimaLinha), "Gerado Lote Entrada|" + leitor + "15500g");
        QCOMPARE(EstacaoTeste::linhasCom(log, "Porta serial COM1 fechada: "), 1);
    }

    void semBalancaParametrizadaNaoCriaAThread()
    {
        e().admin("delete from orvex_pcp.parametro_balanca_item");
        QStringList avisos;
        Advertencia::substituir([&](const QString &t) { avisos << t; });
        QVERIFY(!e().iniciar(0, false));
        Advertencia::substituir(nullptr);
        QCOMPARE(avisos, QStringList{"ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."});
        QCOMPARE(e().textoBotao(), QString("Iniciar"));
    }

    void portaDaBalancaAusente()
    {
        QSettings s(m_pasta.filePath("station.ini"), QSettings::IniFormat);
        s.setValue("portas_seriais/COM1", m_pasta.filePath("nao-existe"));
        s.sync();
        QStringList avisos;
        Advertencia::substituir([&](const QString &t) { avisos << t; });
        QVERIFY(e().iniciar(0, false));
        Advertencia::substituir(nullptr);
        QCOMPARE(avisos, QStringList{"Porta de Comunicação parametrizada \"COM1\" não existe ou está indisponível."});
        QCOMPARE(e().textoBotao(), QString("Parar"));
        // The window says which link is missing, beside the one that works.
        const QStringList estados = e().janela()->estadosLigacoes();
        QCOMPARE(estados.size(), 2);
        QVERIFY2(estados.at(0).startsWith("Leitor COM2: conectado ("), qPrintable(estados.at(0)));
        QVERIFY2(estados.at(1).startsWith("Balança COM1: falhou ("), qPrintable(estados.at(1)));
    }

    // The record asks for the scale to be looked for: it answers on COM3 while the record says
    // COM1 (gone), so the operator is told about COM1, the search goes on while the station
    // runs, the record follows the scale and the scale weighs the next box. A server that
    // refuses to store the port is a warning with its message; the scale is used all the same.
    void portaDaBalancaDetectada_data()
    {
        QTest::addColumn<bool>("recusada");
        QTest::newRow("gravada") << false;
        QTest::newRow("recusada pelo servidor") << true;
    }

    void portaDaBalancaDetectada()
    {
        QFETCH(bool, recusada);
        QSettings s(m_pasta.filePath("station.ini"), QSettings::IniFormat);
        s.setValue("portas_seriais/COM1", m_pasta.filePath("nao-existe"));
        s.setValue("portas_seriais/COM3", m_balanca->estacao);
        for (int n = 4; n <= 20; ++n)
            s.setValue(QString("portas_seriais/COM%1").arg(n), m_pasta.filePath("nao-existe"));
        s.sync();
        e().admin("update orvex_pcp.parametro_balanca_item set detectar_porta_serial = 1, porta_serial_balanca = null;"
                  " update orvex_pcp.linha_producao set timeout_pesagem = 300");
        if (recusada)
            e().admin("alter table orvex_pcp.parametro_balanca_item add constraint porta_nao_gravavel"
                      " check (porta_serial_balanca is null)");
        QTimer balanca;
        connect(&balanca, &QTimer::timeout, this, [&] { escrever(m_balanca->equipamento, quadro(15.5)); });
        balanca.start(20);
        QStringList avisos;
        Advertencia::substituir([&](const QString &t) { avisos << t; });
        QVERIFY(e().iniciar(0, false));
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QTRY_COMPARE(e().janela()->estadosLigacoes().filter("Balança COM3: conectado").size(), 1);
        if (recusada)
            QTRY_COMPARE(avisos.filter("porta_nao_gravavel").size(), 1);
        Advertencia::substituir(nullptr);
        QCOMPARE(avisos.first(), "Porta de Comunicação parametrizada \"COM1\" não existe ou está indisponível.");
        QCOMPARE(avisos.size(), recusada ? 2 : 1);
        QVERIFY(e().aguardarValor("select coalesce(porta_serial_balanca, '<nula>') from orvex_pcp.parametro_balanca_item"
                                  " where id_parametro_balanca_item = 1",
                                  recusada ? "<nula>" : "COM3"));
        const QString leitor = "0000001230000001001R1012%";
        lerCaixa(log, 1, leitor);
        QVERIFY(e().aguardarValor("select count(*) from orvex_pcp.producao_automatica", "1", 8000));
        QCOMPARE(e().valor(kUltimaLinha), "Gerado Lote Entrada|" + leitor + "15500g");
    }

    void atualizarPortaBalanca_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("gravada");
        QTest::newRow("nome") << "COM12" << "COM12";
        QTest::newRow("em branco não grava") << "   " << "<nula>";
    }

    void atualizarPortaBalanca()
    {
        QFETCH(QString, porta);
        QFETCH(QString, gravada);
        e().admin("update orvex_pcp.parametro_balanca_item set porta_serial_balanca = null");
        TParametrizacaoPeriferico p;
        p.id_parametro_balanca_item = 1;
        TThreadLeitura::AtualizarPortaBalanca(p, porta);
        QCOMPARE(e().valor("select coalesce(porta_serial_balanca, '<nula>') from orvex_pcp.parametro_balanca_item"
                           " where id_parametro_balanca_item = 1"),
                 gravada);
    }

    // Every Start opens one reader and one scale port; those of a stopped station are freed, so
    // restarts do not pile ports up.
    void reiniciosNaoAcumulamPortas()
    {
        for (int vez = 1; vez <= 3; ++vez) {
            QVERIFY(e().iniciar(0, false));
            QVERIFY(ThreadLeituraAtual);
            QList<QPointer<LigacaoPortaSerial>> portas;
            for (LigacaoPortaSerial *porta : ThreadLeituraAtual->findChildren<LigacaoPortaSerial *>())
                portas << porta;
            QCOMPARE(portas.size(), qsizetype(2));
            QVERIFY(e().parar());
            const auto abertas = [&] { return std::count_if(portas.begin(), portas.end(), [](const auto &p) { return !p.isNull(); }); };
            QVERIFY2(QTest::qWaitFor([&] { return abertas() == 0; }, 3000),
                     qPrintable(QString("portas depois da parada %1: %2").arg(vez).arg(abertas())));
        }
    }

    // The supplier's server restarts: the station connects again by itself, the loss is logged
    // once, the window shows the link failed and then connected, and readings flow again.
    void aplipackReiniciaEReconecta()
    {
        auto servidor = std::make_unique<QTcpServer>();
        QVERIFY(servidor->listen(QHostAddress::LocalHost, 0));
        const quint16 porta = servidor->serverPort();
        criarLinhaAplipack(porta);
        QVERIFY(e().iniciar(12, false));
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(servidor->waitForNewConnection(3000) || servidor->hasPendingConnections());
        const QString nome = "Servidor Aplipack 127.0.0.1:" + QString::number(porta) + ": ";
        QTRY_COMPARE(e().janela()->estadosLigacoes(), QStringList{nome + "conectado"});
        servidor.reset(); // the server and its connection go
        QTRY_VERIFY2(e().janela()->estadosLigacoes().join(' ').startsWith(nome + "falhou ("),
                     qPrintable(e().janela()->estadosLigacoes().join(' ')));
        // Refused retries meanwhile (0.5 s, then 1 s) add no report.
        QTRY_VERIFY_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, "Ligação " + nome + "falhou (Connection refused)") == 1, 5000);
        servidor = std::make_unique<QTcpServer>();
        QVERIFY(servidor->listen(QHostAddress::LocalHost, porta));
        QTRY_VERIFY_WITH_TIMEOUT(servidor->hasPendingConnections(), 12000);
        QTRY_COMPARE(e().janela()->estadosLigacoes(), QStringList{nome + "conectado"});
        QCOMPARE(EstacaoTeste::linhasCom(log, "Falha na conexão do equipamento: "), 1);
        QTcpSocket *estacao = servidor->nextPendingConnection();
        estacao->write("AB NO LEIDO");
        QVERIFY(e().aguardarValor("select count(*) from orvex_pcp.producao_automatica", "1"));
        QCOMPARE(e().valor(kUltimaLinha), ERROR_0023 + "|AB NO LEIDO");
        QCOMPARE(e().textoBotao(), QString("Parar"));
    }

    void aplipack_data()
    {
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("linhas"); // expected rows, newest last, "mensagem|reading" joined by "#"
        const QString exemplo = "AB1234567C000123R05 1.234";
        const QString leitura = "0000001230000000987R1R05%1234g";
        // Line 12 has no order of its own: the reading is refused further on, with the built text.
        QTest::newRow("mensagem vira a leitura do exemplo") << QStringList{exemplo} << ERROR_0006 + "|" + leitura;
        QTest::newRow("NO LEIDO") << QStringList{"AB NO LEIDO"} << ERROR_0023 + "|AB NO LEIDO";
        QTest::newRow("repetida é tomada uma vez") << QStringList{exemplo, exemplo} << ERROR_0006 + "|" + leitura;
        QTest::newRow("sete zeros é etiqueta não lida")
            << QStringList{"AB0000000C000123R05 1.234"} << ERROR_0001 + "|AB0000000C000123R05 1.234";
        QTest::newRow("código sem pré-etiqueta")
            << QStringList{"AB7654321C000123R05 1.234"} << ERROR_0004 + "|AB7654321C000123R05 1.234";
    }

    void aplipack()
    {
        QFETCH(QStringList, mensagens);
        QFETCH(QString, linhas);
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost, 0));
        criarLinhaAplipack(servidor.serverPort());
        QVERIFY(e().iniciar(12, false));
        QVERIFY(servidor.waitForNewConnection(3000) || servidor.hasPendingConnections());
        QTcpSocket *estacao = servidor.nextPendingConnection();
        QVERIFY(estacao);
        for (const QString &m : mensagens) {
            estacao->write(m.toLatin1());
            estacao->flush();
            QTest::qWait(300);
        }
        QVERIFY(QTest::qWaitFor([&] { return e().valor("select count(*) from orvex_pcp.producao_automatica") == "1"; },
                                5000));
        QTest::qWait(300);
        QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica"), QString("1"));
        QCOMPARE(e().valor(kUltimaLinha), linhas);
        QCOMPARE(estacao->bytesAvailable(), qint64(0)); // Aplipack gets no reply
    }
};

QTEST_MAIN(TstPerifericos)
#include "tst_perifericos.moc"

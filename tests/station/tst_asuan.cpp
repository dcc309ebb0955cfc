// A station on an Asuan line: the PLC is a client library kept in memory (tests/support/
// OpcFalso.cpp) that the station loads as it loads the real one; the test plays the PLC's side
// of the dialogue through it and reads back the station's calls.
#include "Advertencia.h"
#include "ClientePlc.h"
#include "EstacaoTeste.h"
#include "MensagensErro.h"
#include "TF_ProducaoAutomatizada.h"
#include "TThreadLeitura.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <dlfcn.h>
#include <thread>

using namespace MensagensErro;

namespace {
// How long a wait on the station may take: generous, since the suite also runs under
// ThreadSanitizer on a loaded machine; every wait ends as soon as its condition holds.
constexpr int kPrazoMs = 20000;

// The newest log row as "mensagem|line|reading", nulls as "-".
const QString kUltimaLinha = QStringLiteral(
    "select coalesce(mensagem_erro, '-') || '|' || coalesce(id_linha_producao::text, '-') || '|' ||"
    "       coalesce(string_plc, '-')"
    "  from orvex_pcp.producao_automatica order by id_producao_automatica desc limit 1");
const QString kLinhas = QStringLiteral("select count(*) from orvex_pcp.producao_automatica");

// The fake library's own functions, found in the copy the station loads.
struct PlcFalso {
    void (*reiniciar)() = nullptr;
    void (*servidor)(const char *) = nullptr;
    void (*definir)(const char *, const char *) = nullptr;
    int32_t (*valor)(const char *, char *, int32_t) = nullptr;
    void (*falharLeitura)(const char *, const char *) = nullptr;
    void (*qualidadeRuim)(const char *, int) = nullptr;
    void (*falharEscrita)(const char *, const char *) = nullptr;
    void (*perder)() = nullptr;
    int32_t (*registro)(char *, int32_t) = nullptr;

    bool carregar()
    {
        void *h = dlopen(ORVEX_OPC_FALSO_DIR "/liborvex_opc.so", RTLD_NOW | RTLD_NODELETE);
        if (!h)
            return false;
        reiniciar = reinterpret_cast<decltype(reiniciar)>(dlsym(h, "OpcFalso_Reiniciar"));
        servidor = reinterpret_cast<decltype(servidor)>(dlsym(h, "OpcFalso_Servidor"));
        definir = reinterpret_cast<decltype(definir)>(dlsym(h, "OpcFalso_Definir"));
        valor = reinterpret_cast<decltype(valor)>(dlsym(h, "OpcFalso_Valor"));
        falharLeitura = reinterpret_cast<decltype(falharLeitura)>(dlsym(h, "OpcFalso_FalharLeitura"));
        qualidadeRuim = reinterpret_cast<decltype(qualidadeRuim)>(dlsym(h, "OpcFalso_QualidadeRuim"));
        falharEscrita = reinterpret_cast<decltype(falharEscrita)>(dlsym(h, "OpcFalso_FalharEscrita"));
        perder = reinterpret_cast<decltype(perder)>(dlsym(h, "OpcFalso_Perder"));
        registro = reinterpret_cast<decltype(registro)>(dlsym(h, "OpcFalso_Registro"));
        return reiniciar && servidor && definir && valor && falharLeitura && qualidadeRuim && falharEscrita && perder && registro;
    }

    QString ler(const QString &tag) const
    {
        char texto[128] = {};
        valor(tag.toLatin1().constData(), texto, sizeof texto);
        return QString::fromLatin1(texto);
    }
    void escrever(const QString &tag, const QString &texto) const
    {
        definir(tag.toLatin1().constData(), texto.toLatin1().constData());
    }
    QStringList chamadas() const
    {
        QByteArray texto(registro(nullptr, 0) + 1, '\0');
        registro(texto.data(), int32_t(texto.size()));
        return QString::fromLatin1(texto.constData()).split('\n', Qt::SkipEmptyParts);
    }
    // Puts a reading in the data tags, one character code per tag, and raises DTR.
    void caixa(const QString &leitura) const
    {
        for (int k = 0; k < 32; ++k)
            escrever(QString("DADOS[%1]").arg(k), k < leitura.size() ? QString::number(leitura.at(k).unicode()) : "");
        escrever("DTR", "1");
    }
};

// The node-opcua PLC simulator on a free port, the station's parameters pointed at it.
struct SimuladorPlc {
    QProcess processo;
    QByteArray saida;

    quint16 porta = 0;

    // On a free port, or on the one given (a PLC that comes back where it was).
    bool iniciar(EstacaoTeste &estacao, const QStringList &argumentos, quint16 portaDada = 0)
    {
        ClientePlc::substituirPasta(ORVEX_OPC_DIR);
        porta = portaDada;
        if (porta == 0) {
            QTcpServer livre;
            if (!livre.listen(QHostAddress::LocalHost, 0))
                return false;
            porta = livre.serverPort();
        }
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start("node", QStringList{ORVEX_SOURCE_DIR "/sim/orvex-sim-asuan.js", "--port", QString::number(porta)}
                                   + argumentos);
        if (!disse("listening "))
            return false;
        estacao.admin(QString("update orvex_pcp.parametro_balanca set plc_tag_server = 'opc.tcp://127.0.0.1:%1',"
                              " plc_tag_identificador = 'Esteira.DTR', plc_tag_read_item1 = 'Esteira.Dados',"
                              " plc_tag_write_item1 = 'Esteira.DSR'")
                          .arg(porta));
        return true;
    }
    bool disse(const QByteArray &texto)
    {
        return QTest::qWaitFor(
                   [&] {
                       saida += processo.readAll();
                       return saida.contains(texto) || processo.state() == QProcess::NotRunning;
                   },
                   30000)
            && saida.contains(texto);
    }
    ~SimuladorPlc()
    {
        processo.terminate();
        processo.waitForFinished(10000);
    }
};

} // namespace

class TstAsuan : public QObject {
    Q_OBJECT

    PlcFalso m_plc;
    std::unique_ptr<EstacaoTeste> m_estacao;
    int m_caso = 0;

    EstacaoTeste &e() { return *m_estacao; }

    // The station ready: DSR raised after the thread started.
    bool iniciar()
    {
        return e().iniciar(30, false) && QTest::qWaitFor([&] { return m_plc.ler("DSR") == "1"; }, 5000);
    }

private slots:
    void initTestCase() { QVERIFY(m_plc.carregar()); }

    void init()
    {
        ClientePlc::substituirPasta(ORVEX_OPC_FALSO_DIR);
        m_plc.reiniciar();
        m_plc.servidor("plc-falso");
        for (const char *tag : {"DSR", "DTR"})
            m_plc.escrever(tag, "0");
        for (int k = 0; k < 32; ++k)
            m_plc.escrever(QString("DADOS[%1]").arg(k), "");
        m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("asuan%1").arg(++m_caso));
        e().admin("insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
                  " tipo_processo, codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada,"
                  " fornecedor_esteira_automat, timeout_pesagem, imprime_etiqueta_erro, desativar_controle_pc_produz,"
                  " permite_selecionar_op) values (30, 1, 'Linha Asuan 1', 1, 'D', 7, 1, 1, 'Asuan', 7000, 0, 0, 0);"
                  " insert into orvex_pcp.usuario_linha_producao (usuario, id_linha_producao) values ('estacao', 30);"
                  " update orvex_pcp.parametro_balanca set plc_tag_server = 'plc-falso', plc_tag_identificador = 'DTR',"
                  " plc_tag_read_item1 = 'DADOS', plc_tag_write_item1 = 'DSR'");
        QVERIFY(e().abrirJanela());
    }

    void cleanup()
    {
        m_estacao.reset();
        ClientePlc::substituirPasta(QString());
    }

    void leituraDaCaixa_data()
    {
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QString>("esperado"); // mensagem | line | reading

        const QString caixa = EstacaoTeste::leitura("123", 1001, 12, 15500);
        QTest::newRow("caixa registrada") << caixa << "Gerado Lote Entrada|10|" + caixa;
        // Codes 48, 48, 55 and the rest empty.
        QTest::newRow("três tags") << "007" << ERROR_0001 + "|-|007";
        const QString semPecas = EstacaoTeste::leitura("123", 1002, 0, 15500);
        QTest::newRow("peças 00") << semPecas << ERROR_0010 + "|10|" + semPecas;
    }

    // The whole dialogue: DSR up, the PLC's box, DSR and DTR down, the box handled, DSR up again.
    void leituraDaCaixa()
    {
        QFETCH(QString, leitura);
        QFETCH(QString, esperado);
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(iniciar());
        m_plc.caixa(leitura);
        QVERIFY(e().aguardarValor(kLinhas, "1"));
        QCOMPARE(e().valor(kUltimaLinha), esperado);
        // After the one read of the data tags: the acknowledge, then the ready signal again.
        const auto depoisDosDados = [&] {
            const QStringList chamadas = m_plc.chamadas();
            const qsizetype dados = chamadas.indexOf("ler 32 itens");
            return dados < 0 ? QStringList() : chamadas.mid(dados + 1);
        };
        QTRY_VERIFY_WITH_TIMEOUT(depoisDosDados().contains("escrever DSR=1"), kPrazoMs);
        // The reading thread may look at the flag again before the equipment thread has reset
        // it; what it then reads is the box already handled.
        QStringList escritas = depoisDosDados().filter(QRegularExpression("^escrever "));
        QCOMPARE(escritas.mid(0, 3), (QStringList{"escrever DSR=0", "escrever DTR=0", "escrever DSR=1"}));
        QCOMPARE(m_plc.ler("DTR"), QString("0"));
        // The PLC's writes do not wait for the window: its log follows them.
        QTRY_COMPARE_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, ": Valor Retorno Balanca: " + leitura), 1, kPrazoMs);
        QVERIFY(EstacaoTeste::linhasCom(log, ": \"GetValue myitemdata31\" : valor retornado ") >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, ": DTR: DADOS = 0") == 1
                                     && EstacaoTeste::linhasCom(log, ": DSR: DSR = 0") == 1,
                                 kPrazoMs);
        QTRY_VERIFY_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, ": DSR: DSR = 1") >= 2, kPrazoMs);
        if (esperado.startsWith("Gerado"))
            QTRY_COMPARE_WITH_TIMEOUT(e().rotulos().size(), 1, kPrazoMs);
    }

    void flagZeroNaoLeDados()
    {
        QVERIFY(iniciar());
        QTRY_VERIFY_WITH_TIMEOUT(m_plc.chamadas().count("ler DTR") >= 2, kPrazoMs);
        QVERIFY(!m_plc.chamadas().contains("ler 32 itens"));
        QCOMPARE(e().valor(kLinhas), QString("0"));
    }

    // The PLC offers the box already handled again (sent round, or resent after its own
    // restart): nothing new is recorded, but the dialogue ends once (DTR reset, DSR raised, one
    // log line), and the PLC's next box goes through.
    void mesmaLeituraEncerraODialogo()
    {
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(iniciar());
        const QString caixa = EstacaoTeste::leitura("123", 1001, 12, 15500);
        m_plc.caixa(caixa);
        QVERIFY(e().aguardarValor(kLinhas, "1"));
        // The box's own dialogue ends first: a DTR raised before its reset is written would be
        // cleared by that reset, and the box never offered again.
        QTRY_VERIFY_WITH_TIMEOUT(m_plc.chamadas().mid(m_plc.chamadas().indexOf("ler 32 itens")).contains("escrever DSR=1"),
                                 kPrazoMs);
        const int dsrAntes = m_plc.chamadas().count("escrever DSR=1");
        m_plc.escrever("DTR", "1");
        QTRY_COMPARE_WITH_TIMEOUT(m_plc.ler("DTR"), QString("0"), kPrazoMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_plc.chamadas().count("escrever DSR=1"), dsrAntes + 1, kPrazoMs);
        const QString repetida = ": Caixa repetida (igual à anterior): nada gravado, DTR e DSR reiniciados";
        // The log line reaches the window after the write that ends the dialogue.
        QTRY_COMPARE_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, repetida), 1, kPrazoMs);
        // No second reset while the PLC leaves its tags as they are.
        QTest::qWait(300);
        QCOMPARE(EstacaoTeste::linhasCom(log, repetida), 1);
        QCOMPARE(e().valor(kLinhas), QString("1"));
        const QString proxima = EstacaoTeste::leitura("123", 1002, 12, 15500);
        m_plc.caixa(proxima);
        QVERIFY(e().aguardarValor(kLinhas, "2"));
        QCOMPARE(e().valor(kUltimaLinha), "Gerado Lote Entrada|10|" + proxima);
    }

    void falhaNaCriacao_data()
    {
        QTest::addColumn<QString>("biblioteca"); // "ausente", "inválida" or the fake one
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("dados");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<bool>("aviso");

        QTest::newRow("biblioteca ausente") << "ausente" << "plc-falso" << "DADOS" << ERROR_9994 << false;
        QTest::newRow("biblioteca que não carrega") << "inválida" << "plc-falso" << "DADOS" << ERROR_9994 << false;
        QTest::newRow("servidor desconhecido") << "" << "outro" << "DADOS" << ERROR_9995 << true;
        QTest::newRow("item que o servidor não tem") << "" << "plc-falso" << "FALTA" << ERROR_9996 << false;
    }

    // The failure is on record, the station stays stopped and nothing is left connected. A
    // library that does not load is told in the system's own words.
    void falhaNaCriacao()
    {
        QFETCH(QString, biblioteca);
        QFETCH(QString, servidor);
        QFETCH(QString, dados);
        QFETCH(QString, erro);
        QFETCH(bool, aviso);
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QTemporaryDir pasta;
        QString causa;
        if (!biblioteca.isEmpty())
            ClientePlc::substituirPasta(pasta.path());
        if (biblioteca == "inválida") {
            const QByteArray caminho = QFile::encodeName(pasta.filePath("liborvex_opc.so"));
            QFile texto(QString::fromLocal8Bit(caminho));
            QVERIFY(texto.open(QIODevice::WriteOnly));
            texto.write("not a library\n");
            texto.close();
            QVERIFY(!dlopen(caminho.constData(), RTLD_NOW | RTLD_LOCAL));
            causa = QString::fromLocal8Bit(dlerror());
        }
        e().admin(QString("update orvex_pcp.parametro_balanca set plc_tag_server = '%1', plc_tag_read_item1 = '%2'")
                      .arg(servidor, dados));
        QStringList avisos;
        Advertencia::substituir([&](const QString &t) { avisos << t; });
        QVERIFY(!e().iniciar(30, false));
        Advertencia::substituir(nullptr);
        QCOMPARE(avisos, aviso ? QStringList{erro} : QStringList{});
        QCOMPARE(e().valor(kUltimaLinha), erro + "|30|-");
        QCOMPARE(e().valor(kLinhas), QString("1"));
        QCOMPARE(e().textoBotao(), QString("Iniciar"));
        QCOMPARE(e().status(), QString("Parado"));
        const auto causaNoLog = [&] {
            for (const QList<QVariant> &linha : std::as_const(log))
                if (linha.at(0).toString().section(QStringLiteral(": "), 1) == causa)
                    return true;
            return false;
        };
        if (!causa.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(causaNoLog(), kPrazoMs);
        // The link line keeps the failure until the next Start.
        const QStringList ligacoes = e().janela()->estadosLigacoes();
        QVERIFY2(ligacoes.size() == 1 && ligacoes.first().startsWith("PLC") && ligacoes.first().contains(": falhou ("),
                 qPrintable(ligacoes.join('\n')));
        const QStringList chamadas = m_plc.chamadas();
        if (chamadas.contains("conectar plc-falso"))
            QCOMPARE(chamadas.last(), QString("desconectar"));
    }

    void pararEscreveZeroEDesconecta()
    {
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(iniciar());
        QPointer<TThreadLeitura> thread = ThreadLeituraAtual.data();
        QElapsedTimer relogio;
        relogio.start();
        QVERIFY(e().parar());
        // The wait for DTR is cancelled, not waited out.
        QVERIFY2(relogio.elapsed() < 900, qPrintable(QString::number(relogio.elapsed())));
        QCOMPARE(m_plc.ler("DSR"), QString("0"));
        QStringList chamadas = m_plc.chamadas();
        const qsizetype zero = chamadas.lastIndexOf("escrever DSR=0");
        QVERIFY(zero > 0);
        chamadas = chamadas.mid(zero + 1);
        QCOMPARE(chamadas.size(), 34 + 2);
        QCOMPARE(chamadas.count("remover grupo"), 1);
        QCOMPARE(chamadas.last(), QString("desconectar"));
        QCOMPARE(EstacaoTeste::linhasCom(log, ": Finalizando Processo"), 1);
        QCOMPARE(EstacaoTeste::linhasCom(log, ": DSR: DSR = 0"), 1); // Stop's write is on record too
        QCOMPARE(e().valor(kLinhas), QString("0"));
    }

    // The 25-minute renewal, shortened: Stop then Start, the PLC connected again.
    void renovacaoPeriodica()
    {
        e().janela()->definirIntervaloReinicio(1000);
        QVERIFY(iniciar());
        QPointer<TThreadLeitura> primeira = ThreadLeituraAtual.data();
        QTRY_VERIFY_WITH_TIMEOUT(m_plc.chamadas().count("conectar plc-falso") >= 2, kPrazoMs);
        QTRY_VERIFY_WITH_TIMEOUT(primeira.isNull() || primeira->isFinished(), kPrazoMs);
        QTRY_VERIFY_WITH_TIMEOUT(ThreadLeituraAtual && ThreadLeituraAtual.data() != primeira.data(), kPrazoMs);
        const QStringList chamadas = m_plc.chamadas();
        QVERIFY(chamadas.indexOf("desconectar") < chamadas.lastIndexOf("conectar plc-falso"));
        QTRY_COMPARE_WITH_TIMEOUT(m_plc.ler("DSR"), QString("1"), kPrazoMs);
        QCOMPARE(e().textoBotao(), QString("Parar"));
    }

    // A renewal that finds the PLC away: no window waits for a click, the station stays stopped
    // with the PLC's failure on the stop line, tries again by itself without the restart
    // setting, and runs once the PLC is back.
    void renovacaoComPlcAusente()
    {
        e().janela()->definirIntervaloReinicio(1000);
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(iniciar());
        m_plc.reiniciar(); // the server is gone
        QTRY_VERIFY_WITH_TIMEOUT(e().status().startsWith("Parado — reinício automático às "), kPrazoMs);
        QCOMPARE(e().textoBotao(), QString("Iniciar"));
        QVERIFY2(e().janela()->causaParada().startsWith("Parada por erro às ")
                     && e().janela()->causaParada().contains("PLC plc-falso: "),
                 qPrintable(e().janela()->causaParada()));
        QVERIFY(e().janela()->estadosLigacoes().join('\n').startsWith("PLC plc-falso: falhou ("));
        QCOMPARE(e().valor(kUltimaLinha), ERROR_9995 + "|30|-");
        m_plc.servidor("plc-falso");
        for (const char *tag : {"DSR", "DTR"})
            m_plc.escrever(tag, "0");
        for (int k = 0; k < 32; ++k)
            m_plc.escrever(QString("DADOS[%1]").arg(k), "");
        QTRY_COMPARE_WITH_TIMEOUT(e().textoBotao(), QString("Parar"), 2 * kPrazoMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_plc.ler("DSR"), QString("1"), kPrazoMs);
        QVERIFY(EstacaoTeste::linhasCom(log, ": Processo reiniciado automaticamente") >= 1);
    }

    void leituraQueFalha_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("soQualidade");
        QTest::addColumn<QString>("erro");
        QTest::newRow("flag DTR") << "DTR" << false << ERROR_9996;
        QTest::newRow("tag de dados no meio da caixa") << "DADOS[5]" << false << ERROR_9997;
        QTest::newRow("flag DTR de qualidade ruim") << "DTR" << true << ERROR_9996;
        QTest::newRow("tag de dados de qualidade ruim") << "DADOS[5]" << true << ERROR_9997;
    }

    // A tag that cannot be read, or whose value the PLC marks of bad quality: the box is refused
    // whole, recorded once however often the read fails again, and read in full once the tag
    // answers.
    void leituraQueFalha()
    {
        QFETCH(QString, tag);
        QFETCH(bool, soQualidade);
        QFETCH(QString, erro);
        QVERIFY(iniciar());
        const QByteArray nome = tag.toLatin1();
        if (soQualidade)
            m_plc.qualidadeRuim(nome.constData(), 1);
        else
            m_plc.falharLeitura(nome.constData(), "BadNotReadable");
        const QString caixa = EstacaoTeste::leitura("123", 1001, 12, 15500);
        m_plc.caixa(caixa);
        QVERIFY(e().aguardarValor(kLinhas, "1"));
        QCOMPARE(e().valor(kUltimaLinha), erro + "|30|");
        const QString leitura = tag == "DTR" ? "ler DTR" : "ler 32 itens";
        const qsizetype lidas = m_plc.chamadas().count(leitura);
        QTRY_VERIFY_WITH_TIMEOUT(m_plc.chamadas().count(leitura) >= lidas + 2, kPrazoMs);
        QCOMPARE(e().valor(kLinhas), QString("1"));
        m_plc.falharLeitura(nome.constData(), nullptr);
        m_plc.qualidadeRuim(nome.constData(), 0);
        QVERIFY(e().aguardarValor(kLinhas, "2"));
        QCOMPARE(e().valor(kUltimaLinha), "Gerado Lote Entrada|10|" + caixa);
    }

    // A busy window delays no signal to the PLC: the reset after the box's data is written while
    // the window's thread is held, here by a wait that serves none of its events.
    void resetComJanelaOcupada()
    {
        QVERIFY(iniciar());
        m_plc.caixa(EstacaoTeste::leitura("123", 1001, 12, 15500));
        const auto resetFeito = [&] {
            const QStringList chamadas = m_plc.chamadas();
            const qsizetype dados = chamadas.indexOf("ler 32 itens");
            return dados >= 0 && chamadas.mid(dados + 1).contains("escrever DTR=0");
        };
        const QDeadlineTimer prazo(kPrazoMs);
        while (!resetFeito() && !prazo.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QVERIFY(resetFeito());
        QCOMPARE(m_plc.ler("DTR"), QString("0"));
        QVERIFY(e().aguardarValor(kLinhas, "1"));
    }

    // A ready signal the PLC refuses is on record in the monitor log; the line keeps running,
    // with no dialog to wait on, and takes the box once the write goes through.
    void escritaRecusadaFicaNoLog()
    {
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        m_plc.falharEscrita("DSR", "BadNotWritable");
        QVERIFY(e().iniciar(30, false));
        QTRY_VERIFY_WITH_TIMEOUT(EstacaoTeste::linhasCom(
                                     log, ": Falha na escrita ao PLC (DSR: DSR = 1): Escrita do item 98: BadNotWritable")
                                     == 1,
                                 kPrazoMs);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(e().textoBotao(), QString("Parar"));
        QCOMPARE(e().valor(kLinhas), QString("0"));
        m_plc.falharEscrita("DSR", nullptr);
        m_plc.caixa(EstacaoTeste::leitura("123", 1001, 12, 15500));
        QVERIFY(e().aguardarValor(kLinhas, "1"));
    }

    // The PLC's server goes away while the station waits for a box: the loss is recorded once
    // (ERROR_9996), the status says the station reconnects, and it does with no Stop: the
    // dialogue resumes with DSR = 1 and the next box is recorded.
    void conexaoPerdidaVoltaSozinha()
    {
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(iniciar());
        const int dsrAntes = m_plc.chamadas().count("escrever DSR=1");
        m_plc.perder();
        QTRY_VERIFY_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, ": Conexão com o PLC restabelecida: plc-falso") == 1, kPrazoMs);
        QCOMPARE(EstacaoTeste::linhasCom(log, ": Conexão com o PLC perdida: "), 1);
        QCOMPARE(m_plc.chamadas().count("conectar plc-falso"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_plc.chamadas().count("escrever DSR=1") > dsrAntes, kPrazoMs);
        QCOMPARE(e().valor(kLinhas), QString("1"));
        QCOMPARE(e().valor(kUltimaLinha), ERROR_9996 + "|30|");
        QCOMPARE(e().textoBotao(), QString("Parar"));
        // The link line said so, and shows the PLC connected again.
        QCOMPARE(EstacaoTeste::linhasCom(log, ": Ligação PLC plc-falso: aguardando conexão (reconectando: "), 1);
        QTRY_COMPARE_WITH_TIMEOUT(e().janela()->estadosLigacoes(), QStringList{"PLC plc-falso: conectado"}, kPrazoMs);
        const QString caixa = EstacaoTeste::leitura("123", 1001, 12, 15500);
        m_plc.caixa(caixa);
        QVERIFY(e().aguardarValor(kLinhas, "2"));
        QCOMPARE(e().valor(kUltimaLinha), "Gerado Lote Entrada|10|" + caixa);
    }

    // The station's own OPC UA client library against the PLC simulator, a server on an OPC UA
    // stack we did not write: two boxes through the whole dialogue.
    void pontaAPontaComSimulador()
    {
        const QStringList caixas{EstacaoTeste::leitura("123", 1003, 12, 15500),
                                 EstacaoTeste::leitura("123", 1004, 11, 16250)};
        SimuladorPlc simulador;
        QVERIFY2(simulador.iniciar(e(), caixas), simulador.saida.constData());
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(e().iniciar(30, false));
        QVERIFY2(simulador.disse("reading 2 acknowledged"), simulador.saida.constData());
        QVERIFY(e().aguardarValor(kLinhas, "2"));
        QCOMPARE(e().valor("select string_agg(mensagem_erro || '|' || id_pre_etiqueta || '|' || string_plc, ';'"
                           " order by id_producao_automatica) from orvex_pcp.producao_automatica"),
                 "Gerado Lote Entrada|1003|" + caixas[0] + ";Gerado Lote Entrada|1004|" + caixas[1]);
        QCOMPARE(e().valor("select count(*) from orvex_pcp.lote_entrada"), QString("2"));
        // Each label on a connection of its own; its bytes may come after the connection.
        QTRY_VERIFY_WITH_TIMEOUT(e().rotulos().size() == 2 && e().rotulos().at(1).contains("|123|15.750"), kPrazoMs);
        QCOMPARE(EstacaoTeste::linhasCom(log, ": Valor Retorno Balanca: " + caixas[1]), 1);
        QCOMPARE(EstacaoTeste::linhasCom(log, ": DTR: Esteira.Dados = 0"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, ": DSR: Esteira.DSR = 1") >= 3, kPrazoMs);
        QVERIFY(simulador.disse("no more readings"));
        QVERIFY(e().parar());
        QVERIFY2(simulador.disse("DSR = 0\n"), simulador.saida.constData());
    }

    // A server that refuses to browse: the refusal, service and status, is on record, and the
    // tags are still served by name.
    void nomesRecusadosNoLog()
    {
        const QString caixa = EstacaoTeste::leitura("123", 1003, 12, 15500);
        SimuladorPlc simulador;
        QVERIFY2(simulador.iniciar(e(), {"--refuse", "Browse=BadUserAccessDenied", caixa}), simulador.saida.constData());
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(e().iniciar(30, false));
        QVERIFY(e().aguardarValor(kLinhas, "1"));
        QCOMPARE(EstacaoTeste::linhasCom(log, ": PLC: nomes dos itens não listados: no item names listed: Browse: "
                                              "BadUserAccessDenied"),
                 1);
        QVERIFY(e().parar());
    }

    // The PLC's server stops after a box and another comes up on the same port while the line
    // runs: the loss is recorded once, the station finds the PLC again by itself and the next
    // box is recorded, with no operator action.
    void plcQueParaEVoltaNaMesmaPorta()
    {
        const QStringList caixas{EstacaoTeste::leitura("123", 1003, 12, 15500),
                                 EstacaoTeste::leitura("123", 1004, 11, 16250)};
        auto primeiro = std::make_unique<SimuladorPlc>();
        QVERIFY2(primeiro->iniciar(e(), {caixas[0]}), primeiro->saida.constData());
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(e().iniciar(30, false));
        QVERIFY(e().aguardarValor(kLinhas, "1", kPrazoMs));
        QVERIFY2(primeiro->disse("no more readings"), primeiro->saida.constData());
        const quint16 porta = primeiro->porta;
        primeiro.reset();
        QVERIFY(QTest::qWaitFor([&] { return EstacaoTeste::linhasCom(log, ": Conexão com o PLC perdida: ") == 1; },
                                kPrazoMs));
        QTRY_VERIFY_WITH_TIMEOUT(EstacaoTeste::linhasCom(log, ": Nova conexão com o PLC falhou (próxima tentativa em 1000 ms)")
                                     == 1,
                                 kPrazoMs);
        SimuladorPlc segundo;
        QVERIFY2(segundo.iniciar(e(), {caixas[1]}, porta), segundo.saida.constData());
        QVERIFY(e().aguardarValor(kLinhas, "3", 40000));
        QCOMPARE(e().valor("select string_agg(split_part(mensagem_erro, ':', 1) || '|' || coalesce(string_plc, '-'), ';'"
                           " order by id_producao_automatica) from orvex_pcp.producao_automatica"),
                 "Gerado Lote Entrada|" + caixas[0] + ";ERROR_9996|;Gerado Lote Entrada|" + caixas[1]);
        QCOMPARE(EstacaoTeste::linhasCom(log, ": Conexão com o PLC perdida: "), 1);
        QCOMPARE(EstacaoTeste::linhasCom(log, ": Conexão com o PLC restabelecida: "), 1);
        QCOMPARE(e().textoBotao(), QString("Parar"));
        QVERIFY(e().parar());
    }
};

QTEST_MAIN(TstAsuan)
#include "tst_asuan.moc"

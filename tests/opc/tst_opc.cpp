// The PLC client library against a real OPC UA server: the PLC simulator on node-opcua.
#include "ClienteOpc.h"
#include "ConexaoCliente.h"
#include "ErroOpc.h"
#include "SimuladorAsuan.h"

#include <QDateTime>
#include <dlfcn.h>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <future>
#include <set>
#include <thread>

namespace {
QString ultimoErro()
{
    char texto[300];
    GetOPCLastError(texto, sizeof texto);
    return QString::fromUtf8(texto);
}

QByteArray url(const SimuladorAsuan &s) { return s.url().toUtf8(); }

// A connection with a group, closed at the end of the test.
struct Cliente {
    int32_t conexao = -1;
    int32_t grupo = -1;

    explicit Cliente(const QByteArray &servidor)
    {
        conexao = ConnectOPC("", servidor.constData(), -1);
        int32_t taxa = 0;
        float banda = 0;
        if (conexao >= 0)
            grupo = AddOPCGroup(conexao, "", &taxa, &banda);
    }
    ~Cliente()
    {
        if (conexao >= 0)
            DisconnectOPC(conexao);
    }
    int32_t item(const char *nome) const { return AddOPCItem(conexao, grupo, nome); }
    QString ler(int32_t item, int32_t *qualidade = nullptr, int64_t *carimbo = nullptr) const
    {
        char valor[100] = "?";
        if (ReadOPCItem(conexao, grupo, item, valor, sizeof valor, carimbo, qualidade) != 0)
            return QStringLiteral("failed: ") + ultimoErro();
        return QString::fromUtf8(valor);
    }
};

std::unique_ptr<ConexaoCliente> conexaoDireta(const SimuladorAsuan &s, ConexaoOpc::Opcoes opcoes = {})
{
    return std::make_unique<ConexaoCliente>(ConexaoOpc::abrir(ConfiguracaoOpc::lerUrl(s.url().toStdString()), opcoes));
}
}

class TstOpc : public QObject {
    Q_OBJECT
    // One simulator, with one reading, for the cases that do not need one of their own.
    SimuladorAsuan m_sim;

private slots:
    void initTestCase() { QVERIFY(m_sim.iniciar({"007"})); }

    // What the station does: load the library by file name and bind the entry points by
    // name; nothing of its inside is visible.
    void bibliotecaCarregavel()
    {
        void *biblioteca = dlopen(ORVEX_BINARY_DIR "/bin/" ORVEX_OPC_BIBLIOTECA, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(biblioteca, dlerror());
        for (const char *nome : {"ConnectOPC", "AddOPCGroup", "NumberOfOPCItems", "GetOPCItemName", "AddOPCItem",
                                 "ReadOPCItem", "ReadOPCItems", "ConvertFileTimeToVBDate", "WriteOPCItem",
                                 "WaitOPCItemChange", "CancelOPCWait", "RemoveOPCItem", "RemoveOPCGroup",
                                 "DisconnectOPC", "GetOPCLastError"})
            QVERIFY2(dlsym(biblioteca, nome), nome);
        QVERIFY(!dlsym(biblioteca, "_Z10nomeStatusB5cxx11j"));
        using Conectar = int32_t (*)(const char *, const char *, int32_t);
        const auto conectar = reinterpret_cast<Conectar>(dlsym(biblioteca, "ConnectOPC"));
        QCOMPARE(conectar("", "opc.tcp://127.0.0.1:1", -1), -1);
        dlclose(biblioteca);
    }

    void conectaELista()
    {
        SimuladorAsuan &sim = m_sim;
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        QVERIFY(c.grupo >= 0);
        int32_t taxa = 0;
        float banda = 1;
        QVERIFY(AddOPCGroup(c.conexao, "outro", &taxa, &banda) > c.grupo);
        QCOMPARE(taxa, 50);
        QCOMPARE(banda, 0.0f);
        QCOMPARE(AddOPCGroup(1 << 30, "", &taxa, &banda), -1);
        QVERIFY(sim.aguardar("session created"));
        QCOMPARE(NumberOfOPCItems(c.conexao), 35);
        QStringList nomes;
        char nome[100];
        for (int32_t i = 0; i < 35; ++i) {
            QVERIFY(GetOPCItemName(c.conexao, i, nome, sizeof nome) > 0);
            nomes << QString::fromUtf8(nome);
        }
        for (const char *esperado : {"Esteira.DSR", "Esteira.DTR", "Esteira.Dados[0]", "Esteira.Dados[31]", "Esteira.Texto"})
            QVERIFY2(nomes.contains(esperado), esperado);
        // A short buffer gets the name cut, never overrun.
        char curto[5] = {'x', 'x', 'x', 'x', 'x'};
        const int32_t n = GetOPCItemName(c.conexao, int32_t(nomes.indexOf("Esteira.DSR")), curto, 5);
        QCOMPARE(n, 4);
        QCOMPARE(QByteArray(curto), QByteArray("Este"));
        QCOMPARE(GetOPCItemName(c.conexao, 35, nome, sizeof nome), -1);
        QCOMPARE(DisconnectOPC(c.conexao), 0);
        c.conexao = -1;
        QVERIFY(sim.aguardar("session closed"));
    }

    // Names that come a few at a time: the rest through BrowseNext's continuation points.
    void nomesEmPartes()
    {
        ConexaoOpc::Opcoes opcoes;
        opcoes.referenciasPorNo = 4;
        auto c = conexaoDireta(m_sim, opcoes);
        const auto &nomes = c->conexao().nomesItens();
        QCOMPARE(nomes.size(), size_t(35));
        QCOMPARE(std::set<std::string>(nomes.begin(), nomes.end()).size(), size_t(35));
    }

    // A bare name found in the local settings, with the namespace its tags live in.
    void servidorPorNome_data()
    {
        QTest::addColumn<QString>("espacoNomes");
        QTest::addColumn<bool>("conecta");
        QTest::newRow("namespace by uri") << "urn:orvex:sim:asuan" << true;
        QTest::newRow("namespace by index") << "2" << true;
        QTest::newRow("default namespace") << "" << true;
        QTest::newRow("namespace the server lacks") << "urn:outro" << false;
    }
    void servidorPorNome()
    {
        QFETCH(QString, espacoNomes);
        QFETCH(bool, conecta);
        SimuladorAsuan &sim = m_sim;
        QTemporaryDir pasta;
        QFile ini(pasta.filePath("station.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[servidores_opc]\nPLC_LINHA_3=" + url(sim) + "\n");
        if (!espacoNomes.isEmpty())
            ini.write("PLC_LINHA_3.namespace=" + espacoNomes.toUtf8() + "\n");
        ini.close();
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini.fileName()));
        Cliente c("plc_linha_3");
        qunsetenv("ORVEX_STATION_INI");
        if (!conecta) {
            QCOMPARE(c.conexao, -1);
            QVERIFY2(ultimoErro().contains("no namespace urn:outro"), qPrintable(ultimoErro()));
            return;
        }
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        const int32_t dtr = c.item("Esteira.DTR");
        QVERIFY2(dtr >= 0, qPrintable(ultimoErro()));
        QCOMPARE(c.ler(dtr), QString("0"));
    }

    void servidorInalcancavel_data()
    {
        QTest::addColumn<QByteArray>("maquina");
        QTest::addColumn<QByteArray>("servidor");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("refused port") << QByteArray() << "opc.tcp://127.0.0.1:" + QByteArray::number(portaLivre())
                                      << "Connection refused";
        QTest::newRow("unknown host") << QByteArray() << QByteArray("opc.tcp://orvex-plc.invalid:4840") << "not found";
        QTest::newRow("unknown name on an unknown machine") << QByteArray("orvex-plc.invalid") << QByteArray("PLC_SEM_ENTRADA")
                                                             << "not found";
        QTest::newRow("not an address") << QByteArray() << QByteArray("opc.tcp://127.0.0.1:porta") << "bad port";
        QTest::newRow("no name") << QByteArray() << QByteArray() << "no server name";
    }
    void servidorInalcancavel()
    {
        QFETCH(QByteArray, maquina);
        QFETCH(QByteArray, servidor);
        QFETCH(QString, motivo);
        qputenv("ORVEX_STATION_INI", "/nonexistent/station.ini");
        QCOMPARE(ConnectOPC(maquina.constData(), servidor.constData(), -1), -1);
        qunsetenv("ORVEX_STATION_INI");
        QVERIFY2(ultimoErro().contains(motivo), qPrintable(ultimoErro()));
    }

    void itens()
    {
        SimuladorAsuan &sim = m_sim;
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        QCOMPARE(c.item("Esteira.Nada"), -1);
        QVERIFY2(ultimoErro().contains("BadNodeIdUnknown"), qPrintable(ultimoErro()));
        // Node id texts are used as written: the server's state (0 = running).
        const int32_t estado = c.item("i=2259");
        QVERIFY2(estado >= 0, qPrintable(ultimoErro()));
        QCOMPARE(c.ler(estado), QString("0"));
        const int32_t dtr = c.item("ns=2;s=Esteira.DTR");
        QVERIFY(dtr >= 0);
        int32_t qualidade = -1;
        int64_t carimbo = 0;
        QCOMPARE(c.ler(dtr, &qualidade, &carimbo), QString("0"));
        QCOMPARE(qualidade, ORVEX_OPC_QUALIDADE_BOA);
        double data = 0;
        QCOMPARE(ConvertFileTimeToVBDate(carimbo, &data), 0);
        const double hoje = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).msecsTo(QDateTime::currentDateTimeUtc()) / 86400000.0;
        QVERIFY2(qAbs(data - hoje) < 1.0 / 24, qPrintable(QString::number(data - hoje)));
        QCOMPARE(ConvertFileTimeToVBDate(-1, &data), -1);
        QCOMPARE(RemoveOPCItem(c.conexao, c.grupo, dtr), 0);
        QVERIFY(c.ler(dtr).startsWith("failed: unknown item"));
        QCOMPARE(RemoveOPCGroup(c.conexao, c.grupo), 0);
        QCOMPARE(RemoveOPCGroup(c.conexao, c.grupo), -1);
    }

    // The 32 data tags in one Read request, each with its own value and quality.
    void leituraEmLote()
    {
        SimuladorAsuan &sim = m_sim;
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        std::vector<int32_t> itens;
        for (int i = 0; i < 32; ++i)
            itens.push_back(c.item(qPrintable(QStringLiteral("Esteira.Dados[%1]").arg(i))));
        QVERIFY(std::find(itens.begin(), itens.end(), -1) == itens.end());
        const int32_t dsr = c.item("Esteira.DSR");
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, dsr, "1", 0), 0);
        QVERIFY(sim.aguardar("DTR = 1"));
        std::vector<char> valores(32 * 100, '?');
        std::vector<int32_t> qualidades(32, -1);
        QCOMPARE(ReadOPCItems(c.conexao, c.grupo, 32, itens.data(), valores.data(), 100, qualidades.data()), 0);
        QCOMPARE(QByteArray(&valores[0]), QByteArray("48"));
        QCOMPARE(QByteArray(&valores[100]), QByteArray("48"));
        QCOMPARE(QByteArray(&valores[200]), QByteArray("55"));
        QCOMPARE(QByteArray(&valores[31 * 100]), QByteArray("0"));
        QVERIFY(std::all_of(qualidades.begin(), qualidades.end(), [](int32_t q) { return q == ORVEX_OPC_QUALIDADE_BOA; }));
        // One request whatever the count.
        auto direta = conexaoDireta(sim);
        const int32_t g = direta->adicionarGrupo();
        std::vector<int32_t> handles;
        for (int i = 0; i < 32; ++i)
            handles.push_back(direta->adicionarItem(g, "Esteira.Dados[" + std::to_string(i) + "]"));
        const uint64_t antes = direta->conexao().pedidosEnviados();
        QCOMPARE(direta->ler(g, handles).size(), size_t(32));
        QCOMPARE(direta->conexao().pedidosEnviados() - antes, uint64_t(1));
    }

    void escritaConvertida_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("resultado"); // the value read back, or the failure's words
        QTest::newRow("byte 1") << "Esteira.DSR" << "1" << "1";
        QTest::newRow("byte 0") << "Esteira.DSR" << "0" << "0";
        QTest::newRow("byte 255") << "Esteira.DTR" << "255" << "255";
        QTest::newRow("byte 300") << "Esteira.DSR" << "300" << "out of the range of Byte";
        QTest::newRow("byte text") << "Esteira.DSR" << "um" << "not a value of type Byte";
        QTest::newRow("string") << "Esteira.Texto" << "caixa 007" << "caixa 007";
        QTest::newRow("read-only node") << "i=2259" << "1" << "Bad";
    }
    void escritaConvertida()
    {
        QFETCH(QString, item);
        QFETCH(QString, texto);
        QFETCH(QString, resultado);
        Cliente c(url(m_sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        const int32_t h = c.item(qPrintable(item));
        QVERIFY(h >= 0);
        if (WriteOPCItem(c.conexao, c.grupo, h, qPrintable(texto), 0) == 0)
            QCOMPARE(c.ler(h), resultado);
        else
            QVERIFY2(ultimoErro().contains(resultado), qPrintable(ultimoErro()));
    }

    // The data-ready flag wakes a waiter through the subscription (or, when the server refuses
    // subscriptions, through reads at a bounded pace); a write from another thread goes on
    // meanwhile, and a cancel wakes the waiter at once.
    void esperaPelaMudanca_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::newRow("subscription") << QStringList{"007"};
        QTest::newRow("subscriptions refused") << QStringList{"--no-subscriptions", "007"};
    }
    void esperaPelaMudanca()
    {
        QFETCH(QStringList, argumentos);
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar(argumentos));
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        const int32_t dsr = c.item("Esteira.DSR");
        const int32_t dtr = c.item("Esteira.DTR");
        QCOMPARE(WaitOPCItemChange(c.conexao, c.grupo, dtr, 100), 0);

        auto espera = std::async(std::launch::async, [&] { return WaitOPCItemChange(c.conexao, c.grupo, dtr, 20000); });
        // The write is not held behind the waiter.
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, dsr, "1", 0), 0);
        QVERIFY(sim.aguardar("DTR = 1"));
        QCOMPARE(espera.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        QCOMPARE(espera.get(), 1);
        QCOMPARE(c.ler(dtr), QString("1"));

        espera = std::async(std::launch::async, [&] { return WaitOPCItemChange(c.conexao, c.grupo, dsr, 20000); });
        QCOMPARE(espera.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        QCOMPARE(CancelOPCWait(c.conexao), 0);
        QCOMPARE(espera.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        QCOMPARE(espera.get(), 0);

        // Removing the item ends its wait.
        espera = std::async(std::launch::async, [&] { return WaitOPCItemChange(c.conexao, c.grupo, dtr, 20000); });
        QCOMPARE(espera.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        QCOMPARE(RemoveOPCItem(c.conexao, c.grupo, dtr), 0);
        QCOMPARE(espera.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        QCOMPARE(espera.get(), 0);
    }

    // A PLC that loses power: calls under way and later ones fail with the reason, none hangs.
    void servidorSome()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar());
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        const int32_t dtr = c.item("Esteira.DTR");
        QCOMPARE(WaitOPCItemChange(c.conexao, c.grupo, dtr, 10), 0);
        auto espera = std::async(std::launch::async, [&] {
            const int32_t r = WaitOPCItemChange(c.conexao, c.grupo, dtr, 30000);
            return std::make_pair(r, ultimoErro());
        });
        sim.matar();
        QCOMPARE(espera.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const auto [r, motivo] = espera.get();
        QCOMPARE(r, -1);
        QVERIFY2(motivo.contains("closed"), qPrintable(motivo));
        QVERIFY(c.ler(dtr).startsWith("failed: connection closed"));
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, dtr, "0", 0), -1);
        QCOMPARE(DisconnectOPC(c.conexao), 0);
        c.conexao = -1;
        QCOMPARE(DisconnectOPC(1 << 30), -1);
    }

    // The PLC restarting: the old connection fails, a new one works once it listens again.
    void servidorReinicia()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar({"--stop-after", "1", "--come-back", "300", "007"}));
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        const int32_t dsr = c.item("Esteira.DSR");
        const int32_t dtr = c.item("Esteira.DTR");
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, dsr, "1", 0), 0);
        QVERIFY(sim.aguardar("DTR = 1"));
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, dsr, "0", 0), 0);
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, dtr, "0", 0), 0);
        QVERIFY(sim.aguardar("stopped"));
        QVERIFY(c.ler(dtr).startsWith("failed: "));
        QVERIFY(sim.aguardar("listening "));
        Cliente novo(url(sim));
        QVERIFY2(novo.conexao >= 0, qPrintable(ultimoErro()));
        QCOMPARE(novo.ler(novo.item("Esteira.DTR")), QString("0"));
    }

    // A channel whose token lives a second is renewed before it expires, and goes on serving.
    void canalRenovado()
    {
        ConexaoOpc::Opcoes opcoes;
        opcoes.vidaCanalMs = 1000;
        auto c = conexaoDireta(m_sim, opcoes);
        const int32_t g = c->adicionarGrupo();
        const int32_t dtr = c->adicionarItem(g, "Esteira.DTR");
        QTRY_VERIFY_WITH_TIMEOUT(c->conexao().renovacoes() >= 2, 15000);
        QVERIFY(c->ler(g, {dtr}).front().boa);
    }

    // A reply that never comes ends the call after the request time-out.
    void respostaQueNaoVem()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar({"--slow", "3000"}));
        ConexaoOpc::Opcoes opcoes;
        opcoes.tempoLimiteMs = 300;
        try {
            conexaoDireta(sim, opcoes);
            QFAIL("connected to a server that does not answer in time");
        } catch (const ErroOpc &e) {
            QVERIFY2(QString(e.what()).contains("no reply within 300 ms (BadTimeout)"), e.what());
        }
    }

    // With the smallest buffers the protocol allows, a 100,000-character tag comes in many
    // chunks, and a long write goes out in many.
    void mensagensEmChunks()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar({"--buffer-size", "8192"}));
        auto c = conexaoDireta(sim);
        const int32_t g = c->adicionarGrupo();
        const int32_t texto = c->adicionarItem(g, "Esteira.Texto");
        const auto lido = c->ler(g, {texto}).front();
        QVERIFY(lido.boa);
        QCOMPARE(lido.texto.size(), size_t(100000));
        QCOMPARE(lido.texto.substr(0, 12), std::string("0123456789AB"));
        std::string longo(60000, 'x');
        for (size_t i = 0; i < longo.size(); i += 7)
            longo[i] = char('a' + i % 26);
        c->escrever(g, texto, longo);
        QCOMPARE(c->ler(g, {texto}).front().texto, longo);
    }
};

QTEST_GUILESS_MAIN(TstOpc)
#include "tst_opc.moc"

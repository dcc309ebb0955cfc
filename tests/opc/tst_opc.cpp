// The PLC client library against a real OPC UA server: the PLC simulator on node-opcua.
#include "ClienteOpc.h"
#include "ConexaoCliente.h"
#include "ConfiguracaoOpc.h"
#include "ErroOpc.h"
#include "SimuladorAsuan.h"
#include "StatusUa.h"
#include "TextoValor.h"

#include <QDateTime>
#include <QElapsedTimer>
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

// The server's diagnostics summary: sessions and subscriptions it holds for all its clients.
constexpr uint32_t kSessoesNoServidor = 2277;
constexpr uint32_t kAssinaturasNoServidor = 2285;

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
                                 "WaitOPCItemChange", "GetOPCItemSamplingInterval", "CancelOPCWait", "RemoveOPCItem", "RemoveOPCGroup",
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

    // The namespace may go with an address after '#'; without one, a name the default (last)
    // namespace lacks is found in the server's others.
    void espacoNomesNoEndereco_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("sufixo");
        QTest::addColumn<int>("nomes"); // listed; -1: the connection fails
        QTest::newRow("default, a namespace registered after the tags'") << QStringList{"--extra-namespace", "urn:outro"} << "" << 0;
        QTest::newRow("uri with the address") << QStringList{"--extra-namespace", "urn:outro"} << "#urn:orvex:sim:asuan" << 35;
        QTest::newRow("index with the address") << QStringList{} << "#2" << 35;
        QTest::newRow("uri the server lacks") << QStringList{} << "#urn:falta" << -1;
    }
    void espacoNomesNoEndereco()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, sufixo);
        QFETCH(int, nomes);
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar(argumentos));
        Cliente c(url(sim) + sufixo.toUtf8());
        if (nomes < 0) {
            QCOMPARE(c.conexao, -1);
            QVERIFY2(ultimoErro().contains("no namespace urn:falta"), qPrintable(ultimoErro()));
            return;
        }
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        QCOMPARE(NumberOfOPCItems(c.conexao), nomes);
        const int32_t dtr = c.item("Esteira.DTR");
        QVERIFY2(dtr >= 0, qPrintable(ultimoErro()));
        QCOMPARE(c.ler(dtr), QString("0"));
        QCOMPARE(c.item("Esteira.Nada"), -1);
        QVERIFY2(ultimoErro().contains("BadNodeIdUnknown"), qPrintable(ultimoErro()));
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

    // A server this client cannot log into says why in words: the service, the status by
    // name, and what this client speaks.
    void recusaLegivel_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("only signed and encrypted endpoints") << QStringList{"--security", "SignAndEncrypt"} << "BadSecurity";
        QTest::newRow("only signed endpoints") << QStringList{"--security", "Sign"} << "BadSecurity";
        QTest::newRow("no anonymous user") << QStringList{"--no-anonymous"} << "anonymous user (BadIdentityTokenRejected)";
    }
    void recusaLegivel()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, motivo);
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar(argumentos));
        QCOMPARE(ConnectOPC("", url(sim).constData(), -1), -1);
        const QString texto = ultimoErro();
        QVERIFY2(texto.contains(motivo), qPrintable(texto));
        QVERIFY2(texto.contains("this client speaks security None only"), qPrintable(texto));
        QVERIFY2(!texto.contains("0x8"), qPrintable(texto));
    }

    // A server that refuses to browse still serves its items by name; the missing list is
    // a failure with the service and the status, not an empty server.
    void navegacaoRecusada()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar({"--refuse", "Browse=BadUserAccessDenied"}));
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        QCOMPARE(NumberOfOPCItems(c.conexao), -1);
        QCOMPARE(ultimoErro(), QString("no item names listed: Browse: BadUserAccessDenied"));
        const int32_t dtr = c.item("Esteira.DTR");
        QVERIFY2(dtr >= 0, qPrintable(ultimoErro()));
        QCOMPARE(c.ler(dtr), QString("0"));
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

    // A server that takes 16 nodes per Read and one per Write and Browse: the station's 32-tag
    // read goes in two requests, several writes and browses in one each, every result where
    // it belongs.
    void limitesDoServidor()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar({"--limit", "MaxNodesPerRead=16", "--limit", "MaxNodesPerWrite=1", "--limit",
                             "MaxNodesPerBrowse=1", "--folders", "2", "007"}));
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        // The tags under the Objects folder, and those of two folders browsed one at a time.
        QCOMPARE(NumberOfOPCItems(c.conexao), 37);
        std::vector<int32_t> itens;
        for (int i = 0; i < 32; ++i)
            itens.push_back(c.item(qPrintable(QStringLiteral("Esteira.Dados[%1]").arg(i))));
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, c.item("Esteira.DSR"), "1", 0), 0);
        QVERIFY(sim.aguardar("DTR = 1"));
        std::vector<char> valores(32 * 100, '?');
        QVERIFY2(ReadOPCItems(c.conexao, c.grupo, 32, itens.data(), valores.data(), 100, nullptr) == 0,
                 qPrintable(ultimoErro()));
        QCOMPARE(QByteArray(&valores[0]), QByteArray("48"));
        QCOMPARE(QByteArray(&valores[2 * 100]), QByteArray("55"));
        QCOMPARE(QByteArray(&valores[16 * 100]), QByteArray("0"));

        auto direta = conexaoDireta(sim);
        auto &conexao = direta->conexao();
        QCOMPARE(conexao.limitesOperacao().leitura, 16u);
        QCOMPARE(conexao.limitesOperacao().escrita, 1u);
        QCOMPARE(conexao.limitesOperacao().navegacao, 1u);
        const auto no = [&](const char *nome) { return conexao.noDoItem(nome); };
        const auto escritos = conexao.escrever({{no("Esteira.DSR"), ua::VariantUa::escalar(ua::Byte, uint64_t(0))},
                                                {no("Esteira.DTR"), ua::VariantUa::escalar(ua::Byte, uint64_t(0))},
                                                {no("Esteira.Nada"), ua::VariantUa::escalar(ua::Byte, uint64_t(0))}});
        QCOMPARE(escritos.size(), size_t(3));
        QVERIFY(ua::statusBom(escritos[0]) && ua::statusBom(escritos[1]));
        QCOMPARE(nomeStatus(escritos[2]), std::string("BadNodeIdUnknown"));
        QVERIFY(sim.aguardar("reading 1 acknowledged"));
    }

    // A valid array of more elements than any tag the station reads is read like any other
    // value (its text cut to the buffer), and the connection goes on serving.
    void vetorGrande()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar({"--byte-array-tag", "Esteira.Vetor=150000"}));
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        const QString vetor = c.ler(c.item("Esteira.Vetor"));
        QVERIFY2(vetor.startsWith("{0,1,2,3,"), qPrintable(vetor));
        QCOMPARE(vetor.size(), 99);
        QCOMPARE(c.ler(c.item("Esteira.DTR")), QString("0"));
    }

    // What the library lists or reads, the caller can give back: an opaque node id as an item,
    // a byte string (zero bytes and all) as the value it writes; and the intervals the server
    // revised are the ones reported.
    void valoresDeIdaEVolta()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar({"--bytes-tag", "Esteira.Bytes=410042", "--opaque-tag", "Opaco=c0ffee00", "--min-sampling", "100"}));
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        QStringList nomes;
        char nome[100];
        for (int32_t i = 0; i < NumberOfOPCItems(c.conexao); ++i)
            if (GetOPCItemName(c.conexao, i, nome, sizeof nome) > 0)
                nomes << QString::fromUtf8(nome);
        QVERIFY2(nomes.contains("ns=2;b=wP/uAA=="), qPrintable(nomes.join(' ')));
        const int32_t opaco = c.item("ns=2;b=wP/uAA==");
        QVERIFY2(opaco >= 0, qPrintable(ultimoErro()));
        QCOMPARE(c.ler(opaco), QString("7"));
        QCOMPARE(c.item("ns=2;b=wP/u*A=="), -1);

        const int32_t bytes = c.item("Esteira.Bytes");
        QCOMPARE(c.ler(bytes), QString("410042"));
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, bytes, "00ff10", 0), 0);
        QCOMPARE(c.ler(bytes), QString("00ff10"));
        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, bytes, "0g", 0), -1);
        QVERIFY2(ultimoErro().contains("not a ByteString"), qPrintable(ultimoErro()));

        // The direct connection asks for a publishing interval the server revises upwards.
        ConexaoOpc::Opcoes opcoes;
        opcoes.intervaloPublicacaoMs = 1;
        auto direta = conexaoDireta(sim, opcoes);
        QVERIFY(direta->conexao().intervaloMudancasMs() > 1);
        const int32_t g = direta->adicionarGrupo();
        const double amostragem = direta->amostragemMs(g, direta->adicionarItem(g, "Esteira.DTR"));
        double pelaInterface = -1;
        QCOMPARE(GetOPCItemSamplingInterval(c.conexao, c.grupo, c.item("Esteira.DTR"), &pelaInterface), 0);
        QCOMPARE(amostragem, 100.0);
        QCOMPARE(pelaInterface, amostragem);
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

    // A PLC that hangs without closing anything: whatever the connection is doing, it is
    // declared lost within a bounded time, and a wait for a change fails instead of reporting
    // "no change" for ever.
    void servidorCalado_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("emCurso"); // what the caller does while the server hangs
        QTest::newRow("waiting on the subscription") << QStringList{} << "wait";
        QTest::newRow("waiting by reading") << QStringList{"--no-subscriptions"} << "wait";
        QTest::newRow("reading") << QStringList{} << "read";
        QTest::newRow("idle") << QStringList{} << "idle";
    }
    void servidorCalado()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, emCurso);
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar(argumentos));
        ConexaoOpc::Opcoes opcoes;
        opcoes.tempoLimiteMs = 1000;
        opcoes.manterVivaAssinaturaMs = 1000;
        opcoes.tempoSessaoMs = 3000;
        auto c = conexaoDireta(sim, opcoes);
        const int32_t g = c->adicionarGrupo();
        const int32_t dtr = c->adicionarItem(g, "Esteira.DTR");
        QCOMPARE(c->esperarMudanca(g, dtr, 100), 0);
        QElapsedTimer relogio;
        sim.congelar();
        relogio.start();
        QString motivo;
        while (motivo.isEmpty() && relogio.elapsed() < 20000) {
            try {
                if (emCurso == "wait")
                    QCOMPARE(c->esperarMudanca(g, dtr, 500), 0);
                else if (emCurso == "read")
                    c->ler(g, {dtr});
                else
                    QTest::qWait(100);
                if (!c->conexao().ativa())
                    c->ler(g, {dtr});
            } catch (const ErroOpc &e) {
                motivo = QString::fromUtf8(e.what());
            }
        }
        QVERIFY2(!motivo.isEmpty(), "the frozen server was never declared lost");
        QVERIFY2(relogio.elapsed() < 8000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY2(motivo.contains("the server stopped answering") && motivo.contains("BadTimeout"), qPrintable(motivo));
        QVERIFY(!c->conexao().ativa());
    }

    // Each connection lost to a PLC that hung leaves its session and subscription on the server;
    // the next connection closes them, so repeated losses do not pile them up there.
    void perdasNaoAcumulamAssinaturas()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar());
        ConexaoOpc::Opcoes opcoes;
        opcoes.tempoLimiteMs = 1000;
        opcoes.manterVivaAssinaturaMs = 1000;
        auto contagens = [&](ConexaoOpc &c) {
            const auto valores = c.ler({{ua::NodeIdUa::numerico(kSessoesNoServidor), ua::atributo::Valor},
                                        {ua::NodeIdUa::numerico(kAssinaturasNoServidor), ua::atributo::Valor}});
            return QString::fromStdString(textoDoValor(valores[0].valor) + " sessions, " + textoDoValor(valores[1].valor) +
                                          " subscriptions");
        };
        for (int perda = 1; perda <= 3; ++perda) {
            auto c = conexaoDireta(sim, opcoes);
            QCOMPARE(contagens(c->conexao()), QString("1 sessions, 0 subscriptions"));
            const int32_t g = c->adicionarGrupo();
            QCOMPARE(c->esperarMudanca(g, c->adicionarItem(g, "Esteira.DTR"), 10), 0);
            QCOMPARE(contagens(c->conexao()), QString("1 sessions, 1 subscriptions"));
            sim.congelar();
            QTRY_VERIFY_WITH_TIMEOUT(!c->conexao().ativa(), 10000);
            sim.descongelar();
        }
        auto c = conexaoDireta(sim, opcoes);
        QCOMPARE(contagens(c->conexao()), QString("1 sessions, 0 subscriptions"));
        const int32_t g = c->adicionarGrupo();
        QCOMPARE(c->esperarMudanca(g, c->adicionarItem(g, "Esteira.DTR"), 10), 0);
        // An orderly close takes its subscription and session with it.
        c->conexao().fechar();
        QCOMPARE(contagens(conexaoDireta(sim, opcoes)->conexao()), QString("1 sessions, 0 subscriptions"));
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

    // A channel token and a session as short as the server gives them are renewed and kept
    // alive on the server's times, while the line idles, and go on serving.
    void canalRenovado_data()
    {
        QTest::addColumn<uint>("vidaCanalMs");
        QTest::addColumn<double>("tempoSessaoMs");
        QTest::addColumn<uint>("renovacoes"); // waited for, idle
        QTest::newRow("token of a second") << 1000u << 60000.0 << 2u;
        QTest::newRow("token of 400 ms, session of 800 ms") << 400u << 800.0 << 8u;
    }
    void canalRenovado()
    {
        QFETCH(uint, vidaCanalMs);
        QFETCH(double, tempoSessaoMs);
        QFETCH(uint, renovacoes);
        ConexaoOpc::Opcoes opcoes;
        opcoes.vidaCanalMs = vidaCanalMs;
        opcoes.tempoSessaoMs = tempoSessaoMs;
        auto c = conexaoDireta(m_sim, opcoes);
        const int32_t g = c->adicionarGrupo();
        const int32_t dtr = c->adicionarItem(g, "Esteira.DTR");
        QTRY_VERIFY_WITH_TIMEOUT(c->conexao().renovacoes() >= renovacoes || !c->conexao().ativa(), 15000);
        QVERIFY(c->conexao().ativa());
        QVERIFY(c->ler(g, {dtr}).front().boa);
    }

    // The station's texts are Windows-1252 both ways, the server's UTF-8: names, values and
    // reasons are converted at the library's C interface.
    void textoNaFronteira()
    {
        SimuladorAsuan sim;
        QVERIFY(sim.iniciar({"--text-tag", "Saudação=héllo €", "--text-tag", "Estrangeiro=日本"}));
        Cliente c(url(sim));
        QVERIFY2(c.conexao >= 0, qPrintable(ultimoErro()));
        QList<QByteArray> nomes;
        char nome[100];
        for (int32_t i = 0; i < NumberOfOPCItems(c.conexao); ++i)
            if (GetOPCItemName(c.conexao, i, nome, sizeof nome) > 0)
                nomes << QByteArray(nome);
        QVERIFY(nomes.contains("Sauda\xE7\xE3o"));

        const int32_t saudacao = c.item("Sauda\xE7\xE3o");
        QVERIFY2(saudacao >= 0, qPrintable(ultimoErro()));
        const int32_t estrangeiro = c.item("Estrangeiro");
        auto ler = [&](int32_t h) {
            char valor[100] = "";
            return ReadOPCItem(c.conexao, c.grupo, h, valor, sizeof valor, nullptr, nullptr) == 0 ? QByteArray(valor)
                                                                                                 : QByteArray("failed");
        };
        QCOMPARE(ler(saudacao), QByteArray("h\xE9llo \x80"));
        QCOMPARE(ler(estrangeiro), QByteArray("??"));

        QCOMPARE(WriteOPCItem(c.conexao, c.grupo, saudacao, "a\xE7\xE3o", 0), 0);
        QCOMPARE(ler(saudacao), QByteArray("a\xE7\xE3o"));
        // The server holds the text in UTF-8, as any other client reads it.
        auto direta = conexaoDireta(sim);
        const int32_t g = direta->adicionarGrupo();
        QCOMPARE(direta->ler(g, {direta->adicionarItem(g, "Saudação")}).front().texto, std::string("ação"));

        QCOMPARE(c.item("Sauda\xE7\xE3o.Nada"), -1);
        char motivo[300];
        GetOPCLastError(motivo, sizeof motivo);
        QVERIFY2(QByteArray(motivo).contains("Sauda\xE7\xE3o.Nada"), motivo);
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
            QVERIFY2(QString(e.what()).contains("no reply within 300 ms"), e.what());
            QVERIFY2(QString(e.what()).contains("BadTimeout"), e.what());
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

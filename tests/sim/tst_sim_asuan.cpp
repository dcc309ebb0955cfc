// The Asuan PLC simulator (a node-opcua server): its command line, that it really listens as
// an OPC UA server and honours the chunk size a test asks for, and that it reports a port it
// cannot take. Its dialogue with a client is covered by the PLC client library's suite.
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
const QString SIMULADOR = QStringLiteral(ORVEX_SIM_ASUAN);
const QString PKI = QStringLiteral(ORVEX_SIM_ASUAN_PKI);
// Loading node-opcua and its standard address space takes seconds on a busy machine.
constexpr int PRAZO_INICIO_MS = 90000;
constexpr int PRAZO_MS = 15000;

quint16 portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// The simulator with its output kept apart, stopped when the test ends.
class Simulador {
public:
    explicit Simulador(const QStringList &args)
    {
        FProcesso.start(SIMULADOR, QStringList{"--pki", PKI} + args);
    }
    ~Simulador()
    {
        if (FProcesso.state() != QProcess::NotRunning) {
            FProcesso.terminate();
            if (!FProcesso.waitForFinished(PRAZO_MS))
                FProcesso.kill();
        }
    }
    // Waits for a whole line of standard output starting with `inicio`; the lines read so far
    // stay in saida().
    bool aguardarLinha(const QString &inicio, int ms)
    {
        QDeadlineTimer prazo(ms);
        while (!prazo.hasExpired()) {
            while (FProcesso.canReadLine()) {
                const QString linha = QString::fromUtf8(FProcesso.readLine()).trimmed();
                FSaida << linha;
                if (linha.startsWith(inicio))
                    return true;
            }
            if (FProcesso.state() == QProcess::NotRunning)
                return false;
            FProcesso.waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime())));
        }
        return false;
    }
    QProcess &processo() { return FProcesso; }
    QString saida() const { return FSaida.join(QLatin1Char('\n')); }

private:
    QProcess FProcesso;
    QStringList FSaida;
};

void escreverU32(QByteArray &b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

// An OPC UA Hello asking for 64 KiB buffers; returns the Acknowledge's body, empty when none came.
QByteArray trocarHello(quint16 porta)
{
    const QByteArray url = "opc.tcp://127.0.0.1:" + QByteArray::number(porta);
    QByteArray corpo;
    escreverU32(corpo, 0);       // protocol version
    escreverU32(corpo, 65536);   // receive buffer
    escreverU32(corpo, 65536);   // send buffer
    escreverU32(corpo, 0);       // max message size: no limit
    escreverU32(corpo, 0);       // max chunk count: no limit
    escreverU32(corpo, quint32(url.size()));
    corpo += url;
    QByteArray hello = "HELF";
    escreverU32(hello, quint32(8 + corpo.size()));
    hello += corpo;

    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!s.waitForConnected(PRAZO_MS))
        return {};
    s.write(hello);
    QByteArray resposta;
    QDeadlineTimer prazo(PRAZO_MS);
    while (resposta.size() < 28 && !prazo.hasExpired() && s.waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime()))))
        resposta += s.readAll();
    return resposta.startsWith("ACKF") && resposta.size() >= 28 ? resposta.mid(8, 20) : QByteArray();
}

quint32 campo(const QByteArray &ack, int indice)
{
    return qFromLittleEndian<quint32>(ack.constData() + 4 * indice);
}
}

class TstSimAsuan : public QObject {
    Q_OBJECT

private slots:
    void opcoesRecusadas_data();
    void opcoesRecusadas();
    void escutaComoServidorOpcUa_data();
    void escutaComoServidorOpcUa();
    void portaOcupada();
};

void TstSimAsuan::opcoesRecusadas_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("unknown option") << QStringList{"--velocidade", "3"} << "unknown option '--velocidade'";
    QTest::newRow("port zero") << QStringList{"--port", "0"} << "--port takes a whole number from 1 to 65535";
    QTest::newRow("port not a number") << QStringList{"--porta", "abc"} << "--porta takes a whole number";
    QTest::newRow("value missing") << QStringList{"--slow"} << "option --slow needs a value";
    QTest::newRow("chunk below the minimum") << QStringList{"--buffer-size", "4096"} << "from 8192";
    QTest::newRow("come back without stopping") << QStringList{"--come-back", "100"} << "--come-back needs --stop-after";
    QTest::newRow("some services slow, no delay") << QStringList{"--slow-only", "Read"} << "--slow-only needs --slow";
    QTest::newRow("two tags of one name") << QStringList{"--dtr-tag", "Esteira.DSR"} << "differ from one another";
    QTest::newRow("reading longer than the tags")
        << QStringList{"0000001230000003001R1012%15500g12"} << "reading 1 has 33 characters";
    QTest::newRow("file missing") << QStringList{"--arquivo", "/nonexistent/leituras.txt"} << "cannot read /nonexistent/leituras.txt";
}

// A bad command line ends at once with status 1 and says why, before any server starts.
void TstSimAsuan::opcoesRecusadas()
{
    QFETCH(QStringList, args);
    QFETCH(QString, mensagem);
    Simulador sim(args);
    QVERIFY2(sim.processo().waitForFinished(PRAZO_MS), "the simulator did not end");
    QCOMPARE(sim.processo().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.processo().exitCode(), 1);
    const QString erro = QString::fromUtf8(sim.processo().readAllStandardError());
    QVERIFY2(erro.contains(mensagem), qPrintable(erro));
    QVERIFY(!QString::fromUtf8(sim.processo().readAllStandardOutput()).contains("listening"));
}

void TstSimAsuan::escutaComoServidorOpcUa_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<quint32>("bufferEnvio");
    QTest::newRow("buffers the client asks for") << QStringList{} << quint32(65536);
    QTest::newRow("--buffer-size forces small chunks") << QStringList{"--buffer-size", "8192"} << quint32(8192);
}

// The listening line names the endpoint; a Hello on it gets an Acknowledge whose buffers
// follow --buffer-size; SIGTERM ends the program cleanly.
void TstSimAsuan::escutaComoServidorOpcUa()
{
    QFETCH(QStringList, args);
    QFETCH(quint32, bufferEnvio);
    const quint16 porta = portaLivre();
    Simulador sim(QStringList{"--port", QString::number(porta), "0000001230000003001R1012%15500g"} + args);
    QVERIFY2(sim.aguardarLinha(QStringLiteral("listening"), PRAZO_INICIO_MS),
             qPrintable(sim.saida() + QString::fromUtf8(sim.processo().readAllStandardError())));
    QVERIFY2(sim.saida().endsWith(QStringLiteral("listening opc.tcp://127.0.0.1:%1").arg(porta)), qPrintable(sim.saida()));
    QVERIFY2(sim.saida().contains("namespace urn:orvex:sim:asuan (index 2): Esteira.DSR, Esteira.DTR, Esteira.Dados[0..31]"),
             qPrintable(sim.saida()));

    const QByteArray ack = trocarHello(porta);
    QVERIFY2(!ack.isEmpty(), "no Acknowledge to the Hello");
    QCOMPARE(campo(ack, 0), quint32(0));     // protocol version
    QCOMPARE(campo(ack, 2), bufferEnvio);    // what the server sends in one chunk
    QVERIFY(campo(ack, 1) <= 65536);

    sim.processo().terminate();
    QVERIFY(sim.processo().waitForFinished(PRAZO_MS));
    QCOMPARE(sim.processo().exitCode(), 0);
}

// A port another program holds: status 2 and the reason, no listening line.
void TstSimAsuan::portaOcupada()
{
    QTcpServer ocupante;
    QVERIFY(ocupante.listen(QHostAddress::LocalHost, 0));
    Simulador sim({"--port", QString::number(ocupante.serverPort())});
    QVERIFY2(sim.processo().waitForFinished(PRAZO_INICIO_MS), "the simulator did not end");
    QCOMPARE(sim.processo().exitCode(), 2);
    const QString erro = QString::fromUtf8(sim.processo().readAllStandardError());
    QVERIFY2(erro.contains(QStringLiteral("cannot start the server on 127.0.0.1:%1").arg(ocupante.serverPort())), qPrintable(erro));
    QVERIFY(!QString::fromUtf8(sim.processo().readAllStandardOutput()).contains("listening"));
}

QTEST_GUILESS_MAIN(TstSimAsuan)
#include "tst_sim_asuan.moc"

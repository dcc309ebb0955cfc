// The label printer simulator: how a raw-port byte stream is cut into labels, its command
// line, the capture server on loopback and the program itself, fed by the station's own
// network printer channel. No database needed.
#include "Excecao.h"
#include "ImpressoraRotulos.h"
#include "Impressora.h"
#include "OpcoesImpressora.h"
#include "SeparadorRotulos.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Path of the simulator program, which the build must define as a string literal because
// QStringLiteral accepts nothing else. The program tests start it as a separate process.
const QString IMPRESSORA = QStringLiteral(ORVEX_SIM_IMPRESSORA);
// Upper limit in milliseconds for a single wait. The waits end as soon as their condition holds,
// so a passing test doesn't spend it.
constexpr int PRAZO_MS = 15000;

using Arquivos = QMap<QString, QByteArray>;

// Reads a whole folder into a map of name to content, so that one QCOMPARE catches a missing file,
// an extra one and a changed byte. A folder that doesn't exist gives an empty map.
Arquivos arquivosDa(const QString &pasta)
{
    Arquivos saida;
    for (const QString &nome : QDir(pasta).entryList(QDir::Files)) {
        QFile f(QDir(pasta).filePath(nome));
        // A file that can't be opened gets a marker text instead of empty bytes, so the comparison
        // fails visibly and isn't taken for an empty label.
        saida[nome] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ilegível>");
    }
    return saida;
}

// Sends each part as its own write and waits until it has left, so the server sees them as
// separate reads as far as loopback allows.
bool enviarEmPartes(QTcpSocket &s, const QList<QByteArray> &partes)
{
    for (const QByteArray &parte : partes) {
        s.write(parte);
        // waitForBytesWritten may return after only some of the bytes have left, hence the loop
        // until the socket's buffer is empty. An empty part skips it and only pauses.
        while (s.bytesToWrite() > 0) {
            if (!s.waitForBytesWritten(PRAZO_MS))
                return false;
        }
        // The pause also runs this thread's event loop. ImpressoraRotulos lives in the same thread
        // in the capture tests, so this is where it gets to accept the connection and read the
        // part before the next one is written.
        QTest::qWait(30);
    }
    return true;
}
} // namespace

// Lets the map be a column of test data for addColumn and QFETCH. The alias is needed here: the
// comma in QMap<QString, QByteArray> would split the macro's argument in two.
Q_DECLARE_METATYPE(Arquivos)

class TstImpressora : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the reads in order, the labels they must yield and the bytes still pending at
    // the close. A label runs up to and including ^XZ in either case, and blanks before it are
    // dropped.
    void separador_data()
    {
        QTest::addColumn<QList<QByteArray>>("leituras");
        QTest::addColumn<QList<QByteArray>>("rotulos");
        QTest::addColumn<QByteArray>("resto"); // left when the connection closes
        const QByteArray um("^XA^FO50,50^A0N,40,40^FDTeste^FS^XZ");
        const QByteArray dois("^XA^FDAçúcar 12,5 kg^FS^XZ");
        using L = QList<QByteArray>;
        QTest::newRow("um rótulo com a quebra da estação") << L{um + "\r\n"} << L{um} << QByteArray();
        QTest::newRow("dois numa leitura") << L{um + "\r\n" + dois + "\r\n"} << L{um, dois} << QByteArray();
        QTest::newRow("colados sem quebra") << L{um + dois} << L{um, dois} << QByteArray();
        QTest::newRow("brancos na frente") << L{" \t\r\n\r\n" + um} << L{um} << QByteArray();
        QTest::newRow("fim em minúsculas") << L{"^xa^FDx^FS^xz"} << L{"^xa^FDx^FS^xz"} << QByteArray();
        // The end mark has to be found across reads: here the first read ends in a lone ^ and the
        // second brings XZ, so a search within each read alone would miss it.
        QTest::newRow("fim partido depois do circunflexo") << L{"^XA^FDa^FS^", "XZ\r\n"} << L{"^XA^FDa^FS^XZ"}
                                                           << QByteArray();
        QTest::newRow("fim partido antes do Z") << L{"^XA^FDa^FS^X", "Z"} << L{"^XA^FDa^FS^XZ"} << QByteArray();
        // The nine reads yield two labels. The second is a bare ^XZ, which shows that a label is
        // closed by its end mark alone and needs no ^XA before it.
        QTest::newRow("um byte por leitura") << L{"^", "X", "A", "^", "X", "Z", "^", "X", "Z"}
                                             << L{"^XA^XZ", "^XZ"} << QByteArray();
        // The third read both completes the label and starts another: the first comes out whole,
        // the CR LF between them is dropped and ^XA^FDme stays pending.
        QTest::newRow("três partes e o começo do próximo")
            << L{um.left(5), um.mid(5, 10), um.mid(15) + "\r\n^XA^FDme"} << L{um} << QByteArray("^XA^FDme");
        QTest::newRow("fechada no meio") << L{"^XA^FDsem fim"} << L{} << QByteArray("^XA^FDsem fim");
        QTest::newRow("resto só de brancos") << L{um + "\r\n \r\n"} << L{um} << QByteArray();
        // Blanks are dropped in front of a label or when nothing else is left, but not after
        // pending text: TESTE comes back with its CR LF.
        QTest::newRow("texto sem ZPL") << L{"TESTE\r\n"} << L{} << QByteArray("TESTE\r\n");
        QTest::newRow("XZ sem circunflexo não fecha") << L{"^XA^FDXZ xz^FS"} << L{} << QByteArray("^XA^FDXZ xz^FS");
        QTest::newRow("til não fecha") << L{"^XA~XZ"} << L{} << QByteArray("^XA~XZ");
        // The length is given because the zero byte would otherwise end the C string: 3 bytes of
        // ^XA, 3 control bytes and 3 of ^XZ make 9.
        QTest::newRow("bytes de controle no meio") << L{QByteArray("^XA\x00\x01\xff^XZ", 9)}
                                                   << L{QByteArray("^XA\x00\x01\xff^XZ", 9)} << QByteArray();
        QTest::newRow("nada") << L{} << L{} << QByteArray();
    }

    // Feeds the reads to one separator and gathers what each call completes. encerrar is called
    // only after the last read, since it hands over the pending bytes and empties the separator.
    void separador()
    {
        QFETCH(QList<QByteArray>, leituras);
        QFETCH(QList<QByteArray>, rotulos);
        QFETCH(QByteArray, resto);
        SeparadorRotulos s;
        QList<QByteArray> prontos;
        for (const QByteArray &l : leituras)
            prontos += s.acrescentar(l);
        QCOMPARE(prontos, rotulos);
        QCOMPARE(s.encerrar(), resto);
        // Starts over: the next connection's bytes owe nothing to the last one's.
        QCOMPARE(s.acrescentar("^XZ"), QList<QByteArray>{"^XZ"});
    }

    void opcoes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("porta");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<int>("espera");
        QTest::addColumn<bool>("manter");
        QTest::newRow("padrões") << QStringList{} << 9100 << "." << 5000 << false;
        QTest::newRow("tudo dado") << QStringList{"--porta", "0", "--pasta", "/tmp/r", "--espera", "0", "--manter"} << 0
                                   << "/tmp/r" << 0 << true;
        QTest::newRow("porta máxima") << QStringList{"--porta", "65535"} << 65535 << "." << 5000 << false;
    }

    void opcoes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, porta);
        QFETCH(QString, pasta);
        QFETCH(int, espera);
        QFETCH(bool, manter);
        OpcoesImpressora o;
        QString erro;
        // interpretar takes the list as a program receives it, with the program's name first, so a
        // placeholder goes in front of the row's arguments.
        QVERIFY2(o.interpretar(QStringList{"prog"} + args, &erro), qPrintable(erro));
        QCOMPARE(int(o.porta), porta);
        QCOMPARE(o.pasta, pasta);
        QCOMPARE(o.esperaMs, espera);
        QCOMPARE(o.manter, manter);
    }

    // Only a fragment of the message is compared, enough to tell which check refused the
    // arguments.
    void opcoesRecusadas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("motivo");
        // One above 65535, the highest TCP port; a plain conversion to 16 bits would turn it into
        // port 0 without notice.
        QTest::newRow("porta grande demais") << QStringList{"--porta", "65536"} << "--porta takes";
        QTest::newRow("porta não numérica") << QStringList{"--porta", "x"} << "--porta takes";
        QTest::newRow("espera negativa") << QStringList{"--espera", "-1"} << "--espera takes";
        QTest::newRow("pasta sem valor") << QStringList{"--pasta"} << "Missing value after '--pasta'";
        // Unlike the row above, a value is present but empty, so the parser accepts it and the
        // refusal has to come from a separate check.
        QTest::newRow("pasta vazia") << QStringList{"--pasta", ""} << "--pasta needs a folder";
        QTest::newRow("mensagem avulsa") << QStringList{"^XA^XZ"} << "unexpected argument '^XA^XZ'";
        QTest::newRow("opção desconhecida") << QStringList{"--nada", "1"} << "Unknown option 'nada'";
    }

    void opcoesRecusadas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, motivo);
        OpcoesImpressora o;
        QString erro;
        QVERIFY(!o.interpretar(QStringList{"prog"} + args, &erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
    }

    // Connections one after the other, each a list of writes; what the folder holds after.
    void captura_data()
    {
        QTest::addColumn<QList<QList<QByteArray>>>("conexoes");
        QTest::addColumn<Arquivos>("arquivos");
        const QByteArray a("^XA^FO50,50^A0N,40,40^FDTeste^FS^XZ");
        const QByteArray b("^XA^FDAçúcar^FS^XZ");
        using C = QList<QList<QByteArray>>;
        QTest::newRow("dois rótulos numa conexão") << C{{a + "\r\n" + b + "\r\n"}}
                                                   << Arquivos{{"rotulo_0001.zpl", a}, {"rotulo_0002.zpl", b}};
        // The label has 35 bytes. The writes carry 4, 20 and 35 - 27 = 8 of them, which is all but
        // the final ^XZ, and that mark is then split over the last two writes.
        QTest::newRow("um rótulo em várias escritas") << C{{a.left(4), a.mid(4, 20), a.mid(24, a.size() - 27), "^X", "Z\r\n"}}
                                                      << Arquivos{{"rotulo_0001.zpl", a}};
        // Whole and cut labels share one sequence of numbers; only the extension tells them apart.
        QTest::newRow("fechada no meio do rótulo") << C{{a + "\r\n^XA^FDcort"}}
                                                   << Arquivos{{"rotulo_0001.zpl", a}, {"rotulo_0002.parcial", "^XA^FDcort"}};
        QTest::newRow("uma conexão por rótulo, como a estação") << C{{a + "\r\n"}, {b + "\r\n"}}
                                                                << Arquivos{{"rotulo_0001.zpl", a}, {"rotulo_0002.zpl", b}};
        // If the pending bytes outlived their connection, the second one would complete them and a
        // single file ^XA^FDmeio^XZ would appear.
        QTest::newRow("o meio não passa para a próxima conexão")
            << C{{"^XA^FDmeio"}, {"^XZ"}} << Arquivos{{"rotulo_0001.parcial", "^XA^FDmeio"}, {"rotulo_0002.zpl", "^XZ"}};
        QTest::newRow("só a quebra de linha não guarda nada") << C{{"\r\n"}} << Arquivos{};
    }

    void captura()
    {
        QFETCH(QList<QList<QByteArray>>, conexoes);
        QFETCH(Arquivos, arquivos);
        QTemporaryDir dir;
        // The test doesn't create this subfolder, so the rows that expect files also check that
        // the server makes it.
        ImpressoraRotulos impressora(dir.filePath("rotulos"));
        QSignalSpy recebidos(&impressora, &ImpressoraRotulos::rotuloRecebido);
        QSignalSpy desconexoes(&impressora, &ImpressoraRotulos::desconectado);
        QString erro;
        // Port 0 has the system pick a free port, so parallel runs don't collide; porta() then
        // tells which one it was.
        QVERIFY2(impressora.escutar(0, &erro), qPrintable(erro));
        for (const QList<QByteArray> &escritas : conexoes) {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), impressora.porta());
            QVERIFY(s.waitForConnected(PRAZO_MS));
            QVERIFY(enviarEmPartes(s, escritas));
            // Counted before closing, so the wait below sees exactly this connection's signal.
            // Going on only after it keeps the numbering in the order of the row, and lets the
            // files be compared once the last cut label is stored.
            const int antes = int(desconexoes.size());
            s.disconnectFromHost();
            QTRY_COMPARE_WITH_TIMEOUT(int(desconexoes.size()), antes + 1, PRAZO_MS);
        }
        QCOMPARE(arquivosDa(dir.filePath("rotulos")), arquivos);
        // The signal comes once per stored file, cut labels included, and not at all for a
        // connection that sent only blanks.
        QCOMPARE(int(recebidos.size()), int(arquivos.size()));
        int numero = 0;
        for (const QList<QVariant> &r : recebidos) {
            // The signal carries the number, the file's path, its bytes and a flag that settles
            // the extension. The folder starts empty, so the numbers must run from 1 without gaps.
            QCOMPARE(r.at(0).toInt(), ++numero);
            const QString nome = QFileInfo(r.at(1).toString()).fileName();
            QCOMPARE(nome, ImpressoraRotulos::nomeArquivo(numero, r.at(3).toBool()));
            QCOMPARE(r.at(2).toByteArray(), arquivos.value(nome));
        }
    }

    // Two stations printing at once: each label stays whole however their writes interleave.
    void clientesSimultaneos()
    {
        QTemporaryDir dir;
        ImpressoraRotulos impressora(dir.path());
        QSignalSpy recebidos(&impressora, &ImpressoraRotulos::rotuloRecebido);
        QString erro;
        QVERIFY2(impressora.escutar(0, &erro), qPrintable(erro));
        QTcpSocket um, outro;
        um.connectToHost(QStringLiteral("127.0.0.1"), impressora.porta());
        outro.connectToHost(QStringLiteral("127.0.0.1"), impressora.porta());
        QVERIFY(um.waitForConnected(PRAZO_MS) && outro.waitForConnected(PRAZO_MS));
        // A client counts as connected once the system has queued it, possibly before the server
        // has accepted it. Waiting for both makes sure the writes below really meet two open
        // connections.
        QTRY_COMPARE(impressora.clientes(), 2);
        QVERIFY(enviarEmPartes(um, {"^XA^FDum"}));
        QVERIFY(enviarEmPartes(outro, {"^XA^FDoutro"}));
        // Labels are numbered as they are completed, so this one becomes 0001 though both are
        // open. With one buffer for both clients the first label would be
        // ^XA^FDum^XA^FDoutro^FS^XZ.
        QVERIFY(enviarEmPartes(um, {"^FS^XZ"}));
        QVERIFY(enviarEmPartes(outro, {"^FS^XZ"}));
        QTRY_COMPARE_WITH_TIMEOUT(int(recebidos.size()), 2, PRAZO_MS);
        QCOMPARE(arquivosDa(dir.path()), (Arquivos{{"rotulo_0001.zpl", "^XA^FDum^FS^XZ"},
                                                   {"rotulo_0002.zpl", "^XA^FDoutro^FS^XZ"}}));
    }

    // A second run in the same folder keeps the first run's labels.
    void numeracaoContinuaNaPasta()
    {
        QTemporaryDir dir;
        // The highest number among the label files counts, cut ones included: 7 here, so the next
        // is 8. The .png and the file with another prefix must not push it to 43 or 100.
        for (const char *nome : {"rotulo_0003.zpl", "rotulo_0007.parcial", "rotulo_0042.png", "outro_0099.zpl"}) {
            QFile f(dir.filePath(QString::fromLatin1(nome)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        ImpressoraRotulos impressora(dir.path());
        QSignalSpy recebidos(&impressora, &ImpressoraRotulos::rotuloRecebido);
        QString erro;
        QVERIFY2(impressora.escutar(0, &erro), qPrintable(erro));
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), impressora.porta());
        QVERIFY(s.waitForConnected(PRAZO_MS));
        QVERIFY(enviarEmPartes(s, {"^XA^XZ"}));
        QTRY_COMPARE_WITH_TIMEOUT(int(recebidos.size()), 1, PRAZO_MS);
        QCOMPARE(recebidos[0].at(0).toInt(), 8);
        QCOMPARE(arquivosDa(dir.path()).value("rotulo_0008.zpl"), QByteArray("^XA^XZ"));
        QCOMPARE(arquivosDa(dir.path()).value("rotulo_0003.zpl"), QByteArray("antigo"));
    }

    // The program fed by the station's network printer channel: one connection per label, each
    // label followed by CR LF; it prints what it stored and exits once idle.
    void programaComOCanalDaEstacao()
    {
        QTemporaryDir dir;
        // Neither level of this path exists yet, so the program has to create both.
        const QString pasta = dir.filePath("saida/rotulos");
        QProcess p;
        // The idle time must outlast the gaps between the connections below, yet let the program
        // end by itself well within PRAZO_MS.
        p.start(IMPRESSORA, {"--porta", "0", "--pasta", pasta, "--espera", "1500"});
        // The port is chosen by the system, so nothing can connect until the program has printed
        // it on its first line.
        QVERIFY(p.waitForReadyRead(PRAZO_MS));
        const QByteArray primeira = p.readLine();
        QVERIFY2(primeira.startsWith("porta "), primeira.constData());
        const QString destino = "tcp://127.0.0.1:" + QString::fromLatin1(primeira.mid(6).trimmed());
        const QString a = QStringLiteral("^XA^FO50,50^A0N,40,40^FDCaixa 1^FS^XZ");
        const QByteArray b1("^XA^FDAçúcar^FS^XZ"), b2("^XA^FDsegunda via^FS^XZ");
        // Two labels go in a single send, so the channel's two connections yield three labels.
        const QString b = QString::fromUtf8(b1 + b2);
        try {
            EnviarParaImpressora(a, destino);
            EnviarParaImpressora(b, destino);
        } catch (const Excecao &e) {
            QFAIL(qPrintable(e.mensagem()));
        }
        QTcpSocket cortada;
        cortada.connectToHost(QStringLiteral("127.0.0.1"), destino.section(':', -1).toUShort());
        QVERIFY(cortada.waitForConnected(PRAZO_MS));
        QVERIFY(enviarEmPartes(cortada, {"^XA^FDmeio"}));
        cortada.disconnectFromHost();
        // Nothing stops the program here: it must leave by itself after the idle time. Its exit
        // code means something only if it ended normally, hence the check of the status first.
        QVERIFY(p.waitForFinished(PRAZO_MS));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The order of the connection lines depends on when the server notices each close;
        // the labels' order does not.
        const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Two connections come from the channel, one per call, and the third is the one cut in the
        // middle.
        QCOMPARE(linhas.count("conectado"), 3);
        QCOMPARE(linhas.count("desconectado"), 3);
        // Sizes are in UTF-8 bytes, not characters: the label with Açúcar has 18 characters but
        // counts 20, as ç and ú take two bytes each. The cut one is 3 + 3 + 4 = 10.
        QCOMPARE(linhas.filter(QRegularExpression("^rotulo ")),
                 (QStringList{QStringLiteral("rotulo 1: %1 bytes").arg(a.toUtf8().size()),
                              QStringLiteral("rotulo 2: %1 bytes").arg(b1.size()),
                              QStringLiteral("rotulo 3: %1 bytes").arg(b2.size()),
                              "rotulo 4: 10 bytes incompleto"}));
        QCOMPARE(arquivosDa(pasta), (Arquivos{{"rotulo_0001.zpl", a.toUtf8()},
                                              {"rotulo_0002.zpl", b1},
                                              {"rotulo_0003.zpl", b2},
                                              {"rotulo_0004.parcial", "^XA^FDmeio"}}));
    }

    // With --manter it outlives any idle time and leaves only when stopped.
    void programaMantido()
    {
        QTemporaryDir dir;
        QProcess p;
        p.start(IMPRESSORA, {"--porta", "0", "--pasta", dir.path(), "--espera", "0", "--manter"});
        QVERIFY(p.waitForReadyRead(PRAZO_MS));
        const quint16 porta = quint16(p.readLine().mid(6).trimmed().toUInt());
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), porta);
        QVERIFY(s.waitForConnected(PRAZO_MS));
        QVERIFY(enviarEmPartes(s, {"^XA^XZ"}));
        s.disconnectFromHost();
        // A false result means the wait ran out with the program still running, half a second
        // after its only client left.
        QVERIFY(!p.waitForFinished(500));
        // The program stores the label in its own process and at its own pace, so the folder is
        // polled instead of read once.
        QTRY_COMPARE(arquivosDa(dir.path()).size(), 1);
        // On Unix this sends SIGTERM. Only the ending is checked, not the exit code, which isn't
        // meaningful for a process ended by a signal.
        p.terminate();
        QVERIFY(p.waitForFinished(PRAZO_MS));
    }

    void programaRecusa_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        // Status 1 stands for a command line that was refused, 2 for valid options with a folder
        // that can't be used.
        QTest::newRow("opção errada") << QStringList{"--porta", "x"} << 1;
        // The kernel doesn't let folders be made under /proc, not even by root, so this row fails
        // the same way whoever runs the tests.
        QTest::newRow("pasta que não se cria") << QStringList{"--porta", "0", "--pasta", "/proc/nao/pode"} << 2;
    }

    // The program must end by itself with the reason on standard error. Standard output stays
    // empty, so a caller waiting for the "porta" line isn't given a port that nobody listens on.
    void programaRecusa()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QProcess p;
        p.start(IMPRESSORA, args);
        QVERIFY(p.waitForFinished(PRAZO_MS));
        QCOMPARE(p.exitCode(), status);
        QVERIFY(!p.readAllStandardError().isEmpty());
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }
};

// Sockets, processes and signal waits need an event loop but no window, so the tests also run
// where there is no display.
QTEST_GUILESS_MAIN(TstImpressora)
#include "tst_impressora.moc"

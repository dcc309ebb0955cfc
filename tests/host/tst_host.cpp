// orvex-host refuses bad set-ups with one line naming the cause, never a crash.
#include "BancoTeste.h"
#include "HostOptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// The station listens only once the host has started it: try until it does, for a while.
static bool conectarAoControlador(QTcpSocket &controlador, quint16 porta)
{
    // The deadline covers the whole loop, not one attempt. An attempt waits at most 200 ms for the
    // connection and a failed one sleeps 100 ms more, so the last attempt can end slightly after
    // the 8 seconds.
    QDeadlineTimer prazo(8000);
    while (!prazo.hasExpired()) {
        controlador.connectToHost(QHostAddress::LocalHost, porta);
        if (controlador.waitForConnected(200))
            return true;
        // abort() returns the socket to the unconnected state, which connectToHost() needs before
        // the next attempt. The pause after it keeps a quickly refused loopback connection from
        // turning the loop into a busy one.
        controlador.abort();
        QThread::msleep(100);
    }
    return false;
}

// Except for grafiasAntigas, which calls the option parser in this process, the tests start the
// built programs as children and judge them by exit status, stdout, stderr and what reaches files
// or sockets. Qt Test runs the slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name.
class TstHost : public QObject {
    Q_OBJECT
private:
    // One database object serves all the tests from initTestCase to cleanupTestCase, so a test
    // should set up the rows it depends on instead of expecting untouched tables.
    std::unique_ptr<BancoTeste> m_banco;

    // status is meaningful only when tipo is NormalExit, because a crashed process has no valid
    // exit code. That is why several tests compare tipo first.
    struct Saida {
        int status;
        QProcess::ExitStatus tipo;
        QString erro;
        QString saida;
    };

    // semTela: no display of any kind, as on a server or in CI.
    static Saida executar(const QString &programa, const QStringList &args, bool semTela = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
        // This also removes the offscreen setting inserted above, so a program that went on to
        // create its GUI application would find no platform to draw on.
        if (semTela) {
            for (const char *variavel : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(variavel);
        }
        p.setProcessEnvironment(env);
        p.start(programa, args);
        // A program still running after 60 seconds is killed, and the second wait collects its end
        // before the output is read. It then reports CrashExit, which fails the tests that ask for
        // NormalExit.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        // Only stderr is trimmed. stdout keeps its line ends because one expected text in
        // pesquisaPelaLinhaDeComando_data ends with a newline.
        return {p.exitCode(), p.exitStatus(), QString::fromUtf8(p.readAllStandardError()).trimmed(),
                QString::fromUtf8(p.readAllStandardOutput())};
    }

private slots:
    void initTestCase()
    {
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("host"));
    }

    void cleanupTestCase()
    {
        m_banco.reset();
    }

    void recusas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("causa");
        // libpq takes a host that begins with a slash as the directory of a Unix socket, so this
        // row fails on a missing directory and needs no network or name lookup.
        QTest::newRow("conexão impossível")
            << QStringList{"--conninfo", "host=/nonexistent-dir port=1 connect_timeout=2"} << "cannot connect to the database";
        QTest::newRow("texto de conexão malformado") << QStringList{"--conninfo", "host="} << "cannot connect";
        QTest::newRow("banco sem o esquema do ERP")
            << QStringList{"--conninfo", "user=estacao dbname=postgres"} << "has no ERP schema";
        QTest::newRow("opção desconhecida") << QStringList{"--nada"} << "Unknown option 'nada'";
        QTest::newRow("linha não numérica") << QStringList{"--linha", "dez"} << "--linha takes a whole number";
        QTest::newRow("idioma não numérico") << QStringList{"--language", "pt"} << "whole number";
    }

    void recusas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, causa);
        const Saida s = executar(ORVEX_HOST_PATH, args);
        QCOMPARE(s.tipo, QProcess::NormalExit);
        QCOMPARE(s.status, 1);
        // Only lines with the program's own prefix count, so a warning printed by a library does
        // not disturb the check. Exactly one must remain: two prefixed lines fail even if the
        // first names the cause.
        const QStringList linhas = s.erro.split('\n').filter(QRegularExpression("^orvex-host: "));
        QVERIFY2(linhas.size() == 1 && linhas.first().contains(causa), qPrintable(s.erro));
    }

    void moduloAusente()
    {
        // The host loads the module from its own folder: a copy of it alone finds none.
        QTemporaryDir pasta;
        const QString copia = pasta.filePath("orvex-host");
        QVERIFY(QFile::copy(ORVEX_HOST_PATH, copia));
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::ExeOwner);
        // The connection text is a working one, so the database cannot be the reason for the
        // refusal and the missing module is what gets reported.
        const Saida s = executar(copia, {"--conninfo", m_banco->conninfo()});
        QCOMPARE(s.status, 1);
        QVERIFY2(s.erro.contains("cannot load the station module"), qPrintable(s.erro));
    }

    // The lookup dialog from the command line: the typed search runs on the server with the
    // value bound, the chosen row's column is printed; a failing statement shows the error
    // dialog, whose copy text is printed.
    void pesquisaPelaLinhaDeComando_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("esperado");
        const QString sql = "select codigo_empresa, razao_social from orvex_fis.empresa";
        // Columns count from 1: column 2 of this statement is razao_social, so the name is printed
        // and not the code 7.
        QTest::newRow("escolhe a linha encontrada")
            << QStringList{"--pesquisa", sql, "--pesquisa-coluna", "2", "--pesquisa-texto", "Frig"} << 0
            << "pesquisa: Frigorífico Host";
        // Pasted into the statement, this text would close the quote and add a condition that is
        // true for every row, and a company would be found. Bound as a value it matches no name,
        // and the search ends as cancelled with status 0.
        QTest::newRow("valor com aspas não encontra nada")
            << QStringList{"--pesquisa", sql, "--pesquisa-texto", "x' or '1'='1"} << 0 << "pesquisa: cancelada";
        // With no search text nothing picks a row, so the dialog stays open until --quit-after
        // closes it after 1500 ms. Closing without a choice counts as a normal end, hence status
        // 0.
        QTest::newRow("fechada sem escolher") << QStringList{"--pesquisa", sql, "--quit-after", "1500"} << 0
                                              << "pesquisa: cancelada";
        QTest::newRow("sentença com erro: texto técnico copiado")
            << QStringList{"--pesquisa", "select * from orvex_fis.nao_existe", "--copiar-erro"} << 1
            << "****** Mensagem Técnica ******\nrelation \"orvex_fis.nao_existe\" does not exist\n";
    }

    void pesquisaPelaLinhaDeComando()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, esperado);
        // This runs once for each data row, so from the second row on the company already exists;
        // the conflict clause turns the repeated insert into a no-op.
        m_banco->admin("insert into orvex_fis.empresa (codigo_empresa, razao_social) values (7, 'Frigorífico Host')"
                       " on conflict do nothing");
        const Saida s = executar(ORVEX_HOST_PATH, QStringList{"--conninfo", m_banco->conninfo()} + args);
        QCOMPARE(s.tipo, QProcess::NormalExit);
        QVERIFY2(s.status == status, qPrintable(s.erro + s.saida));
        QVERIFY2(s.saida.contains(esperado), qPrintable(s.saida));
    }

    void abreEFechaAEstacao()
    {
        QTemporaryDir pasta;
        const QString imagem = pasta.filePath("estacao.png");
        const Saida s = executar(ORVEX_HOST_PATH, {"--conninfo", m_banco->conninfo(), "--language", "3",
                                                   "--screenshot", imagem, "--quit-after", "1500"});
        QVERIFY2(s.status == 0, qPrintable(s.erro));
        QVERIFY(s.saida.contains("screenshot: " + imagem));
        // A QImage that could not be loaded is null and has width 0, so this fails for a missing
        // file as well as for one that is not a readable picture.
        QVERIFY(QImage(imagem).width() > 0);
    }

    // Driven as the demo drives it: line and Start from the command line, the log on stdout,
    // a controller answered over loopback.
    void conduzALinha()
    {
        QFile demo(ORVEX_ERP_DIR "/demo.sql");
        QVERIFY(demo.open(QIODevice::ReadOnly));
        m_banco->admin(QString::fromUtf8(demo.readAll()));
        quint16 porta = 0;
        {
            // Port 0 lets the system choose a free port. The server lives only in this block: its
            // destructor closes it, which leaves the number free for the station to listen on.
            QTcpServer livre;
            QVERIFY(livre.listen(QHostAddress::LocalHost, 0));
            porta = livre.serverPort();
        }
        m_banco->admin(QString("update orvex_pcp.linha_producao set port_automatizacao = %1").arg(porta));
        // The box label goes to a file, the simplest printer there is.
        QTemporaryDir impressora;
        m_banco->admin(QString("update orvex_pcp.parametro_balanca set porta_impressora_1 = '%1'")
                           .arg(impressora.filePath("zebra.prn")));

        // The process is handled here and not through executar, which returns only after the
        // program has ended; this test has to talk to the station while it runs.
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
        env.insert("ClientName", "ESTACAO01"); // the demo's equipment row, with its printer
        host.setProcessEnvironment(env);
        host.start(ORVEX_HOST_PATH, {"--conninfo", m_banco->conninfo(), "--linha", "10", "--iniciar", "--log-stdout",
                                     "--quit-after", "5000"});
        QTcpSocket controlador;
        QVERIFY(conectarAoControlador(controlador, porta));
        const QByteArray leitura("0000001230000001001R1012%15500g");
        controlador.write(leitura);
        QVERIFY(controlador.waitForReadyRead(5000));
        // The reply is compared byte by byte: E7 and E3 are the Latin-1 codes of ç and ã. The same
        // text sent as UTF-8 would take two bytes for each letter and fail.
        QCOMPARE(controlador.readAll(), QByteArray("200: Transa\xE7\xE3o OK"));
        QVERIFY(host.waitForFinished(15000));
        QCOMPARE(host.exitCode(), 0);
        const QString saida = QString::fromUtf8(host.readAllStandardOutput());
        QVERIFY2(saida.contains("Valor Retorno GetValue(PLC) valido: " + QString::fromLatin1(leitura)), qPrintable(saida));
        QVERIFY(saida.contains("Producao Automatizada Gerado"));
        QVERIFY(saida.contains("Finalizando Processo"));
        // The file is opened only after the host has ended, so whatever it wrote is complete. ^XA
        // is the command that opens a ZPL label.
        QFile rotulo(impressora.filePath("zebra.prn"));
        QVERIFY(rotulo.open(QIODevice::ReadOnly));
        QVERIFY(rotulo.readAll().contains("^XA"));
    }

    // A host name in an address has the network library keep a lookup cache that Qt tears
    // down with the application object, after the module is gone: the program must still end
    // normally, whichever link looked the name up.
    void enderecoPorNomeAteOFim_data()
    {
        QTest::addColumn<QString>("fornecedor");
        QTest::addColumn<QString>("hostLinha");
        QTest::addColumn<bool>("impressoraPorNome");
        QTest::addColumn<QByteArray>("leitura");
        QTest::newRow("controlador Torfresma") << "Torfresma" << "localhost" << false
                                               << QByteArray("0000001230000001011R1012%15500g");
        // The reading is empty because the Aplipack branch of the test sends nothing; the station
        // reaching the server is enough.
        QTest::newRow("servidor Aplipack") << "Aplipack" << "localhost" << false << QByteArray();
        QTest::newRow("impressora") << "Torfresma" << "127.0.0.1" << true << QByteArray("0000001230000001012R1012%15500g");
    }

    void enderecoPorNomeAteOFim()
    {
        QFETCH(QString, fornecedor);
        QFETCH(QString, hostLinha);
        QFETCH(bool, impressoraPorNome);
        QFETCH(QByteArray, leitura);
        QFile demo(ORVEX_ERP_DIR "/demo.sql");
        QVERIFY(demo.open(QIODevice::ReadOnly));
        m_banco->admin(QString::fromUtf8(demo.readAll()));
        // Aplipack: the station connects to this server; Torfresma: only its free port is kept.
        QTcpServer equipamento;
        QVERIFY(equipamento.listen(QHostAddress::LocalHost, 0));
        // The port has to be read before close(), since a server that is not listening reports
        // port 0.
        const quint16 porta = equipamento.serverPort();
        if (fornecedor == "Torfresma")
            equipamento.close();
        m_banco->admin(QString("update orvex_pcp.linha_producao set fornecedor_esteira_automat = '%1',"
                               " host_automatizacao = '%2', port_automatizacao = %3 where id_linha_producao = 10")
                           .arg(fornecedor, hostLinha)
                           .arg(porta));
        QTemporaryDir pasta;
        QTcpServer impressora;
        QVERIFY(impressora.listen(QHostAddress::LocalHost, 0));
        // The printer setting takes two forms: a host and port such as localhost:9100 for a
        // network printer, or a file path. In the rows that use the file, the printer server
        // listens but is never consulted.
        const QString destino = impressoraPorNome ? QString("localhost:%1").arg(impressora.serverPort())
                                                  : pasta.filePath("zebra.prn");
        m_banco->admin(QString("update orvex_pcp.parametro_balanca set porta_impressora_1 = '%1'").arg(destino));

        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
        env.insert("ClientName", "ESTACAO01");
        host.setProcessEnvironment(env);
        host.start(ORVEX_HOST_PATH, {"--conexao", m_banco->conninfo(), "--linha", "10", "--iniciar", "--monitoragem",
                                     "--fechar-apos", "4000"});
        if (fornecedor == "Aplipack") {
            QVERIFY2(equipamento.waitForNewConnection(8000), "the station never reached the server by its name");
        } else {
            QTcpSocket controlador;
            QVERIFY(conectarAoControlador(controlador, porta));
            controlador.write(leitura);
            // No event loop runs in this test, so write() only fills the socket's buffer. This
            // wait pushes the reading out; otherwise the wait on the printer below would begin
            // with the station still unaware of it.
            QVERIFY(controlador.waitForBytesWritten(2000));
            if (impressoraPorNome) {
                // The host is stopped and collected before its log is read, so the failure message
                // carries all its output and no running process is left behind when QFAIL leaves
                // the test.
                if (!impressora.waitForNewConnection(8000)) {
                    host.kill();
                    host.waitForFinished();
                    QFAIL(qPrintable("the label never reached the printer by its name: "
                                     + QString::fromUtf8(host.readAllStandardOutput())));
                }
                QTcpSocket *rotulo = impressora.nextPendingConnection();
                // TCP may deliver the label in pieces, so they are gathered until ^XZ, the ZPL end
                // of label, arrives. One deadline is shared by all the reads: if the first takes
                // 2000 ms, 3000 ms remain for the rest.
                QDeadlineTimer prazoRotulo(5000);
                QByteArray recebido;
                while (!recebido.contains("^XZ") && rotulo->waitForReadyRead(prazoRotulo.remainingTime()))
                    recebido += rotulo->readAll();
                QVERIFY2(recebido.contains("^XA"), recebido.constData());
            }
            QVERIFY(controlador.waitForReadyRead(5000));
            QCOMPARE(controlador.readAll(), QByteArray("200: Transa\xE7\xE3o OK"));
        }
        QVERIFY(host.waitForFinished(20000));
        const QString erro = QString::fromUtf8(host.readAllStandardError());
        // This is the check the rows exist for: a crash while the application object is torn down
        // comes after all the useful work and shows only as a CrashExit here.
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QVERIFY2(host.exitCode() == 0, qPrintable(erro));
        QVERIFY(QString::fromUtf8(host.readAllStandardOutput()).contains("Finalizando Processo"));
    }

    // A line the user may not run is refused at once, with one line and status 1, and the
    // window does not stay open waiting for someone to close it.
    void linhaInexistente()
    {
        QElapsedTimer relogio;
        relogio.start();
        const Saida s = executar(ORVEX_HOST_PATH, {"--conexao", m_banco->conninfo(), "--linha", "999", "--iniciar"});
        QCOMPARE(s.status, 1);
        // The limit lies well under the 60 seconds executar allows, so a window that stayed open
        // and closed by itself after 40 seconds would still fail.
        QVERIFY2(relogio.elapsed() < 30000, "the refused station stayed open");
        const QStringList linhas = s.erro.split('\n').filter(QRegularExpression("^orvex-host: "));
        QVERIFY2(linhas == QStringList{"orvex-host: line 999 is not among the lines this user may run"}, qPrintable(s.erro));
        QVERIFY(!s.saida.contains("Inicio Processo"));
    }

    // The usage needs no display: both GUI programs answer it before creating their
    // application object, in every spelling.
    void ajudaSemTela_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("grafia");
        QTest::addColumn<QString>("uso");
        for (const char *grafia : {"--ajuda", "--help", "-h"}) {
            QTest::addRow("host %s", grafia) << ORVEX_HOST_PATH << grafia << "usage: orvex-host";
            QTest::addRow("etiquetas %s", grafia) << ORVEX_ETIQUETAS_PATH << grafia << "usage: orvex-etiquetas";
        }
    }

    void ajudaSemTela()
    {
        QFETCH(QString, programa);
        QFETCH(QString, grafia);
        QFETCH(QString, uso);
        // The last argument asks for no display, which makes creating a GUI application before
        // answering the usage show up as a failure.
        const Saida s = executar(programa, {grafia}, true);
        QCOMPARE(s.tipo, QProcess::NormalExit);
        QVERIFY2(s.status == 0, qPrintable(s.erro));
        QVERIFY2(s.saida.startsWith(uso), qPrintable(s.saida));
    }

    void etiquetasRecusaOpcoes()
    {
        // No x.json is created, yet the expected message is about the option, so the option must
        // be refused before the file matters. Unlike recusas, startsWith below allows no other
        // line ahead of the message.
        const Saida s = executar(ORVEX_ETIQUETAS_PATH, {"--nada", "x.json"}, true);
        QCOMPARE(s.status, 1);
        QVERIFY2(s.erro.startsWith("orvex-etiquetas: Unknown option 'nada'"), qPrintable(s.erro));
    }

    // One vocabulary for every program: the older spellings scripts and people still type
    // mean the same as the current ones.
    void grafiasAntigas_data()
    {
        QTest::addColumn<QStringList>("antigas");
        QTest::addColumn<QStringList>("atuais");
        // Both columns must carry the same values in the same roles, since the test compares what
        // was understood, not the spelling. A new option needs its pair in both lists.
        QTest::newRow("sessão") << QStringList{"--conninfo", "dbname=x", "--language", "3", "--company", "7", "--driver", "A=1"}
                                << QStringList{"--conexao", "dbname=x", "--idioma", "3", "--empresa", "7", "--parametro", "A=1"};
        QTest::newRow("janela") << QStringList{"--non-modal", "--screenshot", "t.png", "--quit-after", "900", "--log-stdout"}
                                << QStringList{"--nao-modal", "--imagem", "t.png", "--fechar-apos", "900", "--monitoragem"};
    }

    void grafiasAntigas()
    {
        QFETCH(QStringList, antigas);
        QFETCH(QStringList, atuais);
        // Turns a command line into one text, either the parsed fields or the error, so two
        // spellings can be compared at once and a mismatch shows both sides. An option whose field
        // is not listed here goes unchecked.
        auto descrever = [](const QStringList &args) {
            HostOptions o;
            QString erro;
            if (!o.parse(QStringList{"orvex-host"} + args, &erro))
                return QStringLiteral("erro: ") + erro;
            return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                .arg(o.conninfo).arg(o.language).arg(o.company).arg(o.driverSettings.join(','))
                .arg(o.nonModal).arg(o.screenshot).arg(o.quitAfterMs).arg(o.logStdout);
        };
        const QString entendido = descrever(atuais);
        // Checked first, because two command lines refused with the same error would otherwise
        // compare as equal.
        QVERIFY2(!entendido.startsWith("erro"), qPrintable(entendido));
        QCOMPARE(descrever(antigas), entendido);
        // Guards against options that are accepted but change nothing: both spellings would then
        // give the default values and match each other. The result must therefore differ from that
        // of an empty command line.
        QVERIFY(descrever(QStringList{}) != entendido);
    }
};

// The guiless main creates a QCoreApplication, so the test program itself needs no display; only
// the programs it starts are given a platform.
QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"

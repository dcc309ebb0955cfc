// orvex-host refuses bad set-ups with one line naming the cause, never a crash.
#include "BancoTeste.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

class TstHost : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> m_banco;

    struct Saida {
        int status;
        QProcess::ExitStatus tipo;
        QString erro;
        QString saida;
    };

    static Saida executar(const QString &programa, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
        p.setProcessEnvironment(env);
        p.start(programa, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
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
        QTest::newRow("conexão impossível")
            << QStringList{"--conninfo", "host=/nonexistent-dir port=1 connect_timeout=2"} << "cannot connect to the database";
        QTest::newRow("texto de conexão malformado") << QStringList{"--conninfo", "host="} << "cannot connect";
        QTest::newRow("banco sem o esquema do ERP")
            << QStringList{"--conninfo", "user=estacao dbname=postgres"} << "has no ERP schema";
        QTest::newRow("opção desconhecida") << QStringList{"--nada"} << "unknown option";
        QTest::newRow("idioma não numérico") << QStringList{"--language", "pt"} << "whole number";
    }

    void recusas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, causa);
        const Saida s = executar(ORVEX_HOST_PATH, args);
        QCOMPARE(s.tipo, QProcess::NormalExit);
        QCOMPARE(s.status, 1);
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
        QTest::newRow("escolhe a linha encontrada")
            << QStringList{"--pesquisa", sql, "--pesquisa-coluna", "2", "--pesquisa-texto", "Frig"} << 0
            << "pesquisa: Frigorífico Host";
        QTest::newRow("valor com aspas não encontra nada")
            << QStringList{"--pesquisa", sql, "--pesquisa-texto", "x' or '1'='1"} << 0 << "pesquisa: cancelada";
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
            QTcpServer livre;
            QVERIFY(livre.listen(QHostAddress::LocalHost, 0));
            porta = livre.serverPort();
        }
        m_banco->admin(QString("update orvex_pcp.linha_producao set port_automatizacao = %1").arg(porta));
        // The box label goes to a file, the simplest printer there is.
        QTemporaryDir impressora;
        m_banco->admin(QString("update orvex_pcp.parametro_balanca set porta_impressora_1 = '%1'")
                           .arg(impressora.filePath("zebra.prn")));

        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
        env.insert("ClientName", "ESTACAO01"); // the demo's equipment row, with its printer
        host.setProcessEnvironment(env);
        host.start(ORVEX_HOST_PATH, {"--conninfo", m_banco->conninfo(), "--linha", "10", "--iniciar", "--log-stdout",
                                     "--quit-after", "5000"});
        QTcpSocket controlador;
        QDeadlineTimer prazo(8000);
        while (!prazo.hasExpired()) {
            controlador.connectToHost(QHostAddress::LocalHost, porta);
            if (controlador.waitForConnected(200))
                break;
            controlador.abort();
            QThread::msleep(100);
        }
        QCOMPARE(controlador.state(), QAbstractSocket::ConnectedState);
        const QByteArray leitura("0000001230000001001R1012%15500g");
        controlador.write(leitura);
        QVERIFY(controlador.waitForReadyRead(5000));
        QCOMPARE(controlador.readAll(), QByteArray("200: Transa\xE7\xE3o OK"));
        QVERIFY(host.waitForFinished(15000));
        QCOMPARE(host.exitCode(), 0);
        const QString saida = QString::fromUtf8(host.readAllStandardOutput());
        QVERIFY2(saida.contains("Valor Retorno GetValue(PLC) valido: " + QString::fromLatin1(leitura)), qPrintable(saida));
        QVERIFY(saida.contains("Producao Automatizada Gerado"));
        QVERIFY(saida.contains("Finalizando Processo"));
        QFile rotulo(impressora.filePath("zebra.prn"));
        QVERIFY(rotulo.open(QIODevice::ReadOnly));
        QVERIFY(rotulo.readAll().contains("^XA"));
    }

    void linhaInexistente()
    {
        const Saida s = executar(ORVEX_HOST_PATH, {"--conninfo", m_banco->conninfo(), "--linha", "999", "--iniciar",
                                                   "--quit-after", "1500"});
        QCOMPARE(s.status, 1);
        QVERIFY2(s.erro.contains("orvex-host: line 999 is not among the lines this user may run"), qPrintable(s.erro));
    }
};

QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"

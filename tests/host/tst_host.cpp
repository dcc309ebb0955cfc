// orvex-host refuses bad set-ups with one line naming the cause, never a crash.
#include "BancoTeste.h"

#include <QImage>
#include <QProcess>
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
};

QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"

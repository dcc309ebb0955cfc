// The module as the host sees it: loaded with dlopen, driven through its three exports.
#include "BancoTeste.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <dlfcn.h>
#include <libpq-fe.h>

// Loads the shared library as a host does and reaches it only through DBSync,
// Ex_F_ProducaoAutomatizada and LibExit. initTestCase opens the session and looks up the three
// functions once, and the cases share them until cleanupTestCase. Inputs travel through the
// database session as rows and settings, and results are read from that session or from the
// windows the library shows in this process.
class TstExports : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> m_banco;
    PGconn *m_sessao = nullptr;
    void *m_lib = nullptr;
    // dlsym gives untyped addresses, so nothing checks these signatures; they must be kept equal
    // to the library's by hand.
    void (*DBSync)(void *, void *, void *) = nullptr;
    void (*Ex_F_ProducaoAutomatizada)(void *, bool) = nullptr;
    void (*LibExit)() = nullptr;

    static QWidget *janelaDaEstacao()
    {
        // The window is found by object name because its class isn't available here, and a closed
        // window that still exists doesn't count.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "F_ProducaoAutomatizada" && w->isVisible())
                return w;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("exports"));
        m_sessao = m_banco->novaSessao();
        const QByteArray caminho = (QCoreApplication::applicationDirPath() + "/liborvex_producao.so").toLocal8Bit();
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a case.
        m_lib = dlopen(caminho.constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_lib, dlerror());
        DBSync = reinterpret_cast<decltype(DBSync)>(dlsym(m_lib, "DBSync"));
        Ex_F_ProducaoAutomatizada = reinterpret_cast<decltype(Ex_F_ProducaoAutomatizada)>(
            dlsym(m_lib, "Ex_F_ProducaoAutomatizada"));
        LibExit = reinterpret_cast<decltype(LibExit)>(dlsym(m_lib, "LibExit"));
        QVERIFY(DBSync && Ex_F_ProducaoAutomatizada && LibExit);
    }

    void cleanupTestCase()
    {
        // This also runs after a failed initTestCase, hence the checks. LibExit needs the library
        // still loaded, and the session goes last because the library may hold it.
        if (LibExit)
            LibExit();
        if (m_lib)
            dlclose(m_lib);
        m_banco.reset();
    }

    void soOsTresSimbolosSaoExportados()
    {
        // These are mangled names, so a rename in the module has to be repeated here for the check
        // to keep its meaning.
        for (const char *interno : {"_Z19RetornaDataServidorv", "_ZN6Modulo7iniciarEv", "DataModule_Library",
                                    "_ZN9TDatabase6AdoptEPv"})
            QVERIFY2(!dlsym(m_lib, interno), interno);
    }

    void dbsyncConsomeAsLinhasDaSessao()
    {
        BancoTeste::valor(m_sessao, "insert into orvex.orvex_session values ('*BDE*LANGUAGE', '3', 1),"
                                    " ('*BDE*DEFAULT COMPANY', '5', 2)");
        DBSync(nullptr, m_sessao, nullptr);
        QCOMPARE(BancoTeste::valor(m_sessao, "select count(*) from orvex.orvex_session"), QString("0"));
        QCOMPARE(PQstatus(m_sessao), CONNECTION_OK);
    }

    void comparacaoDeRelogios_data()
    {
        QTest::addColumn<QString>("deslocamento");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("mostraJanela");
        QTest::newRow("2h59 adiantado") << "2 hours 59 minutes" << true << true;
        // Each part of a PostgreSQL interval has its own sign: "-3 hours 1 minute" would be only
        // 2h59 behind.
        QTest::newRow("3h01 atrasado") << "-3 hours -1 minutes" << true << false;
        QTest::newRow("3h01 adiantado") << "3 hours 1 minute" << true << false;
        QTest::newRow("mesma hora") << "0" << true << true;
        QTest::newRow("não modal ignora o relógio") << "5 hours" << false << true;
    }

    void comparacaoDeRelogios()
    {
        QFETCH(QString, deslocamento);
        QFETCH(bool, modal);
        QFETCH(bool, mostraJanela);
        // No marker rows are left, so the language returns from 3 to 1 and the warning appears in
        // Portuguese.
        DBSync(nullptr, m_sessao, nullptr);
        BancoTeste::valor(m_sessao, QString("select set_config('orvex.relogio_deslocamento', '%1', false)").arg(deslocamento));
        QString visto;
        // Set before the call because a modal window blocks it; the timer fires in the nested
        // event loop, notes what is showing and closes it so the call can return.
        QTimer::singleShot(200, [&] {
            QWidget *modalAtivo = QApplication::activeModalWidget();
            if (auto *caixa = qobject_cast<QMessageBox *>(modalAtivo)) {
                visto = "aviso: " + caixa->text();
                caixa->close();
            } else if (QWidget *janela = janelaDaEstacao()) {
                visto = "janela";
                janela->close();
            }
        });
        Ex_F_ProducaoAutomatizada(nullptr, modal);
        if (!modal)
            QTRY_VERIFY(!visto.isEmpty());
        QCOMPARE(visto, mostraJanela ? QString("janela")
                                     : QString("aviso: Data/hora do servidor é muito diferente do computador local."));
        // A window still visible would be mistaken for the next row's.
        QTRY_VERIFY(!janelaDaEstacao());
        BancoTeste::valor(m_sessao, "select set_config('orvex.relogio_deslocamento', '', false)");
    }
};

QTEST_MAIN(TstExports)
#include "tst_exports.moc"

// Start-up, the host's session parameters and the module's own login.
#include "BancoTeste.h"
#include "Excecao.h"
#include "Modulo.h"
#include "Rotinas.h"
#include "TDataModule_Library.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <libpq-fe.h>

using Linha = QPair<QString, QString>; // name, c_value; n_value is the position

namespace {
// The application role's password in the test cluster (erp/roles.sql).
const QString kSenhaDoPapel = QStringLiteral("segredo");
}

// Runs the module inside the test process against a test database, covering start-up, the
// hand-over of the host's session and the login the module makes by itself. The hand-over cases
// put rows in orvex.orvex_session, call Modulo::DBSync and read the outcome from the global
// DataModule_Library, while loginProprio makes Database1 open its own connection. The database,
// m_sessao and that global live from initTestCase to cleanupTestCase, so what one case leaves is
// what the next starts from. The cases that load component texts or change the login therefore
// undo it before they end.
class TstEntry : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> m_banco;
    // Plays the host's connection. It comes from m_banco and is not finished anywhere in this
    // class.
    PGconn *m_sessao = nullptr;

    void gravarLinhas(const QList<Linha> &linhas)
    {
        // Written in reverse so only n_value can put them in order.
        for (qsizetype i = linhas.size() - 1; i >= 0; --i) {
            // The two-argument arg() fills %1 and %2 together, and the next one puts the one-based
            // position in %3: index 0 becomes n_value 1.
            const QString sql = QStringLiteral("insert into orvex.orvex_session values ('%1', '%2', %3)")
                                    .arg(linhas[i].first, linhas[i].second).arg(i + 1);
            BancoTeste::valor(m_sessao, sql);
        }
    }

    // The component texts file beside the host's executable; a null text removes it.
    static void gravarTextosComponentes(const QString &conteudo)
    {
        const QString caminho = TDataModule_Library::pastaExecutavel() + "/traducaodevexpress.ini";
        QFile::remove(caminho);
        // Null and empty differ here: QString() stops with no file on disk, while
        // QStringLiteral("") goes on and writes an empty one.
        if (conteudo.isNull())
            return;
        QFile f(caminho);
        // QVERIFY returns from this helper only, so after a failed open the failure is recorded
        // but the calling case carries on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo.toUtf8());
    }

private slots:
    void initTestCase()
    {
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("entry"));
        m_sessao = m_banco->novaSessao();
        Modulo::iniciar();
        QVERIFY(DataModule_Library);
        QVERIFY(F_Erro);
    }

    void cleanupTestCase()
    {
        // The data module may still hold m_sessao as its adopted handle, so it goes down before
        // m_banco does.
        Modulo::finalizar();
        QVERIFY(!DataModule_Library);
        m_banco.reset();
    }

    void dbsync_data()
    {
        QTest::addColumn<QList<Linha>>("linhas");
        QTest::addColumn<QStringList>("parametros");
        QTest::addColumn<int>("idioma");
        QTest::newRow("idioma e empresa")
            << QList<Linha>{{"*BDE*LANGUAGE", "3"}, {"*BDE*DEFAULT COMPANY", "5"}}
            << QStringList{"LANGUAGE=3", "DEFAULT COMPANY=5"} << 3;
        // The marker is dropped wherever it occurs, not just at the start: *BDE*ROWSET*BDE*SIZE
        // becomes ROWSETSIZE.
        QTest::newRow("marcador no meio")
            << QList<Linha>{{"*BDE*ROWSET*BDE*SIZE", "20"}} << QStringList{"ROWSETSIZE=20"} << 1;
        // A repeated key keeps both parameters in n_value order, and the first one decides the
        // language: 2, not 3.
        QTest::newRow("chave repetida")
            << QList<Linha>{{"*BDE*LANGUAGE", "2"}, {"*BDE*LANGUAGE", "3"}}
            << QStringList{"LANGUAGE=2", "LANGUAGE=3"} << 2;
        // A language that is no number falls back to 1 while its parameter keeps the text. The row
        // before left 2 active, so 1 here is a real reset and not a leftover.
        QTest::newRow("idioma não numérico")
            << QList<Linha>{{"*BDE*LANGUAGE", "abc"}} << QStringList{"LANGUAGE=abc"} << 1;
        QTest::newRow("idioma fora da faixa")
            << QList<Linha>{{"*BDE*LANGUAGE", "7"}} << QStringList{"LANGUAGE=7"} << 1;
        QTest::newRow("sem linhas") << QList<Linha>{} << QStringList{} << 1;
    }

    void dbsync()
    {
        QFETCH(QList<Linha>, linhas);
        QFETCH(QStringList, parametros);
        QFETCH(int, idioma);
        // A row without the marker, sorted ahead of the others by its 0, must neither become a
        // parameter nor be deleted.
        BancoTeste::valor(m_sessao, "insert into orvex.orvex_session values ('OUTRO', 'x', 0)");
        gravarLinhas(linhas);
        Modulo::DBSync(m_sessao);
        TDatabase &banco = DataModule_Library->Database1;
        QCOMPARE(banco.Params(), parametros);
        QCOMPARE(DataModule_Library->siLangDispatcher_Main.ActiveLanguage, idioma);
        // The language reaches what the operator reads.
        const char *parar[] = {"Parar", "Detener", "Stop"};
        const QLocale::Language linguas[] = {QLocale::Portuguese, QLocale::Spanish, QLocale::English};
        // Languages count from 1 and the arrays from 0, so language 3 reads index 2: "Stop" and
        // English.
        QCOMPARE(QCoreApplication::translate("TF_ProducaoAutomatizada", "Parar"), QString(parar[idioma - 1]));
        QCOMPARE(QLocale().language(), linguas[idioma - 1]);
        // The same pointer comes back, so the module works on the host's connection itself and not
        // on a second one.
        QCOMPARE(banco.Handle(), static_cast<void *>(m_sessao));
        QCOMPARE(BancoTeste::valor(m_sessao, "select count(*) from orvex.orvex_session where name like '*BDE*%'"),
                 QString("0"));
        QCOMPARE(BancoTeste::valor(m_sessao, "select count(*) from orvex.orvex_session"), QString("1"));
        // Removes the OUTRO row too, because the next data row expects to count exactly one.
        BancoTeste::valor(m_sessao, "delete from orvex.orvex_session");
        QCOMPARE(RetornaUsuario(), QString("estacao")); // statements run on the adopted session
    }

    // Both sessions write position 1 with different languages. Getting 3 shows that only the
    // caller's row was read, and the other session still finds its own row afterwards.
    void dbsyncNaoConsomeLinhasDeOutraSessao()
    {
        PGconn *outra = m_banco->novaSessao();
        BancoTeste::valor(outra, "insert into orvex.orvex_session values ('*BDE*LANGUAGE', '2', 1)");
        gravarLinhas({{"*BDE*LANGUAGE", "3"}});
        Modulo::DBSync(m_sessao);
        QCOMPARE(DataModule_Library->siLangDispatcher_Main.ActiveLanguage, 3);
        QCOMPARE(BancoTeste::valor(outra, "select c_value from orvex.orvex_session"), QString("2"));
    }

    // The file's texts answer before Qt's translation of the operator's language, which still
    // answers what the file does not hold. The file's second language is the one used.
    void textosDosComponentes_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("ajuda");
        QTest::newRow("português") << "1" << "Ajuda";
        QTest::newRow("espanhol") << "2" << "Ayuda";
        QTest::newRow("inglês") << "3" << "Help";
    }

    void textosDosComponentes()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, ajuda);
        // Runs on a failed check as well. Reloading from an empty file replaces the texts held in
        // memory, and only then is the file removed.
        const auto semTextos = qScopeGuard([] {
            gravarTextosComponentes(QStringLiteral(""));
            DataModule_Library->DataModuleCreate();
            gravarTextosComponentes(QString());
        });
        // Planta is the second section, so Cancel reads "Desistir" under all three operator
        // languages, even English, which has a section of its own. Help is left out on purpose to
        // reach Qt's translation.
        gravarTextosComponentes("[Portuguese]\nQPlatformTheme/Cancel=Cancelar\n"
                                "[Planta]\nQPlatformTheme/Cancel=Desistir\nQPlatformTheme/&Yes=&Confirmo\n"
                                "[English]\nQPlatformTheme/Cancel=Give up\n");
        // The global data module was created before this file existed, so it has to load the texts
        // again.
        DataModule_Library->DataModuleCreate();
        gravarLinhas({{"*BDE*LANGUAGE", idioma}});
        Modulo::DBSync(m_sessao);
        // Built after DBSync, so the standard buttons take their captions with the texts and the
        // language already in place.
        QDialogButtonBox botoes(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::Help);
        QCOMPARE(botoes.button(QDialogButtonBox::Cancel)->text(), QString("Desistir"));
        QCOMPARE(botoes.button(QDialogButtonBox::Yes)->text(), QString("&Confirmo"));
        QCOMPARE(botoes.button(QDialogButtonBox::Help)->text(), ajuda);
    }

    void liberarNaoFechaASessaoDoHost()
    {
        Modulo::DBSync(m_sessao);
        DataModule_Library->Database1.Close();
        QCOMPARE(PQstatus(m_sessao), CONNECTION_OK);
        // PQstatus only reports libpq's local state; a query shows that the server still answers
        // on this session.
        QCOMPARE(BancoTeste::valor(m_sessao, "select 1"), QString("1"));
    }

    // The role password is checked by the server's authentication of the role: it never
    // travels on the module's session, where a server logging statements would write it down.
    void loginProprio_data()
    {
        QTest::addColumn<QString>("senhaConfigurada");
        QTest::addColumn<bool>("entra");
        QTest::newRow("senha certa") << kSenhaDoPapel << true;
        QTest::newRow("senha errada") << "outra" << false;
        QTest::newRow("sem senha configurada") << "" << false;
    }

    void loginProprio()
    {
        QFETCH(QString, senhaConfigurada);
        QFETCH(bool, entra);
        QTemporaryDir pasta;
        const QString ini = pasta.filePath("station.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[banco]\nsenha_papel=%1\n").arg(senhaConfigurada).toUtf8());
        f.close();
        qputenv("ORVEX_STATION_INI", ini.toUtf8());

        // The deployment's password of the role, set for this case only.
        m_banco->admin(QStringLiteral("alter role orvex_user password '%1'").arg(kSenhaDoPapel));
        TDatabase &banco = DataModule_Library->Database1;
        // Lets go of the session adopted by earlier cases; otherwise the query below would run on
        // it and no login would take place.
        banco.Close();
        banco.SetParams({"SERVER NAME=" + m_banco->conninfo(), "DEFAULT COMPANY=5"});
        const QString caminhoRastro = pasta.filePath("sessao.trace");
        FILE *rastro = std::fopen(QFile::encodeName(caminhoRastro).constData(), "w");
        QVERIFY(rastro);
        const auto configurar = banco.AfterConnect;
        // Tracing starts before the original hook runs, so the set-up's own messages, SET ROLE
        // among them, end up in the file.
        banco.AfterConnect = [&](TDatabase &db) {
            PQtrace(static_cast<PGconn *>(db.Handle()), rastro);
            configurar(db);
        };
        // Also when a check fails half-way, so the next cases find the module as it was.
        bool encerrado = false;
        const auto encerrar = [&] {
            // exchange returns the old value: the first call sees false and does the work, and the
            // guard's later call sees true and leaves.
            if (std::exchange(encerrado, true))
                return;
            // Closed before the trace file, since libpq may write to that stream for as long as
            // the connection is open.
            banco.Close();
            // The replacement hook refers to locals of this case, so it must not outlive them.
            banco.AfterConnect = configurar;
            banco.SetParams({});
            m_banco->admin(QStringLiteral("alter role orvex_user password null"));
            qunsetenv("ORVEX_STATION_INI");
            std::fclose(rastro);
        };
        // Declared after everything it uses, so it is destroyed first, while the temporary folder
        // still exists.
        const auto garantia = qScopeGuard(encerrar);
        if (entra) {
            QCOMPARE(RetornaEmpresa(), 5); // the first query logs in and runs the set-up
            QCOMPARE(RetornaUsuario(), QString("estacao"));
            QVERIFY(banco.Connected());
            QVERIFY(!banco.Adopted());
        } else {
            try {
                RetornaEmpresa();
                QFAIL("logged in with a wrong role password");
            } catch (const ErroBancoDados &e) {
                // 28P01 is PostgreSQL's code for a failed password, which tells a refused login
                // from a server that can't be reached.
                QCOMPARE(e.sqlState(), QString("28P01"));
                // contains() is true for an empty argument, so the message is only searched when a
                // password was configured.
                QVERIFY(senhaConfigurada.isEmpty() || !e.mensagem().contains(senhaConfigurada));
            }
            QVERIFY(!banco.Connected());
        }
        // Called early because closing the stream flushes the trace that is read next.
        encerrar();
        QFile lido(caminhoRastro);
        QVERIFY(lido.open(QIODevice::ReadOnly));
        const QByteArray mensagens = lido.readAll();
        // On a good login this also proves that the trace recorded something, which gives the
        // password check below its meaning.
        QCOMPARE(mensagens.contains("SET ROLE"), entra);
        QVERIFY(!mensagens.contains(kSenhaDoPapel.toUtf8()));
    }

    void traducoesDosComponentes_data()
    {
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<QString>("idioma");
        QTest::newRow("segundo idioma do arquivo")
            << "[Portuguese]\nsCancel=Cancelar\n[English]\nsCancel=Cancel\n[Spanish]\nsCancel=Cancelar\n" << "English";
        QTest::newRow("um só idioma") << "[Portuguese]\nsCancel=Cancelar\n" << "Portuguese";
        QTest::newRow("sem arquivo") << QString() << QString();
    }

    void traducoesDosComponentes()
    {
        QFETCH(QString, conteudo);
        QFETCH(QString, idioma);
        gravarTextosComponentes(conteudo);
        // The file is only needed while this second data module is constructed, so it can be
        // removed right after.
        TDataModule_Library modulo;
        gravarTextosComponentes(QString());
        QCOMPARE(modulo.cxLocalizer.ativo(), !idioma.isEmpty());
        QCOMPARE(modulo.cxLocalizer.idiomaAtual(), idioma);
        // The global data module is alive as well, yet the name must lead to the newer one's
        // database.
        QCOMPARE(TDatabase::PorNome("DATA_BASE"), &modulo.Database1);
    }
};

QTEST_MAIN(TstEntry)
#include "tst_entry.moc"

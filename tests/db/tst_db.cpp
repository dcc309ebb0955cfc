// The database layer and the helper routines, against a fresh database.
#include "BancoTeste.h"
#include "ComandoSql.h"
#include "ConfiguracaoLocal.h"
#include "Excecao.h"
#include "FormatoLocal.h"
#include "Rotinas.h"
#include "TDatabase.h"
#include "TQuery.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>
#include <atomic>
#include <optional>
#include <libpq-fe.h>
#include <thread>

// The tests share one server session and one TDatabase, and Qt Test runs the slots in the order
// they are declared. Session settings, company rows and callbacks therefore carry over from one
// test to the next, which is why many tests end by putting back what they changed. A second
// session from m_banco is opened wherever a test must see what was really committed.
class TstDb : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TDatabase> m_db;
    // The libpq session that m_db adopts. Tests keep the raw pointer to read the transaction state
    // and the backend's pid, and to run SQL on the same session without going through TQuery.
    PGconn *m_sessao = nullptr;

    // The server ends the session's backend, as a restart or an administrator would.
    void cortarSessao(int pid)
    {
        // The second argument makes the server wait up to 5000 ms for the backend to end, so the
        // next statement meets a session that is already gone instead of racing with its end.
        m_banco->admin(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));
    }

    // Runs the text through a fresh TQuery and returns the first column of the first row. Since it
    // opens a result, an insert or delete passed here needs a returning clause.
    QString executarTexto(const QString &sql)
    {
        TQuery q;
        q.SQL << sql;
        q.Open();
        return q.Fields(0).AsString();
    }

private slots:
    void initTestCase()
    {
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("db"));
        m_sessao = m_banco->novaSessao();
        // Registered in mixed case on purpose of use: later tests look it up as "data_base" and
        // must find this same object, so the lookup ignores case.
        m_db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        m_db->Adopt(m_sessao);
    }

    void cleanupTestCase()
    {
        // The TDatabase goes first, while the session it adopted from m_banco still exists.
        m_db.reset();
        m_banco.reset();
    }

    void analisaParametros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("simples") << "select :a, :b" << "select $1, $2" << QStringList{"a", "b"};
        // Names match without regard to case and the first spelling is kept: :Id and :ID share $1,
        // and the list holds the single name "Id".
        QTest::newRow("repetido sem caixa") << "x = :Id or y = :ID" << "x = $1 or y = $1" << QStringList{"Id"};
        // A doubled colon is an escape for one plain colon, so "::=" becomes ":=" and does not
        // start a parameter.
        QTest::newRow("dois pontos duplos") << "v ::= :p" << "v := $1" << QStringList{"p"};
        QTest::newRow("dentro de literal") << "select ':nao', :sim" << "select ':nao', $1" << QStringList{"sim"};
        // The doubled quote does not close the literal. If it did, :x would be taken for a
        // parameter and :y would become $2.
        QTest::newRow("aspas dobradas") << "select 'it''s :x', :y" << "select 'it''s :x', $1" << QStringList{"y"};
        QTest::newRow("identificador entre aspas") << "select 1 \":x\"" << "select 1 \":x\"" << QStringList{};
        // The comment ends at the line break, so :x stays as text while :y on the next line is
        // numbered $1.
        QTest::newRow("comentario") << "select 1 -- :x\n, :y" << "select 1 -- :x\n, $1" << QStringList{"y"};
        QTest::newRow("nome numerico") << "where k = :1" << "where k = $1" << QStringList{"1"};
        QTest::newRow("dois pontos sozinho") << "select ': ' || :a" << "select ': ' || $1" << QStringList{"a"};
    }

    void analisaParametros()
    {
        QFETCH(QString, texto);
        QFETCH(QString, servidor);
        QFETCH(QStringList, nomes);
        const ComandoSql c = ComandoSql::analisar(texto);
        QCOMPARE(QString::fromUtf8(c.textoServidor), servidor);
        QCOMPARE(c.nomes, nomes);
    }

    // A weight worked out in binary reaches the server as the decimal it stands for.
    void realChegaComoDecimal_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("diferença de pesos") << 16.08 - 0.5 << "15.58";
        // In binary this sum is 0.30000000000000004; the server must receive 0.3, the shortest
        // decimal that names the intended value.
        QTest::newRow("soma clássica") << 0.1 + 0.2 << "0.3";
        QTest::newRow("gramas para quilos") << 15420 / 1000.0 << "15.42";
        // The subtraction gives 1.6749999999999998 in binary, so sending the full digits would
        // fail here too, and the sign must survive the conversion.
        QTest::newRow("negativo") << -(2.675 - 1) << "-1.675";
    }

    void realChegaComoDecimal()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        TQuery q;
        // The inner cast makes the parameter numeric, which keeps its decimal digits as received,
        // and the outer one returns them as text. The comparison thus sees what was sent, not a
        // value rounded again on the way back.
        q.SQL << "select cast(cast(:r as numeric) as text) r";
        q.ParamByName("r").AsFloat(valor);
        q.Open();
        QCOMPARE(q.FieldByName("r").AsString(), texto);
    }

    void tiposDeParametro()
    {
        TQuery q;
        // :n is never given a value and must arrive as null. :t and :r appear twice, so one
        // assignment has to serve both places.
        q.SQL << "select :t t, :i i, :r r, :d d, :h h, :n n, :t || 'x' tx, round(:r, 1) rr";
        q.ParamByName("t").AsString("olá");
        // This is 2^53 + 1, the first positive integer a double cannot hold. Passing through a
        // double anywhere would return 9007199254740992. The capital "I" also checks that
        // parameter names ignore case.
        q.ParamByName("I").AsInteger(9007199254740993LL);
        q.ParamByName("r").AsFloat(12.25);
        q.ParamByName("d").AsDate(QDate(2026, 2, 28));
        // The 125 ms check that fractions of a second survive the trip in both directions.
        q.ParamByName("h").AsDateTime(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58, 125)));
        q.Open();
        QCOMPARE(q.FieldByName("t").AsString(), QString("olá"));
        QCOMPARE(q.FieldByName("i").AsInteger(), 9007199254740993LL);
        QCOMPARE(q.FieldByName("r").AsFloat(), 12.25);
        QCOMPARE(q.FieldByName("d").AsDate(), QDate(2026, 2, 28));
        QCOMPARE(q.FieldByName("h").AsQDateTime(), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58, 125)));
        QVERIFY(q.FieldByName("N").IsNull());
        QCOMPARE(q.FieldByName("tx").AsString(), QString("oláx"));
        // Numeric rounding takes the half away from zero, 12.25 to 12.3, and AsString writes a
        // numeric field with the local decimal comma.
        QCOMPARE(q.FieldByName("rr").AsString(), QString("12,3"));
        QVERIFY_THROWS_EXCEPTION(Excecao, q.ParamByName("inexistente"));
        QVERIFY_THROWS_EXCEPTION(Excecao, q.FieldByName("inexistente"));
    }

    void reexecutaComOutrosValores()
    {
        // The same text with another type on the second run must still work (another prepared statement).
        TQuery q;
        q.SQL << "select coalesce(CAST(:v AS text), 'nulo') v";
        q.ParamByName("v").AsInteger(5);
        q.Open();
        QCOMPARE(q.Fields(0).AsString(), QString("5"));
        // Clear sends null, so coalesce falls back to 'nulo'. The same TQuery goes from integer to
        // null to text without being closed in between.
        q.ParamByName("v").Clear();
        q.Open();
        QCOMPARE(q.Fields(0).AsString(), QString("nulo"));
        q.ParamByName("v").AsString("abc");
        q.Open();
        QCOMPARE(q.Fields(0).AsString(), QString("abc"));
    }

    void cursorPercorreLinhas()
    {
        TQuery q;
        q.SQL << "select g from generate_series(1, 3) g order by g";
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        qint64 soma = 0;
        // The first row is current right after Open, so the loop reads before it advances: 1 + 2 +
        // 3 = 6.
        for (; !q.Eof(); q.Next())
            soma += q.FieldByName("G").AsInteger();
        QCOMPARE(soma, 6LL);
        QVERIFY(q.FieldByName("g").IsNull()); // past the end
        // First works even after Eof, without opening the query again.
        q.First();
        QCOMPARE(q.FieldByName("g").AsInteger(), 1LL);
    }

    void erroDoServidorLiberaASessao()
    {
        TQuery ruim;
        // A missing table is refused while the server analyses the statement; 42P01 is its code
        // for an undefined table.
        ruim.SQL << "select * from tabela_que_nao_existe";
        try {
            ruim.Open();
            QFAIL("no error");
        } catch (const ErroBancoDados &e) {
            QVERIFY2(e.mensagem().contains("tabela_que_nao_existe"), qPrintable(e.mensagem()));
            QCOMPARE(e.sqlState(), QString("42P01"));
        }
        // This one fails at another stage: the text is valid and the error, 22012 for division by
        // zero, appears when it runs with the value 0.
        TQuery divisao;
        divisao.SQL << "select 1 / :z";
        divisao.ParamByName("z").AsInteger(0);
        try {
            divisao.Open();
            QFAIL("no error");
        } catch (const ErroBancoDados &e) {
            QCOMPARE(e.sqlState(), QString("22012"));
        }
        // An answer left unread or a state not cleaned up after either failure would make this
        // ordinary query fail.
        QCOMPARE(executarTexto("select 41 + 1"), QString("42"));
    }

    // A session that was never opened answers as the server would for a closed one.
    void semSessaoAberta()
    {
        TDatabase fechada(QStringLiteral("nunca_aberta"));
        try {
            fechada.AutenticarPapel(QStringLiteral("orvex_user"), QStringLiteral("x"));
            QFAIL("no error");
        } catch (const ErroBancoDados &e) {
            // 08003 is the standard code for a connection that does not exist, so callers can
            // handle this case by code like a failure reported by the server.
            QCOMPARE(e.sqlState(), QString("08003"));
        }
    }

    // A block ending in "commit" makes an open transaction's work visible to others; under
    // automatic commit there is nothing to commit and nothing fails.
    void confirmarTransacao()
    {
        // A separate session sees committed rows alone, so its count tells a real commit from work
        // that is merely visible on m_sessao.
        PGconn *outra = m_banco->novaSessao();
        // Called first with no transaction open, where it must simply do nothing.
        ConfirmarTransacao(QStringLiteral("data_base"));
        // The transaction is opened with plain SQL, not with a Transacao, as a host sharing the
        // session would open it.
        m_db->ExecutarDireto(QStringLiteral("begin"));
        m_db->ExecutarDireto(QStringLiteral("insert into orvex_fis.empresa (codigo_empresa) values (99)"));
        const char *contagem = "select count(*) from orvex_fis.empresa where codigo_empresa = 99";
        QCOMPARE(BancoTeste::valor(outra, contagem), QString("0"));
        ConfirmarTransacao(QStringLiteral("data_base"));
        QCOMPARE(BancoTeste::valor(outra, contagem), QString("1"));
        QCOMPARE(PQtransactionStatus(m_sessao), PQTRANS_IDLE);
    }

    void transacaoDaSessao_data()
    {
        QTest::addColumn<bool>("hospedeiroEmTransacao");
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<QString>("visiveis"); // rows 97 (the host's) and 98 (the unit's) after
        // With no host transaction the unit opens and ends its own, so either 98 is stored or
        // nothing is.
        QTest::newRow("confirmada") << false << true << "98";
        QTest::newRow("desfeita ao sair do escopo") << false << false << "";
        QTest::newRow("dentro da transação do hospedeiro, confirmada") << true << true << "97,98";
        // The host inserts 97, the unit inserts 98 and is undone, then the host commits: 97 must
        // remain. A plain rollback of the whole transaction would lose it as well.
        QTest::newRow("dentro da transação do hospedeiro, desfeita") << true << false << "97";
    }

    // A unit of work stands or falls as a whole, and undoing it never undoes what the host
    // had done before it on the same session.
    void transacaoDaSessao()
    {
        QFETCH(bool, hospedeiroEmTransacao);
        QFETCH(bool, confirmar);
        QFETCH(QString, visiveis);
        const auto inserir = [](int codigo) {
            TQuery q;
            q.SQL << "insert into orvex_fis.empresa (codigo_empresa) values (:c)";
            q.ParamByName("c").AsInteger(codigo);
            q.ExecSQL();
        };
        if (hospedeiroEmTransacao) {
            m_db->ExecutarDireto(QStringLiteral("begin"));
            inserir(97);
        }
        {
            // The inner block sets when the unit ends: leaving it without Confirmar undoes the
            // unit in the destructor, before the host's commit below.
            TDatabase::Transacao transacao(*m_db);
            inserir(98);
            if (confirmar)
                transacao.Confirmar();
        }
        if (hospedeiroEmTransacao)
            m_db->ExecutarDireto(QStringLiteral("commit"));
        PGconn *outra = m_banco->novaSessao();
        QCOMPARE(BancoTeste::valor(outra, "select coalesce(string_agg(codigo_empresa::text, ',' order by 1), '')"
                                          "  from orvex_fis.empresa where codigo_empresa in (97, 98)"),
                 visiveis);
        // Removes both codes so that the next data row starts without them; a leftover row would
        // show up in its list.
        BancoTeste::valor(outra, "delete from orvex_fis.empresa where codigo_empresa in (97, 98)");
        QCOMPARE(PQtransactionStatus(m_sessao), PQTRANS_IDLE);
    }

    // Inside a unit of work, a statement whose answer is not read waits for the next round
    // trip: the unit's start and its writes reach the server with the statement that is waited
    // for (or with the commit), its failure is raised there with the server's code, and a
    // unit whose statements never left is undone without a word to the server.
    void semRespostaNaUnidade_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("guardadas");  // rows of fila_teste after it, seen by another session
        QTest::addColumn<int>("idas");           // round trips the case made
        QTest::addColumn<QString>("sqlState");   // of the failure raised, if any
        // The start, both inserts and the commit travel together, which makes one round trip.
        QTest::newRow("confirmada em uma ida") << "confirmar" << "1,2" << 1 << "";
        // Nothing had been sent when the unit was undone, so the queued statements are dropped and
        // no rollback is needed.
        QTest::newRow("desfeita sem ida") << "desfazer" << "" << 0 << "";
        // The select carries the start and both inserts in the first trip; the commit is the
        // second.
        QTest::newRow("lida em seguida, na mesma ida") << "ler" << "1,2" << 2 << "";
        // The select's trip brings back the duplicate key, 23505, of the insert queued before it.
        // The second trip ends the failed transaction when the unit is undone.
        QTest::newRow("falha levantada no comando seguinte") << "falhaSeguinte" << "" << 2 << "23505";
        QTest::newRow("falha levantada na confirmação") << "falhaConfirmacao" << "" << 2 << "23505";
        QTest::newRow("fora de uma unidade, na hora") << "fora" << "1" << 1 << "";
        // Undoing the first inner unit must drop its own insert of 1 but keep the outer unit's
        // start, which is queued ahead of it. The second inner unit then stores 2 inside that same
        // outer unit.
        QTest::newRow("unidade interna com o início da externa na fila") << "interna" << "2" << 2 << "";
    }

    void semRespostaNaUnidade()
    {
        QFETCH(QString, caso);
        QFETCH(QString, guardadas);
        QFETCH(int, idas);
        QFETCH(QString, sqlState);
        // An administrator session creates the table, so the tested session needs the grant. The
        // delete empties it for each data row, since the table itself outlives the test.
        m_banco->admin("create table if not exists fila_teste (n int primary key);"
                       " grant insert, select, delete on fila_teste to public; delete from fila_teste");
        PGconn *outra = m_banco->novaSessao();
        const auto inserir = [](int n) {
            TQuery q;
            q.SQL << "insert into fila_teste (n) values (:n)";
            q.ParamByName("n").AsInteger(n);
            // Sends the insert without waiting for an answer: inside a unit it is queued, outside
            // one it runs at once.
            q.ExecSQLSemResposta();
        };
        const auto guardadasAgora = [outra] {
            return BancoTeste::valor(outra, "select coalesce(string_agg(n::text, ',' order by n), '') from fila_teste");
        };
        QCOMPARE(executarTexto("select 'preparada antes'"), QString("preparada antes"));
        inserir(0); // prepared here, so that every case counts its own round trips only
        // Removes the 0 inserted to get the statement prepared, through another session, so the
        // rows listed later come from the case alone.
        m_banco->admin("delete from fila_teste");
        // The counter is static and keeps running across tests, so differences from this point are
        // compared. Queries made through BancoTeste on the other session do not add to it.
        const quint64 antes = TDatabase::IdasEVoltas();
        QString falha;
        try {
            if (caso == "fora") {
                // With no unit to wait for, the row must be visible to the other session as soon
                // as the call returns.
                inserir(1);
                QCOMPARE(guardadasAgora(), QString("1"));
            } else if (caso == "interna") {
                TDatabase::Transacao externa(*m_db);
                {
                    // Left without Confirmar, so it is undone while the outer unit stays open.
                    TDatabase::Transacao interna(*m_db);
                    inserir(1);
                }
                {
                    TDatabase::Transacao interna(*m_db);
                    inserir(2);
                    interna.Confirmar();
                }
                externa.Confirmar();
            } else {
                TDatabase::Transacao transacao(*m_db);
                inserir(1);
                // The failure cases insert 1 twice and break the primary key; the others insert 1
                // and then 2.
                inserir(caso.startsWith("falha") ? 1 : 2);
                // After two inserts the counter has not moved and the other session sees no row:
                // both statements are still waiting on the client.
                QCOMPARE(TDatabase::IdasEVoltas(), antes);
                QCOMPARE(guardadasAgora(), QString());
                // The read runs in the same transaction, so it must count the two rows queued
                // before it although nothing is committed yet.
                if (caso == "ler")
                    QCOMPARE(executarTexto("select count(*) from fila_teste"), QString("2"));
                if (caso == "falhaSeguinte")
                    executarTexto("select 'depois da falha'");
                if (caso != "desfazer")
                    transacao.Confirmar();
            }
        } catch (const ErroBancoDados &e) {
            // By now the unit has left its scope and been undone, so the trip that undoing took is
            // already in the count checked below. The server refused the statement, so the session
            // itself is not lost.
            QCOMPARE(int(e.tipo()), int(ErroBancoDados::Tipo::Recusado));
            falha = e.sqlState();
        }
        QCOMPARE(falha, sqlState);
        QCOMPARE(int(TDatabase::IdasEVoltas() - antes), idas);
        // The failure cases must leave nothing behind, not even the first insert of 1, which was
        // valid by itself.
        QCOMPARE(guardadasAgora(), guardadas);
        QCOMPARE(PQtransactionStatus(m_sessao), PQTRANS_IDLE);
        QCOMPARE(executarTexto("select 'a sessão segue'"), QString("a sessão segue"));
    }

    // A read sent ahead goes with the next round trip and keeps its own answer; taken before
    // anything carried it, it goes alone; outside a unit it runs at once; a unit undone before
    // it was sent leaves it unanswered, and taking it says so.
    void leituraAdiantada_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("idas");
        QTest::addColumn<QString>("sqlState");
        // Both early reads travel with seguinte's Open, so three answers come back in one trip.
        QTest::newRow("com a leitura seguinte") << "junto" << 1 << "";
        // The first Receber sends what is queued, including the other early read, so the second
        // Receber needs no trip of its own.
        QTest::newRow("recebida antes de outra ida") << "sozinha" << 1 << "";
        QTest::newRow("fora de uma unidade") << "fora" << 1 << "";
        // 25P02 is the server's code for a statement refused inside a failed transaction. Here it
        // is raised on the client, since the reads were never sent.
        QTest::newRow("unidade desfeita antes do envio") << "desfeita" << 0 << "25P02";
    }

    void leituraAdiantada()
    {
        QFETCH(QString, caso);
        QFETCH(int, idas);
        QFETCH(QString, sqlState);
        TQuery primeira, segunda, seguinte;
        primeira.SQL << "select 'primeira' || :x";
        segunda.SQL << "select 'segunda' || :x";
        seguinte.SQL << "select 'seguinte'";
        primeira.ParamByName("x").AsInteger(1);
        segunda.ParamByName("x").AsInteger(2);
        for (TQuery *q : {&primeira, &segunda, &seguinte})
            q->Open(); // prepared here, so that every case counts its own round trips only
        const quint64 antes = TDatabase::IdasEVoltas();
        QString falha;
        try {
            if (caso == "fora") {
                primeira.Adiantar();
                primeira.Receber();
                QCOMPARE(primeira.Fields(0).AsString(), QString("primeira1"));
            } else {
                // Held in an optional so that the case can end the unit at a chosen moment with
                // reset(). It is never confirmed, as the reads change nothing.
                std::optional<TDatabase::Transacao> transacao(std::in_place, *m_db);
                primeira.Adiantar();
                segunda.Adiantar();
                QCOMPARE(TDatabase::IdasEVoltas(), antes);
                if (caso == "junto")
                    seguinte.Open();
                if (caso == "desfeita")
                    transacao.reset();
                // Received in the opposite order to the sending: each query must get its own
                // answer, not simply the next one to arrive.
                segunda.Receber();
                primeira.Receber();
                QCOMPARE(primeira.Fields(0).AsString() + segunda.Fields(0).AsString(), QString("primeira1segunda2"));
                if (caso == "junto")
                    QCOMPARE(seguinte.Fields(0).AsString(), QString("seguinte"));
                // Ends the unit before the trips are counted. "junto" and "sozinha" thus total 2,
                // one for the reads and one for the rollback; "fora" totals 1 and "desfeita" 0.
                transacao.reset();
            }
        } catch (const ErroBancoDados &e) {
            falha = e.sqlState();
        }
        QCOMPARE(falha, sqlState);
        // The undone unit's rollback would be the case's second round trip: it has none to send.
        QCOMPARE(int(TDatabase::IdasEVoltas() - antes), idas + (caso == "fora" || caso == "desfeita" ? 0 : 1));
        QCOMPARE(PQtransactionStatus(m_sessao), PQTRANS_IDLE);
    }

    void preparadoDescartadoPorOutroERepreparado()
    {
        QCOMPARE(executarTexto("select 'antes'"), QString("antes"));
        // Drops the server's prepared statements without TDatabase knowing. The same text is run
        // again next, so a statement remembered as prepared must be prepared anew instead of
        // failing.
        PQclear(PQexec(m_sessao, "DEALLOCATE ALL"));
        QCOMPARE(executarTexto("select 'antes'"), QString("antes"));
    }

    // A session cut by the server (restart, administrator, network) comes back through the
    // same handle, with the log-in settings applied again and its statements prepared again.
    // The statement that found it cut fails in Portuguese with the server's code and is not
    // sent again; the host keeps using its handle.
    void sessaoCortadaRestabelecida()
    {
        // Runs on the new session once it is back, and uses an ordinary TQuery, so the session
        // must already accept statements when the callback is called.
        m_db->AposRestabelecer = [](TDatabase &) {
            TQuery q;
            q.SQL << "select orvex.pkg_orvex_set_empresa(7) from dual";
            q.Open();
        };
        // Prepared on the session about to be cut; the same text further down shows that it is
        // prepared again on the new one.
        QCOMPARE(executarTexto("select 'preparado antes'"), QString("preparado antes"));
        const int antes = PQbackendPID(m_sessao);
        cortarSessao(antes);
        try {
            executarTexto("select 'que encontra a sessão cortada'");
            QFAIL("no error");
        } catch (const ErroBancoDados &e) {
            QVERIFY2(e.mensagem().startsWith("A conexão com o banco de dados caiu e foi restabelecida; a operação em "
                                             "andamento foi interrompida (o sistema informou: ")
                         && e.mensagem().contains("server closed the connection unexpectedly"),
                     qPrintable(e.mensagem()));
            // The server's farewell went unread on the idle session: the client library's
            // verdict, a connection failure, is what is known.
            QCOMPARE(e.sqlState(), QString("08006"));
        }
        // The handle is the same PGconn, so a host that stored the pointer can go on using it,
        // while the changed pid below proves that a new server session stands behind it.
        QCOMPARE(m_db->Handle(), static_cast<void *>(m_sessao));
        QVERIFY(PQbackendPID(m_sessao) != antes);
        QCOMPARE(BancoTeste::valor(m_sessao, "select 'o hospedeiro segue'"), QString("o hospedeiro segue"));
        // The new session starts without a company, so 7 can have come only from the callback.
        QCOMPARE(RetornaEmpresa(), 7);
        QCOMPARE(executarTexto("select 'preparado antes'"), QString("preparado antes"));
        QCOMPARE(executarTexto("select 'acentuação'"), QString("acentuação"));
        // m_db outlives this test, and a callback left in place would set company 7 again at the
        // next reconnection. The company is set back to null for the tests that expect none.
        m_db->AposRestabelecer = nullptr;
        BancoTeste::valor(m_sessao, "select orvex.pkg_orvex_set_empresa(null)");
    }

    // Cut inside a unit of work: nothing of it is stored, nothing after the cut runs outside
    // it in automatic commit, and the session comes back at the next statement after it.
    void sessaoCortadaNaTransacao()
    {
        int ajustes = 0;
        // Counts how many times the session was brought back, which tells when it happened as well
        // as whether it did.
        m_db->AposRestabelecer = [&ajustes](TDatabase &) { ++ajustes; };
        const auto inserir = [](int codigo) {
            TQuery q;
            q.SQL << "insert into orvex_fis.empresa (codigo_empresa) values (:c)";
            q.ParamByName("c").AsInteger(codigo);
            q.ExecSQL();
        };
        {
            TDatabase::Transacao transacao(*m_db);
            inserir(96);
            // 96 was accepted by the server but not committed, so ending the backend here discards
            // it.
            cortarSessao(PQbackendPID(m_sessao));
            try {
                inserir(95);
                QFAIL("no error");
            } catch (const ErroBancoDados &e) {
                QVERIFY2(e.mensagem().startsWith("Sem conexão com o banco de dados; a conexão será tentada de novo"),
                         qPrintable(e.mensagem()));
                QVERIFY(!e.sqlState().isEmpty());
            }
            // The session must stay down while the unit is open. Reconnecting here would run 94 in
            // automatic commit and store it although the rest of its unit was lost; the zero in
            // ajustes confirms that no reconnection took place.
            QVERIFY_THROWS_EXCEPTION(ErroBancoDados, inserir(94));
            QCOMPARE(ajustes, 0);
        }
        // The first statement after the unit brings the session back and finds none of the three
        // codes; ajustes then stands at exactly 1.
        QCOMPARE(executarTexto("select count(*) from orvex_fis.empresa where codigo_empresa in (94, 95, 96)"), QString("0"));
        QCOMPARE(ajustes, 1);
        QCOMPARE(PQtransactionStatus(m_sessao), PQTRANS_IDLE);
        // The callback refers to the local counter, so it must not stay in m_db after this
        // function returns.
        m_db->AposRestabelecer = nullptr;
    }

    // Each failure says what is known of the work: refused by the server, session lost, or a
    // commit whose outcome never came back (the server ends the session while committing), which
    // the caller must look up once the session is back.
    void tiposDeFalha_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("sqlState");
        QTest::newRow("recusado pelo servidor") << "recusado" << int(ErroBancoDados::Tipo::Recusado) << "42P01";
        // 08006 is a connection failure. The statement was not part of a commit, so its loss
        // leaves no doubt about stored work.
        QTest::newRow("sessão perdida") << "perdida" << int(ErroBancoDados::Tipo::ConexaoPerdida) << "08006";
        // 08007 means that the outcome of the transaction is unknown. It has a type of its own
        // because repeating the work blindly could store it twice.
        QTest::newRow("confirmação sem resposta") << "confirmacao" << int(ErroBancoDados::Tipo::ConfirmacaoIncerta)
                                                  << "08007";
    }

    void tiposDeFalha()
    {
        QFETCH(QString, caso);
        QFETCH(int, tipo);
        QFETCH(QString, sqlState);
        // A check deferred to the commit that ends its own session, as a server going away
        // between the commit's arrival and its answer.
        m_banco->admin("create table if not exists corte_na_confirmacao (n int);"
                       " create or replace function corta_sessao() returns trigger language plpgsql as"
                       " $$ begin perform pg_terminate_backend(pg_backend_pid()); return null; end $$;"
                       " drop trigger if exists corta on corte_na_confirmacao;"
                       " create constraint trigger corta after insert on corte_na_confirmacao"
                       " deferrable initially deferred for each row execute function corta_sessao();"
                       " grant insert, select on corte_na_confirmacao to public");
        try {
            if (caso == "recusado") {
                executarTexto("select * from tabela_que_nao_existe");
            } else if (caso == "perdida") {
                // Makes sure there is a living session, so that the pid taken next belongs to a
                // running backend.
                QCOMPARE(executarTexto("select 1"), QString("1"));
                cortarSessao(PQbackendPID(m_sessao));
                executarTexto("select 'depois do corte'");
            } else {
                // The insert is answered normally, because the trigger is deferred. It fires when
                // Confirmar commits and ends the session before the commit can be answered.
                TDatabase::Transacao transacao(*m_db);
                TQuery q;
                q.SQL << "insert into corte_na_confirmacao values (1)";
                q.ExecSQL();
                transacao.Confirmar();
            }
            QFAIL("no error");
        } catch (const ErroBancoDados &e) {
            QCOMPARE(int(e.tipo()), tipo);
            QVERIFY2(e.sqlState() == sqlState, qPrintable(e.sqlState() + ": " + e.mensagem()));
        }
        // The session is back for the look-up, and a commit that never came back stored nothing here.
        QCOMPARE(executarTexto("select count(*) from corte_na_confirmacao"), QString("0"));
        // Whichever way the case failed, the session ends outside a transaction, ready for the
        // next data row.
        QCOMPARE(PQtransactionStatus(m_sessao), PQTRANS_IDLE);
    }

    // A settings file that gives nothing is named with the reason; a readable one is silent.
    void arquivoDeConfiguracoes_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("legível") << "arquivo" << "";
        QTest::newRow("ausente") << "ausente" << "não existe";
        QTest::newRow("pasta") << "pasta" << "é uma pasta";
    }

    void arquivoDeConfiguracoes()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(caso);
        if (caso == "arquivo") {
            // An empty file is enough: the check concerns whether the file can be read, not what
            // it contains.
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (caso == "pasta") {
            QVERIFY(QDir().mkdir(caminho));
        }
        const QByteArray anterior = qgetenv("ORVEX_STATION_INI");
        qputenv("ORVEX_STATION_INI", QFile::encodeName(caminho));
        const QString problema = ConfiguracaoLocal::problemaArquivo();
        // Put back before the comparison, since a failed QCOMPARE returns at once and would leave
        // the variable pointing into a temporary folder.
        qputenv("ORVEX_STATION_INI", anterior);
        // A readable file gives an empty string. For a missing one the message holds the full path
        // followed by "não existe; valem os valores padrão".
        QCOMPARE(problema, motivo.isEmpty() ? QString()
                                            : "Arquivo de configurações locais " + caminho + " " + motivo
                                                  + "; valem os valores padrão");
    }

    void comandosDeVariasThreadsNaoSeSobrepoem()
    {
        // Four threads run 150 queries each over the one adopted session, 600 in total, and count
        // failures here because they work at the same time.
        std::atomic<int> falhas{0};
        auto trabalho = [&](int id) {
            for (int i = 0; i < 150; ++i) {
                try {
                    TQuery q;
                    // Each pair gives a different number, as i stays below 1000: thread 3 on turn
                    // 7 expects 3007. An answer handed to the wrong thread therefore shows up as a
                    // wrong value.
                    q.SQL << "select :id * 1000 + :i v, pg_sleep(0)";
                    q.ParamByName("id").AsInteger(id);
                    q.ParamByName("i").AsInteger(i);
                    q.Open();
                    if (q.FieldByName("v").AsInteger() != id * 1000 + i)
                        ++falhas;
                } catch (...) {
                    // An exception leaving a thread's function would end the whole program, so it
                    // is counted as a failure instead.
                    ++falhas;
                }
            }
        };
        std::vector<std::thread> threads;
        for (int id = 1; id <= 4; ++id)
            threads.emplace_back(trabalho, id);
        // The threads use local variables of this function by reference, so they are joined before
        // the count is read and before it returns.
        for (auto &t : threads)
            t.join();
        QCOMPARE(falhas.load(), 0);
    }

    void nomeDaEmpresa()
    {
        m_banco->admin("insert into orvex_fis.empresa values (7, 'Frigorífico Sul', null)");
        // The name comes back in capitals, and the accented letter has to change too: í becomes Í.
        QCOMPARE(RetornaNomeEmpresa(7), QString("FRIGORÍFICO SUL"));
        // In a full run this company exists, committed by confirmarTransacao with its code alone,
        // so a row without a name also gives an empty string.
        QCOMPARE(RetornaNomeEmpresa(99), QString());
        // Codes up to 0 never reach the database: a connection that cannot log in proves it.
        TDatabase *banco = TDatabase::PorNome("data_base");
        QCOMPARE(banco, m_db.get());
        // Lets go of the adopted session without closing it: m_sessao is adopted again at the end
        // of this test.
        banco->Release();
        banco->SetParams({"SERVER NAME=host=/nonexistent-socket-dir"});
        QCOMPARE(RetornaNomeEmpresa(0), QString("<Todas>"));
        QCOMPARE(RetornaNomeEmpresa(-3), QString("<Todas>"));
        // Code 7 was found a moment ago, so this failure proves that the connection really is
        // unusable and that the answers for 0 and -3 came without it.
        QVERIFY_THROWS_EXCEPTION(ErroBancoDados, RetornaNomeEmpresa(7));
        // The unusable address is cleared before the session is adopted again, as the following
        // tests need the working one.
        banco->SetParams({});
        banco->Adopt(m_sessao);
    }

    void logotipoDaEmpresa()
    {
        // The logo routine takes no argument: it looks up the company set on the session.
        BancoTeste::valor(m_sessao, "select orvex.pkg_orvex_set_empresa(20)");
        QVERIFY(RetornaLogotipoEmpresa().isNull()); // no row
        m_banco->admin("insert into orvex_fis.empresa values (20, 'Com logo', null)");
        QVERIFY(RetornaLogotipoEmpresa().isNull()); // null picture
        QImage imagem(4, 3, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        imagem.save(&buffer, "PNG");
        // The picture travels as hexadecimal digits and is decoded by the server, so its bytes
        // need no quoting inside the SQL text.
        m_banco->admin("update orvex_fis.empresa set logotipo = decode('" + png.toHex() + "', 'hex') where codigo_empresa = 20");
        QCOMPARE(RetornaLogotipoEmpresa().size(), QSize(4, 3));
        // Bytes that form no picture must give a null image, the same answer as a missing logo,
        // and not an error.
        m_banco->admin("update orvex_fis.empresa set logotipo = 'nao e imagem' where codigo_empresa = 20");
        QVERIFY(RetornaLogotipoEmpresa().isNull());
        BancoTeste::valor(m_sessao, "select orvex.pkg_orvex_set_empresa(null)");
    }

    void valorDeCampoEConfiguracao()
    {
        // An invalid QVariant means that no row was found, which callers can tell apart from a
        // stored 0.
        QVERIFY(!RetornaConfiguracao("utiliza_rendimento").isValid()); // empty table
        m_banco->admin("insert into orvex.config_orvex values (1)");
        QCOMPARE(RetornaConfiguracao("utiliza_rendimento").toDouble(), 1.0);
        // Two companies share the name 'B', so a search by name alone is ambiguous; the extra
        // condition below leaves 11 as the only match.
        m_banco->admin("insert into orvex_fis.empresa values (10, 'B', null), (11, 'B', null)");
        QVERIFY(!RetornaValorCampo("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 12345).isValid());
        QCOMPARE(RetornaValorCampo("ORVEX_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "B",
                                   "codigo_empresa > 10").toDouble(), 11.0);
        // The key is passed as a double and still has to match the whole-number code 10.
        QCOMPARE(RetornaValorCampo("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 10.0).toString(), QString("B"));
    }

    void sequencias()
    {
        // The spaces around the name and its case are ignored: the next call draws from the same
        // sequence and gets the following number.
        const double a = RetornaSequencia("  ORVEX_PCP.SQ_NUMERO_CAIXA ");
        const double b = RetornaSequencia("orvex_pcp.sq_numero_caixa");
        QCOMPARE(b, a + 1);
        try {
            RetornaSequencia(" orvex_pcp.sq_nao_existe ");
            QFAIL("no error");
        } catch (const Excecao &e) {
            // The message quotes the name without the spaces it was passed with.
            QCOMPARE(e.mensagem(), QString("Sequence orvex_pcp.sq_nao_existe não existe!"));
        }
    }

    void relogioDoServidor()
    {
        // The false makes the setting last for the session. A setting local to the transaction
        // would be gone before the next statement under automatic commit.
        BancoTeste::valor(m_sessao, "select set_config('orvex.relogio_fixo', '2026-12-15 05:59:07', false)");
        QCOMPARE(RetornaDataServidor().paraQDateTime(), QDateTime(QDate(2026, 12, 15), QTime(5, 59, 7)));
        BancoTeste::valor(m_sessao, "select set_config('orvex.relogio_fixo', '', false)");
        BancoTeste::valor(m_sessao, "select set_config('orvex.relogio_deslocamento', '3 hours', false)");
        // Dates count in days, so 3 hours are 3 / 24 = 0.125. The tolerance of 2 / 86400 is two
        // seconds, for the time between the two readings and a small gap between the clocks.
        const double diferenca = RetornaDataServidor() - TDateTime::agora();
        QVERIFY2(qAbs(diferenca - 0.125) < 2.0 / 86400, qPrintable(QString::number(diferenca)));
        BancoTeste::valor(m_sessao, "select set_config('orvex.relogio_deslocamento', '', false)");
    }

    void usuarioEEmpresaDaSessao()
    {
        QCOMPARE(RetornaUsuario(), QString("estacao"));
        // No company on the session reads as 0. This relies on the earlier tests having set it
        // back to null.
        QCOMPARE(RetornaEmpresa(), 0);
        BancoTeste::valor(m_sessao, "select orvex.pkg_orvex_set_empresa(5)");
        QCOMPARE(RetornaEmpresa(), 5);
    }

    void clausulaIn_data()
    {
        QTest::addColumn<QVariant>("valor");
        // The column of clausula_in that must receive the value; left blank for the types that
        // must be refused.
        QTest::addColumn<QString>("coluna");
        QTest::newRow("inteiro") << QVariant(42) << "numero";
        QTest::newRow("real") << QVariant(1.5) << "numero";
        QTest::newRow("data") << QVariant(QDate(2026, 3, 1)) << "data";
        QTest::newRow("texto") << QVariant(QString("abc")) << "caracter";
        QTest::newRow("booleano") << QVariant(true) << "";
        // A 64-bit integer is refused even when its value is as small as 1: the choice goes by the
        // QVariant's type, not by its size.
        QTest::newRow("64 bits") << QVariant(qint64(1)) << "";
        QTest::newRow("nulo") << QVariant() << "";
    }

    void clausulaIn()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, coluna);
        // The data rows share key 9 on one session, so what the previous one inserted is removed
        // first.
        LimpaClausulaIn(9);
        if (coluna.isEmpty()) {
            try {
                InsereClausulaIn(9, valor);
                QFAIL("no error");
            } catch (const Excecao &e) {
                QCOMPARE(e.mensagem(), QString("Tipo de dado inválido!"));
            }
            // The refusal must come before anything is stored, so no row with empty columns is
            // left under the key.
            QCOMPARE(executarTexto("select count(*) from orvex.clausula_in where chave = 9"), QString("0"));
            return;
        }
        InsereClausulaIn(9, valor);
        // Counting the non-null column and then the whole key shows that there is one row and that
        // its value went to the expected column.
        const QString sql = "select count(*) from orvex.clausula_in where chave = 9 and %1 is not null";
        QCOMPARE(executarTexto(sql.arg(coluna)), QString("1"));
        QCOMPARE(executarTexto("select count(*) from orvex.clausula_in where chave = 9"), QString("1"));
    }

    void clausulaInPrivadaDaSessao()
    {
        LimpaClausulaIn(9);
        InsereClausulaIn(9, 7);
        PGconn *outra = m_banco->novaSessao();
        QCOMPARE(BancoTeste::valor(outra, "select count(*) from orvex.clausula_in where chave = 9"), QString("0"));
        // The other session uses the same key and then deletes by it. With rows shared between
        // sessions, the delete would take this session's 7 as well.
        BancoTeste::valor(outra, "insert into orvex.clausula_in (chave, numero) values (9, 8)");
        BancoTeste::valor(outra, "delete from orvex.clausula_in where chave = 9");
        QCOMPARE(executarTexto("select numero from orvex.clausula_in where chave = 9"), QString("7"));
    }

    // One session clearing and listing its accounting inconsistencies leaves another's alone.
    void inconsistenciasPrivadasDaSessao()
    {
        const char *inserir = "insert into orvex_fis.inconsistencia_contabilizacao (chave) values ('%1')";
        const char *listar = "select coalesce(string_agg(chave, ','), '') from orvex_fis.inconsistencia_contabilizacao";
        PGconn *outra = m_banco->novaSessao();
        // The returning clause gives executarTexto the row it reads; a plain insert would return
        // none.
        executarTexto(QString(inserir).arg("desta") + " returning chave");
        BancoTeste::valor(outra, QString(inserir).arg("da outra") + " returning chave");
        BancoTeste::valor(outra, "select orvex_fis.pkg_inconsistencia_contabil_zera_inconsistencia()");
        // The clearing emptied the other session's own list, while "desta" is still there for this
        // one.
        QCOMPARE(BancoTeste::valor(outra, listar), QString());
        QCOMPARE(executarTexto(listar), QString("desta"));
        executarTexto("delete from orvex_fis.inconsistencia_contabilizacao returning 1");
    }

    void nomeDaEstacao_data()
    {
        QTest::addColumn<QByteArray>("cliente");
        QTest::addColumn<bool>("usaComputador");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sem variável") << QByteArray() << true << "";
        // "Console" and the next four rows name no usable client, so the computer's name is taken
        // instead.
        QTest::newRow("Console") << QByteArray("Console") << true << "";
        QTest::newRow("três letras") << QByteArray("abc") << true << "";
        QTest::newRow("interrogação") << QByteArray("linha?1") << true << "";
        QTest::newRow("MS Sans Serif") << QByteArray(" MS Sans Serif ") << true << "";
        // A usable name is put in capitals but not trimmed: the trailing space stays in the
        // result.
        QTest::newRow("cliente com espaço") << QByteArray("estacao3 ") << false << "ESTACAO3 ";
    }

    void nomeDaEstacao()
    {
        QFETCH(QByteArray, cliente);
        QFETCH(bool, usaComputador);
        QFETCH(QString, esperado);
        // A null array means that the variable must not exist at all, which is a different case
        // from a variable with a value.
        if (cliente.isNull())
            qunsetenv("ClientName");
        else
            qputenv("ClientName", cliente);
        char nome[256] = {};
        // One byte is held back so that the zeroed buffer always ends in a terminator, even if a
        // long name is cut.
        gethostname(nome, sizeof nome - 1);
        // Builds the expected name from the host name: the part before the first dot, at most 15
        // characters, in capitals. "linha1.fabrica" gives "LINHA1".
        const QString computador = QString::fromLocal8Bit(nome).section('.', 0, 0).left(15).toUpper();
        QCOMPARE(RetornaNomeEstacao(), usaComputador ? computador : esperado);
        qunsetenv("ClientName");
    }

    void hexParaTexto_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("texto");
        // Each character takes four digits with the low byte first: 4100 is 0x0041, "A", and E700
        // is 0x00E7, "ç".
        QTest::newRow("A e ç") << QByteArray("4100E700") << QString("A\u00e7");
        QTest::newRow("minúsculas") << QByteArray("4100e700") << QString("A\u00e7");
        // The fifth digit does not complete another character and is ignored.
        QTest::newRow("dígito ímpar") << QByteArray("41000") << QString("A");
        QTest::newRow("três dígitos") << QByteArray("410") << QString();
        // Reading stops at the invalid pair, so the valid 4200 after it, a "B", is not added.
        QTest::newRow("par inválido") << QByteArray("4100ZZ004200") << QString("A");
        QTest::newRow("vazio") << QByteArray() << QString();
    }

    void hexParaTexto()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, texto);
        QCOMPARE(HexParaTexto(hex), texto);
    }

    void formatoDeNumeros_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // In the mask the comma asks for thousands and the point marks the decimals; the output
        // uses the local signs, the other way round.
        QTest::newRow("milhar") << "#,##0.00" << 1234567.891 << "1.234.567,89";
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give 2,67. The expected 2,68 requires rounding the decimal number.
        QTest::newRow("metade para cima") << "0.00" << 2.675 << "2,68";
        QTest::newRow("negativo") << "#,##0.00" << -1500.5 << "-1.500,50";
        QTest::newRow("três casas") << "0.000" << 0.0625 << "0,063";
        QTest::newRow("zeros à esquerda") << "00000" << 42.0 << "00042";
        // A # prints a digit only where there is one to show, so the zero before the comma and the
        // second decimal are both left out.
        QTest::newRow("opcional") << "#.##" << 0.5 << ",5";
        // The value rounds to zero, and the minus sign must go with it.
        QTest::newRow("negativo zero") << "0.00" << -0.001 << "0,00";
    }

    void formatoDeNumeros()
    {
        QFETCH(QString, mascara);
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(FormatoLocal::atual().FormatFloat(mascara, valor), texto);
    }

    void contagemDeDias()
    {
        const QDateTime dt(QDate(2026, 12, 15), QTime(3, 0));
        const TDateTime t = TDateTime::deQDateTime(dt);
        // Day 0 is 30 December 1899, so this date is day 46371, and three in the morning adds 3 /
        // 24 = 0.125.
        QCOMPARE(t.dias(), 46371.125);
        QCOMPARE(t.paraQDateTime(), dt);
        // Adding a fraction of a day moves the clock: 0.125 more takes 03:00 to 06:00.
        QCOMPARE(TDateTime(t + 0.125).hora(), QTime(6, 0));
        QCOMPARE(FormatoLocal::atual().DateToStr(dt.date()), QString("15/12/2026"));
    }

    void leituraDeNumeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<double>("valor");
        QTest::newRow("decimal") << "1234,5" << true << 1234.5;
        QTest::newRow("inteiro com brancos") << " 15500 " << true << 15500.0;
        QTest::newRow("negativo") << "-0,25" << true << -0.25;
        QTest::newRow("expoente") << "1,5E3" << true << 1500.0;
        // Refused even though the grouping is correct: a thousands separator is never accepted on
        // input, though FormatFloat writes one.
        QTest::newRow("milhar") << "1.234,5" << false << 0.0;
        // Refused because it could mean 15500 or 15.5, and a wrong guess would be a thousandfold
        // error.
        QTest::newRow("ponto como milhar") << "15.500" << false << 0.0;
        QTest::newRow("pontos soltos") << "1.5.5.0.0" << false << 0.0;
        QTest::newRow("duas vírgulas") << "1,5,5" << false << 0.0;
        QTest::newRow("letra") << "15x0" << false << 0.0;
        // A null character must make the text invalid; stopping at it would silently read 155.
        QTest::newRow("nulo no meio") << QString("155") + QChar(0) + "00" << false << 0.0;
        QTest::newRow("vazio") << "" << false << 0.0;
    }

    // The workstation's conversion: its decimal separator, no thousands separators.
    void leituraDeNumeros()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceito);
        QFETCH(double, valor);
        double lido = 0;
        QCOMPARE(FormatoLocal::atual().TryStrToFloat(texto, lido), aceito);
        // The number is compared for accepted texts alone, so the test sets no rule for lido after
        // a refusal.
        if (aceito)
            QCOMPARE(lido, valor);
    }
};

// Runs the slots without a graphical application, so no display is needed; QImage works without
// one.
QTEST_GUILESS_MAIN(TstDb)
#include "tst_db.moc"

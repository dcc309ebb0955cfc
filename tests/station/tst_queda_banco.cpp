// The database away for a few seconds while boxes flow, as when its server restarts: the
// station stops without losing or doubling a box and without a "200" for a box it has not
// stored, the grid keeps its rows, and once the server is back Atualizar and Iniciar work
// without restarting the program. The suite stops the private cluster: it runs alone.
#include "EstacaoTeste.h"
#include "Excecao.h"
#include "TF_ProducaoAutomatizada.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {
const QString kOk = QStringLiteral("200: Transação OK");

QString leitura(qint64 preEtiqueta)
{
    return EstacaoTeste::leitura(QStringLiteral("123"), preEtiqueta, 12, 15500);
}

bool linhaNoLog(const QSignalSpy &log, const QString &trecho)
{
    for (const QList<QVariant> &sinal : log) {
        if (sinal.value(0).toString().contains(trecho))
            return true;
    }
    return false;
}
} // namespace

class TstQuedaBanco : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;

private slots:
    void initTestCase() { m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("queda_banco")); }
    void cleanupTestCase() { m_estacao.reset(); }

    void servidorReiniciadoComCaixasPassando()
    {
        EstacaoTeste &e = *m_estacao;
        QVERIFY(e.iniciar());
        int respostasOk = 0;
        for (qint64 pre : {1001, 1002, 1003}) {
            QCOMPARE(e.enviar(leitura(pre)), kOk);
            ++respostasOk;
        }
        auto *grade = e.janela()->findChild<QTableView *>(QStringLiteral("cxGrid1DBTableView1"));
        e.janela()->btnatualizarClick();
        QCOMPARE(grade->model()->rowCount(), 3);

        // Box 1004 is inside its unit of work, held at the box table, when the server goes.
        QSignalSpy log(e.janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        e.prenderTabela(QStringLiteral("orvex_pcp.lote_entrada"));
        QVERIFY(e.escreverLido(leitura(1004).toLatin1()));
        QVERIFY(QTest::qWaitFor([&] { return linhaNoLog(log, QStringLiteral(": Gerando Lote Entrada")); }, 5000));
        QProcess pausa;
        BancoTeste::pausarServidor(pausa, 5);
        QVERIFY(QTest::qWaitFor([] { return !BancoTeste::servidorAceita(); }, 15000));

        // The station stops by itself, says why in Portuguese, and 1004 gets no reply.
        QVERIFY(QTest::qWaitFor([&] { return e.textoBotao() == QStringLiteral("Iniciar"); }, 10000));
        QVERIFY(linhaNoLog(log, QStringLiteral(": Sem conexão com o banco de dados; a conexão será tentada de novo")));
        // The server's shutdown may let 1004's unit of work finish before its session is cut;
        // then it is stored and answered. Which of the two happened is checked once the server
        // is back: a "200" for 1004 if and only if its box is on record.
        const int okNaQueda = e.recebidoPeloControlador().count("200: ") - respostasOk;
        QVERIFY2(okNaQueda == 0 || okNaQueda == 1, qPrintable(QString::number(okNaQueda)));

        // A refresh meanwhile fails in Portuguese and leaves the rows on the grid.
        QVERIFY2(!BancoTeste::servidorAceita(), "the server came back before the refresh could be tried");
        try {
            e.janela()->btnatualizarClick();
            QFAIL("the refresh did not fail with the server away");
        } catch (const ErroBancoDados &erro) {
            QVERIFY2(erro.mensagem().startsWith(QStringLiteral("Sem conexão com o banco de dados")), qPrintable(erro.mensagem()));
            QVERIFY(erro.sqlState().startsWith(QStringLiteral("08")));
        }
        QCOMPARE(grade->model()->rowCount(), 3);

        // The server back: Atualizar and Iniciar work at once, and the resent box is stored.
        QVERIFY(QTest::qWaitFor([] { return BancoTeste::servidorAceita(); }, 30000));
        QVERIFY(QTest::qWaitFor([&] { return pausa.state() == QProcess::NotRunning; }, 30000));
        QVERIFY2(pausa.exitStatus() == QProcess::NormalExit && pausa.exitCode() == 0,
                 pausa.readAllStandardError().constData());
        e.liberarTabela();
        const int gravada1004 = e.valor("select count(*) from orvex_pcp.producao_automatica"
                                        " where id_pre_etiqueta = 1004 and id_lote_entrada is not null").toInt();
        QCOMPARE(okNaQueda, gravada1004);
        QVERIFY_THROWS_NO_EXCEPTION(e.janela()->btnatualizarClick());
        QCOMPARE(grade->model()->rowCount(), 3 + gravada1004);
        QVERIFY(e.iniciar());
        for (qint64 pre : {1004, 1005}) {
            QCOMPARE(e.enviar(leitura(pre)), kOk);
            ++respostasOk;
        }

        // Every box once, and every "200" with its row.
        QCOMPARE(e.valor("select count(*) || '|' || string_agg(id_pre_etiqueta::text, ',' order by id_pre_etiqueta)"
                         "  from orvex_pcp.producao_automatica where id_lote_entrada is not null"),
                 QString("5|1001,1002,1003,1004,1005"));
        QCOMPARE(e.valor("select count(*) from orvex_pcp.lote_entrada"), QString::number(respostasOk));
        QCOMPARE(e.status(), QStringLiteral("ERP Disponível - Aguardando..."));
    }

    // With the restart setting, the database away for longer than the restart pause: every
    // attempt made while it is away fails on the stop line and in the log, the pauses grow,
    // and the line runs again by itself once the server is back.
    void reinicioAutomaticoEsperaOBanco()
    {
        EstacaoTeste &e = *m_estacao;
        QVERIFY(e.abrirJanelaComReinicio(200));
        QSignalSpy log(e.janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(e.iniciar());
        QProcess pausa;
        BancoTeste::pausarServidor(pausa, 6);
        QVERIFY(QTest::qWaitFor([] { return !BancoTeste::servidorAceita(); }, 15000));
        QVERIFY(e.escreverLido(leitura(1006).toLatin1()));

        QVERIFY(QTest::qWaitFor([&] { return linhaNoLog(log, QStringLiteral(": reinício automático não concluído: ")); },
                                15000));
        QVERIFY(QTest::qWaitFor([&] { return linhaNoLog(log, QStringLiteral(": Reinício automático do processo em 800 ms")); },
                                15000));
        if (!BancoTeste::servidorAceita()) {
            QVERIFY2(e.janela()->causaParada().contains(QStringLiteral(": reinício automático não concluído: ")),
                     qPrintable(e.janela()->causaParada()));
            QVERIFY2(e.status().startsWith(QStringLiteral("Parado — reinício automático às ")), qPrintable(e.status()));
        }
        QVERIFY(!linhaNoLog(log, QStringLiteral(": Processo reiniciado automaticamente")));

        QVERIFY(QTest::qWaitFor([] { return BancoTeste::servidorAceita(); }, 30000));
        QVERIFY(QTest::qWaitFor([&] { return e.textoBotao() == QStringLiteral("Parar"); }, 40000));
        QVERIFY(linhaNoLog(log, QStringLiteral(": Processo reiniciado automaticamente")));
        QVERIFY(e.conectarControlador());
        QCOMPARE(e.enviar(leitura(1006)), kOk);
        QVERIFY(QTest::qWaitFor([&] { return pausa.state() == QProcess::NotRunning; }, 30000));
        QCOMPARE(pausa.exitCode(), 0);
    }
};

QTEST_MAIN(TstQuedaBanco)
#include "tst_queda_banco.moc"

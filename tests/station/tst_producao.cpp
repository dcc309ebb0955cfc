// The production cycle on a Torfresma line, end to end: the real window and reading thread,
// the controller on a loopback socket, the rows in a fresh database.
#include "Advertencia.h"
#include "EstacaoTeste.h"
#include "MensagensErro.h"
#include "TF_ProducaoAutomatizada.h"
#include "TThreadLeitura.h"
#include "TextoAnsi.h"
#include "TF_MensagemPadrao.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace MensagensErro;

namespace {

// Kept as decoded text. enviar hands its reply back in this form, while tests that look at the raw
// socket pass it through TextoAnsi::codificar first, because the "ç" and "ã" travel as single
// Windows-1252 bytes.
const QString kOk = QStringLiteral("200: Transação OK");

// The newest log row as "mensagem|pre-label|line|order|reading", nulls as "-".
const QString kUltimaLinha = QStringLiteral(
    "select coalesce(mensagem_erro, '-') || '|' || coalesce(id_pre_etiqueta::text, '-') || '|' ||"
    "       coalesce(id_linha_producao::text, '-') || '|' || coalesce(id_tabela_pcp::text, '-') || '|' ||"
    "       coalesce(string_plc, '-')"
    "  from orvex_pcp.producao_automatica order by id_producao_automatica desc limit 1");

// Matches on the end of the line since a monitor line carries a varying prefix before ": " and the
// message. The whole tail has to match, so a wanted "em 100 ms" or a full address with port is not
// satisfied by a line that merely contains it and goes on.
bool linhaNoLog(const QSignalSpy &log, const QString &fim)
{
    // Scans the whole spy from its creation, so order and repetition are ignored. Where a message
    // must appear a given number of times, the tests use EstacaoTeste::linhasCom instead.
    for (const QList<QVariant> &linha : log) {
        // The first signal argument is the line's text; the spy stores each emission as a list of
        // arguments.
        if (linha.at(0).toString().endsWith(fim))
            return true;
    }
    return false;
}

// Returns the count as the text the database gave, which is why callers compare it with
// QString("1") rather than a number. The table name is pasted straight into the SQL, so only fixed
// names written in the tests belong here.
QString contagem(EstacaoTeste &e, const QString &tabela)
{
    return e.valor(QStringLiteral("select count(*) from ") + tabela);
}

} // namespace

// The company's default order 103 for product 123 on line 10.
const char *const kOrdemPadraoDaEmpresa =
    "insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa,"
    " id_linha_producao, data_programacao, prioridade, situacao, operacao, origem)"
    " values (103, 'Padrão', 1, 10, null, 5, 'A', 'P', 'P');"
    " insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp,"
    " sequencial_produto, situacao, prioridade_producao, id_processo, quantidade_produzir,"
    " tipo_unidade_medida, limite_minimo_peso, limite_maximo_peso, qtd_minima_pecas,"
    " qtd_maxima_pecas, tara_embalagem) values (203, 103, 1, 'A', 1, 1, 1000, 'P', 10, 30,"
    " 1, 20, 0.5);"
    " update orvex_pcp.parametros set id_tabela_pcp = 103;";

// Each test drives one station through the same stages: prepare rows with admin, start, send
// readings, then compare the reply with the rows stored. Preparation that concerns orders, limits
// or session settings is done before the start unless the test is about a change during the run.
// Replies are awaited before rows are counted, because the tables are filled from the reading
// thread and an earlier count could see an unfinished box.
class TstProducao : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    // Grows for the whole run and never goes back, so each test, and each data row of a test,
    // builds its station under a name of its own: "producao1", "producao2" and so on.
    int m_caso = 0;

    // Valid only between init and cleanup; outside them the pointer is empty and this would
    // dereference null.
    EstacaoTeste &e() { return *m_estacao; }

private slots:
    // Qt Test calls this before every data row as well as before every plain test, so no row
    // inherits boxes, sequences or settings from the row before it.
    void init() { m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("producao%1").arg(++m_caso)); }
    // Runs even when a check failed and returned early from the test, so the station is taken down
    // before the next init builds another one.
    void cleanup() { m_estacao.reset(); }

    // The reference case for the whole cycle, with its numbers: 15500 g is 15.5 kg gross, and the
    // 0.5 kg tare leaves the stored weight of 15. The sequence is set to 1233, so the next value
    // is 1234, which padded to eight digits and followed by 007 gives box number 00001234007.
    void caixaRegistrada()
    {
        e().admin("select setval('orvex_pcp.sq_numero_caixa', 1233)");
        QVERIFY(e().iniciar());
        const QString leitura = EstacaoTeste::leitura("123", 1001, 12, 15500);
        QCOMPARE(e().enviar(leitura), kOk);
        // The columns are joined into one text so that a single comparison covers the row and a
        // failure prints all of it. The float8 casts drop trailing zeros of the numeric columns,
        // giving "15" and "0.5", and coalesce keeps a null from turning the whole concatenation
        // into null.
        QCOMPARE(e().valor("select numero_caixa || '|' || peso::float8 || '|' || tara_total::float8 || '|' || quantidade || '|' ||"
                           "       id_tabela_pcp || '|' || id_item_tabela_pcp || '|' || coalesce(peso_padrao_real::text, '-')"
                           "       || '|' || id_processo || '|' || nome_terminal || '|' || tipo_movimento || '|' ||"
                           "       especie_movimento || '|' || codigo_sif || '|' || codigo_almoxarifado"
                           "  from orvex_pcp.lote_entrada"),
                 QString("00001234007|15|0.5|12|100|200|-|1|ESTACAO01|1|PRD|4507|1"));
        QCOMPARE(e().valor(kUltimaLinha), "Gerado Lote Entrada|1001|10|100|" + leitura);
        // The join finds a row only if the log row points at the stored box, so this checks the
        // link between the two tables and not just that both were written.
        QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica p join orvex_pcp.lote_entrada l"
                           " using (id_lote_entrada)"),
                 QString("1"));
        QCOMPARE(e().status(), QString("ERP Disponível - Aguardando..."));
    }

    // Each row names the SQL to run before the start, the reading, the refusal expected and what
    // the error row is bound to. The bindings show how far the checks had got: a reading refused
    // early leaves pre-label and line null, a later one carries both.
    void erros_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("preEtiqueta"); // "-" = null
        QTest::addColumn<QString>("linha");

        // A short name for the static helper that builds a reading. As the literals below show,
        // the text is nine digits of product, ten of pre-label, the R1012 part, a percent sign,
        // the grams and a closing g, for example 0000001230000001001R1012%15500g.
        const auto l = &EstacaoTeste::leitura;
        QTest::newRow("0001 sem produto") << "" << l("0", 1001, 12, 15500) << ERROR_0001 << "-" << "-";
        // A pre-label of zero is bound as 0, not null, unlike a number that is absent from the
        // table, which leaves the column null in the 0004 rows.
        QTest::newRow("0001 pré-etiqueta zerada") << "" << l("123", 0, 12, 15500) << ERROR_0001 << "0" << "-";
        QTest::newRow("0002 peso zero") << "" << l("123", 1001, 12, 0) << ERROR_0002 << "1001" << "10";
        QTest::newRow("0002 peso não numérico")
            << "" << QStringLiteral("0000001230000001001R1012%15x0g") << ERROR_0002 << "1001" << "10";
        // The weight field is whole grams. "15.500" must be refused rather than taken as 15.5 or
        // 15500, since either guess would store a box with a weight nobody can vouch for.
        QTest::newRow("0002 ponto no peso")
            << "" << QStringLiteral("0000001230000001001R1012%15.500g") << ERROR_0002 << "1001" << "10";
        QTest::newRow("0002 pontos no peso")
            << "" << QStringLiteral("0000001230000001001R1012%1.5.5.0.0g") << ERROR_0002 << "1001" << "10";
        QTest::newRow("0004 pré-etiqueta inexistente") << "" << l("123", 9999, 12, 15500) << ERROR_0004 << "-" << "-";
        // The pre-label itself exists in this row and the next, but without a usable line it
        // counts as not generated: neither the pre-label nor the line is bound to the error row.
        QTest::newRow("0004 pré-etiqueta sem linha")
            << "update orvex_pcp.pre_etiqueta set id_linha_producao = null where id_pre_etiqueta = 1004"
            << l("123", 1004, 12, 15500) << ERROR_0004 << "-" << "-";
        QTest::newRow("0004 linha da pré-etiqueta inexistente")
            << "update orvex_pcp.pre_etiqueta set id_linha_producao = 99 where id_pre_etiqueta = 1004"
            << l("123", 1004, 12, 15500) << ERROR_0004 << "-" << "-";
        // The earlier use is seeded as a log row that names a box. Its id comes from the real
        // sequence, so the station's own error row gets a higher one and is still the newest when
        // kUltimaLinha looks for it.
        QTest::newRow("0005 caixa já utilizada")
            << "insert into orvex_pcp.producao_automatica (id_producao_automatica, id_pre_etiqueta, id_lote_entrada,"
               " mensagem_erro) values (nextval('orvex_pcp.sq_producao_automatica'), 1003, 77, 'Gerado Lote Entrada')"
            << l("123", 1003, 12, 15500) << ERROR_0005 << "1003" << "-";
        QTest::newRow("0006 produto sem ordem")
            << "insert into orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_linha,"
               " codigo_material, peso_bruto) values (2, '456', 'Sem ordem', 1, 1, 10)"
            << l("456", 1001, 12, 15500) << ERROR_0006 << "1001" << "10";
        // Limits apply to the net weight. 10400 g less the 500 g tare is 9.9 kg, just under 10,
        // and 30600 g leaves 30.1 kg, just over 30.
        QTest::newRow("0008 abaixo") << "" << l("123", 1001, 12, 10400) << ERROR_0008 << "1001" << "10";
        QTest::newRow("0009 acima") << "" << l("123", 1001, 12, 30600) << ERROR_0009 << "1001" << "10";
        // The piece count is the last figure before the percent sign. 0 and 21 sit one step
        // outside the accepted range of 1 to 20.
        QTest::newRow("0011 peças abaixo") << "" << l("123", 1001, 0, 15500) << ERROR_0011 << "1001" << "10";
        QTest::newRow("0012 peças acima") << "" << l("123", 1001, 21, 15500) << ERROR_0012 << "1001" << "10";
        QTest::newRow("0014 linha inativa")
            << "insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
               " utiliza_esteira_automatizada) values (11, 1, 'Parada', 0, 1);"
               " update orvex_pcp.pre_etiqueta set id_linha_producao = 11 where id_pre_etiqueta = 1004"
            << l("123", 1004, 12, 15500) << ERROR_0014 << "1004" << "11";
        QTest::newRow("0018 amostra pendente, linha inativa")
            << "insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
               " utiliza_esteira_automatizada) values (11, 1, 'Parada', 0, 1);"
               " update orvex_pcp.pre_etiqueta set id_linha_producao = 11, amostra = 'S' where id_pre_etiqueta = 1004"
            << l("123", 1004, 12, 15500) << ERROR_0018 << "1004" << "11";
        QTest::newRow("0017 saldo de peças")
            << "update orvex_pec.destino_abate set utiliza_controle_peca = 1 where id_destino_abate = 1"
            << l("123", 1001, 12, 15500) << ERROR_0017 << "1001" << "10";
        // The controller's own fault words are not readings: nothing can be bound, yet each is
        // logged and answered like any other refusal.
        QTest::newRow("0024 ERRO1") << "" << QStringLiteral("ERRO1") << ERROR_0024 << "-" << "-";
        QTest::newRow("0025 ERRO2") << "" << QStringLiteral("ERRO2") << ERROR_0025 << "-" << "-";
        QTest::newRow("0026 ERRO10") << "" << QStringLiteral("ERRO10") << ERROR_0026 << "-" << "-";
        QTest::newRow("0027 ERRO11") << "" << QStringLiteral("ERRO11") << ERROR_0027 << "-" << "-";
    }

    // Every refused reading: one error row with its bindings, no box, "400: " + the text.
    void erros()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, leitura);
        QFETCH(QString, mensagem);
        QFETCH(QString, preEtiqueta);
        QFETCH(QString, linha);
        if (!preparo.isEmpty())
            e().admin(preparo);
        // Counted after the preparation, because the 0005 row inserts a log row itself. The check
        // further down is therefore one more than this number rather than exactly one.
        const QString antes = contagem(e(), "orvex_pcp.producao_automatica");
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura), "400: " + mensagem);
        // Sections 0 to 2 are the message, pre-label and line. The order in section 3 is left out
        // of the comparison on purpose, as the data rows carry no expectation for it.
        QCOMPARE(e().valor(kUltimaLinha).section('|', 0, 2), mensagem + "|" + preEtiqueta + "|" + linha);
        // Section 4 onward is everything after the fourth bar, so the reading is compared whole.
        QCOMPARE(e().valor(kUltimaLinha).section('|', 4), leitura);
        QCOMPARE(contagem(e(), "orvex_pcp.producao_automatica").toInt(), antes.toInt() + 1);
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("0"));
        // The station goes on with the next reading.
        const bool erro2 = leitura == QLatin1String("ERRO2");
        // The follow-up text must differ from the one just sent, since an identical text in a row
        // is taken as a repeat and gets no reply. After ERRO2 the test therefore sends ERRO1, and
        // ERRO2 after anything else.
        QCOMPARE(e().enviar(erro2 ? "ERRO1" : "ERRO2"), "400: " + (erro2 ? ERROR_0024 : ERROR_0025));
    }

    // Replies are Windows-1252 bytes without a line end.
    void respostaEmWindows1252()
    {
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar("ERRO10"), "400: " + ERROR_0026);
        // The expected bytes are split into several literals because a hexadecimal escape in C++
        // swallows every hex digit that follows: "\xF5a" would be read as one escape, not as the
        // byte F5 and the letter a.
        QCOMPARE(e().respostaBruta(),
                 QByteArray("400: ERROR_0026: Falha comunica\xE7\xF5" "a balan\xE7" "a (ERRO10) Torfresma"));
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 9999, 12, 15500)), "400: " + ERROR_0004);
        // Positions count bytes. With one byte for each accented letter, the 15 bytes from offset
        // 19 are exactly "digo não gerado"; in UTF-8 the letters would take two bytes each and the
        // slice would not line up.
        QCOMPARE(e().respostaBruta().mid(19, 15), QByteArray("digo n\xE3o gerado"));
    }

    // TCP keeps no message bounds: whatever way the controller's writes reach the station, each
    // whole message is one reading with one reply.
    void mensagensPartidasOuJuntas_data()
    {
        QTest::addColumn<QList<QByteArray>>("escritas");
        QTest::addColumn<QString>("respostas");
        QTest::addColumn<QString>("caixas");
        const QByteArray r1 = EstacaoTeste::leitura("123", 1001, 12, 15500).toLatin1();
        const QByteArray r2 = EstacaoTeste::leitura("123", 1002, 12, 16250).toLatin1();
        // The cut at 13 falls inside the pre-label field, which covers characters 9 to 18.
        // Treating the first piece as a message of its own would produce a refusal as well as a
        // broken second half.
        QTest::newRow("leitura partida em duas") << QList<QByteArray>{r1.left(13), r1.mid(13)} << kOk << "1";
        QTest::newRow("duas leituras numa escrita") << QList<QByteArray>{r1 + r2} << kOk + kOk << "2";
        // One fault word has no terminator of its own, so it must be split from the reading glued
        // behind it. The reading's first 20 characters, up to the R, then have to wait for the
        // rest.
        QTest::newRow("erro e leitura numa escrita, a leitura partida")
            << QList<QByteArray>{"ERRO2" + r1.left(20), r1.mid(20)} << "400: " + ERROR_0025 + kOk << "1";
        // The text around the word is dropped along with it. If the trailing "yy" were kept, it
        // would sit in front of the next reading and spoil its product field.
        QTest::newRow("palavra de erro dentro do texto, depois uma leitura")
            << QList<QByteArray>{"xxERRO10yy", r1} << "400: " + ERROR_0026 + kOk << "1";
        // A NUL after the closing g must not become the first character of the following reading;
        // both readings are expected to give a box.
        QTest::newRow("nulo depois do g") << QList<QByteArray>{r1 + QByteArray(1, '\0'), r2} << kOk + kOk << "2";
        // 25 characters of header, 4975 digits and the g make 5001 characters. The oversized text
        // must give one refusal only, with no tail of it left over to be answered separately or
        // joined to the next reading.
        QTest::newRow("texto acima do limite, depois uma leitura")
            << QList<QByteArray>{r1.left(25) + QByteArray(4975, '5') + "g", r2} << "400: " + ERROR_0002 + kOk << "1";
    }

    void mensagensPartidasOuJuntas()
    {
        QFETCH(QList<QByteArray>, escritas);
        QFETCH(QString, respostas);
        QFETCH(QString, caixas);
        QVERIFY(e().iniciar());
        for (const QByteArray &escrita : std::as_const(escritas))
            QVERIFY(e().escreverLido(escrita));
        // fromLatin1 turns each byte into one character, so both sides are compared byte for byte
        // while a failure stays readable. The comparison is retried because replies arrive as the
        // thread works through the writes.
        QTRY_COMPARE(QString::fromLatin1(e().recebidoPeloControlador()), QString::fromLatin1(TextoAnsi::codificar(respostas)));
        // Read only after all replies are in; by then the boxes behind them have been stored.
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), caixas);
    }

    // The reply is queued for the socket when the next text ends the thread: closing the link
    // still sends it. The window's thread is kept from running until the reading thread has
    // ended, so the reply and the closing reach it back to back.
    void respostaAntesDeTextoQueEncerraAThread()
    {
        QVERIFY(e().iniciar());
        // A QPointer because the thread object may be deleted after it ends, and a plain pointer
        // would not show that.
        QPointer<TThreadLeitura> thread = ThreadLeituraAtual;
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        // Holding the log table stops the thread in the middle of the first text. The second one
        // can then be placed in its queue before the first reply exists, which makes the order of
        // events the same on each run.
        e().prenderTabela("orvex_pcp.producao_automatica");
        QVERIFY(e().escreverLido("ERRO2"));
        // This line shows that the thread has taken ERRO2 and reached the insert. Writing the
        // second text before that point would not prove that it arrived during processing.
        QVERIFY(QTest::qWaitFor([&] { return linhaNoLog(log, ": Gerando Producao Automatica"); }, 5000));
        // The letter A in the product field makes this a text that ends the thread, so the end
        // follows directly on the reply to ERRO2.
        QVERIFY(e().escreverLido("00000A1230000001001R1012%15500g"));
        e().liberarTabela();
        // Blocks the window's thread, which is also the test's, without serving events. Whatever
        // the reading thread queued for it, the reply and the closing, is handled only after this
        // returns.
        QVERIFY(thread->wait(10000));
        QTRY_COMPARE(QString::fromLatin1(e().recebidoPeloControlador()),
                     QString::fromLatin1(TextoAnsi::codificar("400: " + ERROR_0025)));
        // The connection has to close, but only after the bytes checked above have gone out.
        // Closing it by discarding pending data would lose the reply.
        QTRY_COMPARE(e().controlador().state(), QAbstractSocket::UnconnectedState);
        // One row for ERRO2 and one failure row for the text that ended the thread.
        QCOMPARE(contagem(e(), "orvex_pcp.producao_automatica"), QString("2"));
    }

    // Readings that come while one is processed wait their turn, each answered once, in order.
    void leiturasDuranteOProcessamentoNaoSePerdem()
    {
        QVERIFY(e().iniciar());
        e().prenderTabela("orvex_pcp.producao_automatica");
        QVERIFY(e().escreverLido(EstacaoTeste::leitura("123", 1001, 12, 15500).toLatin1()));
        QVERIFY(e().escreverLido(EstacaoTeste::leitura("123", 1002, 12, 15500).toLatin1()));
        QVERIFY(e().escreverLido("ERRO2"));
        QVERIFY(e().escreverLido(EstacaoTeste::leitura("123", 9999, 12, 15500).toLatin1()));
        e().liberarTabela();
        QTRY_COMPARE(QString::fromLatin1(e().recebidoPeloControlador()),
                     QString::fromLatin1(TextoAnsi::codificar(kOk + kOk + "400: " + ERROR_0025 + "400: " + ERROR_0004)));
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("2"));
        QCOMPARE(contagem(e(), "orvex_pcp.producao_automatica"), QString("4"));
    }

    // A reading that arrived while the thread was ending is not the next thread's to take.
    void leituraDeixadaNaoPassaParaANovaThread()
    {
        QVERIFY(e().iniciar());
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        const QString primeira = EstacaoTeste::leitura("123", 1001, 12, 15500);
        e().prenderTabela("orvex_pcp.producao_automatica");
        QVERIFY(e().escreverLido(primeira.toLatin1()));
        // Waits until the first reading has been taken. Only then is the second certain to be
        // waiting behind it instead of being picked up in its place.
        QVERIFY(QTest::qWaitFor([&] { return linhaNoLog(log, ": Valor Retorno GetValue(PLC) valido: " + primeira); },
                                5000));
        QVERIFY(e().escreverLido(EstacaoTeste::leitura("123", 1002, 12, 15500).toLatin1()));
        // Stop is pressed while the thread is still blocked at the table, so the request is
        // pending before the thread can look for another reading. Releasing the table first would
        // let it take pre-label 1002.
        e().janela()->findChild<QPushButton *>("btnInicio")->click();
        e().liberarTabela();
        QVERIFY(e().parar());
        QVERIFY(e().iniciar());
        // A third pre-label gives the new thread something of its own to answer. If the leftover
        // reading had survived, 1002 would show up in the log and its reply would come back here.
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1003, 12, 15500)), kOk);
        QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica where id_pre_etiqueta = 1002"),
                 QString("0"));
    }

    // A busy window delays no box: the reading is taken and answered while the window's thread
    // is held, here by a wait on the controller's socket that serves none of its events.
    void respostaComJanelaOcupada()
    {
        QVERIFY(e().iniciar());
        QTcpSocket &controlador = e().controlador();
        controlador.write(TextoAnsi::codificar(EstacaoTeste::leitura("123", 1001, 12, 15500)));
        // No event loop runs from here to the end of the wait, so the bytes are pushed to the
        // system explicitly instead of waiting for Qt to write them later.
        controlador.flush();
        QByteArray resposta;
        const QByteArray esperada = TextoAnsi::codificar(kOk);
        // The reply may come in pieces, so the loop goes on until the expected length is reached.
        // A wait that times out ends it as well, and the comparison below then shows what did
        // arrive.
        while (resposta.size() < esperada.size() && controlador.waitForReadyRead(10000))
            resposta += controlador.readAll();
        QCOMPARE(QString::fromLatin1(resposta), QString::fromLatin1(esperada));
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("1"));
    }

    // One controller at a time: a new connection takes the place of the one before, which is
    // closed and logged, and each reading is answered on the connection it came from.
    void segundoControladorSubstituiOPrimeiro()
    {
        QVERIFY(e().iniciar());
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        // Taken while the first connection is still up, since a closed socket no longer reports
        // its local port and the log line checked at the end contains it.
        const QString primeiro = "127.0.0.1:" + QString::number(e().controlador().localPort());
        QTcpSocket segundo;
        segundo.connectToHost(QHostAddress::LocalHost, e().porta());
        QVERIFY(segundo.waitForConnected(2000));
        segundo.write(EstacaoTeste::leitura("123", 1002, 12, 15500).toLatin1());
        QByteArray resposta;
        // The expression is evaluated again at each retry, and the += collects what has come since
        // the last one. A bare readAll would lose a reply delivered in two parts.
        QTRY_COMPARE(QString::fromLatin1(resposta += segundo.readAll()), QString::fromLatin1(TextoAnsi::codificar(kOk)));
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("2"));
        QTRY_COMPARE(e().controlador().state(), QAbstractSocket::UnconnectedState);
        // Exactly one OK on the first connection: its own. The second box's answer must not have
        // been sent there as well.
        QCOMPARE(e().recebidoPeloControlador(), TextoAnsi::codificar(kOk));
        QVERIFY(linhaNoLog(log, ": Equipamento conectado: 127.0.0.1:" + QString::number(segundo.localPort())));
        QVERIFY(linhaNoLog(log, ": Conexão anterior do equipamento encerrada: " + primeiro));
    }

    // The listener takes the line's address when it names one (every address when it names
    // none) and logs who connects.
    void escutaNoEnderecoDaLinha_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("aceitaOutro");
        QTest::newRow("endereço da linha") << "127.0.0.2" << false;
        QTest::newRow("linha sem endereço") << "" << true;
    }

    void escutaNoEnderecoDaLinha()
    {
        QFETCH(QString, host);
        QFETCH(bool, aceitaOutro);
        // nullif turns the empty host of the second row into a database null, which is how a line
        // without an address is stored.
        e().admin(QString("update orvex_pcp.linha_producao set host_automatizacao = nullif('%1', '')"
                          " where id_linha_producao = 10").arg(host));
        QVERIFY(e().iniciar(10, false));
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QTcpSocket outro;
        outro.connectToHost(QHostAddress("127.0.0.3"), e().porta());
        QCOMPARE(outro.waitForConnected(2000), aceitaOutro);
        QTcpSocket controlador;
        controlador.connectToHost(QHostAddress("127.0.0.2"), e().porta());
        QVERIFY(controlador.waitForConnected(2000));
        // The client's local address and port are what the station sees as its peer, so this pair
        // is the text expected in the log.
        const QString par = controlador.localAddress().toString() + ":" + QString::number(controlador.localPort());
        QVERIFY(QTest::qWaitFor([&] { return linhaNoLog(log, ": Equipamento conectado: " + par); }, 5000));
    }

    // A port another program holds, or a line without a port: a station that cannot listen
    // never shows running. It stays stopped with the cause on the stop line and the link shown
    // failed with its address; with the restart setting it tries again, more slowly each time,
    // and runs once the port is free.
    void portaIndisponivelDeixaParado_data()
    {
        QTest::addColumn<bool>("ocupada");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("estado"); // %1: the line's port
        QTest::newRow("porta ocupada por outro programa")
            << true << "Não foi possível abrir a porta de comunicação \"" << "Controlador Torfresma 127.0.0.1:%1: falhou (";
        QTest::newRow("linha sem porta")
            << false << "Não foi possível abrir a porta de comunicação \"porta de automação inválida (0)"
            << "Controlador Torfresma 127.0.0.1:0: falhou (porta de escuta não informada)";
    }

    void portaIndisponivelDeixaParado()
    {
        QFETCH(bool, ocupada);
        QFETCH(QString, causa);
        QFETCH(QString, estado);
        // Declared at function level so that the port stays taken through both halves of the test,
        // until it is closed explicitly near the end.
        QTcpServer ocupante;
        if (ocupada)
            QVERIFY(ocupante.listen(QHostAddress::Any, e().porta()));
        else
            e().admin("update orvex_pcp.linha_producao set port_automatizacao = null where id_linha_producao = 10");
        QVERIFY(e().abrirJanela());
        // The window is opened separately, before the start, so that the spy is already attached
        // when the failed start writes its line. Attached afterwards it would miss the message.
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(!e().iniciar(10, false));
        QCOMPARE(e().textoBotao(), QString("Iniciar"));
        QCOMPARE(e().status(), QString("Parado"));
        QTRY_VERIFY2(e().janela()->causaParada().startsWith("Parada por erro às ")
                         && e().janela()->causaParada().contains(": " + causa),
                     qPrintable(e().janela()->causaParada()));
        // Exactly one line: a failed start is reported once, not once for the port and again for
        // the thread's end.
        QCOMPARE(EstacaoTeste::linhasCom(log, ": " + causa), 1);
        const QStringList estados = e().janela()->estadosLigacoes();
        QCOMPARE(estados.size(), 1);
        // Only the first row's text has a placeholder. Calling arg on a string without one would
        // print a Qt warning and change nothing.
        const QString esperado = estado.contains("%1") ? estado.arg(e().porta()) : estado;
        QVERIFY2(estados.first().startsWith(esperado), qPrintable(estados.first()));
        QCOMPARE(contagem(e(), "orvex_pcp.producao_automatica"), QString("0"));
        // Waiting cannot give a line a port number, so the recovery half applies only to the port
        // that is held.
        if (!ocupada)
            return;

        // The same with the restart setting: the attempts wait longer each time while the port
        // is held, and the line runs once it is free.
        QVERIFY(e().abrirJanelaComReinicio(100));
        QSignalSpy logReinicio(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(!e().iniciar(10, false));
        // Waits for the third pause first. With a base of 100 ms the pauses double to 200 and 400,
        // so once 400 is in the log the other two must already be there, and the checks below need
        // no waiting.
        QVERIFY(QTest::qWaitFor([&] { return linhaNoLog(logReinicio, ": Reinício automático do processo em 400 ms"); },
                                5000));
        QVERIFY(linhaNoLog(logReinicio, ": Reinício automático do processo em 100 ms"));
        QVERIFY(linhaNoLog(logReinicio, ": Reinício automático do processo em 200 ms"));
        QVERIFY2(e().status().startsWith("Parado — reinício automático às "), qPrintable(e().status()));
        QCOMPARE(e().textoBotao(), QString("Iniciar"));
        // Freeing the port is the only change made; the start that follows must come from the
        // station's own timer, with no click from the test.
        ocupante.close();
        QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Parar"; }, 5000));
        QVERIFY(linhaNoLog(logReinicio, ": Processo reiniciado automaticamente"));
        // The earlier start failed, so no controller is connected yet. The reading after this
        // shows that the line works and does not merely display "Parar".
        QVERIFY(e().conectarControlador());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
    }

    void leituraRepetidaProcessadaUmaVez()
    {
        QVERIFY(e().iniciar());
        const QString leitura = EstacaoTeste::leitura("123", 1001, 12, 15500);
        QCOMPARE(e().enviar(leitura), kOk);
        // An empty string means that no reply came within the 500 ms. The repeat is neither
        // answered nor logged, as the count of one row below confirms.
        QCOMPARE(e().enviar(leitura, 500), QString());
        QCOMPARE(contagem(e(), "orvex_pcp.producao_automatica"), QString("1"));
        // Another text in between lets the same reading through again (and it is refused as boxed).
        QCOMPARE(e().enviar("ERRO2"), "400: " + ERROR_0025);
        // The comparison is with the last text only. ERRO2 in between clears the way, so the same
        // reading is processed again and now meets the box it created itself.
        QCOMPARE(e().enviar(leitura), "400: " + ERROR_0005);
    }

    void nuloNaPreEtiquetaNaoDuplicaACaixa_data()
    {
        QTest::addColumn<bool>("nuloPrimeiro");
        QTest::newRow("leitura limpa e depois com nulo") << false;
        QTest::newRow("leitura com nulo e depois limpa") << true;
    }

    // A NUL inside the pre-label field: the reading ends the thread with its failure row, and
    // the pre-label is boxed once, whichever reading comes first.
    void nuloNaPreEtiquetaNaoDuplicaACaixa()
    {
        QFETCH(bool, nuloPrimeiro);
        const QString limpa = EstacaoTeste::leitura("123", 1001, 12, 15500);
        // Eighteen digits fill the product and the first nine places of the pre-label; the NUL
        // takes the tenth. A parser that ignored it would read 000001001, the same 1001 as the
        // clean reading. The weight differs, so the text is not a plain repeat either.
        const QString comNulo = QStringLiteral("000000123000001001") + QChar(0) + QStringLiteral("R1012%15600g");
        QVERIFY(e().iniciar());
        if (!nuloPrimeiro)
            QCOMPARE(e().enviar(limpa), kOk);
        // No reply is expected: this text ends the thread instead of being refused with a message.
        QCOMPARE(e().enviar(comNulo, 800), QString());
        QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Iniciar"; }, 5000));
        // The filter on a null box id picks the failure row and leaves out the row of the clean
        // reading when that came first. PostgreSQL text cannot hold a NUL, so the stored reading
        // shows the visible symbol U+2400 in its place. The pre-label stays unbound.
        QCOMPARE(e().valor("select coalesce(mensagem_erro, '') || '|' || string_plc || '|' ||"
                           " coalesce(id_pre_etiqueta::text, '-') from orvex_pcp.producao_automatica"
                           " where id_lote_entrada is null"),
                 "|" + QString(comNulo).replace(QChar(0), QChar(0x2400)) + "|-");
        // With the NUL first, the clean reading is sent to a new thread and must still be
        // accepted: the failed attempt has not used up the pre-label. In the other order the box
        // already exists.
        if (nuloPrimeiro) {
            QVERIFY(e().iniciar());
            QCOMPARE(e().enviar(limpa), kOk);
        }
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("1"));
    }

    // A reading longer than the log keeps (and within what the link takes as one message):
    // refused with a row holding its first 4,000 characters, answered, and the station goes on.
    void leituraLongaRecusadaComRegistro()
    {
        QVERIFY(e().iniciar());
        // 25 characters of header, 4024 digits and the g make 4050: over the 4,000 the column
        // keeps, but still one message for the link. The refusal is for the weight, as 4024 digits
        // are no usable number of grams.
        const QString longa = QStringLiteral("0000001230000001001R1012%") + QString(4024, QLatin1Char('5')) + "g";
        QCOMPARE(e().enviar(longa), "400: " + ERROR_0002);
        // Checks the length and the content together, so a row cut at the wrong end, or filled
        // with something else of the same length, would also fail.
        QCOMPARE(e().valor("select length(string_plc) || '|' || (string_plc = left('" + longa + "', 4000))"
                           "  from orvex_pcp.producao_automatica"),
                 QString("4000|true"));
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
    }

    // The error row's production date reaches the server as a date, whatever the session's
    // date style: the 15th is no month.
    void dataDoErroIndependeDoEstiloDeData()
    {
        // Under month-day-year order a date sent as the text 15/12/2026 would be rejected or
        // misread. A fixed clock on the 15th makes that visible, where a day up to the 12th could
        // pass with day and month swapped.
        e().ajustarSessao("datestyle", "ISO, MDY");
        e().ajustarSessao("orvex.relogio_fixo", "2026-12-15 10:00:00");
        QVERIFY(e().iniciar());
        // 9.9 kg net is below the limit, which produces the error row whose date is examined. At
        // 10:00 the production day is the calendar day, well past the 06:00 change.
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 10400)), "400: " + ERROR_0008);
        QCOMPARE(e().valor("select data_producao::date from orvex_pcp.producao_automatica"), QString("2026-12-15"));
    }

    // After the module's own login the session runs as the application role: lines and rows
    // still follow the person who logged in, whose name the ERP keeps as it was typed.
    void usuarioDaSessaoAposTrocaDePapel()
    {
        // The line permissions are put in upper case while the login is in lower case, so the
        // start succeeds only if names are matched without regard to case.
        e().admin("update orvex_pcp.usuario_linha_producao set usuario = upper(usuario)");
        e().ajustarSessao("role", "orvex_user");
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        // Both tables must carry the login's name as typed, neither the upper-case form from the
        // permission table nor orvex_user, the role in force when the rows are written.
        QCOMPARE(e().valor("select l.usuario_criacao || '|' || p.usuario_criacao from orvex_pcp.lote_entrada l"
                           "  join orvex_pcp.producao_automatica p using (id_lote_entrada)"),
                 QString("estacao|estacao"));
    }

    // The log row fails after the box row: neither stays, the thread ends with its failure
    // row, and the controller's resend records the box once.
    // A box whose number is already on another box (numbers kept by hand, a sequence set
    // back) is decided once more and takes the next number; a second clash stops the line
    // with nothing of the box kept.
    void numeroDeCaixaJaUsado_data()
    {
        QTest::addColumn<int>("tomados");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("caixas");
        QTest::newRow("um número tomado") << 1 << kOk << "00001235007";
        QTest::newRow("dois números tomados") << 2 << QString() << "";
    }
    void numeroDeCaixaJaUsado()
    {
        QFETCH(int, tomados);
        QFETCH(QString, resposta);
        QFETCH(QString, caixas);
        // The next number is 1234. With one number taken the box ends up as 00001235007; with two,
        // 1234 and 1235 both clash and the second attempt is the last.
        e().admin("select setval('orvex_pcp.sq_numero_caixa', 1233)");
        // The seeded boxes get ids from 900001 up, so the query below can tell them from the
        // station's own by id. Their numbers follow the station's format of eight digits and 007,
        // otherwise there would be no clash.
        for (int i = 0; i < tomados; ++i)
            e().admin(QStringLiteral("insert into orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, producao)"
                                     " values (%1, '%2', 0)")
                          .arg(900001 + i)
                          .arg(QString::number(1234 + i).rightJustified(8, '0') + "007"));
        QVERIFY(e().iniciar());
        QSignalSpy monitor(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500), 3000), resposta);
        // coalesce turns the null that string_agg gives for no rows into an empty text, which is
        // the expectation when both numbers are taken.
        QCOMPARE(e().valor("select coalesce(string_agg(numero_caixa, ' '), '') from orvex_pcp.lote_entrada"
                           " where id_lote_entrada < 900000"),
                 caixas);
        // One line in both cases: the box is decided again once, whether that succeeds or not. The
        // second clash adds no further attempt.
        QCOMPARE(EstacaoTeste::linhasCom(monitor, "Caixa decidida de novo após conflito com outra estação"), 1);
        if (resposta.isEmpty())
            QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Iniciar"; }, 5000));
    }

    void caixaSemRegistroNaoFica()
    {
        // The trigger refuses only rows with the success message. The failure row written
        // afterwards has another message and passes, so the test can see the box undone and the
        // failure still on record.
        e().admin("create function orvex_pcp.falha_registro() returns trigger language plpgsql as $$"
                  " begin if new.mensagem_erro = 'Gerado Lote Entrada' then"
                  "   raise exception 'registro recusado'; end if; return new; end $$;"
                  " create trigger falha_registro before insert on orvex_pcp.producao_automatica"
                  "   for each row execute function orvex_pcp.falha_registro()");
        QVERIFY(e().iniciar());
        const QString leitura = EstacaoTeste::leitura("123", 1001, 12, 15500);
        QCOMPARE(e().enviar(leitura, 800), QString());
        QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Iniciar"; }, 5000));
        // The box row had already been inserted when the log row was refused. Finding none shows
        // that both belong to one transaction and were rolled back together.
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("0"));
        QCOMPARE(e().valor("select coalesce(mensagem_erro, '') || '|' || string_plc || '|' || id_pre_etiqueta"
                           "  from orvex_pcp.producao_automatica"),
                 "|" + leitura + "|1001");
        // With the trigger gone the same text is sent to a new thread. It is accepted because the
        // rollback left pre-label 1001 unused and because the repeat check does not reach back to
        // the previous thread.
        e().admin("drop trigger falha_registro on orvex_pcp.producao_automatica");
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(leitura), kOk);
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("1"));
    }

    void letraNoProdutoEncerraAThread()
    {
        QVERIFY(e().iniciar());
        // The first nine characters, 00000A123, are the product field. A letter there is not
        // answered with a 400 like a bad weight; the thread ends and leaves a row with the text,
        // an empty message and no pre-label.
        const QString leitura = QStringLiteral("00000A1230000001001R1012%15500g");
        QCOMPARE(e().enviar(leitura, 800), QString());
        QVERIFY(e().aguardarValor("select count(*) from orvex_pcp.producao_automatica", "1"));
        QCOMPARE(e().valor("select coalesce(mensagem_erro, '') || '|' || string_plc || '|' ||"
                           " coalesce(id_pre_etiqueta::text, '-') from orvex_pcp.producao_automatica"),
                 "|" + leitura + "|-");
        QVERIFY(QTest::qWaitFor([&] { return e().status() == "Parado"; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Iniciar"; }, 5000));
        // Status and button look the same after an ordinary Stop, so this flag is what records
        // that the thread ended through an error.
        QVERIFY(e().janela()->vErroThread.load());
    }

    // The controller drops after the box is stored and before its "200": the failure row says
    // the reply was not delivered, and the controller's exact resend from its new connection is
    // answered "200" again with no second box or label; another reading of that pre-label is
    // still a box already used.
    void reenvioDaCaixaSemResposta()
    {
        QVERIFY(e().iniciar());
        const QString boa = EstacaoTeste::leitura("123", 1001, 12, 15500);
        e().prenderTabela("orvex_pcp.producao_automatica");
        QVERIFY(e().escreverLido(boa.toLatin1()));
        // abort drops the connection at once. The thread is held at the log table, so the box is
        // completed only after its controller has gone.
        e().controlador().abort();
        e().liberarTabela();
        QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Iniciar"; }, 10000));
        // The label is printed although the reply could not be delivered, since the box itself was
        // stored. The same count is checked again at the end to show that the resend prints
        // nothing.
        QTRY_COMPARE(e().rotulos().size(), 1);
        const QString semResposta = "Resposta não entregue: O controlador da esteira desconectou antes de receber a"
                                    " resposta \"200: Transação OK\"";
        // Two rows in order of creation: the box's own success row, then the row telling that the
        // reply did not arrive. The second adds to the first and does not replace it.
        QCOMPARE(e().valor("select string_agg(mensagem_erro, '|' order by id_producao_automatica)"
                           "  from orvex_pcp.producao_automatica"),
                 "Gerado Lote Entrada|" + semResposta);

        QVERIFY(e().iniciar());
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        // iniciar gives the controller a new connection, and the text is identical to the one
        // stored. That exact match, together with the undelivered reply, is what earns a 200 here.
        QCOMPARE(e().enviar(boa), kOk);
        QCOMPARE(EstacaoTeste::linhasCom(log, "Reenvio da leitura da caixa já registrada"), 1);
        // Same pre-label but 15600 g, so it is another reading and not a resend, and the ordinary
        // rule for a used box applies.
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15600)), "400: " + ERROR_0005);
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("1"));
        // The success row, the undelivered reply and the 0005 refusal. The accepted resend adds no
        // row of its own.
        QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica"), QString("3"));
        QCOMPARE(e().rotulos().size(), 1);
    }

    // The session breaks while the box's commit is under way (the server ends it from a check
    // deferred to the commit): once the session is back the station looks the box up, finds it
    // not stored, stops without a reply and with no row naming a box; the resend is stored once.
    void confirmacaoInterrompidaConferida()
    {
        // The deferred constraint trigger runs inside the commit, and there the session ends
        // itself. A sequence decides when, because its values are not rolled back: the first
        // commit draws 1 and is cut, the resend draws 2 and goes through. A counter kept in a
        // table would be undone with the transaction and cut each attempt.
        e().admin("create sequence orvex_pcp.corte_confirmacao; grant usage on orvex_pcp.corte_confirmacao to public;"
                  " create function orvex_pcp.corta_confirmacao() returns trigger language plpgsql as"
                  " $$ begin if nextval('orvex_pcp.corte_confirmacao') = 1 then"
                  " perform pg_terminate_backend(pg_backend_pid()); end if; return null; end $$;"
                  " create constraint trigger corta after insert on orvex_pcp.producao_automatica"
                  " deferrable initially deferred for each row when (new.mensagem_erro = 'Gerado Lote Entrada')"
                  " execute function orvex_pcp.corta_confirmacao()");
        QVERIFY(e().iniciar());
        const QString boa = EstacaoTeste::leitura("123", 1001, 12, 15500);
        QCOMPARE(e().enviar(boa, 3000), QString());
        QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Iniciar"; }, 10000));
        QVERIFY2(e().janela()->causaParada().contains("A confirmação da transação ficou sem resposta"),
                 qPrintable(e().janela()->causaParada()));
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("0"));
        // The failed attempt may leave a failure row, but none may name a box, or the log would
        // point at one that was never stored.
        QCOMPARE(e().valor("select count(*) from orvex_pcp.producao_automatica where id_lote_entrada is not null"),
                 QString("0"));
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(boa), kOk);
        QCOMPARE(contagem(e(), "orvex_pcp.lote_entrada"), QString("1"));
    }

    // Every stop the line makes by itself says why on the window, under the status, until the
    // operator starts it again.
    void causaDaParadaNaJanela_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("causa");
        const QString semControlador =
            QStringLiteral("O controlador da esteira desconectou antes de receber a resposta \"200: Transação OK\"");
        QTest::newRow("letra no código do produto")
            << "letra" << "Leitura recusada: o campo produto '00000A123' não é um número inteiro";
        QTest::newRow("controlador sai antes da resposta") << "controlador" << semControlador;
    }

    void causaDaParadaNaJanela()
    {
        QFETCH(QString, caso);
        QFETCH(QString, causa);
        const QString aguardando = ": aguardando conexão";
        // Leaves and then waits until the window shows the link as waiting again, so the station
        // has certainly noticed the loss before the table is released. Otherwise the reply might
        // still be written to a connection believed to be alive.
        const auto controladorSaiu = [&] {
            e().controlador().abort();
            return QTest::qWaitFor([&] { return e().janela()->estadosLigacoes().join(' ').endsWith(aguardando); }, 5000);
        };
        QVERIFY(e().iniciar());
        // A stop line with nothing to say is hidden, not shown empty; the test looks at its
        // visibility as well as its text.
        auto *linha = e().janela()->findChild<QLineEdit *>("edtUltimaParada");
        QVERIFY(!linha->isVisible());
        const QString boa = EstacaoTeste::leitura("123", 1001, 12, 15500);
        if (caso == "letra") {
            QVERIFY(e().escreverLido("00000A1230000001001R1012%15500g"));
        } else if (caso == "controlador") {
            // The same held table as in the resend test: the reading is taken, the controller
            // leaves, and only then can the box be finished and the reply fail.
            e().prenderTabela("orvex_pcp.producao_automatica");
            QVERIFY(e().escreverLido(boa.toLatin1()));
            QVERIFY(controladorSaiu());
            e().liberarTabela();
        } else {
            QVERIFY(e().escreverLido(boa.toLatin1()));
        }
        QVERIFY(QTest::qWaitFor([&] { return e().textoBotao() == "Iniciar"; }, 10000));
        QCOMPARE(e().status(), QString("Parado"));
        // Start and end are checked separately because the time of the stop stands between them.
        QVERIFY2(e().janela()->causaParada().startsWith("Parada por erro às ")
                     && e().janela()->causaParada().endsWith(": " + causa),
                 qPrintable(e().janela()->causaParada()));
        QVERIFY(linha->isVisible());
        // Still there after the window has served everything the thread left.
        QTest::qWait(100);
        QVERIFY(e().janela()->causaParada().endsWith(causa));
        // A start by the operator clears the cause and hides the line. After an automatic restart
        // the text stays, as the next test checks.
        QVERIFY(e().iniciar());
        QCOMPARE(e().janela()->causaParada(), QString());
        QVERIFY(!linha->isVisible());
    }

    // With the station's setting, a thread ended by an error is started again after the pause,
    // on record in the monitor log; the operator's Stop is never undone.
    void reinicioAutomaticoAposLeituraQueEncerra()
    {
        QVERIFY(e().abrirJanelaComReinicio(200));
        QVERIFY(e().iniciar());
        QSignalSpy log(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        // When the first thread is deleted this pointer becomes null, so the comparison below
        // stays correct even if the new thread is allocated at the same address.
        QPointer<TThreadLeitura> primeira = ThreadLeituraAtual;
        QVERIFY(e().escreverLido("00000A1230000001001R1012%15500g"));
        QVERIFY(QTest::qWaitFor([&] { return ThreadLeituraAtual && ThreadLeituraAtual != primeira; }, 10000));
        QVERIFY(linhaNoLog(log, ": Reinício automático do processo em 200 ms"));
        QVERIFY(linhaNoLog(log, ": Processo reiniciado automaticamente"));
        QCOMPARE(e().textoBotao(), QString("Parar"));
        // Nobody has seen the stop, so the cause is kept and the time of the restart is added to
        // it.
        QVERIFY2(e().janela()->causaParada().contains("não é um número inteiro")
                     && e().janela()->causaParada().contains("reiniciada automaticamente às "),
                 qPrintable(e().janela()->causaParada()));
        // The controller's connection went with the first thread, so it has to connect again
        // before it can send.
        QVERIFY(e().conectarControlador());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        QVERIFY(e().parar());
        // A timer left running here would start the line again behind the operator's back, so it
        // must be idle once Stop has been pressed.
        QVERIFY(!e().janela()->findChild<QTimer *>("m_timerReinicio")->isActive());
        QCOMPARE(e().textoBotao(), QString("Iniciar"));
    }

    // The controller's link as the operator sees it: waiting, connected to whom, waiting again
    // when it leaves; gone with the stopped station.
    void estadoDoControladorNaJanela()
    {
        QVERIFY(e().iniciar());
        const QString nome = "Controlador Torfresma 127.0.0.1:" + QString::number(e().porta()) + ": ";
        // Taken before the abort, after which the socket no longer knows its port.
        const QString par = "127.0.0.1:" + QString::number(e().controlador().localPort());
        QTRY_COMPARE(e().janela()->estadosLigacoes(), QStringList{nome + "conectado (" + par + ")"});
        e().controlador().abort();
        QTRY_COMPARE(e().janela()->estadosLigacoes(), QStringList{nome + "aguardando conexão"});
        QVERIFY(e().parar());
        // An empty list, and not an entry marked as stopped: the link is removed together with the
        // station.
        QTRY_COMPARE(e().janela()->estadosLigacoes(), QStringList());
    }

    // The label printer is checked at Start: one that cannot print is told then (a warning, the
    // line under the status, the log), and the line still starts.
    void impressoraVerificadaNoInicio_data()
    {
        // Because the empty text means "leave the configured printer alone", the row without a
        // printer uses a single blank, which must be treated as no printer at all.
        QTest::addColumn<QString>("destino"); // empty: the test's printer
        QTest::addColumn<QString>("problema");
        QTest::newRow("sem impressora") << " " << "nenhuma impressora informada";
        QTest::newRow("dispositivo inexistente") << "/dev/orvex-lp9" << "dispositivo inexistente \"/dev/orvex-lp9\"";
        QTest::newRow("pasta inexistente") << "/nao-existe/lp0" << "dispositivo ou pasta inexistente \"/nao-existe/lp0\"";
        // 99999 has the form of a port but lies above 65535, the highest TCP port.
        QTest::newRow("endereço sem porta válida") << "impressora:99999" << "endereço de impressora inválido \"impressora:99999\"";
        QTest::newRow("impressora de rede") << "" << "";
    }

    void impressoraVerificadaNoInicio()
    {
        QFETCH(QString, destino);
        QFETCH(QString, problema);
        if (!destino.isEmpty())
            e().admin("update orvex_pcp.parametro_balanca set porta_impressora_1 = '" + destino + "'");
        QStringList avisos;
        // The replacement writes to a local list by reference, so it must be removed before the
        // function can return. That is why the result of the start is kept in a variable and
        // checked only after the default is back: a failing QVERIFY would return with the callback
        // still in place.
        Advertencia::substituir([&](const QString &texto) { avisos << texto; });
        const bool iniciou = e().iniciar();
        Advertencia::substituir(nullptr);
        QVERIFY(iniciou);
        QCOMPARE(e().textoBotao(), QString("Parar"));
        if (problema.isEmpty()) {
            QCOMPARE(avisos, QStringList());
            QCOMPARE(e().janela()->causaParada(), QString());
            return;
        }
        // One warning for one printer. It is compared below with the text on the window, so both
        // places must carry the same message.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().startsWith("Impressora de etiquetas da estação inutilizável (" + problema + ")"),
                 qPrintable(avisos.first()));
        // On the window's warning line with its time, nothing modal: nobody may be there.
        QTRY_VERIFY2(e().janela()->causaParada().startsWith("Aviso às ")
                         && e().janela()->causaParada().endsWith(": " + avisos.first()),
                     qPrintable(e().janela()->causaParada()));
    }

    void pararEnquantoAguardaNaoGravaNada()
    {
        QVERIFY(e().iniciar());
        // Gives the thread time to reach its wait for a reading; otherwise the stop could meet it
        // while it is still starting up.
        QTest::qWait(200);
        QVERIFY(e().parar());
        QCOMPARE(contagem(e(), "orvex_pcp.producao_automatica"), QString("0"));
        QCOMPARE(e().status(), QString("Parado"));
        QCOMPARE(e().textoBotao(), QString("Iniciar"));
        // The station starts again on the same port.
        QVERIFY(e().iniciar());
        // A reply on the second run shows that the first thread gave up the listening port.
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
    }

    // Stop then Start at once: the new thread listens only once the old one has let go.
    void pararEIniciarDeImediato()
    {
        QVERIFY(e().iniciar());
        QPointer<TThreadLeitura> antiga = ThreadLeituraAtual;
        auto *botao = e().janela()->findChild<QPushButton *>("btnInicio");
        // Two clicks with no event served between them: the first asks the thread to stop, the
        // second asks for a start before the window can have learned that the old thread is done.
        botao->click();
        botao->click();
        // The button already shows the running state although the new thread may not exist yet;
        // the start is remembered and carried out when the old one has finished.
        QCOMPARE(e().textoBotao(), QString("Parar"));
        QVERIFY(QTest::qWaitFor([&] { return ThreadLeituraAtual && ThreadLeituraAtual != antiga; }, 5000));
        // By the time a different thread is current, the old one must be finished or deleted. Two
        // living threads would compete for the same port.
        QVERIFY(antiga.isNull() || antiga->isFinished());
        QVERIFY(e().conectarControlador());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        QCOMPARE(e().status(), QString("ERP Disponível - Aguardando..."));
    }

    void limitesPeloPesoBrutoDoProduto_data()
    {
        QTest::addColumn<int>("gramas");
        QTest::addColumn<QString>("resposta");
        // No limits on the item: 70 % to 170 % of the product's 20 kg, after the 0.5 kg tare.
        QTest::newRow("13,9 kg líquido") << 14400 << "400: " + ERROR_0008;
        // 14500 g less 500 g is exactly 14 kg, 70 % of 20, and 34500 g gives exactly 34 kg, 170 %.
        // Both are accepted, so the limits belong to the range, and 100 g beyond either one is
        // refused.
        QTest::newRow("14 kg líquido") << 14500 << kOk;
        QTest::newRow("34 kg líquido") << 34500 << kOk;
        QTest::newRow("34,1 kg líquido") << 34600 << "400: " + ERROR_0009;
    }

    void limitesPeloPesoBrutoDoProduto()
    {
        QFETCH(int, gramas);
        QFETCH(QString, resposta);
        // Both limits must be null for the product's gross weight to be used; with the item's own
        // limits in place the 34 kg box would be refused.
        e().admin("update orvex_pcp.item_tabela_pcp set limite_minimo_peso = null, limite_maximo_peso = null");
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, gramas)), resposta);
    }

    void pesoPadraoVariavel_data()
    {
        QTest::addColumn<int>("gramas");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("gravado"); // peso | peso_padrao_real
        // The standard is 19 kg with 1 kg of variation each way, so 18 to 20 kg net. 19000 g gives
        // 18.5: the box is stored with the standard 19, and the measured 18.5 goes to
        // peso_padrao_real.
        QTest::newRow("dentro da faixa") << 19000 << kOk << "19|18.5";
        // 18500 g is 18 kg net, exactly on the lower bound and still accepted.
        QTest::newRow("no limite inferior") << 18500 << kOk << "19|18";
        // 21000 g is 20.5 kg net. That lies within the order's ordinary limits but outside the
        // standard's range, so the refusal is 0015 and not 0009.
        QTest::newRow("fora da faixa") << 21000 << "400: " + ERROR_0015 << "";
    }

    void pesoPadraoVariavel()
    {
        QFETCH(int, gramas);
        QFETCH(QString, resposta);
        QFETCH(QString, gravado);
        e().admin("update orvex_ven.produto set permite_peso_padrao = 1, tipo_peso_padrao = 'V', peso_liquido = 19,"
                  " variacao_peso_padrao_minimo = 1, variacao_peso_padrao_maximo = 1");
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, gramas)), resposta);
        QCOMPARE(e().valor("select peso::float8 || '|' || peso_padrao_real from orvex_pcp.lote_entrada"), gravado);
    }

    void inicioDoDiaDeProducao_data()
    {
        QTest::addColumn<QString>("relogio");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QString>("dia");
        // The production day changes at 06:00. One minute earlier the box belongs to the 14th,
        // both in its date and in the order chosen for it.
        QTest::newRow("05:59 é o dia anterior") << "2026-12-15 05:59:00" << "101" << "2026-12-14";
        QTest::newRow("06:00 é o dia") << "2026-12-15 06:00:00" << "102" << "2026-12-15";
    }

    void inicioDoDiaDeProducao()
    {
        QFETCH(QString, relogio);
        QFETCH(QString, ordem);
        QFETCH(QString, dia);
        // The existing orders are set to 'E' so that only the two dated ones remain to choose
        // from. unnest creates one item for each, 201 for order 101 and 202 for order 102, with
        // the same limits, so the date alone decides.
        e().admin("update orvex_pcp.tabela_pcp set situacao = 'E';"
                  " insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa, id_linha_producao,"
                  "   data_programacao, prioridade, situacao, operacao, origem) values"
                  "   (101, 'Dia 14', 1, 10, '2026-12-14', 1, 'A', 'P', 'P'),"
                  "   (102, 'Dia 15', 1, 10, '2026-12-15', 1, 'A', 'P', 'P');"
                  " insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto,"
                  "   situacao, prioridade_producao, id_processo, quantidade_produzir, tipo_unidade_medida,"
                  "   limite_minimo_peso, limite_maximo_peso, qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem)"
                  " select 100 + t, t, 1, 'A', 1, 1, 1000, 'P', 10, 30, 1, 20, 0.5 from unnest(array[101, 102]) t");
        e().ajustarSessao("orvex.relogio_fixo", relogio);
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        QCOMPARE(e().valor("select id_tabela_pcp || '|' || data_producao::date from orvex_pcp.lote_entrada"),
                 ordem + "|" + dia);
    }

    void escolhaDaOrdem_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("ordem");
        // Copied into a QString because the rows below join it to further SQL with +, which does
        // not work between two plain character pointers.
        const QString padrao = kOrdemPadraoDaEmpresa;
        const QString programada = "insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa,"
                                   " id_linha_producao, data_programacao, prioridade, situacao, operacao, origem)"
                                   " values (102, 'Do dia', 1, 10, '2026-12-15', 2, 'A', 'P', 'P');"
                                   " insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp,"
                                   " sequencial_produto, situacao, prioridade_producao, id_processo,"
                                   " quantidade_produzir, tipo_unidade_medida, limite_minimo_peso,"
                                   " limite_maximo_peso, qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem)"
                                   " values (202, 102, 1, 'A', 1, 1, 1000, 'P', 10, 30, 1, 20, 0.5);";
        QTest::newRow("só a genérica: busca por prioridade") << QString() << "100";
        // Order 50 has the lower id, but its item has priority 2. Expecting 100 shows that the tie
        // between the orders is settled by the item and not by the id.
        QTest::newRow("genéricas de mesma prioridade: a do item mais prioritário")
            << "insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa, id_linha_producao,"
               " data_programacao, prioridade, situacao, operacao, origem)"
               " values (50, 'Outra geral', 1, 10, null, 1, 'A', 'P', 'P');"
               " insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto,"
               " situacao, prioridade_producao, id_processo, quantidade_produzir, tipo_unidade_medida,"
               " limite_minimo_peso, limite_maximo_peso, qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem)"
               " values (150, 50, 1, 'A', 2, 1, 1000, 'P', 10, 30, 1, 20, 0.5);"
            << "100";
        // The company's default has priority 5 and is still chosen over generic order 100, so its
        // priority plays no part against generic orders.
        QTest::newRow("padrão da empresa dispensa a prioridade") << padrao << "103";
        // Against an order scheduled for the day the priorities do count: 2 for order 102 comes
        // before 5 for the default.
        QTest::newRow("padrão e programada: menor prioridade") << padrao + programada << "102";
        QTest::newRow("linha tipo I busca por prioridade")
            << padrao + "update orvex_pcp.linha_producao set tipo_processo = 'I';"
                        "update orvex_ven.linha set origem = 'I'; update orvex_pcp.tabela_pcp set origem = 'I';"
            << "100";
    }

    void escolhaDaOrdem()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, ordem);
        if (!preparo.isEmpty())
            e().admin(preparo);
        // Puts the station on the day order 102 is scheduled for; on another date the row with the
        // scheduled order would have a different result.
        e().ajustarSessao("orvex.relogio_fixo", "2026-12-15 10:00:00");
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        QCOMPARE(e().valor("select id_tabela_pcp from orvex_pcp.lote_entrada"), ordem);
    }

    // The candidate orders of one box are not written again for the next when they are the
    // same; when they change while the station runs, the next box follows the change.
    void ordemMudaDuranteAExecucao()
    {
        e().ajustarSessao("orvex.relogio_fixo", "2026-12-15 10:00:00");
        QVERIFY(e().iniciar());
        // Takes the box with the highest id, so each check looks at the one stored just before it.
        const QString ordemDaCaixa = "select id_tabela_pcp from orvex_pcp.lote_entrada"
                                     " where numero_caixa is not null order by id_lote_entrada desc limit 1";
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1002, 12, 15500)), kOk);
        QCOMPARE(e().valor(ordemDaCaixa), QString("100"));
        // Adds order 103 and makes it the default while the thread runs. The next box must use it,
        // which fails if the candidates of the previous box are reused without comparing.
        e().admin(kOrdemPadraoDaEmpresa);
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1003, 12, 15500)), kOk);
        QCOMPARE(e().valor(ordemDaCaixa), QString("103"));
        // The change back is tested as well: the default is removed and order 103 leaves situation
        // 'A', so the following box must return to 100 and not stay with the last choice.
        e().admin("update orvex_pcp.parametros set id_tabela_pcp = null;"
                  " update orvex_pcp.tabela_pcp set situacao = 'C' where id_tabela_pcp = 103");
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1004, 12, 15500)), kOk);
        QCOMPARE(e().valor(ordemDaCaixa), QString("100"));
    }

    void itemConcluidoPelaDecimaCaixa()
    {
        // Unit 'U' counts boxes, so the item is complete at ten whatever they weigh.
        e().admin("update orvex_pcp.item_tabela_pcp set tipo_unidade_medida = 'U', quantidade_produzir = 10");
        const QString situacao = "select situacao from orvex_pcp.item_tabela_pcp where id_item_tabela_pcp = 200";
        QVERIFY(e().iniciar());
        for (int i = 0; i < 10; ++i) {
            // Checked before each send, so the item is seen open after nine boxes and must close
            // with the tenth, neither earlier nor later. The pre-labels run from 1001 to 1010
            // because a used one would be refused.
            QCOMPARE(e().valor(situacao), QString("A"));
            QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001 + i, 12, 15500)), kOk);
        }
        QCOMPARE(e().valor(situacao), QString("C"));
        // With its only item complete, the product has no open order left, and the eleventh box
        // gets the same refusal as a product without one.
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1011, 12, 15500)), "400: " + ERROR_0006);
    }

    // The item's produced boxes and weight, kept by the box table's trigger, equal the sum over
    // its production boxes after every kind of write to them.
    void quantidadeProduzidaSegueAsCaixas()
    {
        // The reference value, computed from the boxes themselves. Only rows with producao = 1
        // count, and a null weight counts as a box that adds nothing.
        const QString soma = "select count(*) || '|' || coalesce(sum(peso), 0) from orvex_pcp.lote_entrada"
                             " where producao = 1 and id_item_tabela_pcp = %1";
        // An item that never had a box may have no row in the totals table, so a missing row is
        // read as 0|0.
        const QString total = "select coalesce((select caixas || '|' || peso from orvex_pcp.item_tabela_pcp_produzido"
                              " where id_item_tabela_pcp = %1), '0|0')";
        // Item -10 goes through 2 boxes and 12.5 kg, 2 and 10, 3 and 17, 2 and 17, 3 and 20, 2 and
        // 10, then 0. Item -20 starts with 1 box of 3 kg and loses it in the fifth step. Together
        // they cover insert, change of weight, of flag and of item, delete and truncate. The
        // negative ids keep clear of real ones.
        const QStringList passos{
            "insert into orvex_pcp.lote_entrada (id_lote_entrada, id_item_tabela_pcp, producao, peso)"
            " values (-1, -10, 1, 12.5), (-2, -10, 1, null), (-3, -10, 0, 7), (-4, -20, 1, 3)",
            "update orvex_pcp.lote_entrada set peso = 10 where id_lote_entrada = -1",
            "update orvex_pcp.lote_entrada set producao = 1 where id_lote_entrada = -3",
            "update orvex_pcp.lote_entrada set producao = 0 where id_lote_entrada = -2",
            "update orvex_pcp.lote_entrada set id_item_tabela_pcp = -10 where id_lote_entrada = -4",
            "delete from orvex_pcp.lote_entrada where id_lote_entrada = -1",
            "truncate orvex_pcp.lote_entrada cascade",
        };
        for (const QString &passo : passos) {
            e().admin(passo);
            // Both items are checked after each step, because moving a box has to lower one total
            // and raise the other.
            for (int item : {-10, -20}) {
                const QStringList esperado = e().valor(soma.arg(item)).split('|');
                const QStringList mantido = e().valor(total.arg(item)).split('|');
                QCOMPARE(mantido.value(0), esperado.value(0));
                // Weights are compared as numbers, since the kept total and the fresh sum may
                // print the same value with different trailing zeros.
                QVERIFY2(mantido.value(1).toDouble() == esperado.value(1).toDouble(),
                         qPrintable(passo + ": " + mantido.join('|') + " / " + esperado.join('|')));
            }
        }
    }

    void coresDaGrade()
    {
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        // The weight differs from the first reading, otherwise it would be dropped as a repeat and
        // leave no row to look at.
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15600)), "400: " + ERROR_0005);
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 9999, 12, 15600)), "400: " + ERROR_0004);
        auto *grade = e().janela()->findChild<QTableView *>("cxGrid1DBTableView1");
        QVERIFY(QTest::qWaitFor([&] { return grade->model()->rowCount() == 3; }, 5000));
        // Renders the grid and takes the colour of one pixel, so it tests what is painted and not
        // what the model says. Two pixels in from the left edge at mid height is meant to hit the
        // background, clear of the border and the text.
        const auto corDaLinha = [&](int linha) {
            const QRect r = grade->visualRect(grade->model()->index(linha, 0));
            return QColor(grade->viewport()->grab().toImage().pixel(r.left() + 2, r.center().y()));
        };
        auto *geral = e().janela()->findChild<QFrame *>("pnERROR_9999");
        auto *usada = e().janela()->findChild<QFrame *>("pnERROR_0005");
        // A refused box shows the weight it was read with.
        QCOMPARE(grade->model()->index(0, 4).data().toString(), QString("15,600"));
        QCOMPARE(grade->model()->index(1, 4).data().toString(), QString("15,600"));
        QCOMPARE(corDaLinha(0), QColor(255, 117, 117)); // newest first: ERROR_0004
        QCOMPARE(corDaLinha(1), QColor(255, 255, 128)); // ERROR_0005
        // The stored box is the oldest and so the last row. Its exact colour is left open; it only
        // has to differ from both error colours.
        QVERIFY(corDaLinha(2) != QColor(255, 117, 117) && corDaLinha(2) != QColor(255, 255, 128));
        // The legend panel is the source of the row colour. Giving it a new window colour must
        // recolour the matching rows with no other step, so the legend and the grid cannot
        // disagree.
        QPalette p = usada->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 255));
        usada->setPalette(p);
        QCOMPARE(corDaLinha(1), QColor(0, 0, 255));
        Q_UNUSED(geral);
    }
};

// Supplies main with a GUI application and runs the private slots. The class is declared in a
// source file, so its moc output has to be included after it for the signals and slots to link.
QTEST_MAIN(TstProducao)
#include "tst_producao.moc"

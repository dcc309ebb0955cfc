// The Torfresma controller simulator against a loopback server playing the station: the
// bytes it writes, how it reassembles and splits the station's unterminated answers, its
// deadlines, and the command-line program built on it. No database needed.
#include "ControladorTorfresma.h"
#include "EstacaoFalsa.h"
#include "OpcoesSimulador.h"
#include "TextoAnsi.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

// QTest data tables store their cells by metatype, so both types are declared here, at global
// scope, before a column can hold a script or an answer.
Q_DECLARE_METATYPE(EstacaoFalsa::Roteiro)
Q_DECLARE_METATYPE(EstacaoFalsa::Resposta)

namespace {
using Resposta = EstacaoFalsa::Resposta;
using Roteiro = EstacaoFalsa::Roteiro;

// The station's answers as they go on the wire, spelled as the station spells them.
const QByteArray OK_ANSI("200: Transa\xE7\xE3o OK");
// The literal is split after \xF3 because a hex escape takes as many hex digits as follow it: the
// d of "digo" would be read as part of the escape. The next constant is split before each a for
// the same reason, while \xE3o needs no split, since o is no hex digit.
const QByteArray ERRO_0004_ANSI("400: ERROR_0004: C\xF3" "digo n\xE3o gerado no encaixotamento (Caixa n\xE3o existe)");
const QByteArray ERRO_0026_ANSI("400: ERROR_0026: Falha comunica\xE7\xF5" "a balan\xE7" "a (ERRO10) Torfresma");
const QByteArray ERRO_9992_ANSI("400: ERROR_9992: Erro na impress\xE3o da etiqueta testeira");

// The same four answers as the controller must return them, already decoded to Unicode. Changing
// one text means changing its byte form above as well.
const QString OK = QStringLiteral("200: Transação OK");
const QString ERRO_0004 = QStringLiteral("400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
const QString ERRO_0026 = QStringLiteral("400: ERROR_0026: Falha comunicaçõa balança (ERRO10) Torfresma");
const QString ERRO_9992 = QStringLiteral("400: ERROR_9992: Erro na impressão da etiqueta testeira");

const QString LEITURA = QStringLiteral("0000001230000001001R1012%15500g");
const QString OUTRA_LEITURA = QStringLiteral("0000004560000001002R1008%9800g");

// An answer is a list of pieces, each holding bytes and the pause in ms before they are written.
// This makes a single piece with no pause.
Resposta inteira(const QByteArray &bytes) { return {{bytes, 0}}; }

// The answer cut at the given offsets, each piece written after the pause.
Resposta emPedacos(const QByteArray &bytes, QList<int> cortes, int pausaMs)
{
    Resposta r;
    int inicio = 0;
    // The end of the text is added as a last cut so the loop also emits the tail. The 17 bytes of
    // OK_ANSI cut at {10} give bytes 0 to 9 at once and bytes 10 to 16 after the pause. Cuts must
    // be in ascending order: a smaller one after a larger would give mid() a negative length,
    // which means everything up to the end.
    cortes << bytes.size();
    for (int corte : cortes) {
        r << EstacaoFalsa::Trecho{bytes.mid(inicio, corte - inicio), r.isEmpty() ? 0 : pausaMs};
        inicio = corte;
    }
    return r;
}

// The usual script: one answer per expected reading, no delay before the station can be reached,
// and the connection left open afterwards. Tests that need a late or a closing station build the
// Roteiro themselves.
Roteiro roteiro(QList<Resposta> respostas) { return Roteiro{std::move(respostas), 0, false}; }

bool conectar(ControladorTorfresma &c, const EstacaoFalsa &estacao)
{
    return c.conectar(QStringLiteral("127.0.0.1"), estacao.porta(), 5000);
}
}

// Qt Test runs each private slot as a test, and a slot named with the suffix _data fills the table
// whose rows the slot of the same name then runs through. The class has no fields, so tests share
// nothing: those that need a station or a controller create their own, and they can run alone or
// in any order.
class TstSim : public QObject {
    Q_OBJECT
private slots:
    void textoAnsi_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("reversivel");
        QTest::newRow("ascii") << "ERRO10 %15500g" << QByteArray("ERRO10 %15500g") << true;
        QTest::newRow("acentos do portugues") << QStringLiteral("ção ÇÃÕ óê")
                                              << QByteArray("\xE7\xE3o \xC7\xC3\xD5 \xF3\xEA") << true;
        // These 27 characters lie between 0x80 and 0x9F, where Windows-1252 differs from Latin-1.
        // A plain Latin-1 conversion would pass the accent row above and fail here.
        QTest::newRow("faixa propria do 1252")
            << QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
            << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                          "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F")
            << true;
        QTest::newRow("extremos do latin-1") << QStringLiteral("\u00A0ÿ") << QByteArray("\xA0\xFF") << true;
        // The five byte values that the previous row leaves out, as 1252 assigns them no
        // character. They map to the control codes of the same number, which keeps the whole byte
        // range reversible.
        QTest::newRow("bytes indefinidos passam como controles")
            << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << QByteArray("\x81\x8D\x8F\x90\x9D") << true;
        // Each character the code page lacks becomes one question mark. That loses the original,
        // so the row is marked as not reversible.
        QTest::newRow("fora da pagina") << QStringLiteral("ā日ł") << QByteArray("???") << false;
        QTest::newRow("fora do plano basico e um so caractere")
            << QStringLiteral("a\U0001F600b") << QByteArray("a?b") << false;
        QTest::newRow("vazio") << QString() << QByteArray() << true;
    }

    void textoAnsi()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, reversivel);
        QCOMPARE(TextoAnsi::codificar(texto), bytes);
        if (reversivel)
            QCOMPARE(TextoAnsi::decodificar(bytes), texto);
    }

    void textoAnsiTodosOsBytesIdaEVolta()
    {
        // A size of 256 shows that no byte is dropped or expanded, and encoding back to the same
        // bytes shows that no two bytes decode to the same character. The counter is an int
        // because an 8-bit one could never reach 256.
        QByteArray todos;
        for (int b = 0; b < 256; ++b)
            todos.append(char(b));
        const QString texto = TextoAnsi::decodificar(todos);
        QCOMPARE(texto.size(), 256);
        QCOMPARE(TextoAnsi::codificar(texto), todos);
    }

    void montarLeitura_data()
    {
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<qint64>("preEtiqueta");
        QTest::addColumn<int>("pecas");
        QTest::addColumn<qint64>("gramas");
        QTest::addColumn<QChar>("tipo");
        QTest::addColumn<QChar>("linha");
        QTest::addColumn<QString>("esperada");
        // QTest checks the type of each streamed value against its column, so the LL suffixes are
        // needed: a plain int in a qint64 column aborts the run.
        QTest::newRow("caixa comum") << 123LL << 1001LL << 12 << 15500LL << QChar('R') << QChar('1')
                                     << "0000001230000001001R1012%15500g";
        // Product and pre-label fill their 9 and 10 digits and run together with no separator, so
        // only the fixed widths tell them apart. The pre-label here also exceeds 32 bits. The
        // weight has no fixed width and simply grows to 1234567.
        QTest::newRow("campos cheios") << 999999999LL << 9999999999LL << 999 << 1234567LL << QChar('R')
                                       << QChar('1') << "9999999999999999999R1999%1234567g";
        QTest::newRow("outro tipo e linha") << 7LL << 42LL << 1 << 800LL << QChar('C') << QChar('2')
                                            << "0000000070000000042C2001%800g";
        // Padded fields keep their width at zero, while the unpadded weight still prints a single
        // 0.
        QTest::newRow("tudo zero") << 0LL << 0LL << 0 << 0LL << QChar('R') << QChar('1')
                                   << "0000000000000000000R1000%0g";
    }

    void montarLeitura()
    {
        QFETCH(qint64, produto);
        QFETCH(qint64, preEtiqueta);
        QFETCH(int, pecas);
        QFETCH(qint64, gramas);
        QFETCH(QChar, tipo);
        QFETCH(QChar, linha);
        QFETCH(QString, esperada);
        QCOMPARE(ControladorTorfresma::montarLeitura(produto, preEtiqueta, pecas, gramas, tipo, linha), esperada);
        if (tipo == QLatin1Char('R') && linha == QLatin1Char('1'))
            QCOMPARE(ControladorTorfresma::montarLeitura(produto, preEtiqueta, pecas, gramas), esperada);
    }

    void leituraNoFio_data()
    {
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("caixa") << LEITURA << LEITURA.toLatin1();
        for (const char *erro : {"ERRO1", "ERRO2", "ERRO10", "ERRO11"})
            QTest::newRow(erro) << QString::fromLatin1(erro) << QByteArray(erro);
        // The reading is encoded like other text: the euro sign becomes 0x80 and ā, which the page
        // lacks, becomes a question mark.
        QTest::newRow("texto fora do ascii") << QStringLiteral("ção€ā") << QByteArray("\xE7\xE3o\x80?");
    }

    // Exactly the text's bytes: no line end, no length prefix.
    void leituraNoFio()
    {
        QFETCH(QString, leitura);
        QFETCH(QByteArray, bytes);
        // The script holds one answer because one reading is sent. The inner block destroys the
        // controller before terminar() is asked for the received readings, so nothing more can be
        // written by then.
        EstacaoFalsa estacao(roteiro({inteira(OK_ANSI)}));
        {
            ControladorTorfresma c;
            QVERIFY2(conectar(c, estacao), qPrintable(c.ultimoErro()));
            bool respondeu = false;
            QCOMPARE(c.enviarLeitura(leitura, 5000, &respondeu), OK);
            QVERIFY(respondeu);
        }
        QCOMPARE(estacao.terminar(), QList<QByteArray>{bytes});
    }

    void respostaMontada_data()
    {
        QTest::addColumn<Roteiro>("script");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("ok inteiro") << roteiro({inteira(OK_ANSI)}) << OK;
        QTest::newRow("ok em dois pedacos") << roteiro({emPedacos(OK_ANSI, {10}, 80)}) << OK;
        // Sixteen cuts split the 17 bytes into single ones, 10 ms apart. The whole takes about 160
        // ms, but it is the gap between pieces that counts, not the total.
        QTest::newRow("ok byte a byte") << roteiro({emPedacos(OK_ANSI, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 10)}) << OK;
        QTest::newRow("erro 0004") << roteiro({inteira(ERRO_0004_ANSI)}) << ERRO_0004;
        QTest::newRow("erro 0026") << roteiro({inteira(ERRO_0026_ANSI)}) << ERRO_0026;
        // Byte 32 falls between \xE7 and \xF5 in "comunicaçõa", so the first piece ends in one
        // accented letter and the second starts with the next.
        QTest::newRow("erro 0026 cortado entre os acentos") << roteiro({emPedacos(ERRO_0026_ANSI, {32}, 80)}) << ERRO_0026;
        QTest::newRow("erro 0026 em tres pedacos") << roteiro({emPedacos(ERRO_0026_ANSI, {4, 20}, 100)}) << ERRO_0026;
        QTest::newRow("erro 9992") << roteiro({inteira(ERRO_9992_ANSI)}) << ERRO_9992;
    }

    // Pieces closer together than the quiet time make one answer, and nothing is left behind.
    void respostaMontada()
    {
        QFETCH(Roteiro, script);
        QFETCH(QString, esperada);
        EstacaoFalsa estacao(script);
        ControladorTorfresma c;
        QVERIFY2(conectar(c, estacao), qPrintable(c.ultimoErro()));
        bool respondeu = false;
        QCOMPARE(c.enviarLeitura(LEITURA, 5000, &respondeu), esperada);
        QVERIFY(respondeu);
        // A second wait finds nothing: the result is a null string and the flag goes from true
        // back to false, which shows that the call writes it in both cases.
        QCOMPARE(c.aguardarResposta(300, &respondeu), QString());
        QVERIFY(!respondeu);
    }

    void fimDaResposta_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("esperaSilencio");
        // The OK text is known in full, so its last byte ends the answer at once. Error texts vary
        // and have no terminator, so only silence can end them. The third row, "200: Trans", must
        // not be taken for a complete OK just because it begins like one.
        QTest::newRow("ok termina ao completar") << OK_ANSI << false;
        QTest::newRow("erro termina no silencio") << ERRO_0004_ANSI << true;
        QTest::newRow("comeco do ok termina no silencio") << OK_ANSI.left(10) << true;
    }

    void fimDaResposta()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, esperaSilencio);
        EstacaoFalsa estacao(roteiro({inteira(bytes)}));
        ControladorTorfresma c;
        // The quiet time is stretched to 1500 ms to keep the two outcomes well apart: an answer
        // that waits for silence takes at least 1400 ms, allowing for timer slack, and one that
        // ends on completion takes under 1000 ms.
        c.setSilencioMs(1500);
        QVERIFY2(conectar(c, estacao), qPrintable(c.ultimoErro()));
        QElapsedTimer relogio;
        relogio.start();
        bool respondeu = false;
        QCOMPARE(c.enviarLeitura(LEITURA, 10000, &respondeu), TextoAnsi::decodificar(bytes));
        QVERIFY(respondeu);
        if (esperaSilencio)
            QVERIFY2(relogio.elapsed() >= 1400, qPrintable(QString::number(relogio.elapsed())));
        else
            QVERIFY2(relogio.elapsed() < 1000, qPrintable(QString::number(relogio.elapsed())));
    }

    void semResposta_data()
    {
        QTest::addColumn<bool>("estacaoFecha");
        QTest::addColumn<int>("prazoMs");
        QTest::addColumn<int>("minimoMs");
        QTest::addColumn<int>("maximoMs");
        // With a silent station the call must use up its deadline: 600 ms asked, between 550 and
        // 2000 ms accepted. In the next row the deadline is 5000 ms but the call must be back
        // within 2500 ms, so it has to notice the closed connection instead of waiting it out.
        QTest::newRow("estacao calada espera o prazo") << false << 600 << 550 << 2000;
        QTest::newRow("estacao que fecha nao faz esperar") << true << 5000 << 0 << 2500;
    }

    void semResposta()
    {
        QFETCH(bool, estacaoFecha);
        QFETCH(int, prazoMs);
        QFETCH(int, minimoMs);
        QFETCH(int, maximoMs);
        // The list holds one empty answer, so the station takes the reading and writes nothing
        // back. The last field decides whether it then closes the connection.
        EstacaoFalsa estacao(Roteiro{{Resposta{}}, 0, estacaoFecha});
        ControladorTorfresma c;
        QVERIFY2(conectar(c, estacao), qPrintable(c.ultimoErro()));
        QElapsedTimer relogio;
        relogio.start();
        // Starts as true so that a call which leaves the flag untouched fails the test.
        bool respondeu = true;
        QCOMPARE(c.enviarLeitura(LEITURA, prazoMs, &respondeu), QString());
        const qint64 decorrido = relogio.elapsed();
        QVERIFY(!respondeu);
        QVERIFY(c.ultimoErro().isEmpty()); // it was sent
        QVERIFY2(decorrido >= minimoMs && decorrido <= maximoMs, qPrintable(QString::number(decorrido)));
        QCOMPARE(c.conectado(), !estacaoFecha);
    }

    void enviarSemConexao()
    {
        ControladorTorfresma c;
        bool respondeu = true;
        QCOMPARE(c.enviarLeitura(LEITURA, 1000, &respondeu), QString());
        QVERIFY(!respondeu);
        // An unsent reading and an unanswered one both return an empty string with the flag false.
        // Only ultimoErro() tells them apart: filled here, empty in semResposta().
        QVERIFY(!c.ultimoErro().isEmpty());
    }

    void conexaoTardia()
    {
        // The station becomes reachable only after 700 ms, so conectar() must hold out within its
        // 10 s deadline. The check below asks for just 500 ms because the station's delay may
        // already be running when the stopwatch starts.
        EstacaoFalsa estacao(Roteiro{{inteira(OK_ANSI)}, 700, false});
        ControladorTorfresma c;
        QElapsedTimer relogio;
        relogio.start();
        QVERIFY2(c.conectar(QStringLiteral("127.0.0.1"), estacao.porta(), 10000), qPrintable(c.ultimoErro()));
        QVERIFY(relogio.elapsed() >= 500);
        QVERIFY(c.conectado());
        QCOMPARE(c.enviarLeitura(LEITURA, 5000), OK);
    }

    void conexaoSemEstacao()
    {
        ControladorTorfresma c;
        QElapsedTimer relogio;
        relogio.start();
        // Nobody listens on this port, yet the attempt must last about the full 400 ms: a refused
        // connection does not end it early, which is also what lets a late station be found.
        QVERIFY(!c.conectar(QStringLiteral("127.0.0.1"), EstacaoFalsa::portaLivre(), 400));
        QVERIFY2(relogio.elapsed() >= 350 && relogio.elapsed() < 3000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(!c.conectado());
        QVERIFY(!c.ultimoErro().isEmpty());
    }

    void duasRespostasSeguidas_data()
    {
        QTest::addColumn<Roteiro>("script");
        Resposta juntas = inteira(OK_ANSI + ERRO_9992_ANSI);
        QTest::newRow("num so pedaco") << roteiro({juntas});
        // Two writes with no pause may reach the controller joined or apart, as TCP keeps no
        // message borders. Both cases must give the same two answers.
        QTest::newRow("duas escritas") << roteiro({Resposta{{OK_ANSI, 0}, {ERRO_9992_ANSI, 0}}});
        QTest::newRow("segunda depois do silencio") << roteiro({Resposta{{OK_ANSI, 0}, {ERRO_9992_ANSI, 400}}});
        // The pieces are "200: Tra", then the rest of the OK joined to "400: ERROR_9", then the
        // rest of the error. The middle piece completes one answer and starts the next, so the
        // controller must keep the surplus and go on adding to it.
        QTest::newRow("corte no meio do ok")
            << roteiro({Resposta{{OK_ANSI.left(8), 0}, {OK_ANSI.mid(8) + ERRO_9992_ANSI.left(12), 50}, {ERRO_9992_ANSI.mid(12), 50}}});
    }

    // A label failure after the box was recorded: the accepted-box answer first, the label
    // error after it, each handed out on its own.
    void duasRespostasSeguidas()
    {
        QFETCH(Roteiro, script);
        EstacaoFalsa estacao(script);
        ControladorTorfresma c;
        QVERIFY2(conectar(c, estacao), qPrintable(c.ultimoErro()));
        bool respondeu = false;
        // The split relies on the OK text being known in full: what follows it belongs to the next
        // answer, which aguardarResposta() hands out without a new reading being sent.
        QCOMPARE(c.enviarLeitura(LEITURA, 5000, &respondeu), OK);
        QVERIFY(respondeu);
        QCOMPARE(c.aguardarResposta(5000, &respondeu), ERRO_9992);
        QVERIFY(respondeu);
        QCOMPARE(c.aguardarResposta(300, &respondeu), QString());
        QVERIFY(!respondeu);
    }

    void sobraNaoViraRespostaDaProxima_data()
    {
        QTest::addColumn<Resposta>("primeira");
        // Here the surplus may already have been read along with the OK. In the next row it
        // arrives 50 ms later, when the first call has its answer, so both places where a leftover
        // can sit are covered.
        QTest::newRow("sobra no mesmo pedaco") << inteira(OK_ANSI + ERRO_9992_ANSI);
        QTest::newRow("sobra chegada depois") << Resposta{{OK_ANSI, 0}, {ERRO_9992_ANSI, 50}};
    }

    // The caller never asked for the label error; the next box must get its own answer.
    void sobraNaoViraRespostaDaProxima()
    {
        QFETCH(Resposta, primeira);
        EstacaoFalsa estacao(roteiro({primeira, inteira(ERRO_0004_ANSI)}));
        {
            ControladorTorfresma c;
            QVERIFY2(conectar(c, estacao), qPrintable(c.ultimoErro()));
            QCOMPARE(c.enviarLeitura(LEITURA, 5000), OK);
            // Long enough for the piece sent after 50 ms to arrive. msleep() runs no event loop,
            // so that piece stays unread until the next enviarLeitura(), which has to discard it
            // instead of returning it as the answer.
            QThread::msleep(300);
            QCOMPARE(c.enviarLeitura(OUTRA_LEITURA, 5000), ERRO_0004);
        }
        // The extra parentheses are needed because the preprocessor does not see braces as
        // grouping: the comma in the list would otherwise split the macro's argument.
        QCOMPARE(estacao.terminar(), (QList<QByteArray>{LEITURA.toLatin1(), OUTRA_LEITURA.toLatin1()}));
    }

    void opcoes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("porta");
        QTest::addColumn<QList<int>>("prazos"); // connect, reply, interval
        QTest::addColumn<QStringList>("leituras");
        // Only the port and a reading are given, so this row pins the defaults: local host, 15000
        // ms to connect, 5000 ms for a reply and no interval.
        QTest::newRow("padroes") << QStringList{"--port", "7001", "A"} << "127.0.0.1" << 7001
                                 << QList<int>{15000, 5000, 0} << QStringList{"A"};
        QTest::newRow("tudo dado")
            << QStringList{"--host", "10.0.0.5", "--port", "65535", "--connect-timeout", "100",
                           "--reply-timeout", "200", "--interval", "300", "A", "B"}
            << "10.0.0.5" << 65535 << QList<int>{100, 200, 300} << QStringList{"A", "B"};
        // Readings may stand before, between or after the options, and they keep the order in
        // which they were given.
        QTest::newRow("leituras entre opcoes") << QStringList{"A", "--port", "1", "B"} << "127.0.0.1" << 1
                                               << QList<int>{15000, 5000, 0} << QStringList{"A", "B"};
    }

    void opcoes()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, host);
        QFETCH(int, porta);
        QFETCH(QList<int>, prazos);
        QFETCH(QStringList, leituras);
        OpcoesSimulador o;
        QString erro;
        // The first argument stands for the program name, as in a real command line, and must not
        // turn up among the readings.
        QVERIFY2(o.interpretar(QStringList{"prog"} + args, &erro), qPrintable(erro));
        QCOMPARE(o.host, host);
        QCOMPARE(int(o.porta), porta);
        QCOMPARE((QList<int>{o.prazoConexaoMs, o.prazoRespostaMs, o.intervaloMs}), prazos);
        QCOMPARE(o.leituras, leituras);
    }

    void opcoesRecusadas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("motivo");
        // The expected text is only a fragment of the message. Range errors name the option in
        // Portuguese even when the English spelling was typed: --port is reported as --porta and
        // --reply-timeout as --prazo-resposta.
        QTest::newRow("sem porta") << QStringList{"A"} << "--porta is required";
        QTest::newRow("porta nao numerica") << QStringList{"--port", "x", "A"} << "--porta takes";
        // Zero and 65536 lie just outside the valid ports; 1 and 65535 are accepted in opcoes().
        QTest::newRow("porta zero") << QStringList{"--port", "0", "A"} << "--porta takes";
        QTest::newRow("porta grande demais") << QStringList{"--port", "65536", "A"} << "--porta takes";
        QTest::newRow("prazo negativo") << QStringList{"--port", "1", "--reply-timeout", "-1", "A"} << "--prazo-resposta takes";
        QTest::newRow("intervalo sem valor") << QStringList{"--port", "1", "A", "--interval"} << "Missing value after '--interval'";
        QTest::newRow("opcao desconhecida") << QStringList{"--port", "1", "--verbose", "A"} << "Unknown option 'verbose'";
        QTest::newRow("nada a enviar") << QStringList{"--port", "1"} << "no readings";
        QTest::newRow("arquivo inexistente") << QStringList{"--port", "1", "--file", "/nao/existe"} << "cannot read /nao/existe";
    }

    void opcoesRecusadas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, motivo);
        OpcoesSimulador o;
        QString erro;
        QVERIFY(!o.interpretar(QStringList{"prog"} + args, &erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
    }

    // The file's readings come first; blank lines, comments and Windows line ends are skipped.
    void opcoesComArquivo()
    {
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("leituras.txt"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Opened without the Text flag, so the mixed line ends reach the disk as written. The
        // spaces around B are trimmed, and the last line counts although no line end closes it.
        f.write("# turno da manha\r\nA\r\n\r\n   \n  B  \n#C\nERRO10");
        // Closing flushes the data to disk; the parser opens the file by its path and could
        // otherwise find it empty.
        f.close();
        OpcoesSimulador o;
        QString erro;
        QVERIFY2(o.interpretar({"prog", "Z", "--port", "1", "--file", caminho}, &erro), qPrintable(erro));
        // Z comes last although it was typed before --file.
        QCOMPARE(o.leituras, (QStringList{"A", "B", "ERRO10", "Z"}));
    }

    void programa_data()
    {
        QTest::addColumn<bool>("comEstacao");
        QTest::addColumn<Roteiro>("script");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("saida");
        // Expected exit codes in these rows: 0 when the readings were sent, even if refused or
        // unanswered, 1 for bad options, and 2 when the connection fails or is lost.
        QTest::newRow("aceita e recusa")
            << true << roteiro({inteira(OK_ANSI), inteira(ERRO_0026_ANSI)}) << QStringList{LEITURA, "ERRO10"} << 0
            << "-> " + LEITURA + "\n<- " + OK + "\n-> ERRO10\n<- " + ERRO_0026 + "\n";
        // The label error comes 20 ms after the OK and gets its own "<-" line, so the program must
        // go on listening after the first answer.
        QTest::newRow("etiqueta falhou")
            << true << roteiro({Resposta{{OK_ANSI, 0}, {ERRO_9992_ANSI, 20}}}) << QStringList{LEITURA} << 0
            << "-> " + LEITURA + "\n<- " + OK + "\n<- " + ERRO_9992 + "\n";
        QTest::newRow("sem resposta")
            << true << roteiro({Resposta{}}) << QStringList{"--reply-timeout", "300", LEITURA} << 0
            << "-> " + LEITURA + "\n<- (sem resposta)\n";
        // The station closes after the first reading. The second one must not be announced with
        // "->", because it can no longer be sent.
        QTest::newRow("conexao perdida")
            << true << Roteiro{{Resposta{}}, 0, true} << QStringList{"--reply-timeout", "2000", LEITURA, OUTRA_LEITURA} << 2
            << "-> " + LEITURA + "\n<- (sem resposta)\n";
        QTest::newRow("sem estacao") << false << Roteiro{} << QStringList{"--connect-timeout", "300", LEITURA} << 2
                                     << QString();
        QTest::newRow("opcao errada") << false << Roteiro{} << QStringList{"--interval", "x", LEITURA} << 1
                                      << QString();
    }

    void programa()
    {
        QFETCH(bool, comEstacao);
        QFETCH(Roteiro, script);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, saida);
        std::optional<EstacaoFalsa> estacao;
        if (comEstacao)
            estacao.emplace(script);
        // Rows without a station still get a real port number, one that nobody listens on.
        const quint16 porta = estacao ? estacao->porta() : EstacaoFalsa::portaLivre();
        QProcess p;
        // ORVEX_SIM_PROGRAMA must be defined by the build as a string literal with the program's
        // path. The row's own arguments follow the port.
        p.start(QStringLiteral(ORVEX_SIM_PROGRAMA), QStringList{"--port", QString::number(porta)} + args);
        // This blocks the thread without running its event loop, so the station must be able to
        // answer the program without it.
        QVERIFY(p.waitForFinished(30000));
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // The exit code means something only after a normal exit, hence the check before it.
        // QVERIFY2 is used here so that a failure shows what the program wrote to its error
        // output.
        QVERIFY2(p.exitCode() == status, qPrintable(erro));
        // The program prints UTF-8, although the same answers travel in the ANSI code page on the
        // wire.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), saida);
        // The error output must be empty on success and must say something on failure.
        QCOMPARE(erro.isEmpty(), status == 0);
    }
};

// Provides a main() with a QCoreApplication, so sockets and processes work without a display. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TstSim)
#include "tst_sim.moc"

// Scale frame parsing: positional and bracketed frames, stability, sequence numbers,
// stream cutting and the thread's scale step. No database needed.
#include "FormatoLocal.h"
#include "RotinasBalanca.h"
#include "TBalanca.h"

#include <QtTest>
#include <stdexcept>

namespace {
const QString STX(QChar(2));

// The usual positional scale: weight in positions 3 to 9 with three implied decimals.
void configurarPosicional(TBalanca &b)
{
    // Positions count from 1: in ST001.250kg, position 3 with length 7 covers 001.250.
    b.setPosicaoInicioPeso(3);
    b.setTamanhoPeso(7);
    b.setCasasDecimaisPeso(3);
    b.setUtilizaEstabilizacaoBalanca(0);
    b.setQuantidadeVerificacoesPeso(2);
}

void configurarProtocolo2(TBalanca &b)
{
    // No position, length or decimals are set here, because a bracketed frame marks its own limits
    // and carries its own decimal point.
    b.setProtocoloCapturaPeso(2);
    b.setUtilizaEstabilizacaoBalanca(1);
}

QString repetir(QChar c, int n) { return QString(n, c); }
}

class TstBalanca : public QObject {
    Q_OBJECT
private slots:
    void apenasNumeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("misto") << "a1b2 3,4.5-" << "12345";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("sem digitos") << "abc" << "";
        // The first two are Arabic-Indic digits. Only 0 to 9 of ASCII count, so just the 3
        // remains.
        QTest::newRow("outros algarismos unicode") << QString::fromUtf8("١٢3") << "3";
    }

    void apenasNumeros()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(ApenasNumeros(texto), esperado);
    }

    void converterNumero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("esperado");
        QTest::newRow("inteiro") << "0000012345" << 12345.0;
        QTest::newRow("virgula decimal") << "12,5" << 12.5;
        // The dot groups thousands and the comma starts the decimals, so 1.234,5 is 1234.5.
        QTest::newRow("milhar e decimal") << "1.234,5" << 1234.5;
        QTest::newRow("negativo com brancos") << " -3,25 " << -3.25;
        // From here on the text is no number, so the result is the fallback of -1.0 that
        // converterNumero passes in.
        QTest::newRow("vazio") << "" << -1.0;
        QTest::newRow("letras") << "12A" << -1.0;
        // Common number parsers accept nan and inf as words. Letting them through would put a
        // value that is not finite into the weight.
        QTest::newRow("nan") << "nan" << -1.0;
        QTest::newRow("infinito") << "inf" << -1.0;
    }

    void converterNumero()
    {
        QFETCH(QString, texto);
        QFETCH(double, esperado);
        QCOMPARE(ConverterNumero(texto, -1.0), esperado);
    }

    void converterNumeroIgnoraFormatoDaEstacao()
    {
        FormatoLocal &formato = FormatoLocal::atual();
        // The format is shared by the whole process, so the test keeps a copy, swaps the two
        // separators and expects the conversion to ignore the swap.
        const FormatoLocal original = formato;
        formato.separadorDecimal = QLatin1Char('.');
        formato.separadorMilhar = QLatin1Char(',');
        const double valor = ConverterNumero(QStringLiteral("1.234,5"), -1.0);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the swapped separators to the tests that follow.
        formato = original;
        QCOMPARE(valor, 1234.5);
    }

    void pesoPosicional_data()
    {
        QTest::addColumn<QString>("quadro");
        QTest::addColumn<double>("peso");
        // Each frame follows one of 9.999, so a refused field shows as 9.999.
        QTest::newRow("ponto decimal") << "ST001.250kg" << 1.25;
        // Blanks around the number are accepted; the row with a blank between digits shows that
        // one inside it is not.
        QTest::newRow("branco no campo") << "ST 1.250 kg" << 1.25;
        // The field is 0012,50. Without the comma it is 001250, and three implied decimals make it
        // 1.25.
        QTest::newRow("virgula descartada") << "ST0012,50kg" << 1.25;
        // The comma does not place the decimals: 01,2500 becomes 012500, and 12500 / 1000 is 12.5,
        // not 1.25.
        QTest::newRow("decimais implicitos decidem") << "ST01,2500" << 12.5;
        // Line breaks go before positions are counted. Otherwise the leading pair would push the
        // field two characters to the right.
        QTest::newRow("quebras de linha removidas") << "\r\nST001.250kg\r\n" << 1.25;
        QTest::newRow("um ponto a mais recusa o campo") << "ST01.2.30" << 9.999;
        QTest::newRow("pontos demais") << "ST1.2.3.4kg" << 9.999;
        QTest::newRow("sinal duplo") << "ST--1.25kg" << 9.999;
        QTest::newRow("letra no campo") << "ST12A50kg" << 9.999;
        QTest::newRow("branco no meio do numero") << "ST  12 50" << 9.999;
        QTest::newRow("duas virgulas") << "ST1,2,500" << 9.999;
        QTest::newRow("so brancos") << "ST       " << 9.999;
        QTest::newRow("quadro vazio") << "" << 9.999;
        // Two characters end before position 3, so the field is empty and the earlier weight
        // stays.
        QTest::newRow("quadro curto") << "ST" << 9.999;
    }

    void pesoPosicional()
    {
        QFETCH(QString, quadro);
        QFETCH(double, peso);
        TBalanca b;
        configurarPosicional(b);
        // Gives the parser a known weight first. A refused field must leave it alone, neither
        // clearing it nor storing part of a number.
        b.processarString(QStringLiteral("ST009.999kg"));
        b.processarString(quadro);
        QCOMPARE(b.Peso(), peso);
        QVERIFY(b.StringProcessada()); // positional frames are always taken
    }

    void parametrosForaDeFaixa_data()
    {
        QTest::addColumn<int>("posicao");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<double>("peso");
        // The frame used is 001250kg, so a start at or below 1 reads 001250, and three decimals
        // give 1.25.
        QTest::newRow("posicao zero le do inicio") << 0 << 6 << 3 << 1.25;
        QTest::newRow("posicao negativa le do inicio") << -5 << 6 << 3 << 1.25;
        QTest::newRow("posicao alem do quadro") << 400 << 6 << 3 << 9.999;
        // A negative length yields no field, so the weight of the first frame stays.
        QTest::newRow("tamanho negativo") << 1 << -3 << 3 << 9.999;
        // Negative decimals multiply: 1250 / 10^-2 is 125000.
        QTest::newRow("decimais negativos") << 1 << 6 << -2 << 125000.0;
        // 10^-32768 is too small for a double and becomes 0. The division would have no finite
        // result, so the old weight must stay.
        QTest::newRow("decimais que dividiriam por zero") << 1 << 6 << -32768 << 9.999;
        // 10^32767 overflows to infinity and 1250 divided by it is 0. That is a finite value, so
        // it replaces the 9.999.
        QTest::newRow("decimais enormes") << 1 << 6 << 32767 << 0.0;
    }

    void parametrosForaDeFaixa()
    {
        QFETCH(int, posicao);
        QFETCH(int, tamanho);
        QFETCH(int, decimais);
        QFETCH(double, peso);
        TBalanca b;
        configurarPosicional(b);
        b.processarString(QStringLiteral("ST009.999kg"));
        // Changed only after the first frame, which needs the good settings to store 9.999.
        b.setPosicaoInicioPeso(qint16(posicao));
        b.setTamanhoPeso(qint16(tamanho));
        b.setCasasDecimaisPeso(qint16(decimais));
        b.processarString(QStringLiteral("001250kg"));
        QCOMPARE(b.Peso(), peso);
    }

    void estabilidade_data()
    {
        QTest::addColumn<int>("utilizaEstabilizacao");
        QTest::addColumn<int>("verificacoes");
        QTest::addColumn<bool>("prt1");
        QTest::addColumn<int>("posicaoCaracter");
        QTest::addColumn<QStringList>("quadros");
        QTest::addColumn<QList<bool>>("estavel");
        const QString a = QStringLiteral("ST001.250kg");
        const QString b = QStringLiteral("ST001.300kg");
        // Two checks mean two repeats after the first reading: the third equal frame is stable,
        // and a new weight starts the count again.
        QTest::newRow("terceiro igual") << 0 << 2 << false << 0 << QStringList{a, a, a, a, b, b}
                                        << QList<bool>{false, false, true, true, false, false};
        QTest::newRow("uma repeticao basta") << 0 << 1 << false << 0 << QStringList{a, a, b}
                                             << QList<bool>{false, true, false};
        // With neither a stability character nor a number of repeats to reach, equal frames alone
        // never make the weight stable.
        QTest::newRow("sem criterio nunca estavel") << 0 << 0 << false << 0 << QStringList{a, a, a}
                                                    << QList<bool>{false, false, false};
        QTest::newRow("prt1 sempre estavel") << 0 << 0 << true << 0 << QStringList{a, b}
                                             << QList<bool>{true, true};
        // The character is judged frame by frame, so an M between two S frames clears the flag and
        // the next S sets it at once.
        QTest::newRow("caracter S estavel, M nao") << 1 << 0 << false << 1
                                                   << QStringList{a, QStringLiteral("MT001.250kg"), a}
                                                   << QList<bool>{true, false, true};
        // Unlike the weight, the character is looked up before line breaks are removed. Position 1
        // holds the line feed here, so the frame is not stable.
        QTest::newRow("caracter le o quadro com quebras") << 1 << 0 << false << 1
                                                          << QStringList{QStringLiteral("\nST001.250kg")}
                                                          << QList<bool>{false};
        // Position 40 lies past the 11 characters of the frame, which counts as not stable and is
        // no error.
        QTest::newRow("caracter fora do quadro") << 1 << 0 << false << 40 << QStringList{a}
                                                 << QList<bool>{false};
    }

    void estabilidade()
    {
        QFETCH(int, utilizaEstabilizacao);
        QFETCH(int, verificacoes);
        QFETCH(bool, prt1);
        QFETCH(int, posicaoCaracter);
        QFETCH(QStringList, quadros);
        QFETCH(QList<bool>, estavel);
        TBalanca b;
        configurarPosicional(b);
        // These calls replace values that configurarPosicional has just set, so they must come
        // after it.
        b.setUtilizaEstabilizacaoBalanca(qint16(utilizaEstabilizacao));
        b.setQuantidadeVerificacoesPeso(qint16(verificacoes));
        b.setUtilizaProtocoloPrt1(prt1);
        b.setPosicaoCaracterEstabilizacao(qint16(posicaoCaracter));
        b.setCaracterPesoEstavel(QStringLiteral("S"));
        for (int i = 0; i < quadros.size(); ++i) {
            b.processarString(quadros.at(i));
            QVERIFY2(b.PesoEstavel() == estavel.at(i), qPrintable(QStringLiteral("quadro %1").arg(i + 1)));
        }
    }

    void tamanhoBuffer()
    {
        TBalanca b;
        configurarPosicional(b);
        // Longer than the frame on purpose: the field then runs to the end of the text, so any
        // character left beyond the frame length would land in it.
        b.setTamanhoPeso(20);
        b.setTamanhoBuffer(12);
        b.processarString(QStringLiteral("ST0000012500"));
        QCOMPARE(b.Peso(), 12.5);
        QVERIFY(b.StringProcessada());
        // With 11 characters where 12 are required, the frame is not taken and the weight stays at
        // 12.5.
        b.processarString(QStringLiteral("ST000009999"));
        QCOMPARE(b.Peso(), 12.5);
        QVERIFY(!b.StringProcessada());
        // The trailing letters would spoil the field if the frame were not cut first.
        b.processarString(QStringLiteral("ST0000003000XY"));
        QCOMPARE(b.Peso(), 3.0);
        QVERIFY(b.StringProcessada());
    }

    void protocolo2Aceita_data()
    {
        QTest::addColumn<QString>("quadro");
        QTest::addColumn<double>("peso");
        QTest::addColumn<bool>("estavel");
        QTest::newRow("estavel") << "[1.500]" << 1.5 << true;
        // The U marks a weight still in motion: the value is taken, but the weight is not reported
        // as stable.
        QTest::newRow("em movimento") << "[U1.500]" << 1.5 << false;
        QTest::newRow("negativo") << "[-0.250]\r\n" << -0.25 << true;
        QTest::newRow("sem decimais") << "[12]" << 12.0 << true;
    }

    void protocolo2Aceita()
    {
        QFETCH(QString, quadro);
        QFETCH(double, peso);
        QFETCH(bool, estavel);
        TBalanca b;
        configurarProtocolo2(b);
        // The first two equal frames only count towards confirmation. The weight must stay 0 until
        // the third, so one damaged frame cannot change it.
        for (int i = 1; i <= 2; ++i) {
            b.processarString(quadro);
            QVERIFY(!b.StringProcessada());
            QCOMPARE(b.Peso(), 0.0);
        }
        b.processarString(quadro);
        QVERIFY(b.StringProcessada());
        QCOMPARE(b.Peso(), peso);
        QCOMPARE(b.PesoEstavel(), estavel);
        // Once confirmed, further equal frames are taken at once, without a new count of three.
        b.processarString(quadro);
        QVERIFY(b.StringProcessada());
    }

    void protocolo2Recusa_data()
    {
        QTest::addColumn<QString>("quadro");
        // Two frames in one text are refused as a whole; the parser must not pick the first and go
        // on.
        QTest::newRow("dois quadros colados") << "[1.5][1.5]";
        QTest::newRow("dois pontos") << "[1.5.0]";
        QTest::newRow("U no meio") << "[1U.5]";
        QTest::newRow("dois U") << "[UU1.5]";
        QTest::newRow("nao numerico") << "[abc]";
        QTest::newRow("nan") << "[nan]";
        QTest::newRow("vazio") << "";
    }

    void protocolo2Recusa()
    {
        QFETCH(QString, quadro);
        TBalanca b;
        configurarProtocolo2(b);
        // Three rounds, because a readable frame would be accepted on the third. A single round
        // would prove nothing.
        for (int i = 0; i < 3; ++i) {
            b.processarString(quadro);
            QVERIFY(!b.StringProcessada());
            QVERIFY(std::isfinite(b.Peso()));
            // 1.5 is what a partial reading of the glued frames would give.
            QVERIFY(b.Peso() != 1.5);
        }
    }

    void protocolo2MudancaDePesoReiniciaConfirmacao()
    {
        TBalanca b;
        configurarProtocolo2(b);
        // The change to 2.0 restarts the count, so the fourth and fifth frames are not taken
        // although 1.0 was already confirmed.
        const QStringList quadros{"[1.0]", "[1.0]", "[1.0]", "[2.0]", "[2.0]", "[2.0]"};
        const QList<bool> aceitos{false, false, true, false, false, true};
        for (int i = 0; i < quadros.size(); ++i) {
            b.processarString(quadros.at(i));
            QVERIFY2(b.StringProcessada() == aceitos.at(i), qPrintable(QString::number(i + 1)));
        }
        QCOMPARE(b.Peso(), 2.0);
    }

    void numeroDeSequencia()
    {
        TBalanca b;
        configurarPosicional(b);
        // The frames here carry six weight digits after the number and a blank, as in 16 000100.
        b.setTamanhoPeso(6);
        b.setFormaEnvioPeso(1);
        b.setPosicaoInicioIndicadorPesagem(1);
        b.processarString(QStringLiteral("16 000100"));
        b.processarString(QStringLiteral("16 000100"));
        // The repeated number 16 lets the weight through: 100 / 1000 is 0.1.
        QCOMPARE(b.Peso(), 0.1);

        // A number not seen before announces a new weighing. That frame reports weight 0 as stable
        // and processed, and its own 000150 is held back until the number repeats.
        b.processarString(QStringLiteral("17 000150\r\n"));
        QCOMPARE(b.Peso(), 0.0);
        QVERIFY(b.PesoEstavel());
        QVERIFY(b.StringProcessada());
        // The length counts the blank: 17 plus the blank is 3, so the weight starts at 1 + 3 = 4.
        // The parser overwrites the start position configured earlier.
        QCOMPARE(b.TamanhoIndicadorPesagem(), qint16(3));
        QCOMPARE(b.PosicaoInicioPeso(), qint16(4));

        b.processarString(QStringLiteral("17 000150"));
        QCOMPARE(b.Peso(), 0.15);
        QVERIFY(b.PesoEstavel());
        QVERIFY(b.StringProcessada());

        // An unreadable number is taken as the last one seen: no new weighing.
        b.processarString(QStringLiteral("1A 000200"));
        QCOMPARE(b.Peso(), 0.2);
        // Without a blank the number has no length and the weight starts at the number.
        b.processarString(QStringLiteral("000300"));
        QCOMPARE(b.TamanhoIndicadorPesagem(), qint16(0));
        QCOMPARE(b.PosicaoInicioPeso(), qint16(1));
        QCOMPARE(b.Peso(), 0.3);
    }

    void geraStringLeitura_data()
    {
        QTest::addColumn<int>("tamanhoBuffer");
        QTest::addColumn<int>("caracterInicio");
        QTest::addColumn<QStringList>("recebidos");
        QTest::addColumn<QStringList>("quadros");
        QTest::addColumn<QString>("restante");
        const QString q25 = repetir(QLatin1Char('a'), 25);
        const QString r25 = repetir(QLatin1Char('b'), 25);
        // Fewer than 25 characters are left untouched, even when every one of them is a start
        // character.
        QTest::newRow("menos de 25 nao mexe") << 0 << 2 << QStringList{STX.repeated(24)} << QStringList{""}
                                              << STX.repeated(24);
        // What stands before the start character is dropped, the start character is not part of
        // the frame, and the rest waits for the next call.
        QTest::newRow("quadro no meio") << 0 << 2 << QStringList{"xx" + STX + q25 + "yy"} << QStringList{q25}
                                        << "yy";
        // The first piece has only 13 characters and the empty one adds nothing. The frame comes
        // out when the last 15 arrive.
        QTest::newRow("quadro em dois pedacos") << 0 << 2
                                                << QStringList{"zz" + STX + q25.left(10), "", q25.mid(10)}
                                                << QStringList{"", "", q25} << "";
        // One character short of a frame: the text before the start character goes, but the start
        // and its 24 characters must be kept.
        QTest::newRow("parcial descarta o que vem antes") << 0 << 2 << QStringList{"zzz" + STX + q25.left(24)}
                                                          << QStringList{""} << STX + q25.left(24);
        // A call returns at most one frame, so the second is fetched by a call that brings no new
        // data.
        QTest::newRow("dois quadros num recebimento") << 0 << 2 << QStringList{STX + q25 + STX + r25, ""}
                                                      << QStringList{q25, r25} << "";
        QTest::newRow("sem inicio guarda os 200 ultimos") << 0 << 2
                                                          << QStringList{repetir(QLatin1Char('c'), 100) + repetir(QLatin1Char('d'), 200)}
                                                          << QStringList{""} << repetir(QLatin1Char('d'), 200);
        QTest::newRow("tamanho configurado") << 5 << 2 << QStringList{STX + QStringLiteral("12345678")}
                                             << QStringList{"12345"} << "678";
        QTest::newRow("tamanho negativo vale 25") << -3 << 2 << QStringList{STX + q25} << QStringList{q25} << "";
        // The start character and 250 letters stay although they exceed 200. Cutting there would
        // lose a frame of 300 for good.
        QTest::newRow("quadro maior que o limite") << 300 << 2
                                                   << QStringList{STX + repetir(QLatin1Char('e'), 250), repetir(QLatin1Char('e'), 50)}
                                                   << QStringList{"", repetir(QLatin1Char('e'), 300)} << "";
        // No character can have this code, so no start is ever found and only the last 200 of the
        // 250 letters stay.
        QTest::newRow("codigo de inicio invalido") << 0 << 0x110000 << QStringList{repetir(QLatin1Char('f'), 250)}
                                                   << QStringList{""} << repetir(QLatin1Char('f'), 200);
    }

    void geraStringLeitura()
    {
        QFETCH(int, tamanhoBuffer);
        QFETCH(int, caracterInicio);
        QFETCH(QStringList, recebidos);
        QFETCH(QStringList, quadros);
        QFETCH(QString, restante);
        TBalanca b;
        b.setTamanhoBuffer(qint16(tamanhoBuffer));
        b.setCaracterInicioString(caracterInicio);
        // All pieces go to the same parser, whose buffer carries over from one call to the next.
        for (int i = 0; i < recebidos.size(); ++i)
            QCOMPARE(b.geraStringLeitura(recebidos.at(i)), quadros.at(i));
        QCOMPARE(b.bufferSerial(), restante);
    }

    void fluxoLongoFicaLimitado()
    {
        TBalanca b;
        b.setCaracterInicioString(2);
        // Each piece has 1000 characters and ends in the start of a frame, which the next piece
        // completes with 23 nines.
        const QString pedaco = repetir(QLatin1Char('9'), 997) + STX + QStringLiteral("12");
        int quadros = 0;
        for (int i = 0; i < 2000; ++i) {
            if (b.geraStringLeitura(pedaco).size() == 25)
                ++quadros;
            // After a cut, 974 nines and the new three-character start remain, so the limit must
            // also hold in calls that return a frame, and must keep the tail.
            QVERIFY(b.bufferSerial().size() <= 200);
        }
        // The first piece completes nothing; each of the other 1999 completes the frame begun
        // before it.
        QCOMPARE(quadros, 1999);
    }

    void leituraGenericaInativa()
    {
        TBalanca b;
        configurarPosicional(b);
        TPesagemLeitura pesagem;
        pesagem.Peso_Gravar = 7.0;
        // QFAIL returns only from the lambda, but it still marks the test as failed.
        pesagem.esperar = [](int) { QFAIL("não deveria esperar"); };
        QCOMPARE(b.LeituraGenerica(QStringLiteral("ST001.250kg"), pesagem), QString());
        QCOMPARE(b.Peso(), 0.0);
        QCOMPARE(pesagem.Peso_Gravar, 7.0);
    }

    void leituraGenericaAtiva()
    {
        TBalanca b;
        configurarProtocolo2(b);
        TPesagemLeitura pesagem;
        pesagem.pesagemAtiva = true;
        pesagem.TempoEspera = 35;
        int esperou = -1;
        // Records the requested time instead of sleeping, so the test can check that TempoEspera
        // is passed on.
        pesagem.esperar = [&esperou](int ms) { esperou = ms; };
        // Not yet accepted: the step still hands back what the parser holds.
        QCOMPARE(b.LeituraGenerica(QStringLiteral("[1.250]"), pesagem), QStringLiteral("0"));
        QCOMPARE(esperou, 35);
        b.LeituraGenerica(QStringLiteral("[1.250]"), pesagem);
        // The third equal frame confirms the weight, which comes back as text with a decimal comma
        // and without trailing zeros.
        QCOMPARE(b.LeituraGenerica(QStringLiteral("[1.250]"), pesagem), QStringLiteral("1,25"));
        QCOMPARE(pesagem.Peso_Gravar, 1.25);
    }

    void leituraGenericaFalhaAvisaOperador()
    {
        TBalanca b;
        TPesagemLeitura pesagem;
        pesagem.pesagemAtiva = true;
        pesagem.Peso_Gravar = 7.0;
        // Throws from inside the step, so the test shows that LeituraGenerica catches the
        // exception itself and does not pass it to its caller.
        pesagem.esperar = [](int) { throw std::runtime_error("porta fechada"); };
        QString aviso;
        pesagem.avisarOperador = [&aviso](const QString &texto) { aviso = texto; };
        QCOMPARE(b.LeituraGenerica(QStringLiteral("[1.250]"), pesagem), QString());
        QCOMPARE(aviso, QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro: porta fechada"));
        // The earlier 7.0 must not survive a failed reading, or it could be taken for the weight
        // of this one.
        QCOMPARE(pesagem.Peso_Gravar, 0.0);
    }
};

// Builds a main without a graphical application, so the tests run on a machine with no display.
QTEST_GUILESS_MAIN(TstBalanca)
#include "tst_balanca.moc"

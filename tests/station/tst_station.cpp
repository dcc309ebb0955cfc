// The station's error texts and the grid's colour groups.
#include "MensagensErro.h"
#include "TextosRecebidos.h"

#include <QtTest>

using namespace MensagensErro;

class TstStation : public QObject {
    Q_OBJECT
private slots:
    void textosMontados()
    {
        QCOMPARE(erroTamanhoLeitura("12345678901234567890ABCD"),
                 QString("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.: "
                         "12345678901234567890ABCD"));
        QCOMPARE(erroOrdemPendente("1234", 1520.456),
                 QString("ERROR_0022: Operação não permitida! A O.P ( 1234 ), falta pesar 1.520,46 Kg, "
                         "é necessário concluir a mesma!"));
    }

    void codigosComecamComDezCaracteres()
    {
        const QStringList todas{ERROR_0001, ERROR_0002, ERROR_0003, ERROR_0004, ERROR_0005, ERROR_0006, ERROR_0007,
                                ERROR_0008, ERROR_0009, ERROR_0010, ERROR_0011, ERROR_0012, ERROR_0013, ERROR_0014,
                                ERROR_0015, ERROR_0016, ERROR_0017, ERROR_0018, ERROR_0019, ERROR_0020, ERROR_0021,
                                ERROR_0022, ERROR_0023, ERROR_0024, ERROR_0025, ERROR_0026, ERROR_0027, ERROR_9992,
                                ERROR_9993, ERROR_9994, ERROR_9995, ERROR_9996, ERROR_9997, ERROR_9998, ERROR_9999};
        QSet<int> codigos;
        for (const QString &m : todas) {
            QVERIFY2(QRegularExpression("^ERROR_\\d{4}: \\S").match(m).hasMatch(), qPrintable(m));
            codigos.insert(codigoDaMensagem(m));
        }
        QCOMPARE(codigos.size(), todas.size());
    }

    void corDaLinha_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("cor");
        QTest::newRow("caixa já utilizada") << ERROR_0005 << int(CorMensagem::CaixaJaUtilizada);
        QTest::newRow("aplipack") << ERROR_0023 << int(CorMensagem::ErroGeral);
        QTest::newRow("primeiro código") << ERROR_0001 << int(CorMensagem::ErroGeral);
        QTest::newRow("geral") << ERROR_9999 << int(CorMensagem::ErroGeral);
        QTest::newRow("sucesso") << "Gerado Lote Entrada" << int(CorMensagem::Nenhuma);
        QTest::newRow("ERROR fora do início") << "Falha: ERROR_0005 x" << int(CorMensagem::Nenhuma);
        QTest::newRow("espaços em volta") << "  " + ERROR_0005 + "  " << int(CorMensagem::CaixaJaUtilizada);
        QTest::newRow("vazia") << "" << int(CorMensagem::Nenhuma);
        QTest::newRow("código zero") << "ERROR_0000: x" << int(CorMensagem::Nenhuma);
    }

    // Supplier messages wait in order up to the bound; past it the event is told so (and logs
    // the refusal). A new thread's start empties everything, the last text taken too.
    void filaDoFornecedor()
    {
        TextosRecebidos textos;
        for (int i = 0; i < TextosRecebidos::kLimiteFila; ++i)
            QVERIFY(textos.enfileirar(TextosRecebidos::ServidorAutomatizacao, QString::number(i), quint64(i % 2)));
        QVERIFY(!textos.enfileirar(TextosRecebidos::ServidorAutomatizacao, "cheia", 0));
        QVERIFY(textos.enfileirar(TextosRecebidos::ClienteAutomatizacao, "outra fila", 0));
        TextosRecebidos::Mensagem m;
        QVERIFY(textos.retirarMensagem(TextosRecebidos::ServidorAutomatizacao, m));
        QCOMPARE(m.texto + "|" + QString::number(m.origem), QString("0|0"));
        QVERIFY(textos.retirarMensagem(TextosRecebidos::ServidorAutomatizacao, m));
        QCOMPARE(m.texto + "|" + QString::number(m.origem), QString("1|1"));
        textos.guardar(TextosRecebidos::ControleValor, "última");
        textos.guardar(TextosRecebidos::ComPortLeitor, "leitor");
        textos.limparRecebidos();
        QVERIFY(!textos.retirarMensagem(TextosRecebidos::ServidorAutomatizacao, m));
        QVERIFY(!textos.retirarMensagem(TextosRecebidos::ClienteAutomatizacao, m));
        QCOMPARE(textos.ler(TextosRecebidos::ComPortLeitor), QString());
        QCOMPARE(textos.ler(TextosRecebidos::ControleValor), QString());
    }

    // The TCP scale streams while the station idles; its slot keeps only the newest text, so
    // the next weighing window starts on the current frames.
    void textoDaBalancaTcpLimitado_data()
    {
        QTest::addColumn<QStringList>("recebidos");
        QTest::addColumn<QString>("guardado");
        QStringList quadros;
        for (int i = 0; i < 1000; ++i)
            quadros << QStringLiteral("\x02ST,GS,%1kg\r").arg(i, 8, 10, QLatin1Char('0'));
        const QString todos = quadros.join(QString());
        QTest::newRow("abaixo do limite, inteiro") << QStringList{"\x02ST,GS,", "  12.500kg\r"}
                                                   << "\x02ST,GS,  12.500kg\r";
        QTest::newRow("parado: ficam os quadros mais novos") << quadros << todos.right(TextosRecebidos::kLimiteTexto);
        QTest::newRow("um recebimento maior que o limite")
            << QStringList{"velho", todos} << todos.right(TextosRecebidos::kLimiteTexto);
    }

    void textoDaBalancaTcpLimitado()
    {
        QFETCH(QStringList, recebidos);
        QFETCH(QString, guardado);
        TextosRecebidos textos;
        for (const QString &t : recebidos)
            textos.acrescentar(TextosRecebidos::ClienteBalanca, t);
        const QString tomado = textos.retirar(TextosRecebidos::ClienteBalanca);
        QCOMPARE(tomado, guardado);
    }

    void corDaLinha()
    {
        QFETCH(QString, mensagem);
        QFETCH(int, cor);
        QCOMPARE(int(corDaMensagem(mensagem)), cor);
    }
};

QTEST_GUILESS_MAIN(TstStation)
#include "tst_station.moc"

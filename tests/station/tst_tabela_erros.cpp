// The error-code table: the rows of Q_ListError, and the report that the window's "Erros"
// button shows in the preview and prints, read back from its PDF.
#include "AoAbrirModal.h"
#include "EstacaoTeste.h"
#include "ListaErros.h"
#include "TF_Preview.h"
#include "TF_ProducaoAutomatizada.h"
#include "TQuery.h"
#include "TextoPdf.h"
#include "VisualizadorRelatorio.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// True when the words of `frase` appear in `texto` in order from `inicio`: a wrapped cell
// comes back over several lines, interleaved with its neighbours.
bool palavrasEmOrdem(const QString &texto, int inicio, const QString &frase)
{
    int pos = inicio;
    for (const QString &palavra : frase.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        pos = texto.indexOf(palavra, pos);
        if (pos < 0)
            return false;
        pos += palavra.size();
    }
    return true;
}

} // namespace

class TstTabelaErros : public QObject {
    Q_OBJECT
    std::unique_ptr<EstacaoTeste> m_estacao;
    QTemporaryDir m_pasta;

    EstacaoTeste &e() { return *m_estacao; }

    // Opens the table from the button as the operator does, prints it to a PDF from the
    // preview and closes it; returns the pages the preview counted.
    int imprimirDaJanela(const QString &pdf, QString *status)
    {
        auto janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        int paginas = 0;
        qputenv("ORVEX_IMPRESSORA_PDF", QFile::encodeName(pdf));
        AoAbrirModal modal([&](QWidget *w) {
            auto *preview = qobject_cast<TF_Preview *>(w);
            QTRY_VERIFY(preview->Executed);
            paginas = preview->ppViewer1->paginas();
            *status = preview->L_Status->text();
            preview->B_Imprime->click();
            preview->B_Sair->click();
        });
        janela->findChild<QToolButton *>(QStringLiteral("btnTabelaErros"))->click();
        qunsetenv("ORVEX_IMPRESSORA_PDF");
        return modal.abertas() == QStringList{"F_Preview"} ? paginas : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("tabela_erros"));
        TQuery empresa; // on the station's own session
        empresa.SQL << QStringLiteral("select orvex.pkg_orvex_set_empresa(1)");
        empresa.Open();
    }
    void cleanupTestCase() { m_estacao.reset(); }

    // The rows as the operators' table has them, texts and order.
    void linhas_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");
        const QString tags = "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g";
        QTest::newRow("0001") << 0 << "ERROR_0001" << "Não leitura de pré-etiqueta na balança"
                              << "CB1_Balanza = 0000000000000000000000 Peso = 12345g" << "0000000000000000000000%12345g";
        QTest::newRow("0002") << 1 << "ERROR_0002" << "Não leitura de peso na balança"
                              << "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g" << "CCCCCCCCCSSSSSSSSSSTPP%00000g";
        QTest::newRow("0004") << 3 << "ERROR_0004" << "Código não gerado no encaixotamento (Caixa não existe)" << tags
                              << "CCCCCCCCCSSSSSSSSSSTPP%12345g";
        QTest::newRow("0006") << 5 << "ERROR_0006" << "Código sem ordem de produção" << tags << "CCCCCCCCCSSSSSSSSSSTPP";
        QTest::newRow("0010 com o código") << 9 << "ERROR_0010" << "ERROR_0010: Não leitura de quantidade de peças" << tags
                                           << "CCCCCCCCCSSSSSSSSSST00%12345g";
        QTest::newRow("0011 sem amostras") << 10 << "ERROR_0011" << "Quantidade de peças abaixo do permitido" << "" << "";
        QTest::newRow("0020") << 19 << "ERROR_0020" << "Caixa selecionada para Coleta de Amostra." << "" << "";
        QTest::newRow("0021") << 20 << "ERROR_0021" << "O.P já atingiu a quantidade de peso programada para este produto." << "" << "";
        QTest::newRow("0022") << 21 << "ERROR_0022" << "Falta pesar o restante da O.P" << "" << "";
        QTest::newRow("0023") << 22 << "ERROR_0023" << "Não leitura de pré-etiqueta na Aplipack" << "" << "";
        QTest::newRow("0027") << 26 << "ERROR_0027" << "Falha balança (ERRO11) Torfresma" << "" << "";
        QTest::newRow("9992") << 27 << "ERROR_9992" << "Erro na impressão da etiqueta testeira" << "" << "";
        QTest::newRow("9993 com aspas") << 28 << "ERROR_9993"
                                        << "Erro ao montar estrutura de leitura: Quantidade de tag's divergente" << "" << "";
        QTest::newRow("9999") << 34 << "ERROR_9999" << "Erro geral" << "" << "";
    }

    void linhas()
    {
        QFETCH(int, indice);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QString, label1);
        QFETCH(QString, label2);
        TQuery q;
        ListaErros::prepararConsulta(q);
        q.Open();
        QCOMPARE(q.RecordCount(), 35); // 0001 to 0027 and 9992 to 9999
        q.MoverPara(indice);
        QCOMPARE(q.FieldByName("CODIGO").AsString(), codigo);
        QCOMPARE(q.FieldByName("DESCRICAO").AsString(), descricao);
        QCOMPARE(q.FieldByName("LABEL1").AsString(), label1);
        QCOMPARE(q.FieldByName("LABEL2").AsString(), label2);
    }

    // The "Erros" button's preview prints every row (long descriptions whole) on the pages the
    // preview counted, under the company's logo.
    void relatorioDaJanela()
    {
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkRed);
        QByteArray png;
        QBuffer buffer(&png);
        logo.save(&buffer, "PNG");
        e().admin(QStringLiteral("update orvex_fis.empresa set logotipo = decode('%1', 'hex') where codigo_empresa = 1")
                      .arg(QString::fromLatin1(png.toHex())));
        const QString pdf = m_pasta.filePath(QStringLiteral("tabela.pdf"));
        QString status;
        const int paginas = imprimirDaJanela(pdf, &status);
        QVERIFY(paginas >= 1);
        QCOMPARE(status, QStringLiteral("Página 1 de %1").arg(paginas));
        QCOMPARE(TextoPdf::paginas(pdf), paginas);
        QCOMPARE(TextoPdf::imagens(pdf), paginas); // the logo in every page's header
        const QString texto = TextoPdf::texto(pdf);
        QCOMPARE(texto.count(QStringLiteral("Tabela de Erros PLC/ERP")), paginas);
        QVERIFY(texto.contains(QStringLiteral("Pag.: %1").arg(paginas)));
        // Our legend of the sample readings' letters, under the title of every page.
        QCOMPARE(texto.count(QStringLiteral("Exemplos de leitura: C = dígito do código do produto")), paginas);
        int anterior = -1;
        for (const ListaErros::Linha &l : ListaErros::linhas()) {
            const int pos = texto.indexOf(l.codigo + QLatin1Char(' '), anterior + 1);
            QVERIFY2(pos > anterior, qPrintable(l.codigo));
            QVERIFY2(palavrasEmOrdem(texto, pos, l.descricao), qPrintable(l.codigo));
            if (!l.label1.isEmpty())
                QVERIFY2(palavrasEmOrdem(texto, pos, l.label1), qPrintable(l.codigo));
            anterior = pos;
        }
    }

    // A company without a logo: the header prints without it.
    void relatorioSemLogotipo()
    {
        e().admin(QStringLiteral("update orvex_fis.empresa set logotipo = null"));
        const QString pdf = m_pasta.filePath(QStringLiteral("sem_logo.pdf"));
        QString status;
        QVERIFY(imprimirDaJanela(pdf, &status) >= 1);
        QCOMPARE(TextoPdf::imagens(pdf), 0);
        QVERIFY(TextoPdf::texto(pdf).contains(QStringLiteral("ERROR_9999")));
    }
};

QTEST_MAIN(TstTabelaErros)
#include "tst_tabela_erros.moc"

// Reports: the layout into pages, the PDF read back as text, the "printer" as a PDF file, a
// real CUPS queue, and the clear refusal when the workstation has no printer.
#include "Excecao.h"
#include "FormatoLocal.h"
#include "Relatorio.h"
#include "SaidaRelatorio.h"
#include "TextoPdf.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cups/cups.h>

namespace {

Relatorio relatorioTeste(int linhas, const QString &descricao = QStringLiteral("Descrição curta"))
{
    Relatorio r;
    r.titulo = QStringLiteral("Relatório de Teste");
    r.linhasCabecalho = {QStringLiteral("Empresa: FRIGORIFICO TESTE")};
    r.colunas = {{QStringLiteral("Código"), 80}, {QStringLiteral("Descrição"), 300}, {QStringLiteral("Amostra"), 200, Qt::AlignLeft, true}};
    r.emissao = QDate(2026, 12, 15);
    for (int i = 1; i <= linhas; ++i)
        r.linhas << QStringList{QStringLiteral("COD_%1").arg(i, 4, 10, QLatin1Char('0')), descricao, QStringLiteral("CCCCSSSS%00000g")};
    return r;
}

// The words of a text as pdftotext gives it back, whatever the line and page breaks.
QString palavras(const QString &texto)
{
    return texto.simplified();
}

} // namespace

class TstReports : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;

    QString arquivo(const QString &nome) const { return m_pasta.filePath(nome); }
    void escreverIni(const QString &texto)
    {
        QFile ini(m_pasta.filePath("station.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(texto.toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        // No setting from the user's files may send the printer elsewhere.
        qputenv("ORVEX_STATION_INI", QFile::encodeName(m_pasta.filePath("station.ini")));
        qputenv("HOME", QFile::encodeName(m_pasta.path()));
        qputenv("CUPS_SERVERROOT", QFile::encodeName(m_pasta.path()));
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        qunsetenv("ORVEX_IMPRESSORA_PDF");
    }

    void paginas_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("descricaoRepetida"); // times the long phrase repeats in each row
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::newRow("sem linhas: uma página com o cabeçalho") << 0 << 0 << 1 << 1;
        QTest::newRow("uma linha") << 1 << 0 << 1 << 1;
        QTest::newRow("muitas linhas") << 120 << 0 << 3 << 5;
        QTest::newRow("linha mais alta que a página continua na seguinte") << 1 << 400 << 2 << 6;
    }

    // The PDF has the pages the layout made, and every row (and every word of a long row)
    // comes back, none cut.
    void paginas()
    {
        QFETCH(int, linhas);
        QFETCH(int, descricaoRepetida);
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        QString descricao = QStringLiteral("Descrição curta");
        if (descricaoRepetida > 0) {
            QStringList partes;
            for (int i = 1; i <= descricaoRepetida; ++i)
                partes << QStringLiteral("parte%1 da descrição longa").arg(i);
            descricao = partes.join(QLatin1Char(' '));
        }
        Relatorio r = relatorioTeste(linhas, descricao);
        const int esperadas = r.paginas();
        QVERIFY2(esperadas >= minimo && esperadas <= maximo, qPrintable(QString::number(esperadas)));
        const QString pdf = arquivo(QStringLiteral("paginas.pdf"));
        SaidaRelatorio::gravarPdf(r, pdf);
        QCOMPARE(TextoPdf::paginas(pdf), esperadas);
        const QString texto = TextoPdf::texto(pdf);
        QCOMPARE(texto.count(QStringLiteral("Relatório de Teste")), esperadas);
        QCOMPARE(texto.count(QStringLiteral("Emissão: 15/12/2026")), esperadas);
        QVERIFY(texto.contains(QStringLiteral("Pag.: %1").arg(esperadas)));
        for (int i = 1; i <= linhas; ++i)
            QVERIFY2(texto.contains(QStringLiteral("COD_%1").arg(i, 4, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
        if (descricaoRepetida > 0) {
            const QString corrido = palavras(texto);
            for (int i = 1; i <= descricaoRepetida; ++i)
                QVERIFY2(corrido.contains(QRegularExpression(QStringLiteral("\\bparte%1\\b").arg(i))), qPrintable(QString::number(i)));
        }
    }

    // A description wider than its column wraps at blanks; a word wider than the column is
    // broken by characters; nothing is lost.
    void quebraDeTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("curto") << "Item já concluído!";
        QTest::newRow("longo") << QStringLiteral("Quantidade de peça informada ultrapassou a quantidade restante possível em relação a "
                                                 "matéria prima que entrou na produção!");
        QTest::newRow("palavra sem espaços") << QString(300, QLatin1Char('X'));
        QTest::newRow("com quebras de linha") << "primeira\r\nsegunda\nterceira";
    }

    void quebraDeTexto()
    {
        QFETCH(QString, texto);
        Relatorio r = relatorioTeste(0);
        const QStringList linhas = r.quebrar(texto, 1);
        QString original = texto;
        original.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
        QCOMPARE(linhas.join(QString()).remove(QLatin1Char(' ')), original);
        if (texto.size() > 120)
            QVERIFY(linhas.size() > 1);
    }

    void impressoraComoPdf()
    {
        const QString pdf = arquivo(QStringLiteral("impressora.pdf"));
        qputenv("ORVEX_IMPRESSORA_PDF", QFile::encodeName(pdf));
        Relatorio r = relatorioTeste(3);
        const QString destino = SaidaRelatorio::imprimir(r);
        qunsetenv("ORVEX_IMPRESSORA_PDF");
        QCOMPARE(destino, pdf);
        QVERIFY(TextoPdf::texto(pdf).contains(QStringLiteral("COD_0003")));
    }

    // Without a default printer the operator gets the message at once, whether no print
    // service answers or one answers without a default queue.
    void semImpressora_data()
    {
        QTest::addColumn<QByteArray>("servidor");
        QTest::newRow("sem serviço de impressão") << QFile::encodeName(arquivo("nenhum.sock"));
        const QByteArray semPadrao = qgetenv("ORVEX_CUPS_SEM_PADRAO");
        if (!semPadrao.isEmpty())
            QTest::newRow("serviço sem impressora padrão") << semPadrao;
    }

    void semImpressora()
    {
        QFETCH(QByteArray, servidor);
        cupsSetServer(servidor.constData());
        Relatorio r = relatorioTeste(1);
        QElapsedTimer relogio;
        relogio.start();
        try {
            SaidaRelatorio::imprimir(r);
            QFAIL("imprimiu sem impressora");
        } catch (const Excecao &e) {
            QCOMPARE(e.mensagem(), SaidaRelatorio::semImpressora());
        }
        QVERIFY(relogio.elapsed() < 10000);
    }

    // The private CUPS server's default queue writes each job's bytes to a file: the job is
    // the report as PDF.
    void impressoraCups()
    {
        const QByteArray servidor = qgetenv("CUPS_SERVER");
        const QString saida = QString::fromLocal8Bit(qgetenv("ORVEX_CUPS_SAIDA"));
        if (servidor.isEmpty() || saida.isEmpty() || servidor.endsWith("sem-servico-de-impressao.sock"))
            QSKIP("the private print service is not running (scripts/cups.sh start, as root)");
        cupsSetServer(servidor.constData());
        const QString arquivoFila = saida + QStringLiteral("/orvex-raw.prn");
        QFile::remove(arquivoFila);
        Relatorio r = relatorioTeste(2);
        QCOMPARE(SaidaRelatorio::imprimir(r), QStringLiteral("impressora orvex-raw"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(arquivoFila).size() > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(TextoPdf::texto(arquivoFila).contains(QStringLiteral("COD_0002")), 20000);

        // A printer named for reports instead of the default one; an unknown name is said.
        const QString outraFila = saida + QStringLiteral("/zebra-generic.prn");
        QFile::remove(outraFila);
        escreverIni("[relatorios]\nimpressora=zebra-generic\n");
        QCOMPARE(SaidaRelatorio::imprimir(r), QStringLiteral("impressora zebra-generic"));
        QTRY_VERIFY_WITH_TIMEOUT(TextoPdf::texto(outraFila).contains(QStringLiteral("COD_0001")), 20000);
        escreverIni("[relatorios]\nimpressora=nao-existe\n");
        try {
            SaidaRelatorio::imprimir(r);
            QFAIL("imprimiu numa impressora inexistente");
        } catch (const Excecao &e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("\"nao-existe\" não foi encontrada")), qPrintable(e.mensagem()));
        }
        escreverIni(QString());
    }
};

QTEST_MAIN(TstReports)
#include "tst_reports.moc"

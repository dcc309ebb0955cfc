// Printer output through a real print service: the private cupsd servers of scripts/cups.sh,
// whose raw queues write every job's bytes to ORVEX_CUPS_SAIDA/QUEUE.prn. What a job carried
// is read back from that file and from the server's own job list (queue, format, title).
#include "Excecao.h"
#include "Impressora.h"
#include "Spooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cups/cups.h>

namespace {

// Marks an absent file, as distinct from an empty one: lerArquivo returns it when the open fails,
// and executar skips writing the print file when the input equals it.
const QByteArray kAusente("<ausente>");
const QString kFormatoBruto = QStringLiteral("application/vnd.cups-raw");
const QString kFormatoTexto = QStringLiteral("text/plain");
// Already in the form executar gives a notice: the leading "9:" is the size passed to the
// callback, and a colon with no "(mudo)" means the sound flag was set.
const QString kSemPadrao = QStringLiteral(
    "9: Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use impressão "
    "diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!");

// Holds copies of the job fields, so the values stay valid after cupsFreeJobs releases the list
// they came from.
struct Trabalho {
    int id;
    QString fila, formato, titulo;
    ipp_jstate_t estado;
};

QList<Trabalho> trabalhos(int quais)
{
    cups_job_t *lista = nullptr;
    // The null name and the 0 ask for jobs of every queue and every user. On failure CUPS returns
    // -1, so the loop does not run and the result is an empty list: an unreachable server looks
    // the same here as an idle one.
    const int total = cupsGetJobs2(CUPS_HTTP_DEFAULT, &lista, nullptr, 0, quais);
    QList<Trabalho> saida;
    for (int i = 0; i < total; ++i)
        saida << Trabalho{lista[i].id, QString::fromUtf8(lista[i].dest), QString::fromUtf8(lista[i].format),
                          QString::fromUtf8(lista[i].title), lista[i].state};
    cupsFreeJobs(total, lista);
    return saida;
}

// Gives the high-water mark that callers use to tell new jobs from history. With no jobs it is 0,
// which is below any real job id, so every later job counts as new.
int ultimoTrabalho()
{
    int maior = 0;
    for (const Trabalho &t : trabalhos(CUPS_WHICHJOBS_ALL))
        maior = std::max(maior, t.id);
    return maior;
}

// A job handed over is active (pending or processing) until its bytes are in the queue's file.
bool aguardarFilasVazias()
{
    QElapsedTimer relogio;
    relogio.start();
    // Polls every 50 ms. The time limit is checked only while something is still active, so an
    // idle or unreachable server returns true at once, without sleeping.
    while (!trabalhos(CUPS_WHICHJOBS_ACTIVE).isEmpty()) {
        if (relogio.elapsed() > 20000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : kAusente;
}

} // namespace

// Each data row goes through the same path: init empties the output folder, usarServidor picks the
// server, executar runs one operation, and saida compares the answer, the notices, the new jobs
// and the bytes in the queue's file.
class TstSpooler : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_pasta;
    QByteArray m_servidor;
    QByteArray m_semPadrao;
    QString m_saida;

    // The base name matters: the spooler rows expect "etiqueta.txt" as the job title, so renaming
    // the file means changing those rows too.
    QString arquivoImpressao() const { return m_pasta.filePath(QStringLiteral("etiqueta.txt")); }

    // "fila": queues orvex-raw (default) and zebra-generic; "sem-padrao": queue orvex-avulsa and
    // no default printer; "ausente": a socket nobody listens on.
    void usarServidor(const QString &nome)
    {
        if (nome == QLatin1String("fila"))
            cupsSetServer(m_servidor.constData());
        else if (nome == QLatin1String("sem-padrao"))
            cupsSetServer(m_semPadrao.constData());
        else
            cupsSetServer(QFile::encodeName(m_pasta.filePath(QStringLiteral("ninguem.sock"))).constData());
    }

    // Runs one printer-output operation and tells what it answered, in one comparable text:
    // the return value or the exception's message.
    QString executar(const QString &operacao, const QByteArray &entrada, const QString &destino,
                     QStringList &avisos)
    {
        // Size, sound and text become one string, so a single list comparison covers all three:
        // size 20 with sound gives "20: message", without sound "20 (mudo): message".
        const AvisoImpressao aviso = [&](const QString &m, int tamanho, bool som) {
            avisos << QStringLiteral("%1%2 %3").arg(tamanho).arg(som ? ":" : " (mudo):", m);
        };
        if (operacao == QLatin1String("enviar")) {
            try {
                EnviarParaImpressora(QString::fromUtf8(entrada), destino);
            } catch (const Excecao &e) {
                // The exception's message is the answer, while a normal return gives an empty
                // string; failure rows therefore expect the exact text and success rows expect
                // nada.
                return e.mensagem();
            }
            return QString();
        }
        if (operacao == QLatin1String("raw"))
            return ImprimirSpoolerRaw(destino, QString::fromUtf8(entrada)) ? "true" : "false";
        if (entrada != kAusente) {
            // Opened without the Text flag so the bytes reach the disk unchanged. The enclosing
            // block also matters: the destructor flushes and closes the file before the print call
            // below reads it.
            QFile f(arquivoImpressao());
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(entrada) != entrada.size())
                return QStringLiteral("print file not written");
        }
        // The result reads the opposite way to the raw operation: the rows expect "false" when the
        // file was printed and "true" when the connection failed.
        if (operacao == QLatin1String("porta"))
            return ImprimirArquivoPorta(arquivoImpressao(), destino, aviso) ? "true" : "false";
        // Any other operation name ends here too. The answer is a number, 0 for success, compared
        // as text with the row's value.
        return QString::number(ImprimirArquivoSpooler(arquivoImpressao(), destino, aviso));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        m_servidor = qgetenv("CUPS_SERVER");
        m_semPadrao = qgetenv("ORVEX_CUPS_SEM_PADRAO");
        m_saida = QString::fromLocal8Bit(qgetenv("ORVEX_CUPS_SAIDA"));
        // A skip raised in initTestCase skips the whole test class, so a machine without the print
        // service reports a skip and not a list of failures.
        if (m_servidor.isEmpty() || m_semPadrao.isEmpty() || m_saida.isEmpty())
            QSKIP("the private print service is not running: scripts/cups.sh start (as root) starts it and "
                  "scripts/cups.sh env prints CUPS_SERVER, ORVEX_CUPS_SEM_PADRAO and ORVEX_CUPS_SAIDA");
        // Only the private servers may decide the default printer: no user or system option file,
        // no LPDEST/PRINTER from the caller's shell.
        qputenv("HOME", QFile::encodeName(m_pasta.path()));
        // The environment is changed before this test's first CUPS call, because libcups reads
        // these variables when it sets up its state.
        qputenv("CUPS_SERVERROOT", QFile::encodeName(m_pasta.path()));
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        // A job left behind by an earlier run that died would keep the queues busy.
        for (const QString servidor : {"sem-padrao", "fila"}) {
            usarServidor(servidor);
            cups_dest_t *filas = nullptr;
            const int total = cupsGetDests2(CUPS_HTTP_DEFAULT, &filas);
            // The last argument purges the jobs as well as cancelling them, so they leave the
            // history and the check on all jobs below can expect an empty list.
            for (int i = 0; i < total; ++i)
                cupsCancelJob2(CUPS_HTTP_DEFAULT, filas[i].name, CUPS_JOBID_ALL, 1);
            cupsFreeDests(total, filas);
            // An unreachable server also yields an empty job list, so at least one queue is
            // required as proof that the server answered.
            QVERIFY2(total > 0 && trabalhos(CUPS_WHICHJOBS_ALL).isEmpty(), qPrintable(servidor));
        }
        QCOMPARE(Spooler::impressoraPadrao(), QStringLiteral("orvex-raw"));
    }

    void init()
    {
        // Runs before each data row, so a .prn file found afterwards was written during that row.
        for (const QString &f : QDir(m_saida).entryList({QStringLiteral("*.prn")}, QDir::Files))
            QVERIFY(QFile::remove(QDir(m_saida).filePath(f)));
        // The result is ignored because the file need not exist, for instance before the first row
        // or after rows that print text directly.
        QFile::remove(arquivoImpressao());
    }

    void saida_data()
    {
        // Names and types must match the QFETCH lines in saida, and each row must stream its
        // values in this order.
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("operacao"); // enviar, raw, porta (print file to a port), spooler (print file)
        QTest::addColumn<QByteArray>("entrada"); // the text, or the print file's bytes ("<ausente>": no file)
        QTest::addColumn<QString>("destino");    // destination, filter or printer name
        QTest::addColumn<QString>("retorno");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QStringList>("trabalhos"); // "queue|format|title" of every job printed
        QTest::addColumn<QByteArray>("bytes");      // what reached the one queue printed on

        // The accented letters take two bytes each in UTF-8. Rows that expect zpl back therefore
        // also check that the text goes out as UTF-8.
        const QByteArray zpl("^XA^FO50,50^A0N,40,40^FDAçúcar 12,5 kg^FS^XZ");
        // Mixes CR LF and bare LF endings on purpose; juntas is the same text with both kinds
        // removed.
        const QByteArray tresLinhas("^XA\r\n^FDLote 7^FS\n^XZ\r\n");
        const QByteArray juntas("^XA^FDLote 7^FS^XZ");
        QByteArray grafico("^XA^FO0,0^GFA,100000,100000,100,");
        // Steps through the hex digits by 7, giving 0, 7, E, 5 and so on. As 7 and 16 share no
        // factor, all sixteen digits appear before the pattern repeats.
        for (int i = 0; i < 100000; ++i)
            grafico += "0123456789ABCDEF"[(i * 7) % 16];
        grafico += "^FS^XZ";
        QByteArray binario;
        // Every byte value twice, including NUL, CR and LF, so a cut at a zero byte or a
        // line-ending conversion would change the result.
        for (int i = 0; i < 512; ++i)
            binario += char(i % 256);
        // Builds the expected entry for one raw job: bruto("zebra-generic") gives
        // "zebra-generic|application/vnd.cups-raw|Spooler Document Name". Rows that print a file
        // pass its name as the title.
        const auto bruto = [](const QString &fila, const QString &titulo = QStringLiteral("Spooler Document Name")) {
            return QStringList{fila + "|" + kFormatoBruto + "|" + titulo};
        };
        const QStringList texto{"orvex-raw|" + kFormatoTexto + "|Etiqueta"};
        const QStringList arquivo = bruto(QStringLiteral("orvex-raw"), QStringLiteral("etiqueta.txt"));
        const QString nada;

        QTest::newRow("raw: filtro Generic") << "fila" << "raw" << zpl << "Generic" << "true" << QStringList()
                                             << bruto("zebra-generic") << zpl;
        QTest::newRow("raw: filtro em minúsculas") << "fila" << "raw" << zpl << "generic" << "true" << QStringList()
                                                   << bruto("zebra-generic") << zpl;
        // "R" occurs in both orvex-raw and zebra-generic when case is ignored, so the row expects
        // the first match and a single job.
        QTest::newRow("raw: a primeira na ordem do serviço")
            << "fila" << "raw" << zpl << "R" << "true" << QStringList() << bruto("orvex-raw") << zpl;
        QTest::newRow("raw: nenhuma contém o filtro vai para a padrão")
            << "fila" << "raw" << zpl << "Datamax" << "true" << QStringList() << bruto("orvex-raw") << zpl;
        QTest::newRow("raw: filtro vazio vai para a padrão")
            << "fila" << "raw" << zpl << "" << "true" << QStringList() << bruto("orvex-raw") << zpl;
        QTest::newRow("raw: gráfico de 100 kB inteiro")
            << "fila" << "raw" << grafico << "generic" << "true" << QStringList() << bruto("zebra-generic") << grafico;

        QTest::newRow("enviar: generic sem quebra de linha")
            << "fila" << "enviar" << zpl << "generic" << nada << QStringList() << bruto("zebra-generic") << zpl;
        QTest::newRow("enviar: TSPRN é trabalho de texto na padrão")
            << "fila" << "enviar" << zpl << "TSPRN" << nada << QStringList() << texto << zpl + "\r\n";
        // Blank text is not an error: no exception is expected, and no job either.
        QTest::newRow("enviar: texto em branco não imprime")
            << "fila" << "enviar" << QByteArray(" \r\n\t") << "GENERIC" << nada << QStringList() << QStringList()
            << kAusente;

        QTest::newRow("porta: GENERIC junta as linhas, sem quebra")
            << "fila" << "porta" << tresLinhas << "GENERIC" << "false" << QStringList() << bruto("zebra-generic")
            << juntas;
        QTest::newRow("porta: PRN é trabalho de texto com uma quebra")
            << "fila" << "porta" << tresLinhas << "PRN" << "false" << QStringList() << texto << juntas + "\r\n";
        QTest::newRow("porta: TSPRN como PRN")
            << "fila" << "porta" << tresLinhas << "TSPRN" << "false" << QStringList() << texto << juntas + "\r\n";

        QTest::newRow("spooler: padrão recebe o arquivo como está")
            << "fila" << "spooler" << tresLinhas << "" << "0" << QStringList() << arquivo << tresLinhas;
        QTest::newRow("spooler: todos os valores de byte")
            << "fila" << "spooler" << binario << "" << "0" << QStringList() << arquivo << binario;
        QTest::newRow("spooler: impressora pelo nome")
            << "fila" << "spooler" << zpl << "zebra-generic" << "0" << QStringList()
            << bruto("zebra-generic", "etiqueta.txt") << zpl;
        QTest::newRow("spooler: nome em outra caixa")
            << "fila" << "spooler" << zpl << "ZEBRA-GENERIC" << "0" << QStringList()
            << bruto("zebra-generic", "etiqueta.txt") << zpl;
        // Unlike the raw operation, which falls back to the default printer for "Datamax",
        // printing a file to an unknown name must fail with the notice and leave no job.
        QTest::newRow("spooler: impressora não instalada")
            << "fila" << "spooler" << zpl << "Datamax" << QString::number(Spooler::kImpressoraAusente)
            << QStringList{kSemPadrao} << QStringList() << kAusente;

        // A server without a default printer and a socket with no server behind it must give the
        // same answers, so both share these rows.
        for (const QString servidor : {"sem-padrao", "ausente"}) {
            const QString s = servidor + ": ";
            QTest::newRow(qPrintable(s + "spooler sem impressora padrão"))
                << servidor << "spooler" << zpl << "" << QString::number(Spooler::kImpressoraAusente)
                << QStringList{kSemPadrao} << QStringList() << kAusente;
            QTest::newRow(qPrintable(s + "enviar TSPRN"))
                << servidor << "enviar" << zpl << "TSPRN"
                << "Problemas ao abrir conexão com a porta TSPRN da impressora !" << QStringList() << QStringList()
                << kAusente;
            QTest::newRow(qPrintable(s + "enviar GENERIC"))
                << servidor << "enviar" << zpl << "GENERIC"
                << "Problemas ao abrir conexão com a porta GENERIC da impressora !" << QStringList() << QStringList()
                << kAusente;
            QTest::newRow(qPrintable(s + "porta PRN"))
                << servidor << "porta" << tresLinhas << "PRN" << "true"
                << QStringList{"20: Problemas ao abrir conexão com a porta PRN da impressora !"} << QStringList()
                << kAusente;
            QTest::newRow(qPrintable(s + "raw sem padrão e sem nome que case"))
                << servidor << "raw" << zpl << "Datamax" << "false" << QStringList() << QStringList() << kAusente;
        }
        // Part of a queue name is enough for raw; the spooler row below gives the full name.
        // Neither needs a default printer.
        QTest::newRow("sem-padrao: raw pelo nome mesmo sem padrão")
            << "sem-padrao" << "raw" << zpl << "avulsa" << "true" << QStringList() << bruto("orvex-avulsa") << zpl;
        QTest::newRow("sem-padrao: spooler pelo nome mesmo sem padrão")
            << "sem-padrao" << "spooler" << zpl << "orvex-avulsa" << "0" << QStringList()
            << bruto("orvex-avulsa", "etiqueta.txt") << zpl;
    }

    void saida()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, operacao);
        QFETCH(QByteArray, entrada);
        QFETCH(QString, destino);
        QFETCH(QString, retorno);
        QFETCH(QStringList, avisos);
        QFETCH(QStringList, trabalhos);
        QFETCH(QByteArray, bytes);
        usarServidor(servidor);
        // Taken after the server is chosen, since job ids belong to one server, and before the
        // operation, so that its jobs have higher ids.
        const int antes = ultimoTrabalho();
        QStringList recebidos;
        QCOMPARE(executar(operacao, entrada, destino, recebidos), retorno);
        QCOMPARE(recebidos, avisos);
        // The queue's file is complete only once its job has finished, so everything read below
        // depends on this wait.
        QVERIFY2(aguardarFilasVazias(), "a job was still queued after 20 s");
        QStringList impressos;
        QString fila;
        // The global qualifier is needed because the fetched column trabalhos hides the function
        // of the same name.
        for (const Trabalho &t : ::trabalhos(CUPS_WHICHJOBS_ALL)) {
            if (t.id <= antes)
                continue;
            QCOMPARE(t.estado, IPP_JSTATE_COMPLETED);
            impressos << t.fila + "|" + t.formato + "|" + t.titulo;
            fila = t.fila;
        }
        // Comparing the whole list also catches a job sent twice, not just a missing or wrong one.
        QCOMPARE(impressos, trabalhos);
        const QStringList arquivos = QDir(m_saida).entryList({QStringLiteral("*.prn")}, QDir::Files);
        // Exactly one file, named after the queue, may exist when a job was printed, and none
        // otherwise; output on a second queue would fail here.
        QCOMPARE(arquivos, fila.isEmpty() ? QStringList() : QStringList{fila + ".prn"});
        // Rows that print nothing have no file to read, so their bytes value is not compared.
        if (!fila.isEmpty())
            QCOMPARE(lerArquivo(QDir(m_saida).filePath(fila + ".prn")), bytes);
    }

    // A job that cannot be completed is cancelled, so no half label is left to print later.
    void arquivoIlegivelNaoDeixaTrabalho()
    {
        usarServidor(QStringLiteral("fila"));
        const int antes = ultimoTrabalho();
        QStringList avisos;
        // A folder opens as a file name but cannot be read as one.
        const QString pasta = m_pasta.filePath(QStringLiteral("pasta.txt"));
        QVERIFY(QDir().mkpath(pasta));
        // The empty printer name selects the default queue, so the failure comes from reading the
        // folder and not from finding a printer.
        const int codigo = ImprimirArquivoSpooler(pasta, QString(), [&](const QString &m, int t, bool) {
            avisos << QStringLiteral("%1: %2").arg(t).arg(m);
        });
        // The code's exact value is left open; the check below only requires the notice to end
        // with the same number the call returned.
        QVERIFY(codigo != 0);
        QCOMPARE(avisos, QStringList{"9: Problemas ao transferir dados da impressão para fila de Impressão!\r\r"
                                     "Código Técnico do Erro => "
                                     + QString::number(codigo)});
        // Waiting first lets a job that was wrongly left to run finish, so it would show up in the
        // history or as a .prn file below.
        QVERIFY2(aguardarFilasVazias(), "the unfinished job is still queued");
        // Cancelled and purged: not even the history keeps it.
        for (const Trabalho &t : trabalhos(CUPS_WHICHJOBS_ALL))
            QVERIFY2(t.id <= antes, qPrintable(QStringLiteral("job %1 left in state %2").arg(t.id).arg(t.estado)));
        QCOMPARE(QDir(m_saida).entryList({QStringLiteral("*.prn")}, QDir::Files), QStringList());
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The moc include after
// it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstSpooler)
#include "tst_spooler.moc"

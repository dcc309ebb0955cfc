// The station's error texts, the grid's colour groups, the received-text slots, the reading
// thread's events, the monitor log's daily files and the production panel's figures.
#include "ArquivoMonitoragem.h"
#include "EventosLeitura.h"
#include "MensagensErro.h"
#include "ProducaoDoDia.h"
#include "TextosRecebidos.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// A file that can't be opened gives the same empty list as an empty file, so a test that expects a
// file to be absent has to ask QFile::exists as well. Skipping empty parts drops the piece after
// the last line break. The file is read without text translation, so a carriage return would stay
// at the end of its line and fail the comparison.
QStringList linhasDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A failed QVERIFY here marks the running test as failed but leaves only this helper; the calling
// test goes on. WriteOnly empties a file that already exists, and the file is closed when f goes
// out of scope.
void criarVazio(const QString &caminho)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

using namespace MensagensErro;

// Each slot builds the objects and temporary folders it needs, so the tests share no state and can
// run alone or in another order. A slot ending in _data fills the table for the slot of the same
// name without the ending, which then runs once per row.
class TstStation : public QObject {
    Q_OBJECT
private slots:
    void textosMontados()
    {
        QCOMPARE(erroTamanhoLeitura("12345678901234567890ABCD"),
                 QString("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.: "
                         "12345678901234567890ABCD"));
        // The weight is rounded to two decimals and written with a point for thousands and a comma
        // for decimals, whatever the machine's locale: 1520.456 becomes 1.520,46.
        QCOMPARE(erroOrdemPendente("1234", 1520.456),
                 QString("ERROR_0022: Operação não permitida! A O.P ( 1234 ), falta pesar 1.520,46 Kg, "
                         "é necessário concluir a mesma!"));
    }

    // Each message must open with ERROR_ and four digits, ten characters in all, then a colon, one
    // space and some text. A message added to the program has to be added to this list by hand to
    // be covered.
    void codigosComecamComDezCaracteres()
    {
        const QStringList todas{ERROR_0001, ERROR_0002, ERROR_0003, ERROR_0004, ERROR_0005, ERROR_0006, ERROR_0007,
                                ERROR_0008, ERROR_0009, ERROR_0010, ERROR_0011, ERROR_0012, ERROR_0013, ERROR_0014,
                                ERROR_0015, ERROR_0016, ERROR_0017, ERROR_0018, ERROR_0019, ERROR_0020, ERROR_0021,
                                ERROR_0022, ERROR_0023, ERROR_0024, ERROR_0025, ERROR_0026, ERROR_0027, ERROR_9992,
                                ERROR_9993, ERROR_9994, ERROR_9995, ERROR_9996, ERROR_9997, ERROR_9998, ERROR_9999};
        // Two messages with the same code would leave one entry in the set, so equal sizes at the
        // end prove that the codes are distinct.
        QSet<int> codigos;
        for (const QString &m : todas) {
            QVERIFY2(QRegularExpression("^ERROR_\\d{4}: \\S").match(m).hasMatch(), qPrintable(m));
            codigos.insert(codigoDaMensagem(m));
        }
        QCOMPARE(codigos.size(), todas.size());
    }

    // The column names and types must match the QFETCH calls in corDaLinha. The colour travels as
    // an int, so the enum needs no registration as a metatype.
    void corDaLinha_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("cor");
        QTest::newRow("caixa já utilizada") << ERROR_0005 << int(CorMensagem::CaixaJaUtilizada);
        QTest::newRow("aplipack") << ERROR_0023 << int(CorMensagem::ErroGeral);
        QTest::newRow("primeiro código") << ERROR_0001 << int(CorMensagem::ErroGeral);
        QTest::newRow("geral") << ERROR_9999 << int(CorMensagem::ErroGeral);
        QTest::newRow("sucesso") << "Gerado Lote Entrada" << int(CorMensagem::Nenhuma);
        // A code counts only at the start of the message; ERROR_0005 further inside the text gives
        // no colour.
        QTest::newRow("ERROR fora do início") << "Falha: ERROR_0005 x" << int(CorMensagem::Nenhuma);
        // Blanks around the message are ignored when the code is looked for, unlike other text in
        // front of it.
        QTest::newRow("espaços em volta") << "  " + ERROR_0005 + "  " << int(CorMensagem::CaixaJaUtilizada);
        QTest::newRow("vazia") << "" << int(CorMensagem::Nenhuma);
        // Zero has the shape of a code but gets no colour, while ERROR_0001 above is coloured.
        QTest::newRow("código zero") << "ERROR_0000: x" << int(CorMensagem::Nenhuma);
    }

    // Supplier messages wait in order up to the bound; past it the event is told so (and logs
    // the refusal). A new thread's start empties everything, the last text taken too.
    void filaDoFornecedor()
    {
        TextosRecebidos textos;
        // The origin alternates between 0 and 1, so the first two messages taken out must read 0|0
        // and 1|1. That shows both the order and that each text keeps its own origin.
        for (int i = 0; i < TextosRecebidos::kLimiteFila; ++i)
            QVERIFY(textos.enfileirar(TextosRecebidos::ServidorAutomatizacao, QString::number(i), quint64(i % 2)));
        // With kLimiteFila messages waiting the next one is refused, and the ones already queued
        // stay. The other queue still accepts, because the bound holds for each queue separately.
        QVERIFY(!textos.enfileirar(TextosRecebidos::ServidorAutomatizacao, "cheia", 0));
        QVERIFY(textos.enfileirar(TextosRecebidos::ClienteAutomatizacao, "outra fila", 0));
        TextosRecebidos::Mensagem m;
        QVERIFY(textos.retirarMensagem(TextosRecebidos::ServidorAutomatizacao, m));
        QCOMPARE(m.texto + "|" + QString::number(m.origem), QString("0|0"));
        QVERIFY(textos.retirarMensagem(TextosRecebidos::ServidorAutomatizacao, m));
        QCOMPARE(m.texto + "|" + QString::number(m.origem), QString("1|1"));
        textos.guardar(TextosRecebidos::ControleValor, "última");
        textos.guardar(TextosRecebidos::ComPortLeitor, "leitor");
        // At this point the first queue still holds all but two of its messages, the second queue
        // holds one, and two single-text slots are filled. The checks below therefore cover both
        // kinds of storage.
        textos.limparRecebidos();
        QVERIFY(!textos.retirarMensagem(TextosRecebidos::ServidorAutomatizacao, m));
        QVERIFY(!textos.retirarMensagem(TextosRecebidos::ClienteAutomatizacao, m));
        QCOMPARE(textos.ler(TextosRecebidos::ComPortLeitor), QString());
        QCOMPARE(textos.ler(TextosRecebidos::ControleValor), QString());
    }

    // The TCP scale streams while the station idles; its slot keeps only the newest text, so
    // the next weighing window starts on the current frames.
    // What another thread publishes reaches the window on the window's thread, never before the
    // window's loop runs; its log lines come in one batch, with a clearing in its place among
    // them. On the window's own thread a line is handed over at once.
    void eventosDeOutraThread()
    {
        const std::shared_ptr<EventosLeitura> eventos = EventosLeitura::criar();
        // Lines are collected only while monitoring is on; the last part of the test turns it off
        // and expects the line to be dropped.
        eventos->definirMonitorar(true);
        // The spy records a signal on the thread that emits it, without waiting for an event loop,
        // so an emission made straight from the other thread would be counted.
        QSignalSpy lotes(eventos.get(), &EventosLeitura::linhasPendentes);
        QStringList status;
        QList<QThread *> threadsDoStatus;
        // With this as the context object the lambda runs on the test's thread, so the two lists
        // are touched by one thread only and need no lock.
        connect(eventos.get(), &EventosLeitura::status, this, [&](const QString &texto) {
            status << texto;
            threadsDoStatus << QThread::currentThread();
        });
        std::unique_ptr<QThread> outra(QThread::create([&] {
            eventos->monitorar("a");
            eventos->monitorar("b");
            eventos->limparMonitoragem();
            eventos->monitorar("c");
            eventos->publicarStatus("Lendo Peso...");
        }));
        outra->start();
        // Waiting blocks this thread without running its event loop. When it returns, everything
        // has been published but nothing delivered, which is what the next two checks rely on.
        QVERIFY(outra->wait(5000));
        QCOMPARE(lotes.count(), 0);
        QVERIFY(status.isEmpty());
        // This macro runs the event loop while it waits, so here the queued status and the batch
        // of lines get through.
        QTRY_COMPARE(status, QStringList{"Lendo Peso..."});
        QCOMPARE(threadsDoStatus, QList<QThread *>{QThread::currentThread()});
        // Three lines and a clearing led to a single notice; the receiver is expected to take the
        // whole batch with one retirarPendentes call.
        QCOMPARE(lotes.count(), 1);
        EventosLeitura::Pendentes pendentes = eventos->retirarPendentes();
        QStringList textos;
        for (const auto &linha : pendentes.linhas)
            textos << linha.first;
        QCOMPARE(textos, (QStringList{"a", "b", "c"}));
        // The clearing is given as a position in the batch: 2 means that a and b came before it
        // and c after it. The earlier lines are still handed over, so the receiver can tell what
        // was cleared.
        QCOMPARE(pendentes.limpeza, std::optional<qsizetype>(2));

        // The count rises at once, with no event loop run in between. Only one line is then
        // pending, because the previous retirarPendentes took a, b and c away.
        eventos->monitorar("d");
        QCOMPARE(lotes.count(), 2);
        QCOMPARE(eventos->retirarPendentes().linhas.size(), qsizetype(1));
        eventos->definirMonitorar(false);
        // With monitoring off the line is neither announced nor kept for later.
        eventos->monitorar("e");
        QCOMPARE(lotes.count(), 2);
        QVERIFY(eventos->retirarPendentes().linhas.isEmpty());
    }

    void textoDaBalancaTcpLimitado_data()
    {
        QTest::addColumn<QStringList>("recebidos");
        QTest::addColumn<QString>("guardado");
        QStringList quadros;
        // Each frame has 18 characters: the start character, six of prefix, eight digits, the unit
        // and a carriage return. A thousand of them make 18,000, which must stay above
        // kLimiteTexto for the last two rows to test any cutting.
        for (int i = 0; i < 1000; ++i)
            quadros << QStringLiteral("\x02ST,GS,%1kg\r").arg(i, 8, 10, QLatin1Char('0'));
        const QString todos = quadros.join(QString());
        // A frame split over two receipts comes out joined, with nothing added between the pieces.
        QTest::newRow("abaixo do limite, inteiro") << QStringList{"\x02ST,GS,", "  12.500kg\r"}
                                                   << "\x02ST,GS,  12.500kg\r";
        // The cut counts characters, not frames, so the kept text may begin in the middle of a
        // frame. Whoever reads it has to cope with a partial first frame.
        QTest::newRow("parado: ficam os quadros mais novos") << quadros << todos.right(TextosRecebidos::kLimiteTexto);
        QTest::newRow("um recebimento maior que o limite")
            << QStringList{"velho", todos} << todos.right(TextosRecebidos::kLimiteTexto);
    }

    // The pieces are appended one by one and taken once at the end, so the result depends on the
    // limit being applied across receipts and not just within one.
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

    // A moved clock: the line after midnight opens the next day's file and the lines before it
    // are already out in the previous one. The station's name cannot lead outside the folder.
    void monitoragemPorDia()
    {
        QTemporaryDir pasta;
        ArquivoMonitoragem arquivo({pasta.path(), 30}, "../EST 01", {});
        // A tenth of a second before midnight: adding 200 ms gives 00:00:00.100 on 10 March. The
        // times are passed in, so the test does not depend on the machine's clock.
        const QDateTime tarde(QDate(2026, 3, 9), QTime(23, 59, 59, 900));
        arquivo.acrescentar("antes da meia-noite", tarde);
        arquivo.acrescentar("ação às 23:59", tarde);
        arquivo.acrescentar("depois da meia-noite", tarde.addMSecs(200));
        const QString ontem = arquivo.caminhoDoDia(QDate(2026, 3, 9));
        const QString hoje = arquivo.caminhoDoDia(QDate(2026, 3, 10));
        // Two dots, the slash and the space each become an underscore, which turns "../EST 01"
        // into "___EST_01". With no separator left, the name cannot climb out of the folder.
        QCOMPARE(QFileInfo(ontem).fileName(), QString("___EST_01_2026-03-09.log"));
        QCOMPARE(QFileInfo(ontem).absolutePath(), QDir(pasta.path()).absolutePath());
        // No flush has been called yet: the first line of the new day is what pushed the old day's
        // lines to disk.
        QCOMPARE(linhasDoArquivo(ontem), QStringList({"antes da meia-noite", "ação às 23:59"}));
        QVERIFY(arquivo.pendente());
        // The new line is only held in memory, and even its file is not created before the flush.
        QVERIFY(!QFile::exists(hoje));
        arquivo.flush();
        QCOMPARE(linhasDoArquivo(hoje), QStringList{"depois da meia-noite"});
        // A second station in the same folder keeps files of its own; a restart appends.
        ArquivoMonitoragem outra({pasta.path(), 30}, "EST02", {});
        outra.acrescentar("outra estação", tarde.addMSecs(200));
        outra.flush();
        // The new object uses the same folder and station name, so it reaches the same file.
        // Opening must append; truncating would lose the line written before.
        ArquivoMonitoragem reaberto({pasta.path(), 30}, "../EST 01", {});
        reaberto.acrescentar("reiniciada", tarde.addSecs(60));
        reaberto.flush();
        QCOMPARE(linhasDoArquivo(hoje), QStringList({"depois da meia-noite", "reiniciada"}));
    }

    // Files older than the kept days go when a day's file is opened; other stations' files and
    // files that are not day logs stay.
    void monitoragemRemoveAntigos_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("fica");
        const QDate hoje(2026, 3, 10);
        // Builds the name a station's day log would have for a given age in days, counted back
        // from the fixed date above.
        const auto nome = [&](const char *estacao, int idade) {
            return QString("%1_%2.log").arg(estacao, hoje.addDays(-idade).toString("yyyy-MM-dd"));
        };
        QTest::newRow("30 dias: de ontem fica") << 30 << nome("EST01", 1) << true;
        // The limit is inclusive: with 30 days kept, the file of 8 February stays on 10 March and
        // the one of 7 February goes.
        QTest::newRow("30 dias: de 30 dias fica") << 30 << nome("EST01", 30) << true;
        QTest::newRow("30 dias: de 31 dias sai") << 30 << nome("EST01", 31) << false;
        QTest::newRow("2 dias: de 3 dias sai") << 2 << nome("EST01", 3) << false;
        QTest::newRow("outra estação fica") << 2 << nome("EST02", 40) << true;
        // EST01_A also begins with EST01_, so a match on the prefix alone would delete another
        // station's logs. What follows the prefix must be just a date.
        QTest::newRow("estação de nome mais longo fica") << 2 << nome("EST01_A", 40) << true;
        QTest::newRow("arquivo que não é de dia fica") << 2 << QString("EST01_antigo.log") << true;
    }

    void monitoragemRemoveAntigos()
    {
        QFETCH(int, dias);
        QFETCH(QString, nome);
        QFETCH(bool, fica);
        QTemporaryDir pasta;
        const QString velho = QDir(pasta.path()).filePath(nome);
        // The file is created now, so its modification time says nothing about its age; only the
        // date in its name can decide.
        criarVazio(velho);
        ArquivoMonitoragem arquivo({pasta.path(), dias}, "EST01", {});
        // This must be the same date as hoje in the data function, from which the ages in the rows
        // are counted. The line makes the log open its day's file, and that triggers the removal.
        arquivo.acrescentar("linha", QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
        arquivo.flush();
        QCOMPARE(QFile::exists(velho), fica);
    }

    // The failure told to the operator is a Portuguese sentence; the system's own words, when
    // there are any, follow it as such.
    void monitoragemFalhaEmPortugues_data()
    {
        QTest::addColumn<bool>("arquivoEhPasta"); // else the folder cannot be made
        QTest::addColumn<QString>("depoisDoCaminho");
        QTest::newRow("pasta impossível") << false << ": não foi possível criar a pasta";
        QTest::newRow("arquivo do dia é uma pasta") << true << " (o sistema informou: ";
    }

    void monitoragemFalhaEmPortugues()
    {
        QFETCH(bool, arquivoEhPasta);
        QFETCH(QString, depoisDoCaminho);
        QTemporaryDir raiz;
        const QString pasta = raiz.filePath("logs");
        QStringList avisos;
        // The log is created before the obstacle because caminhoDoDia is needed to know where to
        // put it.
        ArquivoMonitoragem arquivo({pasta, 30}, "EST01", [&](const QString &t) { avisos << t; });
        const QDateTime agora(QDate(2026, 3, 10), QTime(8, 0));
        // Either a folder takes the place of the day's file, so the file cannot be opened, or a
        // plain file takes the place of the log folder, so the folder cannot be made.
        if (arquivoEhPasta)
            QVERIFY(QDir().mkpath(arquivo.caminhoDoDia(agora.date())));
        else
            criarVazio(pasta);
        arquivo.acrescentar("perdida", agora);
        arquivo.flush();
        QCOMPARE(avisos.size(), 1);
        const QString inicio = "Falha ao gravar o log de monitoragem em " + arquivo.caminhoDoDia(agora.date()) + depoisDoCaminho;
        QVERIFY2(avisos.first().startsWith(inicio), qPrintable(avisos.first()));
        // The closing parenthesis belongs to the system's own words, so it must appear only in the
        // case that has them.
        QCOMPARE(avisos.first().endsWith(')'), arquivoEhPasta);
    }

    // A folder that cannot be made: told once however often it fails, nothing raised, the lines
    // dropped; once the way is clear the next lines are written, and a new failure told again.
    void monitoragemFalhaAvisadaUmaVez()
    {
        QTemporaryDir raiz;
        // A plain file standing where the log folder's parent should be, which makes creating the
        // folder fail.
        const QString bloqueio = QDir(raiz.path()).filePath("bloqueio");
        criarVazio(bloqueio);
        QStringList avisos;
        ArquivoMonitoragem arquivo({bloqueio + "/logs", 30}, "EST01", [&](const QString &t) { avisos << t; });
        const QDateTime agora(QDate(2026, 3, 10), QTime(8, 0));
        for (int i = 0; i < 3; ++i) {
            arquivo.acrescentar("perdida", agora);
            arquivo.flush();
        }
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().startsWith("Falha ao gravar o log de monitoragem em " + bloqueio), qPrintable(avisos.first()));
        // Lines that could not be written are not kept for another try, so a long failure does not
        // pile them up in memory.
        QVERIFY(!arquivo.pendente());
        QVERIFY(QFile::remove(bloqueio));
        arquivo.acrescentar("gravada", agora);
        arquivo.flush();
        // Only the new line is there; the three lost ones do not turn up later.
        QCOMPARE(linhasDoArquivo(arquivo.caminhoDoDia(agora.date())), QStringList{"gravada"});
        QVERIFY(QDir(bloqueio).removeRecursively());
        criarVazio(bloqueio);
        // The next day needs a new file, and its folder can no longer be made. The successful
        // write in between has made the notice due again, hence two in total.
        arquivo.acrescentar("outro dia", agora.addDays(1));
        arquivo.flush();
        QCOMPARE(avisos.size(), 2);
    }

    // The panel's figures: the rows read, then what the station hands over, reading by reading.
    // Rows of another line or day, and rows the reading already counted, change nothing.
    void producaoDoDia()
    {
        using Efeito = ProducaoDoDia::Efeito;
        const QDateTime agora(QDate(2026, 12, 18), QTime(10, 0));
        ProducaoDoDia::Leitura lida;
        lida.linha = 10;
        lida.caixas = 2;
        lida.pesoLiquido = 30;
        lida.erros = 1;
        // Order 100 and item 7 match the boxes built below. The flag true counts production in
        // boxes and false in kilos; the last number is the amount already produced.
        lida.item = ProducaoDoDia::Item{100, 7, true, 10, 2};
        // Boxes 41 (11 minutes ago) and 42 (5 minutes ago), error row 900 (a minute ago).
        lida.recentes = {{800, 41, 660}, {801, 42, 300}, {900, 0, 60}};
        // A box is recognised by its lote, so 42 repeats one already read and 43 is new.
        const auto caixa = [](double linha, qint64 lote, double kg, qint64 item) {
            RegistroProducao r;
            r.linha = linha;
            r.lote = lote;
            r.peso = kg;
            r.ordem = 100;
            r.item = item;
            return r;
        };
        // An error row is recognised by its id. It carries a weight on purpose: the expected kilos
        // show that a failure's weight is not added.
        const auto erro = [](double linha, qint64 id, const QString &texto) {
            RegistroProducao r;
            r.id = id;
            r.linha = linha;
            r.peso = 10.4;
            r.erro = texto;
            return r;
        };
        // preparo alters a copy of the common reading, registros are then handed over in order,
        // and efeitos holds one expected result for each. The remaining fields are the figures
        // after the last one.
        struct Caso {
            const char *nome;
            std::function<void(ProducaoDoDia::Leitura &)> preparo;
            QList<RegistroProducao> registros;
            QList<Efeito> efeitos;
            int caixas;
            double kg;
            int erros;
            QString ultimoErro; // "-": no last row
            double produzido;
            double porMinuto;
        };
        const QList<Caso> casos{
            {"boa e ruim", {}, {caixa(10, 43, 15.5, 7), erro(10, 901, ERROR_0008)}, {Efeito::Contado, Efeito::Contado},
             3, 45.5, 2, ERROR_0008, 3, 0.2},
            {"outra linha", {}, {caixa(11, 43, 15.5, 7), erro(0, 901, ERROR_0004)}, {Efeito::Ignorado, Efeito::Ignorado},
             2, 30, 1, "-", 2, 0.1},
            {"todas as linhas", [](auto &l) { l.linha = 0; }, {caixa(11, 43, 15.5, 7), erro(0, 901, ERROR_0004)},
             {Efeito::Contado, Efeito::Contado}, 3, 45.5, 2, ERROR_0004, 3, 0.2},
            {"outro dia", [](auto &l) { l.hoje = false; }, {caixa(10, 43, 15.5, 7)}, {Efeito::Ignorado}, 2, 30, 1, "-", 2, 0.1},
            {"já lidas", {}, {caixa(10, 42, 15.5, 7), erro(10, 900, ERROR_0008)}, {Efeito::Ignorado, Efeito::Ignorado},
             2, 30, 1, "-", 2, 0.1},
            {"item em kg", [](auto &l) { l.item = ProducaoDoDia::Item{100, 7, false, 100, 40}; },
             {caixa(10, 43, 15.5, 7), caixa(10, 44, 14.5, 7)}, {Efeito::Contado, Efeito::Contado}, 4, 60, 1, "", 70, 0.3},
            {"outro item", {}, {caixa(10, 43, 15.5, 8)}, {Efeito::OutroItem}, 3, 45.5, 1, "", 2, 0.2},
            {"falha sem texto", {}, {erro(10, 901, QString())}, {Efeito::Contado}, 2, 30, 2, "", 2, 0.1},
        };
        for (const Caso &caso : casos) {
            ProducaoDoDia::Leitura leitura = lida;
            // Most cases leave preparo empty, and calling an empty std::function throws.
            if (caso.preparo)
                caso.preparo(leitura);
            ProducaoDoDia producao;
            producao.carregar(leitura, agora);
            QList<Efeito> efeitos;
            for (const RegistroProducao &r : caso.registros)
                efeitos << producao.registrar(r, agora);
            // The dash tells "no last row" apart from a last row whose error text is empty.
            const QString ultimo = producao.ultimo() ? producao.ultimo()->erro : QStringLiteral("-");
            // Joining the figures into one text shows them all when a case fails, and the short
            // number format hides binary rounding. The item is read without a check, so each case
            // must have one.
            const QString visto = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                      .arg(producao.caixas()).arg(producao.pesoLiquido()).arg(producao.erros())
                                      .arg(ultimo).arg(producao.item()->produzido).arg(producao.caixasPorMinuto(agora));
            // The format and the order must stay the same as above, or every case fails.
            const QString esperado = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                         .arg(caso.caixas).arg(caso.kg).arg(caso.erros).arg(caso.ultimoErro)
                                         .arg(caso.produzido).arg(caso.porMinuto);
            QVERIFY2(visto == esperado && efeitos == caso.efeitos, qPrintable(QString::fromUtf8(caso.nome) + ": " + visto));
        }
        // A failure row without text fails all the same; the box's own row is its result.
        ProducaoDoDia producao;
        producao.carregar(lida, agora);
        producao.registrar(erro(10, 901, QString()), agora);
        // An empty error text is not enough to call a row a box.
        QVERIFY(!producao.ultimo()->caixa);
        producao.registrar(caixa(10, 43, 15.5, 7), agora);
        QVERIFY(producao.ultimo()->caixa);
        // Ten minutes on, the boxes have left the rate.
        QCOMPARE(producao.caixasPorMinuto(agora.addSecs(601)), 0.0);
        // The digits between the percent sign and the g are grams: 15500 gives 15.5 kg. A text
        // without that part, such as a scanner error, gives zero instead of failing.
        QCOMPARE(ProducaoDoDia::pesoDaLeitura("0000001230000001001R1012%15500g"), 15.5);
        QCOMPARE(ProducaoDoDia::pesoDaLeitura("ERRO11"), 0.0);
    }
};

// No window is needed here, but the application object is: the thread test depends on its event
// loop.
QTEST_GUILESS_MAIN(TstStation)
#include "tst_station.moc"

// The label thread against a fresh database, with a loopback TCP listener standing in for the
// label printer's raw port and a recorder in place of the modal message.
#include "BancoEtiqueta.h"
#include "EsperaNaJanela.h"
#include "PortaRede.h"
#include "TDatabase.h"
#include "TF_MensagemPadrao.h"
#include "TGeraEtiquetaTesteira.h"
#include "TQuery.h"
#include "TrabalhadorEtiquetas.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <future>

namespace {

// Must match the id 21 that initTestCase writes as a literal in its insert. The tests that need a
// missing layout ask for 99, so no row may take that id.
const double kLayout = 21;
const int kPrazo = BancoEtiqueta::kPrazo;

} // namespace

// A caller's status and progress bars, with every text the status showed, in order.
struct Barras {
    QStatusBar status;
    QProgressBar progresso;
    QStringList textos;

    // QStatusBar also emits messageChanged with an empty text when a message is cleared; those are
    // dropped, so textos holds just what was shown. The lambda keeps this pointer, so a Barras has
    // to stay where it was built.
    Barras()
    {
        QObject::connect(&status, &QStatusBar::messageChanged, &status, [this](const QString &t) {
            if (!t.isEmpty())
                textos << t;
        });
    }
    // The returned window refers to this object's own bars, and updates can arrive after the run
    // has ended, so the Barras must outlive the run and the delivery of its updates.
    JanelaEtiqueta janela()
    {
        JanelaEtiqueta j;
        LigarBarras(j, &status, &progresso);
        return j;
    }
};

// Each test builds a request with pedido, points it at its own PortaRede, runs it, and then
// compares three things: the labels that reached the port, the EstadoEtiqueta the run leaves
// behind, and the messages or bar texts recorded on the way. The tests share one database and one
// layout row, made in initTestCase, and the message recorder, which init empties. Tests that need
// two runs at once, or that act in the middle of one, call CriarEtq directly and wait on the state
// themselves.
class TstEtiquetaThread : public QObject {
    Q_OBJECT
private:
    // Held by pointer because main builds this object before either suite runs; the database is
    // created in initTestCase and dropped in cleanupTestCase.
    std::unique_ptr<BancoEtiqueta> m_base;

    TEtiqueta pedido(const PortaRede &porta, const QString &produto, int qtd) const
    {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.idLayoutImpressao = kLayout;
        e.idLinhaProducao = 10;
        e.portaImpressora = porta.destino();
        e.codigoProduto = produto;
        e.qtdEtiquetas = qtd;
        e.numeroCaixa = QStringLiteral("ISENTO");
        e.dataBaseName = QStringLiteral("data_base");
        return e;
    }

    static std::shared_ptr<EstadoEtiqueta> rodar(const TEtiqueta &e) { return BancoEtiqueta::rodar(e); }

private slots:
    void initTestCase()
    {
        m_base = std::make_unique<BancoEtiqueta>(QStringLiteral("etiqueta_thread"));
        // The statement reads no table: it echoes the product and box number as columns p and n,
        // which the template prints around a bar. Product P1 with box ISENTO therefore comes out
        // as ^XAP1|ISENTO^XZ, and each label shows which number it was given.
        m_base->admin("insert into orvex_ven.layout_exp (id_layout_exp, sql, layout_etiqueta, novo_layout)"
                      " values (21, 'select :CODIGO_PRODUTO p, :NUMERO_CAIXA n', '^XA<<P>>|<<N>>^XZ', 1)");
    }

    void cleanupTestCase() { m_base.reset(); }

    // Lets a test count messages from zero, whatever the test before it recorded.
    void init() { m_base->mensagens.clear(); }

    // A quantity of 0 still prints one label. The first status text shows the 0 that was asked
    // for; the later text and the bar's maximum show the 1 that is used.
    void semQuantidadeImprimeUma()
    {
        PortaRede porta;
        Barras barras;
        const auto estado = BancoEtiqueta::rodar(pedido(porta, "P1", 0), barras.janela());
        QCOMPARE(porta.recebidos(), QStringList{"^XAP1|ISENTO^XZ"});
        QCOMPARE(barras.textos, (QStringList{"Etiquetas : 1 de 0", "Etiquetas Impressas: 1 de 1"}));
        QCOMPARE(barras.progresso.maximum(), 1);
        QCOMPARE(barras.progresso.value(), 1);
        QCOMPARE(estado->resultado().iteracaoEtiquetas, 1);
        QVERIFY(estado->resultado().retornoValidacaoTesteira);
        QVERIFY(!estado->erro());
    }

    void numeroDaCaixa_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("esperados"); // "novo": a number from the sequence
        // One expected entry per label of a two-label run. Any casing of isento is kept as typed
        // on both labels, an empty number takes a new one for each label, and a given number
        // serves the first label only, so 555 is followed by one from the sequence.
        QTest::newRow("isento minúsculo") << "isento" << QStringList{"isento", "isento"};
        QTest::newRow("isento misto") << "IsEnTo" << QStringList{"IsEnTo", "IsEnTo"};
        QTest::newRow("vazio") << "" << QStringList{"novo", "novo"};
        QTest::newRow("informado") << "555" << QStringList{"555", "novo"};
    }

    // Starts with plant code 99 so that a change can be seen: it stays 99 when no label took a
    // number from the sequence and becomes 7 when at least one did.
    void numeroDaCaixa()
    {
        QFETCH(QString, numero);
        QFETCH(QStringList, esperados);
        PortaRede porta;
        TEtiqueta e = pedido(porta, "P", 2);
        e.numeroCaixa = numero;
        e.codigoFabricaCodBar = "99";
        const auto estado = rodar(e);
        const QStringList recebidos = porta.recebidos();
        QCOMPARE(recebidos.size(), 2);
        // Eight digits followed by the plant code padded to three, so ^XAP|00000012007^XZ would
        // match. The carets and the bar are escaped because they are literal ZPL text here.
        const QRegularExpression novo("^\\^XAP\\|\\d{8}007\\^XZ$"); // plant code 7 of line 10
        for (int i = 0; i < 2; ++i) {
            if (esperados[i] == "novo")
                QVERIFY2(novo.match(recebidos[i]).hasMatch(), qPrintable(recebidos[i]));
            else
                QCOMPARE(recebidos[i], "^XAP|" + esperados[i] + "^XZ");
        }
        // Two numbers from the sequence must differ. For the isento rows the second entry is not
        // "novo", so equal labels are accepted.
        QVERIFY(recebidos[0] != recebidos[1] || esperados[1] != "novo");
        // The state keeps the number of the last label. Five characters, ^XAP|, come before it and
        // three, ^XZ, after it: in ^XAP|555^XZ, 11 characters long, mid(5, 3) gives 555.
        QVERIFY(estado->resultado().numeroCaixa == recebidos[1].mid(5, recebidos[1].size() - 8));
        const bool numerou = esperados.contains("novo");
        QCOMPARE(estado->resultado().codigoFabricaCodBar, QString(numerou ? "7" : "99"));
    }

    // Two runs start back to back on the same port without the spooler. Either may get the print
    // lock first, but it keeps the lock for all its labels, so AABB and BBAA are accepted and ABAB
    // is not.
    void semSpoolerNaoIntercala()
    {
        PortaRede porta;
        const auto a = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "A", 2), false);
        const auto b = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "B", 2), false);
        QVERIFY(a->AguardarTermino(kPrazo));
        QVERIFY(b->AguardarTermino(kPrazo));
        QString ordem;
        // Position 3 is the character right after ^XA, the one-letter product code that tells the
        // two runs apart.
        for (const QString &t : porta.recebidos())
            ordem += t.mid(3, 1);
        QVERIFY2(ordem == "AABB" || ordem == "BBAA", qPrintable(ordem));
    }

    void comSpoolerNaoEspera()
    {
        PortaRede porta;
        // Each of its labels pauses 800 ms on the confirmation panel: the long run still
        // holds the print lock while the short one runs.
        QWidget painel;
        JanelaEtiqueta comPainel;
        LigarPainelConfirmacao(comPainel, &painel);
        const auto longo = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "A", 5), false, {}, comPainel);
        QVERIFY(porta.aguardarConexao(kPrazo)); // the long run holds the print lock by now
        TEtiqueta e = pedido(porta, "B", 1);
        // This flag is what lets the short run print without the lock. Without it, the run would
        // have to wait for all five labels of the long one.
        e.usaSpoolImpressora = true;
        const auto curto = TGeraEtiquetaTesteira::CriarEtq(e, false);
        QVERIFY(curto->AguardarTermino(kPrazo));
        // Proves something only while the long run is still busy: five pauses of 800 ms give about
        // 4 seconds, so fewer labels would narrow the margin.
        QVERIFY(!longo->processoTerminado());
        // The long run works with painel, so it has to end before painel leaves scope.
        QVERIFY(longo->AguardarTermino(kPrazo));
        porta.recebidos();
    }

    // Layout 99 has no row, so the run aborts on its first label of three: the iteration count
    // stays at 1, and one message with font size 20 and the error sound is recorded.
    void abortoLiberaATrava()
    {
        PortaRede porta;
        TEtiqueta e = pedido(porta, "X", 3);
        e.idLayoutImpressao = 99;
        const auto estado = rodar(e);
        QVERIFY(estado->erro());
        QCOMPARE(estado->mensagemErro(), QString("Operation aborted"));
        QCOMPARE(estado->resultado().iteracaoEtiquetas, 1);
        QCOMPARE(m_base->mensagens.size(), 1);
        QCOMPARE(m_base->mensagens[0].texto, QString("Verifique a existência do Layout Informado(99)!"));
        QCOMPARE(m_base->mensagens[0].tamanhoFonte, 20);
        QVERIFY(m_base->mensagens[0].somErro);
        // The lock is free again only if the aborted run released it on its way out. This run goes
        // without the spooler and needs that lock, so its label arriving is the proof.
        const auto seguinte = rodar(pedido(porta, "Y", 1));
        QCOMPARE(porta.recebidos(), QStringList{"^XAY|ISENTO^XZ"});
    }

    // The caller shares ownership of the state, so the box number and the label count can still be
    // read once the thread that wrote them is gone.
    void estadoSobreviveAThread()
    {
        PortaRede porta;
        const auto estado = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "P", 1), false);
        QVERIFY(TGeraEtiquetaTesteira::AguardarTodas(kPrazo)); // the thread object is deleted
        QVERIFY(estado->processoTerminado());
        QCOMPARE(estado->resultado().numeroCaixa, QString("ISENTO"));
        QCOMPARE(estado->resultado().iteracaoEtiquetas, 1);
        porta.recebidos();
    }

    // A station run's requests on its one worker: run in the order handed in, off the
    // caller's thread, a failed one not stopping the next; once told to end, the worker takes
    // nothing more and frees itself.
    void trabalhadorRodaEmOrdem()
    {
        PortaRede porta;
        TrabalhadorEtiquetas *trabalhador = TrabalhadorEtiquetas::Criar();
        TEtiqueta falha = pedido(porta, "X", 1);
        falha.idLayoutImpressao = 99;
        QThread *threadDaMensagem = nullptr;
        JanelaEtiqueta mensagens;
        // Written on the worker's thread and read on this one. The read comes after the wait for
        // c, which runs after the failing request, so the two accesses do not overlap.
        mensagens.destinoMensagens = [&](const QString &) { threadDaMensagem = QThread::currentThread(); };
        const auto a = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "A", 2), false, {}, *trabalhador);
        const auto x = TGeraEtiquetaTesteira::CriarEtq(falha, false, {}, *trabalhador, mensagens);
        const auto c = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "C", 1), false, {}, *trabalhador);
        QVERIFY(a && x && c);
        // Waiting for the last request is enough: with one worker and a fixed order, a and x must
        // be finished by then, which the next line checks.
        QVERIFY(c->AguardarTermino(kPrazo));
        QVERIFY(a->processoTerminado() && x->processoTerminado());
        // The failing request leaves no label between the two of A and the one of C.
        QCOMPARE(porta.recebidos(), (QStringList{"^XAA|ISENTO^XZ", "^XAA|ISENTO^XZ", "^XAC|ISENTO^XZ"}));
        QVERIFY(!a->erro() && !c->erro());
        QCOMPARE(x->mensagemErro(), QString("Operation aborted"));
        QVERIFY(threadDaMensagem && threadDaMensagem != QThread::currentThread());
        trabalhador->encerrar();
        QVERIFY(!TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "D", 1), false, {}, *trabalhador));
        QVERIFY(TGeraEtiquetaTesteira::AguardarTodas(kPrazo));
    }

    // Progress needs no answer: a run with bars ends while the window's thread serves neither
    // its steps nor its events, and the bars then show its progress in order.
    void progressoNaoEspera()
    {
        PortaRede porta;
        Barras barras;
        const auto estado = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "P", 2), false, {}, barras.janela());
        // The wait runs on another thread because a wait on the window's own thread would serve
        // the run's steps and hide a dependency on them. Meanwhile get() blocks this thread
        // without handling events, so a run that needed an answer would reach the deadline and the
        // result would be false.
        auto fim = std::async(std::launch::async, [&] { return estado->AguardarTermino(kPrazo); });
        QVERIFY(fim.get());
        // The updates are still queued for this thread, whose event loop has not run since the
        // request.
        QVERIFY(barras.textos.isEmpty());
        // QTRY_COMPARE processes events while it polls, and that is when the queued updates reach
        // the bars.
        QTRY_COMPARE(barras.progresso.value(), 2);
        QCOMPARE(barras.progresso.maximum(), 2);
        QCOMPARE(barras.textos, (QStringList{"Etiquetas : 1 de 2", "Etiquetas Impressas: 1 de 2", "Etiquetas Impressas: 2 de 2"}));
        QCOMPARE(porta.recebidos().size(), 2);
    }

    // A step the waiting window thread took must not run again when the event loop later
    // reaches its posted call; a wait elsewhere must not run it at all.
    void passoDaJanelaRodaUmaVez()
    {
        QThread *janela = QThread::currentThread();
        // Atomic because the label thread and the window thread both touch these values.
        std::atomic<int> vezes{0};
        std::atomic<bool> naJanela{false};
        std::atomic<bool> fim{false};
        std::unique_ptr<QThread> etiqueta(QThread::create([&] {
            // Blocks the label thread until the step has run. The window thread picks the step up
            // inside the aguardar call below, so naJanela records true.
            EsperaNaJanela::executar([&] {
                ++vezes;
                naJanela = QThread::currentThread() == janela;
            });
            // Set before avisar, so that the waiter, once woken, finds its condition already true.
            fim = true;
            EsperaNaJanela::avisar();
        }));
        etiqueta->start();
        QVERIFY(EsperaNaJanela::aguardar([&] { return fim.load(); }, kPrazo));
        // Destroying a QThread that is still running aborts the program, so the thread has to
        // finish before the unique_ptr lets it go.
        QVERIFY(etiqueta->wait(kPrazo));
        // Delivers the posted call that is left over from the step. If that call ran the step
        // again, vezes would be 2.
        QCoreApplication::processEvents();
        QCOMPARE(vezes.load(), 1);
        QVERIFY(naJanela.load());
    }

    // Asks a run of five labels to stop while the first is being confirmed. The label under way is
    // completed and counted, the other four are not printed, and stopping this way is not recorded
    // as an error.
    void terminacaoParaOLaco()
    {
        PortaRede porta;
        // The confirmation pause needs this thread's events to end, so the first label cannot
        // finish before the request to stop.
        QWidget painel;
        JanelaEtiqueta janela;
        LigarPainelConfirmacao(janela, &painel);
        const auto estado = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "P", 5), false, {}, janela);
        QVERIFY(porta.aguardarConexao(kPrazo)); // the first label is out; the run is confirming it
        estado->Terminar();
        QVERIFY(estado->AguardarTermino(kPrazo));
        QCOMPARE(estado->resultado().iteracaoEtiquetas, 1);
        QCOMPARE(porta.recebidos().size(), 1);
        QVERIFY(!estado->erro());
    }

    // Blank names fall back to data_base, and a given name is trimmed and matched without regard
    // to case. An unknown name does not fall back.
    void nomeDaConexao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("numerou");
        QTest::newRow("vazio usa data_base") << "" << true;
        QTest::newRow("só espaços usa data_base") << "   " << true;
        QTest::newRow("aparado") << "  DATA_BASE " << true;
        QTest::newRow("conexão que não existe") << "outra_base" << false;
    }

    void nomeDaConexao()
    {
        QFETCH(QString, nome);
        QFETCH(bool, numerou);
        PortaRede porta;
        TEtiqueta e = pedido(porta, "P", 1);
        // With ISENTO the run would not need a number from the database; an empty number makes the
        // named connection matter for numbering as well as for the layout.
        e.numeroCaixa.clear();
        e.dataBaseName = nome;
        const auto estado = rodar(e);
        QCOMPARE(!estado->resultado().numeroCaixa.isEmpty(), numerou);
        QCOMPARE(porta.recebidos().size(), numerou ? 1 : 0);
        QCOMPARE(!estado->erro(), numerou); // the layout cannot be read on a missing connection
    }

    // The second argument of CriarEtq marks the label as internal. The 5 asked for is then
    // replaced by 1, in the state's quantity as well as on the port.
    void etiquetaInternaImprimeUmaVez()
    {
        PortaRede porta;
        auto estado = TGeraEtiquetaTesteira::CriarEtq(pedido(porta, "P", 5), true);
        QVERIFY(estado->AguardarTermino(kPrazo));
        QCOMPARE(porta.recebidos().size(), 1);
        QCOMPARE(estado->resultado().qtdEtiquetas, 1);
        QCOMPARE(estado->resultado().iteracaoEtiquetas, 1);
    }
};

// Checks the message dialog and the error sound, with no database. Functions installed through
// MensagemPadraoTeste and SomErro take the place of the modal dialog, the player and the beep, and
// record what they are given. configurarSom points the station settings at a sound file in the
// temporary folder, so it has to run before the sound is fired.
class TstMensagemPadrao : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_pasta;
    QStringList m_tocados;
    int m_bipes = 0;

    void configurarSom(const QString &arquivo)
    {
        const QString ini = m_pasta.filePath("station.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[som]\narquivo_erro=" + arquivo.toUtf8() + "\n");
        // Closing flushes the settings to disk before the environment variable sends a reader to
        // them.
        f.close();
        qputenv("ORVEX_STATION_INI", ini.toUtf8());
    }

private slots:
    void init()
    {
        m_tocados.clear();
        m_bipes = 0;
    }

    // The recorders installed by som capture its local variables by reference, so they must not
    // stay in place once the tests are over.
    void cleanupTestCase() { SomErro::substituir({}, {}); }

    void dialogoSoComOk()
    {
        MensagemPadraoTeste::substituir({});
        TF_MensagemPadrao d;
        QVERIFY(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(d.size(), QSize(710, 295));
        QVERIFY(d.btnOk->isDefault());
        QCOMPARE(d.windowTitle(), QString("Mensagem"));
    }

    void mensagemAparadaComTamanho()
    {
        QList<MensagemPadrao> vistas;
        MensagemPadraoTeste::substituir([&](const MensagemPadrao &m) { vistas << m; });
        ExibeMensagemPadrao("  Falha na etiqueta \n", 9, true);
        // Removes the recorder before vistas, which it captures by reference, goes out of scope.
        MensagemPadraoTeste::substituir({});
        QCOMPARE(vistas.size(), 1);
        QCOMPARE(vistas[0].texto, QString("Falha na etiqueta"));
        QCOMPARE(vistas[0].tamanhoFonte, 9);
        QVERIFY(vistas[0].somErro);
    }

    void som_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<int>("tocador"); // 0 plays, 1 refuses, 2 raises
        QTest::addColumn<bool>("dispara");
        QTest::addColumn<int>("tocados");
        QTest::addColumn<int>("bipes");
        // A missing file goes straight to the beep without trying the player. A player that
        // refuses has been tried once and is followed by a beep, while one that raises is also
        // tried once but gives no beep, and its exception must not escape the dialog.
        QTest::newRow("arquivo tocado") << true << 0 << true << 1 << 0;
        QTest::newRow("arquivo ausente bipa") << false << 0 << true << 0 << 1;
        QTest::newRow("sem dispositivo bipa") << true << 1 << true << 1 << 1;
        QTest::newRow("falha do tocador é ignorada") << true << 2 << true << 1 << 0;
        QTest::newRow("sem som pedido") << true << 0 << false << 0 << 0;
    }

    void som()
    {
        QFETCH(bool, existe);
        QFETCH(int, tocador);
        QFETCH(bool, dispara);
        QFETCH(int, tocados);
        QFETCH(int, bipes);
        const QString arquivo = m_pasta.filePath("Erro.wav");
        // The folder is shared by all rows, so a file left by an earlier one would make the
        // missing-file row find a sound.
        QFile::remove(arquivo);
        if (existe) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("RIFF");
        }
        configurarSom(arquivo);
        SomErro::substituir(
            [&](const QString &a) {
                m_tocados << a;
                if (tocador == 2)
                    throw std::runtime_error("sem áudio");
                return tocador == 0;
            },
            [&] { ++m_bipes; });
        TF_MensagemPadrao d;
        // Has to be set before show, since showing the dialog is what fires the sound.
        d.DisparaSomErro = dispara;
        d.show();
        d.close();
        QCOMPARE(m_tocados.size(), tocados);
        if (tocados)
            QCOMPARE(m_tocados[0], arquivo);
        QCOMPARE(m_bipes, bipes);
    }

    // Without a player of its own the station hands the file to the platform's sound service.
    void somPeloServicoDoSistema()
    {
        // A shell script named paplay stands in for the system player and writes its first
        // argument, the path of the sound file, to registro.
        QTemporaryDir bin;
        const QString registro = bin.filePath("tocado");
        QFile tocador(bin.filePath("paplay"));
        QVERIFY(tocador.open(QIODevice::WriteOnly));
        tocador.write("#!/bin/sh\necho \"$1\" > '" + registro.toUtf8() + "'\n");
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        tocador.close();
        tocador.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString arquivo = m_pasta.filePath("Erro.wav");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
        f.close();
        configurarSom(arquivo);
        const QByteArray path = qgetenv("PATH");
        // With only this folder on the PATH, a real paplay on the machine cannot be picked up. The
        // script still works, because /bin/sh is given by its full path and echo is built into the
        // shell.
        qputenv("PATH", QFile::encodeName(bin.path()));
        SomErro::substituir({}, [&] { ++m_bipes; });
        SomErro::tocar();
        qputenv("PATH", path);
        const auto tocado = [&registro] {
            QFile f(registro);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
        };
        // The player is a separate process, so its record may appear a little later; until then
        // tocado returns an empty string and the check is repeated.
        QTRY_COMPARE(tocado(), arquivo);
        QCOMPARE(m_bipes, 0);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TstMensagemPadrao mensagem;
    TstEtiquetaThread thread;
    // The bitwise or runs both suites even when one fails, and the exit code is nonzero if either
    // result is. A logical or would skip the second suite after a failure in the first.
    return QTest::qExec(&mensagem, argc, argv) | QTest::qExec(&thread, argc, argv);
}

#include "tst_etiqueta_thread.moc"

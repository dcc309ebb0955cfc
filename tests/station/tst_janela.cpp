// The station window: its states, keys, caption, grid paging and filter, and the monitor log.
#include "EstacaoTeste.h"
#include "DelegadoCoresGrade.h"
#include "FaixaEstado.h"
#include "Excecao.h"
#include "FraseParada.h"
#include "PainelProducao.h"
#include "ProducaoDoDia.h"
#include "Idiomas.h"
#include "Impressora.h"
#include "ListaErros.h"
#include "MemoMonitoragem.h"
#include "MensagensErro.h"
#include "Relatorio.h"
#include "SaidaRelatorio.h"
#include "TF_Erro.h"
#include "TF_MensagemPadrao.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_Preview.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "TF_ProducaoAutomatizada.h"
#include "TF_Single_Form5.h"
#include "TQuery.h"
#include "TThreadLeitura.h"
#include "VisualizadorRelatorio.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Log rows written today by other stations or lines, for the grid.
QString linhasDoLog(int quantidade, int linha, int primeiroId)
{
    // QString::arg fills the lowest marker first, so the calls below put quantidade in %1, linha
    // in %2 and primeiroId in %3. The series starts at 1: linhasDoLog(40, 10, 1000) yields ids
    // 1001 to 1040, and a caller adding a second batch must pick a start outside that range. The
    // rows carry no entry lot, so they count as errors and not as boxes.
    return QStringLiteral("insert into orvex_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
                          " data_criacao, mensagem_erro) select %3 + n, %2, orvex.sysdate(), 'ERROR_0002: x'"
                          " from generate_series(1, %1) n")
        .arg(quantidade)
        .arg(linha)
        .arg(primeiroId);
}


// Every text a person can read on a window: caption, button, label, group and list texts,
// hints, menu entries (without their keys) and column titles; each with where it is.
using Textos = QList<QPair<QString, QString>>;

// Walks the window's children recursively and takes one kind of text from each by its type, plus
// its tooltip. Line edits have no branch, so what stands in an edit field is not collected. The
// order follows the object tree, which lets two readings of the same kind of window be compared
// index by index.
Textos textosVisiveis(QWidget *janela)
{
    // The caption goes in by hand because the child search below does not return the window
    // itself.
    Textos t{{QStringLiteral("título"), janela->windowTitle()}};
    for (QWidget *f : janela->findChildren<QWidget *>()) {
        // Qt's inner widgets often have no object name; the class name then still tells the reader
        // of a failure where the text stood.
        const QString onde = f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className()) : f->objectName();
        // The casts form one chain, so a widget gives its text through the first type that fits.
        // The combo box and the table give several entries, one for each item or column, and the
        // table is skipped while it has no model.
        if (auto *b = qobject_cast<QAbstractButton *>(f))
            t << qMakePair(onde, b->text());
        else if (auto *l = qobject_cast<QLabel *>(f))
            t << qMakePair(onde, l->text());
        else if (auto *g = qobject_cast<QGroupBox *>(f))
            t << qMakePair(onde, g->title());
        else if (auto *c = qobject_cast<QComboBox *>(f))
            for (int i = 0; i < c->count(); ++i)
                t << qMakePair(onde, c->itemText(i));
        else if (auto *v = qobject_cast<QTableView *>(f); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                t << qMakePair(onde, v->model()->headerData(i, Qt::Horizontal).toString());
        // Stands outside the chain, so a widget without a branch of its own, such as a line edit,
        // still has its tooltip checked.
        t << qMakePair(onde + QStringLiteral(".dica"), f->toolTip());
    }
    // A menu text may carry its shortcut after a tab, as in "Texto\tF10"; section 0 keeps what
    // precedes the tab.
    for (QAction *a : janela->findChildren<QAction *>())
        t << qMakePair(QStringLiteral("menu ") + a->objectName(), a->text().section(QLatin1Char('\t'), 0, 0));
    // Empty texts are dropped last. A control whose text is empty in one language and filled in
    // another therefore changes the size of the list, which janelasNoIdiomaDoOperador reports as a
    // difference in count.
    t.removeIf([](const auto &par) { return par.second.isEmpty(); });
    return t;
}

// Reads the report's own fields and not its drawn page, so texts that the viewer paints and holds
// in no widget are covered too. Unlike textosVisiveis it keeps empty entries.
Textos textosDoRelatorio(const Relatorio &r)
{
    Textos t{{QStringLiteral("relatório: título"), r.titulo}};
    for (const QString &linha : r.linhasCabecalho)
        t << qMakePair(QStringLiteral("relatório: cabeçalho"), linha);
    for (const Relatorio::Coluna &c : r.colunas)
        t << qMakePair(QStringLiteral("relatório: coluna"), c.titulo);
    // The footer is built for a page number; page 1 is enough here because digits are removed
    // before texts are compared.
    for (const QString &rodape : r.textosRodape(1))
        t << qMakePair(QStringLiteral("relatório: rodapé"), rodape);
    return t;
}

} // namespace

// Qt Test runs the private slots in order and calls init and cleanup around each of them, and
// around each data row of those with a _data slot. So each row gets a fresh station, and rows may
// change lines, log rows and language without disturbing the next.
class TstJanela : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    // Numbers the stations over the whole run: the first is "janela1", and a slot with 24 data
    // rows uses up 24 numbers. It keeps each station's name distinct.
    int m_caso = 0;

    // Valid between init and cleanup; outside them the pointer is empty.
    EstacaoTeste &e() { return *m_estacao; }
    // Looks the control up by object name and type in the station's window, so the window must be
    // open. The result is null when no child has both, and most callers use it straight away:
    // renaming a control in the form breaks them here.
    template <typename T> T *controle(const char *nome) { return e().janela()->findChild<T *>(nome); }
    QPushButton *botao() { return controle<QPushButton>("btnInicio"); }
    QColor corPainel() { return controle<QWidget>("pnInicio")->palette().color(QPalette::Window); }
    FaixaEstado *faixa() { return controle<FaixaEstado>("pnEstado"); }
    QString textoDe(const char *nome) { return controle<QLabel>(nome)->text(); }
    const ProducaoDoDia &producao() { return e().janela()->producaoDoDia(); }

    // The figures of the day the rows hold for line 10 (the panel's own reading is not used).
    struct Figuras {
        // The defaults are the figures of a day without rows, which lets painelSegueAsLinhas
        // compare an empty day with Figuras().
        int caixas = 0;
        double kg = 0;
        int erros = 0;
        // Empty in two cases: there is no row, or the newest row is a good box.
        QString ultimoErro;
        double produzido = 0;
        // Compares the two doubles exactly, which is why figurasDoPainel rounds the weight before
        // the comparison.
        bool operator==(const Figuras &) const = default;
    };
    // Computes the day's figures with plain queries, independently of the panel, to serve as the
    // expected side. linha 0 stands for all lines together, like "TODAS" in the list.
    Figuras figurasDasLinhas(const QDate &dia, int linha = 10)
    {
        const QString de = QStringLiteral(
            " from orvex_pcp.producao_automatica l"
            " left join orvex_pcp.lote_entrada le on le.id_lote_entrada = l.id_lote_entrada"
            " where (coalesce(l.id_linha_producao, 0) = %1 or %1 = 0) and cast(l.data_criacao as date) = '%2'")
            .arg(linha).arg(dia.toString(Qt::ISODate));
        // A good box is recognised by this exact message in the log; any other message makes the
        // row an error. A null message would match neither the condition nor its negation, so such
        // a row would be in neither count.
        const QString caixa = QStringLiteral(" l.mensagem_erro = 'Gerado Lote Entrada'");
        Figuras f;
        f.caixas = e().valor("select count(*)" + de + " and" + caixa).toInt();
        f.kg = e().valor("select coalesce(sum(le.peso), 0)" + de + " and" + caixa).toDouble();
        f.erros = e().valor("select count(*)" + de + " and not" + caixa).toInt();
        // Newest means the highest id, not the latest date, so rows written in the same instant
        // still have an order. A good box gives an empty text, as the panel does.
        f.ultimoErro = e().valor("select case when" + caixa + " then '' else l.mensagem_erro end" + de
                                 + " order by l.id_producao_automatica desc limit 1");
        // The item of the newest box, counted as the item counts (boxes or kg).
        f.produzido = e().valor("select case when coalesce(i.tipo_unidade_medida, 'U') = 'U' then t.caixas else t.peso end"
                                " from orvex_pcp.item_tabela_pcp_produzido t join orvex_pcp.item_tabela_pcp i"
                                " on i.id_item_tabela_pcp = t.id_item_tabela_pcp where t.id_item_tabela_pcp ="
                                " (select le.id_item_tabela_pcp" + de + " and" + caixa
                                + " order by l.id_producao_automatica desc limit 1)").toDouble();
        return f;
    }
    // Reads the same figures from the window's ProducaoDoDia, without a query, so that they can be
    // compared with figurasDasLinhas.
    Figuras figurasDoPainel()
    {
        Figuras f;
        f.caixas = producao().caixas();
        // The panel's weight is a double that may carry binary remainders from adding boxes one by
        // one. Rounding to three decimals, whole grams, makes 15.5 + 16.2 + 14.8 compare equal to
        // the database's 46.5.
        f.kg = std::round(producao().pesoLiquido() * 1000) / 1000;
        f.erros = producao().erros();
        // On a day without readings there is no last reading and no item; both then fall back to
        // the defaults in Figuras.
        f.ultimoErro = producao().ultimo() ? producao().ultimo()->erro : QString();
        f.produzido = producao().item() ? producao().item()->produzido : 0;
        return f;
    }
    // Used for failure messages, where QVERIFY2 would otherwise say just that the two sides
    // differ.
    static QString descrever(const Figuras &f)
    {
        return QStringLiteral("%1 caixas, %2 kg, %3 erros, último \"%4\", item %5")
            .arg(f.caixas).arg(f.kg).arg(f.erros).arg(f.ultimoErro).arg(f.produzido);
    }

    // Leaves the window open with the line stopped, having run once. Tests that work on an idle
    // window begin here; the ones that need a window that has not yet run call abrirJanela.
    void abrir()
    {
        QVERIFY(e().iniciar());
        QVERIFY(e().parar());
    }

private slots:
    // The increment comes first, so the name is already new when the station is built.
    void init() { m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("janela%1").arg(++m_caso)); }
    void cleanup()
    {
        // The station goes before the language is put back, so the change back does not act on
        // this case's station. The language outlives a case: without the second step, a test that
        // applied English would hand it to the next one.
        m_estacao.reset();
        Idiomas::restaurar();
    }

    void estados()
    {
        // A window made directly, outside the harness, shows the state before any start. It is
        // deleted further down, before iniciar brings up the station's own window.
        auto *janela = new TF_ProducaoAutomatizada();
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QCOMPARE(janela->findChild<QLineEdit *>("edtprogresso")->text(), QString("Aguardando iniciar o processo..."));
        QCOMPARE(janela->findChild<QPushButton *>("btnInicio")->text(), QString("Iniciar"));
        // Reference colour of the start button's panel while stopped; the comparisons below prove
        // that starting and stopping leave it alone.
        const QColor corBotao = janela->findChild<QWidget *>("pnInicio")->palette().color(QPalette::Window);
        QCOMPARE(janela->findChild<QLineEdit *>("edtestacao")->text(), QString("ESTACAO01"));
        QCOMPARE(janela->windowTitle(), QString("Produção Automática - Conexão Balança/Leitor Serial"));
        delete janela;

        QVERIFY(e().iniciar());
        QCOMPARE(botao()->text(), QString("Parar"));
        QCOMPARE(corPainel(), corBotao);
        QVERIFY(!controle<QComboBox>("DBLookupComboBox1")->isEnabled());
        QVERIFY(!controle<QDateEdit>("cxDateEdit1")->isEnabled());
        // Locked, yet as legible as when it could be changed.
        for (const char *nome : {"DBLookupComboBox1", "cxDateEdit1", "edtestacao"}) {
            // Qt normally greys the text of a disabled control. Comparing the Disabled group with
            // the Active one checks that the window's palette overrides that.
            const QPalette paleta = controle<QWidget>(nome)->palette();
            QCOMPARE(paleta.color(QPalette::Disabled, QPalette::Text), paleta.color(QPalette::Active, QPalette::Text));
        }
        // This status comes once the reading thread is under way, so it is awaited for up to three
        // seconds instead of being read at once.
        QVERIFY(QTest::qWaitFor([&] { return e().status() == "ERP Disponível - Aguardando..."; }, 3000));
        // Running: the window refuses to close.
        e().janela()->close();
        QVERIFY(e().janela()->isVisible());

        QVERIFY(e().parar());
        QCOMPARE(e().status(), QString("Parado"));
        QCOMPARE(controle<QLineEdit>("edtprogresso")->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(botao()->text(), QString("Iniciar"));
        QCOMPARE(corPainel(), corBotao);
        QVERIFY(controle<QComboBox>("DBLookupComboBox1")->isEnabled());
        // QWidget::close returns true when the close was accepted, so this is the counterpart of
        // the refusal above: once stopped, the window does close.
        QVERIFY(e().janela()->close());
    }

    void f10AlternaInicioEParada()
    {
        abrir();
        QTest::keyClick(e().janela(), Qt::Key_F10);
        QCOMPARE(botao()->text(), QString("Parar"));
        QVERIFY(ThreadLeituraAtual);
        // Taken before the second F10 because the global may change when the line stops. The
        // QPointer turns null if the thread object is deleted, so both "deleted" and "finished but
        // still there" count as ended.
        QPointer<TThreadLeitura> thread = ThreadLeituraAtual;
        QTest::keyClick(e().janela(), Qt::Key_F10);
        QCOMPARE(botao()->text(), QString("Iniciar"));
        // The button changes back at once, while the thread may need time to leave its loop; the
        // wait checks that it really ends and is not merely signalled.
        QVERIFY(QTest::qWaitFor([&] { return thread.isNull() || thread->isFinished(); }, 5000));
    }

    // Enter and Escape never start, stop or close the station, wherever the focus is and
    // whether the line runs or not; a refused close says why.
    void teclasNaoParamALinha_data()
    {
        QTest::addColumn<QString>("foco");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("executando");
        // Four controls, three keys and two states give 24 rows, each with a station of its own.
        for (const char *foco : {"cxDateEdit1", "DBLookupComboBox1", "btnInicio", "cxGrid1DBTableView1"}) {
            for (const auto &[nome, tecla] : {std::pair{"Enter", int(Qt::Key_Enter)}, std::pair{"Return", int(Qt::Key_Return)},
                                              std::pair{"Esc", int(Qt::Key_Escape)}}) {
                QTest::addRow("%s %s parada", foco, nome) << QString(foco) << tecla << false;
                QTest::addRow("%s %s em execução", foco, nome) << QString(foco) << tecla << true;
            }
        }
    }

    void teclasNaoParamALinha()
    {
        QFETCH(QString, foco);
        QFETCH(int, tecla);
        QFETCH(bool, executando);
        abrir();
        // The running rows start the line again after abrir stopped it; the others keep the
        // stopped window.
        if (executando)
            QVERIFY(e().iniciar());
        // Read after the optional start, so it is "Parar" or "Iniciar" according to the row, and
        // the same comparison serves both.
        const QString texto = botao()->text();
        QWidget *alvo = e().janela()->findChild<QWidget *>(foco);
        QVERIFY(alvo);
        e().janela()->activateWindow();
        alvo->setFocus();
        // While the line runs, the list and the date are disabled and cannot hold the focus, so a
        // real key press would reach the window instead. The test sends it there for those rows.
        QTest::keyClick(alvo->isEnabled() ? alvo : e().janela(), Qt::Key(tecla));
        QCOMPARE(botao()->text(), texto);
        QVERIFY(e().janela()->isVisible());
        if (executando) {
            // A close asked for while running must leave the window up and put the reason in the
            // status field, not in a dialog that would need an answer.
            e().janela()->close();
            QVERIFY(e().janela()->isVisible());
            QCOMPARE(e().status(), QString("Pare a estação (Parar ou F10) antes de fechar a janela."));
            QVERIFY(e().parar());
        }
    }

    // The control the keyboard is on is told apart from across the line: a thick yellow frame.
    void molduraDoFoco_data()
    {
        QTest::addColumn<QString>("controle");
        for (const char *nome : {"DBLookupComboBox1", "cxDateEdit1", "btnInicio"})
            QTest::newRow(nome) << QString(nome);
    }

    void molduraDoFoco()
    {
        // The fetched variable hides the member template of the same name, which is why this test
        // calls findChild directly.
        QFETCH(QString, controle);
        abrir();
        e().janela()->activateWindow();
        QWidget *alvo = e().janela()->findChild<QWidget *>(controle);
        QVERIFY(alvo);
        // The focus is first parked on the grid. Without this the control under test might already
        // have it, and the first picture would show the frame too.
        e().janela()->findChild<QWidget *>("cxGrid1DBTableView1")->setFocus();
        QTRY_VERIFY(!alvo->hasFocus());
        const QImage semFoco = alvo->grab().toImage();
        alvo->setFocus();
        QTRY_VERIFY(alvo->hasFocus());
        const QImage comFoco = alvo->grab().toImage();
        const QColor amarelo(0xff, 0xd8, 0x00);
        // Samples the left edge at half height, one pixel in from the border, away from the
        // corners and the text. Finding yellow at x = 1 also shows that the frame is more than one
        // pixel thick. toRgb brings both colours to the same form, since QColor compares the form
        // as well as the shade.
        QVERIFY(semFoco.pixelColor(1, alvo->height() / 2).toRgb() != amarelo);
        QCOMPARE(comFoco.pixelColor(1, alvo->height() / 2).toRgb(), amarelo);
    }

    void semLinhaNaoInicia()
    {
        abrir();
        auto *linhas = controle<QComboBox>("DBLookupComboBox1");
        // Index -1 is Qt's "nothing chosen". The change of date that follows makes the window
        // react once more with no line selected.
        linhas->setCurrentIndex(-1);
        controle<QDateEdit>("cxDateEdit1")->setDate(QDate(2026, 12, 1));
        QVERIFY(!controle<QWidget>("pnInicio")->isEnabled());
        QCOMPARE(corPainel(), QColor(160, 160, 164));
        // abrir has already run a thread, so the global may or may not be null here. Comparing
        // before and after F10 proves that no new thread was made, whichever it was.
        QPointer<TThreadLeitura> antes = ThreadLeituraAtual;
        QTest::keyClick(e().janela(), Qt::Key_F10);
        QCOMPARE(ThreadLeituraAtual.data(), antes.data());
        QCOMPARE(botao()->text(), QString("Iniciar"));
    }

    void tituloPeloFornecedorDaPrimeiraLinha_data()
    {
        QTest::addColumn<QString>("fornecedor");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("Asuan") << "Asuan" << "Produção Automática - Asuan";
        QTest::newRow("Torfresma") << "Torfresma" << "Produção Automática - Conexão Balança/Leitor Serial";
    }

    void tituloPeloFornecedorDaPrimeiraLinha()
    {
        QFETCH(QString, fornecedor);
        QFETCH(QString, titulo);
        // Done before the window is built, because the caption under test is the one it opens
        // with. The update covers every line, so it does not matter which of them comes first in
        // the list.
        e().admin(QString("update orvex_pcp.linha_producao set fornecedor_esteira_automat = '%1'").arg(fornecedor));
        auto *janela = new TF_ProducaoAutomatizada();
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QCOMPARE(janela->windowTitle(), titulo);
        // The caption follows the chosen line: "TODAS", the own reader and scale, has none of
        // these suppliers.
        auto *linhas = janela->findChild<QComboBox *>("DBLookupComboBox1");
        const int todas = linhas->findText("TODAS");
        linhas->setCurrentIndex(todas);
        // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so the
        // tests emit it themselves to imitate the operator's click.
        emit linhas->activated(todas);
        QCOMPARE(janela->windowTitle(), QString("Produção Automática - Conexão Balança/Leitor Serial"));
        delete janela;
    }

    void gradePorLinhaEPaginada()
    {
        e().admin("insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
                  " utiliza_esteira_automatizada) values (11, 1, 'Outra', 1, 1);"
                  + linhasDoLog(40, 10, 1000) + ";" + linhasDoLog(5, 11, 2000));
        abrir();
        auto *grade = controle<QTableView>("cxGrid1DBTableView1");
        // A change of date reloads the grid.
        controle<QDateEdit>("cxDateEdit1")->setDate(QDate::currentDate().addDays(-3));
        // No row was written three days ago. The detour is needed as well: a date editor emits no
        // change when set to the date it already shows, so going straight to today would not
        // reload.
        QCOMPARE(grade->model()->rowCount(), 0);
        controle<QDateEdit>("cxDateEdit1")->setDate(QDate::currentDate());
        // The first page has 28 rows. Fetching once more adds the remaining 12 and reaches 40;
        // after that the model must report that nothing is left.
        QCOMPARE(grade->model()->rowCount(), 28);
        QVERIFY(grade->model()->canFetchMore(QModelIndex()));
        grade->model()->fetchMore(QModelIndex());
        QCOMPARE(grade->model()->rowCount(), 40);
        QVERIFY(!grade->model()->canFetchMore(QModelIndex()));

        auto *linhas = controle<QComboBox>("DBLookupComboBox1");
        const int todas = linhas->findText("TODAS");
        linhas->setCurrentIndex(todas);
        emit linhas->activated(todas);
        e().janela()->btnatualizarClick();
        grade->model()->fetchMore(QModelIndex());
        // With "TODAS" both lines count, 40 + 5. The count is read after a fetch because the
        // reload above starts again from the first page.
        QCOMPARE(grade->model()->rowCount(), 45);
        // Newest first.
        QCOMPARE(grade->model()->index(0, 1).data().toString(), QString());
        QVERIFY(grade->model()->flags(grade->model()->index(0, 0)).testFlag(Qt::ItemIsEditable) == false);
    }

    // On a 1024x768 line screen the message column stays on screen; the wheel pages on past
    // the first 28 rows; a refresh waits while the operator looks further down and comes when
    // the view is back at the top.
    void gradeNaTelaDaLinha()
    {
        e().admin(linhasDoLog(40, 10, 1000));
        abrir();
        // The normal state comes first, since a maximised window would not keep the size requested
        // next.
        e().janela()->setWindowState(Qt::WindowNoState);
        e().janela()->resize(1024, 768);
        auto *grade = controle<QTableView>("cxGrid1DBTableView1");
        QTRY_COMPARE(e().janela()->width(), 1024);
        e().janela()->btnatualizarClick();
        // The message is the last column, found by counting so that the test survives columns
        // being added before it.
        const int mensagem = grade->model()->columnCount() - 1;
        QVERIFY2(grade->columnWidth(mensagem) >= 100, qPrintable(QString::number(grade->columnWidth(mensagem))));
        // The right edge of the column must lie within the viewport: wide enough is not sufficient
        // if the operator has to scroll sideways to read it.
        QVERIFY(grade->columnViewportPosition(mensagem) + grade->columnWidth(mensagem) <= grade->viewport()->width());
        QCOMPARE(grade->model()->index(0, mensagem).data(Qt::ToolTipRole), grade->model()->index(0, mensagem).data());

        QCOMPARE(grade->model()->rowCount(), 28);
        // The view lays its rows out from the event loop; the bar then covers the page.
        QTRY_VERIFY(grade->verticalScrollBar()->maximum() > 0);
        // One event of -120 is one notch of the wheel downwards. The model fetches as the view
        // nears its end, so the loop turns until all 40 rows are there; the limit of 40 turns
        // makes a grid that does not page fail instead of hanging.
        for (int giro = 0; giro < 40 && grade->model()->rowCount() < 40; ++giro) {
            const QPointF centro = grade->viewport()->rect().center();
            QWheelEvent roda(centro, grade->viewport()->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(grade->viewport(), &roda);
            QTest::qWait(20); // the view lays out the rows the wheel fetched
        }
        QCOMPARE(grade->model()->rowCount(), 40);

        QVERIFY(grade->verticalScrollBar()->value() > 0);
        // Somewhere below the top, which the check above ensures; otherwise the scheduled refresh
        // would be free to run and the wait would prove nothing.
        const int posicao = grade->verticalScrollBar()->value();
        // Id 3001 is higher than the others, so this row must come first once the grid reloads.
        e().admin("insert into orvex_pcp.producao_automatica (id_producao_automatica, id_linha_producao, data_criacao,"
                  " mensagem_erro) values (3001, 10, orvex.sysdate(), 'ERROR_0004: nova')");
        e().janela()->AgendarAtualizacaoGrade();
        // Time for a refresh to happen if it were going to. Unchanged count and position show that
        // it was held back and did not pull the operator up to the top.
        QTest::qWait(400);
        QCOMPARE(grade->model()->rowCount(), 40);
        QCOMPARE(grade->verticalScrollBar()->value(), posicao);
        grade->verticalScrollBar()->setValue(0);
        // Being back at the top releases the waiting refresh, with no new request. It reloads from
        // the first page, so the count falls from 40 to 28 and the new row is at the head.
        QTRY_COMPARE(grade->model()->rowCount(), 28);
        QCOMPARE(grade->model()->index(0, mensagem).data().toString(), QString("ERROR_0004: nova"));
    }

    // The grid shows the chosen line and day from the start and follows a change of line or
    // date without Atualizar; the caption names the chosen line's equipment; Tab leaves the
    // grid; the line list drops down whole.
    void gradeSegueLinhaEData()
    {
        e().admin(linhasDoLog(3, 10, 1000));
        e().admin("insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
                  " tipo_processo, codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada,"
                  " fornecedor_esteira_automat, timeout_pesagem, imprime_etiqueta_erro, desativar_controle_pc_produz,"
                  " permite_selecionar_op) values (30, 1, 'Linha Asuan 1', 1, 'D', 7, 1, 1, 'Asuan', 7000, 0, 0, 0);"
                  " insert into orvex_pcp.usuario_linha_producao (usuario, id_linha_producao) values ('estacao', 30)");
        // Opens without starting: what follows must hold before the line has run at all.
        QVERIFY(e().abrirJanela());
        auto *grade = controle<QTableView>("cxGrid1DBTableView1");
        auto *data = controle<QDateEdit>("cxDateEdit1");
        auto *linhas = controle<QComboBox>("DBLookupComboBox1");
        const auto escolher = [&](double linha) {
            // The ids are kept in the list's item data as doubles, hence the parameter's type.
            // findData gives -1 for a line the user is not offered, which fails here and not later
            // with a puzzling count.
            const int i = linhas->findData(linha);
            QVERIFY(i >= 0);
            linhas->setCurrentIndex(i);
            emit linhas->activated(i);
        };
        escolher(30);
        QCOMPARE(e().janela()->windowTitle(), QString("Produção Automática - Asuan"));
        QCOMPARE(grade->model()->rowCount(), 0);
        escolher(10);
        QCOMPARE(e().janela()->windowTitle(), QString("Produção Automática - Conexão Balança/Leitor Serial"));
        QCOMPARE(grade->model()->rowCount(), 3);
        const QDate hoje = data->date();
        data->setDate(hoje.addDays(-1));
        QCOMPARE(grade->model()->rowCount(), 0);
        data->setDate(hoje);
        QCOMPARE(grade->model()->rowCount(), 3);

        // By default a table view uses Tab to move between its cells, which would trap a keyboard
        // user in the grid.
        grade->setFocus();
        QTRY_VERIFY(grade->hasFocus());
        QTest::keyClick(grade, Qt::Key_Tab);
        QVERIFY(!grade->hasFocus());

        // A combo box shows ten entries at a time unless told otherwise; the limit must cover the
        // whole list.
        QVERIFY(linhas->maxVisibleItems() >= linhas->count());
    }

    // The band says from across the line whether it runs: red at open, amber while the
    // controller has not connected, green once it has, red with the cause after a stop by an
    // error. The start button's panel keeps its one colour through all of it.
    void faixaDeEstado()
    {
        using Estado = FaixaEstado::Estado;
        // The state is awaited because it follows events from the controller and the thread. Title
        // and colour are then read once: they must change together with the state, not some time
        // after it.
        const auto confere = [&](Estado estado, const QString &titulo, const QColor &cor) {
            QTRY_COMPARE(faixa()->estado(), estado);
            QCOMPARE(faixa()->titulo(), titulo);
            QCOMPARE(faixa()->palette().color(QPalette::Window), cor);
        };
        QVERIFY(e().abrirJanela());
        confere(Estado::Parado, "PARADO", QColor(200, 0, 0));
        QCOMPARE(faixa()->detalhe(), QString());
        const QColor corBotao = corPainel();

        // Starts without the controller, so the amber state lasts until conectarControlador below;
        // with the usual start it could pass before the test looked.
        QVERIFY(e().iniciar(10, false));
        confere(Estado::AguardandoLigacao, "AGUARDANDO LIGAÇÃO", QColor(255, 176, 0));
        // The port varies from run to run, so the text is checked up to the colon.
        QVERIFY2(faixa()->detalhe().startsWith("Controlador Torfresma 127.0.0.1:"), qPrintable(faixa()->detalhe()));
        // Black text on amber here and white on red further down: the text colour goes with the
        // background to stay readable.
        QCOMPARE(faixa()->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(e().conectarControlador());
        confere(Estado::EmProducao, "EM PRODUÇÃO", QColor(0, 128, 0));
        QCOMPARE(faixa()->detalhe(), controle<QComboBox>("DBLookupComboBox1")->currentText());
        QCOMPARE(corPainel(), corBotao);

        // A letter in the product code ends the thread: the line stops by an error.
        QCOMPARE(e().enviar(QStringLiteral("00000A1230000001001R1012%15500g"), 800), QString());
        confere(Estado::Parado, "PARADO", QColor(200, 0, 0));
        // The time of the stop follows this text, so just the fixed beginning is compared.
        QVERIFY2(faixa()->detalhe().startsWith("Parada por erro às "), qPrintable(faixa()->detalhe()));
        QCOMPARE(faixa()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(corPainel(), corBotao);
        QCOMPARE(botao()->text(), QString("Iniciar"));
    }

    // A run of good and bad readings: the panel, kept by what the station hands over, shows
    // what the rows hold; an Atualizar while it runs (rows both read and then handed over
    // count once), a change of line and one of date read them again to the same figures.
    void painelSegueAsLinhas()
    {
        // A short name for the function that builds a reading, to keep the table below readable:
        // pre-label, box type and weight in grams differ from row to row.
        const auto l = &EstacaoTeste::leitura;
        const QString ok = QStringLiteral("200: Transação OK");
        // reading, reply; the refused pre-labels 9999 and 1001 (already boxed) name no line
        const QList<QPair<QString, QString>> leituras{
            {l("123", 1001, 12, 15500), ok},
            {l("123", 9999, 12, 15500), "400: " + MensagensErro::ERROR_0004},
            {l("123", 1002, 12, 10400), "400: " + MensagensErro::ERROR_0008},
            {l("123", 1002, 12, 16200), ok},
            {l("123", 1003, 21, 15500), "400: " + MensagensErro::ERROR_0012},
            {l("123", 1003, 12, 14800), ok},
            {l("123", 1001, 12, 15600), "400: " + MensagensErro::ERROR_0005},
            {l("123", 1004, 0, 15500), "400: " + MensagensErro::ERROR_0011},
        };
        QVERIFY(e().iniciar());
        const QDate hoje = controle<QDateEdit>("cxDateEdit1")->date();
        for (int i = 0; i < leituras.size(); ++i) {
            QCOMPARE(e().enviar(leituras[i].first), leituras[i].second);
            if (i == 3) { // the operator's Atualizar while the line runs
                // By the fourth reading two boxes are good. Waiting until the panel has both
                // before Atualizar sets up the case in point: the rows are read again from the
                // table, and none may then be added a second time.
                QTRY_COMPARE(producao().caixas(), 2);
                e().janela()->btnatualizarClick();
            }
        }
        const Figuras linhas = figurasDasLinhas(hoje);
        QCOMPARE(linhas.caixas, 3);
        // A lower bound, since the exact number of error rows is settled by the queries; the
        // comparison below then demands the same number of the panel.
        QVERIFY(linhas.erros >= 3);
        QCOMPARE(linhas.ultimoErro, MensagensErro::ERROR_0011);
        QVERIFY(linhas.produzido >= 3);
        // Awaited because the last reading may reach the panel a moment after its reply has gone
        // out.
        QTRY_VERIFY2(figurasDoPainel() == linhas, qPrintable(descrever(figurasDoPainel()) + " / " + descrever(linhas)));
        // Three boxes give 0.3 a minute, that is, the rate is spread over ten minutes. The test
        // takes far less, so all three still count.
        QCOMPARE(producao().caixasPorMinuto(QDateTime::currentDateTime()), 0.3);
        e().janela()->RegistrosGravados({}); // shows the figures now
        QCOMPARE(textoDe("lblCaixasHoje"), QString("3"));
        QCOMPARE(textoDe("lblErrosHoje"), QString::number(linhas.erros));
        QCOMPARE(textoDe("lblResultadoUltimaCaixa"), MensagensErro::ERROR_0011);
        // The weight shown belongs to the newest reading, refused or not: 15500 g becomes "15,500
        // kg", though the last good box weighed 14800 g.
        QCOMPARE(textoDe("lblPesoUltimaCaixa"), QString("15,500 kg"));
        QCOMPARE(textoDe("lblOrdemItem").left(7), QString("OP 100 "));
        QVERIFY(e().parar());

        e().janela()->btnatualizarClick();
        // Now the figures come from a full reading of the rows, not from what was handed over
        // during the run, and must be the same.
        QVERIFY2(figurasDoPainel() == linhas, qPrintable(descrever(figurasDoPainel())));
        auto *lista = controle<QComboBox>("DBLookupComboBox1");
        const auto escolher = [&](double linha) {
            const int i = lista->findData(linha);
            lista->setCurrentIndex(i);
            emit lista->activated(i);
        };
        escolher(0);
        QVERIFY2(figurasDoPainel() == figurasDasLinhas(hoje, 0), qPrintable(descrever(figurasDoPainel())));
        escolher(10);
        QVERIFY2(figurasDoPainel() == linhas, qPrintable(descrever(figurasDoPainel())));
        controle<QDateEdit>("cxDateEdit1")->setDate(hoje.addDays(-1));
        // A day without rows must clear the panel fully, last reading and rate included, and leave
        // nothing of today on it.
        QCOMPARE(figurasDoPainel(), Figuras());
        QVERIFY(!producao().ultimo());
        QCOMPARE(producao().caixasPorMinuto(QDateTime::currentDateTime()), 0.0);
        controle<QDateEdit>("cxDateEdit1")->setDate(hoje);
        QVERIFY2(figurasDoPainel() == linhas, qPrintable(descrever(figurasDoPainel())));
    }

    // On a 1024x768 line screen: the band's state whole in large type, the panel's weight large,
    // the grid in its 12-point type with rows to match and the message column showing the code
    // and the start of its text (the whole in its tooltip). A selected row keeps its colour,
    // framed. The grid's type follows the local setting.
    void legivelEm1024()
    {
        e().admin(linhasDoLog(3, 10, 1000));
        QVERIFY(e().abrirJanela());
        auto *janela = e().janela();
        janela->setWindowState(Qt::WindowNoState);
        janela->resize(1024, 768);
        QTRY_COMPARE(janela->width(), 1024);
        // Lets the pending layout work finish, since the measurements below read real geometry.
        QCoreApplication::processEvents();
        auto *titulo = faixa()->findChild<QLabel *>("lblEstado");
        QVERIFY(titulo->font().pointSize() >= 24);
        // At least as wide as its size hint means that the title is not cut off.
        QVERIFY(titulo->width() >= titulo->sizeHint().width());
        QVERIFY(faixa()->geometry().right() < janela->width());
        auto *painel = controle<PainelProducao>("pnProducao");
        QVERIFY(painel->isVisible());
        QVERIFY(painel->findChild<QLabel *>("lblPesoUltimaCaixa")->font().pointSize() >= 24);
        QVERIFY(painel->geometry().right() < janela->width());

        auto *grade = controle<QTableView>("cxGrid1DBTableView1");
        QVERIFY(grade->font().pointSize() >= 12);
        const QFontMetrics metrica(grade->font());
        QVERIFY(grade->rowHeight(0) >= metrica.height() + 4);
        const int mensagem = grade->model()->columnCount() - 1;
        QVERIFY(!grade->isColumnHidden(mensagem));
        // Measured with the grid's own font, so the demand grows with the type size instead of
        // being a fixed number of pixels.
        QVERIFY2(grade->columnWidth(mensagem) >= metrica.horizontalAdvance("ERROR_0002: Não leitura de"),
                 qPrintable(QString::number(grade->columnWidth(mensagem))));
        QVERIFY(grade->columnViewportPosition(mensagem) + grade->columnWidth(mensagem) <= grade->viewport()->width());
        QCOMPARE(grade->model()->index(0, mensagem).data(Qt::ToolTipRole), grade->model()->index(0, mensagem).data());

        // Row 0 is a general error: selected, its empty product cell keeps the colour and
        // its top edge carries the frame.
        grade->selectRow(0);
        const QRect celula = grade->visualRect(grade->model()->index(0, 2));
        QVERIFY(!celula.isEmpty());
        const QImage imagem = grade->viewport()->grab().toImage();
        // On a scaled display the grabbed picture has more pixels than the widget has points. With
        // a ratio of 2, the point (100, 50) is at pixel (200, 100), so positions are multiplied
        // before sampling.
        const qreal escala = imagem.devicePixelRatio();
        // The centre of an empty cell has no text in the way: it must show the error colour, not
        // the usual selection colour.
        QCOMPARE(imagem.pixelColor((QPointF(celula.center()) * escala).toPoint()), janela->corErroGeral());
        QCOMPARE(imagem.pixelColor((QPointF(celula.center().x(), celula.top() + 1) * escala).toPoint()),
                 DelegadoCoresGrade::kCorMoldura);

        // Running, a box printed, and the controller gone: the band's cause, the link line (the
        // controller waited on, the printer's last label) and the panel's figures still fit.
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), QString("200: Transação OK"));
        // Drops the connection at once, without a closing exchange, as when the equipment loses
        // power. The band must go back to waiting and not to stopped, because the line is still
        // running.
        e().controlador().abort();
        QTRY_COMPARE(faixa()->estado(), FaixaEstado::Estado::AguardandoLigacao);
        QTRY_COMPARE(e().janela()->estadosLigacoes().size(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(janela->width(), 1024);
        // If the contents needed more than 1024 points, the layout would force the window wider
        // than the screen.
        QVERIFY(janela->minimumSizeHint().width() <= 1024);
        QVERIFY(e().parar());

        QTemporaryDir pasta;
        const QString ini = pasta.filePath("station.ini");
        {
            // The inner block matters: QSettings writes its values to the file at the latest when
            // it is destroyed, so the file is complete before the window reads it.
            QSettings config(ini, QSettings::IniFormat);
            config.setValue("grade/tamanho_fonte", 16);
        }
        // The window reads the file named by this variable while it is built. It is cleared right
        // after, so that the windows of later tests do not pick up the 16-point font.
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini));
        TF_ProducaoAutomatizada outra;
        qunsetenv("ORVEX_STATION_INI");
        QCOMPARE(outra.findChild<QTableView *>("cxGrid1DBTableView1")->font().pointSize(), 16);
    }

    void logDoCiclo()
    {
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), QString("200: Transação OK"));
        // The first 15 characters are "400: " and the code; the wording of the message is left to
        // other tests.
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 9999, 12, 15500)).left(15), QString("400: ERROR_0004"));
        // The reply goes out before the cycle's last log lines, so they get a moment to arrive.
        QTest::qWait(100);
        const QStringList linhas = controle<MemoMonitoragem>("mmMonitorar")->texto().split('\n');
        // The stamp is 10 characters of date, a space, 12 of time with milliseconds, then a colon
        // and a space: 25 in all, which is the offset mid uses below.
        const QRegularExpression carimbo("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}: ");
        QStringList textos;
        for (const QString &l : linhas) {
            QVERIFY2(carimbo.match(l).hasMatch(), qPrintable(l));
            textos << l.mid(25);
        }
        // The controller's connection, and the link's state that follows it, are logged when they
        // happen, wherever the cycle is then (or before the thread's start clears the log).
        const QStringList conexoes = textos.filter(QRegularExpression("^Equipamento conectado: 127\\.0\\.0\\.1:\\d+$"));
        // At most one and not exactly one: if the connection came before the thread cleared the
        // log, the line is gone, and that is allowed.
        QVERIFY(conexoes.size() <= 1);
        const QStringList estados =
            textos.filter(QRegularExpression("^Ligação Controlador Torfresma 127\\.0\\.0\\.1:\\d+: conectado \\(127\\.0\\.0\\.1:\\d+\\)$"));
        QVERIFY(estados.size() <= 1);
        // Taken out because they may fall between any two steps of the cycle; what remains has a
        // fixed order and can be compared as a list.
        for (const QString &conexao : conexoes + estados)
            textos.removeAll(conexao);
        const QString leitura = EstacaoTeste::leitura("123", 1001, 12, 15500);
        // The steps of one good box in order, with the box number 00000001007 from the prepared
        // data. Changing a log text or the order of steps in the thread means changing this list
        // too.
        const QStringList esperado{
            "Inicio Processo - Execute ", "Inicia While Inicial", "ZeraVariaveisThread",
            "Valor Retorno GetValue(PLC) valido: " + leitura, "Alimento String Anterior: " + leitura,
            "Valida se existe a pré etiqueta e adiquire a linha de produção", "FNumeroCaixa: 0000001001",
            "vLinhaProducao: 10", "vEmpresa: 1", "Inicio procedure BuscaProduto - CodigoProduto: 123",
            "Fim procedure BuscaProduto - CodigoProduto: 123", "Inicio Processo se utiliza exportação EUA",
            "Fim Processo se utiliza exportação EUA", "Gerando Numero Caixa", "Gerado Numero Caixa:00000001007",
            "Gerando Lote Entrada", "Lote Entrada Gerado", "Gerando Producao Automatizada",
            "Producao Automatizada Gerado", "Entrando na Rotina Impressão",
            "Inicio TGeraEtiquetaTesteira.CriarEtq(etq)", "Fim TGeraEtiquetaTesteira.CriarEtq(etq)",
            "Saiu da Rotina Impressão",
            "Refresh Atualiza Tela", "ZeraVariaveisThread"};
        QCOMPARE(textos.mid(0, esperado.size()), esperado);
        // The refused box skips product, entry lot and label and goes to the error steps, yet ends
        // with the same refresh and reset as a good one, so the next reading starts clean.
        const QStringList erro{"FNumeroCaixa: 0000009999", "Inicio Processo se utiliza exportação EUA",
                               "Fim Processo se utiliza exportação EUA", "Processo de ERRO",
                               "Gerando Producao Automatica", "Producao Automatica Gerado",
                               "Refresh Atualiza Tela", "ZeraVariaveisThread"};
        // Starts at the refused box's own number, so the test does not depend on how many lines
        // the first cycle wrote.
        QCOMPARE(textos.mid(textos.indexOf("FNumeroCaixa: 0000009999"), erro.size()), erro);
    }

    // The daily file in the folder the local settings name holds the window's lines (the
    // window's log starts again with each thread, the file keeps everything) within a second.
    void logEmDisco()
    {
        QTemporaryDir pasta;
        const QString ini = pasta.filePath("station.ini");
        QSettings config(ini, QSettings::IniFormat);
        config.setValue("monitoragem/pasta", pasta.filePath("logs"));
        // Forces the settings onto the disk while this object is still alive; the station opens
        // the same file through an object of its own.
        config.sync();
        // Must be set before iniciar, which brings up the window that reads it, and is cleared
        // directly afterwards so that it affects nothing else.
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini));
        QVERIFY(e().iniciar());
        qunsetenv("ORVEX_STATION_INI");
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), QString("200: Transação OK"));
        QVERIFY(e().parar());
        const QString caminho = pasta.filePath("logs/ESTACAO01_" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
        QStringList janela, arquivo;
        // Reads both sides afresh at each attempt and keeps them outside, so a failure prints the
        // last state compared. A file that is not there yet counts as "not equal so far" and is
        // tried again.
        const auto iguais = [&] {
            janela = controle<MemoMonitoragem>("mmMonitorar")->texto().split('\n');
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            arquivo = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            // The window's lines must be the end of the file, not the whole of it. With 60 lines
            // on disk and 50 in the window, the last 50 are compared and the first 10 may be
            // anything.
            return arquivo.size() >= janela.size() && arquivo.mid(arquivo.size() - janela.size()) == janela;
        };
        QVERIFY2(QTest::qWaitFor(iguais, 3000), qPrintable(janela.join('\n') + "\n---\n" + arquivo.join('\n')));
        // Guards against an equality of two nearly empty logs: the box and the orderly end of the
        // thread must both be in there.
        QVERIFY(!janela.filter(QRegularExpression(": Gerado Numero Caixa:\\d+$")).isEmpty());
        QVERIFY(!janela.filter(QRegularExpression(": Finalizando Processo$")).isEmpty());
    }

    // What the operator reads, per language: the module's own texts and those of Qt (standard
    // buttons, the calendar's names). One case per language; every control's mismatch is told.
    void legendasPorIdioma_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::newRow("português") << 1;
        QTest::newRow("espanhol") << 2;
        QTest::newRow("inglês") << 3;
    }

    void legendasPorIdioma()
    {
        QFETCH(int, idioma);
        // control -> text in Portuguese, Spanish, English
        const QList<QPair<QString, QStringList>> tabela{
            {"btnInicio", {"Iniciar", "Iniciar", "Start"}},
            {"edtprogresso", {"Parado", "Detenido", "Stopped"}},
            {"lblEstado", {"PARADO", "DETENIDO", "STOPPED"}},
            {"faixa 0", {"EM PRODUÇÃO", "EN PRODUCCIÓN", "RUNNING"}},
            {"faixa 2", {"AGUARDANDO LIGAÇÃO", "ESPERANDO CONEXIÓN", "WAITING FOR A LINK"}},
            {"rótulo", {"Última caixa", "Última caja", "Last box"}},
            {"rótulo", {"Caixas hoje", "Cajas hoy", "Boxes today"}},
            {"rótulo", {"Kg líquidos hoje", "Kg netos hoy", "Net kg today"}},
            {"rótulo", {"Erros hoje", "Errores hoy", "Errors today"}},
            {"rótulo", {"Restante", "Pendiente", "Remaining"}},
            {"btnatualizar", {"Atualizar", "Actualizar", "Refresh"}},
            {"btnatualizar.dica", {"Atualiza Informações", "Actualiza la información", "Reload the boxes"}},
            {"btnTabelaErros.dica", {"Tabela de Erros PLC/ERP", "Tabla de errores PLC/ERP", "PLC/ERP error table"}},
            {"rótulo", {"Linha de Produção", "Línea de producción", "Production line"}},
            {"rótulo", {"Data de Produção", "Fecha de producción", "Production date"}},
            {"rótulo", {"Estação de Trabalho", "Estación de trabajo", "Workstation"}},
            {"rótulo", {"Legendas:", "Leyenda:", "Legend:"}},
            {"rótulo", {"Erros gerais", "Errores generales", "General errors"}},
            {"rótulo", {"Caixa já utilizada", "Caja ya utilizada", "Box already used"}},
            {"rótulo", {"- Parar Automação Asuan", "- Detener automatización Asuan", "- Stop Asuan automation"}},
            {"coluna 6", {"Peso Liquido", "Peso neto", "Net weight"}},
            {"coluna 9", {"Número", "N.º caja", "Box no."}},
            {"título", {"Produção Automática", "Producción automática", "Automated production"}},
            {"botão padrão", {"Cancelar", "Cancelar", "Cancel"}},
            {"calendário", {"março", "marzo", "March"}},
        };
        // Before the window is built, so that it is constructed in the language under test.
        Idiomas::aplicar(idioma);
        TF_ProducaoAutomatizada janela;
        QStringList rotulos;
        for (QLabel *l : janela.findChildren<QLabel *>())
            rotulos << l->text();
        // Returns the text actually on screen for one key. Names such as "título" match no widget
        // and leave filho null; those branches use the window or Qt instead, and casting a null
        // pointer is harmless.
        const auto mostrado = [&](const QString &controle, const QString &esperado) -> QString {
            const QString nome = controle.section('.', 0, 0);
            auto *filho = janela.findChild<QWidget *>(nome);
            // A label without a fixed name is sought by its text. When it is missing, the texts of
            // all labels are returned, so the failure message shows what was there instead.
            if (controle == "rótulo")
                return rotulos.contains(esperado) ? esperado : rotulos.join(" | ");
            if (controle.startsWith("coluna")) {
                auto *grade = janela.findChild<QTableView *>("cxGrid1DBTableView1");
                // 7 is the length of "coluna " with its space; likewise 6 for "faixa " below.
                return grade->model()->headerData(controle.mid(7).toInt(), Qt::Horizontal).toString();
            }
            if (controle == "título")
                return janela.windowTitle();
            if (controle.startsWith("faixa "))
                return FaixaEstado::tituloDe(FaixaEstado::Estado(controle.mid(6).toInt()));
            if (auto *rotulo = qobject_cast<QLabel *>(filho))
                return rotulo->text();
            // A throwaway button box is enough: its Cancel text comes from Qt's own translation,
            // which must have been loaded together with the module's.
            if (controle == "botão padrão")
                return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
            if (controle == "calendário")
                return janela.findChild<QDateEdit *>("cxDateEdit1")->calendarWidget()->locale().standaloneMonthName(3);
            // Must come before the line edit and button cases, which would return the control's
            // text for a tooltip key.
            if (controle.endsWith(".dica"))
                return filho->toolTip();
            if (auto *linha = qobject_cast<QLineEdit *>(filho))
                return linha->text();
            return qobject_cast<QAbstractButton *>(filho)->text();
        };
        QStringList erros;
        for (const auto &[controle, textos] : tabela) {
            // Languages are numbered from 1 and the texts from 0, hence the subtraction.
            const QString visto = mostrado(controle, textos[idioma - 1]);
            if (visto != textos[idioma - 1])
                erros << QString("%1: \"%2\", esperado \"%3\"").arg(controle, visto, textos[idioma - 1]);
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    // The shared windows in Spanish and English: no text a person reads stays as in Portuguese,
    // apart from the words that are the same in that language. Windows the module creates when
    // it is loaded (the error dialog, the lookups) are read again after the language changes;
    // the others are created anew.
    void janelasNoIdiomaDoOperador_data()
    {
        QTest::addColumn<int>("idioma");
        // Texts without a letter (numbers, operators) are the same everywhere; these words are
        // too, read with the accelerators, digits and slashes taken out.
        QTest::addColumn<QStringList>("iguais");
        // "F" is the F10 key's name in the station's legend.
        const QStringList emTodas{"Zoom", "Total:", "SEL", "F"};
        QTest::newRow("espanhol") << 2
                                  << emTodas + QStringList{"Empresa", "Empresa:", "Documento", "Código", "Campo:",
                                                           "Minúsculas", "Página anterior", "Última página",
                                                           "Página de", "Período: a", "Registro", "Tara", "OP",
                                                           "Iniciar", ", kg"};
        QTest::newRow("inglês") << 3 << emTodas + QStringList{"OK", "Serial"};
    }

    void janelasNoIdiomaDoOperador()
    {
        QFETCH(int, idioma);
        QFETCH(QStringList, iguais);
        // Each case is prepared in Portuguese and gives what reads its texts.
        using Leitura = std::function<Textos()>;
        // Builds the window again at each reading, so its texts are in whatever language holds at
        // that moment.
        const auto novaACadaLeitura = [](std::function<QWidget *()> criar) -> Leitura {
            return [criar] {
                std::unique_ptr<QWidget> janela(criar());
                return textosVisiveis(janela.get());
            };
        };
        // Builds the window once, while Portuguese is in force, and reads that same one twice. It
        // thereby checks that an existing window translates itself. The owner is a shared_ptr
        // because std::function needs a callable that can be copied.
        const auto criadaNaCarga = [](QWidget *janela) -> Leitura {
            std::shared_ptr<QWidget> dona(janela);
            return [dona] { return textosVisiveis(dona.get()); };
        };
        // Two steps for each case: the outer function prepares, the inner one it returns reads.
        // The separation lets a window be created before the change of language and read after it.
        const QList<QPair<QString, std::function<Leitura()>>> casos{
            {"visualização da tabela de erros",
             [&] {
                 return Leitura([] {
                     TQuery consulta;
                     ListaErros::prepararConsulta(consulta);
                     consulta.Open();
                     Relatorio relatorio;
                     ListaErros::montarRelatorio(consulta, relatorio);
                     // A fixed date keeps the report's texts independent of the day on which the
                     // test runs.
                     relatorio.emissao = QDate(2026, 12, 18);
                     TF_Preview preview;
                     preview.ppViewer1->setRelatorio(&relatorio);
                     preview.ppViewer1->gerar();
                     preview.ppViewer1->proxima();
                     Textos t = textosVisiveis(&preview) + textosDoRelatorio(relatorio);
                     // The texts are collected while the viewer still holds the report; then it is
                     // detached, because the report is local to this function.
                     preview.ppViewer1->setRelatorio(nullptr);
                     return t;
                 });
             }},
            {"inconsistências contábeis",
             [&] {
                 return Leitura([] {
                     TF_ProcessarContabilizacaoInconsistencia janela;
                     janela.reabrir();
                     janela.sEmpresaContabil.clear(); // the company's name is the same in any language
                     // Called by hand because nothing is printed here, and the report's texts are
                     // to be read as they stand when printing starts.
                     janela.RelatorioBeforePrint();
                     return textosVisiveis(&janela) + textosDoRelatorio(janela.relatorio);
                 });
             }},
            // The station with its state band and its production panel.
            {"estação", [&] { return novaACadaLeitura([] { return new TF_ProducaoAutomatizada; }); }},
            {"janela base", [&] { return novaACadaLeitura([] { return new TF_Global_Form5; }); }},
            {"janela base com Sair", [&] { return novaACadaLeitura([] { return new TF_Single_Form5; }); }},
            {"mensagem", [&] { return novaACadaLeitura([] { return new TF_MensagemPadrao; }); }},
            {"diálogo de erro", [&] { return criadaNaCarga(new TF_Erro); }},
            {"pesquisa", [&] { return criadaNaCarga(new TF_PesquisaGlobal); }},
            {"pesquisa 2", [&] { return criadaNaCarga(new TF_PesquisaGlobal2); }},
            {"pesquisa 5", [&] { return criadaNaCarga(new TF_PesquisaGlobal5); }},
            {"pesquisa de relatório", [&] { return criadaNaCarga(new TF_PesquisaGlobal5Report); }},
            {"impressoras",
             [&] {
                 return Leitura([] {
                     // These are not windows but messages about a missing printer or device; as a
                     // Textos list they go through the same comparison.
                     return Textos{{"relatório sem impressora", SaidaRelatorio::semImpressora()},
                                   {"etiquetas sem impressora", ProblemaDestinoImpressora(QString())},
                                   {"etiquetas sem dispositivo", ProblemaDestinoImpressora("/dev/orvex-lp9")}};
                 });
             }},
        };
        // Reduces a text to its words: "Página 1 de 2" loses its digits, simplified joins the gaps
        // and "Página de" is left. Accelerator marks go too, so "&Zoom" and "Zoom" are the same.
        const auto normal = [](QString texto) {
            texto.remove(QLatin1Char('&')).remove(QRegularExpression(QStringLiteral("[0-9/]")));
            return texto.simplified();
        };
        QList<Leitura> leituras;
        QList<Textos> emPortugues;
        Idiomas::aplicar(1);
        for (const auto &[nome, preparar] : casos) {
            // Prepared and read at once in Portuguese; the reader is kept for a second reading in
            // the other language.
            leituras << preparar();
            emPortugues << leituras.last()();
        }
        Idiomas::aplicar(idioma);
        // Qt announces a new language by posted events, and no event loop runs here. Without this
        // delivery the windows created earlier could still show Portuguese when read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QStringList erros;
        for (int c = 0; c < casos.size(); ++c) {
            const Textos traduzidos = leituras[c]();
            // The texts are paired by position, so lists of different length cannot be compared;
            // the case is reported and the next one goes on.
            if (traduzidos.size() != emPortugues[c].size()) {
                erros << QStringLiteral("%1: %2 textos, %3 em português").arg(casos[c].first).arg(traduzidos.size()).arg(emPortugues[c].size());
                continue;
            }
            for (int i = 0; i < traduzidos.size(); ++i) {
                const QString &visto = traduzidos[i].second;
                const bool temPalavra = visto.contains(QRegularExpression(QStringLiteral("\\p{L}")));
                // A fault needs three things together: the same words as in Portuguese, at least
                // one letter, and no place in the list of equal words. So "28" and "Zoom" pass,
                // while an untranslated caption is told with its window and control.
                if (normal(visto) == normal(emPortugues[c][i].second) && temPalavra && !iguais.contains(normal(visto)))
                    erros << QStringLiteral("%1, %2: \"%3\"").arg(casos[c].first, traduzidos[i].first, visto);
            }
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    // The stop line is one sentence in the operator's language; what a system worded (the
    // database server, the client library) stays as written, inside the sentence.
    void causaDaParadaNoIdioma_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("esperado");
        const QString semResposta =
            QStringLiteral("O controlador da esteira desconectou antes de receber a resposta \"200: Transação OK\"");
        // Joins the module's own sentence with the system's words in a form that can be taken
        // apart again; the expected texts show the first translated and the second untouched.
        const QString semBanco = ComTextoDoSistema(
            "Sem conexão com o banco de dados; a conexão será tentada de novo na próxima operação",
            "server closed the connection unexpectedly");
        // 23505 is the SQLSTATE code for a violated unique constraint.
        const QString recusada = FraseParada::doBanco(ErroBancoDados("duplicate key value violates unique constraint \"x\"", "23505"));
        QTest::newRow("português") << 1 << semResposta << "Parada por erro às 10:15:02: " + semResposta;
        QTest::newRow("espanhol, controlador")
            << 2 << semResposta
            << "Parada por error a las 10:15:02: El controlador de la cinta se desconectó antes de recibir la respuesta"
               " \"200: Transação OK\"";
        QTest::newRow("inglês, sem banco")
            << 3 << semBanco
            << "Stopped by an error at 10:15:02: No connection to the database; it will be tried again at the next"
               " operation (the system said: server closed the connection unexpectedly)";
        QTest::newRow("espanhol, o servidor recusou")
            << 2 << recusada
            << "Parada por error a las 10:15:02: La base de datos rechazó la operación (el sistema informó:"
               " duplicate key value violates unique constraint \"x\")";
        QTest::newRow("inglês, reinício sem banco")
            << 3 << "reinício automático não concluído: " + semBanco
            << "Stopped by an error at 10:15:02: automatic restart not completed: No connection to the database; it"
               " will be tried again at the next operation (the system said: server closed the connection unexpectedly)";
        QTest::newRow("inglês, PLC") << 3 << "PLC opc.tcp://127.0.0.1:48010: Erro desconhecido"
                                     << "Stopped by an error at 10:15:02: PLC opc.tcp://127.0.0.1:48010: Unknown error";
        QTest::newRow("inglês, leitura")
            << 3 << "Leitura recusada: o campo produto '00000A123' não é um número inteiro"
            << "Stopped by an error at 10:15:02: Reading refused: the field produto '00000A123' is not a whole number";
    }

    void causaDaParadaNoIdioma()
    {
        QFETCH(int, idioma);
        QFETCH(QString, causa);
        QFETCH(QString, esperado);
        Idiomas::aplicar(idioma);
        // The time is passed in, so the sentence is fully determined, and no station has to be
        // started for this.
        QCOMPARE(FraseParada::porErro("10:15:02", causa), esperado);
    }

    // Atualizar and Erros can be hit with gloves.
    void botoesParaLuvas()
    {
        TF_ProducaoAutomatizada janela;
        janela.resize(1024, 768);
        // Heights are settled by the layout once the window is shown; before that they would be
        // mere defaults.
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        for (const char *nome : {"btnatualizar", "btnTabelaErros"})
            QVERIFY2(janela.findChild<QToolButton *>(nome)->height() >= 40, nome);
    }

    // A host whose own default locale is English, before any language was applied: the
    // station's calendar still speaks the operator's Portuguese (Brazil).
    void calendarioEmPortuguesSemIdiomaAplicado()
    {
        Idiomas::restaurar();
        // A QLocale made without arguments copies the current default, so this line has to come
        // before the default is replaced.
        const QLocale anterior;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        {
            TF_ProducaoAutomatizada janela;
            auto *data = janela.findChild<QDateEdit *>("cxDateEdit1");
            QCOMPARE(data->locale().name(), QString("pt_BR"));
            QCOMPARE(data->calendarWidget()->locale().standaloneMonthName(3), QString("março"));
            // Qt counts weekdays from Monday as 1. Day and month names show that the calendar
            // itself was given the language, not just the date field it belongs to.
            QCOMPARE(data->calendarWidget()->locale().dayName(1), QString("segunda-feira"));
        }
        QLocale::setDefault(anterior);
    }

    // In English the operator reads English, but what goes to the equipment, the log table and
    // the monitor log stays as the line and support know it.
    void dadosNaoSeTraduzem()
    {
        Idiomas::aplicar(3);
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), QString("200: Transação OK"));
        // The refusal text goes to the equipment, so it must equal the Portuguese constant
        // although English is in force.
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 9999, 12, 15500)), "400: " + MensagensErro::ERROR_0004);
        // Awaited because the row need not be in the table yet when the reply arrives.
        QVERIFY(e().aguardarValor("select mensagem_erro from orvex_pcp.producao_automatica"
                                  " order by id_producao_automatica desc limit 1",
                                  MensagensErro::ERROR_0004));
        // The other half of the claim: the status, which the operator reads, is in English during
        // the same run.
        QTRY_COMPARE(e().status(), QString("ERP ready - Waiting..."));
        const QString log = controle<MemoMonitoragem>("mmMonitorar")->texto();
        // The colon in front closes the time stamp and the line break ends the entry, so the whole
        // text must match and not a part of a longer one.
        QVERIFY(log.contains(": Processo de ERRO\n"));
        QVERIFY(log.contains(": Gerando Numero Caixa\n"));
        QVERIFY(e().parar());
        QCOMPARE(e().status(), QString("Stopped"));
        QCOMPARE(e().textoBotao(), QString("Start"));
    }
};

// Supplies main with the application object that widgets need. The include after it brings in the
// code moc generates for a Q_OBJECT class defined in a source file; without it the test slots
// would not link.
QTEST_MAIN(TstJanela)
#include "tst_janela.moc"

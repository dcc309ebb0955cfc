// The shared dialogs: the numeric edit's keys and range, the base window's Enter and Esc, the
// error dialog's copy text and the accounting-inconsistency path, and the report preview's
// paging, page box, zoom and keys.
#include "AoAbrirModal.h"
#include "BancoTeste.h"
#include "Excecao.h"
#include "ManipuladorExcecoes.h"
#include "SaidaRelatorio.h"
#include "Relatorio.h"
#include "TDatabase.h"
#include "ModeloConsulta.h"
#include "MontagemPesquisa.h"
#include "TF_Erro.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_Preview.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "TF_Single_Form5.h"
#include "TNumEdit.h"
#include "TextoPdf.h"
#include "VisualizadorRelatorio.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// A two-column report of numbered lines; the tests choose the count by the pages they need: 150
// lines for at least three pages, 5 for a single one.
Relatorio relatorioLongo(int linhas)
{
    Relatorio r;
    r.titulo = QStringLiteral("Relatório longo");
    r.colunas = {{QStringLiteral("Linha"), 100}, {QStringLiteral("Texto"), 400}};
    for (int i = 1; i <= linhas; ++i)
        r.linhas << QStringList{QString::number(i), QStringLiteral("texto da linha %1").arg(i)};
    return r;
}

} // namespace

// One database and one module session serve the whole run. Qt Test calls the slots in the order
// they are declared, and some lean on that: the table pesquisaNoServidor creates is read by the
// two lookup tests after it. A test that changes a shared function, a column or an environment
// variable puts it back itself, since the later ones run on the same state.
class TstUi : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;
    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TDatabase> m_db;

    // Runs on the module's session, not on the administrator's, so it sees what the windows under
    // test see. Before initTestCase has made the session it passes a null connection.
    QString valor(const QString &sql) { return BancoTeste::valor(m_db ? static_cast<PGconn *>(m_db->Handle()) : nullptr, sql); }
    int inconsistencias() { return valor(QStringLiteral("select count(*) from orvex_fis.inconsistencia_contabilizacao")).toInt(); }
    // On the module's session, as the posting routines that find them do: the rows are that
    // session's own.
    void gravarInconsistencias(int quantidade, const QString &descricao)
    {
        // One row per n, each a minute after the last: n = 2 gives 10:02, CH2 and DOC2. The insert
        // returns 1 per row only so that the statement has a result for valor to read. descricao
        // goes into the SQL as it is, so it must not hold a quote.
        valor(QStringLiteral("insert into orvex_fis.inconsistencia_contabilizacao"
                             " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                             " select 1, timestamp '2026-12-15 10:00' + n * interval '1 minute', 'CH' || n,"
                             " 'NFE', 'DOC' || n, '%2' from generate_series(1, %1) n returning 1")
                  .arg(quantidade)
                  .arg(descricao));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        // The settings file is pointed into the temporary folder, so the settings of the machine
        // that runs the tests play no part.
        qputenv("ORVEX_STATION_INI", QFile::encodeName(m_pasta.filePath("station.ini")));
        // No print service answers here: "printing" has no printer.
        qputenv("CUPS_SERVER", QFile::encodeName(m_pasta.filePath("sem-servico.sock")));
        // The variable may come from the environment of the run. previewImprimeSemImpressora needs
        // it unset, and the test that prints to a PDF sets it for itself.
        qunsetenv("ORVEX_IMPRESSORA_PDF");
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("ui"));
        m_db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        // From here the windows' queries and valor share this session, which is what lets a test
        // record rows and a dialog then find them.
        m_db->Adopt(m_banco->novaSessao());
        m_banco->admin(QStringLiteral("insert into orvex_fis.empresa (codigo_empresa, razao_social)"
                                      " values (1, 'Frigorífico Teste') on conflict do nothing"));
        // The session works for company 1, the one inserted above and the one the recorded
        // inconsistencies carry.
        valor(QStringLiteral("select orvex.pkg_orvex_set_empresa(1)"));
    }

    void cleanupTestCase()
    {
        // The module's database goes first, because its session was opened from m_banco.
        m_db.reset();
        m_banco.reset();
    }

    // ---- TNumEdit ----

    void numEditTeclas_data()
    {
        // Each row is one key press: the decimals allowed, the text and cursor before it, the key,
        // the text and cursor after it, and whether the key is refused with a beep. The cursor is
        // checked as closely as the text, since an edit that rewrites the text can easily leave it
        // beside the wrong digit.
        QTest::addColumn<int>("decimais");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cursor"); // -1: all text selected
        QTest::addColumn<QString>("tecla"); // "\b" is Backspace
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<int>("cursorEsperado");
        QTest::addColumn<bool>("bipa");
        QTest::newRow("decimais cheios no fim: bipa") << 2 << "1234,50" << 7 << "5" << "1234,50" << 7 << true;
        // The sign goes in at the front, so the cursor moves from 7 to 8 to stay behind the same
        // digit; taking the sign away moves it back by one, as the row from 3 to 2 shows.
        QTest::newRow("menos no fim: negativo, cursor no mesmo dígito") << 2 << "1234,50" << 7 << "-" << "-1234,50" << 8 << false;
        QTest::newRow("menos no meio") << 2 << "1234,50" << 2 << "-" << "-1234,50" << 3 << false;
        QTest::newRow("menos de novo: positivo") << 2 << "-1234,50" << 3 << "-" << "1234,50" << 2 << false;
        // With all the text selected, the minus replaces it like an ordinary key instead of
        // switching the sign, so a new negative number can be typed over the old one.
        QTest::newRow("menos com tudo selecionado substitui") << 2 << "1234,50" << -1 << "-" << "-" << 1 << false;
        QTest::newRow("ponto é o separador decimal") << 2 << "12" << 2 << "." << "12," << 3 << false;
        QTest::newRow("vírgula é o separador decimal") << 2 << "12" << 2 << "," << "12," << 3 << false;
        // A number holds one separator: a second one is not inserted, and the cursor goes from 1
        // to 3, just after the comma that is there.
        QTest::newRow("separador existente só move o cursor") << 2 << "12,50" << 1 << "," << "12,50" << 3 << false;
        // A separator put into the middle makes the rest decimals: "12345" split at 2 would be
        // "12,345", and with two decimals the 5 is dropped.
        QTest::newRow("separador corta os decimais a mais") << 2 << "12345" << 2 << "." << "12,34" << 3 << false;
        QTest::newRow("sem decimais o separador bipa") << 0 << "12" << 2 << "," << "12" << 2 << true;
        QTest::newRow("letra bipa") << 2 << "12" << 2 << "a" << "12" << 2 << true;
        QTest::newRow("espaço bipa") << 2 << "12" << 2 << " " << "12" << 2 << true;
        // The field is full, but the cursor is before its end, so typing overwrites from the
        // right: "1,23" loses the 3, the 9 goes in at 2, and the result is "1,92".
        QTest::newRow("decimais cheios antes do fim: último sai, tecla entra") << 2 << "1,23" << 2 << "9" << "1,92" << 3 << false;
        // A digit in front of the sign would give "5-12", so it is refused and nothing moves.
        QTest::newRow("início de negativo recusa dígito") << 2 << "-12" << 0 << "5" << "-12" << 0 << true;
        // The limit on decimals holds for digits only; Backspace must still work in a full field,
        // or the operator could not correct it.
        QTest::newRow("decimais cheios no fim: Backspace apaga") << 2 << "1,23" << 4 << "\b" << "1,2" << 3 << false;
        QTest::newRow("dígito na parte inteira") << 2 << "12,50" << 1 << "7" << "172,50" << 2 << false;
    }

    void numEditTeclas()
    {
        QFETCH(int, decimais);
        QFETCH(QString, texto);
        QFETCH(int, cursor);
        QFETCH(QString, tecla);
        QFETCH(QString, esperado);
        QFETCH(int, cursorEsperado);
        QFETCH(bool, bipa);
        TNumEdit edit;
        edit.setDecimals(decimais);
        edit.setText(texto);
        // The selection has to be made after setText, which replaces the text and with it any
        // selection.
        if (cursor < 0)
            edit.selectAll();
        else
            edit.setCursorPosition(cursor);
        // Counts the refusals in place of listening for a sound; it is connected after the text is
        // set, so only the key press below can add to it.
        QSignalSpy bipes(&edit, &TNumEdit::teclaRecusada);
        if (tecla == QLatin1String("\b"))
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else
            QTest::keyClick(&edit, tecla.at(0).toLatin1());
        // text() is the raw text being edited, not the formatted one that textoExibido gives.
        QCOMPARE(edit.text(), esperado);
        QCOMPARE(edit.cursorPosition(), cursorEsperado);
        QCOMPARE(bipes.count() > 0, bipa);
    }

    void numEditValor_data()
    {
        // What a text is worth as a number and how it is shown, with and without the thousands
        // separator. The edit keeps its default of two decimals here, so "1234567,5" is shown as
        // "1.234.567,50".
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("exibido");
        QTest::addColumn<QString>("exibidoSemSeparador");
        QTest::newRow("milhares") << "1234567,5" << 1234567.5 << "1.234.567,50" << "1234567,50";
        QTest::newRow("negativo") << "-1234,5" << -1234.5 << "-1.234,50" << "-1234,50";
        QTest::newRow("só decimais") << ",5" << 0.5 << "0,50" << "0,50";
        // The second comma is skipped and its digits join the first decimals: "1,2,3" is read as
        // 1.23.
        QTest::newRow("segundo separador ignorado") << "1,2,3" << 1.23 << "1,23" << "1,23";
        QTest::newRow("vazio") << "" << 0.0 << "0,00" << "0,00";
        // A text equal to the control's own object name counts as empty and is worth 0; the test
        // names the edit "NumEdit" for this row.
        QTest::newRow("nome do controle") << "NumEdit" << 0.0 << "0,00" << "0,00";
    }

    void numEditValor()
    {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QFETCH(QString, exibido);
        QFETCH(QString, exibidoSemSeparador);
        TNumEdit edit;
        edit.setObjectName(QStringLiteral("NumEdit"));
        edit.setText(texto);
        QCOMPARE(edit.Value(), valor);
        QCOMPARE(edit.textoExibido(), exibido);
        edit.setShowSeparator(false);
        QCOMPARE(edit.textoExibido(), exibidoSemSeparador);
        // The way back: a number set by code becomes the text itself, here compared with the
        // separator already switched off.
        edit.setValue(valor);
        QCOMPARE(edit.text(), exibidoSemSeparador);
    }

    void numEditFaixaPrendeOFoco()
    {
        QWidget janela;
        auto *edit = new TNumEdit(&janela);
        // A second field is needed, as the range is checked when the focus leaves the edit for
        // another widget.
        auto *outro = new QLineEdit(&janela);
        auto *layout = new QVBoxLayout(&janela);
        layout->addWidget(edit);
        layout->addWidget(outro);
        edit->setMinValue(1);
        edit->setMaxValue(10);
        QSignalSpy foraDaFaixa(edit, &TNumEdit::OnOutOfRange);
        janela.show();
        // Widgets get the keyboard focus only in an active window, so the focus steps below must
        // wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        edit->setText(QStringLiteral("11"));
        outro->setFocus(Qt::TabFocusReason);
        // The signal comes within the focus change, once; the focus itself may come back later
        // through the event loop, which is why the next check retries.
        QCOMPARE(foraDaFaixa.count(), 1);
        QTRY_VERIFY(edit->hasFocus());
        // The refused value is shown formatted and fully selected, so the next key replaces it.
        QCOMPARE(edit->selectedText(), QStringLiteral("11,00"));
        // The limits belong to the range: 10 with a maximum of 10 lets the focus go and sends no
        // second signal.
        edit->setText(QStringLiteral("10"));
        outro->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(outro->hasFocus());
        QCOMPARE(foraDaFaixa.count(), 1);
    }

    // ---- TF_Single_Form5 ----

    // Creating a window serves no other event on the way: a queued call waits for the loop.
    void singleFormNaoAtendeEventosAoCriar()
    {
        bool atendido = false;
        // A queued call runs only when events are processed. If the constructor did that, the flag
        // would already be true inside the block below.
        QMetaObject::invokeMethod(qApp, [&] { atendido = true; }, Qt::QueuedConnection);
        {
            TF_Single_Form5 janela;
            QVERIFY(!atendido);
        }
        // Shows that the call was really waiting; without it the check above would also pass if
        // the call had never been queued.
        QTRY_VERIFY(atendido);
    }

    // Enter means something different by the widget that has the focus: the next field from a line
    // edit, the next column in a grid, a new line in a memo. Esc closes the window even from the
    // memo, which keeps Enter for itself.
    void singleFormEnter()
    {
        TF_Single_Form5 janela;
        auto *primeiro = new QLineEdit(&janela);
        auto *segundo = new QLineEdit(&janela);
        auto *grade = new QTableView(&janela);
        QStandardItemModel modelo(2, 3);
        grade->setModel(&modelo);
        auto *memo = new QPlainTextEdit(&janela);
        for (QWidget *w : {static_cast<QWidget *>(primeiro), static_cast<QWidget *>(segundo), static_cast<QWidget *>(grade),
                           static_cast<QWidget *>(memo)})
            janela.Conteudo()->addWidget(w);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        primeiro->setFocus();
        QTRY_VERIFY(primeiro->hasFocus());
        QTest::keyClick(primeiro, Qt::Key_Return);
        QVERIFY(segundo->hasFocus());

        grade->setFocus();
        grade->setCurrentIndex(modelo.index(1, 1));
        // The grid has three columns, so from column 1 the first Enter reaches the last one and
        // the second has to wrap. The row stays 1 and the focus stays in the grid instead of going
        // on to the memo.
        QTest::keyClick(grade, Qt::Key_Return);
        QCOMPARE(grade->currentIndex(), modelo.index(1, 2));
        QTest::keyClick(grade, Qt::Key_Enter);
        QCOMPARE(grade->currentIndex(), modelo.index(1, 0)); // the last column wraps to the first
        QVERIFY(grade->hasFocus());

        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("b"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb"));

        QTest::keyClick(memo, Qt::Key_Escape);
        QTRY_VERIFY(!janela.isVisible());
    }

    // ---- TF_Erro ----

    // The help desk's text: headers, the shown message line by line, the two empty lines and
    // the raw message, every line ended by CR LF; the same from the menu and from the button
    // in sight, which leaves the dialog open.
    void erroCopiaInformacoesTecnicas_data()
    {
        QTest::addColumn<bool>("peloBotao");
        QTest::newRow("menu") << false;
        QTest::newRow("botão") << true;
    }

    void erroCopiaInformacoesTecnicas()
    {
        QFETCH(bool, peloBotao);
        // Emptied first, so that the text found later can only come from this row's copy and not
        // from the row before.
        QGuiApplication::clipboard()->clear();
        TF_Erro erro;
        const QString bruta = QStringLiteral("ERROR: Primeira linha\nSegunda linha");
        QString memo;
        // The callback is set up before the call that opens the dialog, because it has to press
        // and close it while that call runs. Its checks leave only the callback when they fail, so
        // what the test needs afterwards is kept in memo.
        AoAbrirModal modal([&](QWidget *w) {
            auto *dialogo = qobject_cast<TF_Erro *>(w);
            memo = dialogo->Memo1->toPlainText();
            if (peloBotao) {
                QVERIFY(dialogo->btnCopiar->isVisible());
                QCOMPARE(dialogo->btnCopiar->text(), QStringLiteral("Copiar informações técnicas"));
                dialogo->btnCopiar->click();
                QVERIFY(dialogo->isVisible());
            } else {
                dialogo->Copiarinformaestcnicas1->trigger();
            }
            // Enter closes the dialog; the button must have left it open until here.
            QTest::keyClick(dialogo, Qt::Key_Return);
        });
        erro.Translate(bruta);
        QCOMPARE(modal.abertas(), QStringList{"F_Erro"});
        QCOMPARE(memo, QStringLiteral("Primeira linha\nSegunda linha"));
        const QString copiado = QGuiApplication::clipboard()->text();
        QVERIFY(copiado.endsWith(QStringLiteral("\r\n")));
        // Equal counts mean that each line feed belongs to a CR LF pair and none stands alone.
        QCOMPARE(copiado.count(QLatin1Char('\n')), copiado.count(QStringLiteral("\r\n")));
        // The last line end is cut off first, or the split would add an empty string at the end of
        // the list.
        const QStringList linhas = copiado.chopped(2).split(QStringLiteral("\r\n"));
        // The shown message has lost its "ERROR: " prefix, while the technical part keeps it, so
        // the two blocks differ in their first line.
        const QStringList esperadas{"****** Mensagem Exibida ******", "Primeira linha", "Segunda linha", "", "",
                                    "****** Mensagem Técnica ******", "ERROR: Primeira linha", "Segunda linha"};
        QCOMPARE(linhas, esperadas);
    }

    // A second exception, with nothing copied in between, replaces the memo and the raw text.
    void erroSegundaExcecaoSubstitui()
    {
        TF_Erro erro;
        AoAbrirModal primeira([](QWidget *w) { qobject_cast<TF_Erro *>(w)->SpeedButton1->click(); });
        erro.Translate(QStringLiteral("ERROR: valor duplicado"));
        QCOMPARE(erro.Memo1->toPlainText(), QStringLiteral("valor duplicado"));
        AoAbrirModal segunda([](QWidget *w) { qobject_cast<TF_Erro *>(w)->Fechar1->trigger(); });
        // The prefix is dropped in its Portuguese form as well, and so is the CONTEXT line, which
        // stays only in the technical text.
        erro.Translate(QStringLiteral("ERRO: outra falha\nCONTEXT: função x"));
        QCOMPARE(erro.Memo1->toPlainText(), QStringLiteral("outra falha"));
        QCOMPARE(erro.sMensagemTecnica, QStringLiteral("ERRO: outra falha\nCONTEXT: função x"));
    }

    // Without the server's wording the raw message is shown (and kept as the technical text).
    void erroSemTraducaoMostraOTextoBruto()
    {
        m_banco->admin(QStringLiteral("alter function orvex.pkg_erro_mensagem_erro(text) rename to pkg_erro_fora"));
        TF_Erro erro;
        AoAbrirModal modal([](QWidget *w) { qobject_cast<TF_Erro *>(w)->SpeedButton1->click(); });
        erro.Translate(QStringLiteral("ERROR: sem tradução"));
        // Put back before the comparisons: a failed QCOMPARE leaves the function, and the tests
        // that follow would then run without the server's wording.
        m_banco->admin(QStringLiteral("alter function orvex.pkg_erro_fora(text) rename to pkg_erro_mensagem_erro"));
        QCOMPARE(erro.Memo1->toPlainText(), QStringLiteral("ERROR: sem tradução"));
        QCOMPARE(erro.sMensagemTecnica, QStringLiteral("ERROR: sem tradução"));
    }

    // Recorded inconsistencies: the list shows with its count and prints; the error dialog
    // does not show; the table is empty afterwards.
    void inconsistenciasListadasEImpressas()
    {
        // The phrase has 57 characters, so eight of them put the marker after character 456, well
        // past the 250 the grid shows. Finding the marker on paper proves that the description was
        // printed whole.
        const QString longa = QStringLiteral("Conta contábil sem parametrização para o evento de venda ").repeated(8)
            + QStringLiteral("FIM_DA_DESCRICAO");
        gravarInconsistencias(2, longa);
        const QString pdf = m_pasta.filePath(QStringLiteral("inconsistencias.pdf"));
        // Makes printing write this PDF. It is unset right after the call, before the checks, so
        // that a failed check does not leave a printer behind for previewImprimeSemImpressora.
        qputenv("ORVEX_IMPRESSORA_PDF", QFile::encodeName(pdf));
        int linhasGrade = -1;
        QString total;
        TF_Erro erro;
        AoAbrirModal modal([&](QWidget *w) {
            auto *janela = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
            QVERIFY(janela);
            QCOMPARE(janela->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
            linhasGrade = janela->cxGrid1->model()->rowCount();
            total = janela->lblTotal->text();
            janela->B_Imprime->click();
            janela->B_Sair->click();
        });
        // CTB_ONLINE inside the message is what leads Translate to the inconsistency list instead
        // of the error dialog.
        erro.Translate(QStringLiteral("ORA-20001: falha na contabilização (CTB_ONLINE) do documento"));
        qunsetenv("ORVEX_IMPRESSORA_PDF");
        QCOMPARE(modal.abertas(), QStringList{"F_ProcessarContabilizacaoInconsistencia"});
        QCOMPARE(linhasGrade, 2);
        QCOMPARE(total, QStringLiteral("Total:2"));
        QCOMPARE(inconsistencias(), 0);
        // The technical text was never filled, a second sign that the error dialog's path was not
        // taken.
        QVERIFY(erro.sMensagemTecnica.isEmpty());
        const QString texto = TextoPdf::texto(pdf);
        QVERIFY(texto.contains(QStringLiteral("Relação Inconsistências Contabilização")));
        QVERIFY2(texto.contains(QStringLiteral("Empresa: FRIGORÍFICO TESTE")), qPrintable(texto.left(600)));
        // The period printed is the current day, not the date of the rows, which is fixed. It is
        // read from the server, whose clock and time zone may differ from the test's.
        const QString hoje = valor(QStringLiteral("select to_char(orvex.sysdate(), 'DD/MM/YYYY')"));
        QVERIFY2(texto.contains(QStringLiteral("Período: %1 a %1").arg(hoje)), qPrintable(texto.left(600)));
        QCOMPARE(texto.count(QStringLiteral("FIM_DA_DESCRICAO")), 2); // the full description, not the grid's 250
        QVERIFY(texto.contains(QStringLiteral("DOC2")));
    }

    // Nothing recorded: no window, and the clean-up still runs.
    void inconsistenciasNenhumaSemJanela()
    {
        // The clean-up function is replaced by one that leaves a row per call, since an empty
        // table could not show whether it ran. It works with its caller's rights, hence the grant
        // for the module's session.
        m_banco->admin(QStringLiteral(
            "create table public.chamadas_zera (n int);"
            "grant all on public.chamadas_zera to public;"
            "create or replace function orvex_fis.pkg_inconsistencia_contabil_zera_inconsistencia() returns void"
            " language sql volatile as $$ insert into public.chamadas_zera values (1) $$;"));
        TF_Erro erro;
        // No window is expected; should one open, closing it lets the test fail at the check below
        // instead of waiting for an operator.
        AoAbrirModal modal([](QWidget *w) { w->close(); });
        erro.Translate(QStringLiteral("CTB_ONLINE"));
        QVERIFY(modal.abertas().isEmpty());
        QCOMPARE(valor(QStringLiteral("select count(*) from public.chamadas_zera")), QStringLiteral("1"));
        // Restores a clean-up that really deletes, as the tests after this one expect to find the
        // table empty.
        m_banco->admin(QStringLiteral(
            "create or replace function orvex_fis.pkg_inconsistencia_contabil_zera_inconsistencia() returns void"
            " language sql volatile as $$ delete from orvex_fis.inconsistencia_contabilizacao $$;"
            "drop table public.chamadas_zera;"));
    }

    // The recording or the list fails: the table is emptied all the same and the failure
    // reaches the caller afterwards.
    void inconsistenciasFalhaLimpaETransmite_data()
    {
        // Each row breaks one step and carries the statement that mends it, with a word the
        // reported error must contain.
        QTest::addColumn<QString>("estragar");
        QTest::addColumn<QString>("consertar");
        QTest::addColumn<QString>("motivo");
        // A function whose body is filled in: raising an exception breaks the recording, and null;
        // makes it do nothing again.
        const QString gravacao = QStringLiteral(
            "create or replace function orvex_fis.pkg_inconsistencia_contabil_grava_inconsistencia() returns void"
            " language plpgsql as $$ begin %1 end $$");
        QTest::newRow("gravação") << gravacao.arg("raise exception 'gravação recusada';")
                                  << gravacao.arg("null;") << "gravação recusada";
        // With the column renamed the query of the list fails, and the server's message names the
        // column it misses, which is the word looked for.
        QTest::newRow("lista")
            << "alter table orvex_fis.inconsistencia_contabilizacao rename column descricao_erro to descricao_outra"
            << "alter table orvex_fis.inconsistencia_contabilizacao rename column descricao_outra to descricao_erro"
            << "descricao_erro";
    }

    void inconsistenciasFalhaLimpaETransmite()
    {
        QFETCH(QString, estragar);
        QFETCH(QString, consertar);
        QFETCH(QString, motivo);
        // Three rows beforehand, so that the count of 0 at the end shows a deletion and not a
        // table that was empty all along.
        gravarInconsistencias(3, QStringLiteral("x"));
        m_banco->admin(estragar);
        TF_Erro erro;
        AoAbrirModal modal([](QWidget *w) { w->close(); });
        // A flag, because the test must also fail when Translate returns without throwing, in
        // which case the catch block never runs.
        bool lancou = false;
        try {
            erro.Translate(QStringLiteral("erro CTB_ONLINE"));
        } catch (const ErroBancoDados &e) {
            lancou = true;
            QVERIFY2(e.mensagem().contains(motivo), qPrintable(e.mensagem()));
        }
        // Mended before the remaining checks, so that a failure in one of them does not hand a
        // broken database to the next test.
        m_banco->admin(consertar);
        QVERIFY(lancou);
        QVERIFY(modal.abertas().isEmpty());
        QCOMPARE(inconsistencias(), 0);
    }


    // ---- Lookup dialogs ----

    // The search line for each operator and case choice; the typed value (quotes and SQL in
    // it) is bound, never part of the text, and LIKE's wildcards in it match as written.
    void pesquisaSentenca_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("vinculado");
        using C = MontagemPesquisa::Caixa;
        // The quote would end a string literal and the rest would run as a statement of its own if
        // the value were pasted into the SQL.
        const QString hostil = "O'Brien'; drop table x; --";
        const int id = int(C::Identico), mai = int(C::Maiusculas), mi = int(C::Minusculas);
        // The three text operators differ only in where the % goes: after the value, before it, or
        // on both sides. The column is cast to text so that LIKE also works on numbers and dates.
        QTest::newRow("Iniciado") << "Iniciado" << id << hostil
                                  << "WHERE CAST(\"NOME\" AS VARCHAR) LIKE :PESQUISA ESCAPE '\\'" << hostil + "%";
        QTest::newRow("Finalizado") << "Finalizado" << id << hostil
                                    << "WHERE CAST(\"NOME\" AS VARCHAR) LIKE :PESQUISA ESCAPE '\\'" << "%" + hostil;
        QTest::newRow("Contendo") << "Contendo" << id << hostil
                                  << "WHERE CAST(\"NOME\" AS VARCHAR) LIKE :PESQUISA ESCAPE '\\'" << "%" + hostil + "%";
        // The typed %, _ and backslash each get a backslash in front, while the outer % added by
        // the operator stay bare: 50%_a\b is bound as %50\%\_a\\b%.
        QTest::newRow("Contendo com curingas digitados") << "Contendo" << id << "50%_a\\b"
                                                         << "WHERE CAST(\"NOME\" AS VARCHAR) LIKE :PESQUISA ESCAPE '\\'"
                                                         << "%50\\%\\_a\\\\b%";
        // With the case left as it is, a comparison uses the bare column, so numbers compare as
        // numbers. The upper and lower case rows need the cast, because Upper and Lower take text.
        QTest::newRow("=") << "=" << id << hostil << "WHERE \"NOME\" = :PESQUISA" << hostil;
        QTest::newRow("<") << "<" << id << hostil << "WHERE \"NOME\" < :PESQUISA" << hostil;
        QTest::newRow("<=") << "<=" << id << hostil << "WHERE \"NOME\" <= :PESQUISA" << hostil;
        QTest::newRow(">") << ">" << id << hostil << "WHERE \"NOME\" > :PESQUISA" << hostil;
        QTest::newRow(">=") << ">=" << id << hostil << "WHERE \"NOME\" >= :PESQUISA" << hostil;
        QTest::newRow("<>") << "<>" << id << hostil << "WHERE \"NOME\" <> :PESQUISA" << hostil;
        // The typed value is changed to the same case as the column, accents included: "ção'x" is
        // bound as "ÇÃO'X%". Changing only one side would find nothing.
        QTest::newRow("Iniciado, maiúsculas") << "Iniciado" << mai << "ção'x"
                                              << "WHERE Upper(CAST(\"NOME\" AS VARCHAR)) LIKE :PESQUISA ESCAPE '\\'" << "ÇÃO'X%";
        QTest::newRow("Contendo, minúsculas") << "Contendo" << mi << "ÇÃO'X"
                                              << "WHERE Lower(CAST(\"NOME\" AS VARCHAR)) LIKE :PESQUISA ESCAPE '\\'" << "%ção'x%";
        QTest::newRow("=, maiúsculas") << "=" << mai << "abc" << "WHERE Upper(CAST(\"NOME\" AS VARCHAR)) = :PESQUISA" << "ABC";
        QTest::newRow("<>, minúsculas") << "<>" << mi << "ABC" << "WHERE Lower(CAST(\"NOME\" AS VARCHAR)) <> :PESQUISA" << "abc";
    }

    void pesquisaSentenca()
    {
        QFETCH(QString, operador);
        QFETCH(int, caixa);
        QFETCH(QString, digitado);
        QFETCH(QString, linha);
        QFETCH(QString, vinculado);
        const QString chamador = "select id, nome from t";
        QStringList sql = MontagemPesquisa::montar(chamador, "ID");
        // The caller's statement is wrapped whole as a subquery, so conditions and ordering can
        // name its columns whatever it contains. The two comment lines are the marks after which
        // localizar and ordenar put their own line.
        QCOMPARE(sql, (QStringList{"SELECT * FROM (", chamador, ") PESQUISA", "/* Clausula WHERE */",
                                   "/* Clausula ORDER BY */", "ORDER BY \"ID\""}));
        // A first search, then this one: only the latest condition stays.
        MontagemPesquisa::localizar(sql, "ID", "=", MontagemPesquisa::Caixa::Identico, "1");
        // Returns the value to bind and puts the condition into sql. The list compared below holds
        // one WHERE line, which shows that the search on ID was replaced and not added to.
        const QString valor = MontagemPesquisa::localizar(sql, "NOME", operador, MontagemPesquisa::Caixa(caixa), digitado);
        QCOMPARE(valor, vinculado);
        QCOMPARE(sql, (QStringList{"SELECT * FROM (", chamador, ") PESQUISA", "/* Clausula WHERE */", linha,
                                   "/* Clausula ORDER BY */", "ORDER BY \"ID\""}));
        // A click on a column title keeps the search and replaces the ordering.
        MontagemPesquisa::ordenar(sql, "NOME");
        QCOMPARE(sql, (QStringList{"SELECT * FROM (", chamador, ") PESQUISA", "/* Clausula WHERE */", linha,
                                   "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
        // The value typed in the hostile rows must not turn up anywhere in the statement, only the
        // :PESQUISA parameter.
        QVERIFY(!sql.join('\n').contains("Brien"));
    }

    // The dialog on the server: searches, ordering by a column title, OK, Enter, double click
    // and Cancel; a hostile value finds nothing and harms nothing.
    void pesquisaNoServidor()
    {
        // Each name serves a case: an apostrophe, a percent sign, and two names that differ from a
        // search only by case. The table stays for the next two tests.
        m_banco->admin("create table public.pessoas (id int, nome varchar(40));"
                       "insert into public.pessoas values (1, 'Ana'), (2, 'Bruno'), (3, 'D''Ávila'), (4, 'ana maria'),"
                       " (5, '50% off');"
                       "grant select on public.pessoas to public;");
        TF_PesquisaGlobal5 dialogo;
        auto nomes = [&] {
            QStringList l;
            for (int i = 0; i < dialogo.modelo()->rowCount(); ++i)
                l << dialogo.modelo()->texto(i, 1);
            return l;
        };
        QVariant resultado;
        // A single opening of the dialog goes through all the searches, so each step starts from
        // the state the last one left, and the order of the steps matters.
        AoAbrirModal modal([&](QWidget *) {
            QCOMPARE(dialogo.windowTitle(), QStringLiteral("Pesquisa "));
            QCOMPARE(dialogo.ComboBox2->currentText(), QStringLiteral("Iniciado"));
            QCOMPARE(dialogo.ComboBox1->currentText(), QStringLiteral("nome")); // default field 2
            QCOMPARE(nomes(), (QStringList{"Ana", "Bruno", "D'Ávila", "ana maria", "50% off"}));
            // With upper case on both sides "ana" finds "Ana" as well as "ana maria"; under the
            // exact choice it would find only the second.
            dialogo.RadioMaiuscula->setChecked(true);
            dialogo.Word_Search->setText("ana");
            QTest::keyClick(dialogo.Word_Search, Qt::Key_Return); // Enter in the box searches
            QCOMPARE(nomes(), (QStringList{"Ana", "ana maria"}));
            dialogo.RadioIdentico->setChecked(true);
            dialogo.ComboBox2->setCurrentText("=");
            dialogo.Word_Search->setText("D'Ávila");
            dialogo.btnLocalizar->click();
            QCOMPARE(nomes(), QStringList{"D'Ávila"});
            dialogo.ComboBox2->setCurrentText("Contendo");
            // Taken as a wildcard, % would match all five rows; as a typed character it matches
            // only the name that contains it.
            dialogo.Word_Search->setText("%");
            dialogo.btnLocalizar->click();
            QCOMPARE(nomes(), QStringList{"50% off"});
            dialogo.Word_Search->setText("x'); drop table public.pessoas; --");
            dialogo.btnLocalizar->click();
            QCOMPARE(nomes(), QStringList{});
            // An empty search brings all the rows back, which the ordering check needs.
            dialogo.Word_Search->clear();
            dialogo.btnLocalizar->click();
            dialogo.DBGrid1->horizontalHeader()->sectionClicked(1); // order by nome
            QCOMPARE(dialogo.Query.SQL.last(), QStringLiteral("ORDER BY \"nome\""));
            QCOMPARE(nomes().first(), QStringLiteral("50% off"));
            // The second row in the new order is chosen, so a result that ignored the ordering or
            // took the first row would show.
            dialogo.DBGrid1->setCurrentIndex(dialogo.modelo()->index(1, 0));
            QTest::keyClick(dialogo.DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(dialogo.Open("select id, nome from public.pessoas", 1, resultado, "id", true, 1, 2), resultado);
        QCOMPARE(modal.abertas(), QStringList{"F_PesquisaGlobal5"});
        // The expected id comes from the server with the same ordering, because where "Ana" and
        // "ana maria" fall among the others depends on the database's collation.
        QCOMPARE(resultado.toInt(), valor("select id from public.pessoas order by nome limit 1 offset 1").toInt());
        QVERIFY(!dialogo.Query.Active());
        // The five rows are still there after the search that carried a drop table.
        QCOMPARE(valor("select count(*) from public.pessoas"), QStringLiteral("5"));

        AoAbrirModal duplo([&](QWidget *) {
            QCOMPARE(dialogo.pnlPesquisa->isVisible(), false); // word search off
            const QModelIndex terceira = dialogo.modelo()->index(2, 1);
            dialogo.DBGrid1->setCurrentIndex(terceira);
            emit dialogo.DBGrid1->doubleClicked(terceira);
        });
        // The result column is counted from 1, so 2 is nome. Ordered by id, the third row is id 3,
        // "D'Ávila".
        QCOMPARE(dialogo.Open("select id, nome from public.pessoas", 2, resultado, "id", false).toString(), QStringLiteral("D'Ávila"));

        AoAbrirModal cancela([&](QWidget *) { dialogo.btnCancela->click(); });
        // resultado still holds the name from the double click; cancelling must clear it, or the
        // caller would take the old choice for a new one.
        QVERIFY(!dialogo.Open("select id, nome from public.pessoas", 1, resultado).isValid());
        QVERIFY(!resultado.isValid());
    }

    // The other two single-row dialogs: "Contendo" first and "&Pesquisar"; every column of the
    // chosen row.
    void pesquisaGlobalEGlobal2()
    {
        TF_PesquisaGlobal2 dois;
        QCOMPARE(dois.ComboBox2->itemText(0), QStringLiteral("Contendo"));
        QCOMPARE(dois.btnLocalizar->text(), QStringLiteral("&Pesquisar"));
        QVariant resultado;
        AoAbrirModal modal([&](QWidget *) {
            // "runo" stands inside "Bruno" and at the start of no name, so it is found only if
            // "Contendo" is the operator already chosen.
            dois.Word_Search->setText("runo");
            dois.btnLocalizar->click();
            dois.btnOk->click();
        });
        QCOMPARE(dois.Open("select id, nome from public.pessoas", 1, resultado, true, 1, 2).toInt(), 2);

        TF_PesquisaGlobal um;
        um.SQLPesquisa = "select id, nome from public.pessoas order by id desc";
        um.ResultField = 2;
        // OK without touching the grid takes the first row, which the descending order makes id 5.
        // The result is its second column, and Results gives the whole row by column name.
        AoAbrirModal ok([&](QWidget *) { um.btnOk->click(); });
        QVERIFY(um.Open(resultado));
        QCOMPARE(resultado.toString(), QStringLiteral("50% off"));
        QCOMPARE(um.Results.value("id").toInt(), 5);
        QCOMPARE(um.Results.value("nome").toString(), QStringLiteral("50% off"));
    }

    // The report variant: select all, clear, invert on the rows shown, the active filter from
    // the statement's ATIVO column, and the values of the checked rows.
    void pesquisaReport()
    {
        TF_PesquisaGlobal5Report dialogo;
        TF_PesquisaGlobal5Report::Configuracao conf;
        // Ids 2 and 4 are inactive. The dialog shows its active filter only when the statement has
        // this column, as the last part of the test checks.
        conf.sql = "select id, nome, case when id in (2, 4) then 'N' else 'S' end ativo from public.pessoas order by id";
        // Checks a row as a click on its box would; column 0 of the model holds the boxes.
        auto marcar = [&](int linha) {
            dialogo.modelo()->setData(dialogo.modelo()->index(linha, 0), Qt::Checked, Qt::CheckStateRole);
        };
        AoAbrirModal modal([&](QWidget *) {
            QVERIFY(dialogo.chkAtivos->isVisible());
            dialogo.chkInativos->setChecked(false); // ids 1, 3, 5 shown
            QVERIFY(dialogo.DBGrid1->isRowHidden(1));
            // Marks 1, 3 and 5 only. Had the hidden rows been marked too, the inversion below
            // would leave nothing checked and the result would be just 1.
            dialogo.b_SelecionarTodos->click();
            dialogo.chkInativos->setChecked(true);
            dialogo.b_InverterSelecao->click(); // now 2 and 4
            marcar(0);                          // and 1
            dialogo.btnOk->click();
        });
        const QVariantList escolhidos = dialogo.Open(conf);
        QCOMPARE(escolhidos, (QVariantList{1, 2, 4}));

        // The same dialog is opened again, and clearing must undo the selection just made: only
        // row 4, id 5, may come back.
        AoAbrirModal limpa([&](QWidget *) {
            dialogo.b_SelecionarTodos->click();
            dialogo.b_DesmarcarTodos->click();
            marcar(4);
            dialogo.btnOk->click();
        });
        QCOMPARE(dialogo.Open(conf), QVariantList{5});

        // Without the ATIVO column the filter is hidden, and with a single choice so is the column
        // of boxes; the value then comes from the current row, column 2.
        conf.sql = "select id, nome from public.pessoas order by id";
        conf.selecaoMultipla = false;
        conf.campoResultado = 2;
        AoAbrirModal unica([&](QWidget *) {
            QVERIFY(!dialogo.chkAtivos->isVisible());
            QVERIFY(dialogo.DBGrid1->isColumnHidden(0));
            dialogo.DBGrid1->setCurrentIndex(dialogo.modelo()->index(1, 1));
            dialogo.btnOk->click();
        });
        QCOMPARE(dialogo.Open(conf), QVariantList{"Bruno"});
    }

    // ---- TF_Preview ----

    void previewPaginacao()
    {
        // The viewer is given a pointer to the report, so the report is declared before the
        // preview and outlives it.
        Relatorio r = relatorioLongo(150);
        TF_Preview preview;
        preview.ppViewer1->setRelatorio(&r);
        preview.show();
        // The pages are ready only once Executed is set, after the window is shown; page counts
        // and buttons mean nothing before that.
        QTRY_VERIFY(preview.Executed);
        const int total = r.paginas();
        QVERIFY(total >= 3);
        QCOMPARE(preview.NumEdit1->Value(), 1.0);
        QCOMPARE(preview.L_Status->text(), QStringLiteral("Página 1 de %1").arg(total));
        // Button 6 goes to the last page, 4 to the previous, 3 to the first and 5 to the next.
        // After a move the viewer, the page box and the status line must agree.
        preview.SpeedButton6->click();
        QCOMPARE(preview.ppViewer1->paginaAtual(), total);
        QCOMPARE(preview.NumEdit1->Value(), double(total));
        preview.SpeedButton4->click();
        QCOMPARE(preview.ppViewer1->paginaAtual(), total - 1);
        preview.SpeedButton3->click();
        QCOMPARE(preview.ppViewer1->paginaAtual(), 1);
        preview.SpeedButton4->click(); // before the first stays on the first
        QCOMPARE(preview.ppViewer1->paginaAtual(), 1);
        preview.SpeedButton5->click();
        QCOMPARE(preview.ppViewer1->paginaAtual(), 2);
        QCOMPARE(preview.L_Status->text(), QStringLiteral("Página 2 de %1").arg(total));

        // Go to a page through the page box: Enter, and a page past the end shows the last.
        preview.NumEdit1->setText(QStringLiteral("3"));
        QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
        QCOMPARE(preview.ppViewer1->paginaAtual(), 3);
        preview.NumEdit1->setText(QStringLiteral("99"));
        QTest::keyClick(preview.NumEdit1, Qt::Key_Enter);
        QCOMPARE(preview.ppViewer1->paginaAtual(), total);
        QCOMPARE(preview.NumEdit1->Value(), double(total));
    }

    void previewZoom_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("percentual");
        // The labels come from the dialog itself, and the fixed size makes a choice added or taken
        // away show here before the indices below go wrong.
        const QStringList &opcoes = TF_Preview::opcoesZoom();
        QCOMPARE(opcoes.size(), 9);
        const int pct = int(VisualizadorRelatorio::Zoom::Percentual);
        QTest::newRow("Largura da Página") << 0 << int(VisualizadorRelatorio::Zoom::LarguraPagina) << 0;
        QTest::newRow("Página Inteira") << 1 << int(VisualizadorRelatorio::Zoom::PaginaInteira) << 0;
        QTest::newRow("Tamanho Normal") << 2 << pct << 100;
        // From index 3 on the label is the percentage followed by one character, so cutting that
        // off leaves the number. The 0 in the first two rows marks a mode that follows the
        // window's size.
        for (int i = 3; i < opcoes.size(); ++i)
            QTest::newRow(qPrintable(opcoes[i])) << i << pct << opcoes[i].chopped(1).toInt();
    }

    void previewZoom()
    {
        QFETCH(int, indice);
        QFETCH(int, modo);
        QFETCH(int, percentual);
        Relatorio r = relatorioLongo(10);
        TF_Preview preview;
        preview.ppViewer1->setRelatorio(&r);
        preview.resize(900, 700);
        preview.show();
        QTRY_VERIFY(preview.Executed);
        preview.AdrockComboBox1->setCurrentIndex(indice);
        // The handler is also called directly, so the test does not depend on which of the combo
        // box's signals reaches it.
        preview.AdrockComboBox1Change(indice);
        VisualizadorRelatorio *v = preview.ppViewer1;
        QCOMPARE(int(v->zoom()), modo);
        const QSize area = v->viewport()->size();
        const QSizeF pagina = r.tamanhoPagina() * v->escala();
        // Report sizes are in points, 72 to the inch, so the scale is pixels per point: at 96 dpi
        // and 150 % it is 96 / 72 * 1.5 = 2. Page width leaves 16 pixels free, so a view 800 wide
        // shows a page of about 784.
        if (percentual > 0)
            QCOMPARE(v->escala(), v->logicalDpiX() / 72.0 * percentual / 100.0);
        else if (indice == 0)
            QVERIFY(qAbs(pagina.width() - (area.width() - 16)) < 2);
        else
            QVERIFY(pagina.width() <= area.width() && pagina.height() <= area.height());
    }

    // Keys of the page box: Page Down scrolls, and at the page's bottom goes on to the next
    // page's top; Page Up at the top goes back to the previous page's bottom; Ctrl+End and
    // Ctrl+Home go to the last and first page, Home and End to the top and bottom.
    void previewTeclas()
    {
        Relatorio r = relatorioLongo(150);
        TF_Preview preview;
        preview.ppViewer1->setRelatorio(&r);
        preview.resize(900, 600);
        preview.show();
        QTRY_VERIFY(preview.Executed);
        preview.AdrockComboBox1Change(8); // 150 %: the page is taller than the window
        VisualizadorRelatorio *v = preview.ppViewer1;
        // The keys below only make sense if the page starts at its top and does not fit; otherwise
        // the first Page Down would already change the page.
        QVERIFY(v->noTopo() && !v->naBase());
        TNumEdit *caixa = preview.NumEdit1;
        QTest::keyClick(caixa, Qt::Key_PageDown);
        QCOMPARE(v->paginaAtual(), 1);
        QVERIFY(!v->noTopo());
        QTest::keyClick(caixa, Qt::Key_End);
        QVERIFY(v->naBase());
        QTest::keyClick(caixa, Qt::Key_PageDown);
        QCOMPARE(v->paginaAtual(), 2);
        QVERIFY(v->noTopo());
        QTest::keyClick(caixa, Qt::Key_PageUp);
        QCOMPARE(v->paginaAtual(), 1);
        QVERIFY(v->naBase());
        QTest::keyClick(caixa, Qt::Key_Home);
        QVERIFY(v->noTopo());
        QTest::keyClick(caixa, Qt::Key_Down);
        // The scroll bar stood at 0 after Home, so one Down leaves exactly one step.
        QCOMPARE(v->verticalScrollBar()->value(), v->verticalScrollBar()->singleStep());
        QTest::keyClick(caixa, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(v->paginaAtual(), r.paginas());
        QTest::keyClick(caixa, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(v->paginaAtual(), 1);
    }

    // Printing from the preview without a printer: the operator is told, nothing waits.
    void previewImprimeSemImpressora()
    {
        QStringList tratadas;
        // Collects the messages that would otherwise be shown to the operator, so nothing waits
        // for an answer.
        ManipuladorExcecoes::instalar([&](const QString &m) { tratadas << m; });
        Relatorio r = relatorioLongo(3);
        TF_Preview preview;
        preview.ppViewer1->setRelatorio(&r);
        preview.show();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QTRY_VERIFY(preview.Executed);
        QTest::keyClick(preview.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        // Removed before the checks: the handler refers to tratadas, which ends with this
        // function, and a failed check would leave it installed.
        ManipuladorExcecoes::instalar(nullptr);
        QCOMPARE(tratadas, QStringList{SaidaRelatorio::semImpressora()});
        QCOMPARE(preview.L_Status->text(), QStringLiteral("Impressão não realizada"));
    }

    // A failure inside the handler of last resort (the accounting path's report) is logged,
    // never thrown into the event loop.
    void manipuladorQueFalhaRegistra()
    {
        ManipuladorExcecoes::instalar([](const QString &) { throw Excecao(QStringLiteral("relatório falhou")); });
        // Must be announced before the call. The test also fails if the message does not come, so
        // this line is the check that the failure was logged, with both the first exception and
        // the handler's own.
        QTest::ignoreMessage(QtCriticalMsg, "Falha ao tratar a exceção \"CTB_ONLINE\": relatório falhou");
        // The exception thrown here goes to the handler, which throws in turn; the test passes
        // only if that second one does not get out of executarProtegido.
        ManipuladorExcecoes::executarProtegido([] { throw Excecao(QStringLiteral("CTB_ONLINE")); });
        ManipuladorExcecoes::instalar(nullptr);
    }

    // Execute shows the preview modally; Esc closes it and the report is detached.
    void previewExecuteEsc()
    {
        Relatorio r = relatorioLongo(5);
        TF_Preview preview;
        // Taken while the preview is open, because the report is detached once Execute ends. It
        // also shows that the callback got past its wait, as a failed check in there leaves only
        // the callback.
        bool gerado = false;
        AoAbrirModal modal([&](QWidget *w) {
            auto *p = qobject_cast<TF_Preview *>(w);
            QTRY_VERIFY(p->Executed);
            gerado = p->ppViewer1->paginas() == 1;
            QTest::keyClick(p->NumEdit1, Qt::Key_Escape);
        });
        preview.Execute(r);
        QCOMPARE(modal.abertas(), QStringList{"F_Preview"});
        QVERIFY(gerado);
        QVERIFY(!preview.isVisible());
        // The caller's report may end right after Execute, so the viewer must not keep its
        // address.
        QCOMPARE(preview.ppViewer1->relatorio(), nullptr);
    }
};

// Provides main with the QApplication the widgets need. The moc output is included below because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TstUi)
#include "tst_ui.moc"

// The station window: its states, keys, caption, grid paging and filter, and the monitor log.
#include "EstacaoTeste.h"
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

Textos textosVisiveis(QWidget *janela)
{
    Textos t{{QStringLiteral("título"), janela->windowTitle()}};
    for (QWidget *f : janela->findChildren<QWidget *>()) {
        const QString onde = f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className()) : f->objectName();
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
        t << qMakePair(onde + QStringLiteral(".dica"), f->toolTip());
    }
    for (QAction *a : janela->findChildren<QAction *>())
        t << qMakePair(QStringLiteral("menu ") + a->objectName(), a->text().section(QLatin1Char('\t'), 0, 0));
    t.removeIf([](const auto &par) { return par.second.isEmpty(); });
    return t;
}

Textos textosDoRelatorio(const Relatorio &r)
{
    Textos t{{QStringLiteral("relatório: título"), r.titulo}};
    for (const QString &linha : r.linhasCabecalho)
        t << qMakePair(QStringLiteral("relatório: cabeçalho"), linha);
    for (const Relatorio::Coluna &c : r.colunas)
        t << qMakePair(QStringLiteral("relatório: coluna"), c.titulo);
    for (const QString &rodape : r.textosRodape(1))
        t << qMakePair(QStringLiteral("relatório: rodapé"), rodape);
    return t;
}

} // namespace

class TstJanela : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    int m_caso = 0;

    EstacaoTeste &e() { return *m_estacao; }
    template <typename T> T *controle(const char *nome) { return e().janela()->findChild<T *>(nome); }
    QPushButton *botao() { return controle<QPushButton>("btnInicio"); }
    QColor corPainel() { return controle<QWidget>("pnInicio")->palette().color(QPalette::Window); }

    void abrir()
    {
        QVERIFY(e().iniciar());
        QVERIFY(e().parar());
    }

private slots:
    void init() { m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("janela%1").arg(++m_caso)); }
    void cleanup()
    {
        m_estacao.reset();
        Idiomas::restaurar();
    }

    void estados()
    {
        auto *janela = new TF_ProducaoAutomatizada();
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QCOMPARE(janela->findChild<QLineEdit *>("edtprogresso")->text(), QString("Aguardando iniciar o processo..."));
        QCOMPARE(janela->findChild<QPushButton *>("btnInicio")->text(), QString("Iniciar"));
        QCOMPARE(janela->findChild<QWidget *>("pnInicio")->palette().color(QPalette::Window), QColor(0, 128, 0));
        QCOMPARE(janela->findChild<QLineEdit *>("edtestacao")->text(), QString("ESTACAO01"));
        QCOMPARE(janela->windowTitle(), QString("Produção Automática - Conexão Balança/Leitor Serial"));
        delete janela;

        QVERIFY(e().iniciar());
        QCOMPARE(botao()->text(), QString("Parar"));
        QCOMPARE(corPainel(), QColor(204, 0, 0));
        QVERIFY(!controle<QComboBox>("DBLookupComboBox1")->isEnabled());
        QVERIFY(!controle<QDateEdit>("cxDateEdit1")->isEnabled());
        // Locked, yet as legible as when it could be changed.
        for (const char *nome : {"DBLookupComboBox1", "cxDateEdit1", "edtestacao"}) {
            const QPalette paleta = controle<QWidget>(nome)->palette();
            QCOMPARE(paleta.color(QPalette::Disabled, QPalette::Text), paleta.color(QPalette::Active, QPalette::Text));
        }
        QVERIFY(QTest::qWaitFor([&] { return e().status() == "ERP Disponível - Aguardando..."; }, 3000));
        // Running: the window refuses to close.
        e().janela()->close();
        QVERIFY(e().janela()->isVisible());

        QVERIFY(e().parar());
        QCOMPARE(e().status(), QString("Parado"));
        QCOMPARE(controle<QLineEdit>("edtprogresso")->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(botao()->text(), QString("Iniciar"));
        QCOMPARE(corPainel(), QColor(0, 128, 0));
        QVERIFY(controle<QComboBox>("DBLookupComboBox1")->isEnabled());
        QVERIFY(e().janela()->close());
    }

    void f10AlternaInicioEParada()
    {
        abrir();
        QTest::keyClick(e().janela(), Qt::Key_F10);
        QCOMPARE(botao()->text(), QString("Parar"));
        QVERIFY(ThreadLeituraAtual);
        QPointer<TThreadLeitura> thread = ThreadLeituraAtual;
        QTest::keyClick(e().janela(), Qt::Key_F10);
        QCOMPARE(botao()->text(), QString("Iniciar"));
        QVERIFY(QTest::qWaitFor([&] { return thread.isNull() || thread->isFinished(); }, 5000));
    }

    // Enter and Escape never start, stop or close the station, wherever the focus is and
    // whether the line runs or not; a refused close says why.
    void teclasNaoParamALinha_data()
    {
        QTest::addColumn<QString>("foco");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("executando");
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
        if (executando)
            QVERIFY(e().iniciar());
        const QString texto = botao()->text();
        QWidget *alvo = e().janela()->findChild<QWidget *>(foco);
        QVERIFY(alvo);
        e().janela()->activateWindow();
        alvo->setFocus();
        QTest::keyClick(alvo->isEnabled() ? alvo : e().janela(), Qt::Key(tecla));
        QCOMPARE(botao()->text(), texto);
        QVERIFY(e().janela()->isVisible());
        if (executando) {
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
        QFETCH(QString, controle);
        abrir();
        e().janela()->activateWindow();
        QWidget *alvo = e().janela()->findChild<QWidget *>(controle);
        QVERIFY(alvo);
        e().janela()->findChild<QWidget *>("cxGrid1DBTableView1")->setFocus();
        QTRY_VERIFY(!alvo->hasFocus());
        const QImage semFoco = alvo->grab().toImage();
        alvo->setFocus();
        QTRY_VERIFY(alvo->hasFocus());
        const QImage comFoco = alvo->grab().toImage();
        const QColor amarelo(0xff, 0xd8, 0x00);
        QVERIFY(semFoco.pixelColor(1, alvo->height() / 2).toRgb() != amarelo);
        QCOMPARE(comFoco.pixelColor(1, alvo->height() / 2).toRgb(), amarelo);
    }

    void semLinhaNaoInicia()
    {
        abrir();
        auto *linhas = controle<QComboBox>("DBLookupComboBox1");
        linhas->setCurrentIndex(-1);
        controle<QDateEdit>("cxDateEdit1")->setDate(QDate(2026, 12, 1));
        QVERIFY(!controle<QWidget>("pnInicio")->isEnabled());
        QCOMPARE(corPainel(), QColor(160, 160, 164));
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
        QCOMPARE(grade->model()->rowCount(), 0);
        controle<QDateEdit>("cxDateEdit1")->setDate(QDate::currentDate());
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
        e().janela()->setWindowState(Qt::WindowNoState);
        e().janela()->resize(1024, 768);
        auto *grade = controle<QTableView>("cxGrid1DBTableView1");
        QTRY_COMPARE(e().janela()->width(), 1024);
        e().janela()->btnatualizarClick();
        const int mensagem = grade->model()->columnCount() - 1;
        QVERIFY2(grade->columnWidth(mensagem) >= 100, qPrintable(QString::number(grade->columnWidth(mensagem))));
        QVERIFY(grade->columnViewportPosition(mensagem) + grade->columnWidth(mensagem) <= grade->viewport()->width());
        QCOMPARE(grade->model()->index(0, mensagem).data(Qt::ToolTipRole), grade->model()->index(0, mensagem).data());

        QCOMPARE(grade->model()->rowCount(), 28);
        // The view lays its rows out from the event loop; the bar then covers the page.
        QTRY_VERIFY(grade->verticalScrollBar()->maximum() > 0);
        for (int giro = 0; giro < 40 && grade->model()->rowCount() < 40; ++giro) {
            const QPointF centro = grade->viewport()->rect().center();
            QWheelEvent roda(centro, grade->viewport()->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(grade->viewport(), &roda);
            QTest::qWait(20); // the view lays out the rows the wheel fetched
        }
        QCOMPARE(grade->model()->rowCount(), 40);

        QVERIFY(grade->verticalScrollBar()->value() > 0);
        const int posicao = grade->verticalScrollBar()->value();
        e().admin("insert into orvex_pcp.producao_automatica (id_producao_automatica, id_linha_producao, data_criacao,"
                  " mensagem_erro) values (3001, 10, orvex.sysdate(), 'ERROR_0004: nova')");
        e().janela()->AgendarAtualizacaoGrade();
        QTest::qWait(400);
        QCOMPARE(grade->model()->rowCount(), 40);
        QCOMPARE(grade->verticalScrollBar()->value(), posicao);
        grade->verticalScrollBar()->setValue(0);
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
        QVERIFY(e().abrirJanela());
        auto *grade = controle<QTableView>("cxGrid1DBTableView1");
        auto *data = controle<QDateEdit>("cxDateEdit1");
        auto *linhas = controle<QComboBox>("DBLookupComboBox1");
        const auto escolher = [&](double linha) {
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

        grade->setFocus();
        QTRY_VERIFY(grade->hasFocus());
        QTest::keyClick(grade, Qt::Key_Tab);
        QVERIFY(!grade->hasFocus());

        QVERIFY(linhas->maxVisibleItems() >= linhas->count());
    }

    void logDoCiclo()
    {
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), QString("200: Transação OK"));
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 9999, 12, 15500)).left(15), QString("400: ERROR_0004"));
        QTest::qWait(100);
        const QStringList linhas = controle<MemoMonitoragem>("mmMonitorar")->texto().split('\n');
        const QRegularExpression carimbo("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}: ");
        QStringList textos;
        for (const QString &l : linhas) {
            QVERIFY2(carimbo.match(l).hasMatch(), qPrintable(l));
            textos << l.mid(25);
        }
        // The controller's connection, and the link's state that follows it, are logged when they
        // happen, wherever the cycle is then (or before the thread's start clears the log).
        const QStringList conexoes = textos.filter(QRegularExpression("^Equipamento conectado: 127\\.0\\.0\\.1:\\d+$"));
        QVERIFY(conexoes.size() <= 1);
        const QStringList estados =
            textos.filter(QRegularExpression("^Ligação Controlador Torfresma 127\\.0\\.0\\.1:\\d+: conectado \\(127\\.0\\.0\\.1:\\d+\\)$"));
        QVERIFY(estados.size() <= 1);
        for (const QString &conexao : conexoes + estados)
            textos.removeAll(conexao);
        const QString leitura = EstacaoTeste::leitura("123", 1001, 12, 15500);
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
        const QStringList erro{"FNumeroCaixa: 0000009999", "Inicio Processo se utiliza exportação EUA",
                               "Fim Processo se utiliza exportação EUA", "Processo de ERRO",
                               "Gerando Producao Automatica", "Producao Automatica Gerado",
                               "Refresh Atualiza Tela", "ZeraVariaveisThread"};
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
        config.sync();
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini));
        QVERIFY(e().iniciar());
        qunsetenv("ORVEX_STATION_INI");
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), QString("200: Transação OK"));
        QVERIFY(e().parar());
        const QString caminho = pasta.filePath("logs/ESTACAO01_" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
        QStringList janela, arquivo;
        const auto iguais = [&] {
            janela = controle<MemoMonitoragem>("mmMonitorar")->texto().split('\n');
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            arquivo = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            return arquivo.size() >= janela.size() && arquivo.mid(arquivo.size() - janela.size()) == janela;
        };
        QVERIFY2(QTest::qWaitFor(iguais, 3000), qPrintable(janela.join('\n') + "\n---\n" + arquivo.join('\n')));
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
        Idiomas::aplicar(idioma);
        TF_ProducaoAutomatizada janela;
        QStringList rotulos;
        for (QLabel *l : janela.findChildren<QLabel *>())
            rotulos << l->text();
        const auto mostrado = [&](const QString &controle, const QString &esperado) -> QString {
            const QString nome = controle.section('.', 0, 0);
            auto *filho = janela.findChild<QWidget *>(nome);
            if (controle == "rótulo")
                return rotulos.contains(esperado) ? esperado : rotulos.join(" | ");
            if (controle.startsWith("coluna")) {
                auto *grade = janela.findChild<QTableView *>("cxGrid1DBTableView1");
                return grade->model()->headerData(controle.mid(7).toInt(), Qt::Horizontal).toString();
            }
            if (controle == "título")
                return janela.windowTitle();
            if (controle == "botão padrão")
                return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
            if (controle == "calendário")
                return janela.findChild<QDateEdit *>("cxDateEdit1")->calendarWidget()->locale().standaloneMonthName(3);
            if (controle.endsWith(".dica"))
                return filho->toolTip();
            if (auto *linha = qobject_cast<QLineEdit *>(filho))
                return linha->text();
            return qobject_cast<QAbstractButton *>(filho)->text();
        };
        QStringList erros;
        for (const auto &[controle, textos] : tabela) {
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
        const QStringList emTodas{"Zoom", "Total:", "SEL"};
        QTest::newRow("espanhol") << 2
                                  << emTodas + QStringList{"Empresa", "Empresa:", "Documento", "Código", "Campo:",
                                                           "Minúsculas", "Página anterior", "Última página",
                                                           "Página de", "Período: a"};
        QTest::newRow("inglês") << 3 << emTodas + QStringList{"OK"};
    }

    void janelasNoIdiomaDoOperador()
    {
        QFETCH(int, idioma);
        QFETCH(QStringList, iguais);
        // Each case is prepared in Portuguese and gives what reads its texts.
        using Leitura = std::function<Textos()>;
        const auto novaACadaLeitura = [](std::function<QWidget *()> criar) -> Leitura {
            return [criar] {
                std::unique_ptr<QWidget> janela(criar());
                return textosVisiveis(janela.get());
            };
        };
        const auto criadaNaCarga = [](QWidget *janela) -> Leitura {
            std::shared_ptr<QWidget> dona(janela);
            return [dona] { return textosVisiveis(dona.get()); };
        };
        const QList<QPair<QString, std::function<Leitura()>>> casos{
            {"visualização da tabela de erros",
             [&] {
                 return Leitura([] {
                     TQuery consulta;
                     ListaErros::prepararConsulta(consulta);
                     consulta.Open();
                     Relatorio relatorio;
                     ListaErros::montarRelatorio(consulta, relatorio);
                     relatorio.emissao = QDate(2026, 12, 18);
                     TF_Preview preview;
                     preview.ppViewer1->setRelatorio(&relatorio);
                     preview.ppViewer1->gerar();
                     preview.ppViewer1->proxima();
                     Textos t = textosVisiveis(&preview) + textosDoRelatorio(relatorio);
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
                     janela.RelatorioBeforePrint();
                     return textosVisiveis(&janela) + textosDoRelatorio(janela.relatorio);
                 });
             }},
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
                     return Textos{{"relatório sem impressora", SaidaRelatorio::semImpressora()},
                                   {"etiquetas sem impressora", ProblemaDestinoImpressora(QString())},
                                   {"etiquetas sem dispositivo", ProblemaDestinoImpressora("/dev/orvex-lp9")}};
                 });
             }},
        };
        const auto normal = [](QString texto) {
            texto.remove(QLatin1Char('&')).remove(QRegularExpression(QStringLiteral("[0-9/]")));
            return texto.simplified();
        };
        QList<Leitura> leituras;
        QList<Textos> emPortugues;
        Idiomas::aplicar(1);
        for (const auto &[nome, preparar] : casos) {
            leituras << preparar();
            emPortugues << leituras.last()();
        }
        Idiomas::aplicar(idioma);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QStringList erros;
        for (int c = 0; c < casos.size(); ++c) {
            const Textos traduzidos = leituras[c]();
            if (traduzidos.size() != emPortugues[c].size()) {
                erros << QStringLiteral("%1: %2 textos, %3 em português").arg(casos[c].first).arg(traduzidos.size()).arg(emPortugues[c].size());
                continue;
            }
            for (int i = 0; i < traduzidos.size(); ++i) {
                const QString &visto = traduzidos[i].second;
                const bool temPalavra = visto.contains(QRegularExpression(QStringLiteral("\\p{L}")));
                if (normal(visto) == normal(emPortugues[c][i].second) && temPalavra && !iguais.contains(normal(visto)))
                    erros << QStringLiteral("%1, %2: \"%3\"").arg(casos[c].first, traduzidos[i].first, visto);
            }
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    // Atualizar and Erros can be hit with gloves.
    void botoesParaLuvas()
    {
        TF_ProducaoAutomatizada janela;
        janela.resize(1024, 768);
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
        const QLocale anterior;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        {
            TF_ProducaoAutomatizada janela;
            auto *data = janela.findChild<QDateEdit *>("cxDateEdit1");
            QCOMPARE(data->locale().name(), QString("pt_BR"));
            QCOMPARE(data->calendarWidget()->locale().standaloneMonthName(3), QString("março"));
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
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 9999, 12, 15500)), "400: " + MensagensErro::ERROR_0004);
        QVERIFY(e().aguardarValor("select mensagem_erro from orvex_pcp.producao_automatica"
                                  " order by id_producao_automatica desc limit 1",
                                  MensagensErro::ERROR_0004));
        QTRY_COMPARE(e().status(), QString("ERP ready - Waiting..."));
        const QString log = controle<MemoMonitoragem>("mmMonitorar")->texto();
        QVERIFY(log.contains(": Processo de ERRO\n"));
        QVERIFY(log.contains(": Gerando Numero Caixa\n"));
        QVERIFY(e().parar());
        QCOMPARE(e().status(), QString("Stopped"));
        QCOMPARE(e().textoBotao(), QString("Start"));
    }
};

QTEST_MAIN(TstJanela)
#include "tst_janela.moc"

// The station's labels: the box label with the box's values on the printer, a label that cannot
// be printed (ERROR_9992 with its rows and both replies), the error label of a refused reading,
// and the label's tare rounding.
#include "EstacaoTeste.h"
#include "ImpressoraBruta.h"
#include "MensagensErro.h"
#include "TF_ProducaoAutomatizada.h"
#include "TF_MensagemPadrao.h"
#include "TGeraEtiquetaTesteira.h"
#include "TextoAnsi.h"
#include "TThreadLeitura.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace MensagensErro;

namespace {
const QString kOk = QStringLiteral("200: Transação OK");
}

class TstEtiquetaEstacao : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    int m_caso = 0;

    EstacaoTeste &e() { return *m_estacao; }

private slots:
    void init() { m_estacao = std::make_unique<EstacaoTeste>(QStringLiteral("etqestacao%1").arg(++m_caso)); }
    void cleanup() { m_estacao.reset(); }

    void rotuloDaCaixaNaImpressora()
    {
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        QVERIFY(QTest::qWaitFor([&] { return e().rotulos().size() == 1 && e().rotulos().first().endsWith("^XZ\r\n"); },
                                3000));
        QCOMPARE(e().rotulos().first(), QByteArray("^XA^FO20,20^FD00000001007|123|15.000^FS^XZ\r\n"));
        QVERIFY(e().mensagens().isEmpty());
    }

    void mudancaValeNaProximaPartida_data()
    {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<QByteArray>("depois"); // the label of the first box after the restart
        QTest::newRow("modelo do layout")
            << "update orvex_ven.layout_exp set layout_etiqueta = '^XA^FD<<CAIXA>>^FS^XZ' where id_layout_exp = 1"
            << QByteArray("^XA^FD00000003007^FS^XZ\r\n");
        QTest::newRow("resolução da impressora da estação")
            << "update orvex_ven.layout_exp set layout_etiqueta_300dpi = '^XA^FD300 <<CAIXA>>^FS^XZ' where id_layout_exp = 1;"
               " update orvex_pcp.parametro_balanca set resolucao_impressora_zebra = '2'"
            << QByteArray("^XA^FD300 00000003007^FS^XZ\r\n");
        QTest::newRow("código de fábrica da linha")
            << "update orvex_pcp.linha_producao set codigo_fabrica = '9' where id_linha_producao = 10"
            << QByteArray("^XA^FO20,20^FD00000003009|123|15.000^FS^XZ\r\n");
    }

    // Layouts and the station's and the line's parameters are read once per start: a change
    // made while the station runs shows from the next start on, never halfway through a run.
    void mudancaValeNaProximaPartida()
    {
        QFETCH(QString, mudanca);
        QFETCH(QByteArray, depois);
        const auto rotulos = [&](int n) {
            return QTest::qWaitFor([&] { return e().rotulos().size() == n && e().rotulos().last().endsWith("^XZ\r\n"); },
                                   3000);
        };
        // The station's scale record, and so its printer resolution, is the session company's.
        e().ajustarSessao(QStringLiteral("orvex.pkg_orvex.empresa"), QStringLiteral("1"));
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        QVERIFY(rotulos(1));
        e().admin(mudanca);
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1002, 12, 15500)), kOk);
        QVERIFY(rotulos(2));
        QCOMPARE(e().rotulos().at(1), QByteArray("^XA^FO20,20^FD00000002007|123|15.000^FS^XZ\r\n"));
        QVERIFY(e().parar());
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1003, 12, 15500)), kOk);
        QVERIFY(rotulos(3));
        QCOMPARE(e().rotulos().at(2), depois);
        QVERIFY(e().mensagens().isEmpty());
    }

    // Both the layout choice and the label thread take a null ATIVO as active.
    void layoutDoMaterialComAtivoNulo()
    {
        e().admin("update orvex_ven.layout_exp set ativo = null where id_layout_exp = 102;"
                  " update orvex_mat.material set id_layout_exp = 102; update orvex_pcp.item_tabela_pcp set id_layout_exp = null");
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500)), kOk);
        QVERIFY(QTest::qWaitFor([&] { return e().rotulos().size() == 1 && e().rotulos().first().endsWith("^XZ\r\n"); },
                                3000));
        QVERIFY(e().rotulos().first().startsWith("^XA^CI28"));
    }

    // A printer that takes nothing (a pipe whose reader is full): Stop and closing the window
    // take well under a second, and nothing is written once the window is gone.
    void fecharComImpressoraBloqueada()
    {
        QTemporaryDir pasta;
        const QByteArray fifo = QFile::encodeName(pasta.filePath("impressora"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const int leitor = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        const int cheio = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(leitor >= 0 && cheio >= 0);
        const auto fechar = qScopeGuard([&] { ::close(cheio); ::close(leitor); });
        const QByteArray bloco(4096, 'x');
        while (::write(cheio, bloco.constData(), size_t(bloco.size())) > 0) {
        }
        e().admin("update orvex_pcp.parametro_balanca set porta_impressora_1 = '" + QString::fromUtf8(fifo) + "'");
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500), 300), QString());
        const QString contagem = "select count(*) from orvex_pcp.producao_automatica";
        QVERIFY(e().aguardarValor(contagem, "1"));

        QElapsedTimer relogio;
        relogio.start();
        QVERIFY(e().parar());
        e().fecharJanela();
        QVERIFY2(relogio.elapsed() < 2000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(TGeraEtiquetaTesteira::AguardarTodas(15000));
        QCOMPARE(e().valor(contagem), QString("1"));
        QCOMPARE(e().valor("select count(*) from orvex_pcp.lote_entrada"), QString("1"));
    }

    void rotuloQueNaoImprime_data()
    {
        const QString porta = "update orvex_pcp.parametro_balanca set porta_impressora_1 = '%1'";
        const QString etiquetaDeErro = "; update orvex_pcp.linha_producao set imprime_etiqueta_erro = 1,"
                                       " id_layout_pre_etq_erro = 1 where id_linha_producao = 10";
        QTest::addColumn<QString>("preparo"); // %1: a printer that resets the connection
        QTest::newRow("impressora recusa a conexão") << porta.arg("127.0.0.1:1");
        QTest::newRow("impressora descarta parte da etiqueta") << porta;
        QTest::newRow("layout 0 chega à thread de etiqueta")
            << "update orvex_mat.material set id_layout_exp = null; update orvex_pcp.item_tabela_pcp set id_layout_exp = null";
        QTest::newRow("impressora recusa, linha com etiqueta de erro") << porta.arg("127.0.0.1:1") + etiquetaDeErro;
        QTest::newRow("impressora descarta, linha com etiqueta de erro") << porta + etiquetaDeErro;
    }

    // The box and its success row stay; one error row follows, the controller hears both
    // replies, and the operator is told once. A line that prints error labels does not send one
    // to the printer that just failed.
    void rotuloQueNaoImprime()
    {
        QFETCH(QString, preparo);
        ImpressoraBruta reinicia(ImpressoraBruta::Fim::Reinicia);
        e().admin(preparo.contains("%1") ? preparo.arg(reinicia.destino()) : preparo);
        QVERIFY(e().abrirJanela());
        const auto log = std::make_unique<QSignalSpy>(e().janela(), &TF_ProducaoAutomatizada::linhaMonitorada);
        QVERIFY(e().iniciar());
        const QString leitura = EstacaoTeste::leitura("123", 1001, 12, 15500);
        // Both replies; the second follows the label's failure, maybe after a quiet moment.
        QVERIFY(e().enviar(leitura, 10000).startsWith(kOk));
        QTRY_COMPARE(TextoAnsi::decodificar(e().recebidoPeloControlador()), kOk + "400: " + ERROR_9992);
        QCOMPARE(e().valor("select count(*) from orvex_pcp.lote_entrada"), QString("1"));
        QCOMPARE(e().valor("select string_agg(coalesce(mensagem_erro, '-') || '/' || coalesce(id_lote_entrada::text, '-')"
                           " || '/' || coalesce(id_tabela_pcp::text, '-') || '/' || string_plc, ' # '"
                           " order by id_producao_automatica) from orvex_pcp.producao_automatica"),
                 "Gerado Lote Entrada/1/100/" + leitura + " # " + ERROR_9992 + "/1/100/" + leitura);
        // Told once, on the window's warning line and in the log, with nothing to acknowledge.
        QVERIFY(e().mensagens().isEmpty());
        QTRY_VERIFY2(e().janela()->causaParada().startsWith("Aviso às "), qPrintable(e().janela()->causaParada()));
        const QString aviso = e().janela()->causaParada().section(": ", 1);
        const auto avisos = std::count_if(log->cbegin(), log->cend(), [&](const QList<QVariant> &linha) {
            return linha.at(0).toString().endsWith(": " + aviso);
        });
        QCOMPARE(avisos, 1);
        // The printer's caption names the failure.
        QVERIFY2(e().janela()->estadosLigacoes().join('\n').contains(": falhou ("),
                 qPrintable(e().janela()->estadosLigacoes().join('\n')));
    }

    // A printer that refuses a label and then comes back: nothing waits for a click (the real
    // dialog is in place, and no modal window appears), the box is answered as a failed label
    // at once, the warning line names the printer, and the next box prints on the running line.
    void impressoraRecusaEDepoisAceita()
    {
        MensagemPadraoTeste::substituir(nullptr);
        QStringList modais;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                modais << modal->metaObject()->className();
                modal->close();
            }
        });
        vigia.start(20);
        QVERIFY(e().iniciar());
        const QString impressora = "127.0.0.1:" + QString::number(e().portaImpressora());
        e().desligarImpressora();
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 15500), 10000), kOk + "400: " + ERROR_9992);
        QTRY_VERIFY2(e().janela()->causaParada().startsWith("Aviso às ")
                         && e().janela()->causaParada().contains(impressora + " da impressora !"),
                     qPrintable(e().janela()->causaParada()));
        QVERIFY2(e().janela()->estadosLigacoes().join('\n').contains("Impressora " + impressora + ": falhou (Problemas "),
                 qPrintable(e().janela()->estadosLigacoes().join('\n')));
        QVERIFY(e().religarImpressora());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1002, 12, 15500)), kOk);
        QTRY_COMPARE(e().rotulos().size(), 1);
        QCOMPARE(e().textoBotao(), QString("Parar"));
        QCOMPARE(modais, QStringList());
        // The link line: the printer's last label delivered.
        QTRY_VERIFY2(e().janela()->estadosLigacoes().join('\n').contains("Impressora " + impressora
                                                                          + ": conectado (última etiqueta entregue às "),
                     qPrintable(e().janela()->estadosLigacoes().join('\n')));
    }

    void etiquetaDeErro_data()
    {
        QTest::addColumn<int>("imprime");
        QTest::addColumn<int>("rotulos");
        QTest::newRow("linha imprime etiqueta de erro") << 1 << 1;
        QTest::newRow("linha sem etiqueta de erro") << 0 << 0;
    }

    void etiquetaDeErro()
    {
        QFETCH(int, imprime);
        QFETCH(int, rotulos);
        e().admin(QString("update orvex_pcp.linha_producao set imprime_etiqueta_erro = %1,"
                          " id_layout_pre_etq_erro = 2 where id_linha_producao = 10;"
                          " insert into orvex_ven.layout_exp (id_layout_exp, descricao, novo_layout, layout_etiqueta, sql)"
                          " values (2, 'Erro', 1, '^XA^FDERRO <<CAIXA>>^FS^XZ',"
                          " 'select cast(:NUMERO_CAIXA as varchar) caixa from dual')"
                          " on conflict (id_layout_exp) do update set novo_layout = 1,"
                          " layout_etiqueta = excluded.layout_etiqueta, sql = excluded.sql")
                      .arg(imprime));
        QVERIFY(e().iniciar());
        QCOMPARE(e().enviar(EstacaoTeste::leitura("123", 1001, 12, 99500)), "400: " + ERROR_0009);
        QTest::qWait(300);
        QCOMPARE(e().rotulos().size(), rotulos);
        if (rotulos) {
            const QString id = e().valor("select max(id_producao_automatica) from orvex_pcp.producao_automatica");
            QCOMPARE(e().rotulos().first(), QByteArray("^XA^FDERRO ") + id.toLatin1() + "^FS^XZ\r\n");
        }
        QCOMPARE(e().valor("select mensagem_erro from orvex_pcp.producao_automatica"), ERROR_0009);
    }

    void taraDaEtiqueta_data()
    {
        QTest::addColumn<QList<double>>("partes"); // tara, carretilha, gancheira, agregado, tara agregada
        QTest::addColumn<double>("tara");
        QTest::newRow("meio vai para longe do zero") << QList<double>{0.0625, 0, 0, 0, 0} << 0.063;
        QTest::newRow("negativo também") << QList<double>{0, 0.0625, 0, 0, 0} << -0.063;
        QTest::newRow("abaixo do meio desce") << QList<double>{0.06249951, 0, 0, 0, 0} << 0.062;
        QTest::newRow("meio pouco abaixo em binário") << QList<double>{1.0005, 0, 0, 0, 0} << 1.001;
        QTest::newRow("cada parte arredondada") << QList<double>{2.0004, 0.5004, 0.2004, 0.1004, 0.3004} << 1.5;
        QTest::newRow("tara agregada somada") << QList<double>{1.25, 0, 0, 0.05, 0.5} << 1.7;
    }

    void taraDaEtiqueta()
    {
        QFETCH(QList<double>, partes);
        QFETCH(double, tara);
        QCOMPARE(TThreadLeitura::TaraDaEtiqueta(partes[0], partes[1], partes[2], partes[3], partes[4]), tara);
    }
};

QTEST_MAIN(TstEtiquetaEstacao)
#include "tst_etiqueta_estacao.moc"

// Label request checks, driven through the label thread against a fresh database whose clock
// stands still at 2026-03-10 10:00. The printer is a file: a label that passed is written there.
#include "BancoEtiqueta.h"
#include "Idiomas.h"
#include "TGeraEtiquetaTesteira.h"
#include "TQuery.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using Ajuste = std::function<void(TEtiqueta &)>;
using Mensagens = QList<QPair<int, QString>>; // text size, text
// Lets a std::function travel in a QVariant, which addColumn<Ajuste> and QFETCH need. Mensagens
// needs no such line, since Qt registers lists and pairs of known types itself.
Q_DECLARE_METATYPE(Ajuste)

namespace {

const QDate kHoje(2026, 3, 10);

// A moment in March 2026, the month of the fixed clock, so d must be 1 to 31. dia(13, 23) is 13
// March at 23:00, three days after the clock's date.
TDateTime dia(int d, int h = 0)
{
    return TDateTime::deQDateTime(QDateTime(QDate(2026, 3, d), QTime(h, 0)));
}

// Orders: 100 started, 200 never started, 300 generic and started. Items of 100: 1001 open,
// 1002 paused, 1003 concluded, 1004 with manual production. Generic items: 3001 by weight
// (30 kg + 10 %, 25 kg boxed), 3002 by boxes (2, 2 boxed). Order 100 had three entry weighings
// (6 pieces left for item 1001 at factor 2); its return balances are 25 and 10 kg, order
// 300's 50 kg. Traced item 500: 100 kg received, 90 kg produced; 501 is counted in units;
// 502 is ignored.
const char *kCenario = R"(
insert into orvex_pcp.parametros (codigo_empresa) values (1);
update orvex_pcp.linha_producao set tipo_processo = 'D' where id_linha_producao = 10;
insert into orvex_ven.layout_exp (id_layout_exp, sql, layout_etiqueta, novo_layout)
  values (21, 'select :CODIGO_PRODUTO p', '^XA<<P>>^XZ', 1);
insert into orvex_mat.material (codigo_material, descricao) values (50, 'Dianteiro');
insert into orvex_pcp.familia (id_familia, descricao) values (70, 'Dianteiro');
insert into orvex_pcp.grupo (id_grupo, descricao, id_familia) values (60, 'Cortes', 70);
insert into orvex_pcp.familia_materia_prima (id_familia, codigo_material) values (70, 50);
insert into orvex_ven.produto (sequencial_produto, codigo_produto, id_grupo, codigo_almoxarifado,
                               codigo_unidade_medida, codigo_material, tipo_peca) values
  (1, 'P1', 60, 1, 'KG', null, null), (2, 'P2', null, null, 'UN', null, null),
  (3, 'MP', null, null, 'KG', 50, null), (8, 'OSSO', null, null, 'KG', null, 'OS'),
  (9, 'QUARTO', null, null, 'KG', null, 'DI');
insert into orvex_ven.produto_pcp (sequencial_produto, id_idioma, descricao) values (1, 1, 'Produto um');
insert into orvex_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (1, 1, 'Câmara');
insert into orvex_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) values (1, 3);
insert into orvex_pcp.parametro_lote (id_parametro_lote, numero_lote) values (1, '5');
insert into orvex_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao) values
  (100, 1, 10), (200, 1, 10), (300, 1, 10);
insert into orvex_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao) values (100, 'S'), (300, 'S');
insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
                                       quantidade_produzida, quantidade_produzir, tolerancia,
                                       fator_rastreabilidade_desossa) values
  (1001, 100, 1, 'A', 0, null, null, 2), (1002, 100, 1, 'P', 0, null, null, null),
  (1003, 100, 1, 'C', 0, null, null, null), (1004, 100, 1, 'A', 5, null, null, null),
  (3001, 300, 1, 'A', 0, 30, 10, null), (3002, 300, 1, 'A', 0, 2, 0, null);
insert into orvex_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, sequencial_produto, peso) values
  (8001, 300, 3001, 1, 12.5), (8002, 300, 3001, 1, 12.5), (8003, 300, 3002, 1, 1), (8004, 300, 3002, 1, 1);
insert into orvex_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa) values
  (1, 100, 1), (2, 100, 1), (3, 300, 1);
insert into orvex_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) values
  (1, 1, 9, 40), (2, 1, 8, 100), (3, 2, 9, 10), (4, 3, 9, 50);
insert into orvex_pcp.parametros_produto_retorno (codigo_empresa, sequencial_produto, tipo_peca) values (1, 1, 'DI');
insert into orvex_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, peso_retorno)
  values (1, 1, 15);
insert into orvex_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao)
  values (77, 1, '2026-03-05 08:00');
insert into orvex_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto,
                                               sequencial_produto, ignorar_recepcao) values
  (500, 77, 1, 0), (501, 77, 2, 0), (502, 77, 1, 1);
insert into orvex_pcp.lote_entrada (id_lote_entrada, id_rastreio_origem, id_item_recepcao_produto,
                                    id_tabela_pcp, id_item_lote_devolucao, peso) values
  (9001, 500, 1, null, null, 100), (9002, 500, null, 400, null, 90), (9003, 500, null, 400, 1, 50),
  (9004, 500, null, null, null, 30), (9005, 501, 1, null, null, 5);
)";

// The expected text of the traced-piece check. The remaining count comes as text because the rows
// spell out exactly what the message must show. The first arg() fills %1 and the second %2.
QString pecasRastreadas(int informadas, const QString &restante)
{
    return QString("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) ultrapassou a "
                   "quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!")
        .arg(informadas)
        .arg(restante);
}

// The shortfall is passed already formatted, with a decimal comma, three decimals and a dot for
// thousands, so the rows also pin the number format.
QString semSaldoRetorno(const QString &falta)
{
    return "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que exista "
           "ao menos "
        + falta + "Kg lançados na Entrada da Produção !";
}

// Expected from two different checks, the yield one and the return one, both tried on order 200,
// which has no row in historico_horas_tabela_pcp.
const QString kOrdemNaoIniciada = "Ordem de Produção não Iniciada pelo Controle de Produção!";

} // namespace

// All tests share one environment and one database, so a test that changes rows, rights or the
// language has to put them back, or init() has to. Each test starts from pedido(), changes a few
// fields, runs the label and then looks at the messages, the print file and the returned state.
class TstValidacao : public QObject {
    Q_OBJECT
private:
    // Built in initTestCase() and dropped in cleanupTestCase(). Its message list keeps growing
    // from label to label until init() empties it.
    std::unique_ptr<BancoEtiqueta> m_ambiente;
    QTemporaryDir m_pasta;

    // One path serves as printer port and as evidence: pedido() hands it to the label, rodar()
    // deletes it and imprimiu() looks for it.
    QString arquivoImpressao() const { return m_pasta.filePath("etiqueta.zpl"); }

    // Everything a box of item 1001 of order 100 needs, with every optional check off.
    TEtiqueta pedido() const
    {
        TEtiqueta e;
        e.validaTesteira = true;
        e.imprimeTesteira = true;
        e.idLayoutImpressao = 21;
        e.portaImpressora = arquivoImpressao();
        e.numeroCaixa = "ISENTO";
        e.qtdEtiquetas = 1;
        e.dataBaseName = "data_base";
        e.idLinhaProducao = 10;
        e.origemProcessoLinha = "P";
        e.operacaoProcessoTela = "PR";
        // The ids are held as variants, which lets rows replace them with an empty value, an id
        // that has no row or text that is no number.
        e.idTabelaPcp = 100.0;
        e.idItemTabelaPcp = 1001.0;
        e.numeroLote = 5;
        e.codigoProduto = "P1";
        e.sequencialProduto = 1;
        e.unidadeMedidaProduto = "KG";
        // Ten pieces are more than the 6 that remain for item 1001, so a row that turns the
        // traced-piece check on and expects a pass must lower this.
        e.qtdPC = 10;
        // Chosen to exceed some balances: 12.5 kg is more than the 10 kg left on traced item 500,
        // and takes generic item 3001 from 25 to 37.5 kg, past its 33.
        e.pesoLiquido = 12.5;
        e.dataProducao = dia(10);
        e.dataValidade = dia(10) + 30;
        return e;
    }

    std::shared_ptr<EstadoEtiqueta> rodar(const TEtiqueta &e)
    {
        // Without this, a print left by an earlier row would make imprimiu() true for a label that
        // failed. A file that is not there is no problem, as remove() then just returns false.
        QFile::remove(arquivoImpressao());
        return BancoEtiqueta::rodar(e);
    }

    // Tests that the file exists, not what is in it, so it is meaningful only after rodar() has
    // cleared the old one.
    bool imprimiu() const { return QFile::exists(arquivoImpressao()); }

    // Turns the recorded messages into pairs that QCOMPARE can match against a row, in the order
    // they were shown. A missing, extra or swapped message therefore fails the test.
    Mensagens vistas() const
    {
        Mensagens m;
        for (const MensagemPadrao &v : m_ambiente->mensagens) {
            // No row expects size -1, so a message shown without the error sound can never match,
            // even when its text is right.
            if (!v.somErro)
                m << qMakePair(-1, v.texto); // every check's message sounds the error
            else
                m << qMakePair(v.tamanhoFonte, v.texto);
        }
        return m;
    }

    // Reads the item back from the database, because closing a generic item shows in its row and
    // not in the label's messages.
    QString situacaoItem(int item)
    {
        TQuery q;
        q.SQL << "select situacao from orvex_pcp.item_tabela_pcp where id_item_tabela_pcp = :id";
        q.ParamByName("id").AsInteger(item);
        q.Open();
        return q.FieldByName("situacao").AsString();
    }

    // Uses Open() since the statement passed in is a select that returns a row, even though it is
    // run for its effect.
    void executar(const QString &sql)
    {
        TQuery q;
        q.SQL << sql;
        q.Open();
    }

private slots:
    void initTestCase()
    {
        // QVERIFY leaves the function on failure, so no environment is built when there is no
        // folder to print into.
        QVERIFY(m_pasta.isValid());
        m_ambiente = std::make_unique<BancoEtiqueta>(QStringLiteral("validacao"));
        // The environment must exist first, as it owns the database that receives the rows. The
        // text is decoded as UTF-8 because the scenario holds accented names.
        m_ambiente->banco().admin(QString::fromUtf8(kCenario));
        // The last argument, false, makes PostgreSQL keep the setting for the session instead of
        // the current transaction, so the clock stays still for the tests that follow.
        executar("select set_config('orvex.relogio_fixo', '2026-03-10 10:00:00', false)");
    }

    void cleanupTestCase()
    {
        // Released here, while the QApplication made in main() is still alive.
        m_ambiente.reset();
    }

    // Qt Test calls this before each data row, not just once per test function, which is what lets
    // the rows be read independently of their order.
    void init()
    {
        // vistas() returns whatever has piled up, so messages of the previous row would otherwise
        // be compared with this one's.
        m_ambiente->mensagens.clear();
        // ordemGenerica() closes these two items. Item 3001 is used by three of its rows, and the
        // second expects it still open right after the first has closed it.
        m_ambiente->banco().admin("update orvex_pcp.item_tabela_pcp set situacao = 'A' where id_item_tabela_pcp in (3001, 3002)");
    }

    void mensagens_data()
    {
        // A row is a change to the valid request plus the messages it must cause. An empty list
        // also means that the label must print and be reported as passed.
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<Mensagens>("esperadas");
        const Mensagens nenhuma;
        auto uma = [](int tamanho, const QString &texto) { return Mensagens{qMakePair(tamanho, texto)}; };

        // The untouched request must pass, or the messages in the other rows could not be put down
        // to the one change each of them makes.
        QTest::newRow("pedido completo") << Ajuste([](TEtiqueta &) {}) << nenhuma;

        // Three entry weighings at factor 2 leave 3 x 2 = 6 pieces, so 7 is one too many. The next
        // row asks for exactly 6 and passes, which fixes the limit as inclusive.
        QTest::newRow("peças além do restante rastreado") << Ajuste([](TEtiqueta &e) {
            e.validaPcPrdRastreabilidade = true;
            e.qtdPC = 7;
        }) << uma(18, pecasRastreadas(7, "6"));
        QTest::newRow("peças iguais ao restante") << Ajuste([](TEtiqueta &e) {
            e.validaPcPrdRastreabilidade = true;
            e.qtdPC = 6;
        }) << nenhuma;
        // Item 1099 has no row in the scenario. The missing balance must count as 0, so the 10
        // pieces of the request exceed it, and no second message about the item may follow.
        QTest::newRow("item sem saldo de peças conta zero") << Ajuste([](TEtiqueta &e) {
            e.validaPcPrdRastreabilidade = true;
            e.idItemTabelaPcp = 1099.0;
        }) << uma(18, pecasRastreadas(10, "0"));
        // The message must quote qtdEtiquetas, 8, and not the 10 pieces still in qtdPC. Both
        // exceed 6, so the row settles which number is shown rather than which one is compared.
        QTest::newRow("retorno nomeia as etiquetas pedidas") << Ajuste([](TEtiqueta &e) {
            e.validaPcPrdRastreabilidade = true;
            e.etiquetaRetornoMateriaPrima = true;
            e.qtdEtiquetas = 8;
        }) << uma(18, pecasRastreadas(8, "6"));

        // The factory code is left unset while its printing is asked for. The number at the end of
        // the message is the request's idLinhaProducao.
        QTest::newRow("linha T sem código de fábrica") << Ajuste([](TEtiqueta &e) {
            e.origemProcessoLinha = "T";
            e.imprimeCodigoFabricaCodBar = true;
        }) << uma(20, "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código => 10");
        // With the factory code given, a missing order, a blank product and zero pieces all go
        // unreported, although each gives a message on the request's usual line P.
        QTest::newRow("linha T não confere o pedido") << Ajuste([](TEtiqueta &e) {
            e.origemProcessoLinha = "T";
            e.imprimeCodigoFabricaCodBar = true;
            e.codigoFabricaCodBar = "7";
            e.idTabelaPcp = QVariant();
            e.codigoProduto.clear();
            e.qtdPC = 0;
        }) << nenhuma;
        // Five fields are spoiled at once, among them lot 6 and the concluded item 1003. Under PR
        // each spoiled value would be reported; under RP none may be.
        QTest::newRow("operação RP não confere o pedido") << Ajuste([](TEtiqueta &e) {
            e.operacaoProcessoTela = "RP";
            e.idTabelaPcp = QVariant();
            e.numeroLote = 6;
            e.codigoProduto.clear();
            e.qtdPC = 0;
            e.idItemTabelaPcp = 1003.0;
        }) << nenhuma;

        QTest::newRow("ordem inexistente") << Ajuste([](TEtiqueta &e) { e.idTabelaPcp = 999.0; })
                                           << uma(24, "Ordem de Produção não informada!\rÉ necessário Informar!");
        // The scenario's one lot is number 5, so 6 is a lot that was given but does not exist. It
        // gets the same message as a lot left out.
        QTest::newRow("lote inexistente") << Ajuste([](TEtiqueta &e) { e.numeroLote = 6; })
                                          << uma(35, "Informe o Lote!");
        // Spaces alone count as no product, so the check has to trim the code before testing it.
        QTest::newRow("produto em branco") << Ajuste([](TEtiqueta &e) { e.codigoProduto = "   "; })
                                           << uma(35, "Informe o Produto!");
        QTest::newRow("sem peças") << Ajuste([](TEtiqueta &e) { e.qtdPC = 0; })
                                   << uma(35, "Informe a Quantidade de Peças!");
        // The piece check refuses zero and lets a negative count through. It is the separate
        // minimum check, switched on in the next row, that stops -1.
        QTest::newRow("-1 peça sem conferir o mínimo") << Ajuste([](TEtiqueta &e) { e.qtdPC = -1; }) << nenhuma;
        QTest::newRow("-1 peça abaixo do mínimo") << Ajuste([](TEtiqueta &e) {
            e.qtdPC = -1;
            e.validaQtdMinima = true;
            e.qtdPcMinima = 1;
        }) << uma(20, "Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 1 )");
        QTest::newRow("acima do máximo") << Ajuste([](TEtiqueta &e) {
            e.qtdPC = 11;
            e.validaQtdMaxima = true;
            e.qtdPcMaxima = 10;
        }) << uma(20, "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 10 )");
        // One gram below zero is enough, so the sign is tested before any rounding to fewer
        // decimals could hide it.
        QTest::newRow("tara negativa") << Ajuste([](TEtiqueta &e) {
            e.validaTara = true;
            e.tara = -0.001;
        }) << uma(30, "Tara inválida, não pode ser negativa!");
        QTest::newRow("peso zero") << Ajuste([](TEtiqueta &e) {
            e.validaPeso = true;
            e.pesoLiquido = 0;
        }) << uma(30, "Peso inválido!\rPeso 0(zerado)!");
        // Shown with three decimals this weight would read 0,000, yet it must pass: the check
        // compares the value itself and not its printed form.
        QTest::newRow("0,0004 kg não é zero") << Ajuste([](TEtiqueta &e) {
            e.validaPeso = true;
            e.pesoLiquido = 0.0004;
        }) << nenhuma;

        QTest::newRow("item em pausa") << Ajuste([](TEtiqueta &e) { e.idItemTabelaPcp = 1002.0; })
                                       << uma(35, "Item em Pausa!");
        QTest::newRow("item concluído") << Ajuste([](TEtiqueta &e) { e.idItemTabelaPcp = 1003.0; })
                                        << uma(35, "Item já concluído!");
        // Item 1004 has 5 produced in its row but no entry in lote_entrada. The message names both
        // the product code and the order.
        QTest::newRow("item com produção manual") << Ajuste([](TEtiqueta &e) { e.idItemTabelaPcp = 1004.0; })
            << uma(18, "Operação não permitida! Já existe lançamento de produção manual para este produto P1 e OP 100 !");

        const QString semIdioma = "Idioma não cadastrado para o produto selecionado!";
        // The scenario gives product 1 a description in language 1 alone, so language 2 in the
        // next row finds nothing.
        QTest::newRow("idioma cadastrado") << Ajuste([](TEtiqueta &e) {
            e.validaIdiomaProduto = true;
            e.idIdioma = 1;
        }) << nenhuma;
        QTest::newRow("idioma não cadastrado") << Ajuste([](TEtiqueta &e) {
            e.validaIdiomaProduto = true;
            e.idIdioma = 2;
        }) << uma(20, semIdioma);
        // If this text were pasted into the statement, its condition would hold for every row and
        // the check would pass. Expecting the not-registered message shows that the id is handled
        // as a value.
        QTest::newRow("idioma que não é número não vira condição") << Ajuste([](TEtiqueta &e) {
            e.validaIdiomaProduto = true;
            e.idIdioma = QString("2 or 1=1");
        }) << uma(20, semIdioma);

        // Minimum and maximum both equal the weight, so one row proves that the two ends belong to
        // the range.
        QTest::newRow("peso nos dois limites") << Ajuste([](TEtiqueta &e) {
            e.validaPesoMinimoMaximo = true;
            e.pesoMinimo = e.pesoMaximo = 12.5;
        }) << nenhuma;
        // 12.5 kg is one gram over the maximum. The message must keep all three decimals, as
        // 12,499 rounded to two would read 12,50.
        QTest::newRow("peso acima da faixa") << Ajuste([](TEtiqueta &e) {
            e.validaPesoMinimoMaximo = true;
            e.pesoMinimo = 10;
            e.pesoMaximo = 12.499;
        }) << uma(23, "Peso inválido!\rDeve estar entre 10,000 Kg e 12,499 Kg");

        // The horizon is 10 March plus the 3 days of dias_futuros_estoque, which makes 13 March.
        // The hour 23 shows that the whole last day is allowed, not just its midnight.
        QTest::newRow("produção no último dia do horizonte") << Ajuste([](TEtiqueta &e) {
            e.validarDataValidade = true;
            e.dataProducao = dia(13, 23);
        }) << nenhuma;
        // Midnight of 14 March is the first moment past the horizon. The message carries both
        // dates, the one asked for and the latest one possible.
        QTest::newRow("produção além do horizonte") << Ajuste([](TEtiqueta &e) {
            e.validarDataValidade = true;
            e.dataProducao = dia(14);
        }) << uma(20, "Data de Produção(14/03/2026) inválida!!\rA maior data possível setada nos parâmetros de "
                      "Materiais (parâmetro \"Dias Futuro Estoque\") é 13/03/2026.\rAltere o parâmetro ou modifique "
                      "a data de produção na Ordem de Produção.");
        // Midnight of 10 March lies ten hours behind the fixed clock, so an expiry dated today is
        // refused. Operation RP keeps the order checks out of the way, and validarDataValidade
        // stays off.
        QTest::newRow("validade hoje à meia-noite") << Ajuste([](TEtiqueta &e) {
            e.operacaoProcessoTela = "RP";
            e.dataValidade = dia(10);
        }) << uma(20, "Data de Validade(10/03/2026) inválida!!");

        // Order 200 exists but has no start recorded, so the yield check must stop at the order
        // and not go on to the raw material.
        QTest::newRow("rendimento em ordem não iniciada") << Ajuste([](TEtiqueta &e) {
            e.utilizaRendimento = true;
            e.origemProcessoLinha = "D";
            e.idTabelaPcp = 200.0;
        }) << uma(25, kOrdemNaoIniciada);
        // Product 2 has no group, so no family and no raw material can be reached from it. The
        // blanks around the code must be gone in the message, which says P2.
        QTest::newRow("rendimento sem matéria-prima") << Ajuste([](TEtiqueta &e) {
            e.utilizaRendimento = true;
            e.origemProcessoLinha = "D";
            e.producao = 1;
            e.sequencialProduto = 2;
            e.codigoProduto = " P2 ";
        }) << uma(25, "Rendimento ativado!!!\rProduto P2 não possui \"parâmetro de rendimento\" cadastrado.\r"
                      "Processo abortado!");
        // Product 1 leads through group 60 and family 70 to material 50, the material of product
        // 3. Removing a link of that chain from the scenario would make this row fail.
        QTest::newRow("rendimento com matéria-prima") << Ajuste([](TEtiqueta &e) {
            e.utilizaRendimento = true;
            e.origemProcessoLinha = "D";
            e.producao = 1;
        }) << nenhuma;

        // Of the entries traced to 500, the 100 kg with a reception item count as received and the
        // 90 kg of order 400 as produced. The 50 kg with a returned-lot item and the 30 kg with no
        // order must stay out of both sums.
        const QString saldoRastreio = "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100,00 Kg, "
                                      "Quantidade Produzida 90,00 Kg. Ordem de Recebimento 77 de 05/03/2026 ID. "
                                      "Rastreio: 500";
        QTest::newRow("rastreio sem saldo") << Ajuste([](TEtiqueta &e) { e.idRastreioOrigem = 500.0; })
                                            << uma(18, saldoRastreio);
        // 100 received less 90 produced leaves 10 kg, and a label of exactly that weight passes.
        // The usual 12.5 kg of the row before does not.
        QTest::newRow("rastreio com o saldo exato") << Ajuste([](TEtiqueta &e) {
            e.idRastreioOrigem = 500.0;
            e.pesoLiquido = 10;
        }) << nenhuma;
        // Just 5 were received for item 501, so 12.5 would fail if it were compared. Its product
        // is measured in UN, and the balance in kilograms does not apply.
        QTest::newRow("rastreio em unidades") << Ajuste([](TEtiqueta &e) { e.idRastreioOrigem = 501.0; }) << nenhuma;
        // Item 502 has no entries at all, so its balance would be zero. Its ignorar_recepcao flag
        // has to be what lets the label through.
        QTest::newRow("rastreio ignorado") << Ajuste([](TEtiqueta &e) { e.idRastreioOrigem = 502.0; }) << nenhuma;
        // The net weight of 1 kg would fit in the 10 kg left, while the 12 kg being returned do
        // not. The message proves that a return label is measured by its return weight.
        QTest::newRow("rastreio de retorno pesa o retorno") << Ajuste([](TEtiqueta &e) {
            e.etiquetaRetornoMateriaPrima = true;
            e.idRastreioOrigem = 500.0;
            e.pesoLiquido = 1;
            e.pesoRetornoMateriaPrima = 12;
        }) << uma(18, saldoRastreio);

        // Order 100's first production order has 40 kg of type DI weighed and 15 kg already
        // returned, which leaves 25. The 100 kg of product 8 are of type OS and must not be added.
        QTest::newRow("retorno dentro do saldo") << Ajuste([](TEtiqueta &e) {
            e.etiquetaRetornoMateriaPrima = true;
            e.pesoRetornoMateriaPrima = 25;
        }) << nenhuma;
        // 30.5 less 25 is 5.5 kg short. Were the 10 kg of the second production order added, the
        // balance would be 35 and this label would pass.
        QTest::newRow("retorno além do saldo") << Ajuste([](TEtiqueta &e) {
            e.etiquetaRetornoMateriaPrima = true;
            e.pesoRetornoMateriaPrima = 30.5;
        }) << uma(25, semSaldoRetorno("5,500"));
        // The balance check must run even after an earlier one has refused the label, and its
        // message comes second. 1030.5 less 25 gives 1005.5, which also shows the thousands dot.
        QTest::newRow("retorno já recusado ainda mostra o saldo") << Ajuste([](TEtiqueta &e) {
            e.etiquetaRetornoMateriaPrima = true;
            e.pesoRetornoMateriaPrima = 1030.5;
            e.qtdPC = 0;
        }) << Mensagens{qMakePair(35, QString("Informe a Quantidade de Peças!")),
                        qMakePair(25, semSaldoRetorno("1.005,500"))};
        QTest::newRow("retorno em ordem não iniciada") << Ajuste([](TEtiqueta &e) {
            e.etiquetaRetornoMateriaPrima = true;
            e.idTabelaPcp = 200.0;
        }) << uma(25, kOrdemNaoIniciada);
    }

    // Each check's message, exactly and in its size; a failed label prints nothing.
    void mensagens()
    {
        QFETCH(Ajuste, ajuste);
        QFETCH(Mensagens, esperadas);
        // A fresh request for each row, so that one row's change cannot reach the next.
        TEtiqueta e = pedido();
        ajuste(e);
        const auto estado = rodar(e);
        // A refused label is not a run error: erro() must stay clear whether the row expects
        // messages or not.
        QVERIFY(!estado->erro());
        QCOMPARE(vistas(), esperadas);
        // Messages, print and reported result must agree. A label that warned but still printed,
        // or that failed without saying so, is caught here and in the next line.
        QCOMPARE(imprimiu(), esperadas.isEmpty());
        QCOMPARE(estado->resultado().retornoValidacaoTesteira, esperadas.isEmpty());
    }

    // The operator reads the checks in the host's language, the values in their places.
    void mensagensNoIdioma_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("texto");
        // The numbers keep their decimal comma in all three languages, English included; the words
        // and the unit's spelling change around them.
        QTest::newRow("português") << 1 << "Peso inválido!\rDeve estar entre 10,000 Kg e 12,499 Kg";
        QTest::newRow("espanhol") << 2 << "¡Peso no válido!\rDebe estar entre 10,000 kg y 12,499 kg";
        QTest::newRow("inglês") << 3 << "Invalid weight!\rMust be between 10,000 kg and 12,499 kg";
    }

    void mensagensNoIdioma()
    {
        QFETCH(int, idioma);
        QFETCH(QString, texto);
        // Set before the label runs, since the texts are made during the run.
        Idiomas::aplicar(idioma);
        TEtiqueta e = pedido();
        e.validaPesoMinimoMaximo = true;
        e.pesoMinimo = 10;
        e.pesoMaximo = 12.499;
        rodar(e);
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once
        // and the tests after it would then run in the wrong language.
        Idiomas::restaurar();
        QCOMPARE(vistas(), (Mensagens{qMakePair(23, texto)}));
    }

    void ordemGenerica_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<bool>("concluido");
        QTest::addColumn<bool>("imprime");
        // The limit of item 3001 is 30 kg plus 10 %, that is 33. With 25 kg boxed, this label's
        // 12.5 make 37.5, so the item closes and the label still prints.
        QTest::newRow("peso passa do programado") << 3001 << Ajuste([](TEtiqueta &) {}) << true << true;
        // 25 + 8 is exactly 33, and reaching the limit does not close the item; it has to be
        // passed.
        QTest::newRow("peso chega ao programado") << 3001 << Ajuste([](TEtiqueta &e) { e.pesoLiquido = 8; })
                                                  << false << true;
        // Two boxes planned, no tolerance and two boxed, so this label is the third. The unit U is
        // what makes the check count boxes instead of their weight.
        QTest::newRow("caixas passam do programado") << 3002 << Ajuste([](TEtiqueta &e) {
            e.unidadeMedidaProduto = "U";
        }) << true << true;
        // 25 + 10 returned makes 35, over 33, while the net weight of 1 would reach just 26. The
        // 50 kg return balance of order 300 covers the 10, so no balance message joins in.
        QTest::newRow("retorno passa do programado") << 3001 << Ajuste([](TEtiqueta &e) {
            e.etiquetaRetornoMateriaPrima = true;
            e.pesoLiquido = 1;
            e.pesoRetornoMateriaPrima = 10;
        }) << true << false;
    }

    // An open generic item is closed by the label that takes it past its planned quantity plus
    // tolerance; the label itself still prints unless it returns raw material.
    void ordemGenerica()
    {
        QFETCH(int, item);
        QFETCH(Ajuste, ajuste);
        QFETCH(bool, concluido);
        QFETCH(bool, imprime);
        TEtiqueta e = pedido();
        e.OrdemProducaoGenerica = true;
        e.idTabelaPcp = 300.0;
        e.idItemTabelaPcp = double(item);
        // Applied after the generic order's own fields, so a row can still override them.
        ajuste(e);
        rodar(e);
        QCOMPARE(situacaoItem(item), QString(concluido ? "C" : "A"));
        QCOMPARE(imprimiu(), imprime);
        // Closing the item is silent for an ordinary label. A message is due just when the return
        // label itself is refused.
        const Mensagens esperadas = imprime ? Mensagens{}
            : Mensagens{qMakePair(35, QString("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"))};
        QCOMPARE(vistas(), esperadas);
    }

    // A return label that fails ends the run, reported as failed; every return label, passed
    // or not, takes its weight and itself off what is left to return.
    void retornoDescontaCadaEtiqueta_data()
    {
        QTest::addColumn<double>("aRetornar");
        QTest::addColumn<int>("feitas");
        QTest::addColumn<double>("pesoRestante");
        QTest::addColumn<double>("etiquetasRestantes");
        QTest::addColumn<bool>("passou");
        // 20 kg fit in the balance of 25. The first label leaves 10 kg and one label, the second
        // leaves 0 and 0.
        QTest::newRow("as duas dentro do saldo") << 20.0 << 2 << 0.0 << 0.0 << true;
        // 30 kg exceed 25 at the first label, so the run stops after one. That label is taken off
        // all the same: 30 - 10 = 20 kg and 2 - 1 = 1 label remain.
        QTest::newRow("primeira além do saldo para") << 30.0 << 1 << 20.0 << 1.0 << false;
    }

    void retornoDescontaCadaEtiqueta()
    {
        QFETCH(double, aRetornar);
        QFETCH(int, feitas);
        QFETCH(double, pesoRestante);
        QFETCH(double, etiquetasRestantes);
        QFETCH(bool, passou);
        TEtiqueta e = pedido();
        e.etiquetaRetornoMateriaPrima = true;
        e.qtdEtiquetas = 2;
        e.qtdeEtiquetaRetorno = 2;
        // The amount that each label takes off the weight to return, so the expected remainders in
        // the rows follow from it.
        e.pesoLiquido = 10;
        e.pesoRetornoMateriaPrima = aRetornar;
        const auto estado = rodar(e);
        const ResultadoEtiqueta &r = estado->resultado();
        QCOMPARE(r.iteracaoEtiquetas, feitas);
        QCOMPARE(r.pesoRetornoMateriaPrima, pesoRestante);
        QCOMPARE(r.qtdeEtiquetaRetorno, etiquetasRestantes);
        QCOMPARE(r.retornoValidacaoTesteira, passou);
        QCOMPARE(imprimiu(), passou);
        // A failed run shows one message, not one per requested label, as the second label is
        // never tried.
        QCOMPARE(m_ambiente->mensagens.size(), passou ? 0 : 1);
    }

    // The same unreadable item id: the piece balance fails the label silently, the order
    // item's statement shows the server's error.
    void falhaDaConsulta_data()
    {
        QTest::addColumn<bool>("pecasRastreadas");
        QTest::addColumn<int>("mensagens");
        QTest::newRow("saldo de peças: sem mensagem") << true << 0;
        QTest::newRow("situação do item: o erro do servidor") << false << 1;
    }

    void falhaDaConsulta()
    {
        QFETCH(bool, pecasRastreadas);
        QFETCH(int, mensagens);
        TEtiqueta e = pedido();
        e.validaPcPrdRastreabilidade = pecasRastreadas;
        // A text the database cannot read as a number. Which statement meets it first depends on
        // the flag above, and that decides whether the operator sees anything.
        e.idItemTabelaPcp = QString("x");
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        QVERIFY(!imprimiu());
        QVERIFY(!estado->resultado().retornoValidacaoTesteira);
        // Has to come before the list is indexed below: on a wrong count QCOMPARE leaves the
        // function, so mensagens[0] is never read from an empty list.
        QCOMPARE(m_ambiente->mensagens.size(), mensagens);
        if (mensagens) {
            // The server quotes the offending value in its error, so looking for "x" identifies
            // the error without depending on its full wording.
            QVERIFY2(m_ambiente->mensagens[0].texto.contains("\"x\""), qPrintable(m_ambiente->mensagens[0].texto));
            QCOMPARE(m_ambiente->mensagens[0].tamanhoFonte, 12);
        }
    }

    // The traced balance cannot be read: the run ends with the error, nothing printed.
    void rastreioIlegivelEncerraARodada_data()
    {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<bool>("semPermissao");
        // Item 500 is readable in every other test, so taking the right to read its table away is
        // what makes this a database failure. The second row fails on the id alone.
        QTest::newRow("falha do banco") << QVariant(500.0) << true;
        QTest::newRow("id que não é número") << QVariant(QString("abc")) << false;
    }

    void rastreioIlegivelEncerraARodada()
    {
        QFETCH(QVariant, id);
        QFETCH(bool, semPermissao);
        if (semPermissao)
            m_ambiente->banco().admin("revoke select on orvex_pcp.recepcao_item_rastreado from orvex_user");
        TEtiqueta e = pedido();
        e.idRastreioOrigem = id;
        const auto estado = rodar(e);
        // Given back before the first check. A failing QVERIFY leaves the function, and the later
        // traced rows would then fail for want of permission.
        if (semPermissao)
            m_ambiente->banco().admin("grant select on orvex_pcp.recepcao_item_rastreado to orvex_user");
        // Here the run itself ends in error and no message is shown, unlike in falhaDaConsulta(),
        // where the label merely fails and erro() stays clear.
        QVERIFY(estado->erro());
        QVERIFY(!imprimiu());
        QVERIFY(m_ambiente->mensagens.isEmpty());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed before it, together with its temporary
    // folder.
    TstValidacao t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_validacao.moc"

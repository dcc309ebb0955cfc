// The box records of a label request (the box, the box it replaces, its internal labels, the
// production log, slaughter lots, shelves, second copies) and their reversal when the label
// fails, driven through the label thread against a fresh database.
#include "BancoEtiqueta.h"
#include "Excecao.h"
#include "PortaRede.h"
#include "TDatabase.h"
#include "TF_MensagemPadrao.h"
#include "MontagemEtiqueta.h"
#include "TGeraEtiquetaTesteira.h"
#include "TQuery.h"

#include <QApplication>
#include <QtTest>
#include <libpq-fe.h>

namespace {

// The time of day is not midnight on purpose: linhaDaCaixa expects 00:00:00 in the stored dates,
// so a date kept whole would show. Ninety days later is 2027-03-14, and sixty seconds later is
// still the same day.
const QDateTime kProducao(QDate(2026, 12, 14), QTime(15, 30, 12));

// A printer port that refuses every connection: the label does not print.
QString portaRecusada()
{
    // Listening on port 0 lets the system pick a free port. Its number is read while the server
    // still listens, since close() gives it up; after that nothing answers there and a connection
    // is refused.
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    const quint16 porta = servidor.serverPort();
    servidor.close();
    return QStringLiteral("127.0.0.1:%1").arg(porta);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one database, so
// rows left by one case are seen by the next. That is why predecessors have ids of their own (5001
// to 5006), why each request takes a new box number, and why a case that depends on a whole table
// empties it or counts its rows beforehand. A new case must keep to this.
class TstCaixa : public QObject {
    Q_OBJECT
private:
    // Created in initTestCase() and released in cleanupTestCase(), so the database lives only
    // while the cases run.
    std::unique_ptr<BancoEtiqueta> m_base;
    PGconn *m_consulta = nullptr;
    // Numbers handed out so far; it is not reset between cases, so no two requests built by
    // pedido() start with the same box number.
    int m_caixas = 0;

    // The first column of the first row, read on a session of its own.
    QString valor(const QString &sql) const { return BancoTeste::valor(m_consulta, sql); }
    // toInt() gives 0 for text that is not a number, so this suits queries such as count(*), which
    // return a number even when no row matches.
    int contar(const QString &sql) const { return valor(sql).toInt(); }

    // The counter goes up before it is used and is padded to four digits: the first call gives
    // CX0001, the second CX0002.
    QString novaCaixa() { return QStringLiteral("CX%1").arg(++m_caixas, 4, 10, QLatin1Char('0')); }

    TEtiqueta pedido(const QString &porta)
    {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.geraLoteEntrada = true;
        e.idLayoutImpressao = 21;
        e.idLinhaProducao = 10;
        e.portaImpressora = porta;
        e.codigoProduto = QStringLiteral("123");
        e.sequencialProduto = 123;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = novaCaixa();
        e.dataBaseName = QStringLiteral("data_base");
        // All three dates come from kProducao, so the values linhaDaCaixa expects follow from that
        // one constant.
        e.dataProducao = TDateTime::deQDateTime(kProducao);
        e.dataValidade = TDateTime::deQDateTime(kProducao.addDays(90));
        e.dataImpressa = TDateTime::deQDateTime(kProducao.addSecs(60));
        e.pesoLiquido = 12.345;
        e.tara = 0.5;
        e.taraCaixa = 0.4;
        e.taraEmbalagem = 0.1;
        e.qtdPC = 5;
        e.tipoMovimento = 1;
        e.especieMovimento = QStringLiteral("PRD");
        e.idParametroLote = 7;
        e.tipoEmbalagem = 1;
        e.idTabelaPcp = 100;
        e.idItemTabelaPcp = 200;
        e.idIdioma = 14;
        e.nomeTerminal = QStringLiteral("ESTACAO01");
        return e;
    }

    // Shorthand for requests that need no step on the window's side; cases with a JanelaEtiqueta
    // call BancoEtiqueta::rodar() themselves. Either way the run has ended when it returns, so the
    // checks can read the database at once.
    static std::shared_ptr<EstadoEtiqueta> rodar(const TEtiqueta &e) { return BancoEtiqueta::rodar(e); }

    // coluna is pasted into the select as an SQL expression, not only as a column name, so callers
    // also pass joined columns or count(*). With || a single null part makes the whole result
    // null, and the cases compare a null with an empty string.
    QString caixa(const QString &numero, const QString &coluna) const
    {
        return valor(QStringLiteral("select %1::text from orvex_pcp.lote_entrada where numero_caixa = '%2'")
                         .arg(coluna, numero));
    }

    // A box already in stock, as a reprocessed box's predecessor.
    void caixaAnterior(int id)
    {
        // arg() replaces both places of %1, so id 5001 gets the number ANT5001. The date and the
        // weight of 20.5 differ from those of pedido(), which lets the ledger check in
        // reprocessamento() tell the old box's values from the new one's.
        m_base->admin(QStringLiteral("insert into orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa,"
                                      " data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento)"
                                      " values (%1, 'ANT%1', '2026-12-01', 123, 20.5, 1, 'PRD')")
                           .arg(id));
    }

private slots:
    void initTestCase()
    {
        m_base = std::make_unique<BancoEtiqueta>(QStringLiteral("caixa"));
        // A session apart from the one the module adopted: it sees only committed rows, so a check
        // passes only when the label thread's work was really committed.
        m_consulta = m_base->banco().novaSessao();
        // Product 123 leads to material 5, and the material to store 3, which is the store
        // expected in the ledger row of a replaced box. The layout has a constant, the box number
        // and a constant, so a box CX0001 prints as ^XACX0001^XZ.
        m_base->admin("insert into orvex_mat.material (codigo_material, descricao, codigo_almoxarifado)"
                      " values (5, 'Corte', 3);"
                      "insert into orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material)"
                      " values (123, '123', 'Picanha', 5);"
                      // A field-list layout: its print failures take the box back.
                      "insert into orvex_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql)"
                      " values (21, 'Caixa', 1, 0, 'select cast(:NUMERO_CAIXA as varchar(30)) n from dual');"
                      "insert into orvex_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo)"
                      " values (2101, 21, 1, 0);"
                      "insert into orvex_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem,"
                      " tipo, conteudo, nome, elimina_espaco_vazio) values (210101, 2101, 1, 'C', '^XA', 'a', 0),"
                      " (210102, 2101, 2, 'V', 'N', 'n', 1), (210103, 2101, 3, 'C', '^XZ', 'z', 0)");
    }

    // The reset runs BancoEtiqueta's destructor, and with it the wait for label threads, while the
    // QApplication made in main() still exists.
    void cleanupTestCase() { m_base.reset(); }

    // Runs before each case and each data row; falhaNoRegistro() counts on exactly one message and
    // falhaNaPrateleiraCancelaUmaVez() on none when the label prints.
    void init() { m_base->mensagens.clear(); }

    // Zeros of the request that mean "none" are stored as nulls; everything else as given,
    // the three dates cut to the day.
    void linhaDaCaixa_data()
    {
        QTest::addColumn<double>("quantia");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("zeros ficam nulos") << 0.0 << QString();
        QTest::newRow("valores gravados") << 8.0 << QStringLiteral("8");
    }
    // The same quantity goes into all the optional fields, so one pass with 0 and one with 8
    // covers them together.
    void linhaDaCaixa()
    {
        QFETCH(double, quantia);
        QFETCH(QString, esperado);
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        e.pesoPadraoReal = quantia;
        e.idProcesso = quantia;
        e.idRecipienteIndustrial = quantia;
        e.idRecepcaoOrigem = quantia;
        e.idRastreioOrigem = quantia;
        e.qtdeVara = quantia;
        // Follows the quantity, so the flag is seen stored both as 0 and as 1.
        e.utilizaProcessoProducao = quantia != 0;
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        QCOMPARE(porta.recebidos(), QStringList{"^XA" + e.numeroCaixa + "^XZ"});
        const QString n = e.numeroCaixa;
        // The id the run reports has to be that of the stored row; other cases rely on it to find
        // their box, even after the box was deleted.
        QCOMPARE(caixa(n, "id_lote_entrada"), estado->resultado().idLoteEntradaGerado.toString());
        for (const char *coluna : {"peso_padrao_real", "id_processo", "id_recipiente_industrial",
                                   "id_recepcao_origem", "id_rastreio_origem"})
            QCOMPARE(caixa(n, coluna), esperado);
        // The exception to the rule for zeros: qtde_vara keeps 0 where the columns above become
        // null.
        QCOMPARE(caixa(n, "qtde_vara"), esperado.isEmpty() ? QStringLiteral("0") : esperado);
        QCOMPARE(caixa(n, "utiliza_processo_producao"), QString(quantia != 0 ? "1" : "0"));
        QCOMPARE(caixa(n, "data_producao"), QStringLiteral("2026-12-14 00:00:00"));
        QCOMPARE(caixa(n, "data_validade"), QStringLiteral("2027-03-14 00:00:00"));
        QCOMPARE(caixa(n, "data_impressa"), QStringLiteral("2026-12-14 00:00:00"));
        QCOMPARE(caixa(n, "producao"), QStringLiteral("1"));
        QCOMPARE(caixa(n, "peso"), QStringLiteral("12.345"));
        QCOMPARE(caixa(n, "quantidade"), QStringLiteral("5"));
        QCOMPARE(caixa(n, "id_tabela_pcp || '/' || id_item_tabela_pcp"), QStringLiteral("100/200"));
        // pedido() gives no slaughter date, so the column stays null.
        QCOMPARE(caixa(n, "data_abate"), QString());
    }

    // The log row that stands for the reading; later labels of the request carry the reading
    // as it came, not any statement text.
    void producaoAutomatica()
    {
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        e.geraProducaoAutomatica = true;
        // Two labels, so that the row of the second one can be compared with that of the first.
        e.qtdEtiquetas = 2;
        e.PreEtiquetaID = 1001;
        e.PreEtiquetasLeitura = QStringLiteral("0001001");
        e.PreEtiquetaQtdePecas = 5;
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        QCOMPARE(porta.recebidos().size(), 2);
        // A null in any of the joined columns would make that row's text null, and string_agg
        // leaves nulls out, so a missing value shows up as a missing line. The left join keeps log
        // rows without a box: for them the last part would be false instead of true.
        const QString linhas = valor(
            "select string_agg(p.string_plc || '|' || p.mensagem_erro || '|' || p.origem_automatica || '|'"
            " || p.id_pre_etiqueta || '|' || p.id_linha_producao || '|' || p.id_tabela_pcp || '|'"
            " || p.data_producao || '|' || (l.id_lote_entrada is not null), ';' order by p.id_producao_automatica)"
            "  from orvex_pcp.producao_automatica p left join orvex_pcp.lote_entrada l using (id_lote_entrada)"
            " where p.id_pre_etiqueta = 1001");
        // The first part is made of the reading 0001001, the 5 pieces as two digits and the weight
        // of 12.345 as 12345g.
        const QString linha = QStringLiteral(
            "0001001%05%12345g|Gerado Lote Entrada (Saída de Produção)|0|1001|10|100|2026-12-14 00:00:00|true");
        // Both labels must log the same text, which shows that the second started from the reading
        // again.
        QCOMPARE(linhas, linha + ";" + linha);
    }

    // The replaced box leaves stock through the ledger; a predecessor that does not exist
    // changes nothing but the new box is recorded.
    void reprocessamento_data()
    {
        QTest::addColumn<bool>("anteriorExiste");
        QTest::newRow("anterior existe") << true;
        QTest::newRow("anterior inexistente") << false;
    }
    void reprocessamento()
    {
        QFETCH(bool, anteriorExiste);
        // 5001 is inserted just below; 5999 is an id that no case inserts.
        const int anterior = anteriorExiste ? 5001 : 5999;
        if (anteriorExiste)
            caixaAnterior(anterior);
        // Counted before the run because the ledger is shared with other cases; the check needs
        // the difference, not the total.
        const int razaoAntes = contar("select count(*) from orvex_pcp.conta_corrente_lote");
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        e.reprocessamento = 1;
        e.idLoteAnteriorRep = anterior;
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        // The new box keeps the predecessor's id as it was asked for, so with 5999 the column
        // still reads 1/5999.
        QCOMPARE(caixa(e.numeroCaixa, "reprocessamento || '/' || id_lote_anterior"), QStringLiteral("1/%1").arg(anterior));
        if (!anteriorExiste) {
            QCOMPARE(contar("select count(*) from orvex_pcp.conta_corrente_lote"), razaoAntes);
            return;
        }
        // The replaced box stays in the table, marked both as reprocessed and as cancelled.
        QCOMPARE(caixa("ANT5001", "reprocessamento || '/' || cancelado"), QStringLiteral("1/1"));
        // One exit row (S) is expected, carrying the old box's own date, weight and number, not
        // those of the new box. The closing "--" stands for two nulls, the invoice and the note,
        // which coalesce turns into a dash each so that they do not blank the whole text.
        QCOMPARE(valor("select string_agg(id_lote_entrada || '|' || sequencial_produto || '|' || codigo_almoxarifado"
                      " || '|' || numero_caixa || '|' || data_movimento || '|' || peso || '|' || id_lote_origem"
                      " || '|' || tipo_movimento || '|' || especie_movimento || '|' || entrada_saida || '|' || estorno"
                      " || '|' || coalesce(id_nota_fiscal::text, '-') || coalesce(observacao, '-'), ';')"
                      "  from orvex_pcp.conta_corrente_lote where id_lote_entrada = 5001"),
                 QStringLiteral("5001|123|3|ANT5001|2026-12-01 00:00:00|20.5|5001|1|PRD|S|0|--"));
    }

    void etiquetasInternasLigadas()
    {
        // Two internal labels share the code INT-A and one has another, so the check shows both
        // that all the matching ones are linked and that the third is left alone.
        m_base->admin("insert into orvex_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barras)"
                      " values (71, 'INT-A'), (72, 'INT-A'), (73, 'INT-B')");
        // The query is opened before the run and is handed over by UsarEtiquetasInternas(), which
        // fills in both the request and the window's steps. It has to outlive the run; rodar()
        // waits for the end, so a local is enough.
        TQuery internas;
        internas.SQL << QStringLiteral("select id_etiqueta_interna id from orvex_pcp.etiqueta_interna")
                     << QStringLiteral(" where codigo_barras = 'INT-A' order by 1");
        internas.Open();
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        JanelaEtiqueta janela;
        UsarEtiquetasInternas(e, janela, internas);
        const auto estado = BancoEtiqueta::rodar(e, janela);
        QVERIFY(!estado->erro());
        const QString id = estado->resultado().idLoteEntradaGerado.toString();
        // If the box got id 40, the expected text would be 71=40,72=40,73=-.
        QCOMPARE(valor("select string_agg(id_etiqueta_interna || '=' || coalesce(id_lote_entrada::text, '-'), ','"
                      " order by id_etiqueta_interna) from orvex_pcp.etiqueta_interna"),
                 QStringLiteral("71=%1,72=%1,73=-").arg(id));
        QVERIFY(internas.Active()); // reopened for the caller
        QCOMPARE(internas.RecordCount(), 2);
    }

    // A label that does not print takes everything back: the box (with the reason the ERP
    // keeps), its shelf slot, and the replaced box's exit from stock.
    void falhaDeImpressaoDesfazACaixa()
    {
        // The predecessor starts with two ledger entries of different dates. The replacement adds
        // an exit to them and the reversal must remove that exit alone, so both -2 and -1 have to
        // be there at the end. Shelf 90 belongs to product 123 and has a single slot, 901, for the
        // box to take and give back.
        caixaAnterior(5002);
        m_base->admin("insert into orvex_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada,"
                      " entrada_saida, data_criacao) values"
                      " (-2, 5002, 'E', orvex.sysdate() - interval '1 day'), (-1, 5002, 'E', orvex.sysdate());"
                      "insert into orvex_pcp.prateleira (id_prateleira, corredor, numero_prateleira,"
                      " sequencial_produto) values (90, 'Z', 90, 123);"
                      "insert into orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem)"
                      " values (901, 90, 1)");
        TEtiqueta e = pedido(portaRecusada());
        e.reprocessamento = 1;
        e.idLoteAnteriorRep = 5002;
        e.atualizaPrateleira = true;
        e.tipoPrateleira = QStringLiteral("P");
        const auto estado = rodar(e);
        // A label that does not print is told by this result; falhaNaPrateleiraCancelaUmaVez() and
        // segundaVia() show that erro() stays false for it.
        QVERIFY(!estado->resultado().retornoValidacaoTesteira);
        const QString id = estado->resultado().idLoteEntradaGerado.toString();
        QVERIFY(!id.isEmpty());
        // The box's row is deleted, not just marked; its id lives on in lote_entrada_nao_impressa
        // with the reason, whose first characters are the code of the failure, here 04.
        QCOMPARE(contar("select count(*) from orvex_pcp.lote_entrada where id_lote_entrada = " + id), 0);
        QVERIFY(valor("select motivo from orvex_pcp.lote_entrada_nao_impressa where id_lote_entrada = " + id)
                    .startsWith("04-"));
        QCOMPARE(valor("select coalesce(id_lote_entrada::text, 'livre') from orvex_pcp.item_prateleira"
                      " where id_item_prateleira = 901"),
                 QStringLiteral("livre"));
        // Both marks that the replacement sets to 1 are back at 0, so the old box counts as in
        // stock again.
        QCOMPARE(caixa("ANT5002", "reprocessamento || '/' || cancelado"), QStringLiteral("0/0"));
        QCOMPARE(valor("select string_agg(id_conta_corrente_lote::text, ',' order by 1)"
                      "  from orvex_pcp.conta_corrente_lote where id_lote_entrada = 5002"),
                 QStringLiteral("-2,-1"));
        // The session's marks are back to rest for any later deletion.
        TQuery marca;
        // Read through TQuery and not through valor(): current_setting() belongs to a session, and
        // only the module's own connection holds the mark the label thread changed.
        marca.SQL << QStringLiteral("select current_setting('orvex_pcp.pkg_lote_entrada.v_cancelando_impressao') v");
        marca.Open();
        QCOMPARE(marca.FieldByName("v").AsString(), QStringLiteral("0"));
    }

    // A deletion that fails still leaves the session's marks at rest, and the failure ends the run.
    void falhaAoExcluirLimpaAMarca()
    {
        // The trigger raises on each delete of a box, so the reversal that follows the failed
        // print fails in turn.
        m_base->admin("create function teste_nao_exclui() returns trigger language plpgsql as"
                      " $$ begin raise exception 'exclusão recusada'; end $$;"
                      "create trigger nao_exclui before delete on orvex_pcp.lote_entrada"
                      " for each row execute function teste_nao_exclui()");
        const auto estado = rodar(pedido(portaRecusada()));
        // Dropped before the checks, because a failed QVERIFY returns from the case at once and
        // the trigger would then stay for the cases after it.
        m_base->admin("drop trigger nao_exclui on orvex_pcp.lote_entrada; drop function teste_nao_exclui()");
        // Unlike a plain print failure, a failed reversal does end the run with an error, and the
        // database's own text has to be found in it.
        QVERIFY(estado->erro());
        QVERIFY(estado->mensagemErro().contains(QStringLiteral("exclusão recusada")));
        TQuery marca;
        marca.SQL << QStringLiteral("select current_setting('orvex_pcp.pkg_lote_entrada.v_cancelando_impressao') v");
        marca.Open();
        QCOMPARE(marca.FieldByName("v").AsString(), QStringLiteral("0"));
    }

    // A failed placement takes the box back and the label still prints; a print failure after
    // it does not take the same box back again (the replaced box's earlier ledger row stays).
    void falhaNaPrateleiraCancelaUmaVez_data()
    {
        QTest::addColumn<bool>("imprime");
        QTest::newRow("impressa") << true;
        QTest::newRow("impressão falha") << false;
    }
    void falhaNaPrateleiraCancelaUmaVez()
    {
        QFETCH(bool, imprime);
        // Each data row has its own predecessor, and the same number serves as id of the shelf and
        // its slot and, with a minus sign, of the ledger row.
        const int anterior = imprime ? 5003 : 5004;
        caixaAnterior(anterior);
        m_base->admin(QStringLiteral("insert into orvex_pcp.conta_corrente_lote (id_conta_corrente_lote,"
                                      " id_lote_entrada, entrada_saida, data_criacao) values (-%1, %1, 'E', orvex.sysdate());"
                                      "insert into orvex_pcp.prateleira (id_prateleira, corredor, numero_prateleira)"
                                      " values (%1, 'Z', %1);"
                                      "insert into orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem)"
                                      " values (%1, %1, 1)")
                           .arg(anterior));
        PortaRede porta;
        TEtiqueta e = pedido(imprime ? porta.destino() : portaRecusada());
        // The shelf refuses the placement.
        m_base->admin(QStringLiteral("create function public.recusa_prateleira() returns trigger language plpgsql as"
                                      " $$ begin raise exception 'prateleira recusada'; end $$;"
                                      "create trigger recusa_prateleira before update on orvex_pcp.item_prateleira"
                                      " for each row execute function public.recusa_prateleira()"));
        e.reprocessamento = 1;
        e.idLoteAnteriorRep = anterior;
        e.atualizaPrateleira = true;
        // The shelf above was inserted without a product, which is the kind that type A looks for.
        e.tipoPrateleira = QStringLiteral("A");
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        // In the failing case the request points to the refused port, so the port opened here
        // receives nothing.
        QCOMPARE(porta.recebidos().size(), imprime ? 1 : 0);
        const QString id = estado->resultado().idLoteEntradaGerado.toString();
        // All the reasons kept for the box are joined, so a second reversal after the print
        // failure would show as another code beside 01. A single "01-" proves that the box was
        // taken back once.
        QCOMPARE(valor("select string_agg(left(motivo, 3), ',') from orvex_pcp.lote_entrada_nao_impressa"
                      " where id_lote_entrada = " + id),
                 QStringLiteral("01-"));
        QCOMPARE(valor(QStringLiteral("select string_agg(id_conta_corrente_lote::text, ',')"
                                      "  from orvex_pcp.conta_corrente_lote where id_lote_entrada = %1").arg(anterior)),
                 QStringLiteral("-%1").arg(anterior));
        // Compares two conditions at once: no message when the label printed, at least one when it
        // did not. The refused shelf alone therefore shows nothing to the operator.
        QVERIFY(m_base->mensagens.isEmpty() == imprime);
        m_base->admin(QStringLiteral("drop trigger recusa_prateleira on orvex_pcp.item_prateleira;"
                                      "drop function public.recusa_prateleira()"));
    }

    // Which slot a box takes. Shelves 1 (corridor B) and 2 (corridor A) of the product, slots
    // of order 1 to 3 each (ids 1s1..1s3 and 2s1..2s3 as 11..13, 21..23); a loose shelf 3.
    void escolhaDaPrateleira_data()
    {
        // In the case "segue a ordem" slots 11, 12 and 21 are taken, so the highest order is 2 and
        // the next is 3. Slots 13 and 23 are both free there, and corridor A comes before B, which
        // gives 23.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QList<int>>("ocupados");
        // The id of the slot expected to hold the box, or 0 when it should get none.
        QTest::addColumn<int>("escolhido");
        // Not full: the order after the highest taken, first by corridor.
        QTest::newRow("segue a ordem") << "P" << QList<int>{11, 21, 12} << 23;
        // With nothing taken the order starts at 1; 11 and 21 are free and corridor A wins.
        QTest::newRow("começo vazio") << "P" << QList<int>{} << 21;
        // Full (a last slot taken): each shelf's first free order, first by corridor.
        QTest::newRow("cheia volta ao primeiro livre") << "P" << QList<int>{13, 21, 22} << 23;
        // Slot 13 makes the shelves count as full. The first free slots are then 12 on shelf 1 and
        // 21 on shelf 2, and corridor A gives 21. In the case before it they are 11 and 23, and 23
        // wins although its order is higher: the corridor is compared first.
        QTest::newRow("cheia corredor decide") << "P" << QList<int>{13, 11} << 21;
        QTest::newRow("sem vaga") << "P" << QList<int>{11, 12, 13, 21, 22, 23} << 0;
        // Only shelf 3 has no product, so type A takes its first slot even though the shelves of
        // product 123 are empty too.
        QTest::newRow("avulsa") << "A" << QList<int>{} << 31;
        QTest::newRow("tipo desconhecido") << "X" << QList<int>{} << 0;
    }
    void escolhaDaPrateleira()
    {
        QFETCH(QString, tipo);
        QFETCH(QList<int>, ocupados);
        QFETCH(int, escolhido);
        // Rebuilt for each data row so that earlier boxes hold no slot. Slot ids are shelf times
        // ten plus order: shelf 2, order 3 is 23. Shelf 4 belongs to product 999 and must not be
        // chosen in any case.
        m_base->admin("delete from orvex_pcp.item_prateleira; delete from orvex_pcp.prateleira;"
                      "insert into orvex_pcp.prateleira (id_prateleira, corredor, numero_prateleira, sequencial_produto)"
                      " values (1, 'B', 1, 123), (2, 'A', 2, 123), (3, 'A', 3, null), (4, 'A', 4, 999);"
                      "insert into orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem)"
                      " select p * 10 + o, p, o from generate_series(1, 4) p, generate_series(1, 3) o");
        // -1 marks a slot as taken without being the id of the box under test, so the check by id
        // finds only the slot that the run filled.
        for (int slot : ocupados)
            m_base->admin(QStringLiteral("update orvex_pcp.item_prateleira set id_lote_entrada = -1"
                                          " where id_item_prateleira = %1").arg(slot));
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        e.atualizaPrateleira = true;
        e.tipoPrateleira = tipo;
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        QCOMPARE(porta.recebidos().size(), 1);
        const QString id = estado->resultado().idLoteEntradaGerado.toString();
        // With no slot, string_agg gives null and coalesce turns it into the 0 of the data table;
        // if the box took two slots, both ids would show and the comparison would fail.
        QCOMPARE(valor("select coalesce(string_agg(id_item_prateleira::text, ','), '0') from orvex_pcp.item_prateleira"
                      " where id_lote_entrada = " + id),
                 QString::number(escolhido));
        // Finding no slot is not a failure: the box is still recorded and its label printed.
        QCOMPARE(caixa(e.numeroCaixa, "count(*)"), QStringLiteral("1"));
    }

    // Items of one slaughter lot add up in one row; the list serves the first label only.
    void loteAbate()
    {
        auto lista = std::make_shared<ListaLoteAbate>();
        const auto item = [](double lote, double pecas) {
            auto l = std::make_shared<TLoteAbate>();
            l->idLoteAbate = lote;
            l->quantidadePeca = pecas;
            return std::make_pair(QStringLiteral("lote"), l);
        };
        *lista << item(301, 3) << item(302, 5) << item(301, 4);
        // Reading the sequence draws a value too. After this one the three items take three more
        // and the second reading a fourth, hence the + 4 below.
        const double sequenciaAntes = valor("select nextval('orvex_pcp.sq_lote_entrada_lote_abate')").toDouble();
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        e.qtdEtiquetas = 2;
        e.numeroCaixa.clear();
        e.atualizaLoteAbate = 1;
        e.listaLoteAbate = lista;
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        QCOMPARE(porta.recebidos().size(), 2);
        // Lot 301 adds 3 and 4 to 7, lot 302 keeps its 5. Both rows must carry the same box id,
        // the smallest in the table; rows written for the second label would add a further id to
        // the text.
        QCOMPARE(valor("select string_agg(l.id_lote_entrada || ':' || l.id_lote_abate || '=' || l.quantidade_peca, ','"
                      " order by l.id_lote_entrada, l.id_lote_abate) from orvex_pcp.lote_entrada_lote_abate l"),
                 QStringLiteral("%1:301=7,%1:302=5").arg(valor("select min(id_lote_entrada) from orvex_pcp.lote_entrada_lote_abate")));
        // One value drawn for each item, also for the item that only added to a row.
        QCOMPARE(valor("select nextval('orvex_pcp.sq_lote_entrada_lote_abate')").toDouble(), sequenciaAntes + 4);
        m_base->admin("delete from orvex_pcp.lote_entrada_lote_abate");
    }

    // Failures of the box records show their message, take the box back with their code and
    // give up the run: nothing prints.
    void falhaNoRegistro_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("caixa") << "caixa" << "05-";
        QTest::newRow("lotes de abate") << "lote" << "06-";
        // The caller's step on the window's thread fails: the run hears of it like of its own.
        QTest::newRow("reabertura das internas") << "internas" << "05-";
    }
    // Each case breaks a different step of recording the first of two labels, and the checks after
    // the run are the same for all three.
    void falhaNoRegistro()
    {
        QFETCH(QString, caso);
        QFETCH(QString, codigo);
        QStringList motivos;
        MontagemEtiquetaTeste::observarCancelamento([&](const QString &m) { motivos << m; });
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        e.qtdEtiquetas = 2;
        JanelaEtiqueta janela;
        if (caso == "internas") {
            // Thrown from the caller's own step, not from the database, and still expected to end
            // the run with the box taken back.
            janela.reabrirEtiquetasInternas = [] { throw Excecao(QStringLiteral("reabertura recusada")); };
        } else if (caso == "caixa") {
            // The insert itself fails here, so there is no recorded box to take back; this is why
            // the check of the stored reason further down leaves this case out.
            e.numeroCaixa = QString(40, QLatin1Char('9')); // longer than the column
        } else {
            e.atualizaLoteAbate = 1;
            e.listaLoteAbate = std::make_shared<ListaLoteAbate>();
            auto lote = std::make_shared<TLoteAbate>();
            // Text where a lot number is expected, so recording the lots fails after the box
            // already has its id.
            lote->idLoteAbate = QStringLiteral("sem número");
            lote->quantidadePeca = 2;
            *e.listaLoteAbate << std::make_pair(QStringLiteral("lote"), lote);
        }
        const auto estado = BancoEtiqueta::rodar(e, janela);
        QVERIFY(estado->erro());
        QCOMPARE(porta.recebidos().size(), 0);
        QCOMPARE(m_base->mensagens.size(), 1);
        QVERIFY(m_base->mensagens[0].texto.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")));
        QCOMPARE(m_base->mensagens[0].tamanhoFonte, 12);
        QVERIFY(m_base->mensagens[0].somErro);
        // The run stopped at the first label and did not go on to the second.
        QCOMPARE(estado->resultado().iteracaoEtiquetas, 1);
        QCOMPARE(contar("select count(*) from orvex_pcp.lote_entrada where numero_caixa = '" + e.numeroCaixa + "'"), 0);
        // The stored reason is the code followed by the very text the operator saw, so changing
        // the message changes what is kept in the table.
        if (caso != "caixa")
            QCOMPARE(valor("select motivo from orvex_pcp.lote_entrada_nao_impressa where id_lote_entrada = "
                           + estado->resultado().idLoteEntradaGerado.toString()),
                     codigo + m_base->mensagens[0].texto);
        MontagemEtiquetaTeste::observarCancelamento({});
    }

    // The second label's box fails to record: the first label's box, already printed, stays.
    void falhaNaSegundaCaixaPoupaAPrimeira()
    {
        // The trigger lets a box in as long as none with table id 777 exists: the first insert
        // passes, the second finds the first and is refused.
        m_base->admin("create function teste_uma_caixa() returns trigger language plpgsql as $$ begin"
                      " if exists (select 1 from orvex_pcp.lote_entrada where id_tabela_pcp = 777) then"
                      " raise exception 'segunda caixa recusada'; end if; return new; end $$;"
                      "create trigger uma_caixa before insert on orvex_pcp.lote_entrada"
                      " for each row execute function teste_uma_caixa()");
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        e.qtdEtiquetas = 2;
        // pedido() uses 100, so boxes of the other cases neither set off the trigger nor enter the
        // count at the end.
        e.idTabelaPcp = 777;
        const auto estado = rodar(e);
        m_base->admin("drop trigger uma_caixa on orvex_pcp.lote_entrada; drop function teste_uma_caixa()");
        QVERIFY(estado->erro());
        QCOMPARE(porta.recebidos().size(), 1);
        // The one row left is the first label's; the reversal has to go by the box of the label
        // that failed and not by the whole request.
        QCOMPARE(contar("select count(*) from orvex_pcp.lote_entrada where id_tabela_pcp = 777"), 1);
    }

    // A reprint marks its box; when it does not come out the mark is taken back and the
    // reprint's own row stays.
    void segundaVia_data()
    {
        QTest::addColumn<bool>("imprime");
        QTest::newRow("impressa") << true;
        QTest::newRow("impressão falha") << false;
    }
    void segundaVia()
    {
        QFETCH(bool, imprime);
        const int id = imprime ? 5005 : 5006;
        caixaAnterior(id);
        PortaRede porta;
        TEtiqueta e = pedido(imprime ? porta.destino() : portaRecusada());
        // A reprint records no new box: the request names an existing one by number and id
        // instead.
        e.geraLoteEntrada = false;
        e.seta2ViaImpressa = true;
        e.numeroCaixa = QStringLiteral("ANT%1").arg(id);
        e.idLoteEntrada = id;
        e.idMotivoSegundaVia = 4;
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        QCOMPARE(porta.recebidos().size(), imprime ? 1 : 0);
        // The mark on the box depends on the print, while the row checked next is expected in both
        // cases, with reason 4 and the terminal name of the request.
        QCOMPARE(caixa(e.numeroCaixa, "segunda_via"), QString(imprime ? "1" : "0"));
        QCOMPARE(valor(QStringLiteral("select id_motivo_segunda_via || '|' || estacao from orvex_pcp.segunda_via"
                                      " where id_lote_entrada = %1").arg(id)),
                 QStringLiteral("4|ESTACAO01"));
    }

    // The badge's records of the day (first four characters): printed, or printed again.
    void registroAbate_data()
    {
        QTest::addColumn<bool>("segundaVia");
        QTest::addColumn<QString>("jaImpressos");
        QTest::addColumn<QString>("esperado");
        // The badge asked for is 1234X, whose first four characters match 1234A, 1234B and 1234C.
        // 9999 has others and 1234C is of the day before, so only the first two change. Each item
        // reads badge:printed/second copy.
        QTest::newRow("primeira impressão") << false << "" << "1234A:1/0,1234B:1/0,9999:0/0,1234C:0/0";
        QTest::newRow("segunda via dos impressos") << true << "1234A"
                                                   << "1234A:1/1,1234B:0/0,9999:0/0,1234C:0/0";
        // With nothing printed yet, a second copy acts as a first print: the printed mark is set
        // and the second-copy mark stays 0. If one record is already printed, as in the case
        // above, only that one is marked and 1234B is left as it was.
        QTest::newRow("segunda via sem impressos") << true << "" << "1234A:1/0,1234B:1/0,9999:0/0,1234C:0/0";
    }
    void registroAbate()
    {
        QFETCH(bool, segundaVia);
        QFETCH(QString, jaImpressos);
        QFETCH(QString, esperado);
        // The table is filled anew for each data row, because every row starts from records
        // without marks; the printed one is then set on its own.
        m_base->admin("delete from orvex_pec.registro_abate;"
                      "insert into orvex_pec.registro_abate (id_registro_abate, codigo_empresa, cracha, data_abate)"
                      " values (1, 1, '1234A', '2026-12-10'), (2, 1, '1234B', '2026-12-10'),"
                      " (3, 1, '9999', '2026-12-10'), (4, 1, '1234C', '2026-12-09')");
        if (!jaImpressos.isEmpty())
            m_base->admin("update orvex_pec.registro_abate set imprimiu = 1 where cracha = '" + jaImpressos + "'");
        PortaRede porta;
        TEtiqueta e = pedido(porta.destino());
        e.geraLoteEntrada = false;
        e.setaImpressaoClassificacaoFinalRastreabilidade = true;
        e.seta2ViaImpressa = segundaVia;
        e.cracha = QStringLiteral("1234X");
        e.dataAbate = QDate(2026, 12, 10);
        e.codigoEmpresa = 1;
        const auto estado = rodar(e);
        QVERIFY(!estado->erro());
        QCOMPARE(valor("select string_agg(cracha || ':' || coalesce(imprimiu, 0) || '/' || coalesce(segunda_via, 0), ','"
                      " order by id_registro_abate) from orvex_pec.registro_abate"),
                 esperado);
        // A user is looked up only where a second copy was really marked, which is the middle case
        // alone.
        if (segundaVia && !jaImpressos.isEmpty())
            QCOMPARE(valor("select usuario_segunda_via from orvex_pec.registro_abate where id_registro_abate = 1"),
                     QStringLiteral("estacao"));
    }
};

// The application object has to exist before the cases run, since label runs also hand steps to
// the window's thread. qExec() returns the number of failed cases, so the exit code is 0 only when
// all pass.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TstCaixa teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_caixa.moc"

// Separation lots, the box number and the rows a reading leaves behind: the box, the success
// row and the error rows of the station log. Every write of the box's unit of work goes without
// waiting for its answer, with the next statement read or with the commit.
#include "TThreadLeitura.h"

#include "ConversaoValor.h"
#include "Excecao.h"
#include "FormatoLocal.h"
#include "MensagensErro.h"
#include "NumeroCaixa.h"
#include "Rotinas.h"
#include "TQuery.h"

#include <cmath>

using namespace MensagensErro;

namespace {

// Flags and amounts alike come back as double, which is why the lot rules below test a setting
// with == 1 and can add flags to counts.
double campo(const TQuery &q, const char *nome) { return q.FieldByName(QString::fromLatin1(nome)).AsFloat(); }

// Halves go to the even neighbour, as the ERP's rounding does.
double arredondar(double valor) { return std::nearbyint(valor); }

// The lot history of the order before this box: from the newest lot's newest pre-label.
struct HistoricoLote {
    // Filled from the pre-label query before it is reopened for the box's own pre-label; the copy
    // lets the later steps still use the order's average.
    double media = 0, totalPeso = 0, totalAmostrasAutomaticas = 0;
    TDateTime dataCriacao;
};

} // namespace

// Places the box in a lot: reads the product's destination settings, takes the lock, reads the
// current lot and the order's history, then either adds the weight to that lot or opens a new one,
// and last writes the pre-label. A refusal travels back in vERRO, not as a return value.
void TThreadLeitura::ProcessaLoteSeparacao()
{
    // A product number that is not numeric becomes 0 here instead of raising an error.
    const double sequencial = FormatoLocal::atual().StrToFloatDef(FSequencialProduto, 0);
    const QDate dia = data_producao.toDateTime().date();
    Q_DestinoOP->Close();
    Q_DestinoOP->ParamByName(QStringLiteral("id_tabela_pcp")).AsFloat(m_ordem);
    Q_DestinoOP->ParamByName(QStringLiteral("sequencial_produto")).AsFloat(sequencial);
    Q_DestinoOP->Open();
    const TQuery &destino = *Q_DestinoOP;
    // A product without lot separation ends here, before the lock, so its boxes do not queue
    // behind other stations and no lot or pre-label is written.
    if (destino.IsEmpty() || campo(destino, "UTILIZA_SEPARACAO_LOTE") != 1)
        return;
    // Everything below reads and writes the product's lots of the day and its orders' lot
    // totals: one box at a time on every station.
    TravarDecisaoDeLote(QStringLiteral("orvex_pcp.lote_separacao %1 %2")
                            .arg(FSequencialProduto.trimmed(), dia.toString(Qt::ISODate)));

    // The lock above was sent without waiting, yet the session runs its statements in order, so
    // this read starts only after the lock is granted. The id goes as 0 because the product and
    // day select the lot; AbrirNovoLote later reopens the same query with a real id.
    Q_LoteSeparacao->Close();
    Q_LoteSeparacao->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(sequencial);
    Q_LoteSeparacao->ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).AsFloat(0);
    Q_LoteSeparacao->ParamByName(QStringLiteral("DATA_PRODUCAO")).AsDate(dia);
    Q_LoteSeparacao->Open();
    const double loteAtual = campo(*Q_LoteSeparacao, "ID_LOTE_SEPARACAO");

    // These counts belong to the lot, whichever orders its boxes came from, while the history read
    // next belongs to the order. The two can differ when orders share a lot.
    Q_PreEtiquetaQtdAmostra->Close();
    Q_PreEtiquetaQtdAmostra->ParamByName(QStringLiteral("id_lote_separacao")).AsFloat(loteAtual);
    Q_PreEtiquetaQtdAmostra->Open();
    const double qtdAmostras = campo(*Q_PreEtiquetaQtdAmostra, "QTD_AMOSTRAS");
    const double ultimaSequenciaDoLote = campo(*Q_PreEtiquetaQtdAmostra, "ULTIMA_SEQUENCIA_LOTE");

    // Pre-label 0 with the order filled in asks for the order's history. AtualizarPreEtiqueta
    // reopens this same query for one pre-label, so the four values are copied out now.
    AbrirPreEtiqueta(sequencial, 0, m_ordem, dia);
    HistoricoLote historico;
    historico.media = campo(*Q_PreEtiqueta, "MEDIA_PESO_LIQUIDO");
    historico.totalPeso = campo(*Q_PreEtiqueta, "TOTAL_PESO_LIQUIDO");
    historico.totalAmostrasAutomaticas = campo(*Q_PreEtiqueta, "TOTAL_AMOSTRA_AUTOMATICA");
    historico.dataCriacao = Q_PreEtiqueta->FieldByName(QStringLiteral("DATA_CRIACAO")).AsDateTime();

    const double quantidadeProduzir = campo(destino, "QUANTIDADE_PRODUZIR");
    // Only destinations that control the lot by order are checked against the order's quantity.
    // The check comes before the first lot write, so a refused box changes neither lot nor
    // pre-label.
    if (campo(destino, "CONTROLE_LOTE_POR_OP") == 1) {
        ControlarPesoDaOrdem(loteAtual, historico.totalPeso, historico.media, quantidadeProduzir, sequencial, dia);
        if (!vERRO.isEmpty())
            return;
    }

    // The weight the order would reach with this box. With 980 before, a box of 15 gives 995 and
    // fits a limit of 1000; a box of 25 gives 1005 and fits only while planned samples are still
    // missing.
    const double total = historico.totalPeso + Peso_Gravar;
    const double limite = campo(*Q_LoteSeparacao, "PESO_LIMITE_LOTE");
    // The difference of two TDateTime values is in days, so half a day of standstill is 0.5, and
    // TEMPO_PARADA_LOTE is compared in that same unit. A pause longer than the setting forces a
    // new lot even when the weight would fit.
    const double pausa = AgoraDaCaixa() - historico.dataCriacao;
    // Samples beyond the planned ones (taken by hand) do not keep a full lot open.
    const bool cabe = (total <= limite || qtdAmostras < campo(*Q_LoteSeparacao, "TOTAL_AMOSTRAS"))
        && pausa <= campo(destino, "TEMPO_PARADA_LOTE");

    // The automatic sample count stays 0 when a new lot is opened, so the spread of samples starts
    // over with it.
    double lote = 0, sequenciaEtiqueta = 0, amostrasAutomaticas = 0;
    if (cabe) {
        lote = loteAtual;
        // Numbered within the lot itself: the order's history may end in another lot, and
        // boxes of other orders share this one.
        sequenciaEtiqueta = ultimaSequenciaDoLote + 1;
        amostrasAutomaticas = historico.totalAmostrasAutomaticas;
        Q_Aux->Close();
        // The weight is added inside the statement instead of being written as a computed total,
        // so boxes of other orders already counted in the lot are kept.
        Q_Aux->SQL = QStringList{QStringLiteral(" UPDATE ORVEX_PCP.LOTE_SEPARACAO "),
                                 QStringLiteral("    SET PESO_PRODUZIDO = coalesce(PESO_PRODUZIDO, 0) + :PESO_CAIXA"),
                                 QStringLiteral("      , SITUACAO       = :SITUACAO"),
                                 QStringLiteral("  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO ")};
        Q_Aux->ParamByName(QStringLiteral("PESO_CAIXA")).AsFloat(Peso_Gravar);
        // The lot is closed with this box when one more box of average weight would pass the
        // limit. With a limit of 1000, a total of 985 and an average of 20, 1005 is above 1000 and
        // the lot becomes F; with a total of 975 it stays A.
        Q_Aux->ParamByName(QStringLiteral("SITUACAO"))
            .AsString(total + historico.media > limite ? QStringLiteral("F") : QStringLiteral("A"));
        Q_Aux->ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).AsFloat(lote);
        Q_Aux->ExecSQLSemResposta();
    } else {
        // Closes the previous lot and inserts the next one with this box's weight already in it,
        // so no separate weight update follows on this path.
        lote = AbrirNovoLote(loteAtual, sequencial, quantidadeProduzir);
        sequenciaEtiqueta = 1;
    }
    // Comes last because it needs the lot and the label number decided above, and reads the lot's
    // limits from whichever lot Q_LoteSeparacao now holds.
    AtualizarPreEtiqueta(lote, sequenciaEtiqueta, amostrasAutomaticas, qtdAmostras, historico.media,
                         quantidadeProduzir, sequencial, dia);
}

// Held to the box's end; a key the server hashes, so any station naming the same decision
// waits for the same lock.
void TThreadLeitura::TravarDecisaoDeLote(const QString &chave)
{
    // Q_Aux is shared, and taking a lock replaces its statement and result. Callers must finish
    // reading Q_Aux before they call this.
    Q_Aux->Close();
    Q_Aux->SQL = QStringList{QStringLiteral(" select pg_advisory_xact_lock(hashtextextended(:chave, 0))")};
    Q_Aux->ParamByName(QStringLiteral("chave")).AsString(chave);
    // The lock lasts until the transaction ends and has no explicit release, so it needs an open
    // transaction to protect the statements that follow. The product's lock is taken before the
    // day's sequence lock; keeping that order stops two stations from waiting on each other.
    Q_Aux->ExecSQLSemResposta();
}

// Serves two lookups through one query: pre-label 0 with an order gives the order's history, a
// pre-label with order 0 gives that single label. Each call discards the previous result.
void TThreadLeitura::AbrirPreEtiqueta(double sequencial, double preEtiqueta, double ordem, const QDate &dia)
{
    Q_PreEtiqueta->Close();
    Q_PreEtiqueta->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(sequencial);
    Q_PreEtiqueta->ParamByName(QStringLiteral("ID_PRE_ETIQUETA")).AsFloat(preEtiqueta);
    Q_PreEtiqueta->ParamByName(QStringLiteral("ID_TABELA_PCP")).AsFloat(ordem);
    Q_PreEtiqueta->ParamByName(QStringLiteral("DATA_PRODUCAO")).AsDate(dia);
    Q_PreEtiqueta->Open();
}

// Refuses the box through vERRO in three cases: the order's lot weight would pass its quantity,
// the order has too little left, or another order of the same product should be finished first.
void TThreadLeitura::ControlarPesoDaOrdem(double loteAtual, double totalPeso, double media,
                                          double quantidadeProduzir, double sequencial, const QDate &dia)
{
    // Applies only when a lot already exists. With 990 weighed, a quantity of 1000 and a box of
    // 15, 1005 is above 1000 and the box is refused; reaching exactly 1000 is accepted.
    if (loteAtual != 0 && totalPeso + Peso_Gravar > quantidadeProduzir) {
        vERRO = ERROR_0021;
        return;
    }
    // Brings the orders that compete for the same destination, line, product and day, this
    // reading's order among them when it is still listed.
    Q_BuscaOPAtiva->Close();
    Q_BuscaOPAtiva->ParamByName(QStringLiteral("id_destino_abate")).AsFloat(campo(*Q_DestinoOP, "ID_DESTINO_ABATE"));
    Q_BuscaOPAtiva->ParamByName(QStringLiteral("id_linha_producao")).AsFloat(vLinhaProducao);
    Q_BuscaOPAtiva->ParamByName(QStringLiteral("sequencial_produto")).AsFloat(sequencial);
    Q_BuscaOPAtiva->ParamByName(QStringLiteral("DATA_PRODUCAO")).AsDate(dia);
    Q_BuscaOPAtiva->Open();
    TQuery &ordens = *Q_BuscaOPAtiva;
    // A pass of its own, so that an excess on this order is reported ahead of any pending order,
    // whatever the order of the rows.
    for (ordens.First(); !ordens.Eof(); ordens.Next()) {
        if (campo(ordens, "ID_TABELA_PCP") == m_ordem && campo(ordens, "RESTANTE") - Peso_Gravar < 0) {
            vERRO = ERROR_0021;
            return;
        }
    }
    for (ordens.First(); !ordens.Eof(); ordens.Next()) {
        // Another order blocks this one only if more than an average box is left in it and its
        // PESO_LIQUIDO is above zero. With an average of 20, a remainder of 50 blocks, while 15
        // counts as finished since no average box fits.
        if (campo(ordens, "ID_TABELA_PCP") != m_ordem && campo(ordens, "RESTANTE") - media > 0
            && campo(ordens, "PESO_LIQUIDO") > 0) {
            vERRO = erroOrdemPendente(ordens.FieldByName(QStringLiteral("ID_TABELA_PCP")).AsString(),
                                      campo(ordens, "RESTANTE"));
            return;
        }
    }
}

// Returns the id of the new lot and leaves Q_LoteSeparacao open on it. Expects Q_DestinoOP open
// and the product's lock already held by ProcessaLoteSeparacao.
double TThreadLeitura::AbrirNovoLote(double loteAtual, double sequencial, double quantidadeProduzir)
{
    const TQuery &destino = *Q_DestinoOP;
    Q_Aux->Close();
    // The condition on A leaves a lot that an earlier box already closed untouched.
    Q_Aux->SQL = QStringList{QStringLiteral(" UPDATE ORVEX_PCP.LOTE_SEPARACAO SET SITUACAO = 'F'"),
                             QStringLiteral("  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO "),
                             QStringLiteral("    AND SITUACAO = 'A'")};
    Q_Aux->ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).AsFloat(loteAtual);
    Q_Aux->ExecSQLSemResposta();

    // The lot sequence counts over every product of the day.
    TravarDecisaoDeLote(QStringLiteral("orvex_pcp.lote_separacao.sequencia_lote %1")
                            .arg(data_producao.toDateTime().date().toString(Qt::ISODate)));
    Q_Aux->Close();
    // Read under the day's lock: without it, two stations on different products could both find 4
    // and both number their lot 5. The cast is needed because the lots are inserted with a date
    // and time. On a day without lots, max gives one row holding NULL.
    Q_Aux->SQL = QStringList{QStringLiteral(" select max(l.sequencia_lote) sequencia_lote from orvex_pcp.lote_separacao l"
                                            " where cast(l.data_lote as date) = :data_lote")};
    Q_Aux->ParamByName(QStringLiteral("data_lote")).AsDate(data_producao.toDateTime().date());
    Q_Aux->Open();
    const double sequenciaLote = campo(*Q_Aux, "SEQUENCIA_LOTE") + 1;

    // Drawn before the insert because the same id is needed for the reopening below and for the
    // pre-label. Sequence numbers are not returned on a rollback, so gaps are normal.
    const double novo = RetornaSequencia(QStringLiteral("ORVEX_PCP.SQ_LOTE_SEPARACAO"));
    TQuery &insere = *Q_InsereLoteSeparacao;
    insere.ParamByName(QStringLiteral("id_lote_separacao")).AsFloat(novo);
    insere.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(vEmpresaPreEtiqueta);
    insere.ParamByName(QStringLiteral("data_lote")).AsDateTime(data_producao.toDateTime());
    insere.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(sequencial);
    insere.ParamByName(QStringLiteral("sequencia_lote")).AsFloat(sequenciaLote);
    // With control by order the lot may grow to the order's quantity; otherwise the destination's
    // maximum in kilos applies.
    insere.ParamByName(QStringLiteral("peso_limite_lote"))
        .AsFloat(campo(destino, "CONTROLE_LOTE_POR_OP") != 1 ? campo(destino, "QTDE_MAXIMA_KG_LOTE") : quantidadeProduzir);
    insere.ParamByName(QStringLiteral("peso_produzido")).AsFloat(Peso_Gravar);
    // The first and last box settings are added as numbers to the spread samples: 1 + 1 + 3 plans
    // 5 samples. ProcessaLoteSeparacao keeps a full lot open until this count is reached.
    insere.ParamByName(QStringLiteral("total_amostras"))
        .AsFloat(campo(destino, "COLETA_PRIMEIRA_CAIXA_LOTE") + campo(destino, "COLETA_ULTIMA_CAIXA_LOTE")
                 + campo(destino, "QTDE_CAIXA_COLETA_LOTE"));
    insere.ParamByName(QStringLiteral("situacao")).AsString(QStringLiteral("A"));
    insere.ExecSQLSemResposta();

    // Only the id changes; product and day keep the values bound by ProcessaLoteSeparacao. Without
    // this reopening, AtualizarPreEtiqueta would apply the closed lot's limit and sample plan to
    // the new lot's first box.
    Q_LoteSeparacao->Close();
    Q_LoteSeparacao->ParamByName(QStringLiteral("ID_LOTE_SEPARACAO")).AsFloat(novo);
    Q_LoteSeparacao->Open();
    return novo;
}

// Writes the box's weight, lot and label number to its pre-label and decides whether the box is a
// sample. The average arrives as an argument because the pre-label query is reopened here.
void TThreadLeitura::AtualizarPreEtiqueta(double lote, double sequenciaEtiqueta, double amostrasAutomaticas,
                                          double qtdAmostras, double media, double quantidadeProduzir,
                                          double sequencial, const QDate &dia)
{
    const TQuery &destino = *Q_DestinoOP;
    const TQuery &loteAgora = *Q_LoteSeparacao;
    TQuery &altera = *Q_AlteraPreEtiqueta;
    const double preEtiqueta = FormatoLocal::atual().StrToFloatDef(FNumeroCaixa, 0);
    altera.ParamByName(QStringLiteral("peso_liquido")).AsFloat(Peso_Gravar);
    altera.ParamByName(QStringLiteral("tara")).AsFloat(p_tara);
    altera.ParamByName(QStringLiteral("pecas")).AsFloat(FormatoLocal::atual().StrToFloatDef(FPecas, 0));
    altera.ParamByName(QStringLiteral("id_lote_separacao")).AsFloat(lote);
    altera.ParamByName(QStringLiteral("data_criacao")).AsDateTime(AgoraDaCaixa());
    altera.ParamByName(QStringLiteral("sequencia_etiqueta")).AsFloat(sequenciaEtiqueta);
    altera.ParamByName(QStringLiteral("id_tabela_pcp")).AsFloat(m_ordem);

    // From here on Q_PreEtiqueta holds the box's own label, not the order's history.
    AbrirPreEtiqueta(sequencial, preEtiqueta, 0, dia);
    // The update writes these columns every time, so their present values are bound first;
    // otherwise a box that is not picked now would lose an earlier sample mark.
    for (const char *nome : {"AMOSTRA_AUTOMATICA", "DATA_SEPARACAO_AMOSTRA", "USER_SEPARACAO_AMOSTRA"}) {
        const TField valor = Q_PreEtiqueta->FieldByName(QString::fromLatin1(nome));
        if (valor.IsNull())
            altera.ParamByName(QString::fromLatin1(nome)).Clear();
        else
            altera.ParamByName(QString::fromLatin1(nome)).setValue(valor.AsVariant());
    }
    altera.ParamByName(QStringLiteral("amostra")).AsString(QStringLiteral("N"));

    const double produzido = campo(loteAgora, "PESO_PRODUZIDO");
    const double limite = campo(loteAgora, "PESO_LIMITE_LOTE");
    // The setting is tested first on purpose: ehAmostra can put an error in vERRO or throw, and
    // must not run for a destination that collects no samples.
    if (campo(destino, "UTILIZA_COLETA_LOTE") == 1
        && ehAmostra(sequenciaEtiqueta, amostrasAutomaticas, produzido, limite, media, quantidadeProduzir)) {
        altera.ParamByName(QStringLiteral("amostra")).AsString(QStringLiteral("S"));
        altera.ParamByName(QStringLiteral("amostra_automatica")).AsFloat(1);
        altera.ParamByName(QStringLiteral("data_separacao_amostra")).AsDateTime(AgoraDaCaixa());
        altera.ParamByName(QStringLiteral("user_separacao_amostra")).AsString(RetornaUsuario());
        // Tells the operator's side through vERRO that the box was set aside; the pre-label is
        // still updated below.
        vERRO = ERROR_0020;
    }
    // Marks the lot's last label when the samples counted before this box equal the plan, or when
    // one more average box would reach the quantity: 985 + 20 against 1000 does.
    const bool ultima = qtdAmostras == campo(loteAgora, "TOTAL_AMOSTRAS") || produzido + media >= quantidadeProduzir;
    altera.ParamByName(QStringLiteral("ultima_etiqueta_lote")).AsFloat(ultima ? 1 : 0);
    altera.ParamByName(QStringLiteral("id_pre_etiqueta")).AsFloat(preEtiqueta);
    altera.ExecSQLSemResposta();
}

// Whether this box is set aside as a sample; a box the rules do not pick is refused when
// the lot takes no spread samples (its samples are then still to be collected).
bool TThreadLeitura::ehAmostra(double sequenciaEtiqueta, double amostrasAutomaticas, double produzido,
                               double limite, double media, double quantidadeProduzir)
{
    const TQuery &destino = *Q_DestinoOP;
    const double primeira = campo(destino, "COLETA_PRIMEIRA_CAIXA_LOTE");
    const double ultima = campo(destino, "COLETA_ULTIMA_CAIXA_LOTE");
    // The rules run from the most specific to the spread ones; the first box of a lot is
    // recognised by its label number, 1.
    if (primeira == 1 && sequenciaEtiqueta == 1)
        return true;
    if (ultima == 1 && (produzido + media == limite || produzido + media >= quantidadeProduzir))
        return true;
    if (campo(destino, "COLETA_ALEATORIA_CAIXA_LOTE") != 1) {
        vERRO = ERROR_0018;
        return false;
    }
    // The number of weight intervals over which samples are spread: with first, last and 3 spread
    // samples, 1 + 1 + 3 - 1 = 4. A plan of a single sample gives 0, which is refused before the
    // division.
    const double n = primeira + ultima + campo(destino, "QTDE_CAIXA_COLETA_LOTE") - 1;
    if (n == 0)
        throw Excecao(QStringLiteral("Divisão por zero na coleta de amostras do lote"));
    // A limit of 1000 over 4 intervals gives a step of 250.
    const double passo = arredondar(limite / n);
    // Counts the spread samples taken, plus the one now due. With the first box already sampled, 1
    // automatic sample gives k = 1 and a mark of 250, 2 give 500 and 3 give 750.
    const double k = amostrasAutomaticas - primeira + 1;
    const double marca = k > 1 ? k * passo : passo;
    // Weight is compared with the mark after rounding, so 249.6 already reaches 250. Since the
    // test is at-or-above, a box that jumps over the mark is still picked.
    return arredondar(produzido) >= marca;
}

// The leading :: is required: inside the class the member's own name hides the free function.
QString TThreadLeitura::GerarNumeroCaixa()
{
    // Without the line's plant code the number cannot be completed: it stays empty.
    return ::GerarNumeroCaixa(QStringLiteral("Data_Base"), vLinhaProducao, nullptr, m_leiturasDaCorrida.get());
}

// Binds the box row from the reading's state. BuscaProduto must have run before, since it fills
// the dates, tare, order and item used here and opens the queries read below.
void TThreadLeitura::InserirLoteEntrada(const QString &numeroCaixa)
{
    TQuery &q = *Q_InsereLoteEntrada;
    const TQuery &d = *Q_DetalhesProduto;
    const FormatoLocal &formato = FormatoLocal::atual();
    // An absent date is cleared explicitly, because the query object is kept between boxes and
    // would otherwise carry the previous box's value.
    const auto dataOuNulo = [&](const char *nome, const QVariant &valor, bool soData) {
        TParam &p = q.ParamByName(QString::fromLatin1(nome));
        if (ConversaoValor::ehNulo(valor))
            p.Clear();
        else if (soData)
            p.AsDate(valor.toDateTime().date());
        else
            p.AsDateTime(valor.toDateTime());
    };
    q.ParamByName(QStringLiteral("id_lote_entrada")).AsFloat(vIdLoteEntrada);
    q.ParamByName(QStringLiteral("numero_caixa")).AsString(numeroCaixa);
    dataOuNulo("data_producao", data_producao, false);
    q.ParamByName(QStringLiteral("sequencial_produto")).AsFloat(formato.StrToFloatDef(FSequencialProduto, 0));
    q.ParamByName(QStringLiteral("peso")).AsFloat(Peso_Gravar);
    q.ParamByName(QStringLiteral("tipo_movimento")).setValue(Q_Parametros->FieldByName(QStringLiteral("producao")).AsVariant());
    q.ParamByName(QStringLiteral("especie_movimento")).AsString(v_especieMovimento);
    dataOuNulo("data_validade", data_Validade, false);
    q.ParamByName(QStringLiteral("quantidade")).AsFloat(formato.StrToFloatDef(FPecas, 0));
    q.ParamByName(QStringLiteral("tipo_embalagem")).AsString(QStringLiteral("1"));
    q.ParamByName(QStringLiteral("tara_total")).AsFloat(p_tara);
    q.ParamByName(QStringLiteral("reprocessamento")).AsInteger(reprocessa ? 1 : 0);
    q.ParamByName(QStringLiteral("reimpressao")).AsInteger(reimpressao ? 1 : 0);
    q.ParamByName(QStringLiteral("codigo_almoxarifado")).AsFloat(codigo_almoxarifado);
    q.ParamByName(QStringLiteral("tara_embalagem")).AsFloat(tara_embalagem);
    q.ParamByName(QStringLiteral("tara_caixa")).AsFloat(peso_embalagem_externa);
    q.ParamByName(QStringLiteral("data_etiqueta")).AsDateTime(AgoraDaCaixa());
    // The language chosen for the reading wins; 0 means none was chosen, and the product's
    // language read by BuscaProduto is used.
    q.ParamByName(QStringLiteral("id_idioma")).AsFloat(idioma != 0 ? idioma : idioma_padrao);
    dataOuNulo("data_impressa", data_impressa, false);
    q.ParamByName(QStringLiteral("sexo")).AsString(sexo);
    q.ParamByName(QStringLiteral("origem")).AsString(Origem);
    q.ParamByName(QStringLiteral("nome_terminal")).AsString(vNomeEstacao);
    q.ParamByName(QStringLiteral("id_tabela_pcp")).AsFloat(m_ordem);
    q.ParamByName(QStringLiteral("id_item_tabela_pcp")).AsFloat(m_item);
    q.ParamByName(QStringLiteral("id_parametro_lote")).AsFloat(parametro_lote);
    q.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(vLinhaProducao);
    q.ParamByName(QStringLiteral("codigo_sif")).setValue(Q_Parametros->FieldByName(QStringLiteral("sif")).AsVariant());
    // Keeps a missing sales order as NULL instead of turning it into order 0.
    const TField ordemVenda = d.FieldByName(QStringLiteral("id_ordem_venda"));
    if (ordemVenda.IsNull())
        q.ParamByName(QStringLiteral("id_ordem_venda")).Clear();
    else
        q.ParamByName(QStringLiteral("id_ordem_venda")).AsFloat(ordemVenda.AsFloat());
    // The only date here bound without its time, since CalculaDataProducao may have filled it from
    // the clock.
    dataOuNulo("data_abate", data_abate, true);
    q.ParamByName(QStringLiteral("peso_padrao_real")).AsFloat(vPesoPadraoReal);
    q.ParamByName(QStringLiteral("id_processo")).AsFloat(vIdProcesso);
    q.ExecSQLSemResposta();
}

// Sends the request for the number and returns the query still waiting for its answer, so the
// caller can send other work before ReceberSequencia reads it.
std::unique_ptr<TQuery> TThreadLeitura::AdiantarIdProducaoAutomatica()
{
    return AdiantarSequencia(QStringLiteral("orvex_pcp.sq_producao_automatica"));
}

// The one-step form: it waits for the number, for callers with nothing to send in between.
double TThreadLeitura::NovoIdProducaoAutomatica()
{
    return ReceberSequencia(*AdiantarIdProducaoAutomatica());
}

// Takes an id drawn beforehand, so the row can be sent without waiting. The statement is shared
// with the error rows, which is why line, order and pre-label are bound again here.
void TThreadLeitura::InserirProducaoSucesso(double id)
{
    TQuery &q = *Q_InsereProducao_Automatica;
    q.ParamByName(QStringLiteral("id_producao_automatica")).AsFloat(id);
    q.ParamByName(QStringLiteral("id_pre_etiqueta")).AsFloat(FormatoLocal::atual().StrToFloatDef(FNumeroCaixa, 0));
    q.ParamByName(QStringLiteral("id_lote_entrada")).AsFloat(vIdLoteEntrada);
    q.ParamByName(QStringLiteral("data_producao")).AsDateTime(data_producao.toDateTime());
    q.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(vLinhaProducao);
    q.ParamByName(QStringLiteral("string_plc")).AsString(TextoDoRegistro(FRetorno));
    // A success is told apart in the log by this text in the message column.
    q.ParamByName(QStringLiteral("mensagem_erro")).AsString(QStringLiteral("Gerado Lote Entrada"));
    q.ParamByName(QStringLiteral("id_tabela_pcp")).AsString(numero_op);
    q.ExecSQLSemResposta();
}

QString TThreadLeitura::TextoDoRegistro(const QString &leitura)
{
    // The server stores no NUL character and the column holds 4,000: a NUL is shown by its
    // symbol and a longer text keeps what fits, so the row of any reading can be written.
    constexpr qsizetype kTamanhoStringPlc = 4000;
    QString texto = leitura;
    // One character replaces one character, so the length tested next is not altered.
    texto.replace(QChar(0), QChar(0x2400));
    if (texto.size() > kTamanhoStringPlc) {
        // QString counts UTF-16 units, and a character outside the basic plane takes two. If unit
        // 4000 is the first half of such a pair, the cut moves to 3999 so that no half character
        // is sent.
        const bool partiriaPar = texto.at(kTamanhoStringPlc - 1).isHighSurrogate();
        texto.truncate(partiriaPar ? kTamanhoStringPlc - 1 : kTamanhoStringPlc);
    }
    return texto;
}

// The pre-label of an error row: the number read, unless the reading was refused because the
// pre-label does not exist or the field does not hold a number.
QVariant TThreadLeitura::preEtiquetaDoRegistro(bool mesmoInexistente) const
{
    // The flag lets a failure row keep the number even when the refusal was ERROR_0004; error rows
    // pass false and drop it.
    if (FNumeroCaixa.isEmpty() || (!mesmoInexistente && vERRO == ERROR_0004))
        return {};
    qint64 numero = 0;
    // The number is written back from the parsed integer, so the row holds its plain form and not
    // the text as read.
    return LerInteiro(FNumeroCaixa, numero) ? QVariant(QString::number(numero)) : QVariant();
}

// Binds what the error and failure rows share. Line, order and pre-label are left to the caller,
// which must set all three because the statement keeps earlier values.
void TThreadLeitura::bindErroComum(double id)
{
    TQuery &q = *Q_InsereProducao_Automatica;
    const FormatoLocal &formato = FormatoLocal::atual();
    q.ParamByName(QStringLiteral("id_producao_automatica")).AsFloat(id);
    q.ParamByName(QStringLiteral("string_plc")).AsString(TextoDoRegistro(FRetorno));
    q.ParamByName(QStringLiteral("mensagem_erro")).AsString(vERRO);
    if (vIdLoteEntrada > 0)
        q.ParamByName(QStringLiteral("id_lote_entrada")).AsString(formato.FloatToStr(vIdLoteEntrada));
    else
        q.ParamByName(QStringLiteral("id_lote_entrada")).Clear();
    // Bound as a date: a day-first text would depend on the session's date style.
    const QDateTime producao = data_producao.toDateTime();
    // A reading refused before its production day was worked out may have no valid date; the
    // column is then NULL.
    if (producao.isValid())
        q.ParamByName(QStringLiteral("data_producao")).AsDate(producao.date());
    else
        q.ParamByName(QStringLiteral("data_producao")).Clear();
}

// Records a refused reading with the text in vERRO, which must still be set when this runs: it
// also decides the line and whether the pre-label is named.
void TThreadLeitura::InserirProducaoErro(double id)
{
    TQuery &q = *Q_InsereProducao_Automatica;
    bindErroComum(id);
    // A PLC read that failed names no pre-label: the row is the line the station runs, so that
    // the line's grid shows it.
    const bool falhaDoPlc = vERRO == ERROR_9996 || vERRO == ERROR_9997;
    const double linha = falhaDoPlc && vLinhaSelecionada != 0 ? vLinhaSelecionada : vLinhaProducao;
    // A line or an order that is not known goes as NULL, not as 0 or empty text.
    if (linha != 0)
        q.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(linha);
    else
        q.ParamByName(QStringLiteral("id_linha_producao")).Clear();
    if (numero_op.isEmpty())
        q.ParamByName(QStringLiteral("id_tabela_pcp")).Clear();
    else
        q.ParamByName(QStringLiteral("id_tabela_pcp")).AsString(numero_op);
    q.ParamByName(QStringLiteral("id_pre_etiqueta")).setValue(preEtiquetaDoRegistro(false));
    q.ExecSQLSemResposta();
}

// Unlike the other log rows, this one draws its own id and waits for the insert, so an error in
// writing it surfaces here.
void TThreadLeitura::InserirProducaoFalha(const QString &mensagem)
{
    TQuery &q = *Q_InsereProducao_Automatica;
    bindErroComum(NovoIdProducaoAutomatica());
    // Replaces the vERRO text bound just before; it passes through the same length and NUL
    // treatment as the reading, and an empty message keeps vERRO.
    if (!mensagem.isEmpty())
        q.ParamByName(QStringLiteral("mensagem_erro")).AsString(TextoDoRegistro(mensagem));
    q.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(vLinhaProducao);
    // A failure row names no order: a value left from an earlier row would be wrong there.
    q.ParamByName(QStringLiteral("id_tabela_pcp")).Clear();
    q.ParamByName(QStringLiteral("id_pre_etiqueta")).setValue(preEtiquetaDoRegistro(true));
    q.ExecSQL();
}

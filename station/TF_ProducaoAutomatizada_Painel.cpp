// The state band and the production panel of the station window: the day's figures read from
// the rows when the operator asks (open, line, date, Atualizar) and kept by what the reading
// thread hands over as it records.
#include "TF_ProducaoAutomatizada.h"

#include "Excecao.h"
#include "FaixaEstado.h"
#include "PainelProducao.h"
#include "TQuery.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

namespace {

// The rows the grid shows for the line and date (MainTable's filter), each with its box.
const QStringList kLinhasDoDia{
    "  from (select l.*",
    "          from orvex_pcp.producao_automatica l",
    "         where cast(l.data_criacao as date) = :data_criacao",
    "           and (coalesce(l.id_linha_producao, 0) = :id_linha_producao or :id_linha_producao = 0)",
    "           and (l.origem_automatica = 1",
    "                or not exists (select 1 from orvex_pcp.pre_etiqueta x",
    "                                where x.id_pre_etiqueta = l.id_pre_etiqueta))) l",
    "  left join orvex_pcp.lote_entrada le on le.id_lote_entrada = l.id_lote_entrada"};

// A box's own row carries this text; every other row of the station is a reading that failed.
const QString kLinhaDaCaixa = QStringLiteral("Gerado Lote Entrada");

// Joins the caller's columns, the shared from and filter, and the caller's tail into one
// statement, then binds and opens it. Columns and tail can use the aliases l and le. A linha of 0
// switches the line filter off, so rows of every line come back.
void abrirDoDia(TQuery &consulta, const QStringList &colunas, const QStringList &resto, const QDate &data,
                double linha)
{
    consulta.SQL = colunas + kLinhasDoDia + resto;
    consulta.ParamByName(QStringLiteral("data_criacao")).AsDate(data);
    consulta.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(linha);
    // Some callers' SQL has no :caixa, such as the latest-row query in LerProducaoDoDia, so the
    // parameter is bound only when the joined text names it.
    if (consulta.SQL.join(QLatin1Char(' ')).contains(QLatin1String(":caixa")))
        consulta.ParamByName(QStringLiteral("caixa")).AsString(kLinhaDaCaixa);
    consulta.Open();
}

} // namespace

// A closed or exhausted Q_Empresa gives 0, which the day's filter takes as all lines.
double TF_ProducaoAutomatizada::linhaEscolhida() const
{
    return Q_Empresa.Active() && !Q_Empresa.Eof() ? Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsFloat()
                                                  : 0;
}

// Gathers everything into a local Leitura through separate queries and hands it to m_producao in
// one call at the end, so the panel's figures are not touched while the reading is still under
// way.
void TF_ProducaoAutomatizada::LerProducaoDoDia()
{
    const QDate data = cxDateEdit1->date();
    const double linha = linhaEscolhida();
    ProducaoDoDia::Leitura leitura;
    leitura.linha = linha;

    TQuery totais;
    // Aggregates without a group by return one row even when no row matches, so the fields are
    // read with no IsEmpty check. The sum needs coalesce because it is null over no boxes. A row
    // with a null message counts as an error, since "is distinct from" treats null as different
    // from the box text.
    abrirDoDia(totais,
               {"select count(*) filter (where l.mensagem_erro = :caixa) caixas,",
                "       coalesce(sum(le.peso) filter (where l.mensagem_erro = :caixa), 0) peso_liquido,",
                "       count(*) filter (where l.mensagem_erro is distinct from :caixa) erros,",
                "       case when cast(:data_criacao as date) = cast(orvex.sysdate() as date) then 1 else 0 end hoje"},
               {}, data, linha);
    leitura.caixas = int(totais.FieldByName(QStringLiteral("caixas")).AsInteger());
    leitura.pesoLiquido = totais.FieldByName(QStringLiteral("peso_liquido")).AsFloat();
    leitura.erros = int(totais.FieldByName(QStringLiteral("erros")).AsInteger());
    // The comparison with today is made by the database's clock, not by this machine's.
    leitura.hoje = totais.FieldByName(QStringLiteral("hoje")).AsInteger() == 1;

    TQuery ultima;
    abrirDoDia(ultima, {"select l.mensagem_erro, l.string_plc, le.peso"},
               {" order by l.id_producao_automatica desc limit 1"}, data, linha);
    if (!ultima.IsEmpty()) {
        const QString mensagem = ultima.FieldByName(QStringLiteral("mensagem_erro")).AsString();
        const bool caixa = mensagem == kLinhaDaCaixa;
        // A box takes its weight from its lot and carries no message. A failed reading takes the
        // weight out of the raw text in string_plc and keeps its error message.
        leitura.ultimo = ProducaoDoDia::Ultimo{
            caixa ? ultima.FieldByName(QStringLiteral("peso")).AsFloat()
                  : ProducaoDoDia::pesoDaLeitura(ultima.FieldByName(QStringLiteral("string_plc")).AsString()),
            caixa, caixa ? QString() : mensagem};
    }

    TQuery ultimaCaixa;
    // Asked apart from the latest row, which may be a failure or a box without an item. If row 10
    // is a box of item 7 and row 11 an error, ultimo describes row 11 while the item shown is
    // still 7.
    abrirDoDia(ultimaCaixa, {"select le.id_item_tabela_pcp"},
               {" where l.mensagem_erro = :caixa and le.id_item_tabela_pcp is not null",
                " order by l.id_producao_automatica desc limit 1"},
               data, linha);
    if (!ultimaCaixa.IsEmpty())
        leitura.item = lerItem(ultimaCaixa.FieldByName(QStringLiteral("id_item_tabela_pcp")).AsInteger());

    // The rows of the last stretch, for the boxes per minute and so that a row both read here
    // and handed over by the thread counts once.
    TQuery recentes;
    // Each row brings its age in seconds by the database's clock, so a station clock that differs
    // does not distort the ages. The date filter still applies: just after midnight, today's
    // reading leaves out the rows from before midnight. A failed reading has lote 0.
    abrirDoDia(recentes,
               {"select l.id_producao_automatica,",
                "       case when l.mensagem_erro = :caixa then l.id_lote_entrada else 0 end lote,",
                "       cast(extract(epoch from orvex.sysdate() - l.data_criacao) as bigint) segundos"},
               {QStringLiteral(" where l.data_criacao > orvex.sysdate() - interval '%1 seconds'")
                    .arg(ProducaoDoDia::kJanelaRitmoSegundos)},
               data, linha);
    for (recentes.First(); !recentes.Eof(); recentes.Next())
        leitura.recentes << ProducaoDoDia::Leitura::Recente{
            recentes.FieldByName(QStringLiteral("id_producao_automatica")).AsInteger(),
            recentes.FieldByName(QStringLiteral("lote")).AsInteger(),
            recentes.FieldByName(QStringLiteral("segundos")).AsInteger()};

    m_producao.carregar(leitura, QDateTime::currentDateTime());
    mostrarProducao();
}

// Returns nullopt when the item has no row. An item with nothing produced yet still comes back,
// with zeros, thanks to the left join and coalesce; a null unit counts as "U".
std::optional<ProducaoDoDia::Item> TF_ProducaoAutomatizada::lerItem(qint64 item)
{
    TQuery consulta;
    consulta.SQL = QStringList{
        "select i.id_tabela_pcp, coalesce(i.tipo_unidade_medida, 'U') tipo_unidade_medida,",
        "       coalesce(i.quantidade_produzir, 0) quantidade_produzir,",
        "       coalesce(t.caixas, 0) caixas, coalesce(t.peso, 0) peso",
        "  from orvex_pcp.item_tabela_pcp i",
        "  left join orvex_pcp.item_tabela_pcp_produzido t on t.id_item_tabela_pcp = i.id_item_tabela_pcp",
        " where i.id_item_tabela_pcp = :id_item_tabela_pcp"};
    consulta.ParamByName(QStringLiteral("id_item_tabela_pcp")).AsFloat(double(item));
    consulta.Open();
    if (consulta.IsEmpty())
        return std::nullopt;
    // As the station closes the item: in boxes when its unit is "U", else in kg.
    const bool emCaixas = consulta.FieldByName(QStringLiteral("tipo_unidade_medida")).AsString() == QLatin1String("U");
    // The produced figure follows the unit: with 40 boxes and 800 kg recorded, an item in "U" gets
    // 40 and an item in any other unit gets 800.
    return ProducaoDoDia::Item{consulta.FieldByName(QStringLiteral("id_tabela_pcp")).AsInteger(), item, emCaixas,
                               consulta.FieldByName(QStringLiteral("quantidade_produzir")).AsFloat(),
                               consulta.FieldByName(emCaixas ? QStringLiteral("caixas") : QStringLiteral("peso")).AsFloat()};
}

// Adds each record to the day's figures and redraws once after the loop. When registrar answers
// OutroItem, the new item's totals are read from the database.
void TF_ProducaoAutomatizada::RegistrosGravados(const QList<RegistroProducao> &registros)
{
    for (const RegistroProducao &registro : registros) {
        if (m_producao.registrar(registro, QDateTime::currentDateTime()) != ProducaoDoDia::Efeito::OutroItem)
            continue;
        // Once per change of item, not per box: the item's totals include the other stations'.
        try {
            if (const auto item = lerItem(registro.item))
                m_producao.definirItem(*item);
        } catch (const std::exception &erro) {
            // A failed item read is only logged, so the remaining records are still counted and
            // the panel is still redrawn.
            Monitoragem(QStringLiteral("Item da ordem não lido para o painel: ") + MensagemDaExcecao(erro));
        }
    }
    mostrarProducao();
}

void TF_ProducaoAutomatizada::MostrarPesoBalanca(double kg)
{
    pnProducao->mostrarPesoBalanca(kg);
}

// Sets the scale that AcompanharPeso parses with; while there is none, incoming text is ignored.
void TF_ProducaoAutomatizada::AcompanharBalanca(const TBalanca &balanca)
{
    m_balancaAoVivo = balanca;
}

// A serial scale sends one frame per packet; a TCP scale streams text that is cut into frames.
// A frame the parser cannot read leaves the panel as it was.
void TF_ProducaoAutomatizada::AcompanharPeso(const QString &texto, bool fluxo)
{
    if (!m_balancaAoVivo)
        return;
    TBalanca &balanca = *m_balancaAoVivo;
    bool lido = false;
    // One readable frame is enough to set lido, and a later unreadable one does not clear it.
    const auto processar = [&](const QString &quadro) {
        balanca.processarString(quadro);
        lido = lido || balanca.StringProcessada();
    };
    if (fluxo) {
        // The new text goes in once; the calls with an empty string then draw out the frames still
        // held, until an empty frame ends the loop. Text completing two frames takes three calls.
        for (QString quadro = balanca.geraStringLeitura(texto); !quadro.isEmpty(); quadro = balanca.geraStringLeitura(QString()))
            processar(quadro);
    } else {
        processar(texto);
    }
    // The panel is updated at most once per call, after the last frame, and not with an infinite
    // or NaN weight.
    if (lido && std::isfinite(balanca.Peso()))
        MostrarPesoBalanca(balanca.Peso());
}

void TF_ProducaoAutomatizada::mostrarProducao()
{
    pnProducao->mostrar(m_producao, QDateTime::currentDateTime());
}

// The states are tried in order of precedence: stopped, then waiting for a link, then in
// production.
void TF_ProducaoAutomatizada::AtualizarFaixa()
{
    if (!executando()) {
        // The text of edtUltimaParada is passed on only when its "parada" property is true;
        // otherwise the band gets no detail.
        pnEstado->mostrar(FaixaEstado::Estado::Parado,
                          edtUltimaParada->property("parada").toBool() ? edtUltimaParada->text() : QString());
        return;
    }
    // The first link found waiting or failed decides the band, so with two of them down only the
    // earlier one in m_ligacoes is named.
    for (const auto &[ligacao, rotulo] : std::as_const(m_ligacoes)) {
        const QVariant valor = rotulo->property("estado");
        const auto estado = LigacaoEquipamento::Estado(valor.toInt());
        const bool esperando =
            estado == LigacaoEquipamento::Estado::Aguardando || estado == LigacaoEquipamento::Estado::Falhou;
        // A label without the "estado" property gives an invalid QVariant whose toInt is 0, so the
        // cast alone would invent a state for it; isValid keeps such a link out.
        if (valor.isValid() && esperando) {
            pnEstado->mostrar(FaixaEstado::Estado::AguardandoLigacao, rotulo->text());
            return;
        }
    }
    pnEstado->mostrar(FaixaEstado::Estado::EmProducao, DBLookupComboBox1->currentText());
}

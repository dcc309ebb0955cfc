/*
 * Shows the rows of one query in a grid with their total, and prints the same rows as a paginated
 * report. The constructor sets the SQL text, the widgets and the report's columns but reads no
 * rows; reabrir() opens the query and fills the grid. Printing walks that same open dataset
 * instead of running the query again, so reabrir() has to come first.
 */
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include "Desenhos.h"
#include "FormatoLocal.h"
#include "ManipuladorExcecoes.h"
#include "ModeloConsulta.h"
#include "Rotinas.h"
#include "SaidaRelatorio.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Paired by position with titulosGrade(): a field added or moved here needs its title at the same
// place there. DESCRICAO is the alias the query gives the shortened text.
const QStringList kCamposGrade{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("CHAVE"),
                               QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRICAO")};
// A function rather than a constant, so tr() runs when the grid is loaded; a namespace constant
// would be built before main() could install a translator.
QStringList titulosGrade()
{
    return {TF_ProcessarContabilizacaoInconsistencia::tr("Empresa"), TF_ProcessarContabilizacaoInconsistencia::tr("Data"),
            TF_ProcessarContabilizacaoInconsistencia::tr("Chave"), TF_ProcessarContabilizacaoInconsistencia::tr("Espécie"),
            TF_ProcessarContabilizacaoInconsistencia::tr("Documento"),
            TF_ProcessarContabilizacaoInconsistencia::tr("Descrição")};
}
// The printed list: the full description instead of the grid's first 250 characters.
const QStringList kCamposRelatorio{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("ESPECIE"),
                                   QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRICAO_ERRO"),
                                   QStringLiteral("DATA"), QStringLiteral("CHAVE")};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(QStringLiteral("Data_Base"))
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(tr("Inconsistências Contábeis"));
    resize(900, 480);
    // i.* already brings the full descricao_erro for the printed list; the alias adds the short
    // text for the grid. Grid and report both follow this order by.
    Q_Inconsistencia.SQL << QStringLiteral("select i.*,") << QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao")
                         << QStringLiteral("  from orvex_fis.inconsistencia_contabilizacao i")
                         << QStringLiteral("order by i.data,") << QStringLiteral("         i.especie");
    B_Imprime = adicionarBotao(QStringLiteral("B_Imprime"), tr("&Imprime"),
                               tr("Imprimir o relatório"), Desenhos::icone(Desenhos::Figura::Imprimir));
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { ManipuladorExcecoes::executarProtegido([this] { B_ImprimeClick(); }); });
    m_modelo = new ModeloConsulta(this);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_modelo);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setWordWrap(false);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    Conteudo()->addWidget(cxGrid1, 1);
    Conteudo()->addWidget(lblTotal);
    relatorio.titulo = tr("Relação Inconsistências Contabilização");
    // Matched by position with kCamposRelatorio, which fills each row: its fourth field,
    // DESCRICAO_ERRO, lands under the fourth column, 330 wide.
    relatorio.colunas = {{tr("Empresa"), 55, Qt::AlignRight},
                         {tr("Espécie"), 80},
                         {tr("Documento"), 80},
                         {tr("Descrição"), 330},
                         {tr("Data"), 95},
                         {tr("Chave"), 110}};
    FormCreate();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    // Both header texts are set once, at construction, and reused by each print; the period starts
    // and ends on the same server date.
    sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresa()).toUpper();
    const QString hoje = FormatoLocal::atual().DateToStr(RetornaDataServidor().data());
    sPeriodoContabil = hoje + tr(" a ") + hoje;
}

int TF_ProcessarContabilizacaoInconsistencia::reabrir()
{
    Q_Inconsistencia.Close();
    Q_Inconsistencia.Open();
    m_modelo->carregar(Q_Inconsistencia, kCamposGrade, titulosGrade());
    cxGrid1->resizeColumnsToContents();
    const int total = m_modelo->rowCount();
    lblTotal->setText(tr("Total:") + FormatoLocal::atual().FormatFloat(QStringLiteral("#,##0"), total));
    return total;
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    relatorio.linhasCabecalho = {tr("Empresa: ") + sEmpresaContabil,
                                 tr("Período: ") + sPeriodoContabil};
    relatorio.emissao = RetornaDataServidor().data();
    // The report object outlives each print, so without this a second print would repeat the first
    // one's rows.
    relatorio.linhas.clear();
    // Rewinds first, since an earlier print leaves the cursor at the end.
    for (Q_Inconsistencia.First(); !Q_Inconsistencia.Eof(); Q_Inconsistencia.Next()) {
        QStringList linha;
        for (const QString &campo : kCamposRelatorio)
            linha << Q_Inconsistencia.FieldByName(campo).AsString();
        relatorio.linhas << linha;
    }
    relatorio.paginar();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    RelatorioBeforePrint();
    SaidaRelatorio::imprimir(relatorio);
}

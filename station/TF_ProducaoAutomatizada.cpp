#include "TF_ProducaoAutomatizada.h"

#include <QDeadlineTimer>
#include <QFontMetrics>

#include "ArquivoMonitoragem.h"
#include "ConfiguracaoLocal.h"
#include "LigacaoEquipamento.h"
#include "DelegadoCoresGrade.h"
#include "EventosLeitura.h"
#include "FaixaEstado.h"
#include "FraseParada.h"
#include "PainelProducao.h"
#include "FormatoLocal.h"
#include "ManipuladorExcecoes.h"
#include "MensagensErro.h"
#include "MemoMonitoragem.h"
#include "Excecao.h"
#include "Idiomas.h"
#include "ModeloMainTable.h"
#include "Rotinas.h"
#include "TThreadLeitura.h"
#include "PassagemEntreThreads.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <utility>
#include <QToolButton>
#include <QVBoxLayout>

TF_ProducaoAutomatizada *F_ProducaoAutomatizada = nullptr;

namespace {

// Captions compared to know the state: read through the translation each time, as shown.
QString kIniciar() { return TF_ProducaoAutomatizada::tr("Iniciar"); }
QString kParar() { return TF_ProducaoAutomatizada::tr("Parar"); }
QString kParado() { return TF_ProducaoAutomatizada::tr("Parado"); }
constexpr int kIntervaloReinicio = 1500000;
// How long closing the window waits for a reading thread that is still ending.
constexpr int kEsperaFimThreadMs = 15000;
QString kAvisoFecharExecutando() { return TF_ProducaoAutomatizada::tr("Pare a estação (Parar ou F10) antes de fechar a janela."); }
// The grid follows the boxes at most about four times a second.
constexpr int kAtualizacaoGradeMs = 250;
// The pause before a thread that ended by an error is started again: long enough for a
// controller or a printer to come back, short enough not to hold the line.
constexpr int kPausaReinicioPadraoMs = 3000;
// The longest pause between restarts while their cause lasts.
constexpr int kPausaReinicioMaximaMs = 30000;

// The line under the status: a stop's cause in red, a warning in amber.
const QColor kCorParada(200, 0, 0);
const QColor kCorAviso(170, 100, 0);
// Buttons an operator in gloves can hit.
constexpr QSize kBotaoLuvas(96, 40);
// The production panel: wide enough for its large weight, narrow enough to leave the grid its
// message column on a 1024-pixel screen.
constexpr int kLarguraPainel = 250;

// The grid's type, a local setting ([grade] tamanho_fonte): 12 points or what the plant chose.
constexpr int kFonteGradePadrao = 12;
int tamanhoFonteGrade()
{
    bool ok = false;
    const int pontos = ConfiguracaoLocal::valor(QStringLiteral("grade/tamanho_fonte")).toInt(&ok);
    return ok && pontos >= 6 && pontos <= 48 ? pontos : kFonteGradePadrao;
}

// The grid's columns, as the model has them.
enum ColunaGrade { Registro, Serial, Produto, Descricao, PesoBruto, Tara, PesoLiquido, Qtd, Op, Numero, Mensagem };
// What each fixed column must show whole; the description and the message share the rest.
const char *const kAmostrasColunas[] = {"00/00/0000 00:00:00", "0000000000", "000000000", "", "000.000,000",
                                        "00,000", "000.000,000", "000", "0000000", "00000000000", ""};
// The columns given up, in this order, when the grid is too narrow for the message to show its
// code and the start of its text (the order is also on the panel beside the grid).
const ColunaGrade kOcultarPrimeiro[] = {Tara, PesoBruto, Numero, Serial, Descricao, Qtd, Op};
// What the message column shows at least: the code and the start of its text.
const char *const kAmostraMensagem = "ERROR_0000: Não leitura de";

QString horaAgora() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); }

QString textoEstadoLigacao(LigacaoEquipamento::Estado estado, const QString &detalhe)
{
    const QString entre = detalhe.isEmpty() ? QString() : QStringLiteral(" (") + detalhe + QLatin1Char(')');
    switch (estado) {
    case LigacaoEquipamento::Estado::Conectada: return TF_ProducaoAutomatizada::tr("conectado") + entre;
    case LigacaoEquipamento::Estado::Aguardando: return TF_ProducaoAutomatizada::tr("aguardando conexão") + entre;
    case LigacaoEquipamento::Estado::Falhou: return TF_ProducaoAutomatizada::tr("falhou") + entre;
    case LigacaoEquipamento::Estado::Fechada: break;
    }
    return TF_ProducaoAutomatizada::tr("fechado");
}

QColor corEstadoLigacao(LigacaoEquipamento::Estado estado)
{
    switch (estado) {
    case LigacaoEquipamento::Estado::Conectada: return QColor(0, 110, 0);
    case LigacaoEquipamento::Estado::Aguardando: return QColor(170, 100, 0);
    case LigacaoEquipamento::Estado::Falhou: return QColor(200, 0, 0);
    case LigacaoEquipamento::Estado::Fechada: break;
    }
    return QColor(90, 90, 90);
}

// Colours are kept as the ERP stores them: 0x00BBGGRR.
QColor corDoErp(int valor)
{
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

// The start button's own colour, the same running or stopped: the state band says which.
const QColor kCorBotaoInicio(40, 60, 100);
const QColor kCinza = corDoErp(0xA4A0A0);
// The panel's figures shown again this often, for the boxes per minute of a quiet line.
constexpr int kAtualizacaoPainelMs = 5000;

// The field the keyboard is on shows a thick yellow frame, as the start button does: the
// style's own focus hint is a thin line an operator cannot find from across the line.
QString kMolduraFoco(const char *classe)
{
    return QStringLiteral("%1 { border: 1px solid #7a7a7a; padding: 2px 4px; }"
                          "%1:focus { border: 3px solid #ffd800; padding: 0px 2px; }")
        .arg(QLatin1String(classe));
}

QFrame *painelCor(QWidget *pai, const QString &nome, int cor)
{
    auto *painel = new QFrame(pai);
    painel->setObjectName(nome);
    painel->setFixedSize(24, 16);
    painel->setFrameShape(QFrame::Box);
    painel->setAutoFillBackground(true);
    QPalette paleta = painel->palette();
    paleta.setColor(QPalette::Window, corDoErp(cor));
    painel->setPalette(paleta);
    return painel;
}

// One line of the monitor log.
QString carimbar(const QString &texto, const QDateTime &quando)
{
    return FormatoLocal::atual().FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss:zzz"), quando) + QStringLiteral(": ")
        + texto;
}

} // namespace

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget *parent)
    : QDialog(parent), m_intervaloReinicio(kIntervaloReinicio)
{
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    // Before the controls: the calendar's names and the numbers follow the operator's
    // language (Portuguese unless another was chosen), whatever the host's default.
    setLocale(Idiomas::localeAtivo());
    setWindowTitle(tr("Produção Automática"));
    resize(1100, 680);
    ouvirEventos();
    CriarConsultas();
    CriarControles();
    CriarArquivoMonitoragem();
}

// Every signal comes on this window's thread.
void TF_ProducaoAutomatizada::ouvirEventos()
{
    m_eventos = EventosLeitura::criar();
    EventosLeitura *eventos = m_eventos.get();
    connect(eventos, &EventosLeitura::linhasPendentes, this, [this] { anexarPendentes(); });
    connect(eventos, &EventosLeitura::status, this, &TF_ProducaoAutomatizada::definirStatus);
    connect(eventos, &EventosLeitura::causaParada, this, &TF_ProducaoAutomatizada::RegistrarCausaParada);
    connect(eventos, &EventosLeitura::aviso, this, &TF_ProducaoAutomatizada::Avisar);
    connect(eventos, &EventosLeitura::erroThread, this, &TF_ProducaoAutomatizada::aoErroThread);
    connect(eventos, &EventosLeitura::ligacaoAvulsa, this, &TF_ProducaoAutomatizada::MostrarLigacaoAvulsa);
    connect(eventos, &EventosLeitura::ligacao, this, &TF_ProducaoAutomatizada::MostrarLigacao);
    connect(eventos, &EventosLeitura::registrosGravados, this, [this](const QList<RegistroProducao> &registros) {
        if (!registros.isEmpty())
            RegistrosGravados(registros);
        AgendarAtualizacaoGrade();
    });
    connect(eventos, &EventosLeitura::pesoBalanca, this, &TF_ProducaoAutomatizada::MostrarPesoBalanca);
    connect(eventos, &EventosLeitura::balancaDefinida, this, &TF_ProducaoAutomatizada::AcompanharBalanca);
    connect(eventos, &EventosLeitura::pesoRecebido, this, &TF_ProducaoAutomatizada::AcompanharPeso);
}

// The restart follows the hidden box as it is when the failure is told.
void TF_ProducaoAutomatizada::aoErroThread(bool reiniciar)
{
    vErroThread = true;
    vReiniciaThread = reiniciar && cbReiniciaThread->isChecked();
}

void TF_ProducaoAutomatizada::CriarArquivoMonitoragem()
{
    // A write failure is told in the window's log only: the file is what failed.
    m_arquivoMonitoragem = std::make_unique<ArquivoMonitoragem>(
        ArquivoMonitoragem::configuracaoLocal(), RetornaNomeEstacao(), [this](const QString &texto) {
            const QString linha = carimbar(texto, QDateTime::currentDateTime());
            mmMonitorar->anexar({linha});
            emit linhaMonitorada(linha);
        });
    m_timerGravacao = new QTimer(this);
    m_timerGravacao->setSingleShot(true);
    m_timerGravacao->setInterval(1000);
    connect(m_timerGravacao, &QTimer::timeout, this, [this] { gravarMonitoragem(); });
}

void TF_ProducaoAutomatizada::gravarMonitoragem()
{
    m_timerGravacao->stop();
    m_arquivoMonitoragem->flush();
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    // The reading thread uses this window's slots and log; it must be gone before they are.
    // Every thread is told first and all share one time limit.
    const QList<QPointer<TThreadLeitura>> threads{ThreadLeituraAtual.data(), m_threadEncerrando.data()};
    for (const QPointer<TThreadLeitura> &thread : threads) {
        if (thread)
            thread->Terminate();
    }
    const QDeadlineTimer prazo(kEsperaFimThreadMs);
    for (const QPointer<TThreadLeitura> &thread : threads) {
        if (thread && !thread->wait(prazo))
            qWarning("A thread de leitura não terminou em %d ms", kEsperaFimThreadMs);
    }
    // An ended thread is freed now, with the calls it queued for itself: no event loop may run
    // again before the module is unloaded, and a call left in the queue would then run (or be
    // freed) without the module's code.
    for (const QPointer<TThreadLeitura> &thread : threads) {
        if (thread && thread->isFinished())
            delete thread.data();
    }
    ThreadLeituraAtual = nullptr;
    // Links still here belong to a thread that did not end: their last states have no window to
    // reach, and closed they take no more readings and wake no timer after the module is gone.
    for (const auto &[ligacao, rotulo] : std::as_const(m_ligacoes)) {
        if (ligacao) {
            QObject::disconnect(ligacao, nullptr, this, nullptr);
            QObject::disconnect(ligacao, nullptr, rotulo, nullptr);
            ligacao->fechar();
        }
    }
    m_ligacoes.clear();
    gravarMonitoragem();
    if (F_ProducaoAutomatizada == this)
        F_ProducaoAutomatizada = nullptr;
}

void TF_ProducaoAutomatizada::CriarControles()
{
    auto *geral = new QVBoxLayout(this);
    auto *topo = new QGridLayout();
    geral->addLayout(topo);

    topo->addWidget(new QLabel(tr("Linha de Produção"), this), 0, 0);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(280);
    DBLookupComboBox1->setStyleSheet(kMolduraFoco("QComboBox"));
    topo->addWidget(DBLookupComboBox1, 1, 0);
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this](int i) { ManipuladorExcecoes::executarProtegido([&] { DBLookupComboBox1Change(i); }); });

    topo->addWidget(new QLabel(tr("Data de Produção"), this), 0, 1);
    cxDateEdit1 = new QDateEdit(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setCalendarPopup(true);
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEdit1->setStyleSheet(kMolduraFoco("QDateEdit"));
    topo->addWidget(cxDateEdit1, 1, 1);
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, [this] {
        AtualizaBotaoInicio();
        ManipuladorExcecoes::executarProtegido([this] { btnatualizarClick(); });
    });

    topo->addWidget(new QLabel(tr("Estação de Trabalho"), this), 0, 2);
    edtestacao = new QLineEdit(this);
    edtestacao->setObjectName(QStringLiteral("edtestacao"));
    edtestacao->setEnabled(false);
    topo->addWidget(edtestacao, 1, 2);

    pnInicio = new QFrame(this);
    pnInicio->setObjectName(QStringLiteral("pnInicio"));
    pnInicio->setAutoFillBackground(true);
    auto *layoutInicio = new QHBoxLayout(pnInicio);
    btnInicio = new QPushButton(kIniciar(), pnInicio);
    btnInicio->setObjectName(QStringLiteral("btnInicio"));
    btnInicio->setFlat(true);
    btnInicio->setMinimumSize(120, 36);
    // Read from across the line on its dark panel; the focus shows as a yellow frame.
    btnInicio->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-weight: bold; font-size: 16pt; background: transparent;"
        "              border: 3px solid transparent; padding: 2px 10px; }"
        "QPushButton:focus { border-color: #ffd800; }"));
    layoutInicio->addWidget(btnInicio);
    topo->addWidget(pnInicio, 0, 3, 2, 1);
    connect(btnInicio, &QPushButton::clicked, this,
            [this] { ManipuladorExcecoes::executarProtegido([this] { btnInicioClick(); }); });

    btnatualizar = new QToolButton(this);
    btnatualizar->setObjectName(QStringLiteral("btnatualizar"));
    btnatualizar->setText(tr("Atualizar"));
    btnatualizar->setToolTip(tr("Atualiza Informações"));
    btnatualizar->setMinimumSize(kBotaoLuvas);
    topo->addWidget(btnatualizar, 0, 4, 2, 1);
    connect(btnatualizar, &QToolButton::clicked, this,
            [this] { ManipuladorExcecoes::executarProtegido([this] { btnatualizarClick(); }); });

    m_atualizacaoGrade = new QTimer(this);
    m_atualizacaoGrade->setSingleShot(true);
    m_atualizacaoGrade->setInterval(kAtualizacaoGradeMs);
    connect(m_atualizacaoGrade, &QTimer::timeout, this, &TF_ProducaoAutomatizada::AtualizarGradeAutomatica);

    btnTabelaErros = new QToolButton(this);
    btnTabelaErros->setObjectName(QStringLiteral("btnTabelaErros"));
    btnTabelaErros->setText(tr("Erros"));
    btnTabelaErros->setToolTip(tr("Tabela de Erros PLC/ERP"));
    btnTabelaErros->setMinimumSize(kBotaoLuvas);
    topo->addWidget(btnTabelaErros, 0, 5, 2, 1);
    connect(btnTabelaErros, &QToolButton::clicked, this,
            [this] { ManipuladorExcecoes::executarProtegido([this] { btnTabelaErrosClick(); }); });

    // Whether the line runs, read from across it.
    pnEstado = new FaixaEstado(this);
    geral->addWidget(pnEstado);

    edtprogresso = new QLineEdit(this);
    edtprogresso->setObjectName(QStringLiteral("edtprogresso"));
    edtprogresso->setReadOnly(true);
    QFont fonte = edtprogresso->font();
    fonte.setPointSize(18);
    fonte.setBold(true);
    edtprogresso->setFont(fonte);
    geral->addWidget(edtprogresso);
    definirStatus(kParado());

    // Why the line stopped by itself (or what Start found wrong), until the next Start: the
    // status alone says only "Parado".
    edtUltimaParada = new QLineEdit(this);
    edtUltimaParada->setObjectName(QStringLiteral("edtUltimaParada"));
    edtUltimaParada->setReadOnly(true);
    edtUltimaParada->setFocusPolicy(Qt::NoFocus);
    QFont fonteParada = edtUltimaParada->font();
    fonteParada.setPointSize(12);
    fonteParada.setBold(true);
    edtUltimaParada->setFont(fonteParada);
    edtUltimaParada->hide();
    geral->addWidget(edtUltimaParada);

    // One caption per open link: where the equipment is and whether it can reach the station.
    pnLigacoes = new QFrame(this);
    pnLigacoes->setObjectName(QStringLiteral("pnLigacoes"));
    auto *layoutLigacoes = new QHBoxLayout(pnLigacoes);
    layoutLigacoes->setContentsMargins(0, 0, 0, 0);
    layoutLigacoes->addStretch(1);
    geral->addWidget(pnLigacoes);

    m_modeloGrade = new ModeloMainTable(MainTable, this);
    cxGrid1DBTableView1 = new QTableView(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(m_modeloGrade);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The operator sees there is more than a page, and scrolls to it with the bar or the wheel.
    cxGrid1DBTableView1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cxGrid1DBTableView1->setWordWrap(false);
    // Tab moves on to the next control instead of from cell to cell.
    cxGrid1DBTableView1->setTabKeyNavigation(false);
    cxGrid1DBTableView1->setTextElideMode(Qt::ElideRight);
    QFont fonteGrade = cxGrid1DBTableView1->font();
    fonteGrade.setPointSize(tamanhoFonteGrade());
    cxGrid1DBTableView1->setFont(fonteGrade);
    cxGrid1DBTableView1->horizontalHeader()->setFont(fonteGrade);
    cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(QFontMetrics(fonteGrade).height() + 10);
    cxGrid1DBTableView1->horizontalHeader()->setMinimumSectionSize(30);
    // The columns are laid out again whenever the grid's width changes.
    cxGrid1DBTableView1->viewport()->installEventFilter(this);
    // Back at the top after looking further down: the refreshes skipped meanwhile happen now.
    connect(cxGrid1DBTableView1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        if (valor == 0 && m_gradeAtrasada)
            AtualizarGradeAutomatica();
    });
    cxGrid1DBTableView1->setItemDelegate(new DelegadoCoresGrade(
        m_modeloGrade,
        [this](const QString &mensagem) {
            switch (MensagensErro::corDaMensagem(mensagem)) {
            case MensagensErro::CorMensagem::CaixaJaUtilizada:
                return corCaixaUtilizada();
            case MensagensErro::CorMensagem::ErroGeral:
                return corErroGeral();
            case MensagensErro::CorMensagem::Nenhuma:
                break;
            }
            return QColor();
        },
        cxGrid1DBTableView1));
    // The day's production beside the grid.
    auto *gradeEPainel = new QHBoxLayout();
    gradeEPainel->addWidget(cxGrid1DBTableView1, 1);
    pnProducao = new PainelProducao(this);
    pnProducao->setLocale(locale());
    pnProducao->setFixedWidth(kLarguraPainel);
    gradeEPainel->addWidget(pnProducao);
    geral->addLayout(gradeEPainel, 1);
    m_timerPainel = new QTimer(this);
    m_timerPainel->setInterval(kAtualizacaoPainelMs);
    connect(m_timerPainel, &QTimer::timeout, this, [this] { mostrarProducao(); });
    m_timerPainel->start();
    mostrarProducao();

    auto *pnLegenda = new QFrame(this);
    pnLegenda->setObjectName(QStringLiteral("pnLegenda"));
    auto *legenda = new QHBoxLayout(pnLegenda);
    legenda->addWidget(new QLabel(tr("Legendas:"), pnLegenda));
    pnERROR_9999 = painelCor(pnLegenda, QStringLiteral("pnERROR_9999"), 7697919);
    legenda->addWidget(pnERROR_9999);
    legenda->addWidget(new QLabel(tr("Erros gerais"), pnLegenda));
    pnERROR_0005 = painelCor(pnLegenda, QStringLiteral("pnERROR_0005"), 8454143);
    legenda->addWidget(pnERROR_0005);
    legenda->addWidget(new QLabel(tr("Caixa já utilizada"), pnLegenda));
    legenda->addWidget(new QLabel(QStringLiteral("F10"), pnLegenda));
    legenda->addWidget(new QLabel(tr("- Parar Automação Asuan"), pnLegenda));
    legenda->addStretch(1);
    geral->addWidget(pnLegenda);

    cbMonitorar = new QCheckBox(tr("Monitorar"), this);
    cbMonitorar->setObjectName(QStringLiteral("cbMonitorar"));
    cbMonitorar->hide();
    mmMonitorar = new MemoMonitoragem(this);
    mmMonitorar->setObjectName(QStringLiteral("mmMonitorar"));
    mmMonitorar->hide();
    cbReiniciaThread = new QCheckBox(tr("Reiniciar Processo Automaticamente"), this);
    cbReiniciaThread->setObjectName(QStringLiteral("cbReiniciaThread"));
    cbReiniciaThread->hide();
    connect(cbMonitorar, &QCheckBox::toggled, this, [this](bool marcado) { m_eventos->definirMonitorar(marcado); });

    m_timerReinicio = new QTimer(this);
    m_timerReinicio->setObjectName(QStringLiteral("m_timerReinicio"));
    m_timerReinicio->setSingleShot(true);
    m_pausaReinicioBase = kPausaReinicioPadraoMs;
    connect(m_timerReinicio, &QTimer::timeout, this,
            [this] { ManipuladorExcecoes::executarProtegido([this] { ReiniciarAutomaticamente(); }); });

    TimerThread = new QTimer(this);
    TimerThread->setObjectName(QStringLiteral("TimerThread"));
    TimerThread->setInterval(m_intervaloReinicio);
    connect(TimerThread, &QTimer::timeout, this,
            [this] { ManipuladorExcecoes::executarProtegido([this] { TimerThreadTimer(); }); });

    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, [this] {
        if (pnInicio->isEnabled())
            ManipuladorExcecoes::executarProtegido([this] { btnInicioClick(); });
    });

    pintarPainelInicio(kCinza);
    pnInicio->setEnabled(false);
    // Locked while the line runs, but read from a distance: the text keeps its normal colour.
    for (QWidget *campo : std::initializer_list<QWidget *>{DBLookupComboBox1, cxDateEdit1, edtestacao}) {
        QPalette paleta = campo->palette();
        for (QPalette::ColorRole papel : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            paleta.setColor(QPalette::Disabled, papel, paleta.color(QPalette::Active, papel));
        campo->setPalette(paleta);
    }
    // A dialog presses its default button on Enter in any field; on a line that would start or
    // stop the conveyor from the date field or from the Enter that closed a message.
    for (QPushButton *botao : findChildren<QPushButton *>()) {
        botao->setAutoDefault(false);
        botao->setDefault(false);
    }
}

bool TF_ProducaoAutomatizada::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == cxGrid1DBTableView1->viewport() && evento->type() == QEvent::Resize)
        ajustarColunasGrade();
    return QDialog::eventFilter(objeto, evento);
}

// The fixed columns at the width their contents need in the grid's type; the message keeps
// room for its code and the start of its text (the whole in its tooltip), giving up the least
// needed columns first on a small screen; the description takes a third of what is left.
void TF_ProducaoAutomatizada::ajustarColunasGrade()
{
    const QFontMetrics metrica(cxGrid1DBTableView1->font());
    const int folga = 2 * metrica.averageCharWidth() + 8;
    const int colunas = m_modeloGrade->columnCount();
    QList<int> natural(colunas, 0);
    for (int c = 0; c < colunas; ++c)
        natural[c] = std::max(metrica.horizontalAdvance(QString::fromUtf8(kAmostrasColunas[c])),
                              metrica.horizontalAdvance(m_modeloGrade->headerData(c, Qt::Horizontal).toString()))
            + folga;
    const int minimoMensagem = metrica.horizontalAdvance(QString::fromUtf8(kAmostraMensagem)) + folga;
    const int minimoDescricao = metrica.horizontalAdvance(QStringLiteral("Descrição do pr")) + folga;
    // Room kept for the scroll bar a longer day brings, so the columns do not move when it comes.
    const QScrollBar *barra = cxGrid1DBTableView1->verticalScrollBar();
    const int disponivel = cxGrid1DBTableView1->viewport()->width() - (barra->isVisible() ? 0 : barra->sizeHint().width());
    QList<bool> oculta(colunas, false);
    const auto necessario = [&] {
        int soma = minimoMensagem;
        for (int c = 0; c < colunas; ++c) {
            if (!oculta[c] && c != Mensagem)
                soma += c == Descricao ? minimoDescricao : natural[c];
        }
        return soma;
    };
    for (ColunaGrade c : kOcultarPrimeiro) {
        if (necessario() <= disponivel)
            break;
        oculta[c] = true;
    }
    int fixas = 0;
    for (int c = 0; c < colunas; ++c) {
        cxGrid1DBTableView1->setColumnHidden(c, oculta[c]);
        if (!oculta[c] && c != Descricao && c != Mensagem) {
            cxGrid1DBTableView1->setColumnWidth(c, natural[c]);
            fixas += natural[c];
        }
    }
    const int resto = std::max(disponivel - fixas, minimoMensagem);
    const int descricao = oculta[Descricao] ? 0 : std::max(minimoDescricao, std::min(resto / 3, resto - minimoMensagem));
    cxGrid1DBTableView1->setColumnWidth(Descricao, descricao);
    cxGrid1DBTableView1->setColumnWidth(Mensagem, std::max(resto - descricao, minimoMensagem));
}

void TF_ProducaoAutomatizada::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_mostrada)
        return;
    m_mostrada = true;
    ManipuladorExcecoes::executarProtegido([this] { FormShow(); });
}

void TF_ProducaoAutomatizada::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    cbMonitorar->setChecked(true);
    // Once per window, in its log and the day's file: the settings the station runs without.
    if (const QString problema = ConfiguracaoLocal::problemaArquivo(); !problema.isEmpty())
        Monitoragem(problema);
    LerConfiguracaoReinicio();

    Q_Empresa.Open();
    DBLookupComboBox1->clear();
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
        DBLookupComboBox1->addItem(Q_Empresa.FieldByName(QStringLiteral("descricao")).AsString(),
                                   Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsVariant());
    Q_Empresa.First();
    DBLookupComboBox1->setCurrentIndex(Q_Empresa.IsEmpty() ? -1 : 0);
    Q_EmpresaAfterScroll();
    Q_ValidaTodasLinhasAplipack.Open();
    // The whole list drops down, "TODAS" included.
    DBLookupComboBox1->setMaxVisibleItems(qMax(10, DBLookupComboBox1->count()));

    cxDateEdit1->setDate(RetornaDataServidor().data());
    edtestacao->setText(RetornaNomeEstacao());
    AtualizaBotaoInicio();

    const double empresa = Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).AsFloat();
    Q_Parametros.Close();
    Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(empresa);
    Q_Parametros.Open();
    Q_ParametrosProducao.Close();
    Q_ParametrosProducao.ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(empresa);
    Q_ParametrosProducao.ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(edtestacao->text());
    Q_ParametrosProducao.Open();

    definirStatus(tr("Aguardando iniciar o processo..."));
    TimerThread->stop();
    TimerThread->setInterval(m_intervaloReinicio);
    codControleConexao = 10;
}

// A station setting: the line restarts by itself after an error when nobody is at the window.
void TF_ProducaoAutomatizada::LerConfiguracaoReinicio()
{
    const QString marcado =
        ConfiguracaoLocal::valor(QStringLiteral("estacao/reiniciar_automaticamente")).toString().trimmed().toLower();
    cbReiniciaThread->setChecked(marcado == QLatin1String("1") || marcado == QLatin1String("true")
                                 || marcado == QLatin1String("sim") || marcado == QLatin1String("s"));
    bool ok = false;
    const int pausa = ConfiguracaoLocal::valor(QStringLiteral("estacao/pausa_reinicio_ms")).toInt(&ok);
    m_pausaReinicioBase = ok && pausa >= 0 ? pausa : kPausaReinicioPadraoMs;
}

void TF_ProducaoAutomatizada::DBLookupComboBox1Change(int indice)
{
    Q_Empresa.MoverPara(indice);
    Q_EmpresaAfterScroll();
}

void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll()
{
    AtualizaBotaoInicio();
    // The caption names the chosen line's equipment.
    const bool asuan =
        Q_Empresa.FieldByName(QStringLiteral("fornecedor_esteira_automat")).AsString() == QLatin1String("Asuan");
    setWindowTitle(asuan ? tr("Produção Automática - Asuan")
                         : tr("Produção Automática - Conexão Balança/Leitor Serial"));
    // The grid shows the chosen line's boxes at once, not the last line's until Atualizar.
    if (isVisible())
        btnatualizarClick();
    Q_Processo.Close();
    Q_Processo.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO"))
        .AsFloat(Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsFloat());
    Q_Processo.Open();
}

void TF_ProducaoAutomatizada::AtualizaBotaoInicio()
{
    const bool completo = !edtestacao->text().isEmpty() && !DBLookupComboBox1->currentText().isEmpty()
        && !cxDateEdit1->text().isEmpty();
    if (!completo) {
        pintarPainelInicio(kCinza);
        pnInicio->setEnabled(false);
        return;
    }
    if (btnInicio->text() != kParar()) {
        pintarPainelInicio(kCorBotaoInicio);
        pnInicio->setEnabled(true);
    } else {
        btnInicio->setText(kParar());
        pintarPainelInicio(kCorBotaoInicio);
    }
}

void TF_ProducaoAutomatizada::btnInicioClick()
{
    if (btnInicio->text() == kIniciar()) {
        // The operator's Start: the last stop has been seen, and no restart is due any more.
        m_timerReinicio->stop();
        m_pausaReinicio = 0;
        mostrarUltimaParada(QString(), kCorParada);
        // The previous thread may still be ending; the new one waits for it (see ExecutarDepoisThread).
        if (m_threadEncerrando && m_threadEncerrando->isRunning()) {
            m_inicioPendente = true;
            btnInicio->setText(kParar());
            pintarPainelInicio(kCorBotaoInicio);
            DBLookupComboBox1->setEnabled(false);
            cxDateEdit1->setEnabled(false);
            m_fechamentoPermitido = false;
            AtualizarFaixa();
            return;
        }
        IniciarThread();
        return;
    }
    vReiniciaThread = false;
    m_renovando = false;
    ControlaProcesso(false);
}

void TF_ProducaoAutomatizada::IniciarThread()
{
    for (qsizetype i = m_ligacoes.size() - 1; i >= 0; --i) {
        if (!m_ligacoes.at(i).first) {
            m_ligacoes.at(i).second->deleteLater();
            m_ligacoes.removeAt(i);
        }
    }
    pnProducao->mostrarPesoBalanca(std::nullopt); // shown again only by a line that weighs on its own scale
    m_balancaAoVivo.reset();
    auto *thread = new TThreadLeitura(inicioLeitura(), m_eventos);
    if (thread->CriacaoInterrompida()) {
        delete thread;
        // A set-up failure on record (the PLC's) shows in the grid, the station stopped.
        if (vErroThread) {
            // A start that waited for the previous thread already shows running.
            if (btnInicio->text() == kParar())
                ControlaProcesso(false);
            definirStatus(kParado());
            AgendarAtualizacaoGrade();
            if (cbReiniciaThread->isChecked() || m_renovando)
                AgendarReinicio();
        }
        return;
    }
    m_renovando = false;
    m_inicioThread.start();
    connect(thread, &QThread::finished, this, [this, thread] { ExecutarDepoisThread(thread); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    ThreadLeituraAtual = thread;
    ControlaProcesso(true);
}

void TF_ProducaoAutomatizada::ControlaProcesso(bool iniciar)
{
    TThreadLeitura *thread = ThreadLeituraAtual.data();
    const QString esteira = thread ? thread->Esteira() : QString();
    if (iniciar) {
        m_fechamentoPermitido = false;
        vErroThread = false;
        vReiniciaThread = cbReiniciaThread->isChecked();
        definirStatus(tr("Aguardando a pesagem..."));
        btnInicio->setText(kParar());
        pintarPainelInicio(kCorBotaoInicio);
        if (esteira == QLatin1String("Asuan"))
            TimerThread->start();
        if (thread) {
            thread->ZeraVariaveisThread();
            const QVariant rendimento = RetornaConfiguracao(QStringLiteral("utiliza_rendimento"));
            thread->utiliza_rendimento = rendimento.isValid() && !rendimento.isNull() ? rendimento : QVariant(0);
            thread->idioma = 0;
            if (!thread->Iniciada())
                thread->Start();
        }
        DBLookupComboBox1->setEnabled(false);
        cxDateEdit1->setEnabled(false);
        AtualizarFaixa();
        return;
    }
    m_fechamentoPermitido = true;
    m_inicioPendente = false;
    definirStatus(kParado());
    btnInicio->setText(kIniciar());
    pintarPainelInicio(kCorBotaoInicio);
    if (esteira == QLatin1String("Asuan"))
        TimerThread->stop();
    if (thread) {
        if (esteira == QLatin1String("Asuan"))
            thread->DesligarSinalPronto();
        if (!thread->Terminated()) {
            thread->DesconectarThread();
            thread->Terminate();
            m_threadEncerrando = thread;
        }
        Monitoragem(QStringLiteral("Finalizando Processo"));
    }
    gravarMonitoragem();
    DBLookupComboBox1->setEnabled(true);
    cxDateEdit1->setEnabled(true);
    AtualizarFaixa();
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread(TThreadLeitura *thread)
{
    PassagemEntreThreads::receber(thread);
    // The thread's last lines were queued before its end.
    gravarMonitoragem();
    if (thread == m_threadEncerrando.data())
        m_threadEncerrando = nullptr;
    // A thread replaced by a newer one only frees the way for it.
    if (thread == ThreadLeituraAtual.data()) {
        definirStatus(kParado());
        if (vErroThread)
            ControlaProcesso(false);
        // Only a thread that ended by an error comes back, after a pause that lets a
        // controller or a printer return; the operator's Stop cleared the wish.
        if (vErroThread && vReiniciaThread && thread->Terminated()) {
            // A run that lasted served its restarts: the next failure waits the short pause again.
            if (m_inicioThread.isValid() && m_inicioThread.elapsed() > 2 * kPausaReinicioMaximaMs)
                m_pausaReinicio = 0;
            AgendarReinicio();
        }
    }
    if (m_inicioPendente) {
        m_inicioPendente = false;
        ManipuladorExcecoes::executarProtegido([this] { IniciarThread(); });
    }
}

// The restart waits while its cause lasts (the database, a port, the PLC), each pause twice the
// one before, up to kPausaReinicioMaximaMs; the status says when the next attempt comes.
void TF_ProducaoAutomatizada::AgendarReinicio()
{
    vReiniciaThread = false;
    const int pausa = m_pausaReinicio > 0 ? m_pausaReinicio : m_pausaReinicioBase;
    m_pausaReinicio = std::min(std::max(pausa, 1) * 2, std::max(kPausaReinicioMaximaMs, m_pausaReinicioBase));
    Monitoragem(QStringLiteral("Reinício automático do processo em %1 ms").arg(pausa));
    definirStatus(tr("Parado — reinício automático às %1")
                      .arg(QTime::currentTime().addMSecs(pausa).toString(QStringLiteral("hh:mm:ss"))));
    m_timerReinicio->start(pausa);
}

void TF_ProducaoAutomatizada::ReiniciarAutomaticamente()
{
    if (executando() || btnInicio->text() != kIniciar())
        return;
    const QString parada = edtUltimaParada->text();
    try {
        IniciarThread();
    } catch (const std::exception &erro) {
        // The cause is still there (the server away): the line stays stopped and tries again.
        // The log keeps the Portuguese cause; the operator reads it in the chosen language.
        const QString causa = QStringLiteral("reinício automático não concluído: ") + MensagemDaExcecao(erro);
        Monitoragem(causa);
        mostrarUltimaParada(FraseParada::porErro(horaAgora(), causa), kCorParada);
        vErroThread = true;
        AgendarReinicio();
        return;
    }
    if (!executando())
        return; // the set-up refused again; its cause is on the stop line and the next attempt planned
    Monitoragem(QStringLiteral("Processo reiniciado automaticamente"));
    if (!parada.isEmpty())
        mostrarUltimaParada(parada + tr(" — reiniciada automaticamente às %1").arg(horaAgora()), kCorParada);
}

void TF_ProducaoAutomatizada::RegistrarCausaParada(const QString &causa)
{
    mostrarUltimaParada(FraseParada::porErro(horaAgora(), causa), kCorParada);
}

QString TF_ProducaoAutomatizada::causaParada() const { return edtUltimaParada->text(); }

void TF_ProducaoAutomatizada::Avisar(const QString &aviso)
{
    Monitoragem(aviso);
    mostrarAviso(tr("Aviso às %1: %2").arg(horaAgora(), aviso));
}

// A stop's cause stays until the next Start: a warning that comes after it is in the log only.
void TF_ProducaoAutomatizada::mostrarAviso(const QString &texto)
{
    if (edtUltimaParada->property("parada").toBool())
        return;
    mostrarUltimaParada(texto, kCorAviso);
}

void TF_ProducaoAutomatizada::mostrarUltimaParada(const QString &texto, const QColor &cor)
{
    edtUltimaParada->setProperty("parada", cor == kCorParada && !texto.isEmpty());
    QPalette paleta = edtUltimaParada->palette();
    paleta.setColor(QPalette::Text, cor);
    edtUltimaParada->setPalette(paleta);
    edtUltimaParada->setText(texto);
    edtUltimaParada->setToolTip(texto);
    edtUltimaParada->setCursorPosition(0);
    edtUltimaParada->setVisible(!texto.isEmpty());
    AtualizarFaixa();
}

QLabel *TF_ProducaoAutomatizada::novoRotuloLigacao()
{
    auto *rotulo = new QLabel(pnLigacoes);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    rotulo->setFont(fonte);
    // Two long states side by side wrap rather than widen the window past a 1024-pixel screen.
    rotulo->setWordWrap(true);
    auto *layout = static_cast<QHBoxLayout *>(pnLigacoes->layout());
    layout->insertWidget(layout->count() - 1, rotulo);
    return rotulo;
}

void TF_ProducaoAutomatizada::pintarLigacao(QLabel *rotulo, const QString &nomeEndereco,
                                            LigacaoEquipamento::Estado estado, const QString &detalhe, bool registrar)
{
    const QString texto = nomeEndereco + QStringLiteral(": ") + textoEstadoLigacao(estado, detalhe);
    rotulo->setText(texto);
    rotulo->setProperty("estado", int(estado));
    rotulo->setToolTip(texto);
    QPalette paleta = rotulo->palette();
    paleta.setColor(QPalette::WindowText, corEstadoLigacao(estado));
    rotulo->setPalette(paleta);
    if (registrar)
        Monitoragem(QStringLiteral("Ligação ") + texto);
    AtualizarFaixa();
}

void TF_ProducaoAutomatizada::MostrarLigacao(const QString &nome, LigacaoEquipamento *ligacao)
{
    if (!ligacao)
        return;
    QLabel *rotulo = novoRotuloLigacao();
    m_ligacoes.append({ligacao, rotulo});
    const auto mostrar = [this, nome, ligacao, rotulo](LigacaoEquipamento::Estado estado, const QString &detalhe) {
        pintarLigacao(rotulo, nome + QLatin1Char(' ') + ligacao->endereco(), estado, detalhe, true);
    };
    mostrar(ligacao->estado(), ligacao->detalheEstado());
    connect(ligacao, &LigacaoEquipamento::estadoMudou, rotulo, mostrar);
    // A link goes with its thread; its caption goes with it.
    connect(ligacao, &QObject::destroyed, this, [this, rotulo] {
        for (qsizetype i = 0; i < m_ligacoes.size(); ++i) {
            if (m_ligacoes.at(i).second == rotulo) {
                m_ligacoes.removeAt(i);
                break;
            }
        }
        rotulo->deleteLater();
        AtualizarFaixa();
    });
}

void TF_ProducaoAutomatizada::MostrarLigacaoAvulsa(const QString &nomeEndereco, LigacaoEquipamento::Estado estado,
                                                  const QString &detalhe)
{
    QLabel *rotulo = nullptr;
    for (const auto &[ligacao, existente] : std::as_const(m_ligacoes)) {
        if (!ligacao && existente->property("nome").toString() == nomeEndereco)
            rotulo = existente;
    }
    if (!rotulo) {
        rotulo = novoRotuloLigacao();
        rotulo->setProperty("nome", nomeEndereco);
        m_ligacoes.append({nullptr, rotulo});
    }
    // A link that stays up (a printer taking label after label) is logged when its state changes.
    const bool mudou = rotulo->property("estado") != QVariant(int(estado)) || estado != LigacaoEquipamento::Estado::Conectada;
    rotulo->setProperty("estado", int(estado));
    pintarLigacao(rotulo, nomeEndereco, estado, detalhe, mudou);
}

QStringList TF_ProducaoAutomatizada::estadosLigacoes() const
{
    QStringList estados;
    for (const auto &[ligacao, rotulo] : m_ligacoes) {
        if (ligacao || rotulo->property("nome").isValid())
            estados << rotulo->text();
    }
    return estados;
}

void TF_ProducaoAutomatizada::definirIntervaloReinicio(int ms)
{
    m_intervaloReinicio = ms;
    TimerThread->setInterval(ms);
}

// The renewal must not leave the line stopped because the PLC was away for a moment: a start
// it could not make is tried again as an automatic restart would be, whatever the setting.
void TF_ProducaoAutomatizada::TimerThreadTimer()
{
    btnInicioClick();
    m_renovando = true;
    btnInicioClick();
}

void TF_ProducaoAutomatizada::AgendarAtualizacaoGrade()
{
    if (!m_atualizacaoGrade->isActive())
        m_atualizacaoGrade->start();
}

// A refresh starts the grid over at its first page; it waits while the operator looks further
// down, so a busy line does not keep throwing the view back to the top.
void TF_ProducaoAutomatizada::AtualizarGradeSeNoTopo()
{
    if (cxGrid1DBTableView1->verticalScrollBar()->value() > 0) {
        m_gradeAtrasada = true;
        return;
    }
    reabrirGrade();
}

// Nobody asked for this refresh: a failure (the server away) is logged instead of stopping
// the operator with a dialog, and the grid keeps the rows it shows.
void TF_ProducaoAutomatizada::AtualizarGradeAutomatica()
{
    try {
        AtualizarGradeSeNoTopo();
    } catch (const std::exception &erro) {
        Monitoragem(QStringLiteral("Grade não atualizada: ") + MensagemDaExcecao(erro));
    }
}

void TF_ProducaoAutomatizada::btnatualizarClick()
{
    reabrirGrade();
    LerProducaoDoDia();
}

void TF_ProducaoAutomatizada::reabrirGrade()
{
    m_atualizacaoGrade->stop(); // this reading serves any refresh still waiting
    m_gradeAtrasada = false;
    m_modeloGrade->reabrir(cxDateEdit1->date(), Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).AsFloat());
}

bool TF_ProducaoAutomatizada::executando() const { return !m_fechamentoPermitido; }

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent *evento)
{
    if (executando()) {
        evento->ignore();
        definirStatus(kAvisoFecharExecutando());
        return;
    }
    FormClose();
    QDialog::closeEvent(evento);
}

void TF_ProducaoAutomatizada::reject()
{
    if (executando())
        return;
    FormClose();
    QDialog::reject();
}

void TF_ProducaoAutomatizada::keyPressEvent(QKeyEvent *evento)
{
    // Only the start button itself and F10 (a shortcut) start and stop the line. Escape would
    // close a stopped station, and the host program with it, at one stray key.
    switch (evento->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        evento->accept();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

void TF_ProducaoAutomatizada::FormClose()
{
    if (TThreadLeitura *thread = ThreadLeituraAtual.data()) {
        if (!thread->Terminated()) {
            thread->Terminate();
            m_threadEncerrando = thread;
        }
        ThreadLeituraAtual = nullptr;
    }
}

void TF_ProducaoAutomatizada::definirStatus(const QString &texto)
{
    edtprogresso->setText(texto);
    QPalette paleta = edtprogresso->palette();
    paleta.setColor(QPalette::Text, texto == kParado() ? Qt::red : Qt::black);
    edtprogresso->setPalette(paleta);
}

void TF_ProducaoAutomatizada::pintarPainelInicio(const QColor &cor)
{
    QPalette paleta = pnInicio->palette();
    paleta.setColor(QPalette::Window, cor);
    paleta.setColor(QPalette::Button, cor);
    pnInicio->setPalette(paleta);
}

QString TF_ProducaoAutomatizada::nomeEstacao() const { return edtestacao->text(); }

QColor TF_ProducaoAutomatizada::corErroGeral() const { return pnERROR_9999->palette().color(QPalette::Window); }

QColor TF_ProducaoAutomatizada::corCaixaUtilizada() const
{
    return pnERROR_0005->palette().color(QPalette::Window);
}

void TF_ProducaoAutomatizada::Monitoragem(const QString &mensagem)
{
    if (QThread::currentThread() != thread()) {
        m_eventos->monitorar(mensagem);
        return;
    }
    if (!m_eventos->monitorando())
        return;
    const QDateTime agora = QDateTime::currentDateTime();
    anexarPendentes(); // the other threads' earlier lines stay before this one
    anexarMonitoragem({{carimbar(mensagem, agora), agora}});
}

void TF_ProducaoAutomatizada::anexarPendentes()
{
    EventosLeitura::Pendentes pendentes = m_eventos->retirarPendentes();
    // Lines logged before a clearing still reach the day's file; the window shows those after it.
    if (pendentes.limpeza)
        mmMonitorar->limpar();
    for (auto &[texto, quando] : pendentes.linhas)
        texto = carimbar(texto, quando);
    anexarMonitoragem(pendentes.linhas, pendentes.limpeza.value_or(0));
}

void TF_ProducaoAutomatizada::anexarMonitoragem(const QList<QPair<QString, QDateTime>> &linhas,
                                                qsizetype primeiraNaJanela)
{
    if (linhas.isEmpty())
        return;
    QStringList naJanela;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const auto &[linha, quando] = linhas.at(i);
        if (i >= primeiraNaJanela)
            naJanela << linha;
        m_arquivoMonitoragem->acrescentar(linha, quando);
    }
    mmMonitorar->anexar(naJanela);
    if (!m_timerGravacao->isActive())
        m_timerGravacao->start();
    for (const auto &par : linhas)
        emit linhaMonitorada(par.first);
}

void TF_ProducaoAutomatizada::LimparMonitoragem()
{
    if (QThread::currentThread() == thread()) {
        anexarPendentes();
        mmMonitorar->limpar();
        return;
    }
    // In the same hand-over as the lines, so it clears what was logged before it and never
    // what is logged after it.
    m_eventos->limparMonitoragem();
}

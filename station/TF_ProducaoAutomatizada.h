#pragma once
// The automated production station window: the operator picks the line and the date, starts
// and stops the reading thread and watches the day's boxes and errors.
#include "TQuery.h"
#include "InicioLeitura.h"
#include "LigacaoEquipamento.h"
#include "ProducaoDoDia.h"
#include "TBalanca.h"

#include <functional>
#include <memory>

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <atomic>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class MemoMonitoragem;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class ArquivoMonitoragem;
class EventosLeitura;
class ModeloMainTable;
class TThreadLeitura;

class FaixaEstado;
class PainelProducao;
class QLabel;

class TF_ProducaoAutomatizada : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProducaoAutomatizada(QWidget *parent = nullptr);
    ~TF_ProducaoAutomatizada() override;

    // Any thread: one line "dd/mm/yyyy hh:mm:ss:zzz: text", appended on the window's thread
    // in the order of the calls.
    void Monitoragem(const QString &mensagem);
    void LimparMonitoragem();

    void btnInicioClick();
    // Atualizar: the grid and the panel's figures read again.
    void btnatualizarClick();
    // The day's figures of the line and date chosen, read from the rows. Window's thread.
    void LerProducaoDoDia();
    // What the reading thread recorded, handed over in the order it was written.
    void RegistrosGravados(const QList<RegistroProducao> &registros);
    const ProducaoDoDia &producaoDoDia() const { return m_producao; }
    // The own scale's weight as the reading thread weighs a box (kg), on the panel.
    void MostrarPesoBalanca(double kg);
    // The own scale's parser, as the thread set it up at Start: the window parses the frames
    // as they arrive, so the panel shows the scale's weight between boxes too.
    void AcompanharBalanca(const TBalanca &balanca);
    // The error-code table in the report preview.
    void btnTabelaErrosClick();
    void AtualizaBotaoInicio();
    void ControlaProcesso(bool iniciar);

    // The running thread ended (or could not start) by an error, and may be restarted.
    std::atomic<bool> vErroThread{false};
    std::atomic<bool> vReiniciaThread{false};
    int codControleConexao = 0;

    QString nomeEstacao() const;
    // What a reading thread started now takes from the window.
    InicioLeitura inicioLeitura();
    // The status box: "Parado" in red, anything else in black.
    void definirStatus(const QString &texto);
    QColor corErroGeral() const;
    QColor corCaixaUtilizada() const;

    // The window's statements; the reading thread runs copies of their texts.
    TQuery Q_Empresa, Q_Processo, Q_Parametros, Q_ParametrosProducao, MainTable, Q_ValidaTodasLinhasAplipack;
    TQuery Q_Balanca, Q_ListaBalanca, Q_DetalhesProduto, Q_OrdemProducao, Q_Prioridade_OP, Q_OrdemProducaoDefault,
        Q_InsereLoteEntrada, Q_Tara, Q_Aux, Q_InsereProducao_Automatica, Q_Layout_Ordem, Q_Layout, Q_LinhaProducao,
        Q_ValidarEtiqueta, Q_DestinoOP, Q_LoteSeparacao, Q_PreEtiquetaQtdAmostra, Q_InsereLoteSeparacao,
        Q_PreEtiqueta, Q_AlteraPreEtiqueta, Q_BuscaOPAtiva, Q_ListError, Q_ParametrosPLC;

    // The period of the PLC stations' renewal (25 minutes); tests shorten it.
    void definirIntervaloReinicio(int ms);

    // Refreshes the grid a moment from now, once for every box recorded meanwhile: a busy line
    // costs a few refreshes a second, not one per box on the way to the box's reply.
    void AgendarAtualizacaoGrade();
    void AtualizarGradeSeNoTopo();
    void AtualizarGradeAutomatica();

    // Shows the link's state on the window while the link exists ("Balança COM3: conectado").
    void MostrarLigacao(const QString &nome, LigacaoEquipamento *ligacao);
    // A link that is not an equipment link (the PLC, the label printer), by its name and
    // address, shown until the next Start. Window's thread.
    void MostrarLigacaoAvulsa(const QString &nomeEndereco, LigacaoEquipamento::Estado estado, const QString &detalhe);
    // The states shown, in the order the links were added.
    QStringList estadosLigacoes() const;
    // Why the station stopped by itself, shown until the operator starts it again.
    void RegistrarCausaParada(const QString &causa);
    QString causaParada() const;
    // A warning that does not stop the line (a printer that cannot print, a device that will
    // not open, a label that did not go out): the monitor log and, with its time, the line of a
    // stop's cause, where a later warning replaces it until a stop or the next Start. Nothing
    // waits for a click: the line may be running unattended. Window's thread.
    void Avisar(const QString &aviso);

signals:
    // Every line of the monitor log as it is appended (the host can echo it).
    void linhaMonitorada(const QString &linha);

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void reject() override;

private:
    void CriarControles();
    void CriarConsultas();
    void FormShow();
    void FormClose();
    void Q_EmpresaAfterScroll();
    void DBLookupComboBox1Change(int indice);
    void ExecutarDepoisThread(TThreadLeitura *thread);
    void TimerThreadTimer();
    void ReiniciarAutomaticamente();
    void AgendarReinicio();
    void LerConfiguracaoReinicio();
    void mostrarUltimaParada(const QString &texto, const QColor &cor);
    void mostrarAviso(const QString &texto);
    QLabel *novoRotuloLigacao();
    void pintarLigacao(QLabel *rotulo, const QString &nomeEndereco, LigacaoEquipamento::Estado estado,
                       const QString &detalhe, bool registrar);
    void IniciarThread();
    void pintarPainelInicio(const QColor &cor);
    // The band from the state: stopped, running, or running while a link is not up.
    void AtualizarFaixa();
    void mostrarProducao();
    std::optional<ProducaoDoDia::Item> lerItem(qint64 item);
    double linhaEscolhida() const;
    // The grid's rows read again, without the panel's figures (which the thread keeps).
    void reabrirGrade();
    void ajustarColunasGrade();
    // To the window (from the given line on), the day's file and linhaMonitorada.
    void anexarMonitoragem(const QList<QPair<QString, QDateTime>> &linhas, qsizetype primeiraNaJanela = 0);
    void anexarPendentes();
    void CriarArquivoMonitoragem();
    void gravarMonitoragem();
    void ouvirEventos();
    void aoErroThread(bool reiniciar);
    bool executando() const;

    // What the reading threads show, and the log lines of every other thread.
    std::shared_ptr<EventosLeitura> m_eventos;
    bool m_mostrada = false;
    bool m_inicioPendente = false;
    bool m_fechamentoPermitido = true;
    QTimer *m_atualizacaoGrade = nullptr;
    // A refresh came while the operator looked further down the grid.
    bool m_gradeAtrasada = false;
    QPointer<TThreadLeitura> m_threadEncerrando;

    QComboBox *DBLookupComboBox1 = nullptr;
    QDateEdit *cxDateEdit1 = nullptr;
    QLineEdit *edtestacao = nullptr;
    QLineEdit *edtprogresso = nullptr;
    QFrame *pnInicio = nullptr;
    QPushButton *btnInicio = nullptr;
    QToolButton *btnatualizar = nullptr;
    QToolButton *btnTabelaErros = nullptr;
    QTableView *cxGrid1DBTableView1 = nullptr;
    ModeloMainTable *m_modeloGrade = nullptr;
    QFrame *pnERROR_9999 = nullptr;
    QFrame *pnERROR_0005 = nullptr;
    QCheckBox *cbMonitorar = nullptr;
    MemoMonitoragem *mmMonitorar = nullptr;
    QCheckBox *cbReiniciaThread = nullptr;
    QTimer *TimerThread = nullptr;
    // The pause before a thread that ended by an error is started again: the configured one
    // first, then twice the one before while the restarts fail (0: the configured one next).
    QTimer *m_timerReinicio = nullptr;
    int m_pausaReinicioBase = 0;
    int m_pausaReinicio = 0;
    // When the running thread started: a run that lasted resets the pause.
    QElapsedTimer m_inicioThread;
    // A renewal's start is under way: it is retried until it takes.
    bool m_renovando = false;
    // The last stop's cause, or a Start warning, in red under the status.
    QLineEdit *edtUltimaParada = nullptr;
    QFrame *pnLigacoes = nullptr;
    FaixaEstado *pnEstado = nullptr;
    PainelProducao *pnProducao = nullptr;
    // The panel's figures; only the window's thread touches them.
    ProducaoDoDia m_producao;
    // The window's own copy: the reading thread's parser keeps its history for the boxes.
    std::optional<TBalanca> m_balancaAoVivo;
    void AcompanharPeso(const QString &texto, bool fluxo);
    // Boxes per minute fall while nothing comes: the panel is shown again now and then.
    QTimer *m_timerPainel = nullptr;
    QList<QPair<QPointer<LigacaoEquipamento>, QLabel *>> m_ligacoes;
    int m_intervaloReinicio;
    // The monitor log's daily file and the timer that writes its lines within a second.
    std::unique_ptr<ArquivoMonitoragem> m_arquivoMonitoragem;
    QTimer *m_timerGravacao = nullptr;
};

// The station window while it exists; cleared when it is freed.
extern TF_ProducaoAutomatizada *F_ProducaoAutomatizada;

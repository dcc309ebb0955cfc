#pragma once
// The reading thread: waits for each box reading from the line's equipment, checks it against
// the database, binds it to an order item, files it into its separation lot, records the box
// and answers the equipment; or records the failure and answers with the error.
#include "EventosLeitura.h"
#include "Excecao.h"
#include "InicioLeitura.h"
#include "LigacaoEquipamento.h"
#include "TBalanca.h"
#include "TDatabase.h"
#include "TDateTime.h"
#include "TParametrizacaoPeriferico.h"
#include "TextosRecebidos.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class ClientePlc;
class LigacaoClienteTcp;
class LigacaoEquipamento;
class LigacaoPortaSerial;
class LigacaoServidorTcp;
class PacoteDados;
class RecepcaoEquipamento;
class EstadoEtiqueta;
class LeiturasDaCorrida;
class TrabalhadorEtiquetas;
class TQuery;
struct TEtiqueta;

class TThreadLeitura : public QThread {
    Q_OBJECT
public:
    // On the window's thread: takes the selected line, copies the window's statements and
    // opens the line's links; what it has to show goes to eventos. The thread is started by the
    // window.
    TThreadLeitura(const InicioLeitura &inicio, std::shared_ptr<EventosLeitura> eventos);
    ~TThreadLeitura() override;

    void Terminate();
    bool Terminated() const { return m_terminar.load(); }
    bool Iniciada() const { return m_iniciada.load(); }
    void Start();

    // Clears the fields of one reading (any thread, before the cycle starts or inside it).
    void ZeraVariaveisThread();
    // Window's thread: closes the equipment links on Stop.
    void DesconectarThread();
    // Window's thread, on Stop: the PLC's ready signal off.
    void DesligarSinalPronto();

    const QString &Esteira() const { return vEsteira; }
    // Set up stopped before the thread could run (no scale parametrized, no serial port);
    // the window then frees the thread without starting it.
    bool CriacaoInterrompida() const { return m_criacaoInterrompida; }

    // Stores the port where the scale was found on the record's scale item; a blank name is
    // not stored. Database errors reach the caller.
    static void AtualizarPortaBalanca(const TParametrizacaoPeriferico &p, const QString &porta);

    // Set by the window before the start.
    QVariant utiliza_rendimento;
    double idioma = 0;

protected:
    void run() override;

private:
    friend class TesteThreadLeitura;

    // Creation and statements.
    void VerificarImpressora();
    void CriaConsultasThread(const InicioLeitura &inicio);
    void LiberaConsultasThread();
    void VerificarPerifericos(const InicioLeitura &inicio);
    void ConectarAplipack(const InicioLeitura &inicio);
    void ConectarTorfresma();
    bool PrepararBalancaELeitor();
    void CriaListaBalanca();
    void SetarConfiguracaoLeitor();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoBalanca();
    template <typename T> T *criarLigacao(const struct ConfiguracaoLigacao &configuracao);
    RecepcaoEquipamento Recepcao() const;
    void AvisarSemConexao(LigacaoClienteTcp *cliente);
    void CriarLinhaCriacao();

    // The PLC link (Asuan lines), set up at creation on the window's thread.
    void PrepararPlc(const InicioLeitura::Consulta &parametrosPlc);
    void CarregarParametrosPlc(const InicioLeitura::Consulta &parametrosPlc);
    bool AdicionarItensPlc();
    QList<QPair<int, QString>> ItensPlc() const;
    void PerderPlc(const QString &motivo);
    void ReconectarPlc();
    bool AdicionarItemPlc(int indice, const QString &nome);
    void FalhaCriacaoPlc(const QString &erro, const QString &causa);
    void DesconectarPlc();
    // Queued to the equipment thread: each write in order, each followed by its log line.
    struct EscritaPlc {
        int item;
        QString texto;
        QString linha;
    };
    // ultimas: Stop's own, after which no write handed over earlier is made.
    void EscreverPlc(const QList<EscritaPlc> &escritas, bool ultimas = false);

    // The cycle.
    void Execute();
    // The box's unit of work: what one reading writes, from the lot step to its log row,
    // stands or falls together, so a failure between them leaves no half-recorded box for
    // the controller's resend to double. Opened by DecidirCaixa and ended (confirmed or
    // undone) by the step that decides it, inside the one reading TratarLeitura owns it for.
    using UnidadeCaixa = std::optional<TDatabase::Transacao>;
    // One reading, from the equipment to its answer. False after a failure that ends the thread.
    bool TratarLeitura();
    void ProcessarLeitura(UnidadeCaixa &unidade);
    QString DecidirCaixa(UnidadeCaixa &unidade);
    static bool ConflitoEntreEstacoes(const ErroBancoDados &erro);
    QString DecidirCaixaOutraVez(const ErroBancoDados &conflito, UnidadeCaixa &unidade);
    void RecomecarCaixa(UnidadeCaixa &unidade);
    void TravarPreEtiqueta();
    // Reenvio: the exact resend of the reading of a box on record (its lote in loteReenviado).
    enum class PreEtiqueta { Livre, Recusada, Reenvio };
    PreEtiqueta ValidarPreEtiqueta(QString &loteReenviado);
    void ResponderReenvio(const QString &lote);
    void ConfirmarCaixa(UnidadeCaixa &unidade);
    bool CaixaGravada(double idLoteEntrada);
    void ValidarPesoEPecas();
    void BuscarOrdem();
    // The item the search found open was concluded by the time its lock was granted.
    bool ItemFechadoNaEspera() const;
    void ValidarLimites();
    // The box's rows, committed; then its label and the equipment's answer.
    void GravarCaixa(UnidadeCaixa &unidade);
    void ConcluirCaixa();
    void CaminhoErro(UnidadeCaixa &unidade);
    // mensagemRegistro: the failure row's message, when the failure has one of its own.
    void TratarFalhaGeral(UnidadeCaixa &unidade, const QString &causa, const QString &mensagemRegistro = QString());
    // The controller went before its reply was written: the box's rows may be stored already.
    class RespostaNaoEntregue : public Excecao {
    public:
        using Excecao::Excecao;
    };
    void Finalizar();
    // Window's thread: closes and frees the links.
    void FecharLigacoes();

    // Hand-over to the window's thread, queued without waiting.
    void Aguardando();
    void Sincronizar();
    // linhaGravada: the log row of the reading was written (and committed); the window's
    // figures take it and any box stored for the reading that they have not had yet.
    void ExecutaBotaoAtualizar(bool linhaGravada = true);
    void Monitorar(const QString &texto);
    // A warning nobody has to acknowledge: the monitor log and the window's warning line.
    void Avisar(const QString &aviso) const;
    std::function<void(const QString &)> DestinoAvisos() const;
    // The PLC's or the label printer's caption on the window's link line. Any thread.
    void MostrarLigacaoAvulsa(const QString &nomeEndereco, LigacaoEquipamento::Estado estado,
                              const QString &detalhe = QString()) const;
    QString NomeImpressora() const;
    QString NomePlc() const;
    void Status(const QString &texto);
    // The own scale's weight as the weighing window reads it, for the window's panel.
    void MostrarPesoBalanca(const QString &kg) const;

    // Equipment.
    QString LerEquipamento();
    QString LerTorfresma();
    QString LerBalancaELeitor();
    QString PesarNaJanela(const QString &leitor);
    QString ProximoPeso(TPesagemLeitura &pesagem);
    void LimparPortas();
    QString LerAplipack();
    QString MontarLeituraAplipack(const QString &texto);
    QString AguardarTextoFornecedor(int slot);
    QString LerAsuan();
    QString MontarLeituraAsuan(const QStringList &valores);
    QString FalhaLeituraPlc(const QString &erro, const QString &motivo);
    void AguardarMudancaDtr();
    // The connection the reading in hand came from; its replies go back on it.
    quint64 m_origemLeitura = 0;
    // The pre-label an equipment reading names (by number or by alphanumeric code): its line,
    // or ERROR_0004.
    bool BuscarPreEtiquetaDoEquipamento(const QString &condicao, const QString &parametro, const QVariant &valor);
    // The pre-label's line among the user's active automated lines, or ERROR_0014.
    bool ValidarLinhaDaPreEtiqueta();
    void AbrirLinhaProducao(double linha);
    // A field of the reading that must hold a whole number; anything else ends the thread.
    static qint64 InteiroDaLeitura(const QString &campo, const QString &nome);
    // The field as a whole number: digits only, blanks around them allowed.
    static bool LerInteiro(const QString &campo, qint64 &valor);
    // True when the reply went to the reading's own connection.
    bool ResponderEquipamento(const QString &resposta);
    // The pre-labels whose "200" this thread handed to the connection m_conexaoRespondidas:
    // the same reading from it again is a second reading, not a resend. One number per box
    // while one connection lasts.
    QSet<qint64> m_caixasRespondidas;
    quint64 m_conexaoRespondidas = 0;
    void LembrarCaixaRespondida();
    bool CaixaRespondidaNestaConexao() const;

    // Order resolution.
    void BuscaProduto(const QString &codigoProduto);
    void BuscaOrdemProducao(const QString &codigoProduto);
    void BuscaOrdemPrioridade();
    void AplicarDetalhesProduto();
    void CalculaDataProducao();
    void CalculaTara();
    void ControlesDestino();
    void VerificaQuantidadeProduzida();
public:
    double SugerePesoPadrao(const QVariant &codigoProduto);
private:

    // The box label.
    void ImprimeEtiquetaCaixa(int quantidade, const QString &numeroCaixa);
    // False when the thread was told to end first.
    bool AguardarEtiqueta(const EstadoEtiqueta &estado);
    struct TEtiqueta MontarEtiquetaCaixa(int quantidade, const QString &numeroCaixa);
    void DatasDaEtiqueta(struct TEtiqueta &etiqueta);
    void MovimentoDaEtiqueta(struct TEtiqueta &etiqueta);
    double BuscaLayoutImpressao();
public:
    // The label's tare: every part rounded to three decimals, halves away from zero.
    static double TaraDaEtiqueta(double tara, double carretilha, double gancheira, double agregado,
                                 double taraAgregadaValor);
    // The station's own numbers of the ready tag (DSR) and the data-ready tag (DTR); the data
    // tags are 0 to QtdeTagLeitura.
    static constexpr int kItemEscrita = 98;
    static constexpr int kItemIdentificador = 99;
private:

    // Boxes and lots.
    void ProcessaLoteSeparacao();
    void TravarDecisaoDeLote(const QString &chave);
    void AbrirPreEtiqueta(double sequencial, double preEtiqueta, double ordem, const QDate &dia);
    void ControlarPesoDaOrdem(double loteAtual, double totalPeso, double media, double quantidadeProduzir,
                              double sequencial, const QDate &dia);
    double AbrirNovoLote(double loteAtual, double sequencial, double quantidadeProduzir);
    void AtualizarPreEtiqueta(double lote, double sequenciaEtiqueta, double amostrasAutomaticas, double qtdAmostras,
                              double media, double quantidadeProduzir, double sequencial, const QDate &dia);
    bool ehAmostra(double sequenciaEtiqueta, double amostrasAutomaticas, double produzido, double limite,
                   double media, double quantidadeProduzir);
    QString GerarNumeroCaixa();
    void InserirLoteEntrada(const QString &numeroCaixa);
    void InserirProducaoSucesso(double id);
    void InserirProducaoErro(double id);
    // A row for a reading that ended the thread (no order).
    void InserirProducaoFalha(const QString &mensagem);
    void bindErroComum(double id);
    void IniciarTransacaoCaixa(UnidadeCaixa &unidade);
    static int EsperaTravaConfigurada();
    // A unit the server refused a statement of stays to be undone by DesfazerTransacaoCaixa.
    void ConfirmarTransacaoCaixa(UnidadeCaixa &unidade);
    void DesfazerTransacaoCaixa(UnidadeCaixa &unidade);
    // A reading as the log row can keep it.
    static QString TextoDoRegistro(const QString &leitura);
    QVariant preEtiquetaDoRegistro(bool mesmoInexistente) const;
    double NovoIdProducaoAutomatica();
    // The log row's number, drawn with the next round trip.
    static std::unique_ptr<TQuery> AdiantarIdProducaoAutomatica();
    // The server's clock for the reading in hand, asked once per reading: every date of one
    // box is the same instant.
    TDateTime AgoraDaCaixa();
    // A movement kind's species; the kinds do not change while the station runs.
    QString EspecieMovimento(const QVariant &tipoMovimento);
    void GravarOrdensCandidatas(TQuery &candidatas);

    // Where the window reads what this thread shows; shared with the label threads' warnings.
    const std::shared_ptr<EventosLeitura> m_eventos;
    // The texts the links received for this thread, filled on the links' threads.
    const std::shared_ptr<TextosRecebidos> m_textos = std::make_shared<TextosRecebidos>();
    std::atomic<bool> m_terminar{false};
    std::atomic<bool> m_iniciada{false};

    // The thread's own statements, copies of the window's.
    std::unique_ptr<TQuery> Q_DetalhesProduto, Q_OrdemProducao, Q_Prioridade_OP, Q_OrdemProducaoDefault,
        Q_InsereLoteEntrada, Q_Tara, Q_Aux, Q_InsereProducao_Automatica, Q_Layout_Ordem, Q_Layout, Q_Balanca,
        Q_ListaBalanca, Q_LinhaProducao, Q_ValidarEtiqueta, Q_DestinoOP, Q_LoteSeparacao, Q_PreEtiquetaQtdAmostra,
        Q_PreEtiqueta, Q_BuscaOPAtiva, Q_InsereLoteSeparacao, Q_AlteraPreEtiqueta;
    // The company parameters, reopened by every order search so the transaction hour is fresh.
    std::unique_ptr<TQuery> Q_Parametros;
    // The links this thread opened. They live on the window's thread, and only that thread sets
    // these pointers (creation, FecharLigacoes); the reading thread only reads them. This
    // thread owns them: FecharLigacoes frees them.
    QPointer<LigacaoServidorTcp> ssServerAutomatizacao;
    QPointer<LigacaoClienteTcp> ssClientAutomatizacao, ssClientBalanca;
    QPointer<LigacaoPortaSerial> ComPortLeitor, ComPortBalanca;
    QPointer<PacoteDados> DataPacketLeitor, DataPacketBalanca;
    std::vector<QPointer<LigacaoEquipamento>> FListaDeBalanca;
    bool m_listaCriada = false;
    // The reading thread's (the line is first opened at creation, before it runs): the clock of
    // the reading in hand (asked again for each reading), the
    // species read so far, and the line Q_LinhaProducao holds (a line's row does not change
    // while the station runs).
    std::optional<TDateTime> m_agoraDaCaixa;
    QHash<QString, QString> m_especiesMovimento;
    std::optional<double> m_linhaAberta;
    // The in-list of candidate orders as last written, and the session it was written in.
    QList<double> m_ordensCandidatas;
    int m_sessaoOrdensCandidatas = 0;
    bool m_criacaoInterrompida = false;
    TParametrizacaoPeriferico parametroPeriferico;
    bool parametrizado = false;
    TBalanca objBalanca;

    // The line selected in the window when the station started.
    double vLinhaSelecionada = 0;
    double vEmpresaSelecionada = 0;
    QString vDescricaoLinhaSelecionada;
    double vIdProcessoSelecionado = 0;
    double vAlmoxarifadoProcesso = 0;
    QString vNomeEstacao;
    // The station's label printer, from the window's production parameters.
    QString vPortaImpressora;
    QString vAgruparProcesso;
    double vProcessosIrmaos = 0;

    // The PLC link: created and connected on the window's thread before the thread runs; the
    // object takes calls from both threads (see ClientePlc).
    std::shared_ptr<ClientePlc> m_plc;
    QString TagServer, TagIdent, TagRead, TagWrite;
    int QtdeTagLeitura = 31;
    // The reading thread's: the connection was found lost (it is looked for again after
    // m_pausaPlcMs, doubled after each failed attempt), and the reason of the last read failure
    // recorded (a repeat is not recorded again).
    bool m_plcPerdido = false;
    int m_pausaPlcMs = 0;
    // The tag writes handed to the equipment thread, shared with them (they may run after the
    // thread has ended): how many are not made yet, and whether Stop has given its own. The lock
    // keeps a write from crossing Stop's: after Stop, the signals are Stop's to give.
    struct EscritasPlc {
        std::atomic<int> pendentes{0};
        std::mutex trava;
        bool encerradas = false;
    };
    const std::shared_ptr<EscritasPlc> m_escritasPlc = std::make_shared<EscritasPlc>();
    QString m_falhaPlc;
    // Since the last box read from the PLC.
    QElapsedTimer m_ultimaCaixaPlc;

    // Station and line.
    QString vEsteira;
    double vLinhaProducao = 0;
    double vEmpresaPreEtiqueta = 0;
    double vImprimiEtiquetaErro = 0;
    double vLimite = 0;
    // The reading thread's own: only its weighing window sets it.
    bool pesagemAtiva = false;
    bool vHabilitado_UE = false;

    // One reading.
    QString FRetorno, FStringAnterior, FCodigoProduto, FNumeroCaixa, FTemperatura, FTipoLinha, FPecas, FPeso,
        FPesoUN, FSequencialProduto, vERRO;

    // Order and box context.
    QString numero_op;
    // The order and item the details statement was opened for.
    double m_ordem = 0, m_item = 0;
    QVariant data_producao, data_impressa, data_Validade, data_abate;
    QString Operacao, v_origem, Origem, sexo, operacao_lote, numero_lote;
    double generica = 0, idioma_padrao = 0, parametro_lote = 0, codigo_almoxarifado = 0, tipo_movimento = 0;
    double peca_minima = 0, peca_maxima = 0, peso_minimo = 0, peso_maximo = 0;
    double p_tara = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0, tara_embalagem = 0, peso_embalagem_externa = 0,
        peso_embalagem_agregado = 0, taraAgregada = 0, vUtilizaEmbalagemPlastica = 0;
    TDateTime p_data;
    bool utilizaControlePC = false;
    double vIdProcesso = 0;
    bool layout_padrao = true, producao = false, reprocessa = false, reimpressao = false, reclassifica = false;
    bool validaPesoMinimoMaximo = false;
    double layout_impressao = 0;
    QString v_especieReprocessamento, v_especieReclassificacao;
    // The last label run of this station; its state outlives the label thread.
    std::shared_ptr<EstadoEtiqueta> v_gera_etiqueta;
    // The label path's answers that cannot change while the station runs (layouts, the
    // station's and the line's parameters): one per start, as this thread is; a label still
    // printing after the stop keeps its share.
    const std::shared_ptr<LeiturasDaCorrida> m_leiturasDaCorrida;
    // The run's label worker: made as run() starts and told to end as it ends (it frees itself);
    // used by this thread only.
    TrabalhadorEtiquetas *m_trabalhadorEtiquetas = nullptr;
    // The longest a box's statement waits for a lock another session holds ([banco]
    // espera_trava_ms of the local settings); 0 waits without bound.
    int m_esperaTravaMs = 0;
    QString v_especieMovimento;
    // The box number of the box just written, for its label.
    QString m_numeroCaixa;
    bool p_qtd_pc_definido = false;

    // Weights, kg.
    double Peso_Gravar = 0, vPesoPadraoReal = 0, pesopadraoMinimo = 0, pesopadraoMaximo = 0;
    double vIdLoteEntrada = 0;
    // The last box handed to the window's figures: a box is handed over once, whichever path
    // (its answer, its label's failure, a stop) reaches the window first.
    double m_lotePublicado = 0;
};

// The reading thread the window created last; cleared when the window closes.
extern QPointer<TThreadLeitura> ThreadLeituraAtual;

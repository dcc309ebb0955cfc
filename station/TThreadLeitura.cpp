// The reading thread's life: creation, the cycle loop, the error path, the general failure
// handler and the end, plus the calls it queues to the window's thread.
#include "TThreadLeitura.h"

#include "FraseParada.h"
#include "ImpressaoErro.h"
#include "ProducaoDoDia.h"

#include "Advertencia.h"
#include "ClientePlc.h"
#include "ConfiguracaoLocal.h"
#include "Excecao.h"
#include "Impressora.h"
#include "FormatoLocal.h"
#include "LeiturasDaCorrida.h"
#include "LigacaoEquipamento.h"
#include "ManipuladorExcecoes.h"
#include "MensagensErro.h"
#include "Rotinas.h"
#include "LigacaoClienteTcp.h"
#include "LigacaoPortaSerial.h"
#include "LigacaoServidorTcp.h"
#include "PacoteDados.h"
#include "PassagemEntreThreads.h"
#include "TGeraEtiquetaTesteira.h"
#include "TrabalhadorEtiquetas.h"
#include "TQuery.h"

#include <cmath>
#include <utility>

QPointer<TThreadLeitura> ThreadLeituraAtual;

using namespace MensagensErro;

// The received-text slots are this thread's own: what came for a thread before this one is not
// this one's to take, and its repeat guard must not hide the resend of a reading it never recorded.
TThreadLeitura::TThreadLeitura(const InicioLeitura &inicio, std::shared_ptr<EventosLeitura> eventos)
    : QThread(nullptr), m_eventos(std::move(eventos)), m_leiturasDaCorrida(std::make_shared<LeiturasDaCorrida>())
{
    FRetorno.clear();
    vLinhaSelecionada = inicio.linha;
    vEmpresaSelecionada = inicio.empresa;
    vDescricaoLinhaSelecionada = inicio.descricaoLinha;
    vEsteira = inicio.esteira;
    vImprimiEtiquetaErro = inicio.imprimeEtiquetaErro;
    // Line and process cannot change while the station runs, so the thread keeps their values.
    vIdProcessoSelecionado = inicio.idProcesso;
    vAlmoxarifadoProcesso = inicio.almoxarifadoProcesso;
    vAgruparProcesso = inicio.agruparProcesso;
    vProcessosIrmaos = inicio.processosIrmaos;
    vNomeEstacao = inicio.nomeEstacao;
    vPortaImpressora = inicio.portaImpressora;
    VerificarImpressora();
    m_esperaTravaMs = EsperaTravaConfigurada();
    CriaConsultasThread(inicio);
    if (vEsteira != QLatin1String("Asuan"))
        VerificarPerifericos(inicio);
    else
        PrepararPlc(inicio.Q_ParametrosPLC);
}

TThreadLeitura::~TThreadLeitura()
{
    PassagemEntreThreads::receber(this);
    // A thread whose set-up was interrupted never ran its end steps.
    FecharLigacoes();
}

// A printer that cannot print is told now, not at the first box: every box label would fail.
// The line still starts; the boxes are recorded and refused with ERROR_9992.
void TThreadLeitura::VerificarImpressora()
{
    const QString problema = ProblemaDestinoImpressora(vPortaImpressora);
    if (problema.isEmpty())
        return;
    const QString aviso = tr("Impressora de etiquetas da estação inutilizável (%1): as etiquetas das caixas não serão "
                             "impressas. Verifique a porta da impressora nos parâmetros da estação.")
                              .arg(problema);
    MostrarLigacaoAvulsa(NomeImpressora(), LigacaoEquipamento::Estado::Falhou, problema);
    Avisar(aviso);
}

void TThreadLeitura::Start()
{
    m_iniciada = true;
    start();
}

void TThreadLeitura::Terminate()
{
    m_terminar = true;
    m_textos->acordar();
    if (m_plc)
        m_plc->cancelarEspera();
}

void TThreadLeitura::CriaConsultasThread(const InicioLeitura &j)
{
    const auto copia = [](const InicioLeitura::Consulta &modelo) {
        auto q = std::make_unique<TQuery>(modelo.banco);
        q->SQL = modelo.sql;
        return q;
    };
    Q_Balanca = copia(j.Q_Balanca);
    Q_ListaBalanca = copia(j.Q_ListaBalanca);
    Q_DetalhesProduto = copia(j.Q_DetalhesProduto);
    Q_OrdemProducao = copia(j.Q_OrdemProducao);
    Q_Prioridade_OP = copia(j.Q_Prioridade_OP);
    Q_OrdemProducaoDefault = copia(j.Q_OrdemProducaoDefault);
    Q_InsereLoteEntrada = copia(j.Q_InsereLoteEntrada);
    Q_Tara = copia(j.Q_Tara);
    Q_Aux = copia(j.Q_Aux);
    Q_InsereProducao_Automatica = copia(j.Q_InsereProducao_Automatica);
    // Every row this thread writes names its station.
    Q_InsereProducao_Automatica->ParamByName(QStringLiteral("estacao")).AsString(j.nomeEstacao);
    Q_Layout_Ordem = copia(j.Q_Layout_Ordem);
    Q_Layout = copia(j.Q_Layout);
    Q_LinhaProducao = copia(j.Q_LinhaProducao);
    Q_ValidarEtiqueta = copia(j.Q_ValidarEtiqueta);
    Q_DestinoOP = copia(j.Q_DestinoOP);
    Q_LoteSeparacao = copia(j.Q_LoteSeparacao);
    Q_PreEtiquetaQtdAmostra = copia(j.Q_PreEtiquetaQtdAmostra);
    Q_InsereLoteSeparacao = copia(j.Q_InsereLoteSeparacao);
    Q_PreEtiqueta = copia(j.Q_PreEtiqueta);
    Q_AlteraPreEtiqueta = copia(j.Q_AlteraPreEtiqueta);
    Q_BuscaOPAtiva = copia(j.Q_BuscaOPAtiva);
    // The company parameters as the window opened them; the order search reopens them.
    Q_Parametros = copia(j.Q_Parametros);
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa")).setValue(j.empresaParametros);
    Q_Parametros->Open();
}

void TThreadLeitura::LiberaConsultasThread()
{
    for (auto *q : {&Q_DetalhesProduto, &Q_OrdemProducao, &Q_Prioridade_OP, &Q_OrdemProducaoDefault,
                    &Q_InsereLoteEntrada, &Q_Tara, &Q_Aux, &Q_InsereProducao_Automatica, &Q_Layout_Ordem,
                    &Q_Layout, &Q_Balanca, &Q_ListaBalanca, &Q_LinhaProducao, &Q_ValidarEtiqueta, &Q_DestinoOP,
                    &Q_LoteSeparacao, &Q_PreEtiquetaQtdAmostra, &Q_PreEtiqueta, &Q_BuscaOPAtiva,
                    &Q_InsereLoteSeparacao, &Q_AlteraPreEtiqueta, &Q_Parametros})
        q->reset();
}

void TThreadLeitura::ZeraVariaveisThread()
{
    vERRO.clear();
    FCodigoProduto.clear();
    FNumeroCaixa.clear();
    FTemperatura.clear();
    FTipoLinha.clear();
    FPecas.clear();
    FPeso.clear();
    FPesoUN.clear();
    FSequencialProduto.clear();
    FRetorno.clear();
    numero_op.clear();
    m_textos->guardar(TextosRecebidos::ComPortBalanca, QString());
    layout_padrao = true;
    data_producao = QVariant();
    data_Validade = QVariant();
    data_abate = QVariant();
    vIdLoteEntrada = 0;
    vPesoPadraoReal = 0;
    vIdProcesso = 0;
}

void TThreadLeitura::run()
{
    m_trabalhadorEtiquetas = TrabalhadorEtiquetas::Criar();
    {
        // A label still printing after the stop finishes on the worker, which then ends.
        struct Encerramento {
            TrabalhadorEtiquetas *&t;
            ~Encerramento() { std::exchange(t, nullptr)->encerrar(); }
        } encerramento{m_trabalhadorEtiquetas};
        Execute();
        Finalizar();
    }
    // The window's end handler and the deleteLater of the finished signal come after this.
    PassagemEntreThreads::entregar(this);
}

void TThreadLeitura::Execute()
{
    m_eventos->limparMonitoragem();
    Monitorar(QStringLiteral("Inicio Processo - Execute "));
    Aguardando();
    FStringAnterior.clear();
    Monitorar(QStringLiteral("Inicia While Inicial"));
    while (!Terminated()) {
        if (!TratarLeitura())
            return;
    }
}

bool TThreadLeitura::TratarLeitura()
{
    UnidadeCaixa unidade;
    try {
        Monitorar(QStringLiteral("ZeraVariaveisThread"));
        ZeraVariaveisThread();
        FRetorno = LerEquipamento();
        if (FRetorno.isEmpty() && vERRO.isEmpty())
            return true;
        if (!FRetorno.isEmpty())
            ProcessarLeitura(unidade);
        if (!vERRO.isEmpty())
            CaminhoErro(unidade);
        return true;
    } catch (const RespostaNaoEntregue &e) {
        // A row of its own, apart from the reading's error codes, so the grid says why.
        TratarFalhaGeral(unidade, e.mensagem(), QStringLiteral("Resposta não entregue: ") + e.mensagem());
    } catch (const ErroBancoDados &e) {
        // The server's words inside the station's sentence, so the operator reads which is which.
        TratarFalhaGeral(unidade, FraseParada::doBanco(e));
    } catch (const Excecao &e) {
        TratarFalhaGeral(unidade, e.mensagem());
    } catch (const std::exception &e) {
        TratarFalhaGeral(unidade, QString::fromUtf8(e.what()));
    } catch (...) {
        TratarFalhaGeral(unidade, QStringLiteral("Erro desconhecido"));
    }
    return false;
}

void TThreadLeitura::CaminhoErro(UnidadeCaixa &unidade)
{
    Monitorar(QStringLiteral("Processo de ERRO"));
    const double id = NovoIdProducaoAutomatica();
    const QString idTexto = FormatoLocal::atual().FloatToStr(id);
    Monitorar(QStringLiteral("Gerando Producao Automatica"));
    InserirProducaoErro(id);
    ConfirmarTransacaoCaixa(unidade);
    Monitorar(QStringLiteral("Producao Automatica Gerado"));
    // The printer that just failed the box's label would fail its error label too, and tell
    // the operator a second time.
    if (vImprimiEtiquetaErro == 1 && vERRO != ERROR_9992) {
        Monitorar(QStringLiteral("Inicio Impressao Erro"));
        const auto estado = ImpressaoErro(
            1, idTexto, idioma_padrao, Q_LinhaProducao->FieldByName(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO")).AsFloat(),
            vPortaImpressora, vNomeEstacao, DestinoAvisos(), *m_trabalhadorEtiquetas);
        if (estado)
            AguardarEtiqueta(*estado);
        Monitorar(QStringLiteral("Fim Impressao Erro"));
    }
    ResponderEquipamento(QStringLiteral("400: ") + vERRO);
    Aguardando();
    ExecutaBotaoAtualizar();
    Monitorar(QStringLiteral("Refresh Atualiza Tela"));
}

void TThreadLeitura::TratarFalhaGeral(UnidadeCaixa &unidade, const QString &causa, const QString &mensagemRegistro)
{
    m_eventos->publicarErroThread(true);
    // The row keeps the reading and the code set so far; the cause goes to the log and to the
    // window, where the operator reads why the line stopped.
    Monitorar(causa);
    m_eventos->publicarCausaParada(causa);
    bool gravada = false;
    try {
        DesfazerTransacaoCaixa(unidade);
        InserirProducaoFalha(mensagemRegistro);
        gravada = true;
    } catch (const Excecao &e) {
        Monitorar(e.mensagem());
    } catch (const std::exception &e) {
        Monitorar(QString::fromUtf8(e.what()));
    }
    ExecutaBotaoAtualizar(gravada);
}

int TThreadLeitura::EsperaTravaConfigurada()
{
    // Far above what a box waits for the live boxes of other stations ahead of it (about a
    // second with 16 stations on one item), so that only a session stuck inside its
    // transaction runs it out.
    constexpr int kPadraoMs = 5000;
    bool ok = false;
    const int ms = ConfiguracaoLocal::valor(QStringLiteral("banco/espera_trava_ms"), kPadraoMs).toInt(&ok);
    return ok && ms >= 0 ? ms : kPadraoMs;
}

void TThreadLeitura::IniciarTransacaoCaixa(UnidadeCaixa &unidade)
{
    TDatabase *banco = TDatabase::PorNome(QStringLiteral("Data_Base"));
    if (!banco)
        throw Excecao(QStringLiteral("Conexão \"Data_Base\" não encontrada"));
    unidade.emplace(*banco);
    // Local to the box's unit of work: the host's own statements on the session keep theirs
    // (inside a transaction the host left open, until that one ends). It goes with the unit's
    // first statement.
    Q_Aux->Close();
    Q_Aux->SQL = QStringList{QStringLiteral(" select set_config('lock_timeout', :espera, true)")};
    Q_Aux->ParamByName(QStringLiteral("espera")).AsString(QString::number(m_esperaTravaMs));
    Q_Aux->ExecSQLSemResposta();
}

void TThreadLeitura::ConfirmarTransacaoCaixa(UnidadeCaixa &unidade)
{
    if (!unidade)
        return;
    try {
        unidade->Confirmar();
    } catch (const ErroBancoDados &erro) {
        // A statement sent with the commit was refused: nothing of the unit stands, as when a
        // statement of it fails on its own, and its owner undoes it as such.
        if (erro.tipo() != ErroBancoDados::Tipo::Recusado)
            unidade.reset();
        throw;
    }
    unidade.reset();
}

void TThreadLeitura::DesfazerTransacaoCaixa(UnidadeCaixa &unidade)
{
    if (!unidade)
        return;
    struct Fim {
        UnidadeCaixa &u;
        ~Fim() { u.reset(); }
    } fim{unidade};
    Monitorar(QStringLiteral("Gravações da leitura desfeitas"));
    // The failure row must not name a box that no longer exists: the resend would be
    // refused as already boxed.
    vIdLoteEntrada = 0;
    // The in-list written inside it is undone too.
    m_sessaoOrdensCandidatas = 0;
    unidade->Desfazer();
}

void TThreadLeitura::Finalizar()
{
    pesagemAtiva = false;
    // The link pointers belong to the window's thread, where Stop reads them; this object lives
    // there, and the queued call runs before the finished signal's deleteLater.
    PassagemEntreThreads::naFila(this, [this] { FecharLigacoes(); });
    LiberaConsultasThread();
    m_terminar = true;
}

void TThreadLeitura::Status(const QString &texto) { m_eventos->publicarStatus(texto); }

void TThreadLeitura::Aguardando()
{
    if (vEsteira == QLatin1String("Aplipack"))
        Status(tr("ERP Disponível - Aguardando Retorno Server Aplipack..."));
    else if (vEsteira == QLatin1String("Asuan")) {
        EscreverPlc({{kItemEscrita, QStringLiteral("1"), QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 1")}});
        Status(tr("ERP Disponível - Aguardando Retorno..."));
    }
    else
        Status(tr("ERP Disponível - Aguardando..."));
}

void TThreadLeitura::Sincronizar()
{
    if (vEsteira == QLatin1String("Aplipack"))
        Status(tr("Executando Processo..."));
    else if (vEsteira == QLatin1String("Asuan")) {
        // The log names the read tag for the identifier's reset, as the line's people know it.
        EscreverPlc({{kItemEscrita, QStringLiteral("0"), QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 0")},
                     {kItemIdentificador, QStringLiteral("0"), QStringLiteral("DTR: ") + TagRead + QStringLiteral(" = 0")}});
        Status(tr("Processando Retorno..."));
    }
    else
        Status(tr("Lendo Peso..."));
}

void TThreadLeitura::ExecutaBotaoAtualizar(bool linhaGravada)
{
    // What was recorded, read from this thread's own fields and statement before the next
    // reading changes them; the window keeps its figures with it and never asks the thread.
    QList<RegistroProducao> registros;
    if (vIdLoteEntrada > 0 && vIdLoteEntrada != m_lotePublicado) {
        m_lotePublicado = vIdLoteEntrada;
        RegistroProducao caixa;
        caixa.linha = vLinhaProducao;
        caixa.lote = qint64(vIdLoteEntrada);
        caixa.peso = Peso_Gravar;
        caixa.ordem = qint64(m_ordem);
        caixa.item = qint64(m_item);
        registros << caixa;
    }
    if (linhaGravada && Q_InsereProducao_Automatica) {
        TQuery &linha = *Q_InsereProducao_Automatica;
        RegistroProducao erro;
        erro.erro = linha.ParamByName(QStringLiteral("mensagem_erro")).Value().toString();
        erro.id = linha.ParamByName(QStringLiteral("id_producao_automatica")).Value().toLongLong();
        erro.linha = linha.ParamByName(QStringLiteral("id_linha_producao")).Value().toDouble();
        erro.peso = ProducaoDoDia::pesoDaLeitura(linha.ParamByName(QStringLiteral("string_plc")).Value().toString());
        // A box's own row went over as its box.
        if (erro.erro != QLatin1String("Gerado Lote Entrada"))
            registros << erro;
    }
    m_eventos->publicarRegistros(registros);
}

void TThreadLeitura::MostrarPesoBalanca(const QString &kg) const
{
    double quilos = 0;
    if (!FormatoLocal::atual().TryStrToFloat(kg, quilos) || !std::isfinite(quilos))
        return;
    m_eventos->publicarPesoBalanca(quilos);
}

void TThreadLeitura::Monitorar(const QString &texto) { m_eventos->monitorar(texto); }

void TThreadLeitura::Avisar(const QString &aviso) const { Advertencia::mostrar(aviso, DestinoAvisos()); }

void TThreadLeitura::MostrarLigacaoAvulsa(const QString &nomeEndereco, LigacaoEquipamento::Estado estado,
                                         const QString &detalhe) const
{
    m_eventos->publicarLigacaoAvulsa(nomeEndereco, estado, detalhe);
}

QString TThreadLeitura::NomeImpressora() const { return tr("Impressora") + QLatin1Char(' ') + vPortaImpressora.trimmed(); }

QString TThreadLeitura::NomePlc() const
{
    return TagServer.isEmpty() ? tr("PLC") : tr("PLC") + QLatin1Char(' ') + TagServer;
}

std::function<void(const QString &)> TThreadLeitura::DestinoAvisos() const
{
    return [eventos = m_eventos](const QString &aviso) { eventos->publicarAviso(aviso); };
}

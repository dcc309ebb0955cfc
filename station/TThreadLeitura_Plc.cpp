// The PLC of an Asuan line: its tags set up at the thread's creation, the reading of one box
// from the data tags when the PLC raises its data-ready flag, the ready and acknowledge
// signals written from the equipment thread, and the disconnection on Stop.
#include "TThreadLeitura.h"

#include "Advertencia.h"
#include "ClientePlc.h"
#include "MensagensErro.h"
#include "PassagemEntreThreads.h"
#include "TQuery.h"
#include "TextoAnsi.h"
#include "ThreadEquipamento.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

using namespace MensagensErro;

namespace {

// The longest a reading pass waits for the data-ready flag to change before it reads the flag
// again. A change, or a stop (which cancels the wait), ends it at once.
constexpr int kEsperaDtrMs = 1000;
// Right after a box the flag goes 1 -> 0 (the station's reset) -> 1 (the PLC's next box) within a
// few milliseconds when the window's thread was busy; a server that samples the flag for its
// subscription may see no change at all. For a while after each box the waits are this short.
constexpr int kEsperaAposCaixaMs = 50;
constexpr qint64 kJanelaAposCaixaMs = 1000;
// How long a pass without a PLC waits on the stop flag before looking again.
constexpr int kEsperaParadaMs = 1000;
// The pauses between attempts to find a lost PLC again.
constexpr int kPausaReconexaoPlcMinimaMs = 500;
constexpr int kPausaReconexaoPlcMaximaMs = 10000;

} // namespace

void TThreadLeitura::PrepararPlc(const InicioLeitura::Consulta &parametrosPlc)
{
    QtdeTagLeitura = 31;
    // The error path reads the line's error label layout from here.
    AbrirLinhaProducao(vLinhaSelecionada);
    try {
        m_plc = std::make_shared<ClientePlc>();
        CarregarParametrosPlc(parametrosPlc);
    } catch (const Excecao &e) {
        m_plc.reset();
        FalhaCriacaoPlc(ERROR_9994, e.mensagem());
        return;
    }
    try {
        m_plc->conectar(TagServer);
    } catch (const Excecao &e) {
        FalhaCriacaoPlc(ERROR_9995, e.mensagem());
        Avisar(ERROR_9995);
        return;
    }
    if (const QString recusa = m_plc->recusaNomesItens(); !recusa.isEmpty())
        Monitorar(QStringLiteral("PLC: nomes dos itens não listados: ") + recusa);
    if (!AdicionarItensPlc())
        return;
    MostrarLigacaoAvulsa(NomePlc(), LigacaoEquipamento::Estado::Conectada);
    // Watching the flag from now on, so that no change between the first read and the first
    // wait goes unseen.
    try {
        m_plc->aguardarMudanca(kItemIdentificador, 0);
    } catch (const ErroPlc &e) {
        FalhaCriacaoPlc(ERROR_9996, e.mensagem());
        return;
    }
    // A DTR pulse shorter than the server's sampling may pass unseen: the times are on record.
    const auto amostragem = m_plc->amostragemMs(kItemIdentificador);
    Monitorar(QStringLiteral("PLC: mudanças a cada %1 ms, DTR amostrada a cada %2")
                  .arg(m_plc->intervaloMudancasMs())
                  .arg(amostragem ? QString::number(*amostragem) + QStringLiteral(" ms") : QStringLiteral("(não informado)")));
}

void TThreadLeitura::CarregarParametrosPlc(const InicioLeitura::Consulta &parametrosPlc)
{
    TQuery q(parametrosPlc.banco);
    q.SQL = parametrosPlc.sql;
    q.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(vEmpresaSelecionada);
    q.ParamByName(QStringLiteral("estacao")).AsString(vNomeEstacao);
    q.Open();
    if (q.IsEmpty())
        throw Excecao(QStringLiteral("Estação \"") + vNomeEstacao + QStringLiteral("\" sem parâmetros de PLC"));
    TagServer = q.FieldByName(QStringLiteral("PLC_TAG_SERVER")).AsString();
    TagIdent = q.FieldByName(QStringLiteral("PLC_TAG_IDENTIFICADOR")).AsString();
    TagRead = q.FieldByName(QStringLiteral("PLC_TAG_READ_ITEM1")).AsString();
    TagWrite = q.FieldByName(QStringLiteral("PLC_TAG_WRITE_ITEM1")).AsString();
}

// The ready tag, the data-ready tag, then the data tags.
QList<QPair<int, QString>> TThreadLeitura::ItensPlc() const
{
    QList<QPair<int, QString>> itens{{kItemEscrita, TagWrite}, {kItemIdentificador, TagIdent}};
    for (int i = 0; i <= QtdeTagLeitura; ++i)
        itens.append({i, TagRead + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')});
    return itens;
}

bool TThreadLeitura::AdicionarItensPlc()
{
    try {
        for (const auto &[indice, nome] : ItensPlc()) {
            if (!AdicionarItemPlc(indice, nome))
                return false;
        }
        const int esperados = QtdeTagLeitura + 3;
        if (m_plc->quantidadeItens() != esperados)
            throw Excecao(QStringLiteral("%1 itens registrados, %2 esperados").arg(m_plc->quantidadeItens()).arg(esperados));
    } catch (const std::exception &e) {
        FalhaCriacaoPlc(ERROR_9993, MensagemDaExcecao(e));
        return false;
    }
    return true;
}

bool TThreadLeitura::AdicionarItemPlc(int indice, const QString &nome)
{
    try {
        m_plc->adicionarItem(indice, nome);
        return true;
    } catch (const ErroPlc &e) {
        FalhaCriacaoPlc(ERROR_9996, e.mensagem());
        return false;
    }
}

// The failure is on record and the thread is not started: without its PLC it would have
// nothing to read.
void TThreadLeitura::FalhaCriacaoPlc(const QString &erro, const QString &causa)
{
    vERRO = erro;
    m_eventos->publicarErroThread(false);
    Monitorar(causa);
    MostrarLigacaoAvulsa(NomePlc(), LigacaoEquipamento::Estado::Falhou, causa);
    m_eventos->publicarCausaParada(NomePlc() + QStringLiteral(": ") + causa);
    CriarLinhaCriacao();
    m_criacaoInterrompida = true;
}

void TThreadLeitura::CriarLinhaCriacao()
{
    const double id = NovoIdProducaoAutomatica();
    TQuery &q = *Q_InsereProducao_Automatica;
    q.ParamByName(QStringLiteral("id_producao_automatica")).AsFloat(id);
    q.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(vLinhaSelecionada);
    q.ParamByName(QStringLiteral("mensagem_erro")).AsString(vERRO);
    for (const char *nulo : {"id_pre_etiqueta", "id_lote_entrada", "data_producao", "string_plc", "id_tabela_pcp"})
        q.ParamByName(QString::fromLatin1(nulo)).Clear();
    q.ExecSQL();
}

void TThreadLeitura::DesligarSinalPronto()
{
    if (m_plc && m_plc->conectado())
        EscreverPlc({{kItemEscrita, QStringLiteral("0"), QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 0")}}, true);
}

void TThreadLeitura::DesconectarPlc()
{
    if (!m_plc)
        return;
    // A PLC that failed keeps its failure on the link line.
    const bool estavaConectado = m_plc->conectado() && !m_plcPerdido && !m_criacaoInterrompida;
    for (const QString &falha : m_plc->desconectar())
        Monitorar(QStringLiteral("Desconexão do PLC: ") + falha);
    if (estavaConectado)
        MostrarLigacaoAvulsa(NomePlc(), LigacaoEquipamento::Estado::Fechada);
}

// The reading thread goes on with the box while its writes are made; Stop's own write (on the
// window's thread, before the PLC is disconnected) is made at once.
void TThreadLeitura::EscreverPlc(const QList<EscritaPlc> &escritas, bool ultimas)
{
    if (!m_plc)
        return;
    ++m_escritasPlc->pendentes;
    const auto escrever = [plc = m_plc, eventos = m_eventos, escritas, ultimas, estado = m_escritasPlc] {
        const auto feita = qScopeGuard([&] { --estado->pendentes; });
        std::lock_guard<std::mutex> trava(estado->trava);
        // After Stop the link is closed and the signals are Stop's to give.
        if (estado->encerradas || !plc->conectado())
            return;
        estado->encerradas = ultimas;
        for (const EscritaPlc &escrita : escritas) {
            try {
                plc->escrever(escrita.item, escrita.texto);
                eventos->monitorar(escrita.linha);
            } catch (const ErroPlc &e) {
                eventos->monitorar(QStringLiteral("Falha na escrita ao PLC (") + escrita.linha + QStringLiteral("): ")
                                   + e.mensagem());
            }
        }
    };
    if (QThread::currentThread() == thread())
        escrever();
    else
        PassagemEntreThreads::naFila(ThreadEquipamento::abrigo(), escrever);
}

QString TThreadLeitura::LerAsuan()
{
    if (m_plc && m_plcPerdido) {
        ReconectarPlc();
        return {};
    }
    // Closed by Stop, which is ending the thread.
    if (!m_plc || !m_plc->conectado()) {
        while (!Terminated())
            m_textos->esperar([this] { return Terminated(); }, kEsperaParadaMs);
        return {};
    }
    Monitorar(QStringLiteral("Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\""));
    QString flag = QStringLiteral("0");
    try {
        flag = m_plc->ler(kItemIdentificador);
    } catch (const ErroPlc &e) {
        return FalhaLeituraPlc(ERROR_9996, e.mensagem());
    }
    Monitorar(QStringLiteral("Valor DTR = ") + flag);
    QString leitura;
    if (flag == QLatin1String("1")) {
        Monitorar(QStringLiteral("Try Balança DATA"));
        QList<int> dados;
        for (int k = 0; k <= QtdeTagLeitura; ++k)
            dados << k;
        try {
            // The 32 tags in one request: the box is read whole or not at all.
            leitura = MontarLeituraAsuan(m_plc->lerVarios(dados));
        } catch (const ErroPlc &e) {
            return FalhaLeituraPlc(ERROR_9997, e.mensagem());
        }
        Monitorar(QStringLiteral("String Lida Atual = ") + leitura);
        Monitorar(QStringLiteral("FStringAnterior = ") + FStringAnterior);
        if (leitura == FStringAnterior && !leitura.isEmpty()) {
            // Until the station's own reset has been written, the PLC still shows the box just
            // handled. After it, the same box offered again (sent round again, or resent by a
            // PLC after its own restart) records nothing new, but its dialogue ends as a box's
            // does, or the PLC would wait for the reset with its next box.
            if (m_escritasPlc->pendentes == 0) {
                Monitorar(QStringLiteral("Caixa repetida (igual à anterior): nada gravado, DTR e DSR reiniciados"));
                Sincronizar();
                Aguardando();
            }
            leitura.clear();
        }
        Monitorar(QStringLiteral("Valor Retorno Balanca: ") + leitura);
    }
    m_falhaPlc.clear();
    if (leitura.isEmpty())
        AguardarMudancaDtr();
    else
        m_ultimaCaixaPlc.start();
    return leitura;
}

// One character code per tag; an empty tag adds nothing, nor does code 0, which is how a PLC
// whose tags are bytes leaves the tags after the end of a shorter reading.
QString TThreadLeitura::MontarLeituraAsuan(const QStringList &valores)
{
    QByteArray caracteres;
    for (qsizetype k = 0; k < valores.size(); ++k) {
        const QString &v = valores.at(k);
        Monitorar(QStringLiteral("\"GetValue myitemdata") + QString::number(k) + QStringLiteral("\" : valor retornado ")
                  + v);
        if (v.isEmpty())
            continue;
        bool numero = false;
        const double codigo = v.trimmed().toDouble(&numero);
        if (!numero || codigo < 0 || codigo > 255 || codigo != std::floor(codigo))
            throw ErroPlc(QStringLiteral("Tag %1: \"%2\" não é um código de caractere").arg(k).arg(v));
        if (codigo != 0)
            caracteres += char(int(codigo));
    }
    return TextoAnsi::decodificar(caracteres);
}

// A failed read is recorded once: while the same failure repeats, the station only waits for
// the flag to change (and finds a lost connection there).
QString TThreadLeitura::FalhaLeituraPlc(const QString &erro, const QString &motivo)
{
    // Stop closed the link under the read.
    if (Terminated() || !m_plc->conectado())
        return {};
    if (motivo == m_falhaPlc) {
        AguardarMudancaDtr();
        return {};
    }
    m_falhaPlc = motivo;
    Monitorar(QStringLiteral("Falha na leitura do PLC: ") + motivo);
    vERRO = erro;
    return {};
}

void TThreadLeitura::AguardarMudancaDtr()
{
    if (Terminated())
        return;
    const bool aposCaixa = m_ultimaCaixaPlc.isValid() && m_ultimaCaixaPlc.elapsed() < kJanelaAposCaixaMs;
    try {
        m_plc->aguardarMudanca(kItemIdentificador, aposCaixa ? kEsperaAposCaixaMs : kEsperaDtrMs);
    } catch (const ErroPlc &e) {
        if (Terminated() || !m_plc->conectado())
            return;
        PerderPlc(e.mensagem());
    }
}

// A loss is recorded once (ERROR_9996), unless a failed read of this loss already was.
void TThreadLeitura::PerderPlc(const QString &motivo)
{
    m_plcPerdido = true;
    m_pausaPlcMs = kPausaReconexaoPlcMinimaMs;
    Monitorar(QStringLiteral("Conexão com o PLC perdida: ") + motivo);
    Status(tr("Conexão com o PLC perdida - reconectando..."));
    MostrarLigacaoAvulsa(NomePlc(), LigacaoEquipamento::Estado::Aguardando, tr("reconectando: %1").arg(motivo));
    if (m_falhaPlc.isEmpty())
        vERRO = ERROR_9996;
    m_falhaPlc = motivo;
}

// While the line runs, the PLC is looked for again, each pause twice the one before; once it
// answers, its items are registered again and the dialogue resumes with DSR = 1.
void TThreadLeitura::ReconectarPlc()
{
    if (m_textos->esperar([this] { return Terminated(); }, m_pausaPlcMs))
        return;
    try {
        for (const QString &falha : m_plc->desconectar())
            Monitorar(QStringLiteral("Desconexão do PLC: ") + falha);
        m_plc->conectar(TagServer);
        for (const auto &[indice, nome] : ItensPlc())
            m_plc->adicionarItem(indice, nome);
        m_plc->aguardarMudanca(kItemIdentificador, 0);
    } catch (const std::exception &e) {
        Monitorar(QStringLiteral("Nova conexão com o PLC falhou (próxima tentativa em %1 ms): %2")
                      .arg(std::min(m_pausaPlcMs * 2, kPausaReconexaoPlcMaximaMs))
                      .arg(MensagemDaExcecao(e)));
        m_pausaPlcMs = std::min(m_pausaPlcMs * 2, kPausaReconexaoPlcMaximaMs);
        MostrarLigacaoAvulsa(NomePlc(), LigacaoEquipamento::Estado::Aguardando,
                             tr("reconectando: %1").arg(MensagemDaExcecao(e)));
        return;
    }
    m_plcPerdido = false;
    m_falhaPlc.clear();
    Monitorar(QStringLiteral("Conexão com o PLC restabelecida: ") + TagServer);
    MostrarLigacaoAvulsa(NomePlc(), LigacaoEquipamento::Estado::Conectada);
    Aguardando();
}

// The thread's equipment: the links it opens at creation, the wait for each reading and the
// replies to the conveyor.
#include "TThreadLeitura.h"

#include "RotinasBalanca.h"
#include "RotinasPorta.h"
#include "Excecao.h"
#include "LigacaoClienteTcp.h"
#include "LigacaoEquipamento.h"
#include "LigacaoPortaSerial.h"
#include "LigacaoServidorTcp.h"
#include "PacoteDados.h"
#include "MensagensErro.h"
#include "TQuery.h"
#include "TextoAnsi.h"
#include "FormatoLocal.h"

#include <cmath>

using namespace MensagensErro;

namespace {

// How long one wait on the text slots lasts before the thread looks at its stop flag again;
// a stored text or a stop request wakes it at once.
constexpr int kEsperaMaximaMs = 1000;

} // namespace

void TThreadLeitura::DesconectarThread()
{
    if (vEsteira == QLatin1String("Asuan")) {
        DesconectarPlc();
    } else if (vEsteira == QLatin1String("Aplipack")) {
        DesconectarPeriferico(ssClientAutomatizacao.data());
    } else if (vEsteira == QLatin1String("Torfresma")) {
        DesconectarPeriferico(ssServerAutomatizacao.data());
    } else {
        DesconectarPeriferico(ComPortLeitor.data());
        DesconectarPeriferico(ComPortBalanca.data());
        DesconectarPeriferico(ssClientBalanca.data());
    }
}

void TThreadLeitura::FecharLigacoes()
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::vector<QPointer<QObject>> ligacoes{ssServerAutomatizacao.data(), ssClientAutomatizacao.data(),
                                            ssClientBalanca.data(),       ComPortLeitor.data(),
                                            ComPortBalanca.data(),        DataPacketLeitor.data(),
                                            DataPacketBalanca.data()};
    for (const QPointer<LigacaoEquipamento> &entrada : FListaDeBalanca)
        ligacoes.emplace_back(entrada.data());
    ssServerAutomatizacao = nullptr;
    ssClientAutomatizacao = ssClientBalanca = nullptr;
    ComPortLeitor = ComPortBalanca = nullptr;
    DataPacketLeitor = DataPacketBalanca = nullptr;
    FListaDeBalanca.clear();
    for (const QPointer<QObject> &objeto : ligacoes) {
        if (!objeto)
            continue;
        DesconectarPeriferico(qobject_cast<LigacaoEquipamento *>(objeto.data()));
        // Now, not later: the window that frees this thread may be the module's last event.
        delete objeto.data();
    }
}

QString TThreadLeitura::LerEquipamento()
{
    vERRO.clear();
    if (vEsteira == QLatin1String("Torfresma"))
        return LerTorfresma();
    if (vEsteira == QLatin1String("Aplipack"))
        return LerAplipack();
    if (vEsteira != QLatin1String("Asuan"))
        return LerBalancaELeitor();
    return LerAsuan();
}

QString TThreadLeitura::LerTorfresma()
{
    const QString texto = AguardarTextoFornecedor(TextosRecebidos::ServidorAutomatizacao);
    if (texto.isEmpty())
        return {};
    if (texto.contains(QLatin1String("ERRO10")))
        vERRO = ERROR_0026;
    else if (texto.contains(QLatin1String("ERRO11")))
        vERRO = ERROR_0027;
    else if (texto.contains(QLatin1String("ERRO1")))
        vERRO = ERROR_0024;
    else if (texto.contains(QLatin1String("ERRO2")))
        vERRO = ERROR_0025;
    const QString leitura = texto != FStringAnterior ? texto : QString();
    m_textos->guardar(TextosRecebidos::ControleValor, texto);
    return leitura;
}

// The next supplier message that differs from the last one taken, oldest first; empty when
// told to end. A message equal to the last one taken is the controller sending the same box
// again after its answer, and is not taken (the resend guard).
QString TThreadLeitura::AguardarTextoFornecedor(int slot)
{
    TextosRecebidos &textos = *m_textos;
    TextosRecebidos::Mensagem mensagem;
    const auto pronto = [&] { return Terminated() || textos.retirarMensagem(TextosRecebidos::Slot(slot), mensagem); };
    for (;;) {
        while (!textos.esperar(pronto, kEsperaMaximaMs)) {
        }
        if (Terminated())
            return {};
        const QString texto = mensagem.texto.trimmed();
        if (texto.isEmpty() || texto == textos.ler(TextosRecebidos::ControleValor))
            continue;
        m_origemLeitura = mensagem.origem;
        return texto;
    }
}

QString TThreadLeitura::LerAplipack()
{
    const QString texto = AguardarTextoFornecedor(TextosRecebidos::ClienteAutomatizacao);
    if (texto.isEmpty())
        return {};
    if (texto.contains(QLatin1String("NO LEIDO")))
        vERRO = ERROR_0023;
    QString leitura = texto != FStringAnterior ? texto : QString();
    m_textos->guardar(TextosRecebidos::ControleValor, texto);
    if (!vERRO.isEmpty())
        return leitura;
    if (Terminated())
        return {};
    const QString montada = MontarLeituraAplipack(texto);
    // A refused message goes on as it was received.
    return vERRO.isEmpty() ? montada : leitura;
}

// An Aplipack message: positions 3 to 9 the pre-label's code, 11 to 16 the product, 17 to 19
// a character and the pieces, 21 to 25 the weight in kilograms with a point.
QString TThreadLeitura::MontarLeituraAplipack(const QString &t)
{
    const FormatoLocal &formato = FormatoLocal::atual();
    const QString codigo = t.mid(2, 7);
    QString pesoTexto = t.mid(20, 5);
    const int ponto = pesoTexto.indexOf(QLatin1Char('.'));
    if (ponto >= 0)
        pesoTexto.replace(ponto, 1, QLatin1Char(','));
    double quilos = 0;
    if (!formato.TryStrToFloat(pesoTexto, quilos) || !std::isfinite(quilos))
        throw Excecao(QStringLiteral("'%1' não é um peso válido").arg(t.mid(20, 5)));
    const QString gramas = formato.FloatToStr(quilos * 1000);
    // Seven zeros are an unread label too.
    if (codigo.trimmed().isEmpty() || codigo == QLatin1String("0000000")) {
        vERRO = ERROR_0001;
        return {};
    }
    if (!BuscarPreEtiquetaDoEquipamento(QStringLiteral(" where  pe.id_alfa    = :vIdAlfanumerico      "),
                                        QStringLiteral("vIdAlfanumerico"), codigo))
        return {};
    const QString preEtiqueta = Q_Aux->FieldByName(QStringLiteral("id_pre_etiqueta")).AsString();
    if (!ValidarLinhaDaPreEtiqueta())
        return {};
    const qint64 produto = InteiroDaLeitura(t.mid(10, 6), QStringLiteral("produto"));
    return QString::number(produto).rightJustified(9, QLatin1Char('0'))
        + preEtiqueta.rightJustified(10, QLatin1Char('0')) + QStringLiteral("R1") + t.mid(16, 3)
        + QLatin1Char('%') + gramas + QLatin1Char('g');
}

bool TThreadLeitura::BuscarPreEtiquetaDoEquipamento(const QString &condicao, const QString &parametro,
                                                    const QVariant &valor)
{
    Q_Aux->Close();
    Q_Aux->SQL = QStringList{QStringLiteral(" select pe.id_pre_etiqueta                           "),
                             QStringLiteral("      , pe.id_linha_producao                         "),
                             QStringLiteral("      , pe.amostra                                   "),
                             QStringLiteral("      , pe.data_coleta_amostra                       "),
                             QStringLiteral("   from orvex_pcp.pre_Etiqueta pe                    "),
                             condicao};
    Q_Aux->ParamByName(parametro).setValue(valor);
    Q_Aux->Open();
    if (Q_Aux->IsEmpty()) {
        vERRO = ERROR_0004;
        return false;
    }
    vLinhaProducao = Q_Aux->FieldByName(QStringLiteral("id_linha_producao")).AsFloat();
    return true;
}

void TThreadLeitura::AbrirLinhaProducao(double linha)
{
    if (m_linhaAberta == linha && Q_LinhaProducao->Active())
        return;
    m_linhaAberta.reset();
    Q_LinhaProducao->Close();
    Q_LinhaProducao->ParamByName(QStringLiteral("id_linha_producao")).AsFloat(linha);
    Q_LinhaProducao->Open();
    m_linhaAberta = linha;
}

bool TThreadLeitura::ValidarLinhaDaPreEtiqueta()
{
    AbrirLinhaProducao(vLinhaProducao);
    if (Q_LinhaProducao->IsEmpty()) {
        vERRO = ERROR_0014;
        return false;
    }
    vImprimiEtiquetaErro = Q_LinhaProducao->FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsFloat();
    return true;
}

void TThreadLeitura::LembrarCaixaRespondida()
{
    if (m_conexaoRespondidas != m_origemLeitura) {
        m_caixasRespondidas.clear();
        m_conexaoRespondidas = m_origemLeitura;
    }
    m_caixasRespondidas.insert(qint64(ConverterNumero(FNumeroCaixa, 0)));
}

bool TThreadLeitura::CaixaRespondidaNestaConexao() const
{
    return m_conexaoRespondidas == m_origemLeitura && m_caixasRespondidas.contains(qint64(ConverterNumero(FNumeroCaixa, 0)));
}

bool TThreadLeitura::ResponderEquipamento(const QString &resposta)
{
    if (vEsteira != QLatin1String("Torfresma"))
        return false;
    // Stopped while the reading was processed: its links are closing, and a reading whose rows
    // are stored is no failure to record; the controller's resend gets the answer.
    if (Terminated()) {
        Monitorar(QStringLiteral("Resposta não enviada, estação parada: ") + resposta);
        return false;
    }
    if (ssServerAutomatizacao && ssServerAutomatizacao->enviarPara(TextoAnsi::codificar(resposta), m_origemLeitura))
        return true;
    // The reading's controller has gone but another is connected: that one never sent it.
    if (ssServerAutomatizacao && ssServerAutomatizacao->clientesConectados() > 0) {
        Monitorar(QStringLiteral("Resposta não entregue, a conexão da leitura foi encerrada: ") + resposta);
        return false;
    }
    throw RespostaNaoEntregue(
        QStringLiteral("O controlador da esteira desconectou antes de receber a resposta \"%1\"").arg(resposta));
}

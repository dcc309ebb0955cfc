// The thread's equipment: the links it opens at creation, the wait for each reading and the
// replies to the conveyor.
#include "TThreadLeitura.h"

#include "Advertencia.h"
#include "Excecao.h"
#include "FabricaLigacoes.h"
#include "LigacaoEquipamento.h"
#include "MensagensErro.h"
#include "TF_ProducaoAutomatizada.h"
#include "TQuery.h"
#include "TextoAnsi.h"

using namespace MensagensErro;

namespace {

// How long one wait on the text slots lasts before the thread looks at its stop flag again;
// a stored text or a stop request wakes it at once.
constexpr int kEsperaMaximaMs = 1000;

} // namespace

void TThreadLeitura::VerificarPerifericos()
{
    TF_ProducaoAutomatizada &janela = *m_janela;
    Q_LinhaProducao->Close();
    Q_LinhaProducao->ParamByName(QStringLiteral("id_linha_producao")).AsFloat(vLinhaSelecionada);
    Q_LinhaProducao->Open();
    vHabilitado_UE = Q_Parametros->FieldByName(QStringLiteral("Habilitado_UE")).AsFloat() == 1;
    if (vDescricaoLinhaSelecionada == QLatin1String("TODAS") && !janela.Q_ValidaTodasLinhasAplipack.IsEmpty())
        vEsteira = QStringLiteral("Aplipack");

    if (vEsteira == QLatin1String("Torfresma")) {
        const double porta = Q_LinhaProducao->FieldByName(QStringLiteral("port_automatizacao")).AsFloat();
        ConfiguracaoLigacao configuracao;
        configuracao.tipo = ConfiguracaoLigacao::Tipo::ServidorTcp;
        configuracao.porta = porta >= 1 && porta <= 65535 ? quint16(porta) : 0;
        LigacaoEquipamento *servidor = FabricaLigacoes::criar(configuracao, &janela);
        if (!servidor)
            return;
        ssServerAutomatizacao = servidor;
        QObject::connect(servidor, &LigacaoEquipamento::recebido, &janela,
                         &TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead);
        QObject::connect(servidor, &LigacaoEquipamento::falha, &janela,
                         &TF_ProducaoAutomatizada::ssServerAutomatizacaoClientError);
        QString erro;
        if (configuracao.porta == 0)
            erro = QStringLiteral("porta de automação inválida (%1)").arg(porta);
        else if (!servidor->ativa() && !servidor->abrir(&erro) && erro.isEmpty())
            erro = QStringLiteral("falha desconhecida");
        if (!erro.isEmpty()) {
            janela.Monitoragem(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + erro);
            Advertencia::mostrar(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + erro);
        }
    }
}

void TThreadLeitura::DesconectarThread()
{
    if (vEsteira == QLatin1String("Torfresma") && ssServerAutomatizacao)
        ssServerAutomatizacao->fechar();
}

void TThreadLeitura::FecharLigacoes()
{
    // The links live on the window's thread; they are closed and freed there.
    QPointer<LigacaoEquipamento> servidor = ssServerAutomatizacao;
    ssServerAutomatizacao = nullptr;
    if (servidor) {
        QMetaObject::invokeMethod(
            servidor.data(),
            [servidor] {
                if (servidor) {
                    servidor->fechar();
                    servidor->deleteLater();
                }
            },
            Qt::QueuedConnection);
    }
}

QString TThreadLeitura::LerEquipamento()
{
    vERRO.clear();
    if (vEsteira == QLatin1String("Torfresma"))
        return LerTorfresma();
    // The other suppliers' links come with their own readers; until then the thread only waits.
    if (!m_avisouSemLeitor) {
        m_avisouSemLeitor = true;
        Monitorar(QStringLiteral("Leitura não disponível para o fornecedor \"") + vEsteira + QStringLiteral("\""));
    }
    if (m_janela)
        m_janela->textos().esperar([this] { return Terminated(); }, kEsperaMaximaMs);
    return {};
}

QString TThreadLeitura::LerTorfresma()
{
    if (!m_janela)
        return {};
    TextosRecebidos &textos = m_janela->textos();
    QString texto;
    const auto pronto = [&] {
        if (Terminated())
            return true;
        texto = textos.ler(TextosRecebidos::ServidorAutomatizacao).trimmed();
        return !texto.isEmpty() && texto != textos.ler(TextosRecebidos::ControleValor);
    };
    while (!textos.esperar(pronto, kEsperaMaximaMs)) {
    }
    if (Terminated())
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
    textos.guardar(TextosRecebidos::ControleValor, texto);
    return leitura;
}

void TThreadLeitura::ResponderEquipamento(const QString &resposta)
{
    if (vEsteira != QLatin1String("Torfresma"))
        return;
    if (!ssServerAutomatizacao || !ssServerAutomatizacao->enviar(TextoAnsi::codificar(resposta)))
        throw Excecao(QStringLiteral("Nenhum equipamento conectado para receber a resposta: ") + resposta);
}

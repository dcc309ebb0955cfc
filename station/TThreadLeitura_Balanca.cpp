// The reading of a station with its own barcode reader and scale: the reader's 25 characters,
// then the weight the scale shows during the line's weighing window.
#include "TThreadLeitura.h"

#include "Excecao.h"
#include "FormatoLocal.h"
#include "LigacaoPortaSerial.h"
#include "MensagensErro.h"
#include "PassagemEntreThreads.h"
#include "TQuery.h"

#include <QElapsedTimer>
#include <cmath>

using namespace MensagensErro;

namespace {

constexpr int kEsperaMaximaMs = 1000;
const QString kLeituraVazia = QString(29, QLatin1Char('0')) + QLatin1Char('g');

} // namespace

QString TThreadLeitura::LerBalancaELeitor()
{
    TextosRecebidos &textos = *m_textos;
    TextosRecebidos::Mensagem mensagem;
    const auto pronto = [&] { return Terminated() || textos.retirarMensagem(TextosRecebidos::ComPortLeitor, mensagem); };
    while (!textos.esperar(pronto, kEsperaMaximaMs)) {
    }
    const QString &leitor = mensagem.texto;
    QString leitura;
    if (!Terminated()) {
        if (leitor.size() != 25) {
            leitura = kLeituraVazia;
            vERRO = erroTamanhoLeitura(leitor);
        } else {
            leitura = PesarNaJanela(leitor);
        }
    }
    LimparPortas();
    return leitura;
}

QString TThreadLeitura::PesarNaJanela(const QString &leitor)
{
    const QString preEtiqueta = leitor.mid(9, 10);
    if (preEtiqueta.trimmed().isEmpty() || preEtiqueta == QLatin1String("0000000000")) {
        vERRO = ERROR_0001;
        return leitor;
    }
    const qint64 numero = InteiroDaLeitura(preEtiqueta, QStringLiteral("pré-etiqueta"));
    if (!BuscarPreEtiquetaDoEquipamento(QStringLiteral(" where  pe.id_pre_etiqueta    = :id_pre_etiqueta      "),
                                        QStringLiteral("id_pre_etiqueta"), double(numero))
        || !ValidarLinhaDaPreEtiqueta())
        return leitor;
    vLimite = Q_LinhaProducao->FieldByName(QStringLiteral("timeout_pesagem")).AsFloat();

    TPesagemLeitura pesagem;
    pesagem.pesagemAtiva = pesagemAtiva = true;
    pesagem.TempoEspera = parametroPeriferico.TempoEspera;
    pesagem.esperar = [this](int ms) {
        if (ms > 0)
            m_textos->esperar([this] { return Terminated(); }, ms);
    };
    pesagem.avisarOperador = [this](const QString &mensagem) { Monitorar(mensagem); };
    Sincronizar();
    QElapsedTimer inicio;
    inicio.start();
    QString peso;
    for (;;) {
        const QString desta = ProximoPeso(pesagem);
        if (!desta.isEmpty() && desta != peso)
            MostrarPesoBalanca(desta);
        if (!desta.isEmpty())
            peso = desta;
        const qint64 restante = qint64(vLimite) - inicio.elapsed();
        if (restante <= 0 || Terminated())
            break;
        // Without a pause of the parser's own, the next pass waits for the next text received
        // (a frame), a Stop or the window's end; a frame that came just before the wait began is
        // parsed by the pass after it, the window's last included.
        if (pesagem.TempoEspera <= 0)
            m_textos->esperar([this] { return Terminated(); }, int(restante));
    }
    pesagemAtiva = false;

    double quilos = 0;
    const FormatoLocal &formato = FormatoLocal::atual();
    if (peso.isEmpty() || !formato.TryStrToFloat(peso, quilos) || !std::isfinite(quilos)) {
        vERRO = ERROR_0002;
        return leitor;
    }
    return leitor + formato.FloatToStr(quilos * 1000) + QLatin1Char('g');
}

// One pass of the weighing window: the weight of the frames that arrived (TCP scale) or of
// the scale's last packet (serial scale), empty when there is none.
QString TThreadLeitura::ProximoPeso(TPesagemLeitura &pesagem)
{
    TextosRecebidos &textos = *m_textos;
    if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
        objBalanca.setUltimaLeituraBalanca(TDateTime::agora());
        QString peso;
        QString quadro = objBalanca.geraStringLeitura(textos.retirar(TextosRecebidos::ClienteBalanca));
        while (!quadro.isEmpty()) {
            peso = objBalanca.LeituraGenerica(quadro, pesagem);
            quadro = objBalanca.geraStringLeitura(QString());
        }
        return peso;
    }
    const QString pacote = textos.ler(TextosRecebidos::ComPortBalanca).trimmed();
    return pacote.isEmpty() ? QString() : objBalanca.LeituraGenerica(pacote, pesagem);
}

// What the scale sent during this reading is dropped before the next one. The reader's port is
// left alone: a pre-label it read meanwhile is the next box's, and its packets are queued.
void TThreadLeitura::LimparPortas()
{
    QPointer<LigacaoPortaSerial> balanca = ComPortBalanca;
    PassagemEntreThreads::naFila(this, [balanca] {
        if (balanca && balanca->ativa())
            balanca->limparBuffers();
    });
}

// Steps on the caller's window. They run on the window's thread while the label thread waits,
// so that thread must not itself be waiting for the label thread without serving its events
// (EstadoEtiqueta::AguardarTermino serves them).
#include "TGeraEtiquetaTesteira.h"

#include "TF_MensagemPadrao.h"
#include "PassagemEntreThreads.h"
#include "TQuery.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>
#include <condition_variable>
#include <mutex>

namespace {

// The label thread's wait for one step on the window's thread. Set when the step's call is
// gone, run or dropped unrun, as a blocking queued call is; a standard lock and condition
// rather than Qt's semaphore, so that the test build's thread sanitizer sees the hand-back.
struct FimDoPasso {
    std::mutex trava;
    std::condition_variable feito;
    bool terminado = false;

    void sinalizar()
    {
        std::lock_guard<std::mutex> g(trava);
        terminado = true;
        feito.notify_all();
    }
    void aguardar()
    {
        std::unique_lock<std::mutex> g(trava);
        feito.wait(g, [this] { return terminado; });
    }
};

// Owned by the queued call; its end, whichever way, releases the label thread.
class AvisoFim {
public:
    explicit AvisoFim(std::shared_ptr<FimDoPasso> fim) : m_fim(std::move(fim)) {}
    AvisoFim(const AvisoFim &) = delete;
    AvisoFim &operator=(const AvisoFim &) = delete;
    ~AvisoFim() { m_fim->sinalizar(); }

private:
    std::shared_ptr<FimDoPasso> m_fim;
};

} // namespace

void TGeraEtiquetaTesteira::NaJanela(const std::function<void()> &passo)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        passo();
        return;
    }
    auto fim = std::make_shared<FimDoPasso>();
    auto aviso = std::make_shared<AvisoFim>(fim);
    PassagemEntreThreads::naFila(app, [passo, aviso] { passo(); });
    aviso.reset();
    fim->aguardar();
}

// The bars and the panel are the caller's and are set when the request is made; a request
// without them (the station's) does not wait for the window's thread.
void TGeraEtiquetaTesteira::MostrarContadorInicial()
{
    if (etiqueta.BarraStatus.isNull())
        return;
    NaJanela([this] {
        QStatusBar *barra = etiqueta.BarraStatus;
        if (!barra)
            return;
        // Panels added by the window would hide the simple text.
        for (QWidget *painel : barra->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            barra->removeWidget(painel);
        barra->showMessage(QStringLiteral("Etiquetas : 1 de ") + QString::number(etiqueta.qtdEtiquetas));
    });
}

void TGeraEtiquetaTesteira::IniciarBarraProgresso()
{
    if (etiqueta.BarraProgressao.isNull())
        return;
    NaJanela([this] {
        if (QProgressBar *barra = etiqueta.BarraProgressao) {
            barra->setMaximum(etiqueta.qtdEtiquetas);
            barra->setValue(0);
        }
    });
}

void TGeraEtiquetaTesteira::AvancarBarraProgresso()
{
    if (etiqueta.BarraProgressao.isNull())
        return;
    NaJanela([this] {
        if (QProgressBar *barra = etiqueta.BarraProgressao)
            barra->setValue(barra->value() + 1);
    });
}

void TGeraEtiquetaTesteira::MostrarContadorImpressas()
{
    if (etiqueta.BarraStatus.isNull())
        return;
    NaJanela([this] {
        if (QStatusBar *barra = etiqueta.BarraStatus)
            barra->showMessage(QStringLiteral("Etiquetas Impressas: %1 de %2")
                                   .arg(etiqueta.iteracaoEtiquetas)
                                   .arg(etiqueta.qtdEtiquetas));
    });
}

void TGeraEtiquetaTesteira::MostrarMensagem(const QString &mensagem, int tamanhoFonte, bool somErro)
{
    mensagemSincronizada = mensagem;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = somErro;
    MostrarMensagem();
}

void TGeraEtiquetaTesteira::MostrarMensagem()
{
    NaJanela([this] { ExibeMensagemPadrao(mensagemSincronizada.trimmed(), tamanhoFonteMsg, disparaSomErro); });
}

void TGeraEtiquetaTesteira::MostrarPainelConfirmacao(bool visivel)
{
    if (etiqueta.pnlConfirmaPesagem.isNull())
        return;
    NaJanela([this, visivel] {
        if (QWidget *painel = etiqueta.pnlConfirmaPesagem) {
            painel->setVisible(visivel);
            if (visivel)
                painel->repaint();
        }
    });
}

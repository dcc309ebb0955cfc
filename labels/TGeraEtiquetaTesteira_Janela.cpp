// Steps on the caller's window. They run on the window's thread while the label thread waits,
// so that thread must not itself be waiting for the label thread without serving its events
// (EstadoEtiqueta::AguardarTermino serves them).
#include "TGeraEtiquetaTesteira.h"

#include "TF_MensagemPadrao.h"
#include "TQuery.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

void TGeraEtiquetaTesteira::NaJanela(const std::function<void()> &passo)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        passo();
        return;
    }
    QMetaObject::invokeMethod(app, passo, Qt::BlockingQueuedConnection);
}

void TGeraEtiquetaTesteira::MostrarContadorInicial()
{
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
    NaJanela([this] {
        if (QProgressBar *barra = etiqueta.BarraProgressao) {
            barra->setMaximum(etiqueta.qtdEtiquetas);
            barra->setValue(0);
        }
    });
}

void TGeraEtiquetaTesteira::AvancarBarraProgresso()
{
    NaJanela([this] {
        if (QProgressBar *barra = etiqueta.BarraProgressao)
            barra->setValue(barra->value() + 1);
    });
}

void TGeraEtiquetaTesteira::MostrarContadorImpressas()
{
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
    NaJanela([this, visivel] {
        if (QWidget *painel = etiqueta.pnlConfirmaPesagem) {
            painel->setVisible(visivel);
            if (visivel)
                painel->repaint();
        }
    });
}

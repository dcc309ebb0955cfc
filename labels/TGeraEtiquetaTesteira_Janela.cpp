// Steps on the caller's window. They run on the window's thread while the label thread waits,
// so a wait for the label thread on the window's thread runs them (EsperaNaJanela).
#include "TGeraEtiquetaTesteira.h"

#include "TF_MensagemPadrao.h"
#include "EsperaNaJanela.h"
#include "TQuery.h"

#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

void TGeraEtiquetaTesteira::NaJanela(const std::function<void()> &passo) { EsperaNaJanela::executar(passo); }

// The bars and the panel are the caller's and are set when the request is made; a request
// without them (the station's) does not wait for the window's thread. Progress needs no answer:
// it is handed over without waiting, with copies of what it shows, since the run may have
// ended and this object gone by the time it is shown.
void TGeraEtiquetaTesteira::MostrarContadorInicial()
{
    if (etiqueta.BarraStatus.isNull())
        return;
    EsperaNaJanela::enviar([barra = etiqueta.BarraStatus, quantidade = etiqueta.qtdEtiquetas] {
        if (!barra)
            return;
        // Panels added by the window would hide the simple text.
        for (QWidget *painel : barra->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            barra->removeWidget(painel);
        barra->showMessage(QStringLiteral("Etiquetas : 1 de ") + QString::number(quantidade));
    });
}

void TGeraEtiquetaTesteira::IniciarBarraProgresso()
{
    if (etiqueta.BarraProgressao.isNull())
        return;
    EsperaNaJanela::enviar([barra = etiqueta.BarraProgressao, quantidade = etiqueta.qtdEtiquetas] {
        if (barra) {
            barra->setMaximum(quantidade);
            barra->setValue(0);
        }
    });
}

void TGeraEtiquetaTesteira::AvancarBarraProgresso()
{
    if (etiqueta.BarraProgressao.isNull())
        return;
    EsperaNaJanela::enviar([barra = etiqueta.BarraProgressao] {
        if (barra)
            barra->setValue(barra->value() + 1);
    });
}

void TGeraEtiquetaTesteira::MostrarContadorImpressas()
{
    if (etiqueta.BarraStatus.isNull())
        return;
    EsperaNaJanela::enviar([barra = etiqueta.BarraStatus, impressas = etiqueta.iteracaoEtiquetas,
                            quantidade = etiqueta.qtdEtiquetas] {
        if (barra)
            barra->showMessage(QStringLiteral("Etiquetas Impressas: %1 de %2").arg(impressas).arg(quantidade));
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
    if (etiqueta.destinoMensagens) {
        etiqueta.destinoMensagens(mensagemSincronizada.trimmed());
        return;
    }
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

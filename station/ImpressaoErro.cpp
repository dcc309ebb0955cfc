/*
 * Fills in a TEtiqueta for an error label and passes it to TGeraEtiquetaTesteira::CriarEtq
 * together with the caller's worker, returning the state that call gives back.
 */
#include "ImpressaoErro.h"

#include "Rotinas.h"
#include "TEtiqueta.h"
#include "TGeraEtiquetaTesteira.h"

std::shared_ptr<EstadoEtiqueta> ImpressaoErro(int quantidade, const QString &numeroCaixa, double idioma,
                                              double idLayoutErro, const QString &portaImpressora,
                                              const QString &nomeTerminal,
                                              std::function<void(const QString &)> destinoMensagens,
                                              TrabalhadorEtiquetas &trabalhador)
{
    try {
        TEtiqueta etiqueta;
        etiqueta.imprimeTesteira = true;
        // Set one by one, so the error label does not depend on the defaults of TEtiqueta.
        etiqueta.geraLoteEntrada = etiqueta.validaTesteira = etiqueta.atualizaPrateleira = false;
        etiqueta.validaPeso = etiqueta.validaPcPrdRastreabilidade = false;
        etiqueta.atualizaLoteAbate = 0;
        etiqueta.portaImpressora = portaImpressora.trimmed();
        etiqueta.idLayoutImpressao = idLayoutErro;
        etiqueta.idLayoutImpressaoSecundaria = 0;
        etiqueta.codigoEmpresa = RetornaEmpresa();
        // An idioma of 0 is replaced by 14; other values pass unchanged.
        etiqueta.idIdioma = idioma != 0 ? idioma : 14;
        etiqueta.qtdEtiquetas = quantidade;
        etiqueta.usaSpoolImpressora = true;
        etiqueta.numeroCaixa = numeroCaixa;
        etiqueta.dataBaseName = QStringLiteral("data_base");
        etiqueta.nomeTerminal = nomeTerminal;
        JanelaEtiqueta janela;
        janela.destinoMensagens = std::move(destinoMensagens);
        return TGeraEtiquetaTesteira::CriarEtq(etiqueta, false, {}, trabalhador, std::move(janela));
    } catch (...) {
        // Covers filling in the label as well as handing it over. Nothing is sent to
        // destinoMensagens here, so null is the caller's only sign of the failure and must be
        // checked.
        return nullptr;
    }
}

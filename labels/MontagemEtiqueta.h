#pragma once
// Printing one label of a run with the main or the secondary layout of its request.
//
// Contract with the run that asks for it (ContextoMontagem):
// - runs on the run's thread; every statement uses the context's connection, except the
//   template printing, which uses the shared "Data_Base";
// - reads the request; shows its messages, takes the box back and marks the slaughter records
//   through the context's steps;
// - secundaria with no secondary layout (integer part of idLayoutImpressaoSecundaria <= 0)
//   prints nothing and returns true;
// - returns whether the label was printed (the run keeps it as the label's outcome);
// - a layout that does not exist is shown and then ends the whole run with AbortoEtiqueta;
//   every other failure is shown and returns false.
#include <QString>
#include <functional>

class ColunasLayout;
struct CampoLayout;
class LeiturasDaCorrida;
class TField;
struct TEtiqueta;

// What the printing of one label needs from its run: made by the run for each layout it
// prints and not kept after the call.
struct ContextoMontagem {
    const TEtiqueta &etiqueta;
    QString banco; // the run's connection
    LeiturasDaCorrida &leituras;
    int quantidadeEtiquetasInternas = 0; // the count an internal label prints as a value
    // Shows a message to the operator and returns once it was shown.
    std::function<void(const QString &mensagem, int tamanhoFonte, bool somErro)> mostrarMensagem;
    // Takes the label's box back with the reason; does nothing for a request that records none.
    std::function<void(const QString &motivo)> cancelarCaixa;
    std::function<void()> marcarRegistroAbate;
    // Set by a field of kind "U" of a field-list layout: the label goes out as Unicode text.
    // Back to false once the layout was printed.
    bool impressaoUnicode = false;
};

// A layout's ATIVO flag: only 0 makes it inactive; a null one is active, as the column's
// default of 1 has it. The station's layout choice and the label run both ask here.
bool LayoutInativo(const TField &ativo);

bool ImprimirEtiqueta(ContextoMontagem &contexto, bool secundaria);

// Appends the expression of a field of a field-list layout to the select list; a field of kind
// "U" switches the label to Unicode mode. colunas holds the data statement's columns that the
// layout names.
void MontarCampoLayout(ContextoMontagem &contexto, const CampoLayout &campo, const ColunasLayout &colunas,
                       QString &listaSelecao);

namespace MontagemEtiquetaTeste {
// Tests: sees each reason given to the context's cancelarCaixa, before the call. Empty: none.
void observarCancelamento(std::function<void(const QString &motivo)> observador);
// Tests: sees a field-list label's print file just before it is deleted. Empty: none.
void observarArquivoImpressao(std::function<void(const QString &caminho)> observador);
}

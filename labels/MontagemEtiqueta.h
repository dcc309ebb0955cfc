#pragma once
// Printing one label of the label thread's current request with the main or the secondary
// layout of the request.
//
// Contract with the label thread:
// - runs on the label thread; every statement uses thread.DataBaseNameThread(), except the
//   template printing, which uses the shared "Data_Base";
// - reads and may write thread.Etiqueta(); shows its messages with thread.MostrarMensagem;
// - secundaria with no secondary layout (integer part of idLayoutImpressaoSecundaria <= 0)
//   prints nothing and returns true;
// - returns whether the label was printed (the thread keeps it as the label's outcome);
// - a layout that does not exist is shown and then ends the whole run through
//   TGeraEtiquetaTesteira::Abortar(); every other failure is shown and returns false.
#include <QString>
#include <functional>

class ColunasLayout;
struct CampoLayout;
class TField;
class TGeraEtiquetaTesteira;
class TQuery;

// A layout's ATIVO flag: only 0 makes it inactive; a null one is active, as the column's
// default of 1 has it. The station's layout choice and the label thread both ask here.
bool LayoutInativo(const TField &ativo);

bool ImprimirEtiqueta(TGeraEtiquetaTesteira &thread, bool secundaria);

// Appends the expression of a field of a field-list layout to the select list; a field of kind
// "U" switches the thread's label to Unicode mode. colunas holds the data statement's columns
// that the layout names.
void MontarCampoLayout(TGeraEtiquetaTesteira &thread, const CampoLayout &campo, const ColunasLayout &colunas,
                       QString &listaSelecao);

namespace MontagemEtiquetaTeste {
// Tests: sees each reason given to the thread's CancelarCaixa, before the call. Empty: none.
void observarCancelamento(std::function<void(const QString &motivo)> observador);
// Tests: sees a field-list label's print file just before it is deleted. Empty: none.
void observarArquivoImpressao(std::function<void(const QString &caminho)> observador);
}

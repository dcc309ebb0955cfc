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
class TGeraEtiquetaTesteira;

bool ImprimirEtiqueta(TGeraEtiquetaTesteira &thread, bool secundaria);

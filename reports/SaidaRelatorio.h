#pragma once
// Where a report goes: a PDF file, or the "printer". The printer is the CUPS printer named by
// the setting "relatorios/impressora", else the workstation's default one, or a PDF file when the setting "relatorios/impressora_pdf" or the environment
// variable ORVEX_IMPRESSORA_PDF names one (demos and tests); with neither the operator gets a
// clear message instead of a wait.
#include <QString>

class QPagedPaintDevice;
class Relatorio;

namespace SaidaRelatorio {

// In the operator's language.
QString semImpressora();

// Draws every page on a device already set to the report's paper; `resolucao` in dots per inch.
void desenhar(Relatorio &relatorio, QPagedPaintDevice &dispositivo, int resolucao);
// Raises Excecao when the file cannot be written.
void gravarPdf(Relatorio &relatorio, const QString &arquivo);
// The PDF file that stands for the printer; empty when none is set.
QString arquivoImpressoraPdf();
// Prints on the printer (see above); returns where it went ("impressora X" or the file).
// Raises Excecao with semImpressora() when there is no printer.
QString imprimir(Relatorio &relatorio);

} // namespace SaidaRelatorio

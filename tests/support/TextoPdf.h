#pragma once
// Reads a PDF back as a person would see it: its text (pdftotext -layout) and page count
// (pdfinfo), both from poppler-utils.
#include <QString>

namespace TextoPdf {

// Empty when the tool fails; the failure is logged.
QString texto(const QString &arquivo, int primeiraPagina = 0, int ultimaPagina = 0);
// 0 when the tool fails.
int paginas(const QString &arquivo);
// Pictures placed on the pages (pdfimages -list); -1 when the tool fails.
int imagens(const QString &arquivo);

} // namespace TextoPdf

/*
 * Sends a laid-out report to a PDF file or a real printer through one drawing routine. imprimir()
 * picks the destination and prepares the device, and desenhar() scales the painter from points to
 * the device's dots and runs through the pages. Failures travel as Excecao with a text for the
 * operator, so a normal return means that the steps checked here succeeded.
 */
#include "SaidaRelatorio.h"

#include "ConfiguracaoLocal.h"
#include "Excecao.h"
#include "Relatorio.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace SaidaRelatorio {

QString semImpressora()
{
    return QCoreApplication::translate("SaidaRelatorio", "Nenhuma impressora configurada nesta estação. Configure uma impressora padrão para imprimir o "
                    "relatório.");
}

void desenhar(Relatorio &relatorio, QPagedPaintDevice &dispositivo, int resolucao)
{
    QPainter p;
    if (!p.begin(&dispositivo))
        throw Excecao(QCoreApplication::translate("SaidaRelatorio", "Não foi possível iniciar a impressão do relatório."));
    // Dots per point: at 300 dpi the factor is about 4.17, so the 842 points of a landscape A4
    // page become some 3508 dots.
    const double escala = resolucao / 72.0;
    const int total = relatorio.paginas();
    for (int pagina = 1; pagina <= total; ++pagina) {
        // The painter's begin() already opened the first page; asking for one before it would
        // leave a blank sheet in front.
        if (pagina > 1 && !dispositivo.newPage())
            throw Excecao(QCoreApplication::translate("SaidaRelatorio", "Não foi possível iniciar a página %1 do relatório.").arg(pagina));
        // Saved and restored per page so that the scale does not multiply from one page to the
        // next.
        p.save();
        p.scale(escala, escala);
        relatorio.desenharPagina(p, pagina);
        p.restore();
    }
    if (!p.end())
        throw Excecao(QCoreApplication::translate("SaidaRelatorio", "Não foi possível concluir a impressão do relatório."));
}

void gravarPdf(Relatorio &relatorio, const QString &arquivo)
{
    constexpr int kResolucao = 300;
    {
        QPdfWriter pdf(arquivo);
        pdf.setResolution(kResolucao);
        pdf.setPageLayout(relatorio.layoutPagina());
        pdf.setTitle(relatorio.titulo);
        pdf.setCreator(relatorio.nomeSistema);
        desenhar(relatorio, pdf, kResolucao);
    }
    if (!QFileInfo(arquivo).isFile() || QFileInfo(arquivo).size() == 0)
        throw Excecao(QCoreApplication::translate("SaidaRelatorio", "Não foi possível gravar o relatório em %1.").arg(arquivo));
}

QString arquivoImpressoraPdf()
{
    // The environment variable wins over the saved setting, and a value of only blanks counts as
    // not set.
    const QString ambiente = qEnvironmentVariable("ORVEX_IMPRESSORA_PDF").trimmed();
    if (!ambiente.isEmpty())
        return ambiente;
    return ConfiguracaoLocal::valor(QStringLiteral("relatorios/impressora_pdf")).toString().trimmed();
}

QString imprimir(Relatorio &relatorio)
{
    // Asked first, so with a PDF destination no printer needs to exist.
    const QString pdf = arquivoImpressoraPdf();
    if (!pdf.isEmpty()) {
        gravarPdf(relatorio, pdf);
        return pdf;
    }
    // A line's default printer is often its label printer: reports may name their own.
    const QString nome = ConfiguracaoLocal::valor(QStringLiteral("relatorios/impressora")).toString().trimmed();
    const QPrinterInfo padrao = nome.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nome);
    // A named printer that is not found is an error in its own right, not a reason to fall back to
    // the default one, which may hold labels.
    if (padrao.isNull())
        throw Excecao(nome.isEmpty() ? semImpressora()
                                     : QCoreApplication::translate("SaidaRelatorio", "A impressora de relatórios \"%1\" não foi encontrada.").arg(nome));
    QPrinter impressora(padrao, QPrinter::HighResolution);
    impressora.setDocName(relatorio.titulo);
    // Positions are measured from the paper's corner instead of the printable area, as the
    // report's own margins expect.
    impressora.setFullPage(true);
    impressora.setPageLayout(relatorio.layoutPagina());
    desenhar(relatorio, impressora, impressora.resolution());
    return QCoreApplication::translate("SaidaRelatorio", "impressora %1").arg(padrao.printerName());
}

} // namespace SaidaRelatorio

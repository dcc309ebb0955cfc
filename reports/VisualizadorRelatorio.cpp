/*
 * Shows one page of a report on a child sheet inside a scroll area. gerar() lays the report out
 * and opens page 1; paging then goes through irPara(), which limits the number, resizes the sheet,
 * repaints it and tells listeners. The sheet reads the page and scale from the viewer on each
 * paint, so a change to either needs an update() of the sheet, and a new scale a resize too.
 */
#include "VisualizadorRelatorio.h"

#include "Relatorio.h"
#include "SaidaRelatorio.h"

#include <QPainter>
#include <QScrollBar>

class VisualizadorRelatorio::Folha : public QWidget {
public:
    explicit Folha(VisualizadorRelatorio *v) : QWidget(v), m_v(v) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Before gerar() the sheet stays empty; drawing here would lay the report out as a side
        // effect of painting.
        if (!m_v->m_gerado || !m_v->m_relatorio)
            return;
        QPainter p(this);
        // desenharPagina() works in points, so the zoom is nothing more than the painter's scale.
        p.scale(m_v->escala(), m_v->escala());
        m_v->m_relatorio->desenharPagina(p, m_v->m_pagina);
    }

private:
    VisualizadorRelatorio *m_v;
};

namespace {
constexpr int kPasso = 20; // pixels of one scroll step
constexpr int kBorda = 8;  // grey around the page
}

VisualizadorRelatorio::VisualizadorRelatorio(QWidget *parent) : QScrollArea(parent), m_folha(new Folha(this))
{
    setObjectName(QStringLiteral("ppViewer1"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership of the sheet and, not being set to resize it, derives its
    // scroll bars from the size given in ajustarPagina().
    setWidget(m_folha);
    verticalScrollBar()->setSingleStep(kPasso);
    horizontalScrollBar()->setSingleStep(kPasso);
}

void VisualizadorRelatorio::setRelatorio(Relatorio *relatorio)
{
    // Null is accepted and leaves the viewer empty. A new report shows nothing until gerar() is
    // called.
    m_relatorio = relatorio;
    m_gerado = false;
    m_paginas = 0;
    m_pagina = 0;
    m_folha->update();
}

void VisualizadorRelatorio::gerar()
{
    if (!m_relatorio)
        return;
    definirStatus(tr("Gerando o relatório..."));
    m_relatorio->paginar();
    m_paginas = m_relatorio->paginas();
    // Must be set before irPara(), which does nothing while it is false.
    m_gerado = true;
    m_pagina = 0;
    irPara(1);
}

void VisualizadorRelatorio::primeira() { irPara(1); }
void VisualizadorRelatorio::anterior() { irPara(m_pagina - 1); }
void VisualizadorRelatorio::proxima() { irPara(m_pagina + 1); }
void VisualizadorRelatorio::ultima() { irPara(m_paginas); }

void VisualizadorRelatorio::irPara(int pagina)
{
    if (!m_gerado)
        return;
    // Lets the paging methods pass a page beyond the ends: anterior() on page 1 asks for 0 and
    // stays on 1. The range is valid because paginar() makes at least one page, even for an empty
    // report.
    pagina = qBound(1, pagina, m_paginas);
    m_pagina = pagina;
    ajustarPagina();
    m_folha->update();
    definirStatus(tr("Página %1 de %2").arg(m_pagina).arg(m_paginas));
    // Reported even when it stays: the caller's page box shows the page actually shown.
    emit paginaMudou(m_pagina);
}

void VisualizadorRelatorio::setZoom(Zoom zoom, int percentual)
{
    m_zoom = zoom;
    // The percentage is kept between 10 and 400 in every mode, but only Zoom::Percentual uses it.
    m_percentual = qBound(10, percentual, 400);
    ajustarPagina();
    m_folha->update();
}

double VisualizadorRelatorio::escala() const
{
    // Landscape A4 in points, so that sizes can be computed before a report is set.
    const QSizeF pagina = m_relatorio ? m_relatorio->tamanhoPagina() : QSizeF(842, 595);
    const double pontoEmPixels = logicalDpiX() / 72.0;
    const QSize area = viewport()->size() - QSize(2 * kBorda, 2 * kBorda);
    switch (m_zoom) {
    // The fit modes ignore the screen's dpi: a viewport 858 pixels wide leaves 842 after the
    // borders, which is scale 1 for landscape A4. The floor of 0.05 keeps the scale positive in a
    // tiny or not yet shown window.
    case Zoom::LarguraPagina: return qMax(0.05, area.width() / pagina.width());
    case Zoom::PaginaInteira: return qMax(0.05, qMin(area.width() / pagina.width(), area.height() / pagina.height()));
    case Zoom::Percentual: break;
    }
    // At 96 dpi a point is 1.33 pixels, so 150 percent gives a scale of 2.
    return pontoEmPixels * m_percentual / 100.0;
}

void VisualizadorRelatorio::ajustarPagina()
{
    const QSizeF pagina = m_relatorio ? m_relatorio->tamanhoPagina() : QSizeF(842, 595);
    m_folha->resize((pagina * escala()).toSize());
}

void VisualizadorRelatorio::resizeEvent(QResizeEvent *evento)
{
    QScrollArea::resizeEvent(evento);
    // The fit modes depend on the viewport's size, so the sheet is measured again.
    ajustarPagina();
}

void VisualizadorRelatorio::rolar(int passos)
{
    QScrollBar *b = verticalScrollBar();
    // The scroll bar limits the value itself, so steps past either end stop there.
    b->setValue(b->value() + passos * b->singleStep());
}

void VisualizadorRelatorio::rolarTopo() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }
void VisualizadorRelatorio::rolarBase() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }
// When the whole page fits, the scroll range is empty and both noTopo() and naBase() are true.
bool VisualizadorRelatorio::noTopo() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }
bool VisualizadorRelatorio::naBase() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void VisualizadorRelatorio::imprimir()
{
    if (!m_relatorio)
        return;
    definirStatus(tr("Imprimindo..."));
    try {
        // Works without gerar() too, as the report is laid out when its pages are first counted.
        const QString destino = SaidaRelatorio::imprimir(*m_relatorio);
        definirStatus(tr("Relatório enviado para %1").arg(destino));
    } catch (...) {
        definirStatus(tr("Impressão não realizada"));
        // Passed on after the status is corrected, so the caller can show the reason while the
        // viewer no longer says that it is printing.
        throw;
    }
}

void VisualizadorRelatorio::definirStatus(const QString &texto)
{
    m_status = texto;
    emit statusMudou(texto);
}

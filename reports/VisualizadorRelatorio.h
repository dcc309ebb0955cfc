#pragma once
// The on-screen viewer of a report: one page at a time, drawn by the same code as the printer
// and the PDF file, with paging, zoom, scrolling inside the page and a status text.
#include <QScrollArea>

class Relatorio;

class VisualizadorRelatorio : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { LarguraPagina, PaginaInteira, Percentual };

    explicit VisualizadorRelatorio(QWidget *parent = nullptr);

    // Not owned; the report outlives the viewer's use of it.
    void setRelatorio(Relatorio *relatorio);
    Relatorio *relatorio() const { return m_relatorio; }
    // Lays the report out and shows its first page.
    void gerar();
    bool gerado() const { return m_gerado; }

    int paginas() const { return m_paginas; }
    int paginaAtual() const { return m_pagina; }
    void primeira();
    void anterior();
    void proxima();
    void ultima();
    void irPara(int pagina);

    void setZoom(Zoom zoom, int percentual = 100);
    Zoom zoom() const { return m_zoom; }
    // Pixels per point at the current zoom.
    double escala() const;

    // Scrolls inside the page by steps (negative: up).
    void rolar(int passos);
    void rolarTopo();
    void rolarBase();
    bool noTopo() const;
    bool naBase() const;

    // Sends the report to the printer (SaidaRelatorio::imprimir); raises on failure.
    void imprimir();
    QString status() const { return m_status; }

signals:
    void paginaMudou(int pagina);
    void statusMudou(const QString &status);

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void ajustarPagina();
    void definirStatus(const QString &texto);

    class Folha;
    Folha *m_folha;
    Relatorio *m_relatorio = nullptr;
    bool m_gerado = false;
    int m_paginas = 0;
    int m_pagina = 0;
    Zoom m_zoom = Zoom::LarguraPagina;
    int m_percentual = 100;
    QString m_status;
};

#pragma once
// A list report laid out once and drawn the same way on any device (preview, printer, PDF):
// a header with the company logo, title and header lines, the column titles, detail lines
// whose long texts wrap instead of being cut, and a footer with the system name, "Emissão:"
// and "Pag.:". Coordinates are points (1/72 inch) from the paper's top-left corner; the
// device's painter is scaled to them.
#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;

class Relatorio {
    Q_DECLARE_TR_FUNCTIONS(Relatorio)
public:
    struct Coluna {
        QString titulo;
        double largura = 100;        // points
        Qt::Alignment alinhamento = Qt::AlignLeft;
        bool monoespacada = false;   // sample texts whose characters line up
    };

    QString titulo;
    QStringList linhasCabecalho;     // "Empresa: …", "Período: …"
    QImage logotipo;                 // null: the header prints without it
    QVector<Coluna> colunas;
    QVector<QStringList> linhas;
    QString nomeSistema = tr("Orvex - Produção Automatizada");
    QDate emissao = QDate::currentDate();
    QPageLayout::Orientation orientacao = QPageLayout::Landscape;

    // The paper: A4 in the report's orientation, in points.
    QSizeF tamanhoPagina() const;
    QPageLayout layoutPagina() const;

    // Breaks the detail lines into pages; the drawing calls it when it has not been done.
    void paginar();
    int paginas();
    // Page from 1. The painter's units must be points.
    void desenharPagina(QPainter &p, int pagina);

    // The footer's texts of a page: the system name, the issue date and the page number.
    QStringList textosRodape(int pagina) const;

    // The texts of one detail cell after wrapping, for a column.
    QStringList quebrar(const QString &texto, int coluna) const;

private:
    struct Trecho {
        int linha;        // index into `linhas`
        int primeira;     // first wrapped line of the row on this page
        int quantidade;   // wrapped lines of the row on this page
    };
    struct LinhaQuebrada {
        QVector<QStringList> celulas;
        int altura() const;
    };

    double larguraUtil() const;
    double alturaCabecalho() const;
    double topoDetalhe() const;
    double baseDetalhe() const;
    void desenharCabecalho(QPainter &p) const;
    void desenharTitulosColunas(QPainter &p) const;
    void desenharRodape(QPainter &p, int pagina) const;
    void desenharTrecho(QPainter &p, const Trecho &trecho, double y) const;
    double xColuna(int coluna) const;

    QVector<LinhaQuebrada> m_quebradas;
    QVector<QVector<Trecho>> m_paginas;
    bool m_paginado = false;
};

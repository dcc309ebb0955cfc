/*
 * Wraps the cells to their columns' widths, spreads the wrapped rows over pages and paints one
 * page at a time. paginar() stores the wrapped texts in m_quebradas and, per page, pieces that
 * point into them by row index; desenharPagina() walks one page's pieces, advancing by the same
 * heights, so measuring and drawing must change together. The layout is made on first use and then
 * kept, so after a change to rows, columns, header lines or orientation paginar() has to run again
 * before the next drawing.
 */
#include "Relatorio.h"

#include "FormatoLocal.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <cmath>

namespace {

constexpr double kMargem = 28;
constexpr double kAlturaLogotipo = 46;
constexpr double kAlturaTitulosColunas = 16;
constexpr double kAlturaRodape = 18;
constexpr double kEspacoLinha = 3;     // above and below each detail row
constexpr double kRecuoCelula = 3;

// Fonts sized in pixels: under the painter's scaling a pixel is one point on every device,
// so the layout measured once holds everywhere.
QFont fonte(double tamanho, bool negrito = false, bool mono = false)
{
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    // Pixel sizes are whole numbers, so a fractional size is rounded to the nearest one.
    f.setPixelSize(int(std::lround(tamanho)));
    f.setBold(negrito);
    return f;
}

QFont fonteDetalhe(bool mono) { return fonte(8, false, mono); }

// One height serves both detail fonts: the taller of the two, rounded up. Cells in different fonts
// then stay aligned line by line, and paginar() can count lines without knowing which columns are
// monospaced.
double alturaLinha()
{
    return std::ceil(qMax(QFontMetricsF(fonteDetalhe(false)).lineSpacing(), QFontMetricsF(fonteDetalhe(true)).lineSpacing()));
}

// Breaks one paragraph at blanks; a word wider than the column is broken by characters.
void quebrarParagrafo(const QString &paragrafo, const QFontMetricsF &m, double largura, QStringList &saida)
{
    QString linha;
    const QStringList palavras = paragrafo.split(QLatin1Char(' '));
    for (QString palavra : palavras) {
        QString tentativa = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
        if (m.horizontalAdvance(tentativa) <= largura) {
            linha = tentativa;
            continue;
        }
        // The word did not fit after the current line, so that line is finished and the word
        // starts the next one.
        if (!linha.isEmpty())
            saida << linha;
        linha.clear();
        // Takes the longest prefix that fits, again and again. In a column ten characters wide, a
        // word of 25 becomes pieces of 10, 10 and 5. Each piece keeps at least one character, so
        // the loop ends even when the column is narrower than a single letter.
        while (m.horizontalAdvance(palavra) > largura && palavra.size() > 1) {
            int n = palavra.size() - 1;
            while (n > 1 && m.horizontalAdvance(palavra.left(n)) > largura)
                --n;
            saida << palavra.left(n);
            palavra = palavra.mid(n);
        }
        // The rest of a broken word stays open, so the next word may still join it on the same
        // line.
        linha = palavra;
    }
    // Added even when empty: an empty paragraph gives one blank line, and so a cell has at least
    // one line.
    saida << linha;
}

} // namespace

int Relatorio::LinhaQuebrada::altura() const
{
    // Starts at 1 so that a row without cells still takes up a line and gets its piece in
    // paginar().
    int maior = 1;
    for (const QStringList &c : celulas)
        maior = qMax(maior, int(c.size()));
    return maior;
}

QSizeF Relatorio::tamanhoPagina() const
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    return orientacao == QPageLayout::Landscape ? a4.transposed() : a4;
}

QPageLayout Relatorio::layoutPagina() const
{
    // The margins are zero because kMargem is already part of every coordinate here; margins on
    // the device would shift the page a second time.
    return QPageLayout(QPageSize(QPageSize::A4), orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

double Relatorio::larguraUtil() const
{
    return tamanhoPagina().width() - 2 * kMargem;
}

// The column widths are proportions, not final sizes: they are scaled so that together they fill
// the usable width. With widths 100 and 300 on landscape A4 (842 points wide, 786 usable), column
// 1 starts at 28 + 100 * 786 / 400 = 224.5. Passing the number of columns gives the right edge of
// the last one, which is how callers get a width as xColuna(c + 1) - xColuna(c).
double Relatorio::xColuna(int coluna) const
{
    double total = 0, antes = 0;
    for (int i = 0; i < colunas.size(); ++i) {
        total += colunas[i].largura;
        if (i < coluna)
            antes += colunas[i].largura;
    }
    return kMargem + (total > 0 ? antes * larguraUtil() / total : 0);
}

QStringList Relatorio::quebrar(const QString &texto, int coluna) const
{
    // The same width and font that desenharTrecho() uses; if the two differ, lines measured as
    // fitting here are cut or overflow there.
    const double largura = xColuna(coluna + 1) - xColuna(coluna) - 2 * kRecuoCelula;
    const QFontMetricsF m(fonteDetalhe(colunas[coluna].monoespacada));
    QStringList saida;
    QString normalizado = texto;
    // Without this a carriage return would remain at the end of each line of a text with Windows
    // line ends and be measured with it.
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &paragrafo : normalizado.split(QLatin1Char('\n')))
        quebrarParagrafo(paragrafo, m, largura, saida);
    return saida;
}

double Relatorio::alturaCabecalho() const
{
    const double linhas = QFontMetricsF(fonte(9)).lineSpacing() * linhasCabecalho.size();
    // The 24 points are the title's band, 22 high, and a gap of 2. The logo's height is the
    // minimum, and the last 6 points hold the rule that closes the header.
    return qMax(kAlturaLogotipo, 24 + linhas) + 6;
}

double Relatorio::topoDetalhe() const
{
    return kMargem + alturaCabecalho() + kAlturaTitulosColunas;
}

double Relatorio::baseDetalhe() const
{
    return tamanhoPagina().height() - kMargem - kAlturaRodape;
}

// Places rows from top to bottom, tracking in y where the next piece starts. A piece costs its
// lines plus the space above and below it, the same sum by which desenharPagina() advances.
void Relatorio::paginar()
{
    m_quebradas.clear();
    m_paginas.clear();
    const double h = alturaLinha();
    // At least one line counts as fitting even when a long header leaves no room for details;
    // otherwise the loop below would never use up a row.
    const int cabemPorPagina = qMax(1, int((baseDetalhe() - topoDetalhe() - 2 * kEspacoLinha) / h));
    QVector<Trecho> pagina;
    double y = topoDetalhe();
    for (int i = 0; i < linhas.size(); ++i) {
        LinhaQuebrada q;
        for (int c = 0; c < colunas.size(); ++c)
            q.celulas << quebrar(linhas[i].value(c), c);
        m_quebradas << q;
        int primeira = 0;
        int restantes = q.altura();
        while (restantes > 0) {
            // Can be zero or negative once the page is full; the test below then opens a new page.
            int cabem = int((baseDetalhe() - y - 2 * kEspacoLinha) / h);
            // A row starts on a new page rather than split, unless it is taller than a page.
            if (cabem < qMin(restantes, cabemPorPagina)) {
                // Nothing is stored when the current page is still empty, so no blank page comes
                // out ahead of a row.
                if (!pagina.isEmpty())
                    m_paginas << pagina;
                pagina.clear();
                y = topoDetalhe();
                cabem = cabemPorPagina;
            }
            const int n = qMin(restantes, cabem);
            pagina << Trecho{i, primeira, n};
            y += n * h + 2 * kEspacoLinha;
            primeira += n;
            restantes -= n;
        }
    }
    m_paginas << pagina; // an empty report still has its page
    m_paginado = true;
}

int Relatorio::paginas()
{
    if (!m_paginado)
        paginar();
    return int(m_paginas.size());
}

void Relatorio::desenharPagina(QPainter &p, int pagina)
{
    if (!m_paginado)
        paginar();
    // Pages outside the range draw nothing, not even the white paper.
    if (pagina < 1 || pagina > m_paginas.size())
        return;
    // The drawing below changes pen, font and render hints; the caller gets its painter back as it
    // was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(QPointF(0, 0), tamanhoPagina()), Qt::white);
    p.setPen(Qt::black);
    desenharCabecalho(p);
    desenharTitulosColunas(p);
    double y = topoDetalhe();
    for (const Trecho &t : m_paginas[pagina - 1]) {
        desenharTrecho(p, t, y);
        y += t.quantidade * alturaLinha() + 2 * kEspacoLinha;
    }
    desenharRodape(p, pagina);
    p.restore();
}

void Relatorio::desenharCabecalho(QPainter &p) const
{
    const QRectF caixaLogo(kMargem, kMargem, 120, kAlturaLogotipo);
    if (!logotipo.isNull()) {
        // Scaled to fit the 120 by 46 box without distortion. The title keeps its place to the
        // right of the box whatever the logo's shape, and also when there is none.
        const QSizeF t = QSizeF(logotipo.size()).scaled(caixaLogo.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(caixaLogo.topLeft(), t), logotipo);
    }
    const double esquerda = caixaLogo.right() + 10;
    const double largura = tamanhoPagina().width() - kMargem - esquerda;
    p.setFont(fonte(14, true));
    p.drawText(QRectF(esquerda, kMargem, largura, 22), Qt::AlignLeft | Qt::AlignVCenter, titulo);
    p.setFont(fonte(9));
    const double passo = QFontMetricsF(fonte(9)).lineSpacing();
    double y = kMargem + 24;
    for (const QString &linha : linhasCabecalho) {
        p.drawText(QRectF(esquerda, y, largura, passo), Qt::AlignLeft | Qt::AlignVCenter, linha);
        y += passo;
    }
    // Halfway through the 6 points that alturaCabecalho() adds below the texts.
    const double base = kMargem + alturaCabecalho() - 3;
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(kMargem, base), QPointF(tamanhoPagina().width() - kMargem, base));
}

void Relatorio::desenharTitulosColunas(QPainter &p) const
{
    const double y = kMargem + alturaCabecalho();
    // Two points shorter than the band reserved for the titles, which leaves a gap before the
    // first row.
    p.fillRect(QRectF(kMargem, y, larguraUtil(), kAlturaTitulosColunas - 2), QColor(0xe8, 0xec, 0xf2));
    p.setFont(fonte(8, true));
    for (int c = 0; c < colunas.size(); ++c) {
        const QRectF celula(xColuna(c) + kRecuoCelula, y, xColuna(c + 1) - xColuna(c) - 2 * kRecuoCelula, kAlturaTitulosColunas - 2);
        p.drawText(celula, int(colunas[c].alinhamento | Qt::AlignVCenter), colunas[c].titulo);
    }
}

void Relatorio::desenharTrecho(QPainter &p, const Trecho &t, double y) const
{
    const double h = alturaLinha();
    // The index comes from the last paginar(), and the cells were wrapped for the columns of that
    // moment, so neither list may have changed since.
    const LinhaQuebrada &q = m_quebradas[t.linha];
    for (int c = 0; c < colunas.size(); ++c) {
        p.setFont(fonteDetalhe(colunas[c].monoespacada));
        const double x = xColuna(c) + kRecuoCelula;
        const double w = xColuna(c + 1) - xColuna(c) - 2 * kRecuoCelula;
        const QStringList &textos = q.celulas[c];
        // Shorter cells run out of lines before the row does and leave the rest of their column
        // blank.
        for (int i = 0; i < t.quantidade && t.primeira + i < textos.size(); ++i)
            p.drawText(QRectF(x, y + kEspacoLinha + i * h, w, h), int(colunas[c].alinhamento | Qt::AlignVCenter),
                       textos[t.primeira + i]);
    }
    p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 0.5));
    const double base = y + t.quantidade * h + 2 * kEspacoLinha;
    p.drawLine(QPointF(kMargem, base), QPointF(kMargem + larguraUtil(), base));
    // The separator's grey pen would otherwise colour the texts of the next row.
    p.setPen(Qt::black);
}

void Relatorio::desenharRodape(QPainter &p, int pagina) const
{
    // The rule lies 4 points below the detail area. On landscape A4, 595 high, details end at 549,
    // the rule is at 553 and the text band runs from 555 to 567, exactly the bottom margin.
    const double y = tamanhoPagina().height() - kMargem - kAlturaRodape + 4;
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(kMargem, y), QPointF(kMargem + larguraUtil(), y));
    p.setFont(fonte(7));
    const QRectF faixa(kMargem, y + 2, larguraUtil(), kAlturaRodape - 6);
    // The three texts share one band and differ only in alignment, so long ones can overlap. The
    // list must keep its order of left, centre and right.
    const QStringList textos = textosRodape(pagina);
    p.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter, textos[0]);
    p.drawText(faixa, Qt::AlignHCenter | Qt::AlignVCenter, textos[1]);
    p.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter, textos[2]);
}

QStringList Relatorio::textosRodape(int pagina) const
{
    return {nomeSistema, tr("Emissão: ") + FormatoLocal::atual().DateToStr(emissao),
            tr("Pag.: ") + QString::number(pagina)};
}

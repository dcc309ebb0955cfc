/*
 * Paints small pictures with QPainter and hands them back as Qt images. An icon goes through
 * icone, which prepares a transparent square and lets desenhar pick the strokes for the requested
 * figure, with triangulo supplying the arrowheads. The two error dialog pictures are painted
 * separately, the background from a given size and the sign in proportion to its side. Nothing is
 * cached, so each call paints afresh.
 */
#include "Desenhos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// desenhar uses fixed coordinates on this 32 by 32 grid, so changing the side alone would clip the
// figures or leave them in a corner.
constexpr int kLado = 32;
const QColor kAzul(0x1f, 0x4e, 0x8c);

// Fills a triangle from x to x + 12, between heights 8 and 24. With x = 10 and paraDireita set,
// the tip is at (22, 16).
void triangulo(QPainter &p, bool paraDireita, double x)
{
    QPainterPath caminho;
    if (paraDireita) {
        caminho.moveTo(x, 8);
        caminho.lineTo(x + 12, 16);
        caminho.lineTo(x, 24);
    } else {
        caminho.moveTo(x + 12, 8);
        caminho.lineTo(x, 16);
        caminho.lineTo(x + 12, 24);
    }
    caminho.closeSubpath();
    p.fillPath(caminho, kAzul);
}

void desenhar(QPainter &p, Desenhos::Figura figura)
{
    using Desenhos::Figura;
    p.setPen(QPen(kAzul, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (figura) {
    case Figura::Sair:
        p.drawRect(QRectF(6, 5, 12, 22));
        p.drawLine(QPointF(14, 16), QPointF(28, 16));
        p.drawLine(QPointF(23, 11), QPointF(28, 16));
        p.drawLine(QPointF(23, 21), QPointF(28, 16));
        break;
    case Figura::Imprimir:
        p.drawRect(QRectF(9, 4, 14, 8));
        p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
        // The white sheet goes over the body's lower edge at height 23, and its outline must
        // follow or the fill would cover it.
        p.fillRect(QRectF(9, 19, 14, 9), Qt::white);
        p.drawRect(QRectF(9, 19, 14, 9));
        break;
    case Figura::Primeira:
        p.drawLine(QPointF(8, 8), QPointF(8, 24));
        triangulo(p, false, 11);
        break;
    case Figura::Anterior: triangulo(p, false, 10); break;
    case Figura::Proxima: triangulo(p, true, 10); break;
    case Figura::Ultima:
        // Mirrors Primeira: the triangle spans 9 to 21 instead of 11 to 23, and the bar moves from
        // 8 to 24.
        triangulo(p, true, 9);
        p.drawLine(QPointF(24, 8), QPointF(24, 24));
        break;
    case Figura::Localizar:
        p.drawEllipse(QRectF(5, 5, 15, 15));
        p.setPen(QPen(kAzul, 4, Qt::SolidLine, Qt::RoundCap));
        // The circle has centre 12.5 and radius 7.5, so its diagonal rim is near 17.8, where the
        // handle starts.
        p.drawLine(QPointF(18, 18), QPointF(27, 27));
        break;
    case Figura::Ok:
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x3e), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
        break;
    case Figura::Cancelar:
        p.setPen(QPen(QColor(0xb0, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    }
}

} // namespace

namespace Desenhos {

QIcon icone(Figura figura)
{
    QPixmap pixmap(kLado, kLado);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    desenhar(p, figura);
    return QIcon(pixmap);
}

QPixmap fundoErro(const QSize &tamanho)
{
    QPixmap pixmap(tamanho);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    QLinearGradient faixa(0, 0, 0, 60);
    faixa.setColorAt(0, QColor(0xdc, 0xe6, 0xf4));
    faixa.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, 0, tamanho.width(), 60), faixa);
    // Painted after the band, so this column replaces its first 140 pixels.
    p.fillRect(QRect(0, 0, 140, tamanho.height()), QColor(0xf2, 0xf5, 0xfa));
    p.setPen(QPen(kAzul, 2));
    // The inset keeps the 2-pixel pen inside: at width 400 the rectangle runs from 1 to 399.
    p.drawRect(QRect(QPoint(1, 1), tamanho - QSize(2, 2)));
    QFont fonte = p.font();
    fonte.setBold(true);
    fonte.setPointSize(12);
    p.setFont(fonte);
    p.drawText(QRect(159, 20, tamanho.width() - 170, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mensagem"));
    return pixmap;
}

QPixmap sinalErro(int lado)
{
    QPixmap pixmap(lado, lado);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient brilho(lado * 0.35, lado * 0.3, lado * 0.7);
    brilho.setColorAt(0, QColor(0xff, 0x8a, 0x7a));
    brilho.setColorAt(1, QColor(0xc0, 0x1e, 0x1e));
    p.setBrush(brilho);
    p.setPen(QPen(QColor(0x8a, 0x10, 0x10), 2));
    p.drawEllipse(QRectF(2, 2, lado - 4, lado - 4));
    p.setPen(QPen(Qt::white, lado / 9.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(lado / 2.0, lado * 0.25), QPointF(lado / 2.0, lado * 0.58));
    // The round cap turns this point into a dot as wide as the stroke, 4 pixels when lado is 36.
    p.drawPoint(QPointF(lado / 2.0, lado * 0.74));
    return pixmap;
}

} // namespace Desenhos

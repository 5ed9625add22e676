/*
 * Paints the program's mark with QPainter: a filled shield with a tick inside it. programLogo
 * draws the mark with the name below it into a transparent pixmap, and programIcon draws the mark
 * alone filling a square image. Both go through drawMark, which places every point as a fraction
 * of the shield rectangle it is given, so the drawing scales to any size.
 */
#include "gui/common/ProgramLogo.h"

#include <QPainter>
#include <QPainterPath>

namespace velor {
namespace {

// The shield with the tick inside the given rectangle. packaging/velor.svg holds the same
// drawing for a square of 256.
void drawMark(QPainter& p, const QRectF& shield)
{
    QPainterPath path;
    path.moveTo(shield.left(), shield.top());
    path.lineTo(shield.right(), shield.top());
    // The sides run straight down to 55 % of the height. The two quadratic curves below then meet
    // at the bottom centre, which forms the pointed base.
    path.lineTo(shield.right(), shield.top() + shield.height() * 0.55);
    path.quadTo(shield.right(), shield.bottom(), shield.center().x(), shield.bottom());
    path.quadTo(shield.left(), shield.bottom(), shield.left(), shield.top() + shield.height() * 0.55);
    path.closeSubpath();
    p.fillPath(path, QColor(0, 94, 160));
    // The pen width is 12 % of the shield width, so the tick thickens with the size.
    QPen check(QColor(255, 204, 0), shield.width() * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(check);
    p.drawPolyline(QPolygonF({QPointF(shield.left() + shield.width() * 0.25, shield.top() + shield.height() * 0.5),
                              QPointF(shield.center().x() - shield.width() * 0.05, shield.top() + shield.height() * 0.72),
                              QPointF(shield.right() - shield.width() * 0.2, shield.top() + shield.height() * 0.25)}));
}

} // namespace

QPixmap programLogo(QSize size)
{
    // A requested size below 16 in either dimension is raised to 16.
    QPixmap pm(size.expandedTo(QSize(16, 16)));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = pm.width();
    const qreal h = pm.height();
    // For example, 96x96 gives side = min(96, 153.6) = 96. The shield is then 52.8 wide at x 21.6
    // and y 4.8, and 57.6 high. The text band starts at 65.28 and is 28.8 high.
    const qreal side = std::min(w, h * 1.6);
    const QRectF shield((w - side * 0.55) / 2, h * 0.05, side * 0.55, h * 0.6);
    drawMark(p, shield);
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    // The font is 22 % of the height, but never below 8 pixels. A 16-high logo therefore gets 8
    // rather than 3.
    f.setPixelSize(std::max(8, static_cast<int>(h * 0.22)));
    p.setFont(f);
    p.setPen(QColor(0, 60, 110));
    p.drawText(QRectF(0, h * 0.68, w, h * 0.3), Qt::AlignCenter, QStringLiteral("VELOR"));
    return pm;
}

} // namespace velor

namespace velor {

QImage programIcon(int side)
{
    // The image is cleared to transparent first, so only the shield covers it. Its corners and
    // edges stay see-through.
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    drawMark(p, QRectF(s * 0.11, s * 0.05, s * 0.78, s * 0.9));
    return img;
}

} // namespace velor

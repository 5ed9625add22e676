#include "special/PersonFigure.h"

#include <QPainter>
#include <QPainterPath>

namespace velor::PersonFigure {

QImage draw(QSize size)
{
    QImage img(size.expandedTo(QSize(10, 20)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 100 x 200 grid, centred in the image.
    const double s = std::min(img.width() / 100.0, img.height() / 200.0);
    p.translate((img.width() - 100 * s) / 2, (img.height() - 200 * s) / 2);
    p.scale(s, s);
    QPen pen(QColor(40, 40, 40), 2.0);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(QColor(214, 224, 236));

    // Head and neck.
    p.drawEllipse(QRectF(38, 6, 24, 28));
    p.drawRect(QRectF(45, 33, 10, 7));
    // Body with arms and legs as one outline.
    QPainterPath body;
    body.moveTo(30, 42);           // left shoulder
    body.lineTo(70, 42);           // right shoulder
    body.quadTo(80, 43, 82, 54);   // right upper arm
    body.lineTo(88, 100);          // right forearm
    body.lineTo(90, 112);          // right hand
    body.lineTo(83, 113);
    body.lineTo(79, 101);
    body.lineTo(72, 62);           // inner right arm
    body.lineTo(70, 100);          // right hip
    body.lineTo(68, 188);          // right leg
    body.lineTo(74, 194);          // right foot
    body.lineTo(54, 194);
    body.lineTo(53, 112);          // crotch
    body.lineTo(47, 112);
    body.lineTo(46, 194);          // left leg
    body.lineTo(26, 194);          // left foot
    body.lineTo(32, 188);
    body.lineTo(30, 100);          // left hip
    body.lineTo(28, 62);           // inner left arm
    body.lineTo(21, 101);
    body.lineTo(17, 113);
    body.lineTo(10, 112);          // left hand
    body.lineTo(12, 100);
    body.lineTo(18, 54);
    body.quadTo(20, 43, 30, 42);
    body.closeSubpath();
    p.drawPath(body);
    // A few lines for belt and collar.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(30, 100), QPointF(70, 100));
    p.drawLine(QPointF(44, 42), QPointF(50, 50));
    p.drawLine(QPointF(56, 42), QPointF(50, 50));
    return img;
}

} // namespace velor::PersonFigure

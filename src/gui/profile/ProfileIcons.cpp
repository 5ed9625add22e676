/*
 * Paints the small icons of the profile tree on transparent, antialiased 16 by 16 pixmaps.
 * MarkIconPixmap draws a check box state or a filter funnel. RiskIconPixmap draws a coloured disc
 * per risk level or takes a folder from the style. ProfileNodePixmap places one of each side by
 * side in a 34 by 16 pixmap and keeps every combination it has built.
 */
#include "gui/profile/ProfileIcons.h"

#include "profile/DistributionChart.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace velor {
namespace {

QPixmap blank()
{
    // The transparent fill is needed because a new QPixmap's contents are undefined.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}

void funnel(QPainter& p, const QColor& fill)
{
    QPainterPath path;
    // Funnel outline: a wide top edge narrowing to a spout between x 6.5 and 9.5.
    path.moveTo(2, 3);
    path.lineTo(14, 3);
    path.lineTo(9.5, 8.5);
    path.lineTo(9.5, 14);
    path.lineTo(6.5, 12.5);
    path.lineTo(6.5, 8.5);
    path.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(fill);
    p.drawPath(path);
}

} // namespace

QPixmap MarkIconPixmap(MarkIcon icon)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2.5, 2.5, 11, 11);
    switch (icon) {
    case MarkIcon::Empty:
    case MarkIcon::Cross:
    case MarkIcon::Partly:
        p.setPen(QPen(QColor(60, 60, 60), 1));
        // Partly gets a grey box and a grey cross, Cross a white box and a black cross, and Empty
        // only the white box.
        p.setBrush(icon == MarkIcon::Partly ? QColor(215, 215, 215) : QColor(Qt::white));
        p.drawRect(box);
        if (icon != MarkIcon::Empty) {
            p.setPen(
                QPen(icon == MarkIcon::Cross ? QColor(Qt::black) : QColor(110, 110, 110), 1.8));
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
        }
        break;
    case MarkIcon::FilterInside:
        funnel(p, QColor(0, 170, 0));
        break;
    case MarkIcon::FilterOutside:
        funnel(p, QColor(Qt::white));
        // The outside filter is a white funnel struck through by a red diagonal.
        p.setPen(QPen(QColor(200, 0, 0), 1.6));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        break;
    case MarkIcon::FilterPending:
        funnel(p, QColor(250, 220, 0));
        break;
    }
    return pm;
}

QPixmap RiskIconPixmap(RiskIcon icon)
{
    // Folder icons come from the application style, so their look follows the current style rather
    // than matching the drawn discs.
    if (icon == RiskIcon::ClosedFolder || icon == RiskIcon::OpenFolder)
        return QApplication::style()
            ->standardIcon(icon == RiskIcon::OpenFolder ? QStyle::SP_DirOpenIcon
                                                        : QStyle::SP_DirClosedIcon)
            .pixmap(16, 16);
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, 13, 13);
    QColor c(Qt::white);
    // Icons without a case, NotRated among them, keep the white fill; NotRated gets a fixed grey
    // outline instead of a darkened fill colour.
    switch (icon) {
    case RiskIcon::Level1:
        c = ProfileGreen();
        break;
    case RiskIcon::Level2:
        c = ProfileYellow();
        break;
    case RiskIcon::Level3:
        c = ProfileRed();
        break;
    case RiskIcon::Level4:
        c = ProfileMaroon();
        break;
    case RiskIcon::Marked:
        c = QColor(30, 90, 220);
        break;
    case RiskIcon::Ignored:
        c = QColor(160, 160, 160);
        break;
    default:
        break;
    }
    p.setPen(QPen(icon == RiskIcon::NotRated ? QColor(130, 130, 130) : c.darker(150), 1));
    p.setBrush(c);
    p.drawEllipse(r);
    p.setPen(QPen(Qt::white, 2));
    // Marked carries a white exclamation mark, and Ignored a white cross.
    if (icon == RiskIcon::Marked) {
        p.drawLine(QPointF(8, 4), QPointF(8, 9));
        p.drawPoint(QPointF(8, 12));
    } else if (icon == RiskIcon::Ignored) {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    return pm;
}

QPixmap ProfileNodePixmap(MarkIcon mark, RiskIcon risk)
{
    static QHash<int, QPixmap> cache;
    // The key stays distinct for each pair only while RiskIcon values are below 100.
    const int key = static_cast<int>(mark) * 100 + static_cast<int>(risk);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QPixmap pm(34, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.drawPixmap(0, 0, MarkIconPixmap(mark));
    // The risk icon starts at 18, leaving a two-pixel gap after the 16-pixel mark icon.
    p.drawPixmap(18, 0, RiskIconPixmap(risk));
    // Painting is ended before the pixmap is copied into the cache.
    p.end();
    cache.insert(key, pm);
    return pm;
}

} // namespace velor

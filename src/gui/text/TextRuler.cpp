/*
 * Draws an indent ruler made of a painted scale and three small triangle labels, which are placed
 * from m_indents through the Ruler position helpers. The ruler filters the mouse events of its own
 * marker labels. A press records which marker is held, a move slides that label sideways inside
 * the ruler, and a release turns the label positions back into indents, stores them, emits
 * indentsChanged and places the markers again. While a drag runs, setIndents is ignored. A resize
 * places the markers again because the right marker depends on the width.
 */
#include "gui/text/TextRuler.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace velor {
namespace {

// Marker size in pixels. The height also sets the y of the bottom markers and the top and bottom
// margins of the scale.
constexpr int kMarkerWidth = 8;
constexpr int kMarkerHeight = 7;

// A small triangle pointing down (first line, at the top) or up (at the bottom).
QPixmap markerPixmap(bool pointingDown)
{
    // The transparent fill leaves only the triangle visible on the ruler's background.
    QPixmap pm(kMarkerWidth, kMarkerHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (pointingDown) {
        path.moveTo(0, 0);
        path.lineTo(kMarkerWidth, 0);
        // With 8 by 7 pixels, the downward triangle spans the top edge and has its tip at (4, 7).
        path.lineTo(kMarkerWidth / 2.0, kMarkerHeight);
    } else {
        path.moveTo(kMarkerWidth / 2.0, 0);
        path.lineTo(kMarkerWidth, kMarkerHeight);
        path.lineTo(0, kMarkerHeight);
    }
    path.closeSubpath();
    p.fillPath(path, QColor(64, 64, 64));
    return pm;
}

QLabel* marker(QWidget* parent, const char* name, bool pointingDown, const QString& hint)
{
    auto* m = new QLabel(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setPixmap(markerPixmap(pointingDown));
    // The label is exactly the pixmap's size, so its x is the marker position that release reads
    // back.
    m->setFixedSize(kMarkerWidth, kMarkerHeight);
    m->setToolTip(hint);
    m->setCursor(Qt::SizeHorCursor);
    return m;
}

} // namespace

TextRuler::TextRuler(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ruler"));
    // With the height fixed at 26, the bottom markers always sit at y = 26 - 7 = 19.
    setFixedHeight(26);
    FirstInd = marker(this, "FirstInd", true, QStringLiteral("Einzug erste Zeile"));
    LeftInd = marker(this, "LeftInd", false, QStringLiteral("Linker Einzug"));
    RightInd = marker(this, "RightInd", false, QStringLiteral("Rechter Einzug"));
    // The ruler takes the labels' mouse events itself, so the markers need no QLabel subclass.
    for (QLabel* m : {FirstInd, LeftInd, RightInd})
        m->installEventFilter(this);
    // Placed once with the default indents; resizeEvent places them again when the real width is
    // known.
    placeMarkers();
}

void TextRuler::setIndents(const RulerIndents& indents)
{
    // An update during a drag would snap the held marker back under the mouse, so it is dropped.
    // No later update replaces it.
    if (m_dragging)
        return;
    m_indents = indents;
    placeMarkers();
}

void TextRuler::placeMarkers()
{
    const int bottom = height() - kMarkerHeight;
    FirstInd->move(Ruler::firstMarkerX(m_indents), 0);
    LeftInd->move(Ruler::leftMarkerX(m_indents), bottom);
    // Only the right marker's x depends on the ruler width.
    RightInd->move(Ruler::rightMarkerX(m_indents, width()), bottom);
}

void TextRuler::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMarkers();
}

void TextRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() - 1, width(), height() - 1);
    // The scale: a hundred pairs of a tab and a bar, from the start of the text.
    QString scale;
    scale.reserve(200);
    // This gives 200 characters. TextExpandTabs in the drawText call below puts each bar at a tab
    // stop counted from x = 6.
    for (int i = 0; i < 100; ++i)
        scale += QStringLiteral("\t|");
    p.setPen(palette().color(QPalette::WindowText));
    // The band between the top and bottom markers is 26 - 14 = 12 pixels high. The width is
    // clamped at 0 for very narrow rulers.
    p.drawText(QRect(6, kMarkerHeight, std::max(width() - 6, 0), height() - 2 * kMarkerHeight),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextSingleLine, scale);
}

bool TextRuler::eventFilter(QObject* watched, QEvent* event)
{
    auto* m = qobject_cast<QLabel*>(watched);
    if (!m || (m != FirstInd && m != LeftInd && m != RightInd))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            break;
        m_dragging = m;
        // The grab offset is half the marker width (4), not the click point, so the marker's
        // centre follows the cursor.
        m_dragOfs = m->width() / 2;
        return true;
    }
    case QEvent::MouseMove: {
        if (m_dragging != m)
            break;
        auto* e = static_cast<QMouseEvent*>(event);
        // Cursor in ruler coordinates minus the offset gives the marker's left edge; for example,
        // a cursor at x 104 gives 100.
        const int x = m->mapToParent(e->position().toPoint()).x() - m_dragOfs;
        // The marker is clamped to stay wholly inside the ruler: for a width of 500 it ranges from
        // 0 to 492. The max with 0 covers a ruler narrower than the marker. y is unchanged.
        m->move(std::clamp(x, 0, std::max(width() - m->width(), 0)), m->y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging != m)
            break;
        release();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TextRuler::release()
{
    // m_dragging is cleared before the emit, so a slot that calls setIndents in answer is not
    // ignored.
    QLabel* m = m_dragging;
    m_dragging = nullptr;
    RulerIndents next = m_indents;
    if (m == FirstInd) {
        next.first = Ruler::firstIndentAt(FirstInd->x(), m_dragOfs);
        // The other lines stay where their marker stands.
        next.left = Ruler::leftIndentAt(LeftInd->x(), m_dragOfs, next.first);
    } else if (m == LeftInd) {
        // Moving the left marker leaves the first-line indent as it was. The left indent is
        // computed against that indent.
        next.left = Ruler::leftIndentAt(LeftInd->x(), m_dragOfs, next.first);
    } else {
        // Any other dragged marker is RightInd. Its indent needs the ruler width.
        next.right = Ruler::rightIndentAt(RightInd->x(), m_dragOfs, width());
    }
    m_indents = next;
    Q_EMIT indentsChanged(next);
    // The labels move to the positions the helpers compute for the stored indents, not where they
    // were dropped.
    placeMarkers();
}

} // namespace velor

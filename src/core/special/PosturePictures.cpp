/*
 * Draws the four posture pictures as dark stick figures with boxes on a white image of kWidth x
 * kHeight, or loads a picture file for print instead. draw paints the ground line, then hands over
 * to one drawPostureN per posture. Each of those fills Figure structs with joint coordinates,
 * passes them to figure() and then places loads with box(). figure() derives neck, head and
 * shoulders from the hip, lean and torso length through along(), so only the hip and limb joints
 * are given as points. forPrint prefers a readable file next to the template and otherwise falls
 * back to draw.
 */
#include "special/PosturePictures.h"

#include "platform/FileSystem.h"
#include "special/LasiFile.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace velor::PosturePictures {
namespace {

const QColor kFigure(40, 40, 48);
const QColor kLoad(96, 72, 48);
const QColor kGround(170, 170, 170);
// Feet are placed on this y, while the ground line is drawn 2 below it so the round-capped foot
// strokes rest on the line instead of being cut by it.
constexpr double kGroundY = 110;

// One worker as joints in picture coordinates. The torso runs from the hip to the neck;
// limbs are drawn as thick round-capped strokes, the head as a disc beyond the neck.
struct Figure {
    QPointF hip;
    double torsoDeg = 0; // lean from vertical, positive to the right
    double torsoLen = 36;
    QPointF kneeA, footA, kneeB, footB;
    QPointF elbowA, handA, elbowB, handB;
    double shoulderOffset = 0; // twist: the far shoulder sits behind the near one
};

// Angle is measured clockwise from straight up because picture y grows downward: sin gives the x
// step and -cos the y step. Example: from (60, 64) with deg 0 and len 36 the result is (60, 28);
// with deg 90 it is (96, 64).
QPointF along(const QPointF& from, double deg, double len)
{
    const double rad = deg * std::numbers::pi / 180.0;
    return from + QPointF(std::sin(rad) * len, -std::cos(rad) * len);
}

// The points are joined into one open path, first with moveTo and then with lineTo, so consecutive
// limb segments share a round join without gaps. Pen and brush are set on every call, so the path
// is never filled and earlier pen changes do not carry over.
void stroke(QPainter& p, double width, std::initializer_list<QPointF> points)
{
    QPen pen(kFigure, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    p.drawPath(path);
}

// Rotation is about the rectangle's centre, so the angle tilts the box in place. save/restore keep
// the translation, rotation and pens from leaking into later drawing.
void box(QPainter& p, const QRectF& r, double angleDeg = 0)
{
    p.save();
    p.translate(r.center());
    p.rotate(angleDeg);
    p.setPen(QPen(kLoad.darker(150), 1.5));
    p.setBrush(kLoad);
    const QRectF local(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    p.drawRect(local);
    // A band of tape across the lid.
    p.setPen(QPen(kLoad.lighter(140), 1.5));
    p.drawLine(QPointF(local.left(), local.center().y()),
               QPointF(local.right(), local.center().y()));
    p.restore();
}

// Drawing order decides overlap: far leg and arm at 0.8 opacity first, then torso, near leg and
// near arm, then head and feet on top. The shoulders sit 3 units below the neck along the torso;
// the far shoulder is moved by (-offset, 0.3 * offset), so an offset of 8 gives (-8, 2.4).
void figure(QPainter& p, const Figure& f)
{
    const QPointF neck = along(f.hip, f.torsoDeg, f.torsoLen);
    const QPointF head = along(neck, f.torsoDeg, 9);
    const QPointF shoulderA = along(f.hip, f.torsoDeg, f.torsoLen - 3);
    const QPointF shoulderB = shoulderA + QPointF(-f.shoulderOffset, f.shoulderOffset * 0.3);
    // Far limbs first, a little lighter, so the near ones stand out.
    p.setOpacity(0.8);
    stroke(p, 6.5, {f.hip, f.kneeB, f.footB});
    stroke(p, 5, {shoulderB, f.elbowB, f.handB});
    p.setOpacity(1.0);
    stroke(p, 12, {f.hip, along(f.hip, f.torsoDeg, f.torsoLen * 0.5), shoulderA});
    stroke(p, 7, {f.hip, f.kneeA, f.footA});
    stroke(p, 5.5, {shoulderA, f.elbowA, f.handA});
    // The head is a filled disc with no outline; NoPen is needed because stroke() left its thick
    // pen set.
    p.setPen(Qt::NoPen);
    p.setBrush(kFigure);
    p.drawEllipse(head, 6.5, 7);
    // Feet
    stroke(p, 4, {f.footA, f.footA + QPointF(5, 0)});
    stroke(p, 4, {f.footB, f.footB + QPointF(5, 0)});
}

void ground(QPainter& p)
{
    p.setPen(QPen(kGround, 2));
    // The line spans the picture width with a 4-pixel margin at each end.
    p.drawLine(QPointF(4, kGroundY + 2), QPointF(kWidth - 4, kGroundY + 2));
}

// Upright, box held close to the body; upright walking with a long load on the shoulder.
void drawPosture0(QPainter& p)
{
    Figure a;
    a.hip = {60, 64};
    a.kneeA = {62, 86};
    a.footA = {60, kGroundY};
    a.kneeB = {56, 86};
    a.footB = {54, kGroundY};
    a.elbowA = {68, 48};
    a.handA = {74, 58};
    a.elbowB = {64, 50};
    a.handB = {72, 60};
    figure(p, a);
    // Boxes are drawn after the figure, so they cover the hands that hold them.
    box(p, QRectF(68, 46, 22, 20));

    Figure b;
    b.hip = {152, 64};
    b.torsoDeg = 2;
    b.kneeA = {160, 86};
    b.footA = {166, kGroundY};
    b.kneeB = {146, 86};
    b.footB = {138, kGroundY};
    b.elbowA = {164, 38};
    b.handA = {158, 26};
    b.elbowB = {146, 46};
    b.handB = {146, 62};
    figure(p, b);
    // The long shoulder load is a thin 96-wide box tilted 4 degrees, spanning across the second
    // worker's raised hands.
    box(p, QRectF(104, 20, 96, 6), 4);
}

// Slightly bent forward with the box near the body; a second worker sets a box down.
void drawPosture1(QPainter& p)
{
    Figure a;
    a.hip = {58, 66};
    a.torsoDeg = 22;
    a.kneeA = {64, 88};
    a.footA = {58, kGroundY};
    a.kneeB = {56, 88};
    a.footB = {50, kGroundY};
    a.elbowA = {76, 48};
    a.handA = {80, 62};
    a.elbowB = {72, 50};
    a.handB = {77, 64};
    figure(p, a);
    box(p, QRectF(74, 58, 22, 18));

    Figure b;
    b.hip = {152, 66};
    b.torsoDeg = 28;
    b.kneeA = {160, 87};
    b.footA = {154, kGroundY};
    b.kneeB = {150, 88};
    b.footB = {144, kGroundY};
    b.elbowA = {172, 50};
    b.handA = {178, 64};
    b.elbowB = {168, 52};
    b.handB = {175, 66};
    figure(p, b);
    box(p, QRectF(172, 60, 22, 18));
}

// Deeply bent, reaching above the shoulders, squatting with the load held away.
void drawPosture2(QPainter& p)
{
    Figure a;
    a.hip = {26, 64};
    a.torsoDeg = 72;
    a.torsoLen = 34;
    a.kneeA = {30, 86};
    a.footA = {28, kGroundY};
    a.kneeB = {24, 86};
    a.footB = {20, kGroundY};
    a.elbowA = {60, 68};
    a.handA = {62, 88};
    a.elbowB = {56, 70};
    a.handB = {58, 90};
    figure(p, a);
    box(p, QRectF(52, 88, 22, 20));

    Figure b;
    b.hip = {108, 66};
    b.torsoDeg = -4;
    b.kneeA = {110, 88};
    b.footA = {110, kGroundY};
    b.kneeB = {104, 88};
    b.footB = {102, kGroundY};
    b.elbowA = {116, 20};
    b.handA = {114, 8};
    b.elbowB = {100, 20};
    b.handB = {102, 8};
    figure(p, b);
    // This box starts at y 0 and touches the top edge above the raised hands.
    box(p, QRectF(96, 0, 26, 9));

    Figure c;
    c.hip = {168, 90};
    c.torsoDeg = 18;
    c.torsoLen = 34;
    c.kneeA = {182, 80};
    c.footA = {176, kGroundY};
    c.kneeB = {178, 84};
    c.footB = {168, kGroundY};
    c.elbowA = {190, 66};
    c.handA = {202, 72};
    c.elbowB = {186, 68};
    c.handB = {198, 74};
    figure(p, c);
    box(p, QRectF(198, 64, 18, 18));
}

// Deeply bent and twisted with the load to the side; kneeling with the load away.
void drawPosture3(QPainter& p)
{
    Figure a;
    a.hip = {50, 64};
    a.torsoDeg = 78;
    a.torsoLen = 34;
    a.shoulderOffset = 8;
    a.kneeA = {54, 86};
    a.footA = {52, kGroundY};
    a.kneeB = {46, 86};
    a.footB = {42, kGroundY};
    a.elbowA = {82, 78};
    a.handA = {94, 92};
    a.elbowB = {72, 78};
    a.handB = {88, 94};
    figure(p, a);
    box(p, QRectF(88, 88, 22, 20), -14);

    Figure b;
    b.hip = {150, 84};
    b.torsoDeg = 58;
    b.torsoLen = 32;
    b.shoulderOffset = 6;
    b.kneeA = {162, 106};
    b.footA = {142, kGroundY};
    b.kneeB = {168, 94};
    b.footB = {166, kGroundY};
    b.elbowA = {188, 72};
    b.handA = {202, 80};
    b.elbowB = {182, 76};
    b.handB = {198, 84};
    figure(p, b);
    box(p, QRectF(196, 74, 20, 18), 8);
}

} // namespace

// Only 1, 2 and 3 select their own picture; 0, negative values and anything above 3 all draw
// posture 0. end() finishes painting before the image is returned, while the painter is still
// alive.
QImage draw(int haltung)
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    ground(p);
    switch (haltung) {
    case 1:
        drawPosture1(p);
        break;
    case 2:
        drawPosture2(p);
        break;
    case 3:
        drawPosture3(p);
        break;
    default:
        drawPosture0(p);
        break;
    }
    p.end();
    return img;
}

// An empty template path never reads a file, even if the resolved name exists. A file that fails
// to load or has no size falls back to the drawn picture. A loaded picture keeps its own size,
// which need not be 220 x 115.
QImage forPrint(const QString& vorlagenpfad, int haltung)
{
    const QString file = Fs::resolve(PosturePictureFile(vorlagenpfad, haltung));
    if (!vorlagenpfad.isEmpty() && Fs::isFile(file)) {
        QImage img(file);
        if (!img.isNull() && img.width() > 0 && img.height() > 0)
            return img;
    }
    return draw(haltung);
}

} // namespace velor::PosturePictures

/*
 * Turns the recorded drawing operations of report pages into pixels or a PDF file. A Painter
 * visitor maps each operation from millimetres to device units and draws it on a QPainter, and
 * RenderPage runs it over one page. RenderPageToImage draws a page onto a white raster image.
 * WritePdf draws every page of a document into a temporary PDF, appends the document properties
 * and then replaces the target file with it.
 */
#include "report/PageRenderer.h"

#include "picture/Jpeg.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "report/PdfInfo.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTextDocument>
#include <cmath>

namespace velor::report {
namespace {

// Decodes a placed picture no larger than needed for the placed size at the resolution.
QImage decodePlaced(const PictureSource& src, QSize target)
{
    // A picture that is already decoded is used as is; otherwise the JPEG bytes, or failing those
    // the file, are decoded scaled to the wanted size.
    if (!src.image.isNull())
        return src.image;
    if (!src.data.isEmpty())
        return decodeJpegScaled(src.data, target);
    return LoadPictureScaled(src.path, target);
}

struct Painter {
    QPainter& p;
    const ReportPage& page;
    double s; // device pixels per mm
    int dpi;
    // What the painter holds outside saved states: consecutive texts in one font and colour
    // set them once (each setFont makes a new font for the device).
    mutable const QFont* font = nullptr;
    mutable QRgb textColor = 0;
    mutable bool textPen = false;

    QPointF pt(const QPointF& mm) const { return mm * s; }
    QRectF rc(const QRectF& mm) const { return QRectF(mm.topLeft() * s, mm.size() * s); }

    void operator()(const TextOp& op) const
    {
        const QRectF clip = page.clipOf(op);
        // A clipped text is drawn between save and restore, which put back the painter's previous
        // font and pen, so the cached state stays true without being updated.
        if (clip.isValid()) {
            p.save();
            p.setClipRect(rc(clip));
            p.setFont(op.font);
            p.setPen(QColor::fromRgba(op.color));
            p.drawText(pt(op.pos), op.text);
            p.restore();
            return;
        }
        // The font is compared by value, so equal fonts in different operations are set only once;
        // the pointer refers into the page's operations, which outlive the visitor.
        if (!font || !(*font == op.font)) {
            p.setFont(op.font);
            font = &op.font;
        }
        if (!textPen || textColor != op.color) {
            p.setPen(QColor::fromRgba(op.color));
            textColor = op.color;
            textPen = true;
        }
        p.drawText(pt(op.pos), op.text);
    }
    void operator()(const LineOp& op) const
    {
        QPen pen(QColor::fromRgba(op.color));
        pen.setWidthF(op.width * s);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        // A line pen replaces the text pen, so the next text must set its colour again even when
        // the colour has not changed.
        textPen = false;
        p.drawLine(pt(op.from), pt(op.to));
    }
    void operator()(const RectOp& op) const
    {
        // A fully transparent fill is skipped, and fillRect leaves the pen alone, so the text pen
        // stays valid unless an outline is drawn.
        if (qAlpha(op.fill) != 0)
            p.fillRect(rc(op.rect), QColor::fromRgba(op.fill));
        if (op.penWidth > 0) {
            QPen pen(QColor::fromRgba(op.pen));
            pen.setWidthF(op.penWidth * s);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            textPen = false;
            p.setBrush(Qt::NoBrush);
            p.drawRect(rc(op.rect));
        }
    }
    void operator()(const PictureOp& op) const
    {
        if (!op.picture)
            return;
        const QRectF target = rc(op.rect);
        // Pixels needed from millimetres: a 50 mm wide picture at 300 dpi needs ceil(50 × 300 /
        // 25.4) = ceil(590.55) = 591 pixels, and each side is at least 1.
        const double scale = dpi / 25.4;
        QSize want(std::max(1, static_cast<int>(std::ceil(op.rect.width() * scale))),
                   std::max(1, static_cast<int>(std::ceil(op.rect.height() * scale))));
        const QImage image = decodePlaced(*op.picture, want);
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            return;
        p.drawImage(target, image);
    }
    void operator()(const RichTextOp& op) const
    {
        if (!op.document)
            return;
        p.save();
        p.translate(pt(op.pos));
        // Rich text is laid out in tenths of a millimetre. Scaling by s / 10 makes one document
        // unit 0.1 mm, and shifting by -sourceTop brings the slice from sourceTop to sourceBottom
        // to op.pos; the clip is in document units, so the width is multiplied by 10.
        p.scale(s / 10, s / 10);
        p.translate(0, -op.sourceTop);
        const QRectF clip(0, op.sourceTop, op.width * 10, op.sourceBottom - op.sourceTop);
        p.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        op.document->documentLayout()->draw(&p, ctx);
        p.restore();
    }
};

} // namespace

QString DefaultPdfCreator() { return QStringLiteral("VELOR (https://velor.example.org)"); }

void RenderPage(QPainter& painter, const ReportPage& page, double pxPerMm, int pictureDpi)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const Painter visitor{painter, page, pxPerMm, pictureDpi};
    for (const ReportOp& op : page.ops)
        std::visit(visitor, op);
}

QImage RenderPageToImage(const ReportPage& page, int dpi)
{
    const double s = dpi / 25.4;
    // At 150 dpi an A4 page becomes lround(210 × 5.906) = 1240 by lround(297 × 5.906) = 1754
    // pixels.
    QImage image(std::max(1, static_cast<int>(std::lround(page.size.width() * s))),
                 std::max(1, static_cast<int>(std::lround(page.size.height() * s))),
                 QImage::Format_RGB32);
    // The same resolution in dots per metre, where 150 dpi gives 5906, so the image carries its
    // dpi.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, page, s, dpi);
    painter.end();
    return image;
}

bool WritePdf(const ReportDocument& document, const PdfSettings& settings, QString* error)
{
    auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (settings.fileName.isEmpty())
        return failed(QStringLiteral("Kein Dateiname angegeben."));
    const QString target = Fs::resolve(settings.fileName);
    const QString dir = QFileInfo(target).absolutePath();
    if (!Fs::isDir(dir) && !Fs::makePath(dir))
        return failed(QStringLiteral("Das Verzeichnis ") + dir +
                      QStringLiteral(" kann nicht angelegt werden."));
    // Writing into a temporary file in the target's folder leaves an existing target untouched
    // until the finished file replaces it. Only the name is kept and the file is closed, so
    // QPdfWriter can open that name itself.
    QTemporaryFile temp(Path::join(dir, QStringLiteral(".velor-pdf-XXXXXX")));
    if (!temp.open())
        return failed(temp.errorString());
    const QString tempName = temp.fileName();
    temp.close();
    {
        // Device units are fine enough for hairlines and exact text positions.
        constexpr int kUnitsPerInch = 1200;
        QPdfWriter writer(tempName);
        writer.setResolution(kUnitsPerInch);
        writer.setCreator(settings.properties.creator);
        writer.setTitle(settings.properties.title);
        // The first page's size must be set before painting begins; an empty document uses A4.
        QSizeF size = document.pages.empty() ? QSizeF(210, 297) : document.pages.front().size;
        writer.setPageSize(QPageSize(size, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(QStringLiteral("Die Datei ") + target +
                          QStringLiteral(" kann nicht geschrieben werden."));
        // 1200 units per inch gives about 47.24 device units per mm.
        const double s = kUnitsPerInch / 25.4;
        const int pictureDpi = std::clamp(settings.resolution, 72, 2400);
        for (size_t i = 0; i < document.pages.size(); ++i) {
            const ReportPage& page = document.pages[i];
            if (i > 0) {
                // A page of a different size sets its size before newPage, so the new size applies
                // to that page.
                if (page.size != size) {
                    size = page.size;
                    writer.setPageSize(QPageSize(size, QPageSize::Millimeter));
                }
                if (!writer.newPage())
                    return failed(QStringLiteral("Die Datei ") + target +
                                  QStringLiteral(" kann nicht geschrieben werden."));
            }
            RenderPage(painter, page, s, pictureDpi);
        }
        if (!painter.end())
            return failed(QStringLiteral("Die Datei ") + target +
                          QStringLiteral(" kann nicht geschrieben werden."));
    }
    // The writer and painter have been destroyed at this point, so the PDF is complete on disk
    // before the properties are appended.
    QString why;
    if (!AppendPdfProperties(tempName, settings.properties, services().now(), &why))
        return failed(why);
    if (!Fs::replaceFile(tempName, target, &why))
        return failed(why.isEmpty() ? QStringLiteral("Die Datei ") + target +
                                          QStringLiteral(" kann nicht geschrieben werden.")
                                    : why);
    // Auto-removal stays on for every early return, so a failed write leaves no temporary file; it
    // is switched off only after the replace has succeeded.
    temp.setAutoRemove(false);
    return true;
}

} // namespace velor::report

/*
 * Draws up to two logos into the band above a printed sheet, one flush left and one flush right,
 * from picture files in a given folder. A logo that fails any check before drawing is skipped, so
 * a missing or unsupported file leaves its side empty.
 */
#include "report/HeaderLogos.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "report/ReportCanvas.h"
#include "special/PsaData.h"

#include <QFileInfo>
#include <cmath>

namespace velor::report {

bool PrintHeaderLogos(ReportCanvas& c, const QString& logoDir, const HeaderLogo& leftLogo,
                      const HeaderLogo& rightLogo, double left, double right, double top,
                      double pageWidth)
{
    bool any = false;
    for (int side = 0; side < 2; ++side) {
        const HeaderLogo& logo = side == 0 ? leftLogo : rightLogo;
        if (!logo.drucken || !LogoIsSet(logo.datei) || !Path::isBareName(logo.datei))
            continue;
        const QString ext = QFileInfo(logo.datei).suffix().toUpper();
        if (ext != QStringLiteral("JPG") && ext != QStringLiteral("BMP"))
            continue;
        const QString path = Fs::resolve(Path::join(logoDir, logo.datei));
        if (!Fs::isFile(path))
            continue;
        const QSize px = ReportCanvas::PictureFileSize(path);
        if (px.isEmpty())
            continue;
        double h = 13;
        double w = ReportCanvas::CalcGraphicWidth(h, px);
        double off = 0;
        // When the width is cut to the maximum and the height that follows is, for example, 7 mm,
        // the picture is lowered by (13 - 7) / 2 = 3 mm to sit in the middle of the band.
        if (logo.breite > 0 && w > logo.breite) {
            w = logo.breite;
            h = ReportCanvas::CalcGraphicHeight(w, px);
            off = std::nearbyint((13 - h) / 2);
        }
        const double x = side == 0 ? left + 1 : pageWidth - right - 1 - w;
        const double y = top + 1 + off;
        if (c.PrintBitmapRect(x, y, x + w, y + h, path))
            any = true;
    }
    return any;
}

} // namespace velor::report

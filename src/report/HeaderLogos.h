#pragma once

#include <QString>

namespace velor::report {

class ReportCanvas;

// One of the two logos above a printed sheet: the name of its copy in the print formats'
// "Bilder", whether it is printed and its maximum width in mm (0: automatic).
struct HeaderLogo {
    QString datei;
    bool drucken = true;
    int breite = 0;
};

// Prints the logos into the 13 mm band starting at y = top + 1: the left one from x = left +
// 1, the right one ending at x = pageWidth - right - 1. A logo is printed when it is to be
// printed, its name is a bare name of a ".JPG" or ".BMP" copy (any case) that exists in
// `logoDir` and the picture has a size. Its height is 13 mm and its width follows from the
// aspect ratio; a natural width above a set maximum is cut to the maximum, the height follows
// and the picture is centred vertically (offset rounded to whole mm). True when at least one
// logo was printed.
bool PrintHeaderLogos(ReportCanvas& canvas, const QString& logoDir, const HeaderLogo& leftLogo,
                      const HeaderLogo& rightLogo, double left, double right, double top,
                      double pageWidth = 210);

} // namespace velor::report

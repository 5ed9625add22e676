#pragma once

#include <QString>

namespace velor::report {

// Where an output job goes.
enum class Destination { Printer, Preview, Pdf };

// Document properties of a PDF file. Empty properties are left out of the file.
struct PdfProperties {
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;
    QString producer;
};

// The settings of a PDF output.
struct PdfSettings {
    QString fileName;
    bool embedFonts = true;
    int quality = 90;     // picture quality 1..100
    int resolution = 300; // dpi of the pictures
    PdfProperties properties;
};

// The creator text of the program's PDF files.
QString DefaultPdfCreator();

// An output job: the destination and what it needs. The report procedure draws all pages
// on a ReportCanvas; the job then renders them (PDF here, printer and preview in the
// desktop program).
struct OutputJob {
    Destination destination = Destination::Pdf;
    bool portrait = true;
    int previewZoom = 80; // percent
    PdfSettings pdf;
    QString title;        // job / document name
};

} // namespace velor::report

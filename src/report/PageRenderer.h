#pragma once

#include "report/OutputJob.h"
#include "report/ReportCanvas.h"

#include <QImage>

class QPainter;

namespace velor::report {

// Replays one recorded page on a painter whose device has `pxPerMm` device pixels per
// millimetre with (0, 0) at the top left paper edge. Pictures are decoded at the size they
// are placed at, for `pictureDpi` dots per inch (never larger than stored).
void RenderPage(QPainter& painter, const ReportPage& page, double pxPerMm, int pictureDpi);

// The page as a picture at the resolution (white background).
QImage RenderPageToImage(const ReportPage& page, int dpi);

// Writes the document as a PDF file: written to a temporary file in the same directory,
// its document properties set, then renamed over the destination. False with a message in
// `error` when the file cannot be written; the destination is then untouched.
bool WritePdf(const ReportDocument& document, const PdfSettings& settings, QString* error = nullptr);

} // namespace velor::report

#pragma once

#include "report/FontDesc.h"
#include "report/OutputJob.h"
#include "report/ReportCanvas.h"
#include "structure/StructureDocument.h"

#include <QMimeData>
#include <QString>
#include <memory>

namespace velor::report {

// Media of the structure documentation, as stored in "device".
enum StructureMedium : int {
    MediumPrinter = 1,
    MediumText = 2,
    MediumPdf = 3,
    MediumXls = 4,
    MediumClipboard = 5,
    MediumCsv = 6,
};

// The settings of the structure documentation, kept in prgpfad + "documentation.cfg".
struct TDokuSettings {
    int device = MediumPrinter;
    bool preview = true;
    QString pdf, txt, xls, csv; // output files; empty: proposed from the structure file name
    StructureColumns columns = kAllStructureColumns;
    TFontDesc btFont{0, QStringLiteral("Arial"), 10, 0};         // structure lines
    TFontDesc zoFont{0, QStringLiteral("Arial"), 10, StyleBold}; // assignment lines
    bool portrait = true;
    int left = 30, right = 20, top = 25, bottom = 20; // mm

    QString& fileOf(int medium);
    QString fileOf(int medium) const { return const_cast<TDokuSettings*>(this)->fileOf(medium); }
};

inline const QString kDokuSettingsFileName = QStringLiteral("documentation.cfg");
inline const QString kDokuSettingsCannotCreateMessage =
    QStringLiteral("Die Datei zum Sichern der Einstllungen konnte nicht erstellt werden.\r\n\r\n"
                   "Bitte fragen Sie Ihren Administrator.");

// Reads the settings; missing keys give the defaults, missing file names are proposed from
// `strukturdateiname` (ProposedExportName).
TDokuSettings ReadDokuSettings(const QString& file, const QString& strukturdateiname);
// Writes every key, the file starting with "[Target]" when it is created; false after the
// message kDokuSettingsCannotCreateMessage when it cannot be created or written.
bool WriteDokuSettings(const QString& file, const TDokuSettings& settings);

// The extension of a file medium (".txt", ".pdf", ".xls", ".csv"); empty for the others.
QString MediumExtension(int medium);
// The proposed output file of a medium: the structure file name with the medium's
// extension ("betrieb.skt" when the name is empty).
QString ProposedExportName(const QString& strukturdateiname, int medium);
// Where an output file name goes: a name without folder (or one written on another system)
// lies in the company-structure directory `bzopfad`; a local path stays as it is.
QString ExportFilePath(const QString& name, const QString& bzopfad);

// Draws the documentation: per unit the title in the structure font, then each assignment
// line 10 mm further right in the assignment font; line height 1.1 x the font height;
// lines wider than the page wrap. Pages of A4 in the orientation of the settings.
ReportDocument DrawStructureDocumentation(const StructureDocument& doc,
                                          const TDokuSettings& settings);

// The PDF settings of the documentation: embedded fonts, quality 90, 1200 dpi, title and
// subject "Betriebsstruktur", creator and producer "VELOR".
PdfSettings StructurePdfSettings(const QString& fileName);

// What the clipboard medium puts on the clipboard: the rich text (per unit the title in the
// structure font, then its assignment lines as in the text file in the assignment font, a
// paragraph each) as RTF ("text/rtf" and "application/rtf"), and the same lines joined by
// line feeds as plain text.
std::unique_ptr<QMimeData> StructureClipboardData(const StructureDocument& doc,
                                                  const TDokuSettings& settings);

// Writes an export file (atomically); false with the reason in `error`.
bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace velor::report

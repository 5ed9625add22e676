#pragma once

#include <QString>

namespace velor::report {

struct TPage;

// Where the protocol's PDF files go. `aktprojekt` is the open work system or, while an
// archive is open (`isarchiv`), the archive directory; `archivpfad` is then the work system.
struct ProtocolPdfPlace {
    QString aktprojekt;
    bool isarchiv = false;
    QString archivpfad;
};

// The default file: the work system's "PDF/Protokoll_HF.pdf" ("Protokoll_QF.pdf" for the
// landscape part). An archive is never written to: while one is open the file goes to the
// work system's "PDF" folder with the archive's name appended ("Protokoll_HF_00003.pdf").
QString DefaultProtocolPdf(const ProtocolPdfPlace& place, bool landscape);

// The file the protocol starts with: a path kept from an earlier run when it has 4 or more
// characters and lies inside the open work system (and not inside an open archive), else
// the default, so one work system's protocol never overwrites another's.
QString StartProtocolPdf(const QString& kept, const ProtocolPdfPlace& place, bool landscape);

// Checks the PDF files of a run before anything is drawn and makes their folders: the
// portrait and landscape files of the parts that run must differ and lie outside an open
// archive; a folder that cannot be made stops the run. Returns the message, or an empty
// text when the run may go on.
QString PrepareProtocolPdfs(const TPage& page, bool portrait, bool landscape,
                            const ProtocolPdfPlace& place);

inline const QString kSamePdfFiles =
    QStringLiteral("Die Hochformat- und die Querformatseiten können nicht in dieselbe PDF-Datei "
                   "geschrieben werden.\r\n\r\n"
                   "Bitte wählen Sie zwei verschiedene Dateinamen.");
inline const QString kPdfInArchive =
    QStringLiteral("In ein Archiv wird nicht geschrieben.\r\n\r\n"
                   "Bitte wählen Sie eine PDF-Datei außerhalb des Archivs.");
QString PdfFolderFailedMessage(const QString& folder);

} // namespace velor::report

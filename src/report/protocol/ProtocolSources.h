#pragma once

#include <QDate>
#include <QString>

namespace velor::report {

// What one protocol run reads besides its print format: where the assessment lives and the
// texts of the header and footer cells, read once at the start of the run.
struct ProtocolSources {
    QString workSystemDir; // the open work system (`aktprojekt`), ending with "/"
    QString key;           // `bewertungsid`: base name of the assessment
    QString bewdatei;      // the assessment file read: working copy ".~da" first, else ".dat"
    QString dfvpfad;       // print formats (header, footer and QS pictures in "bilder/")
    QString vorlagenpfad;  // templates (posture pictures of the key indicator method)
    QDate today;           // date of printing

    QString assessmentDate;        // [Kopfdaten] datum
    QString assessmentDescription; // [Kopfdaten] beschreibung
    int method = 0;                // [Kopfdaten] bewertung
    QString workSystemName;        // [Arbeitssystem] APlatz of apinfo.dat

    // The sources of an assessment; every file that is missing reads as empty.
    static ProtocolSources read(const QString& workSystemDir, const QString& key,
                                const QString& dfvpfad, const QString& vorlagenpfad,
                                const QDate& today);

    QString apinfo() const;
    QString bewFile() const;
};

// The assessment file a report reads: workSystemDir + key + ".~da" when that working copy
// exists, otherwise + ".dat".
QString AssessmentFileToRead(const QString& workSystemDir, const QString& key);

// Text of a header or footer cell of a type (0..7; 5 and 0 give no text) on a page:
// 1 "Datum der Bewertung: " + date (empty without a date), 2 "Druckdatum: " + dd.mm.yyyy,
// 3 "Seite " + page (a footer under a rating method above 1: "Page " + page), 4 the free
// text, 6 the work system's name, 7 the assessment's description.
QString HeaderCellText(int type, bool footer, const QString& freeText, int pageNumber,
                       const ProtocolSources& sources);

} // namespace velor::report

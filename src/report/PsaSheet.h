#pragma once

#include "special/PsaData.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <array>

namespace velor::report {

class ReportCanvas;

// What the protective-equipment sheet prints.
struct TPsaSheetInput {
    TPsaBlatt blatt;
    TPsaDruck druck;
    QString aplatz;       // workplace of apinfo.dat
    QString beschreibung; // description of the assessment
    QString logoDir;      // directory of the logo copies ("DruckFV/Bilder")
    QImage figur;         // the person; drawn when empty
};

// Where the sheet's parts went (mm; page numbers from 1), for the window and for tests.
struct TPsaSheetLayout {
    double headerTop = 0;
    double a = 0; // top of the region boxes
    std::array<QRectF, kPsaRegionen> regionen{};
    QRectF figur;
    QRectF bemerkungen; // the remarks box (its last piece)
    int bemerkungenSeite = 0;
    QRectF genehmigungL;
    QRectF genehmigungR;
    int genehmigungSeite = 0;
    int seiten = 1;
};

// Draws the A4 portrait sheet on the canvas (starting on its current, empty page): logos,
// header box, the nine region boxes around the person, remarks, legend and approval fields.
// Nothing is drawn over another box or below 297 - bottom margin: region items that do not
// fit, the remarks, the legend and the approval fields continue on further pages.
TPsaSheetLayout DrawPsaSheet(ReportCanvas& canvas, const TPsaSheetInput& input);

} // namespace velor::report

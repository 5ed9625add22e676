#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace velor {

// One memo of the work-system data: its control, the line-list section it is stored in
// ("APD" + control), the section earlier versions wrote, its page caption and the linked-file
// grid of the same page.
struct TMemoSeite {
    QString control;
    QString oldSection;
    QString caption;
    QString grid;
    QString section() const { return QStringLiteral("APD") + control; }
};
const std::array<TMemoSeite, 6>& MemoSeiten();
// The linked-file grid of the measured-values page.
inline QString MesswerteGrid() { return QStringLiteral("StringGridMWerteD"); }
// Every linked-file grid of the work-system data, in page order.
QStringList LinkedFileGrids();

// The contents of apinfo.dat that the work-system data dialog edits.
struct TApInfo {
    QString aplatz, betrieb, bbereich, abereich, kostenstelle, beschaffenheit;
    QString bildOrgDatei; // source path of the picture
    QString bildDatei;    // copy name in "Bilder"; empty: no picture
    // Measured values as free text: LaermK, LaermM, LichtK, LichtM, TT, LG, RLF.
    std::array<QString, 7> messwerte;
    // Memo texts in the order of MemoSeiten(), lines joined with CR LF; older lines first.
    std::array<QString, 6> memos;
};
const std::array<QString, 7>& MesswertKeys();

// Reads apinfo.dat of a work-system directory; missing parts read empty. A picture name that
// is not a bare name, or the placeholder "(kein Bild verknüpft)", reads as no picture.
TApInfo ReadApInfo(const QString& workSystemDir);

// Writes everything through ensure-then-write, erasing the sections of earlier versions.
// False (after the message) when apinfo.dat cannot be created.
bool WriteApInfo(const QString& workSystemDir, const TApInfo& info);

} // namespace velor

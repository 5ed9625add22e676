#pragma once

#include <QString>
#include <array>

namespace velor {

// One page of the safety-technical report: its memo (the report file's section is "Bew" +
// memo), the section of the older layout in apinfo.dat (empty for the pages that never had
// one), the tab caption, the default title that "Titel bearbeiten" restores and the caption
// the page shows before any title is stored.
struct TBewSeite {
    QString memo;
    QString oldSection;
    QString caption;
    QString defaultTitle;
    QString builtInTitle;
    QString section() const { return QStringLiteral("Bew") + memo; }
};
inline constexpr int kBewSeiten = 7;
const std::array<TBewSeite, kBewSeiten>& BewSeiten();

// Titles and texts of the seven pages; texts hold "\n" between lines.
struct TBewBericht {
    std::array<QString, kBewSeiten> titel;
    std::array<QString, kBewSeiten> text;
};

// The report file of an assessment: work-system directory + key + ".bew".
QString BewFileName(const QString& workSystemDir, const QString& key);

// Reads the report. A page takes the lines of the older layout in apinfo.dat only while the
// report file has no section of its own for it (a saved page never takes them again), then
// the lines of its section. A stored title counts when it is longer than one character;
// otherwise the page shows its built-in title.
TBewBericht ReadBewBericht(const QString& workSystemDir, const QString& key);

// Writes the report: creates the file holding "[Ergebnisse]" when it is missing, removes the
// sections of the older layout and writes per page "Titel", "Line1".."LineN" and "Lines"
// (the last two only when the page holds text). A file that cannot be created raises
// std::runtime_error with the user's message; a refused write raises WriteError. Nothing
// is written in either case.
void WriteBewBericht(const QString& workSystemDir, const QString& key, const TBewBericht& report);

// Whether a page counts as filled (its tab shows the filled image): any character other
// than a blank, line breaks included.
bool BewPageHasText(const QString& text);

} // namespace velor

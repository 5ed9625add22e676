#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

namespace velor {

// The browser's settings, section [OpenAP] of the program settings file.
struct TOpenApSettings {
    int oddcolor = 65535; // Windows colour of odd rows (red in the lowest byte): yellow
    // Visibility of the columns of OpenApColumns(), in that order.
    std::array<bool, 6> visible = {true, true, true, true, true, true};
    QString sortColumn;  // key of the sort column; empty: directory name
    QStringList erl;     // directory names of the second list (of the data root)
    QString tablabel1 = QStringLiteral("Erste Liste: Arbeitssysteme");
    QString tablabel2 = QStringLiteral("Zweite Liste: Arbeitssysteme");
    bool thumbnail = true; // show the picture of the selected work system
};

// Reads [OpenAP]; missing keys give the defaults. The "erl" entries are read up to "anzerl"
// (never beyond the highest entry present); empty entries are skipped.
TOpenApSettings ReadOpenApSettings(const QString& settingsFile);
// Ensure-then-write of the settings file, [OpenAP] erased and written anew in one rewrite.
// False after the message when the file cannot be created.
bool WriteOpenApSettings(const QString& settingsFile, const TOpenApSettings& settings);

// A Windows colour integer as a colour: red in the lowest byte. System colours (high bit set)
// are drawn as fixed colours: window text black, button face #F0F0F0, grey text #808080,
// anything else (the window colour among them) white.
QColor ColorFromWinColor(int value);
int WinColorFromColor(const QColor& color);

} // namespace velor

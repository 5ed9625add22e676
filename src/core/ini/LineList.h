#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace velor {

class IniFile;

// Multi-line texts and small tables inside a section of their own.
//  - line list:  "Lines" = N, "Line1" .. "LineN"
//  - older list: "zeilen" = N, "zeile1" .. "zeileN" (read only)
//  - row table:  "Lines" = N, per row n "ZelleA"n, "ZelleB"n, ... ("ZelleA".."ZelleE")
// Counts read from a file are clamped to the highest index present in the section.
namespace LineList {

// Splits a text as an edit control presents it: CR is skipped, LF ends a line, characters
// after the last LF form one more line. An empty text gives no lines.
QStringList splitText(const QString& text);

// Erases the section and writes the lines (one rewrite of the file). No lines: the section
// stays erased, without a "Lines" key.
void write(IniFile& file, const QString& section, const QStringList& lines);
void writeText(IniFile& file, const QString& section, const QString& text);

QStringList read(const IniFile& file, const QString& section);
QStringList readOld(const IniFile& file, const QString& section);
// Older lines first, then the current ones, joined with CR LF.
QString readBothText(const IniFile& file, const QString& oldSection, const QString& section);
QString join(const QStringList& lines);

using Row = QStringList;
// Each row holds `columns` cells (1..5), written as "ZelleA"n.. .
void writeRows(IniFile& file, const QString& section, const std::vector<Row>& rows, int columns);
std::vector<Row> readRows(const IniFile& file, const QString& section, int columns);

// Count key value clamped to the highest present index of the item keys, at most 100000.
int clampedCount(const IniFile& file, const QString& section, const QString& countKey,
                 const QStringList& itemPrefixes);

} // namespace LineList
} // namespace velor

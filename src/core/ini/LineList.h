#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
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

// The one count rule of every counted list of the keyed files ("Lines"/"Line",
// "zeilen"/"zeile", "<prefix>lines"/"<prefix>N", row tables "ZelleA"N.., the tree index
// "anzahl"/"0".."N-1"): the stored count, but never more items than the file holds up to its
// highest item key, and at most 100000. An item key is the prefix (any case) followed by the
// index in the writer's spelling: decimal digits without sign, blank or leading zero, so
// exactly the keys a read of the item finds. A count that is no positive number gives 0.
inline constexpr int kMaxItems = 100000;

// What a count key counts: the item prefixes and the index of the first item.
struct CountedItems {
    QStringList prefixes;
    int firstIndex = 1;
};
// nullopt when the key is no count key.
std::optional<CountedItems> itemsCountedBy(const QString& countKey);

// The index of an item key's suffix (after the prefix); -1 when it is not spelled as the
// writer spells indices.
int itemIndex(QByteArrayView suffix);
int itemIndex(QStringView suffix);
// The rule itself: the items a stored count stands for when the highest item index present
// is `highestIndex` (-1: none).
int countedItems(int stored, int highestIndex, int firstIndex);
// The same over the key names of a section.
int countedItems(int stored, const QStringList& keys, const CountedItems& items);

// Count key value of a section by the rule above.
int clampedCount(const IniFile& file, const QString& section, const QString& countKey,
                 const QStringList& itemPrefixes);

} // namespace LineList
} // namespace velor

/*
 * Reads and writes table filter bounds, each id having its own section with "min" and "max".
 * TableFilterBound turns a typed cell into an integer, with a fixed value for empty text.
 * ReadTableFilter returns one TableFilterBounds per requested id, in the same order.
 * WriteTableFilter creates a missing file, normalises the lines in place and writes them in one
 * batch.
 */
#include "profile/TableFilterFile.h"

#include "app/LooseParsing.h"
#include "assessment/Classification.h"
#include "ini/IniFile.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <climits>

namespace velor {

const QString kTableFilterCannotCreateMessage =
    QStringLiteral("Die Datei des Tabellenfilters kann nicht angelegt werden.\r\n\r\n"
                   "Bitte sprechen Sie mit ihrem Administrator.");

int TableFilterBound(const QString& text, int emptyValue)
{
    // Whitespace-only text counts as empty.
    if (text.trimmed().isEmpty())
        return emptyValue;
    // The loosely parsed number is rounded, then clamped to int range, so an oversized value
    // becomes INT_MAX rather than overflowing.
    return static_cast<int>(
        std::clamp<long long>(RoundHalfEven(ParseLooseNumber(text)), INT_MIN, INT_MAX));
}

std::vector<TableFilterBounds> ReadTableFilter(const QString& path, const std::vector<int>& ids)
{
    std::vector<TableFilterBounds> out(ids.size());
    const IniFile ini(path);
    if (!ini.exists())
        return out;
    const IniFile::ReadScope scope(ini);
    for (size_t i = 0; i < ids.size(); ++i) {
        const QString section = QString::number(ids[i]);
        out[i].min = ini.readInteger(section, QStringLiteral("min"), 0);
        out[i].max = ini.readInteger(section, QStringLiteral("max"), 10);
    }
    return out;
}

bool WriteTableFilter(const QString& path, std::vector<TableFilterLine>& lines)
{
    const QString target = Fs::resolve(path);
    if (!Fs::exists(target)) {
        const QByteArray first =
            lines.empty() ? QByteArray() : '[' + QByteArray::number(lines.front().id) + "]\r\n";
        // Fails when the write fails or when the path is not a regular file afterwards.
        if (!Fs::writeAtomic(target, first) || !Fs::isFile(target))
            return false;
    }
    // The normalised bounds replace the typed text in the caller's lines before anything is
    // written.
    for (TableFilterLine& l : lines) {
        l.min = QString::number(TableFilterBound(l.min, 0));
        l.max = QString::number(TableFilterBound(l.max, 10));
    }
    try {
        IniFile ini(target);
        IniFile::Batch batch(ini);
        for (const TableFilterLine& l : lines) {
            const QString section = QString::number(l.id);
            ini.writeString(section, QStringLiteral("min"), l.min);
            ini.writeString(section, QStringLiteral("max"), l.max);
        }
        batch.commit();
    } catch (const WriteError&) {
        return false;
    }
    return true;
}

} // namespace velor

// Fuzz target of the keyed-file parser and every read operation on it: sections, keys,
// typed reads, raw entries, line lists and row tables.
#include "FuzzSupport.h"
#include "ini/LineList.h"

using namespace velor;

// The input is laid as one keyed file and sent through every reader; nothing is compared and the
// return is 0 on every path, so only a crash or hang in the readers shows up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    // lay drops the keyed-file cache, so the IniFile built on the next line parses this input and
    // nothing left from the one before.
    const QString path = fuzz::lay(QStringLiteral("datei.ini"), fuzz::bytesOf(data, size));
    IniFile file(path);
    const QStringList sections = file.readSections();
    int visited = 0;
    for (const QString& section : sections) {
        // At most 64 sections, and at most 64 keys in each, are walked, so an input with huge
        // counts still finishes quickly while the parse itself sees the whole file.
        if (++visited > 64)
            break;
        const QStringList keys = file.readSection(section);
        file.readSectionValues(section);
        for (int k = 0; k < keys.size() && k < 64; ++k) {
            file.readString(section, keys[k]);
            file.readInteger(section, keys[k], -1);
            file.readBool(section, keys[k], false);
            file.valueExists(section, keys[k]);
        }
        LineList::read(file, section);
        LineList::readOld(file, section);
        // The same section is passed as both arguments, since an input has only the one name to
        // offer.
        LineList::readBothText(file, section, section);
        // Each column count from 1 to 5 reads the section as a row table once.
        for (int columns = 1; columns <= 5; ++columns)
            LineList::readRows(file, section, columns);
        file.forEachEntry(section, [](QByteArrayView, QByteArrayView value) { IniFile::decodeValue(value); });
    }
    file.forEachEntry([](QByteArrayView, QByteArrayView, QByteArrayView) {});
    file.forEachSection([](QByteArrayView) {}, [](QByteArrayView, QByteArrayView) {});
    file.sectionExists(QStringLiteral("Arbeitssystem"));
    return 0;
}

/*
 * Handles the data of the protective-equipment sheet, all held in INI files. This covers item
 * strings marked as permanent by a leading "~", the program-wide catalogue per region code, the
 * sheet's item lists and remarks, and its print settings. Readers open the file under a ReadScope
 * and keep defaults for missing keys. Writers first make sure the file exists with the needed
 * section, then make every change inside one Batch ending in commit(), and turn a WriteError into
 * false. Item lists use a count key plus numbered keys, and the count is bounded through
 * LineList::clampedCount.
 */
#include "special/PsaData.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/WriteError.h"
#include "platform/Path.h"

#include <QDir>
#include <QFileInfo>

namespace velor {

const std::array<QString, kPsaRegionen>& PsaRegionCaptions()
{
    static const std::array<QString, kPsaRegionen> captions{
        QStringLiteral("Augenschutz"), QStringLiteral("Kopfschutz"),  QStringLiteral("Atemschutz"),
        QStringLiteral("Gehörschutz"), QStringLiteral("Rumpfschutz"), QStringLiteral("Armschutz"),
        QStringLiteral("Handschutz"),  QStringLiteral("Fußschutz"),   QStringLiteral("Beinschutz")};
    return captions;
}

QString PsaRegionCode(int region)
{
    // Only one zero is prefixed: regions 0..8 give "00".."08", while 10 would give "010".
    return QStringLiteral("0%1").arg(region);
}

bool PsaIsPermanent(const QString& item)
{
    return item.startsWith(u'~');
}

QString PsaItemText(const QString& item)
{
    // Only the first "~" is removed, so "~~Helm" shows as "~Helm".
    return PsaIsPermanent(item) ? item.mid(1) : item;
}

// Any existing marker is stripped first, so the result never doubles it: "~Helm" with permanent
// false gives "Helm", and with true gives "~Helm".
QString PsaWithKind(const QString& item, bool permanent)
{
    const QString text = PsaItemText(item);
    return permanent ? QStringLiteral("~") + text : text;
}

// A listed occasional form is switched in place and keeps its position; an existing permanent form
// is left as it is; otherwise the permanent form is appended. Example: ["Helm"] with "Helm"
// becomes ["~Helm"].
void PsaCopyPermanent(QStringList& worn, const QString& item)
{
    const int i = worn.indexOf(item);
    if (i >= 0)
        worn[i] = QStringLiteral("~") + item;
    else if (!worn.contains(QStringLiteral("~") + item))
        worn << QStringLiteral("~") + item;
}

// This is the mirror of PsaCopyPermanent: a listed "~" form is switched to the plain form in
// place; otherwise the plain form is appended unless it is already listed.
void PsaCopyOccasional(QStringList& worn, const QString& item)
{
    const int i = worn.indexOf(QStringLiteral("~") + item);
    if (i >= 0)
        worn[i] = item;
    else if (!worn.contains(item))
        worn << item;
}

bool PsaIsNewAnswer(const QString& answer, const QString& defaultText)
{
    // Blank input such as "  " counts as empty, but the comparison with the default is exact and
    // untrimmed.
    return !answer.trimmed().isEmpty() && answer != defaultText;
}

QString PsaCatalogueFile(const QString& prgpfad, const QString& psalistendatei)
{
    // A setting shorter than 4 characters, including an empty one, counts as unset and falls back
    // to PSAliste.ini in the program directory.
    if (psalistendatei.size() < 4)
        return Path::join(prgpfad, QStringLiteral("PSAliste.ini"));
    return psalistendatei;
}

QStringList ReadPsaCatalogue(const QString& file, const QString& code)
{
    const IniFile ini(file);
    const IniFile::ReadScope scope(ini);
    // The count comes from "lines", bounded against keys starting with "zeile". Unlike
    // ReadPsaBlatt, empty entries are kept, so positions stay aligned with the key numbers.
    const int n = LineList::clampedCount(ini, code, QStringLiteral("lines"), {QStringLiteral("zeile")});
    QStringList entries;
    for (int i = 1; i <= n; ++i)
        entries << ini.readString(code, QStringLiteral("zeile%1").arg(i));
    return entries;
}

bool WritePsaCatalogue(const QString& file, const QString& code, const QStringList& entries)
{
    try {
        ensureKeyedFileOrThrow(file, code);
        IniFile ini(file);
        IniFile::Batch batch(ini);
        // The section is erased before writing, so entries beyond a shorter new list do not
        // remain; the rewrite happens inside the same batch.
        ini.eraseSection(code);
        for (int i = 0; i < entries.size(); ++i)
            ini.writeString(code, QStringLiteral("zeile%1").arg(i + 1), entries[i]);
        ini.writeInteger(code, QStringLiteral("lines"), static_cast<int>(entries.size()));
        batch.commit();
    } catch (const WriteError&) {
        return false;
    }
    return true;
}

namespace {

// Region 3 gives "psa03items", and item 5 of it gives "psa03item5".
QString countKey(int r)
{
    return QStringLiteral("psa0%1items").arg(r);
}
QString itemKey(int r, int j)
{
    return QStringLiteral("psa0%1item%2").arg(r).arg(j);
}

} // namespace

TPsaBlatt ReadPsaBlatt(const QString& file)
{
    TPsaBlatt b;
    const IniFile ini(file);
    const IniFile::ReadScope scope(ini);
    for (int r = 0; r < kPsaRegionen; ++r) {
        // Items are read up to the bounded count; empty ones are skipped, so a region's list can
        // be shorter than its stored count.
        const int n = LineList::clampedCount(ini, kPsaSection, countKey(r),
                                             {QStringLiteral("psa0%1item").arg(r)});
        for (int j = 1; j <= n; ++j) {
            const QString item = ini.readString(kPsaSection, itemKey(r, j));
            if (!item.isEmpty())
                b.regionen[static_cast<size_t>(r)] << item;
        }
    }
    b.bemerkungen = LineList::join(LineList::read(ini, kPsaRemarksSection));
    return b;
}

bool WritePsaBlatt(const QString& file, const TPsaBlatt& blatt)
{
    try {
        ensureKeyedFileOrThrow(file, kPsaSection);
        IniFile ini(file);
        IniFile::Batch batch(ini);
        for (int r = 0; r < kPsaRegionen; ++r) {
            // Only the first 20 item keys are cleared; later ones of a longer earlier list
            // stay in the file but lie beyond the count.
            for (int j = 1; j <= 20; ++j)
                ini.deleteKey(kPsaSection, itemKey(r, j));
            const QStringList& items = blatt.regionen[static_cast<size_t>(r)];
            for (int j = 0; j < items.size(); ++j)
                ini.writeString(kPsaSection, itemKey(r, j + 1), items[j]);
            // The count is written even when it is 0, so an emptied region reads back as empty.
            ini.writeInteger(kPsaSection, countKey(r), static_cast<int>(items.size()));
        }
        LineList::writeText(ini, kPsaRemarksSection, blatt.bemerkungen);
        batch.commit();
    } catch (const WriteError&) {
        return false;
    }
    return true;
}

bool LogoIsSet(const QString& value)
{
    // kNoLogo begins with "(" and so counts as unset, as does any value under 4 characters.
    return value.size() >= 4 && !value.startsWith(u'(');
}

TPsaDruck ReadPsaDruck(const QString& file)
{
    TPsaDruck d;
    const IniFile ini(file);
    const IniFile::ReadScope scope(ini);
    const QString s = kPsaSection;
    // Each lambda passes the current field as the default, so a missing key keeps the struct's
    // initial value.
    auto str = [&](const char* key, QString& v) { v = ini.readString(s, QString::fromLatin1(key), v); };
    auto num = [&](const char* key, int& v) { v = ini.readInteger(s, QString::fromLatin1(key), v); };
    auto flag = [&](const char* key, bool& v) { v = ini.readBool(s, QString::fromLatin1(key), v); };
    str("LogoLDatei", d.logoLDatei);
    flag("LogoLDruck", d.logoLDruck);
    num("LogoLBreite", d.logoLBreite);
    str("LogoRDatei", d.logoRDatei);
    flag("LogoRDruck", d.logoRDruck);
    num("LogoRBreite", d.logoRBreite);
    str("redcaption", d.redcaption);
    str("greencaption", d.greencaption);
    str("genehmigt", d.genehmigt);
    str("vorgesetzter", d.vorgesetzter);
    str("sifa", d.sifa);
    flag("Preview", d.preview);
    flag("Notes", d.notes);
    flag("Footer", d.footer);
    num("RandR", d.randR);
    num("RandL", d.randL);
    num("RandO", d.randO);
    num("RandU", d.randU);
    // Unset logo values are cleared, so callers only need to test isEmpty().
    if (!LogoIsSet(d.logoLDatei))
        d.logoLDatei.clear();
    if (!LogoIsSet(d.logoRDatei))
        d.logoRDatei.clear();
    // Margins are clamped to 0..99 on reading only; WritePsaDruck stores them as given.
    for (int* m : {&d.randR, &d.randL, &d.randO, &d.randU})
        *m = std::clamp(*m, 0, 99);
    return d;
}

bool WritePsaDruck(const QString& file, const TPsaDruck& d)
{
    try {
        ensureKeyedFileOrThrow(file, kPsaSection);
        IniFile ini(file);
        IniFile::Batch batch(ini);
        const QString s = kPsaSection;
        auto str = [&](const char* key, const QString& v) { ini.writeString(s, QString::fromLatin1(key), v); };
        auto num = [&](const char* key, int v) { ini.writeInteger(s, QString::fromLatin1(key), v); };
        auto flag = [&](const char* key, bool v) { ini.writeBool(s, QString::fromLatin1(key), v); };
        // An unset logo is stored as an empty string rather than as kNoLogo.
        str("LogoLDatei", LogoIsSet(d.logoLDatei) ? d.logoLDatei : QString());
        flag("LogoLDruck", d.logoLDruck);
        num("LogoLBreite", d.logoLBreite);
        str("LogoRDatei", LogoIsSet(d.logoRDatei) ? d.logoRDatei : QString());
        flag("LogoRDruck", d.logoRDruck);
        num("LogoRBreite", d.logoRBreite);
        str("redcaption", d.redcaption);
        str("greencaption", d.greencaption);
        str("genehmigt", d.genehmigt);
        str("vorgesetzter", d.vorgesetzter);
        str("sifa", d.sifa);
        flag("Preview", d.preview);
        flag("Notes", d.notes);
        flag("Footer", d.footer);
        num("RandR", d.randR);
        num("RandL", d.randL);
        num("RandO", d.randO);
        num("RandU", d.randU);
        batch.commit();
    } catch (const WriteError&) {
        return false;
    }
    return true;
}

bool IsInPrintFormatDir(const QString& file, const QString& dfvpfad)
{
    // Both paths are made absolute and cleaned before comparing. A file in a subdirectory of
    // dfvpfad does not match, and differing letter case matches on every platform.
    QString dir = QFileInfo(file).absolutePath();
    QString base = QDir::cleanPath(QFileInfo(dfvpfad).absoluteFilePath());
    return QDir::cleanPath(dir).compare(base, Qt::CaseInsensitive) == 0;
}

QString PrintFormatDirMessage(const QString& dfvpfad)
{
    // The directory is shown in lower case, and CR LF pairs separate the sentences.
    return QStringLiteral("Die Datei mit dem Druckformat muß im Verzeichnis ") + dfvpfad.toLower() +
           QStringLiteral(" liegen.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Bitte wählen Sie ein Druckformat in diesem Pfad.");
}

} // namespace velor

/*
 * Reads and writes the seven-page safety report of an assessment, kept in the ".bew" file of the
 * key. BewSeiten fixes the page order, and index i of the titel and text arrays in TBewBericht
 * belongs to page i of that table. Reading also takes lines from the older apinfo.dat layout for
 * any page the report file has not stored yet. Writing removes the older sections from the report
 * file and rewrites every page.
 */
#include "assessment/SafetyReport.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <stdexcept>

namespace velor {

const std::array<TBewSeite, kBewSeiten>& BewSeiten()
{
    // Built once on the first call. Its order decides which stored section each array index of
    // TBewBericht maps to, and only the first five pages name an older section.
    static const std::array<TBewSeite, kBewSeiten> seiten = {{
        {QStringLiteral("MemoErgebnisse"), QStringLiteral("Ergebnisse"),
         QStringLiteral("Ergebnisse"), QStringLiteral("Ergebnisse aus der Gefährdungsbeurteilung"),
         QStringLiteral("Ergebnisse aus der Gefährdungsbeurteilung")},
        {QStringLiteral("MemoPrueflisten"), QStringLiteral("Prueflisten"),
         QStringLiteral("Prüflisten"),
         QStringLiteral("Prüflisten für die Überwachung der Arbeits- und Betriebsmittel"),
         QStringLiteral("Prüflisten für die Überwachung der Arbeits- und Betriebsmittel")},
        {QStringLiteral("MemoUnterweisungen"), QStringLiteral("Unterweisungen"),
         QStringLiteral("Unterweisungen"),
         QStringLiteral("Unterweisungsthemen für dieses Arbeitssystem"),
         QStringLiteral("Unterweisungsthemen für dieses Arbeitssystem")},
        {QStringLiteral("MemoUntersuchungen"), QStringLiteral("Untersuchungen"),
         QStringLiteral("Vorsorge-Untersuchungen"),
         QStringLiteral("Welche Vorsorgeuntersuchungen müssen bzw. sollen durchgeführt werden ?"),
         QStringLiteral("Welche Vorsorge-Untersuchungen müssen bzw. sollen durchgeführt werden ?")},
        {QStringLiteral("MemoQualifizierung"), QStringLiteral("Qualifizierung"),
         QStringLiteral("Ausbildung / Qualifizierung"),
         QStringLiteral("Welche Ausbildung bzw. Qualifizierung benötigt der Mitarbeiter an diesem "
                        "Arbeitssystem ?"),
         QStringLiteral("Ausbildung / Qualifizierung")},
        {QStringLiteral("MemoZulage"), QString(), QStringLiteral("Erschwerniszulagen"),
         QStringLiteral(
             "Welche Erschwerniszulage(n) erhält der Mitarbeiter an diesem Arbeitssystem ?"),
         QStringLiteral(
             "Welche Erschwerniszulage(n) erhält der Mitarbeiter an diesem Arbeitssystem ?")},
        {QStringLiteral("MemoPSA"), QString(), QStringLiteral("PSA"),
         QStringLiteral("Welche PSA muss an diesem Arbeitssystem getragen werden ?"),
         QStringLiteral("Welche PSA muss an diesem Arbeitssystem getragen werden ?")},
    }};
    return seiten;
}

QString BewFileName(const QString& workSystemDir, const QString& key)
{
    return Path::join(workSystemDir, key + QStringLiteral(".bew"));
}

TBewBericht ReadBewBericht(const QString& workSystemDir, const QString& key)
{
    const IniFile apinfo(Path::join(workSystemDir, QStringLiteral("apinfo.dat")));
    const IniFile bew(BewFileName(workSystemDir, key));
    // Both read scopes are opened before the loop and held until the function returns, so they
    // cover the reads of every page.
    IniFile::ReadScope scopeOld(apinfo);
    IniFile::ReadScope scope(bew);
    TBewBericht report;
    for (int i = 0; i < kBewSeiten; ++i) {
        const TBewSeite& s = BewSeiten()[static_cast<size_t>(i)];
        QStringList lines;
        const bool saved = bew.sectionExists(s.section());
        // Once a page's section exists, even empty, the older lines are no longer read; when both
        // sources are read, the older lines come first.
        if (!saved && !s.oldSection.isEmpty())
            lines = LineList::readOld(apinfo, s.oldSection);
        lines += LineList::read(bew, s.section());
        report.text[static_cast<size_t>(i)] = lines.join(u'\n');
        const QString titel = bew.readString(s.section(), QStringLiteral("Titel"));
        // A stored one-character title such as "X" counts as absent, and the built-in title is
        // shown instead.
        report.titel[static_cast<size_t>(i)] = titel.size() > 1 ? titel : s.builtInTitle;
    }
    return report;
}

void WriteBewBericht(const QString& workSystemDir, const QString& key, const TBewBericht& report)
{
    const QString path = BewFileName(workSystemDir, key);
    // The new file gets an "[Ergebnisse]" header only so that it exists; the loop below erases
    // that section again along with the other older section names.
    if (!Fs::exists(path))
        Fs::writeAtomic(path, QByteArrayLiteral("[Ergebnisse]\r\n"));
    // Throws when the path is a directory or could not be created, before any batch is opened.
    if (!Fs::isFile(path))
        throw std::runtime_error(FileMessages::kWorkSystem.toStdString());

    IniFile bew(path);
    IniFile::Batch batch(bew);
    for (const char* old : {"Ergebnisse", "Prueflisten", "Unterweisungen", "Untersuchungen",
                            "Qualifizierung", "Zulage", "PSA"})
        bew.eraseSection(QString::fromLatin1(old));
    for (int i = 0; i < kBewSeiten; ++i) {
        const TBewSeite& s = BewSeiten()[static_cast<size_t>(i)];
        // Erasing first removes lines beyond the new count: a page that had five lines and now has
        // three loses Line4 and Line5.
        bew.eraseSection(s.section());
        bew.writeString(s.section(), QStringLiteral("Titel"), report.titel[static_cast<size_t>(i)]);
        const QStringList lines = LineList::splitText(report.text[static_cast<size_t>(i)]);
        // Line keys count from 1, so the first line is stored as "Line1".
        for (qsizetype n = 0; n < lines.size(); ++n)
            bew.writeString(s.section(), QStringLiteral("Line") + QString::number(n + 1),
                            lines.at(n));
        // An empty page keeps only its Titel key, and no Lines count is written for it.
        if (!lines.isEmpty())
            bew.writeInteger(s.section(), QStringLiteral("Lines"), static_cast<int>(lines.size()));
    }
    // The erasures and writes above are committed here as one batch.
    batch.commit();
}

bool BewPageHasText(const QString& text)
{
    // Only a blank counts as empty: "" and "   " give false, while a tab or a "\n" gives true.
    for (const QChar c : text)
        if (c != u' ')
            return true;
    return false;
}

} // namespace velor

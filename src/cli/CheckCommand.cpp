// velor-cli check [WS ...]: integrity report over the data root; changes nothing.
#include "cli/CliContext.h"

#include "assessment/AssessmentFile.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/ByteOrderMark.h"
#include "platform/FileSystem.h"
#include "platform/TemporaryFiles.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/ApInfo.h"
#include "worksystem/LinkedFiles.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <map>

namespace velor::cli {
namespace {

// A file counts as old once its modification time lies more than 86400 seconds before the moment
// the check started.
constexpr qint64 kDaySeconds = 24 * 3600;

// Findings go to the stream one per line and are counted. m_ws names the work system in every
// line, so workSystem, oddName or rootClashes must set it before report runs. The checks only read
// files.
class Checker {
public:
    // The time is taken once, so every age check of a run compares against the same instant.
    explicit Checker(QTextStream& out) : m_out(out), m_now(QDateTime::currentSecsSinceEpoch()) {}

    // runCheck turns a nonzero count into ExitFindings.
    int findings() const { return m_findings; }

    // Order: case clashes at the top and in four subdirectories, then per-file checks of the top
    // level, leftover temporary writes, the work-system files (or a missing apinfo.dat), each
    // assessment found by its .tre file, and last the files that nothing names.
    void workSystem(const QString& number, const QString& dir)
    {
        m_ws = number;
        const QStringList names = Fs::entries(dir);
        // An empty listing alone is no finding; only when dir is also not a directory does the
        // check stop after the one line.
        if (names.isEmpty() && !Fs::isDir(dir)) {
            report(QStringLiteral("-"), QStringLiteral("Verzeichnis nicht lesbar"));
            return;
        }
        caseClashes(names, QString());
        for (const char* sub : {"Bilder", "Bilder/Org", "Dateien", "PDF"}) {
            const QString subDir = Path::join(dir, QString::fromLatin1(sub));
            if (Fs::isDir(subDir))
                caseClashes(Fs::entries(subDir), QString::fromLatin1(sub) + u'/');
        }

        bool hasApinfo = false;
        for (const QString& name : names) {
            const QString path = Path::join(dir, name);
            const QString ext = Path::extension(name).toLower();
            if (name.compare(u"apinfo.dat", Qt::CaseInsensitive) == 0)
                hasApinfo = true;
            // The extension is compared in lower case. Working copies, trees of an aborted
            // correction and the lock file are reported only once they are older than a day;
            // younger ones pass.
            if (ext == u".~tr" || ext == u".~da") {
                if (olderThanADay(path))
                    report(Path::baseName(name), QStringLiteral("Arbeitskopie älter als ein Tag: %1").arg(name));
            } else if (ext == u".trx") {
                if (olderThanADay(path))
                    report(Path::baseName(name),
                           QStringLiteral("Baumdatei einer abgebrochenen Korrektur älter als ein Tag: %1").arg(name));
            } else if (name.compare(u"gesperrt.flg", Qt::CaseInsensitive) == 0) {
                if (olderThanADay(path))
                    report(name, QStringLiteral("Sperrdatei älter als ein Tag"));
            }
            // Only .dat and .tre files get the content checks; working copies do not.
            if (ext == u".dat" || ext == u".tre")
                keyedFile(name, path);
        }
        for (const QString& sub : {QString(), QStringLiteral("Bilder"), QStringLiteral("Bilder/Org"),
                                   QStringLiteral("Dateien")})
            leftoverWrites(dir, sub);
        // Without apinfo.dat only workSystemFiles is skipped; the assessments and the
        // unreferenced-file check still run.
        if (!hasApinfo)
            report(QStringLiteral("apinfo.dat"), QStringLiteral("apinfo.dat fehlt"));
        else
            workSystemFiles(dir);

        // Each .tre file gives a key, and assessment pairs it with KEY.dat.
        for (const QString& tre : Fs::glob(dir, QStringLiteral("*.tre")))
            assessment(dir, Path::baseName(tre));
        unreferencedFiles(dir);
    }

    // A directory below the root whose name cannot be a work system's (a control character):
    // reported, and the check goes on with the others.
    void oddName(const QString& name)
    {
        m_ws = name;
        report(QStringLiteral("-"),
               QStringLiteral("Verzeichnisname enthält Steuerzeichen, das Verzeichnis wird nicht geprüft"));
    }

    void rootClashes(const QStringList& names)
    {
        m_ws = QStringLiteral("-");
        caseClashes(names, QString());
    }

    // Names are grouped by their case-folded form, and a group of two or more is one finding,
    // keyed by the prefix and the group's first name and listing every member. The keys are
    // sorted, so the output order does not depend on hash order. Example: "Bild.jpg" and
    // "bild.JPG" fold together and give one line naming both.
    void caseClashes(const QStringList& names, const QString& prefix)
    {
        QHash<QString, QStringList> folded;
        for (const QString& n : names)
            folded[n.toCaseFolded()].append(n);
        QStringList keys = folded.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString& k : keys) {
            const QStringList& group = folded[k];
            if (group.size() > 1)
                report(prefix + group.front(),
                       QStringLiteral("Dateinamen unterscheiden sich nur in der Schreibweise: %1")
                           .arg(group.join(QStringLiteral(", "))));
        }
    }

    // One line per finding; names from the disk may hold any character, so none can break
    // the line.
    void report(const QString& key, const QString& text)
    {
        // All three parts are escaped, because the work-system name, the key and the text can each
        // come from the disk.
        m_out << escapeControls(m_ws) << ' ' << escapeControls(key) << ": " << escapeControls(text)
              << '\n';
        ++m_findings;
    }

private:
    bool olderThanADay(const QString& path) const
    {
        const Fs::FileStamp s = Fs::stamp(Fs::resolve(path));
        // A missing file never counts as old.
        return s.exists && m_now - s.mtimeSec > kDaySeconds;
    }

    // Bytes the code page does not define, or NUL, mean the file is no text of ours; counts
    // beyond the entries present mean a damaged list.
    void keyedFile(const QString& name, const QString& path)
    {
        // A failed read reports the system's error text and ends the checks of this file.
        const Fs::ReadResult read = Fs::readFile(path);
        if (!read.ok()) {
            report(name, QStringLiteral("Datei nicht lesbar: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(read.error))));
            return;
        }
        const QByteArray& bytes = read.data;
        // A UTF-8 mark is reported, and the checks go on. UTF-16 ends them after that one finding,
        // so its zero bytes are not reported a second time as invalid Windows-1252.
        switch (byteOrderMarkOf(bytes)) {
        case ByteOrderMark::Utf8:
            report(name, QStringLiteral("UTF-8 mit BOM"));
            break;
        case ByteOrderMark::Utf16:
            report(name, QStringLiteral("UTF-16-Datei, wird von VELOR nicht geschrieben"));
            return;
        case ByteOrderMark::None:
            break;
        }
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            // These are the five values Windows-1252 leaves undefined, plus NUL. The first such
            // byte gives one finding and stops the file's checks.
            if (b == 0 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
                report(name, QStringLiteral("keine gültige Windows-1252-Textdatei"));
                return;
            }
        }
        const IniFile ini(path);
        IniFile::ReadScope scope(ini);
        for (const QString& section : ini.readSections()) {
            const QStringList keys = ini.readSection(section);
            for (const QString& key : keys) {
                // Only keys that LineList::itemsCountedBy knows as counters are checked, and items
                // says which entries they count. A stored count above the entries present is a
                // finding; a smaller one is not. Example: a stored 5 with 3 entries present
                // reports 5 against 3.
                const auto items = LineList::itemsCountedBy(key);
                if (!items)
                    continue;
                // A missing or non-numeric counter reads as 0, so it never exceeds what is
                // present.
                const int stored = ini.readInteger(section, key, 0);
                const int present = LineList::countedItems(stored, keys, *items);
                if (stored > present)
                    report(name, QStringLiteral("Zähler %1=%2 in [%3], vorhanden sind %4 Einträge")
                                     .arg(key).arg(stored).arg(section).arg(present));
            }
        }
    }

    void workSystemFiles(const QString& dir)
    {
        const IniFile apinfo(Path::join(dir, QStringLiteral("apinfo.dat")));
        if (apinfo.isUnreadable())
            return; // reported with the file; its content is unknown, not empty
        // An empty APlatz is reported; the directory's other checks still run.
        if (apinfo.readString(QStringLiteral("Arbeitssystem"), QStringLiteral("APlatz")).isEmpty())
            report(QStringLiteral("apinfo.dat"),
                   QStringLiteral("kein Name (APlatz), das Arbeitssystem wird nicht aufgelistet"));
        const QString bild = apinfo.readString(QStringLiteral("Bild"), QStringLiteral("Datei"));
        picture(QStringLiteral("apinfo.dat"), dir, bild);
        const QString dateien = Path::join(dir, QStringLiteral("dateien.dat"));
        const QString filesDir = Path::join(dir, QStringLiteral("Dateien"));
        // Each grid's table is the section "SGD" plus the grid name in dateien.dat. A name that is
        // not a bare file name is reported without checking whether the file exists.
        for (const QString& grid : LinkedFileGrids()) {
            for (const TVerknuepfung& row : ReadLinkedFiles(dateien, QStringLiteral("SGD") + grid)) {
                if (row.dateiname.isEmpty())
                    continue;
                if (!Path::isBareName(row.dateiname))
                    report(QStringLiteral("dateien.dat"),
                           QStringLiteral("Name der verknüpften Datei ist kein einfacher Dateiname: %1").arg(row.dateiname));
                else if (!Fs::isFile(Path::join(filesDir, row.dateiname)))
                    report(QStringLiteral("dateien.dat"),
                           QStringLiteral("verknüpfte Datei fehlt: Dateien/%1").arg(row.dateiname));
            }
        }
    }

    void picture(const QString& key, const QString& dir, const QString& name)
    {
        // Empty names, and names containing "verknüpft)", are not checked; any other name must be
        // bare and must exist under Bilder.
        if (name.isEmpty() || name.contains(QStringLiteral("verknüpft)")))
            return;
        if (!Path::isBareName(name))
            report(key, QStringLiteral("Bildname ist kein einfacher Dateiname: %1").arg(name));
        else if (!Fs::isFile(Path::join(dir, QStringLiteral("Bilder"), name)))
            report(key, QStringLiteral("Bilddatei fehlt: Bilder/%1").arg(name));
    }

    void assessment(const QString& dir, const QString& key)
    {
        const QString tre = Path::join(dir, key + QStringLiteral(".tre"));
        const QString dat = Path::join(dir, key + QStringLiteral(".dat"));
        // Unreadable files are reported with the file; what they hold is unknown.
        if (IniFile(tre).isUnreadable() || IniFile(dat).isUnreadable())
            return;
        // ids counts the schluessel of every node with data. Each id counted more than once gives
        // one finding, in ascending id order because the map is sorted.
        const HazardTree tree = LoadHazardTree(tre);
        std::map<int, int> ids;
        for (const HazardNode* n : tree.nodes())
            if (n->data)
                ++ids[n->data->schluessel];
        for (const auto& [id, count] : ids)
            if (count > 1)
                report(key, QStringLiteral("doppelte Knoten-ID %1 (%2-mal im Baum)").arg(id).arg(count));
        // Without a dat file only the duplicate-id check applies.
        if (!Fs::isFile(dat))
            return;
        const IniFile ini(dat);
        IniFile::ReadScope scope(ini);
        for (const QString& section : ini.readSections()) {
            bool numeric = false;
            const int id = section.toInt(&numeric);
            // Only numeric section names are taken as node ratings, and the section "081279" is
            // skipped as well. Since toInt parses the name, "0102" matches node 102.
            if (!numeric || section == u"081279")
                continue;
            // A rating without a node is reported. For a rating with a node, its picture is
            // checked instead.
            if (!ids.count(id))
                report(key, QStringLiteral("Bewertung [%1] ohne Knoten im Baum").arg(section));
            else
                picture(key, dir, ini.readString(section, QStringLiteral("bilddatei")));
        }
    }

    // Temporary files of interrupted whole-file rewrites, older than a day.
    void leftoverWrites(const QString& dir, const QString& sub)
    {
        // An empty sub means the work-system directory itself, and the prefix keeps the reported
        // name relative to it.
        const QString inDir = sub.isEmpty() ? dir : Path::join(dir, sub);
        const QString prefix = sub.isEmpty() ? QString() : sub + u'/';
        for (const QString& name : Fs::entries(inDir))
            if (Fs::isTemporaryWriteName(name) && olderThanADay(Path::join(inDir, name)))
                report(prefix + name, QStringLiteral("Datei eines abgebrochenen Schreibvorgangs älter als ein Tag"));
    }

    // Files in "Bilder", "Bilder/Org" and "Dateien" that no file of the work system names:
    // pictures are named by apinfo.dat and by "bilddatei" in the assessment files (working
    // copies included), linked files by the linked-file tables ("SGD" sections) of
    // dateien.dat and of the assessment files. When a naming file cannot be read, the
    // directories it names files in are not judged.
    void unreferencedFiles(const QString& dir)
    {
        // Names are stored case-folded, so a reference matches a file whatever the case. The Known
        // flags turn off judging of a directory when a naming file cannot be read.
        QSet<QString> pictures;
        QSet<QString> linked;
        bool picturesKnown = true;
        bool linkedKnown = true;
        auto collect = [&](const QString& path, bool withPictures) {
            const IniFile ini(path);
            if (ini.isUnreadable()) {
                linkedKnown = false;
                // An unreadable dateien.dat makes only the linked files unknown; an unreadable
                // assessment file makes both sets unknown.
                picturesKnown = picturesKnown && !withPictures;
                return;
            }
            // A missing file names nothing, but it does not block the judging either.
            if (!ini.exists())
                return;
            IniFile::ReadScope scope(ini);
            for (const QString& section : ini.readSections()) {
                if (section.startsWith(QStringLiteral("SGD"), Qt::CaseInsensitive)) {
                    // The second column of each two-column row is the linked file's name.
                    for (const QStringList& row : LineList::readRows(ini, section, 2))
                        linked.insert(row.value(1).toCaseFolded());
                } else if (withPictures) {
                    const QString bild = ini.readString(section, QStringLiteral("bilddatei"));
                    if (!bild.isEmpty())
                        pictures.insert(bild.toCaseFolded());
                }
            }
        };
        const IniFile apinfo(Path::join(dir, QStringLiteral("apinfo.dat")));
        if (apinfo.isUnreadable())
            picturesKnown = false;
        else
            pictures.insert(apinfo.readString(QStringLiteral("Bild"), QStringLiteral("Datei")).toCaseFolded());
        collect(Path::join(dir, QStringLiteral("dateien.dat")), false);
        // Working copies (.~da) count as naming files, so a file used only by an unsaved edit is
        // not reported. apinfo.dat and dateien.dat were read above and are skipped here.
        for (const QString& pattern : {QStringLiteral("*.dat"), QStringLiteral("*.~da")})
            for (const QString& name : Fs::glob(dir, pattern))
                if (name.compare(u"apinfo.dat", Qt::CaseInsensitive) != 0 &&
                    name.compare(u"dateien.dat", Qt::CaseInsensitive) != 0)
                    collect(Path::join(dir, name), true);

        // Every entry of the directory that is neither a temporary-write name nor in the set is
        // one finding. Bilder/Org is judged against the same picture names as Bilder.
        auto judge = [&](const QString& sub, const QSet<QString>& named) {
            const QString inDir = Path::join(dir, sub);
            for (const QString& name : Fs::glob(inDir, QStringLiteral("*")))
                if (!Fs::isTemporaryWriteName(name) && !named.contains(name.toCaseFolded()))
                    report(sub + u'/' + name, QStringLiteral("Datei wird von keiner Datei des Arbeitssystems verwendet"));
        };
        if (picturesKnown) {
            judge(QStringLiteral("Bilder"), pictures);
            judge(QStringLiteral("Bilder/Org"), pictures);
        }
        if (linkedKnown)
            judge(QStringLiteral("Dateien"), linked);
    }

    QTextStream& m_out;
    qint64 m_now;
    QString m_ws;
    int m_findings = 0;
};

} // namespace

// Any argument starting with '-' is rejected, since check has no options. The exit code is
// ExitFindings as soon as a single finding was reported.
int runCheck(CliContext& ctx)
{
    for (const QString& a : ctx.args)
        if (a.startsWith(u'-'))
            return ctx.usage(QStringLiteral("check: unbekannte Option %1").arg(a));
    if (!Fs::isDir(ctx.dataRoot))
        return ctx.usage(QStringLiteral("Das Datenverzeichnis %1 gibt es nicht.").arg(ctx.dataRoot));

    Checker checker(ctx.out);
    if (ctx.args.isEmpty()) {
        // The whole root: a directory whose name cannot be a work system's is reported and
        // the others are checked all the same.
        const QStringList rootNames = Fs::entries(ctx.dataRoot);
        checker.rootClashes(rootNames);
        for (const QString& name : rootNames) {
            const QString dir = Path::join(ctx.dataRoot, name);
            // Only directories with names of exactly five characters are looked at; every other
            // entry of the root is skipped without a finding.
            if (name.size() != 5 || !Fs::isDir(dir))
                continue;
            // A five-character name that is not a bare name goes to oddName, which reports it and
            // leaves the directory unchecked.
            if (Path::isBareName(name))
                checker.workSystem(name, Path::dir(dir));
            else
                checker.oddName(name);
        }
    } else {
        // Names given on the command line must all be work systems.
        QStringList dirs;
        // Every named work system is resolved before any is checked, so one unknown name ends the
        // command with ExitUsage and no report at all.
        for (const QString& number : ctx.args) {
            const QString dir = ctx.workSystemDir(number);
            if (dir.isEmpty())
                return ExitUsage;
            dirs.append(dir);
        }
        for (qsizetype i = 0; i < dirs.size(); ++i)
            checker.workSystem(ctx.args.at(i), dirs.at(i));
    }
    // Findings give ExitFindings even though nothing was changed.
    return checker.findings() > 0 ? ExitFindings : ExitOk;
}

} // namespace velor::cli

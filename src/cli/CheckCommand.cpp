// velor-cli check [WS ...]: integrity report over the data root; changes nothing.
#include "cli/CliContext.h"

#include "assessment/AssessmentFile.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "ini/LineList.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/ApInfo.h"
#include "worksystem/LinkedFiles.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace velor::cli {
namespace {

constexpr qint64 kDaySeconds = 24 * 3600;

class Checker {
public:
    explicit Checker(QTextStream& out) : m_out(out), m_now(QDateTime::currentSecsSinceEpoch()) {}

    int findings() const { return m_findings; }

    void workSystem(const QString& number, const QString& dir)
    {
        m_ws = number;
        const QStringList names = Fs::entries(dir);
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
            if (ext == u".~tr" || ext == u".~da") {
                if (olderThanADay(path))
                    report(Path::baseName(name), QStringLiteral("Arbeitskopie älter als ein Tag: %1").arg(name));
            } else if (name.compare(u"gesperrt.flg", Qt::CaseInsensitive) == 0) {
                if (olderThanADay(path))
                    report(name, QStringLiteral("Sperrdatei älter als ein Tag"));
            }
            if (ext == u".dat" || ext == u".tre")
                keyedFile(name, path);
        }
        if (!hasApinfo)
            report(QStringLiteral("apinfo.dat"), QStringLiteral("apinfo.dat fehlt"));
        else
            workSystemFiles(dir);

        for (const QString& tre : Fs::glob(dir, QStringLiteral("*.tre")))
            assessment(dir, Path::baseName(tre));
    }

    void rootClashes(const QStringList& names)
    {
        m_ws = QStringLiteral("-");
        caseClashes(names, QString());
    }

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

    void report(const QString& key, const QString& text)
    {
        m_out << m_ws << ' ' << key << ": " << text << '\n';
        ++m_findings;
    }

private:
    bool olderThanADay(const QString& path) const
    {
        const Fs::FileStamp s = Fs::stamp(Fs::resolve(path));
        return s.exists && m_now - s.mtimeSec > kDaySeconds;
    }

    // Bytes the code page does not define, or NUL, mean the file is no text of ours; counts
    // beyond the entries present mean a damaged list.
    void keyedFile(const QString& name, const QString& path)
    {
        const auto bytes = Fs::readAll(path);
        if (!bytes) {
            report(name, QStringLiteral("Datei nicht lesbar"));
            return;
        }
        for (const char c : *bytes) {
            const auto b = static_cast<unsigned char>(c);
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
                const auto items = LineList::itemsCountedBy(key);
                if (!items)
                    continue;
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
        if (apinfo.readString(QStringLiteral("Arbeitssystem"), QStringLiteral("APlatz")).isEmpty())
            report(QStringLiteral("apinfo.dat"),
                   QStringLiteral("kein Name (APlatz), das Arbeitssystem wird nicht aufgelistet"));
        const QString bild = apinfo.readString(QStringLiteral("Bild"), QStringLiteral("Datei"));
        picture(QStringLiteral("apinfo.dat"), dir, bild);
        const QString dateien = Path::join(dir, QStringLiteral("dateien.dat"));
        const QString filesDir = Path::join(dir, QStringLiteral("Dateien"));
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
        const HazardTree tree = LoadHazardTree(tre);
        std::map<int, int> ids;
        for (const HazardNode* n : tree.nodes())
            if (n->data)
                ++ids[n->data->schluessel];
        for (const auto& [id, count] : ids)
            if (count > 1)
                report(key, QStringLiteral("doppelte Knoten-ID %1 (%2-mal im Baum)").arg(id).arg(count));
        if (!Fs::isFile(dat))
            return;
        const IniFile ini(dat);
        IniFile::ReadScope scope(ini);
        for (const QString& section : ini.readSections()) {
            bool numeric = false;
            const int id = section.toInt(&numeric);
            if (!numeric || section == u"081279")
                continue;
            if (!ids.count(id))
                report(key, QStringLiteral("Bewertung [%1] ohne Knoten im Baum").arg(section));
            else
                picture(key, dir, ini.readString(section, QStringLiteral("bilddatei")));
        }
    }

    QTextStream& m_out;
    qint64 m_now;
    QString m_ws;
    int m_findings = 0;
};

} // namespace

int runCheck(CliContext& ctx)
{
    for (const QString& a : ctx.args)
        if (a.startsWith(u'-'))
            return ctx.usage(QStringLiteral("check: unbekannte Option %1").arg(a));
    if (!Fs::isDir(ctx.dataRoot))
        return ctx.usage(QStringLiteral("Das Datenverzeichnis %1 gibt es nicht.").arg(ctx.dataRoot));

    Checker checker(ctx.out);
    QStringList numbers = ctx.args;
    if (numbers.isEmpty()) {
        const QStringList rootNames = Fs::entries(ctx.dataRoot);
        checker.rootClashes(rootNames);
        for (const QString& name : rootNames)
            if (name.size() == 5 && Fs::isDir(Path::join(ctx.dataRoot, name)))
                numbers.append(name);
    }
    for (const QString& number : numbers) {
        const QString dir = ctx.workSystemDir(number);
        if (dir.isEmpty())
            return ExitUsage;
        checker.workSystem(number, dir);
    }
    ctx.out.flush();
    return checker.findings() > 0 ? ExitFindings : ExitOk;
}

} // namespace velor::cli

// velor-cli show WS: one work system with its data, linked files and assessments.
#include "cli/CliContext.h"

#include "assessment/AssessmentFile.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "worksystem/ApInfo.h"
#include "worksystem/LinkedFiles.h"

#include "cli/JsonWriter.h"

namespace velor::cli {
namespace {

// One assessment as listed: its key (the .tre base name) and header fields read from the matching
// .dat.
struct AssessmentRow {
    QString key, description, date;
    int method = 0;
};

// Yields one row per *.tre file in the directory, in the order Fs::glob returns them. An
// assessment whose .tre is missing is not listed.
std::vector<AssessmentRow> assessmentsOf(const QString& dir)
{
    std::vector<AssessmentRow> rows;
    for (const QString& tre : Fs::glob(dir, QStringLiteral("*.tre"))) {
        AssessmentRow r;
        r.key = Path::baseName(tre);
        // The header comes from KEY.dat beside KEY.tre. runShow checks each of these files for
        // readability before calling this.
        const AssessmentHeader h = ReadAssessmentHeader(Path::join(dir, r.key + QStringLiteral(".dat")));
        r.description = h.beschreibung;
        r.method = h.bewertung;
        r.date = h.datum;
        rows.push_back(r);
    }
    return rows;
}

} // namespace

// Prints one work system, either as a JSON object or as three tab-separated blocks. Unknown or
// unreadable input gives ExitUsage; otherwise ExitOk.
int runShow(CliContext& ctx)
{
    const bool json = ctx.takeFlag(QStringLiteral("--json"));
    if (ctx.args.size() != 1)
        return ctx.usage(QStringLiteral("Aufruf: velor-cli show WS [--json]"));
    const QString number = ctx.args.front();
    // An empty result means the work system number is not usable, and the call ends with
    // ExitUsage.
    const QString dir = ctx.workSystemDir(number);
    if (dir.isEmpty())
        return ExitUsage;

    // A directory without apinfo.dat is no work system; a file that cannot be read is not
    // shown as if it were empty.
    const QString apinfo = Fs::resolve(Path::join(dir, QStringLiteral("apinfo.dat")));
    if (!Fs::exists(apinfo))
        return ctx.usage(QStringLiteral("Arbeitssystem %1 gibt es nicht in %2: keine apinfo.dat")
                             .arg(number, ctx.dataRoot));
    const QString dateien = Path::join(dir, QStringLiteral("dateien.dat"));
    if (!ctx.readable(apinfo) || !ctx.readable(dateien))
        return ExitUsage;
    // Every assessment's .dat is checked up front, so one unreadable file fails the whole command
    // instead of yielding a blank row.
    for (const QString& tre : Fs::glob(dir, QStringLiteral("*.tre")))
        if (!ctx.readable(Path::join(dir, Path::baseName(tre) + QStringLiteral(".dat"))))
            return ExitUsage;
    // The raw key=value lines of [Arbeitssystem] are read from the INI file directly. ReadApInfo
    // supplies only the parsed fields.
    IniFile ini(apinfo);
    const TApInfo info = ReadApInfo(dir);
    const QStringList values = ini.readSectionValues(QStringLiteral("Arbeitssystem"));
    const auto assessments = assessmentsOf(dir);

    struct Linked {
        QString list;
        int position;
        TVerknuepfung row;
    };
    std::vector<Linked> linked;
    // Positions count from 1 within each grid, so two lists can both have a position 1. Each list
    // is read from dateien.dat under "SGD" plus the grid name.
    for (const QString& grid : LinkedFileGrids()) {
        int pos = 0;
        for (const TVerknuepfung& r : ReadLinkedFiles(dateien, QStringLiteral("SGD") + grid))
            linked.push_back({grid, ++pos, r});
    }

    if (json) {
        JsonWriter j;
        j.beginObject();
        j.field("number", number);
        j.field("name", info.aplatz);
        j.key("Arbeitssystem");
        j.beginObject();
        // JSON keys must be unique. A key repeated with any letter case keeps only its first
        // value: "Name=A" then "name=B" gives only "Name": "A". The TSV output below keeps both.
        QStringList seen;
        for (const QString& kv : values) {
            // A line without '=' gives -1. left(-1) and mid(0) then both return the whole line, as
            // key and as value.
            const qsizetype eq = kv.indexOf(u'=');
            const QString k = kv.left(eq);
            if (seen.contains(k, Qt::CaseInsensitive))
                continue;
            seen.append(k);
            j.field(k, kv.mid(eq + 1));
        }
        j.endObject();
        j.key("memos");
        j.beginObject();
        // memos and MemoSeiten() are parallel, index for index. Windows line ends become "\n" in
        // the text.
        for (size_t i = 0; i < MemoSeiten().size(); ++i) {
            QString t = info.memos[i];
            j.field(MemoSeiten()[i].control.toUtf8().constData(),
                    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
        j.endObject();
        j.key("Messwerte");
        j.beginObject();
        // The measured values pair with MesswertKeys() by index.
        for (size_t i = 0; i < MesswertKeys().size(); ++i)
            j.field(MesswertKeys()[i].toUtf8().constData(), info.messwerte[i]);
        j.endObject();
        j.field("picture", info.bildDatei);
        j.key("linked");
        j.beginArray();
        for (const Linked& l : linked) {
            j.beginObject();
            j.field("list", l.list);
            j.field("position", l.position);
            j.field("title", l.row.bezeichnung);
            j.field("copy", l.row.dateiname);
            j.field("application", l.row.applikation);
            j.endObject();
        }
        j.endArray();
        j.key("assessments");
        j.beginArray();
        for (const AssessmentRow& a : assessments) {
            j.beginObject();
            j.field("key", a.key);
            j.field("description", a.description);
            j.field("method", a.method);
            j.field("methodName", methodName(a.method));
            j.field("date", a.date);
            j.endObject();
        }
        j.endArray();
        j.endObject();
        printJson(ctx.out, j);
        return ExitOk;
    }

    // The text output has three blocks, each with its own header row, separated by empty lines:
    // key/value pairs, linked files and assessments.
    ctx.out << tsvLine({"key", "value"});
    ctx.out << tsvLine({"number", number}) << tsvLine({"name", info.aplatz});
    for (const QString& kv : values) {
        const qsizetype eq = kv.indexOf(u'=');
        // Keys get the "Arbeitssystem." prefix, and duplicates are printed as they stand.
        ctx.out << tsvLine({QStringLiteral("Arbeitssystem.") + kv.left(eq), kv.mid(eq + 1)});
    }
    for (size_t i = 0; i < MemoSeiten().size(); ++i)
        ctx.out << tsvLine({QStringLiteral("memos.") + MemoSeiten()[i].control,
                            QString(info.memos[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))});
    for (size_t i = 0; i < MesswertKeys().size(); ++i)
        ctx.out << tsvLine({QStringLiteral("Messwerte.") + MesswertKeys()[i], info.messwerte[i]});
    ctx.out << tsvLine({"picture", info.bildDatei});
    ctx.out << "\n" << tsvLine({"list", "position", "title", "copy", "application"});
    for (const Linked& l : linked)
        ctx.out << tsvLine({l.list, QString::number(l.position), l.row.bezeichnung, l.row.dateiname,
                            l.row.applikation});
    ctx.out << "\n" << tsvLine({"key", "description", "method", "methodName", "date"});
    for (const AssessmentRow& a : assessments)
        ctx.out << tsvLine({a.key, a.description, QString::number(a.method), methodName(a.method), a.date});
    return ExitOk;
}

} // namespace velor::cli

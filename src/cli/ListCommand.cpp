// velor-cli list: the work systems of the data root, sorted by number.
#include "cli/CliContext.h"

#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include "cli/JsonWriter.h"

namespace velor::cli {
namespace {

struct Row {
    QString number, name, betrieb, bbereich, abereich, kostenstelle;
    bool locked = false;
    int assessments = 0;
};

// One listing of the directory tells everything but the names: apinfo.dat under any case,
// the lock file and the assessment trees.
bool readRow(const QString& dir, const QString& number, Row& row)
{
    QString apinfo;
    row.number = number;
    for (const QString& name : Fs::entries(dir)) {
        if (name.compare(u"apinfo.dat", Qt::CaseInsensitive) == 0 && (apinfo.isEmpty() || name == u"apinfo.dat"))
            apinfo = name;
        else if (name.compare(u"gesperrt.flg", Qt::CaseInsensitive) == 0)
            row.locked = true;
        else if (name.endsWith(u".tre", Qt::CaseInsensitive) && name.size() > 4)
            ++row.assessments;
    }
    if (apinfo.isEmpty())
        return false;
    IniFile ini(Path::join(dir, apinfo));
    IniFile::ReadScope scope(ini);
    const QString s = QStringLiteral("Arbeitssystem");
    row.name = ini.readString(s, QStringLiteral("APlatz"));
    if (row.name.isEmpty())
        return false;
    row.betrieb = ini.readString(s, QStringLiteral("Betrieb"));
    row.bbereich = ini.readString(s, QStringLiteral("BBereich"));
    row.abereich = ini.readString(s, QStringLiteral("ABereich"));
    row.kostenstelle = ini.readString(s, QStringLiteral("Kostenstelle"));
    return true;
}

} // namespace

int runList(CliContext& ctx)
{
    const bool json = ctx.takeFlag(QStringLiteral("--json"));
    if (!ctx.args.isEmpty())
        return ctx.usage(QStringLiteral("list: unerwartetes Argument %1").arg(ctx.args.front()));
    if (!Fs::isDir(ctx.dataRoot))
        return ctx.usage(QStringLiteral("Das Datenverzeichnis %1 gibt es nicht.").arg(ctx.dataRoot));

    std::vector<Row> rows;
    for (const QString& name : Fs::entries(ctx.dataRoot)) {
        if (name.size() != 5)
            continue;
        Row row;
        if (readRow(Path::join(ctx.dataRoot, name), name, row))
            rows.push_back(std::move(row));
    }

    if (json) {
        JsonWriter j;
        j.beginArray();
        for (const Row& r : rows) {
            j.beginObject();
            j.field("number", r.number);
            j.field("name", r.name);
            j.field("betrieb", r.betrieb);
            j.field("bbereich", r.bbereich);
            j.field("abereich", r.abereich);
            j.field("kostenstelle", r.kostenstelle);
            j.field("locked", r.locked);
            j.field("assessments", r.assessments);
            j.endObject();
        }
        j.endArray();
        printJson(ctx.out, j);
        return ExitOk;
    }
    ctx.out << tsvLine({"number", "name", "betrieb", "bbereich", "abereich", "kostenstelle", "locked",
                        "assessments"});
    for (const Row& r : rows)
        ctx.out << tsvLine({r.number, r.name, r.betrieb, r.bbereich, r.abereich, r.kostenstelle,
                            r.locked ? QStringLiteral("true") : QStringLiteral("false"),
                            QString::number(r.assessments)});
    return ExitOk;
}

} // namespace velor::cli

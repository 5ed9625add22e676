// velor-cli list: the work systems of the data root, sorted by number.
#include "cli/CliContext.h"

#include "platform/FileSystem.h"
#include "worksystem/WorkSystemScan.h"

#include "cli/JsonWriter.h"

namespace velor::cli {

// --json is taken first, so any other argument that is left is rejected. JSON output is an array
// with one object per row. Otherwise the output is tab-separated with a caption line.
int runList(CliContext& ctx)
{
    const bool json = ctx.takeFlag(QStringLiteral("--json"));
    // Only the first unexpected argument is named.
    if (!ctx.args.isEmpty())
        return ctx.usage(QStringLiteral("list: unerwartetes Argument %1").arg(ctx.args.front()));
    if (!Fs::isDir(ctx.dataRoot))
        return ctx.usage(QStringLiteral("Das Datenverzeichnis %1 gibt es nicht.").arg(ctx.dataRoot));

    // The same scan as the browser's data-root lists, in directory order.
    const std::vector<TWorkSystemRow> rows = ScanWorkSystems(ctx.dataRoot, ScanScope::WorkSystems);

    if (json) {
        JsonWriter j;
        j.beginArray();
        for (const TWorkSystemRow& r : rows) {
            j.beginObject();
            j.field("number", r.verz);
            j.field("name", r.aplatz);
            j.field("betrieb", r.betrieb);
            j.field("bbereich", r.bbereich);
            j.field("abereich", r.abereich);
            j.field("kostenstelle", r.kostenstelle);
            // In JSON, locked is a boolean and assessments is a number. The tab-separated form
            // writes "true"/"false" and a decimal number.
            j.field("locked", r.locked);
            j.field("assessments", r.assessments);
            j.endObject();
        }
        j.endArray();
        printJson(ctx.out, j);
        return ExitOk;
    }
    // The captions are the same as the JSON keys, so a script can switch between the formats.
    ctx.out << tsvLine({"number", "name", "betrieb", "bbereich", "abereich", "kostenstelle", "locked",
                        "assessments"});
    for (const TWorkSystemRow& r : rows)
        ctx.out << tsvLine({r.verz, r.aplatz, r.betrieb, r.bbereich, r.abereich, r.kostenstelle,
                            r.locked ? QStringLiteral("true") : QStringLiteral("false"),
                            QString::number(r.assessments)});
    return ExitOk;
}

} // namespace velor::cli

// velor-cli archive list WS: the archives of a work system with the columns of the archive
// chooser.
#include "cli/CliContext.h"

#include "cli/JsonWriter.h"
#include "worksystem/WorkSystemLifecycle.h"

namespace velor::cli {

// Only "list WS" is accepted once the flag is taken; any other shape prints the usage text. The
// rows of ArchiveRows go out either as one JSON array of objects or as tab-separated lines under a
// heading row.
int runArchive(CliContext& ctx)
{
    // The flag is taken before the argument count is checked, so the count of 2 applies to what is
    // left.
    const bool json = ctx.takeFlag(QStringLiteral("--json"));
    if (ctx.args.size() != 2 || ctx.args.front() != u"list")
        return ctx.usage(QStringLiteral("Aufruf: velor-cli archive list WS [--json]"));
    const QString dir = ctx.workSystemDir(ctx.args.at(1));
    // An empty directory ends the command with ExitUsage; no usage text is printed here.
    if (dir.isEmpty())
        return ExitUsage;
    const std::vector<TArchivZeile> rows = ArchiveRows(dir);
    if (json) {
        JsonWriter j;
        j.beginArray();
        for (const TArchivZeile& r : rows) {
            j.beginObject();
            j.field("archiv", r.archiv);
            j.field("kodierung", r.bewertung.kodierung);
            j.field("beschreibung", r.bewertung.beschreibung);
            j.field("bewertung", r.bewertung.bewertung);
            j.field("stand", r.bewertung.stand);
            j.field("archiviert", r.archiviert);
            j.endObject();
        }
        j.endArray();
        printJson(ctx.out, j);
        return ExitOk;
    }
    // The heading columns follow the JSON fields in the same order, so both forms carry the same
    // six values per archive.
    ctx.out << tsvLine({QStringLiteral("Archiv"), QStringLiteral("Kodierung"), QStringLiteral("Beschreibung"),
                        QStringLiteral("Bewertung"), QStringLiteral("Stand"), QStringLiteral("Archiviert am")});
    for (const TArchivZeile& r : rows)
        ctx.out << tsvLine({r.archiv, r.bewertung.kodierung, r.bewertung.beschreibung, r.bewertung.bewertung,
                            r.bewertung.stand, r.archiviert});
    return ExitOk;
}

} // namespace velor::cli

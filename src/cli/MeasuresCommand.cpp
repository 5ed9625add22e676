// velor-cli measures WS KEY: the measures list of one assessment without a window, for
// scripts that mail the open or due measures.
#include "cli/CliContext.h"
#include "cli/MeasureTableOutput.h"
#include "measures/MeasureList.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace velor::cli {

// Flags are taken first, then the options with values. After that, exactly the work system and the
// key must remain.
int runMeasures(CliContext& ctx)
{
    const QString usage = QStringLiteral(
        "Aufruf: velor-cli measures WS KEY [--open|--done|--due DATUM [--exact|--later]] "
        "[--export DATEI] [--working-copy]");
    MeasureFilter filter;
    const bool open = ctx.takeFlag(QStringLiteral("--open"));
    const bool done = ctx.takeFlag(QStringLiteral("--done"));
    const bool exact = ctx.takeFlag(QStringLiteral("--exact"));
    const bool later = ctx.takeFlag(QStringLiteral("--later"));
    const bool workingCopy = ctx.takeFlag(QStringLiteral("--working-copy"));
    QString due;
    QString exportFile;
    // Works like takeValue, but a missing value prints the full usage text.
    for (auto [name, value] : {std::pair{QStringLiteral("--due"), &due},
                               std::pair{QStringLiteral("--export"), &exportFile}}) {
        const qsizetype i = ctx.args.indexOf(name);
        if (i < 0)
            continue;
        if (i + 1 >= ctx.args.size())
            return ctx.usage(usage);
        *value = ctx.args.at(i + 1);
        ctx.args.remove(i, 2);
    }
    // At most one of --open, --done and --due may be given. --exact and --later exclude each other
    // and need --due. Example: "--open --due X" gives the usage text.
    if (int(open) + int(done) + int(!due.isEmpty()) > 1 || (exact && later) ||
        ((exact || later) && due.isEmpty()) || ctx.args.size() != 2)
        return ctx.usage(usage);
    // With no flag, both open and done measures are listed. --open clears erledigte and --done
    // clears offene. With --due, both stay set.
    filter.offene = !done;
    filter.erledigte = !open;
    if (!due.isEmpty()) {
        filter.wiedervorlage = true;
        filter.wvDatum = ParseDueDay(due);
        if (filter.wvDatum <= 0)
            return ctx.usage(QStringLiteral("measures: ungültiges Datum %1 (TT.MM.JJJJ)").arg(due));
        // 0 is the default, 1 is --exact, 2 is --later.
        filter.wvTyp = exact ? 1 : later ? 2 : 0;
    }

    QString dir;
    const QString tre = ctx.assessmentTree(ctx.args.at(0), ctx.args.at(1), &dir);
    if (tre.isEmpty())
        return ExitUsage;
    // The key comes from the resolved file name, so the .dat name uses the spelling found on disk.
    const QString key = Path::baseName(Path::fileName(tre));
    MeasureFiles files{tre, Fs::resolve(Path::join(dir, key + QStringLiteral(".dat")))};
    // --working-copy replaces the default pair with the files MeasureFilesOf returns.
    if (workingCopy)
        files = MeasureFilesOf(dir, key);
    // Both files are checked before reading, so an unreadable file gives a message instead of an
    // empty list.
    if (!ctx.readable(files.baumdatei) || !ctx.readable(files.bewdatei))
        return ExitUsage;
    const TMassnSpalten settings = ReadMeasureSettings(MeasureSettingsPath(dir, key));
    const MeasureListing listing =
        ListMeasures(files, filter, settings, ReadMeasureWorkSystem(dir));
    const MeasureTable table = BuildMeasureTable(listing, settings);

    return PrintOrExportMeasureTable(ctx, table, exportFile);
}

} // namespace velor::cli

// velor-cli overview: the measures overview across assessments without a window, for
// scripts that mail the open measures of many work systems.
#include "cli/CliContext.h"
#include "cli/MeasureTableOutput.h"
#include "measures/MeasureOverview.h"
#include "measures/MultiSelection.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace velor::cli {

// Validates the options, scans the data root, narrows the scan to the named work systems and to
// the selection file, and gathers the measures. It then numbers the records that pass the filters
// and outputs a table with every column.
int runOverview(CliContext& ctx)
{
    const QString usage =
        QStringLiteral("Aufruf: velor-cli overview [--selection DATEI.aad] [WS ...] "
                       "[--open|--done|--due DATUM [--exact|--later]] [--export DATEI]");
    const bool open = ctx.takeFlag(QStringLiteral("--open"));
    const bool done = ctx.takeFlag(QStringLiteral("--done"));
    const bool exact = ctx.takeFlag(QStringLiteral("--exact"));
    const bool later = ctx.takeFlag(QStringLiteral("--later"));
    QString due;
    QString exportFile;
    QString selectionFile;
    for (auto [name, value] : {std::pair{QStringLiteral("--due"), &due},
                               std::pair{QStringLiteral("--export"), &exportFile},
                               std::pair{QStringLiteral("--selection"), &selectionFile}}) {
        const qsizetype i = ctx.args.indexOf(name);
        if (i < 0)
            continue;
        // Unlike in measures, an empty value is rejected too, e.g. --export "".
        if (i + 1 >= ctx.args.size() || ctx.args.at(i + 1).isEmpty())
            return ctx.usage(usage);
        *value = ctx.args.at(i + 1);
        ctx.args.remove(i, 2);
    }
    // The known options have been removed, so any argument left that starts with "--" is unknown.
    // The rest are work system names.
    for (const QString& a : ctx.args)
        if (a.startsWith(u"--"))
            return ctx.usage(QStringLiteral("overview: unbekannte Option %1").arg(a));
    // The same exclusions as in measures, but any number of work systems may follow.
    if (int(open) + int(done) + int(!due.isEmpty()) > 1 || (exact && later) ||
        ((exact || later) && due.isEmpty()))
        return ctx.usage(usage);
    int dueDay = 0;
    if (!due.isEmpty()) {
        dueDay = ParseDueDay(due);
        if (dueDay <= 0)
            return ctx.usage(QStringLiteral("overview: ungültiges Datum %1 (TT.MM.JJJJ)").arg(due));
    }
    // Checked after the options, so usage errors are reported first.
    if (!Fs::isDir(ctx.dataRoot))
        return ctx.usage(
            QStringLiteral("Das Datenverzeichnis %1 gibt es nicht.").arg(ctx.dataRoot));

    // The assessments the selection window lists, narrowed to the named work systems and to
    // the assessments of the selection file.
    std::vector<TSelArbeitssystem> tree = ScanSelectionTree(ctx.dataRoot);
    // Names are matched case-insensitively against the scanned directories. One unknown name
    // aborts the whole command.
    if (!ctx.args.isEmpty()) {
        std::vector<TSelArbeitssystem> named;
        for (const QString& ws : ctx.args) {
            const auto it = std::find_if(tree.begin(), tree.end(), [&](const TSelArbeitssystem& t) {
                return t.verzeichnis.compare(ws, Qt::CaseInsensitive) == 0;
            });
            if (it == tree.end())
                return ctx.usage(
                    QStringLiteral(
                        "Arbeitssystem %1 gibt es nicht in %2 (oder es hat keine Bewertung)")
                        .arg(ws, ctx.dataRoot));
            // Duplicates are compared by the scanned name, so "abc" and "ABC" for the same
            // directory are kept once.
            if (std::none_of(named.begin(), named.end(), [&](const TSelArbeitssystem& t) {
                    return t.verzeichnis == it->verzeichnis;
                }))
                named.push_back(*it);
        }
        // The sort makes the output order independent of the order of the arguments.
        std::sort(named.begin(), named.end(),
                  [](const TSelArbeitssystem& a, const TSelArbeitssystem& b) {
                      return a.verzeichnis.compare(b.verzeichnis, Qt::CaseInsensitive) < 0;
                  });
        tree = std::move(named);
    }
    QStringList bewListe;
    if (!selectionFile.isEmpty()) {
        // Existence is checked before readability, so a missing file gets its own message.
        if (!Fs::isFile(Fs::resolve(selectionFile)))
            return ctx.usage(
                QStringLiteral("Die Auswahldatei %1 gibt es nicht.").arg(selectionFile));
        if (!ctx.readable(Fs::resolve(selectionFile)))
            return ExitUsage;
        // Only entries of the selection that lie in the tree, which may already be narrowed, are
        // kept.
        bewListe = SelectedBewListeEntries(tree, SelectionSet(ReadSelectionFile(selectionFile)));
    } else {
        bewListe = AllBewListeEntries(tree);
    }

    std::vector<TMassnID> records = GatherMeasures(ctx.dataRoot, bewListe);
    // Open / done as the window's filter buttons; the follow-up date as "measures --due".
    const OverviewFilter filter = open   ? OverviewFilter::Offene
                                  : done ? OverviewFilter::Erledigte
                                         : OverviewFilter::Alle;
    // Records that pass are numbered 1, 2, 3 in gathered order, and the rest get -1. Example:
    // pass, fail, pass gives 1, -1, 2.
    int row = 0;
    for (TMassnID& m : records) {
        const bool shown = PassesOverviewFilter(m, filter) &&
                           (due.isEmpty() || PassesFollowUpFilter(m.wvorl, dueDay,
                                                                  exact   ? 1
                                                                  : later ? 2
                                                                          : 0));
        m.gridzeile = shown ? ++row : -1;
    }
    // Every column, with the area names and text widths of the installation's settings.
    TMultiMassnSpalten settings = ReadOverviewSettings(
        OverviewSettingsPath(Fs::resolve(ctx.home + QStringLiteral("DruckFV")) + u'/'));
    // Overrides the saved column visibility, so every column is output whatever the installation's
    // settings hide.
    settings.sichtbar.fill(true);
    const MeasureTable table = BuildOverviewTable(records, settings);

    return PrintOrExportMeasureTable(ctx, table, exportFile);
}

} // namespace velor::cli

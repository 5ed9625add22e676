// velor-cli substances: the company's register of hazardous substances.
#include "CliContext.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "special/SubstanceRegister.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <algorithm>

namespace velor::cli {

int runSubstances(CliContext& ctx)
{
    QString exportFile;
    // --export and its file name are removed together. Any other "--" argument left afterwards is
    // refused.
    const qsizetype at = ctx.args.indexOf(QStringLiteral("--export"));
    if (at >= 0) {
        if (at + 1 >= ctx.args.size())
            return ctx.usage(QStringLiteral("substances: --export braucht einen Dateinamen"));
        exportFile = ctx.args.at(at + 1);
        ctx.args.remove(at, 2);
    }
    for (const QString& a : ctx.args)
        if (a.startsWith(u"--"))
            return ctx.usage(QStringLiteral("substances: unbekannte Option %1").arg(a));

    QStringList dirs;
    // Without WS arguments, every directory in the data root whose name passes IsWorkSystemDirName
    // is taken, sorted by name.
    if (ctx.args.isEmpty()) {
        QStringList names;
        for (const QString& n : Fs::entries(ctx.dataRoot))
            if (IsWorkSystemDirName(n) && Fs::isDir(Path::join(ctx.dataRoot, n)))
                names << n;
        std::sort(names.begin(), names.end());
        for (const QString& n : names)
            dirs << Path::dir(Path::join(ctx.dataRoot, n));
    } else {
        // A single unknown work system ends the whole command with ExitUsage, before any register
        // is collected.
        for (const QString& ws : ctx.args) {
            const QString dir = ctx.workSystemDir(ws);
            if (dir.isEmpty())
                return ExitUsage;
            dirs << dir;
        }
    }

    const std::vector<TSubstanceRegisterRow> rows = CollectSubstanceRegister(dirs);
    if (!exportFile.isEmpty()) {
        QString why;
        if (!Fs::writeAtomic(exportFile, SubstanceRegisterXls(rows), &why)) {
            ctx.err << "Die Datei " << exportFile << " kann nicht geschrieben werden: " << why << "\n";
            return ExitUsage;
        }
        // With --export, only the count of exported rows is printed, not the table itself.
        ctx.out << rows.size() << " Gefahrstoffe nach " << exportFile << " geschrieben\n";
        return ExitOk;
    }
    // The header and each row are followed by an extra "\n" after tsvLine.
    ctx.out << tsvLine(SubstanceRegisterHeader()) << "\n";
    for (const TSubstanceRegisterRow& r : rows)
        ctx.out << tsvLine(SubstanceRegisterCells(r)) << "\n";
    return ExitOk;
}

} // namespace velor::cli

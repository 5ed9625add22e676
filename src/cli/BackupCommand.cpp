// velor-cli backup --to DIR [WS ...]: the backup run of the desktop program without a window,
// its log on standard output.
#include "cli/CliContext.h"
#include "ini/WriteError.h"
#include "worksystem/Backup.h"

#include <QDir>

namespace velor::cli {

int runBackup(CliContext& ctx)
{
    const QString usageText = QStringLiteral("Aufruf: velor-cli backup --to VERZ [WS ...]");
    const qsizetype to = ctx.args.indexOf(QStringLiteral("--to"));
    if (to < 0 || to + 1 >= ctx.args.size())
        return ctx.usage(usageText);
    const QString typed = ctx.args.at(to + 1);
    ctx.args.remove(to, 2);
    if (typed.isEmpty())
        return ctx.usage(usageText);
    for (const QString& a : ctx.args)
        if (a.startsWith(u"--"))
            return ctx.usage(QStringLiteral("Unbekannte Option: %1\n").arg(a) + usageText);
    // On the command line a relative folder means one below the current directory.
    const QString target = QDir(typed).absolutePath();

    TBackupAuftrag auftrag;
    auftrag.dataRoot = ctx.dataRoot;
    auftrag.target = target;
    if (ctx.args.isEmpty()) {
        auftrag.verz = BackupCandidates(ctx.dataRoot);
        if (auftrag.verz.isEmpty()) {
            ctx.err << "Es wurden keine Arbeitssysteme zum Sichern gefunden.\n";
            return ExitFindings;
        }
    } else {
        for (const QString& number : ctx.args) {
            if (ctx.workSystemDir(number).isEmpty())
                return ExitUsage;
            if (!auftrag.verz.contains(number))
                auftrag.verz.append(number);
        }
    }

    const TBackupErgebnis result =
        RunBackup(auftrag, [&](const QString& line, BackupFarbe) { ctx.out << line << "\n"; });
    ctx.out.flush();
    switch (result.status) {
    case TBackupErgebnis::Beendet:
        break;
    case TBackupErgebnis::ZielNichtErstellt:
        return ExitFindings;
    default: // no work system chosen, an unusable target
        return ExitUsage;
    }
    // The same keys the dialog writes when it closes after a run.
    try {
        WriteBackupSettings(ctx.dataRoot, target, result.backupdatetime);
    } catch (const WriteError& e) {
        ctx.err << e.text() << "\n";
        return ExitFindings;
    }
    return result.failed.isEmpty() ? ExitOk : ExitFindings;
}

} // namespace velor::cli

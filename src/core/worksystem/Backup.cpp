/*
 * Runs the backup of work-system directories and formats the texts it shows and stores. RunBackup
 * checks the selection and the target folder in order, merges each chosen directory into the
 * target, stamps the copied sources' apinfo.dat and logs a summary. Its backupdatetime is what
 * WriteBackupSettings later stores in backup.cfg of the data root, next to the last folder. The
 * list side reads each candidate through ReadBackupEntry, whose size text BackupTenthsSum adds
 * back up and whose "Last Backup" day number BackupLastText shows. Day numbers are always written
 * with "," but read back loosely.
 */
#include "worksystem/Backup.h"

#include "app/FileHelpers.h"
#include "app/LooseParsing.h"
#include "app/WorkSystemInfo.h"
#include "ini/IniFile.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "worksystem/WorkSystemCopy.h"

#include <QDir>
#include <cmath>

namespace velor {
namespace {

const QString kArbeitssystem = QStringLiteral("Arbeitssystem");
const QString kBackup = QStringLiteral("Backup");
const QString kLetztesVerzeichnis = QStringLiteral("Letztes Verzeichnis");
const QString kLetzteSicherung = QStringLiteral("Letzte Sicherung");
const QString kLastBackupCfg = QStringLiteral("LastBackup");
const QString kLetzteDatensicherung = QStringLiteral("Letzte Datensicherung");
const QString kLastBackup = QStringLiteral("Last Backup");

QString apinfoOf(const QString& dir)
{
    return Path::join(dir, QStringLiteral("apinfo.dat"));
}

// Minute precision is used for the dialog's texts and for "Letzte Sicherung"; secondsText is used
// for the run's log lines and the apinfo.dat stamp.
QString minutesText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy - hh:mm"));
}
QString secondsText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy - hh:mm:ss"));
}

} // namespace

QStringList BackupCandidates(const QString& dataRoot)
{
    return ScanNumbersInUse(dataRoot).vorhanden;
}

TBackupEintrag ReadBackupEntry(const QString& dataRoot, const QString& verz)
{
    TBackupEintrag e;
    e.verz = verz;
    // The size is taken over the whole work-system directory, including its sub-directories' files
    // as DirectorySize counts them.
    const QString dir = Path::dir(Path::join(dataRoot, verz));
    e.aplatz = WorkSystemName(dir);
    e.groesse = BackupSizeText(DirectorySize(dir));
    const IniFile apinfo(apinfoOf(dir));
    // Without apinfo.dat, "last" becomes "0" rather than the "0.0" default of a missing key, so
    // the two cases stay apart in the entry.
    if (apinfo.exists()) {
        const IniFile::ReadScope scope(apinfo);
        e.last = apinfo.readString(kArbeitssystem, kLastBackup, QStringLiteral("0.0"));
        e.betrieb =
            apinfo.readString(kArbeitssystem, QStringLiteral("Betrieb"), QStringLiteral(" "));
        e.abereich =
            apinfo.readString(kArbeitssystem, QStringLiteral("ABereich"), QStringLiteral(" "));
        e.bbereich =
            apinfo.readString(kArbeitssystem, QStringLiteral("BBereich"), QStringLiteral(" "));
    } else {
        e.last = QStringLiteral("0");
        e.betrieb = e.abereich = e.bbereich = QStringLiteral(" ");
    }
    return e;
}

QString BackupTenthText(double value)
{
    QString text = QString::number(value, 'f', 1);
    // Small negative values such as -0.04 print as "-0.0"; they are shown as "0,0" instead.
    if (text == u"-0.0")
        text = QStringLiteral("0.0");
    return text.replace(u'.', u',');
}

QString BackupDayNumberText(double dayNumber)
{
    // For example, 45000.5 prints as "45000.5000000" and is chopped to "45000.5", giving
    // "45000,5". 45000.0 stops at "45000.0" because the character before its last zero is the
    // point.
    QString text = QString::number(dayNumber, 'f', 7);
    // At least one decimal, at most seven, no trailing zeros beyond the first.
    while (text.endsWith(u'0') && text.size() >= 2 && text.at(text.size() - 2) != u'.')
        text.chop(1);
    return text.replace(u'.', u',');
}

QString BackupSizeText(qint64 bytes)
{
    // Bytes divided by 1048576 are megabytes, so 5242880 bytes give "5,0".
    return BackupTenthText(static_cast<double>(bytes) / 1048576.0);
}

qint64 BackupTenthsSum(const QStringList& sizeTexts)
{
    qint64 total = 0;
    for (const QString& size : sizeTexts)
        total += static_cast<qint64>(std::nearbyint(ParseLooseNumber(size) * 10.0));
    return total;
}

QString BackupLastText(const QString& storedDayNumber)
{
    const double day = ParseLooseNumber(storedDayNumber);
    // The negated comparison also sends a value that did not parse as a number (NaN) to "noch
    // nie", as it does "0" and "0.0".
    if (!(day > 10000) || day >= 2958466) // beyond 31.12.9999 there is no date to show
        return QStringLiteral("noch nie");
    return minutesText(fromDayNumber(day));
}

QString BackupSettingsPath(const QString& dataRoot)
{
    return Path::join(dataRoot, QStringLiteral("backup.cfg"));
}

TBackupEinstellungen ReadBackupSettings(const QString& dataRoot)
{
    TBackupEinstellungen s;
    const IniFile cfg(BackupSettingsPath(dataRoot));
    s.exists = cfg.exists();
    if (!s.exists)
        return s;
    s.letztesVerzeichnis = cfg.readString(kBackup, kLetztesVerzeichnis);
    const QDateTime last = cfg.readDateTime(kBackup, kLastBackupCfg, QDateTime());
    // A missing or unreadable "LastBackup" leaves the day number at 0.
    s.lastBackup = last.isValid() ? toDayNumber(last) : 0;
    return s;
}

bool IsLocalAbsoluteFolder(const QString& folder)
{
    return folder.startsWith(u'/') && !Path::isForeignAbsolute(folder);
}

QString InitialBackupTarget(const TBackupEinstellungen& settings)
{
    // A stored folder with a drive letter or a UNC name, or a relative one, gives an empty field
    // instead of a target that would fail the check in RunBackup.
    return settings.exists && IsLocalAbsoluteFolder(settings.letztesVerzeichnis)
               ? settings.letztesVerzeichnis
               : QString();
}

void WriteBackupSettings(const QString& dataRoot, const QString& target,
                         const QDateTime& backupdatetime)
{
    IniFile cfg(BackupSettingsPath(dataRoot));
    IniFile::Batch batch(cfg);
    cfg.writeString(kBackup, kLetztesVerzeichnis, target);
    // A run without any successful copy passes an invalid time, so the earlier "Letzte Sicherung"
    // and "LastBackup" stay as they were. The folder is written in either case.
    if (backupdatetime.isValid() && toDayNumber(backupdatetime) > 10000) {
        cfg.writeString(kBackup, kLetzteSicherung, minutesText(backupdatetime));
        cfg.writeDateTime(kBackup, kLastBackupCfg, backupdatetime);
    }
    batch.commit();
}

QString BackupStampText(const QDateTime& when)
{
    return secondsText(when);
}

QString BackupStampDayNumber(const QDateTime& when)
{
    return BackupDayNumberText(toDayNumber(when));
}

QString BackupStartedLine(const QDateTime& when)
{
    return QStringLiteral("    Backup-Modul gestartet am ") + minutesText(when);
}

TBackupErgebnis RunBackup(const TBackupAuftrag& auftrag, const BackupLog& log,
                          const BackupProgress& progress)
{
    TBackupErgebnis result;
    result.count = static_cast<int>(auftrag.verz.size());
    // The log callback is optional; without one, the run still shows its message boxes and returns
    // its result.
    auto line = [&](const QString& text, BackupFarbe farbe) {
        if (log)
            log(text, farbe);
    };
    // Every return of RunBackup, the early aborts included, ends the log with this line.
    auto listsRemoved = [&] {
        line(QStringLiteral("    Verzeichnislisten entfernt ... OK"), BackupFarbe::Blau);
    };

    line(QString(), BackupFarbe::Schwarz);
    line(QStringLiteral("    Beginne Datensicherung um ") + secondsText(services().now()),
         BackupFarbe::Schwarz);
    line(QStringLiteral("    Erstelle Verzeichnislisten ..."), BackupFarbe::Blau);

    if (auftrag.verz.isEmpty()) {
        result.status = TBackupErgebnis::KeineAuswahl;
        line(QStringLiteral("    Keine Arbeitssysteme ausgewählt ... Abbruch"), BackupFarbe::Rot);
        services().messageBox(
            QStringLiteral("Bitte wählen Sie erst mindestens ein Arbeitssystem aus."),
            MsgIcon::Information, MsgButtons::Ok);
        listsRemoved();
        return result;
    }
    const QString typed = auftrag.target.trimmed();
    // Only a target of at least three characters that begins with "/" and is not a foreign path
    // passes. "/" and "/a" are rejected, as are "C:\x" and "backup".
    if (typed.size() <= 2 || !IsLocalAbsoluteFolder(typed)) {
        result.status = TBackupErgebnis::ZielUngueltig;
        line(QStringLiteral("    Ungültiger Zielordner ... Abbruch"), BackupFarbe::Rot);
        services().messageBox(QStringLiteral("Der Zielordner ist ungültig bzw. leer.\r\n\r\n"
                                             "Bitte geben Sie ein gültiges Verzeichnis an."),
                              MsgIcon::Information, MsgButtons::Ok);
        listsRemoved();
        return result;
    }
    const QString target = QDir::cleanPath(typed);
    // A backup inside the data root would be listed, and copied into itself, by the next run.
    if (PathWithin(target, auftrag.dataRoot)) {
        result.status = TBackupErgebnis::ZielImDatenordner;
        line(QStringLiteral("    Zielordner im Verzeichnis der Arbeitssysteme ... Abbruch"),
             BackupFarbe::Rot);
        services().messageBox(
            QStringLiteral("Der Zielordner liegt im Verzeichnis der Arbeitssysteme.\r\n\r\n"
                           "Bitte wählen Sie einen Ordner außerhalb davon."),
            MsgIcon::Error, MsgButtons::Ok);
        listsRemoved();
        return result;
    }
    // isDir is checked again after makePath, so a path that exists as a file or could not really
    // be made counts as not created.
    if (!Fs::isDir(target) && (!Fs::makePath(target) || !Fs::isDir(target))) {
        result.status = TBackupErgebnis::ZielNichtErstellt;
        line(QStringLiteral("    Zielordner kann nicht erstellt werden ... Abbruch"),
             BackupFarbe::Rot);
        services().messageBox(
            QStringLiteral("Der Zielordner kann nicht erstellt werden.\r\n\r\n"
                           "Möglicherweise reichen Ihre Benutzerrechte nicht aus."),
            MsgIcon::Error, MsgButtons::Ok);
        listsRemoved();
        return result;
    }

    QStringList copied;
    const int count = result.count;
    // Once cancelled is set, the rest of the loop still runs so that every remaining source is
    // logged and added to failed without being copied.
    for (int i = 0; i < count; ++i) {
        const QString& verz = auftrag.verz.at(i);
        const QString source = Path::join(auftrag.dataRoot, verz);
        const QString destination = Path::join(target, verz) + u'/';
        bool ok = false;
        if (!result.cancelled) {
            // Every file goes through a temporary name beside its final one and a rename, so
            // an interrupted run leaves each file of the earlier backup whole.
            const CopyProgress step = [&](qint64 done, qint64 total) {
                // Once the run is cancelled, the callback keeps returning false, so the copy under
                // way stops and is counted as failed.
                if (progress && !progress(i, count, done, total))
                    result.cancelled = true;
                return !result.cancelled;
            };
            // Each file is still replaced whole by the rename of its complete temporary file;
            // flushing each of the thousands of files to the device before its rename would
            // make a repeated backup many times slower than copying.
            const Fs::SyncModeScope unsynced(Fs::SyncMode::None);
            // The unsynced mode lasts only for this copy. The stamps below run under their own
            // scope.
            ok = CopyDirectoryTree(source, destination, step);
        }
        const QString pair = source + QStringLiteral("/ -> ") + destination;
        if (ok) {
            copied.append(source);
            line(QStringLiteral("    Kopiere ") + pair + QStringLiteral(" ... OK"),
                 BackupFarbe::Gruen);
        } else {
            result.failed.append(source);
            line(QStringLiteral(" ## Kopiere ") + pair + QStringLiteral(" ... Fehler!"),
                 BackupFarbe::Rot);
        }
        // A progress report with done and total of 0 marks the end of each work system, and the
        // user can also cancel between two copies here.
        if (progress && !result.cancelled && !progress(i + 1, count, 0, 0))
            result.cancelled = true;
    }

    line(QStringLiteral("    Vermerke Zeitpunkt in Arbeitssystemen ..."), BackupFarbe::Blau);
    // Each stamp waits until the new apinfo.dat's own data is written before it takes the
    // place of the old one, so a crash leaves the old or the new file. A full flush would
    // also wait for the file system's journal, which writes out the whole fresh backup with
    // it, once per work system; the stamp is no more durable than the copy it notes.
    const Fs::SyncModeScope stampsOwnData(Fs::SyncMode::OwnData);
    // Only sources whose copy succeeded are stamped. One without apinfo.dat is skipped without a
    // log line.
    for (const QString& source : copied) {
        IniFile apinfo(apinfoOf(source));
        if (!apinfo.exists())
            continue;
        // The time is taken anew for each source, so the stamps of one run can differ by the
        // seconds the run takes.
        const QDateTime now = services().now();
        try {
            IniFile::Batch batch(apinfo);
            apinfo.writeString(kArbeitssystem, kLetzteDatensicherung, BackupStampText(now));
            apinfo.writeString(kArbeitssystem, kLastBackup, BackupStampDayNumber(now));
            batch.commit();
        } catch (const WriteError&) {
            // The copy stands; only the note in the source is missing.
            result.notStamped.append(source);
            line(QStringLiteral(" ## Vermerke Zeitpunkt in ") + source +
                     QStringLiteral("/apinfo.dat ... Fehler!"),
                 BackupFarbe::Rot);
        }
    }
    line(QStringLiteral("    Zeitpunkt eintragen beendet."), BackupFarbe::Blau);

    line(QStringLiteral("    Beende Datensicherung um ") + secondsText(services().now()),
         BackupFarbe::Schwarz);
    line(QStringLiteral(" "), BackupFarbe::Schwarz);
    // count is the number of work systems checked, including failed ones; the failure line that
    // follows gives how many of them went wrong.
    line(QStringLiteral("    %1 Arbeitssysteme kopiert").arg(count), BackupFarbe::Schwarz);
    if (!result.failed.isEmpty())
        line(QStringLiteral("    %1 Fehler beim Kopieren!").arg(result.failed.size()),
             BackupFarbe::Rot);
    else
        line(QStringLiteral("    Die Datensicherung verlief fehlerfrei"), BackupFarbe::Gruen);
    // For example, with three checked and three failed, the time stays invalid and
    // WriteBackupSettings keeps the earlier time. With one success out of three, it is set.
    if (result.failed.size() < count)
        result.backupdatetime = services().now();
    listsRemoved();
    return result;
}

} // namespace velor

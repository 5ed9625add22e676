#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace velor {

// Backups copy whole work-system directories from the data root into a folder the user
// chooses (merging into an earlier backup there), stamp the time into each copied work
// system's apinfo.dat and remember the folder and the last run in "backup.cfg" of the data
// root.

// One work system of the backup list.
struct TBackupEintrag {
    QString verz;     // five-digit name
    QString aplatz;   // [Arbeitssystem] APlatz; empty without apinfo.dat
    QString groesse;  // size in megabytes, "########0.0" with ","
    QString last;     // stored "Last Backup": "0" without apinfo.dat, "0.0" without the key
    QString betrieb;  // [Arbeitssystem] Betrieb, " " when missing
    QString abereich; // ABereich, " " when missing
    QString bbereich; // BBereich, " " when missing
};

// The names of the backup list: every entry of the data root (files and directories) whose
// name read as a loose number and rounded lies in 1..99999, as five digits, sorted, once each
// ("_00007" and "7" both give "00007").
QStringList BackupCandidates(const QString& dataRoot);
// Reads one entry of the list: name, size and the [Arbeitssystem] values of dataRoot + verz.
TBackupEintrag ReadBackupEntry(const QString& dataRoot, const QString& verz);

// Decimal texts written and shown by the backup: one decimal ("########0.0") and the day
// number of "Last Backup" ("#######0.0######"), always with "," as the decimal separator.
QString BackupTenthText(double value);
QString BackupDayNumberText(double dayNumber);
// Size of a directory in megabytes as listed.
QString BackupSizeText(qint64 bytes);
// Sum of listed sizes in tenths of a megabyte: each size read back loosely and rounded
// (half to even) to tenths before it is added, so the total matches the listed figures.
qint64 BackupTenthsSum(const QStringList& sizeTexts);
// "dd.mm.yyyy - hh:mm" of a stored day number (any decimal separator) above 10000, else
// "noch nie".
QString BackupLastText(const QString& storedDayNumber);

// Settings file of the data root.
QString BackupSettingsPath(const QString& dataRoot);
struct TBackupEinstellungen {
    bool exists = false;
    QString letztesVerzeichnis; // as stored
    double lastBackup = 0;      // "LastBackup" as a day number, 0 when missing
};
TBackupEinstellungen ReadBackupSettings(const QString& dataRoot);
// True when a target folder text names an absolute folder of this system: it begins with
// "/" (a drive letter, a UNC name or a relative path names none).
bool IsLocalAbsoluteFolder(const QString& folder);
// What the target field starts with: the stored folder when it is usable on this system,
// otherwise empty (also when there is no settings file yet).
QString InitialBackupTarget(const TBackupEinstellungen& settings);
// Written when the dialog closes: the folder always; the time of the last successful run
// when backupdatetime is a day number above 10000. May raise WriteError.
void WriteBackupSettings(const QString& dataRoot, const QString& target,
                         const QDateTime& backupdatetime);

// Values stamped into the source apinfo.dat of a copied work system.
QString BackupStampText(const QDateTime& when);      // "dd.mm.yyyy - hh:mm:ss"
QString BackupStampDayNumber(const QDateTime& when); // "#######0.0######"

// Colours of the log lines.
enum class BackupFarbe { Schwarz, Blau, Gruen, Rot };
using BackupLog = std::function<void(const QString& line, BackupFarbe farbe)>;
// Progress of the run: work system index of count, bytes done and total of its copy;
// returning false cancels the run (the copy under way counts as failed, the remaining ones
// are not attempted and count as failed too).
using BackupProgress = std::function<bool(int index, int count, qint64 done, qint64 total)>;

struct TBackupAuftrag {
    QString dataRoot; // with "/"
    QStringList verz; // checked entries, in list order
    QString target;   // the target field as typed
};

struct TBackupErgebnis {
    enum Status {
        Beendet,           // copies attempted; see failed
        KeineAuswahl,      // nothing checked
        ZielUngueltig,     // empty, too short, relative or foreign target
        ZielImDatenordner, // target equal to or inside the data root
        ZielNichtErstellt, // target folder could not be created
    } status = Beendet;
    int count = 0;          // work systems checked
    QStringList failed;     // sources whose copy failed (or was not attempted after a cancel)
    QStringList notStamped; // sources copied whose apinfo.dat could not be stamped
    bool cancelled = false;
    QDateTime backupdatetime; // valid when at least one copy succeeded
    bool finished() const { return status == Beendet; }
};

// The whole run with every log line and message: checks the selection and the target,
// merges each work system into target/verz/ (each file written under a temporary name
// beside its final one and renamed into place, so every file of an earlier backup stays
// whole; files deleted from the source remain in the backup), stamps the copied sources
// and logs the summary. Messages go through the services.
TBackupErgebnis RunBackup(const TBackupAuftrag& auftrag, const BackupLog& log,
                          const BackupProgress& progress = {});

// Log texts of the dialog.
QString BackupStartedLine(const QDateTime& when); // "    Backup-Modul gestartet am ..."

} // namespace velor

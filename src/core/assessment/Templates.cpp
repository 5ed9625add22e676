/*
 * Creates new assessments and new templates on disk. NewAssessmentKey turns a clock reading into
 * an eight-digit hex key that no file in the work-system directory uses yet, and
 * CreateAssessmentFromTemplate copies a template's tree and assessment file under that key.
 * StoreTreeAsTemplate goes the other way: it claims a numbered directory below the template root
 * and fills it. Failures that are checked are shown through services() and end in an empty string.
 */
#include "assessment/Templates.h"

#include "app/FileHelpers.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <cerrno>
#include <cmath>

namespace velor {
namespace {

const QString kCopyFailed =
    QStringLiteral("Es trat ein Fehler beim Kopieren der Vorlagendatei auf.\r\n\r\n"
                   "Bitte benachrichtigen Sie Ihren Administrator.");
const QString kNoAssessmentFile =
    QStringLiteral("Es konnte keine Bewertungsdatei angelegt werden.\r\n\r\n"
                   "Bitte benachrichtigen Sie Ihren Administrator.");

// Zero-padded to eight hex digits and upper-cased, so 255 gives "000000FF".
QString hexKey(qint64 value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// Any file or directory of that name, with or without an extension, in any case.
bool keyTaken(const QString& dir, const QString& key)
{
    return !Fs::glob(dir, key + QStringLiteral(".*"), false).isEmpty() ||
           !Fs::glob(dir, key, false).isEmpty();
}

} // namespace

QString NewAssessmentKey(const QString& workSystemDir, double dayNumber)
{
    // Example: day number 45000.5 gives 450005000, rendered as "1AD28808"; when that name is
    // taken, "1AD28809" is tried next.
    auto value = static_cast<qint64>(std::nearbyint(dayNumber * 10000.0));
    // 8 hex digits hold every date up to the 33rd century; beyond that the key would
    // outgrow its width, so the count wraps within it.
    value &= 0xFFFFFFFFLL;
    // Each value of the 32-bit range is tried at most once; the empty string comes back only when
    // all are taken.
    for (qint64 tries = 0; tries <= 0xFFFFFFFFLL; ++tries) {
        const QString key = hexKey(value);
        if (!keyTaken(workSystemDir, key))
            return key;
        value = (value + 1) & 0xFFFFFFFFLL;
    }
    return QString();
}

QString CreateAssessmentFromTemplate(const QString& templateDir, const QString& workSystemDir)
{
    const QString key = NewAssessmentKey(workSystemDir, toDayNumber(services().now()));
    const QString tre = Path::join(workSystemDir, key + QStringLiteral(".tre"));
    const QString dat = Path::join(workSystemDir, key + QStringLiteral(".dat"));
    if (!CopyFileKeepDate(Path::join(templateDir, QStringLiteral("default.tre")), tre)) {
        services().error(kCopyFailed);
        return QString();
    }
    // A copy that reports success but leaves no file still counts as a failure.
    if (!Fs::isFile(tre)) {
        services().error(kNoAssessmentFile);
        return QString();
    }
    const QString defaultDat = Path::join(templateDir, QStringLiteral("default.dat"));
    // Without a prepared assessment file, an empty keyed file is made instead. Its failure message
    // is handed to ensureKeyedFile, so nothing is shown here. The .tre copied above stays on any
    // later failure.
    if (Fs::isFile(defaultDat)) {
        if (!CopyFileKeepDate(defaultDat, dat)) {
            services().error(kCopyFailed);
            return QString();
        }
    } else if (!ensureKeyedFile(dat, QStringLiteral("Kopfdaten"), kNoAssessmentFile)) {
        return QString();
    }
    if (!Fs::isFile(dat)) {
        services().error(kNoAssessmentFile);
        return QString();
    }
    return key;
}

bool IsUsableTemplateDescription(const QString& description)
{
    return !description.trimmed().isEmpty();
}

QString StoreTreeAsTemplate(const QString& templateRoot, const QString& treeFile,
                            const QString& description)
{
    const QString root = Path::dir(templateRoot);
    if (!Fs::isDir(root))
        Fs::makePath(root);
    // A plain mkdir claims the number: when another user took it since the listing, the next
    // number is tried, so two users never write into the same template.
    const QString directoryMessage =
        QStringLiteral(" konnte nicht angelegt ") +
        QStringLiteral("werden. Bitte sprechen Sie mit Ihrem Adminstrator.");
    QString dir = NextFreeNumberedDir(root);
    if (dir.isEmpty()) {
        // "00001" to "99999" are all taken.
        services().error(QStringLiteral("Das Verzeichnis ") + root + directoryMessage);
        return QString();
    }
    // This is the loop's starting state: when every number from the listed one to 99999 exists,
    // err stays EEXIST and the error below is shown.
    int err = EEXIST;
    // Only EEXIST moves on to the next number; any other result ends the search, and 0 means the
    // directory was made. Example: "00042" was listed as free but was created meanwhile, so
    // "00043" is tried.
    for (int number = Path::fileName(dir).toInt(); number <= 99999; ++number) {
        dir = root + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
        err = Fs::makeDir(dir);
        if (err != EEXIST)
            break;
    }
    if (err != 0) {
        services().error(QStringLiteral("Das Verzeichnis ") + dir + directoryMessage);
        return QString();
    }
    const QString apinfo = Path::join(dir, QStringLiteral("apinfo.dat"));
    if (!ensureKeyedFile(
            apinfo, QStringLiteral("Arbeitssystem"),
            QStringLiteral("Die Vorlagen-Datei kann nicht angelegt werden.\r\n\r\nBitte sprechen "
                           "Sie mit ihrem Administrator.")))
        return QString();
    // The description is stored trimmed, the same way IsUsableTemplateDescription judges it.
    IniFile(apinfo).writeString(QStringLiteral("Arbeitssystem"), QStringLiteral("APlatz"),
                                description.trimmed());
    const QString target = Path::join(dir, QStringLiteral("default.tre"));
    // The copy's result is not checked here; whether the target exists decides.
    CopyFileKeepDate(treeFile, target);
    if (!Fs::isFile(target)) {
        services().error(
            QStringLiteral("Die Datei im Vorlagen-Verzeichnis konnte nicht angelegt werden. "
                           "\r\n\r\nBitte benachrichtigen Sie Ihren Administrator."));
        return QString();
    }
    services().information(
        QStringLiteral("Dieser Gefährdungsbaum steht als neue Vorlage zur Verfügung."));
    return Path::dir(dir);
}

} // namespace velor

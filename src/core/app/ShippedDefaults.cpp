/*
 * Brings shipped default data into the user's program directory without overwriting anything: a
 * recursive walk of the shipped tree offers each file and each work-system directory, copying it
 * only where the target has no entry of that name. Offered paths are remembered in a list file in
 * the program directory and matched without case, so an entry the user deleted is not offered
 * again. Directories holding apinfo.dat are copied whole instead of walked. It also finds the
 * shipped data of an installed executable and the per-user program directory.
 */
#include "app/ShippedDefaults.h"

#include "app/FileHelpers.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace velor {
namespace {

// A shipped directory that holds a work system is copied as one piece.
bool isWorkSystemUnit(const QString& dir)
{
    return QFileInfo(dir + QStringLiteral("/apinfo.dat")).isFile();
}

struct Walk {
    QString shipped; // with "/"
    QString target;  // with "/"
    // Directory units are stored with a trailing "/", so they never match a file of the same name.
    QSet<QString> offered; // lower-case relative paths
    QStringList newlyOffered;
    ShippedUpdate result;

    bool wasOffered(const QString& rel) const { return offered.contains(rel.toLower()); }
    void noteOffered(const QString& rel)
    {
        offered.insert(rel.toLower());
        newlyOffered << rel;
    }

    void offerDirectory(const QString& rel)
    {
        const QString key = rel + u'/';
        if (wasOffered(key))
            return;
        const QString dest = target + rel;
        // An existing destination is left untouched but is still recorded as offered.
        if (!Fs::exists(dest)) {
            if (!CopyDirectoryTree(shipped + rel, dest)) {
                // It did not exist before: a half copy would pass for the user's own.
                QDir(Fs::resolve(dest)).removeRecursively();
                result.failed << key;
                return;
            }
            result.copied << key;
        }
        // A failed entry returns before this point, so it is not recorded and is tried again on
        // the next run.
        noteOffered(key);
    }

    void offerFile(const QString& rel)
    {
        if (wasOffered(rel))
            return;
        const QString dest = target + rel;
        if (!Fs::exists(dest)) {
            const QString parent = Path::directoryOf(dest);
            // Parent directories are created first, since the target may lack the shipped
            // directories above the file.
            if (!Fs::makePath(parent) || !Fs::copyFileKeepDate(shipped + rel, dest)) {
                result.failed << rel;
                return;
            }
            result.copied << rel;
        }
        noteOffered(rel);
    }

    void walk(const QString& rel)
    {
        const QDir dir(shipped + rel);
        const QFileInfoList list = dir.entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& info : list) {
            const QString childRel = rel + info.fileName();
            if (info.isDir()) {
                if (isWorkSystemUnit(info.filePath()))
                    offerDirectory(childRel);
                else
                    walk(childRel + u'/');
            } else if (info.isFile()) {
                offerFile(childRel);
            }
        }
    }
};

} // namespace

QString ShippedDataDirectoryFor(const QString& executablePath)
{
    const QString exeDir = QFileInfo(executablePath).absolutePath();
    const QString shipped = QDir::cleanPath(exeDir + QStringLiteral("/../share/velor"));
    // Only a "bin" directory with "../share/velor" beside it counts: "/usr/bin/velor" gives
    // "/usr/share/velor/"; any other layout gives an empty result.
    if (QFileInfo(exeDir).fileName() != QStringLiteral("bin") || !QFileInfo(shipped).isDir())
        return QString();
    return Path::dir(shipped);
}

QString UserProgramDirectory()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts; otherwise the XDG base-directory default.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return Path::dir(QDir::cleanPath(base + QStringLiteral("/velor")));
}

ShippedUpdate UpdateFromShipped(const QString& shippedDir, const QString& programDir)
{
    Walk w;
    w.shipped = Path::dir(shippedDir);
    w.target = Path::dir(programDir);
    const QString listFile = w.target + ShippedListName();
    if (const auto bytes = Fs::readAll(listFile)) {
        for (const QString& line : Cp1252::splitLines(Cp1252::decode(*bytes)))
            if (!line.trimmed().isEmpty())
                w.offered.insert(line.trimmed().toLower());
    } else if (Fs::exists(listFile)) {
        // A list that exists but cannot be read is never replaced; nothing is offered.
        return w.result;
    }
    w.walk(QString());
    // The list is read again so its existing lines keep their written case rather than the
    // lower-cased set, and it is written only when something new was offered.
    if (!w.newlyOffered.isEmpty()) {
        QStringList lines;
        if (const auto bytes = Fs::readAll(listFile))
            lines = Cp1252::splitLines(Cp1252::decode(*bytes));
        lines << w.newlyOffered;
        Fs::writeAtomic(listFile, Cp1252::encodeLines(lines));
    }
    return w.result;
}

} // namespace velor

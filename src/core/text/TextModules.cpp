/*
 * Lists, reads, writes, validates and removes text modules stored as ".tbs" files in folders under
 * a text-module directory. Both lists are sorted without regard to case. read and write convert
 * between the Windows-1252 bytes on disk and QString, and write turns every kind of line break
 * into CR LF before writing the file atomically. nameProblem returns a German refusal message, and
 * removeFolder maps the tree-removal outcome onto RemoveResult.
 */
#include "text/TextModules.h"

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TreeRemoval.h"

#include <QFile>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace velor::TextModules {
namespace {

const QString kExt = QStringLiteral(".tbs");

void sortNames(QStringList& names)
{
    // The sort is stable, so names that differ only in case keep the order the listing gave them.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

QStringList folders(const QString& tbsDir)
{
    QStringList result;
    const QString dir = Fs::resolve(tbsDir);
    for (const QString& name : Fs::entries(dir)) {
        // A symbolic link is no folder of modules, even when it points at a directory.
        struct stat st;
        // lstat does not follow links, so a link to a directory has a link mode and is skipped. An
        // entry whose lstat fails is skipped as well.
        if (::lstat(QFile::encodeName(Path::join(dir, name)).constData(), &st) == 0 &&
            S_ISDIR(st.st_mode))
            result.append(name);
    }
    sortNames(result);
    return result;
}

int preferredFolder(const QStringList& folders)
{
    if (folders.isEmpty())
        return -1;
    for (qsizetype i = 0; i < folders.size(); ++i)
        if (folders.at(i).compare(kStandardFolder, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return 0;
}

QStringList modules(const QString& folderDir)
{
    QStringList result;
    for (const QString& name : Fs::glob(folderDir, QStringLiteral("*.tbs"))) {
        // The ending is checked again without regard to case. A name that is only ".tbs" would
        // give an empty module name and is skipped.
        if (name.size() <= 4 || !name.endsWith(kExt, Qt::CaseInsensitive))
            continue;
        // The four-character ending is dropped whatever its case, so "Notiz.TBS" gives "Notiz".
        result.append(name.left(name.size() - 4));
    }
    sortNames(result);
    return result;
}

QString modulePath(const QString& folderDir, const QString& name)
{
    return Fs::resolve(Path::join(folderDir, name + kExt));
}

QString read(const QString& path)
{
    const std::optional<QByteArray> bytes = Fs::readAll(path);
    if (!bytes)
        return QString();
    return Cp1252::splitLines(Cp1252::decode(*bytes)).join(QStringLiteral("\r\n"));
}

bool write(const QString& path, const QString& text, QString* errorText)
{
    QString normalized;
    // The extra sixteenth is room for LF, U+2028 and U+2029 each growing into the two characters
    // CR LF.
    normalized.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // CR LF counts as one break and a lone CR becomes CR LF, so "a\rb\r\nc\n" is written as
        // "a\r\nb\r\nc\r\n".
        if (c == u'\r') {
            normalized.append(QStringLiteral("\r\n"));
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            normalized.append(QStringLiteral("\r\n"));
        } else {
            normalized.append(c);
        }
    }
    return Fs::writeAtomic(path, Cp1252::encode(normalized), errorText);
}

QString nameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie einen Namen an.");
    // Comparing with the trimmed name catches a leading or trailing blank even when the name is
    // not blank as a whole.
    if (!Path::isBareName(name) || name.contains(u':') || name != name.trimmed())
        return QStringLiteral(
                   "Der Name \"%1\" kann nicht verwendet werden.\r\n\r\n"
                   "Ein Name darf weder \"/\", \"\\\" oder \":\" noch Steuerzeichen enthalten, "
                   "nicht \".\" oder \"..\" lauten und nicht mit einem Leerzeichen beginnen "
                   "oder enden.")
            .arg(name);
    return QString();
}

RemoveResult removeFolder(const QString& folderDir)
{
    // Only files were ever put there: a sub-directory goes only when empty.
    switch (Fs::removeTree(folderDir, {.recursive = false, .stopAtFailure = true})) {
    case Fs::TreeRemoval::Removed:
        return RemoveResult::Removed;
    case Fs::TreeRemoval::ContentKept:
        return RemoveResult::FolderNotEmpty;
    case Fs::TreeRemoval::EntryKept:
        // EntryKept falls through to FolderKept below.
        break;
    }
    return RemoveResult::FolderKept;
}

} // namespace velor::TextModules

/*
 * Keeps the lists of linked documents: rows of description, copy name and program, stored as a
 * three-column row table in one section of a keyed file. A row's copy lives under its bare name in
 * the files directory; LinkedFileStatus and OpenLinkedDocument check that copy and the program on
 * this machine. NextLinkedCopyName picks a free lower-case name before a document is copied in.
 */
#include "worksystem/LinkedFiles.h"

#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QFileInfo>
#include <QUrl>

namespace velor {

QString LinkedFileCopyPath(const TVerknuepfung& row, const QString& filesDir)
{
    // Only a bare stored name is joined to the files directory; anything else gives an empty path,
    // which the callers treat as a missing copy.
    if (!Path::isBareName(row.dateiname))
        return QString();
    return Path::join(filesDir, row.dateiname);
}

QString LinkedFileStatus(const TVerknuepfung& row, const QString& filesDir)
{
    const QString copy = LinkedFileCopyPath(row, filesDir);
    if (copy.isEmpty() || !Fs::isFile(copy))
        return QStringLiteral("Datei nicht gefunden");
    if (row.applikation.trimmed().isEmpty())
        return QStringLiteral("Keine Applikation");
    // A path of another system is rejected before the file test, so it is never looked up here.
    if (Path::isForeignAbsolute(row.applikation) || !Fs::isFile(row.applikation))
        return QStringLiteral("Applikation nicht gefunden");
    return QStringLiteral("ok");
}

std::vector<TVerknuepfung> ReadLinkedFiles(const QString& file, const QString& section)
{
    std::vector<TVerknuepfung> rows;
    for (const QStringList& r : LineList::readRows(IniFile(file), section, 3))
        rows.push_back({r.value(0), r.value(1), r.value(2)});
    return rows;
}

bool WriteLinkedFiles(const QString& file, const QString& section,
                      const std::vector<TVerknuepfung>& rows, const QString& failureMessage)
{
    if (!ensureKeyedFile(file, section, failureMessage))
        return false;
    IniFile ini(file);
    // A list holding just one blank row, such as an empty grid's single line, is stored as no
    // section at all, the same as an empty list.
    const bool onlyEmpty = rows.size() == 1 && rows[0].bezeichnung.isEmpty() &&
                           rows[0].dateiname.isEmpty() && rows[0].applikation.isEmpty();
    if (rows.empty() || onlyEmpty) {
        ini.eraseSection(section);
        return true;
    }
    std::vector<LineList::Row> table;
    for (const TVerknuepfung& r : rows)
        table.push_back({r.bezeichnung, r.dateiname, r.applikation});
    LineList::writeRows(ini, section, table, 3);
    return true;
}

QString NextLinkedCopyName(const QString& filesDir, const QString& fileName)
{
    if (!Path::isBareName(fileName))
        return QString();
    const QString lower = fileName.toLower();
    const QString ext = Path::extension(lower);
    const QString base = lower.left(lower.size() - ext.size());
    QString name = lower;
    // For example, "Bericht.PDF" becomes "bericht.pdf". If that exists, "bericht1.pdf" is tried,
    // then "bericht2.pdf", until a name is free.
    for (int n = 1; Fs::exists(Path::join(filesDir, name)); ++n)
        name = base + QString::number(n) + ext;
    return name;
}

bool IsUsableApplication(const QString& application)
{
    // The text must begin with "/" before it is resolved; a relative, empty or foreign path is
    // never resolved or tested.
    if (application.trimmed().isEmpty() || Path::isForeignAbsolute(application) ||
        !application.startsWith(u'/'))
        return false;
    const QFileInfo info(Fs::resolve(application));
    return info.isFile() && info.isExecutable();
}

bool OpenLinkedDocument(const QString& application, const QString& document)
{
    const QString doc = Fs::resolve(document);
    if (IsUsableApplication(application)) {
        const QString program = Fs::resolve(application);
        return services().startProgram(program, {doc}, Path::directoryOf(program));
    }
    // A stored application that is not usable falls back to the desktop's default program, not to
    // an error.
    return services().openWithDesktop(QUrl::fromLocalFile(doc));
}

} // namespace velor

/*
 * Pure string helpers for paths that use "/" as separator; nothing here touches the disk. The
 * functions for the file name, base name and extension all split on the last "/" first. A name
 * whose only dot is its first character counts as having no extension.
 */
#include "platform/Path.h"

namespace velor::Path {

QString join(const QString& base, const QString& name)
{
    if (base.isEmpty())
        return name;
    if (name.isEmpty())
        return base;
    const bool baseSlash = base.endsWith(u'/');
    const bool nameSlash = name.startsWith(u'/');
    // Only one slash is dropped: "a/" + "/b" gives "a/b", but "a//" + "b" keeps both slashes.
    if (baseSlash && nameSlash)
        return base + QStringView(name).mid(1);
    if (baseSlash || nameSlash)
        return base + name;
    return base + u'/' + name;
}

QString dir(const QString& path)
{
    // An empty path stays empty rather than turning into "/".
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString fromStored(const QString& stored)
{
    QString s = stored;
    s.replace(u'\\', u'/');
    return s;
}

QString directoryOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "a/b.txt" gives "a/"; a path with no slash has no directory part.
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString fileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString baseName(const QString& fileName)
{
    const QString name = Path::fileName(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.tar.gz" gives "a.tar", and ".profile" keeps its whole name.
    return dot <= 0 ? name : name.left(dot);
}

QString extension(const QString& fileName)
{
    const QString name = Path::fileName(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot);
}

QString withExtension(const QString& path, const QString& ext)
{
    const QString dirPart = directoryOf(path);
    // An empty ext removes the extension: "d/x.txt" with ".csv" gives "d/x.csv", with "" gives
    // "d/x".
    return dirPart + baseName(fileName(path)) + ext;
}

bool isBareName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        // Rejects control characters below 0x20 and DEL as well as both separators.
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    // Any ':' in second place is refused, not only one after a drive letter.
    if (name.size() >= 2 && name.at(1) == u':')
        return false;
    return true;
}

bool isForeignAbsolute(const QString& path)
{
    // A UNC prefix is "\\" or "//". A drive prefix needs a letter followed by ':', so "C:" alone
    // counts.
    if (path.startsWith(u"\\\\") || path.startsWith(u"//"))
        return true;
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter();
}

} // namespace velor::Path

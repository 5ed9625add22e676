/*
 * Maps a stored font name to the family to draw, in a fixed order of choices. A known document
 * font goes to its alias when that family is installed; otherwise an installed family whose name
 * matches without regard to case is used; failing both, the system's general font family is used.
 * ResolveFontFamily keeps every answer in a static cache keyed by the exact stored string, and
 * FontFromStoredName builds its QFont from that answer.
 */
#include "platform/FontNames.h"

#include <QFontDatabase>
#include <QHash>

namespace velor {
namespace {

// Expects the name already trimmed and lowercased; returns an empty string when the name has no
// alias.
QString aliasOf(const QString& lower)
{
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    return aliases.value(lower);
}

QString systemSans()
{
    // Read once. A platform that reports an empty family gets the generic "Sans Serif" instead.
    static const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return sans.isEmpty() ? QStringLiteral("Sans Serif") : sans;
}

} // namespace

QString ResolveFontFamily(const QString& storedName)
{
    // Reports ask for the same few names thousands of times; the answer never changes
    // while the program runs.
    static QHash<QString, QString> cache;
    // The key is the untrimmed string, so " Arial" and "Arial" are separate entries with the same
    // answer.
    const auto hit = cache.constFind(storedName);
    if (hit != cache.constEnd())
        return *hit;
    const QString name = storedName.trimmed();
    const QString lower = name.toLower();
    const QStringList families = QFontDatabase::families();
    QString resolved;
    const QString alias = aliasOf(lower);
    // An alias is taken only when that family is installed. For example, "ARIAL " becomes "arial",
    // which maps to "Liberation Sans". When that family is missing, the loop below can still find
    // an installed "Arial".
    if (!alias.isEmpty() && families.contains(alias, Qt::CaseInsensitive))
        resolved = alias;
    if (resolved.isEmpty() && !name.isEmpty()) {
        // Returns the installed spelling of the first matching family in the database's order, so
        // a stored "LIBERATION SANS" becomes "Liberation Sans".
        for (const QString& f : families)
            if (f.compare(name, Qt::CaseInsensitive) == 0) {
                resolved = f;
                break;
            }
    }
    if (resolved.isEmpty())
        resolved = systemSans();
    cache.insert(storedName, resolved);
    return resolved;
}

QStringList CommonDocumentFontNames()
{
    return {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New"),
            QStringLiteral("MS Sans Serif")};
}

QFont FontFromStoredName(const QString& storedName, double pointSize)
{
    QFont font(ResolveFontFamily(storedName));
    // Sizes below 1, including zero and negative values, are raised to 1.
    font.setPointSizeF(pointSize < 1 ? 1 : pointSize);
    return font;
}

} // namespace velor

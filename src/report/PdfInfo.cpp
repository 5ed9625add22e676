/*
 * Sets document properties in a finished PDF by appending an incremental update.
 * AppendPdfProperties takes /Size, /Root, /ID and the previous cross-reference offset from the
 * last trailer. It then appends a new information object, a one-entry cross-reference section and
 * a trailer that links back to the old section. PdfTextString encodes the values and pdfDate
 * encodes the creation date.
 */
#include "report/PdfInfo.h"

#include <QFile>
#include <QRegularExpression>

namespace velor::report {
namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QByteArray pdfDate(const QDateTime& t)
{
    const int offset = t.offsetFromUtc();
    QByteArray d = "D:" + t.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (offset == 0)
        return d + 'Z';
    const int m = std::abs(offset) / 60;
    // Example: an offset of 5400 seconds gives m = 90 and the suffix +01'30'; -3600 gives -01'00';
    // an offset of zero is written as Z.
    return d + (offset > 0 ? '+' : '-') + QByteArray::number(m / 60).rightJustified(2, '0') + '\'' +
           QByteArray::number(m % 60).rightJustified(2, '0') + '\'';
}

} // namespace

QByteArray PdfTextString(const QString& text)
{
    bool ascii = true;
    // Only printable ASCII 32..126 may go into the literal form; any control or non-ASCII
    // character switches the whole text to hexadecimal.
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126) {
            ascii = false;
            break;
        }
    if (ascii) {
        QByteArray out = "(";
        for (QChar c : text) {
            const char ch = static_cast<char>(c.unicode());
            // Parentheses and backslash are escaped, e.g. a(b becomes (a\(b).
            if (ch == '(' || ch == ')' || ch == '\\')
                out += '\\';
            out += ch;
        }
        return out + ')';
    }
    QByteArray out = "<FEFF";
    // Each UTF-16 code unit becomes four upper-case hex digits, e.g. ü gives <FEFF00FC>;
    // characters outside the BMP come out as their surrogate pair.
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

bool AppendPdfProperties(const QString& path, const PdfProperties& p, const QDateTime& created,
                         QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(error, file.errorString());
    const QByteArray content = file.readAll();
    const qsizetype sx = content.lastIndexOf("startxref");
    const qsizetype tr = content.lastIndexOf("trailer");
    // The last trailer must come before the last startxref, or the file does not end in a classic
    // trailer.
    if (sx < 0 || tr < 0 || tr > sx)
        return fail(error, QStringLiteral("keine PDF-Datei mit Querverweistabelle"));
    const QByteArray trailer = content.mid(tr, sx - tr);
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression idRe(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
    static const QRegularExpression numRe(QStringLiteral("startxref\\s+(\\d+)"));
    const QString trailerText = QString::fromLatin1(trailer);
    const auto size = sizeRe.match(trailerText);
    const auto root = rootRe.match(trailerText);
    // Only the 40 bytes after startxref are searched for the old cross-reference offset.
    const auto prev = numRe.match(QString::fromLatin1(content.mid(sx, 40)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        return fail(error, QStringLiteral("PDF-Trailer unvollständig"));
    // /Size is one past the highest object number, so it is the next free one: /Size 12 gives
    // object 12 and a new /Size 13.
    const qint64 objNum = size.captured(1).toLongLong();

    QByteArray update;
    if (!content.endsWith('\n'))
        update += '\n';
    const qint64 objOffset = content.size() + update.size();
    update += QByteArray::number(objNum) + " 0 obj\n<<\n";
    auto entry = [&update](const char* key, const QString& value) {
        if (!value.isEmpty())
            update += QByteArray("/") + key + ' ' + PdfTextString(value) + '\n';
    };
    entry("Title", p.title);
    entry("Author", p.author);
    entry("Subject", p.subject);
    entry("Keywords", p.keywords);
    entry("Creator", p.creator);
    entry("Producer", p.producer);
    if (created.isValid())
        update += "/CreationDate (" + pdfDate(created) + ")\n";
    update += ">>\nendobj\n";
    const qint64 xrefOffset = content.size() + update.size();
    // Ten-digit offset, generation 00000, in use; with the space and newline each entry is 20
    // bytes.
    update += "xref\n" + QByteArray::number(objNum) + " 1\n" +
              QByteArray::number(objOffset).rightJustified(10, '0') + " 00000 n \n";
    // /Info points to the new object and /Prev to the old cross-reference, so all earlier objects
    // stay reachable.
    update += "trailer\n<< /Size " + QByteArray::number(objNum + 1) + " /Root " +
              root.captured(1).toLatin1() + " /Info " + QByteArray::number(objNum) + " 0 R /Prev " +
              prev.captured(1).toLatin1();
    const auto id = idRe.match(trailerText);
    if (id.hasMatch())
        update += " /ID " + id.captured(1).toLatin1();
    update += " >>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    if (!file.seek(content.size()) || file.write(update) != update.size() || !file.flush())
        return fail(error, file.errorString());
    return true;
}

} // namespace velor::report

#pragma once

#include <QProcess>
#include <QString>

namespace velor::test {

// Text of a PDF file as pdftotext extracts it (layout kept).
inline QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The report of pdfinfo; `field` gives the value of one line ("Pages", "Author", ...).
inline QString pdfInfo(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfInfoField(const QString& file, const QString& field)
{
    for (const QString& line : pdfInfo(file).split(u'\n')) {
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

} // namespace velor::test

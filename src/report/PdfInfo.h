#pragma once

#include "report/OutputJob.h"

#include <QDateTime>
#include <QString>

namespace velor::report {

// Sets the document properties of a finished PDF file by appending an incremental update:
// a new document information dictionary (title, author, subject, keywords, creator,
// producer and the creation date; empty texts are left out) and a cross-reference section
// and trailer pointing to it. The rest of the file stays byte for byte as it was. Works on
// files with a classic cross-reference table (as QPdfWriter writes them). False with a
// reason in `error` when the file is no such PDF or cannot be written.
bool AppendPdfProperties(const QString& path, const PdfProperties& properties,
                         const QDateTime& created, QString* error = nullptr);

// A text as a PDF string: plain ASCII in parentheses (escaped), anything else as UTF-16 with
// byte-order mark in hexadecimal.
QByteArray PdfTextString(const QString& text);

} // namespace velor::report

#pragma once

#include <QByteArrayView>
#include <QString>

namespace velor {

// The byte-order mark a text file begins with. Our files are Windows-1252 without one; a
// UTF-8 mark comes from other editors and is skipped on reading and kept on rewrite, a
// UTF-16 file cannot be rewritten as 8-bit text at all.
enum class ByteOrderMark { None, Utf8, Utf16 };

ByteOrderMark byteOrderMarkOf(QByteArrayView head);
// The mark of a file on disk (read through the one file-read function); None when the file
// is missing or unreadable.
ByteOrderMark fileByteOrderMark(const QString& path);

} // namespace velor

/*
 * Detects a UTF-8 or UTF-16 byte order mark at the start of bytes or of a file, reading at most 3
 * bytes of the file.
 */
#include "platform/ByteOrderMark.h"

#include "platform/FileSystem.h"

namespace velor {

ByteOrderMark byteOrderMarkOf(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return ByteOrderMark::Utf8;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return ByteOrderMark::Utf16;
    return ByteOrderMark::None;
}

ByteOrderMark fileByteOrderMark(const QString& path)
{
    const Fs::ReadResult r = Fs::readFile(path, 3);
    // A failed read counts as no mark.
    return r.ok() ? byteOrderMarkOf(r.data) : ByteOrderMark::None;
}

} // namespace velor

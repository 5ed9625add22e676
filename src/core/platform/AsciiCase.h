#pragma once

#include <QByteArrayView>

namespace velor {

// Whether a byte name is plain ASCII: then its bytes are its characters, whatever the
// encoding of file names.
inline bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Byte names and keys compared with only A-Z folded: the way file names, section names and
// keys are matched whatever their case (bytes above 127 must match exactly).
inline bool asciiEqualsNoCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace velor

#pragma once

#include <QByteArrayView>
#include <QString>

namespace velor {

// The bytes of a stored value that a read decodes: enclosing quotes removed, cut to the
// longest value a read returns.
QByteArrayView storedValueBytes(QByteArrayView raw);
// The text a read returns for a stored value (IniFile::decodeValue), appended to out
// without a string of its own (for texts built from many values).
void appendStoredValue(QByteArrayView raw, QString& out);

} // namespace velor

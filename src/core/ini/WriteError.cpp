#include "ini/WriteError.h"

namespace velor {

WriteError::WriteError(const QString& fileName, const QString& cause)
    : std::runtime_error(QStringLiteral("In %1 kann nicht geschrieben werden").arg(fileName).toStdString()),
      m_text(QStringLiteral("In %1 kann nicht geschrieben werden").arg(fileName)),
      m_fileName(fileName), m_cause(cause)
{
}

} // namespace velor

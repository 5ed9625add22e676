#include "ini/WorkingCopy.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace velor {

WorkingCopy::WorkingCopy(QString committedPath, QString copyPath)
    : m_committed(std::move(committedPath)),
      m_copy(copyPath.isEmpty() ? copyPathFor(m_committed) : std::move(copyPath))
{
}

WorkingCopy::~WorkingCopy()
{
    if (m_open)
        close();
}

QString WorkingCopy::copyPathFor(const QString& committedPath)
{
    const QString ext = Path::extension(committedPath);
    if (ext.compare(u".dat", Qt::CaseInsensitive) == 0)
        return Path::withExtension(committedPath, QStringLiteral(".~da"));
    if (ext.compare(u".tre", Qt::CaseInsensitive) == 0)
        return Path::withExtension(committedPath, QStringLiteral(".~tr"));
    return QString();
}

bool WorkingCopy::open()
{
    m_open = true;
    m_fromCommitted = false;
    if (m_copy.isEmpty())
        return false;
    if (Fs::exists(m_copy))
        Fs::remove(m_copy);
    if (!Fs::isFile(m_committed))
        return true;
    m_fromCommitted = Fs::copyFileKeepDate(m_committed, m_copy);
    return m_fromCommitted;
}

bool WorkingCopy::ensurePresent()
{
    if (Fs::isFile(m_copy))
        return true;
    if (Fs::isFile(m_committed)) {
        m_fromCommitted = Fs::copyFileKeepDate(m_committed, m_copy);
        return m_fromCommitted;
    }
    m_fromCommitted = false;
    return true;
}

bool WorkingCopy::commit()
{
    if (!Fs::isFile(m_copy))
        return false;
    if (!m_fromCommitted && Fs::exists(m_committed))
        return false;
    if (!Fs::copyFileKeepDate(m_copy, m_committed))
        return false;
    m_fromCommitted = true;
    return true;
}

void WorkingCopy::close()
{
    m_open = false;
    if (!m_copy.isEmpty() && Fs::exists(m_copy))
        Fs::remove(m_copy);
}

} // namespace velor

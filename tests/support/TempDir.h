#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace velor::test {

// A fresh directory for one test, removed afterwards; paths end without "/".
class TempDir {
public:
    TempDir() : m_dir(QStringLiteral("/tmp/velor-test-XXXXXX")) {}
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.path() + u'/' + name; }
    // Writes raw bytes (creating parent directories); returns the full path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace velor::test

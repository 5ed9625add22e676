// Shared set-up of the fuzz targets: an offscreen application for the picture and font
// code, and a private directory where each input is laid as the file a loader reads.
#pragma once

#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace velor::fuzz {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velor_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    static HeadlessServices services;
    installServices(&services);
    Fs::setSyncWrites(false);
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The directory of this process's inputs (in memory where the system offers it).
inline const QString& workDir()
{
    static const QString dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString d = base + QStringLiteral("/velor-fuzz-%1").arg(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// Lays the input as a file of the work directory and forgets every cached keyed file, so
// the loaders read this input and nothing of the previous one.
inline QString lay(const QString& name, const QByteArray& bytes)
{
    const QString path = workDir() + u'/' + name;
    Fs::writeAtomic(path, bytes);
    IniFile::dropCache();
    return path;
}

} // namespace velor::fuzz

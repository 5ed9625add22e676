// Fails the n-th system call (file creation, write, flush, rename, directory creation) of
// each write path for every n until the path gets through: the old files stay byte-equal,
// no temporary file is left, and the failure reaches the caller.
#include "TempDir.h"
#include "WritePaths.h"
#include "ini/IniFile.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using namespace velor;

int g_step = 0;
int g_failAt = 0;
bool g_failed = false;

int failNth(Fs::WriteStep, const QString&)
{
    if (++g_step != g_failAt)
        return 0;
    g_failed = true;
    return ENOSPC;
}

class RecordingServices : public HeadlessServices {
public:
    RecordingServices() { m_previous = installServices(this); }
    ~RecordingServices() override { installServices(m_previous); }
    int messageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& caption) override
    {
        messages << text;
        return HeadlessServices::messageBox(text, icon, buttons, caption);
    }
    QStringList messages;

private:
    Services* m_previous = nullptr;
};

bool tellsUser(const std::string& path)
{
    return path == "keyed write" || path == "keyed batch" || path == "tree save" || path == "node rating" ||
           path == "tree with duplicates" || path == "ratings of duplicates" || path == "duplicate repair";
}

QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Working copies exist only while their dialog is open; they are no committed data.
        if (name.endsWith(QLatin1String(".~da")) || name.endsWith(QLatin1String(".~tr")))
            continue;
        QFile f(dir + u'/' + name);
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

TEST(FailingDisk, EveryFailedStepKeepsTheOldFilesAndIsReported)
{
    const auto& paths = robustness::writePaths();
    Fs::setSyncWrites(true);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].name);
        test::TempDir tmp;
        const QString dir = tmp.path();
        IniFile::dropCache();
        for (size_t k = 0; k < i; ++k) // the files as a first round left them
            ASSERT_TRUE(paths[k].run(dir, 1)) << paths[k].name;
        // An old file to replace, except where the first run uses up what it works on.
        const std::string name = paths[i].name;
        if (name != "duplicate repair" && name != "picture shrink") {
            ASSERT_TRUE(paths[i].run(dir, 1));
        }
        int steps = 0;
        for (g_failAt = 1;; ++g_failAt) {
            ASSERT_LT(g_failAt, 1000) << "no end of steps";
            const QMap<QString, QByteArray> before = snapshot(dir);
            RecordingServices services;
            g_step = 0;
            g_failed = false;
            Fs::setWriteStepHook(failNth);
            IniFile::dropCache();
            bool ok = false;
            QString error;
            try {
                ok = paths[i].run(dir, 2);
            } catch (const WriteError& e) {
                // A refused keyed write ends the command through the error handler.
                error = e.text();
            }
            Fs::setWriteStepHook(nullptr);
            if (!g_failed) {
                EXPECT_TRUE(ok);
                steps = g_failAt - 1;
                break;
            }
            SCOPED_TRACE(g_failAt);
            EXPECT_FALSE(ok) << "a failed write reported success";
            // Paths that tell the user themselves show a message or raise WriteError; the
            // others (working copy, picture, text module) return false to the dialog that
            // tells the user.
            EXPECT_TRUE(!error.isEmpty() || !services.messages.isEmpty() || !tellsUser(paths[i].name))
                << "the failure reached nobody";
            const QMap<QString, QByteArray> after = snapshot(dir);
            EXPECT_EQ(before.keys(), after.keys());
            for (auto it = before.begin(); it != before.end(); ++it)
                EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " changed";
        }
        EXPECT_GT(steps, 0);
    }
    Fs::setSyncWrites(true);
}

// The messages that reach the user name the file and the cause.
TEST(FailingDisk, RefusedWritesShowTheirMessage)
{
    test::TempDir tmp;
    const auto& paths = robustness::writePaths();
    RecordingServices services;
    g_step = 0;
    g_failAt = 1;
    Fs::setWriteStepHook(failNth);
    for (const auto& path : paths) {
        if (std::string(path.name) == "tree save") {
            g_step = 0;
            EXPECT_FALSE(path.run(tmp.path(), 1));
        }
    }
    Fs::setWriteStepHook(nullptr);
    ASSERT_FALSE(services.messages.isEmpty());
    EXPECT_TRUE(services.messages.front().contains(QStringLiteral("kann nicht angelegt werden")))
        << services.messages.front().toStdString();
}

} // namespace

// Kills the write loop of robustness_crash_writer at random moments and checks after every
// kill that each file is byte-equal to a state that was committed before or after the
// interrupted operation: never partial, never missing.
#include "TempDir.h"
#include "platform/TemporaryFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Files an interrupted operation may leave behind; the next run deletes, takes over or
// ignores them (an editing lock of a killed process is free again and is taken over).
bool isLeftover(const QString& name)
{
    return velor::Fs::isTemporaryWriteName(name) || velor::Fs::isLockFileName(name) ||
           name.endsWith(QLatin1String(".~da")) ||
           name.endsWith(QLatin1String(".~tr")) || name.endsWith(QLatin1String(".trx"));
}

pid_t startWriter(const QString& dir, quint64 seed, long rounds = -1)
{
    const QByteArray program = VELOR_CRASH_WRITER;
    const QByteArray d = dir.toLocal8Bit();
    const QByteArray s = QByteArray::number(seed);
    const QByteArray r = QByteArray::number(static_cast<qlonglong>(rounds));
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(d.constData()),
                    const_cast<char*>(s.constData()), const_cast<char*>(r.constData()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

qint64 journalSize(const QString& dir) { return QFileInfo(dir + QStringLiteral("/journal")).size(); }

// Checks the directory against its journal; returns the problems found.
QStringList checkAgainstJournal(const QString& dir, int* leftovers = nullptr)
{
    QFile journal(dir + QStringLiteral("/journal"));
    if (!journal.open(QIODevice::ReadOnly))
        return {QStringLiteral("no journal")};
    const QByteArray all = journal.readAll();
    QMap<QString, QByteArray> committed;
    QMap<QString, QByteArray> pending;
    bool open = false;
    for (const QByteArray& line : all.split('\n')) {
        if (line == "D") {
            // Every record lists all files, so the finished one is the whole state.
            committed = pending;
            open = false;
        } else if (line.startsWith("B")) {
            // A record begun but not finished is followed by the state a restarted writer
            // found on disk, which replaces it.
            pending.clear();
            for (const QByteArray& item : line.mid(2).split(' ')) {
                const int eq = item.indexOf('=');
                if (eq > 0)
                    pending.insert(QString::fromUtf8(item.left(eq)), item.mid(eq + 1));
            }
            open = true;
        }
    }
    QStringList problems;
    QStringList names = committed.keys() + pending.keys();
    int left = 0;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == QLatin1String("journal"))
            continue;
        if (isLeftover(name)) {
            ++left;
            continue;
        }
        names << name;
    }
    names.removeDuplicates();
    for (const QString& name : names) {
        if (isLeftover(name))
            continue;
        QFile f(dir + u'/' + name);
        const QByteArray actual = f.open(QIODevice::ReadOnly)
                                      ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex()
                                      : QByteArray("-");
        const QByteArray before = committed.value(name, "-");
        const bool ok = actual == before || (open && actual == pending.value(name, "-"));
        if (!ok)
            problems << QStringLiteral("%1: %2 is neither %3 nor %4")
                            .arg(name, QString::fromLatin1(actual), QString::fromLatin1(before),
                                 QString::fromLatin1(pending.value(name, "-")));
    }
    if (leftovers)
        *leftovers = left;
    return problems;
}

TEST(KillDuringSave, EveryFileHoldsACommittedStateAfterEachKill)
{
    velor::test::TempDir tmp;
    const QString dir = tmp.file(QStringLiteral("daten"));
    ASSERT_TRUE(QDir().mkpath(dir));
    std::mt19937 rng(20261213);
    constexpr int kKills = 200;
    int maxLeftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const qint64 before = journalSize(dir);
        const pid_t pid = startWriter(dir, rng());
        ASSERT_GT(pid, 0);
        // Wait until the writer is at work, then let it run a little longer.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (journalSize(dir) == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(200us);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with " << WEXITSTATUS(status);
        int leftovers = 0;
        const QStringList problems = checkAgainstJournal(dir, &leftovers);
        maxLeftovers = std::max(maxLeftovers, leftovers);
        ASSERT_TRUE(problems.isEmpty()) << "after kill " << kill << ":\n"
                                        << problems.join(u'\n').toStdString();
    }
    // A run to its end takes over whatever the kills left: the committed states stand and
    // working copies or half-written repair files are gone.
    const pid_t pid = startWriter(dir, 1, 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(checkAgainstJournal(dir).isEmpty());
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_TRUE(!isLeftover(name) || velor::Fs::isTemporaryWriteName(name)) << name.toStdString();
    std::cout << "largest number of leftovers after a kill: " << maxLeftovers << "\n";
}

} // namespace

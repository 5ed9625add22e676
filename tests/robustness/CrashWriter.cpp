// Runs the program's write paths over the files of one directory in an endless loop, for
// the kill test. Before each operation the same operation is run on a scratch copy of the
// directory and the resulting content of every file is appended to the journal as
// "B name=sha1 ..." (a missing file as "-"); after the operation "D" follows. A file of the
// directory is therefore always byte-equal either to its state after the last "D" or to the
// state announced by a pending "B". Every operation is deterministic: the random source is
// reseeded before each run.
//
//   robustness_crash_writer <dir> <seed> [rounds]
#include "WritePaths.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/TemporaryFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <random>
#include <unistd.h>

using namespace velor;

namespace {

class FixedRandomServices : public HeadlessServices {
public:
    quint32 random(quint32 bound) override { return bound ? static_cast<quint32>(m_rng() % bound) : 0; }
    void reseed(quint64 seed) { m_rng.seed(seed); }

private:
    std::mt19937_64 m_rng;
};


// Files that take part: everything except the journal and interrupted-write leftovers.
QStringList dataFiles(const QString& dir)
{
    QStringList out;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (name != QLatin1String("journal") && !Fs::isTemporaryWriteName(name))
            out << name;
    return out;
}

QByteArray hashOf(const QString& path)
{
    const auto bytes = Fs::readAll(path);
    return bytes ? QCryptographicHash::hash(*bytes, QCryptographicHash::Sha1).toHex() : QByteArray("-");
}

void appendJournal(int fd, const QByteArray& line)
{
    // One write per record: a kill never leaves half a record that looks whole.
    const QByteArray l = line + '\n';
    if (::write(fd, l.constData(), static_cast<size_t>(l.size())) != l.size())
        ::_exit(3);
}

void copyInto(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& name : dataFiles(from))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const quint64 seed = std::strtoull(argv[2], nullptr, 10);
    const long rounds = argc > 3 ? std::strtol(argv[3], nullptr, 10) : -1;
    FixedRandomServices services;
    installServices(&services);
    Fs::setSyncWrites(false); // a killed process keeps its written pages; only the order matters here

    const QString scratch = dir + QStringLiteral(".scratch");
    // A missing assessment file is first created holding only its header and then rewritten
    // with the rating: two commits, the first a valid empty assessment. The file is made here,
    // before the journal's starting state, so each journal record stands for one rewrite.
    const QString assessment = dir + QStringLiteral("/baum.dat");
    if (!QFile::exists(assessment))
        Fs::writeAtomic(assessment, QByteArrayLiteral("[Kopfdaten]\r\n"));
    const int fd = ::open((dir + QStringLiteral("/journal")).toLocal8Bit().constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return 2;
    {
        // The state a restart finds (the test has checked it) is where the journal goes on.
        QByteArray record = "B";
        for (const QString& name : dataFiles(dir))
            record += ' ' + name.toUtf8() + '=' + hashOf(dir + u'/' + name);
        appendJournal(fd, record);
        appendJournal(fd, "D");
    }
    const auto& ops = robustness::writePaths();
    std::mt19937_64 pick(seed);
    // Each run starts at another operation, so the kills spread over all of them.
    size_t first = rounds < 0 ? static_cast<size_t>(pick() % ops.size()) : 0;
    for (long round = 0; rounds < 0 || round < rounds; ++round, first = 0) {
        for (size_t i = first; i < ops.size(); ++i) {
            const int r = static_cast<int>(pick() % 1000);
            const quint64 opSeed = pick();
            copyInto(dir, scratch);
            IniFile::dropCache();
            services.reseed(opSeed);
            ops[i].run(scratch, r);
            QByteArray record = "B";
            QStringList names = dataFiles(scratch);
            for (const QString& name : dataFiles(dir))
                if (!names.contains(name))
                    names << name;
            for (const QString& name : names)
                record += ' ' + name.toUtf8() + '=' + hashOf(scratch + u'/' + name);
            appendJournal(fd, record);
            IniFile::dropCache();
            services.reseed(opSeed);
            ops[i].run(dir, r);
            appendJournal(fd, "D");
        }
    }
    ::close(fd);
    QDir(scratch).removeRecursively();
    return 0;
}

/*
 * Finds which five-digit work-system numbers are in use below a data root, proposes and steps
 * through free numbers for a copy, reads the six identifying values of a work system, and copies a
 * work system under a new number. ScanNumbersOfNames builds the TVerzScan that SpinUpNumber,
 * SpinDownNumber, HighestNumberProposal and IsFreeNumber query through listed(). The copy writes
 * the given identifying values into apinfo.dat of the built tree through the callback passed to
 * CopyDirectoryTreeComplete.
 */
#include "worksystem/WorkSystemCopy.h"

#include "app/LooseParsing.h"
#include "ini/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace velor {

// Binary search works because vorhanden is filled in ascending numeric order and zero-padded texts
// sort the same way.
bool TVerzScan::listed(int n) const
{
    return std::binary_search(vorhanden.begin(), vorhanden.end(), VerzText(n));
}

// 42 gives "00042".
QString VerzText(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

TVerzScan ScanNumbersOfNames(const QStringList& names)
{
    TVerzScan scan;
    std::vector<int> numbers;
    for (const QString& name : names) {
        if (name == u"." || name == u"..")
            continue;
        // Rounded to the nearest integer; a NaN fails the range test because every comparison with
        // it is false. "7" and "00007" both give 7, and the duplicate is removed below.
        const double value = std::nearbyint(ParseLooseNumber(name));
        if (!(value >= 1 && value <= kMaxVerz))
            continue;
        numbers.push_back(static_cast<int>(value));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (int n : numbers)
        scan.vorhanden.append(VerzText(n));
    if (numbers.empty())
        return scan;
    scan.minverz = numbers.front();
    scan.maxverz = numbers.back();
    // minverz walks the run of consecutive numbers from the lowest one and stops after the first
    // gap. For {3,4,5,9} it goes 3, 4, 5, then at 9 the gap sets it to 6; the loop after it leaves
    // 6, which is not listed. For {3,4,5} it ends at 5 and that loop raises it to 6.
    bool gap = false;
    for (int r : numbers) {
        if (gap)
            break;
        if (r > scan.minverz + 1) {
            gap = true;
            ++scan.minverz;
        } else {
            scan.minverz = r;
        }
    }
    while (scan.minverz <= kMaxVerz && scan.listed(scan.minverz))
        ++scan.minverz;
    if (scan.maxverz < scan.minverz)
        scan.maxverz = scan.minverz - 1;
    return scan;
}

TVerzScan ScanNumbersInUse(const QString& dataRoot) { return ScanNumbersOfNames(Fs::entries(dataRoot)); }

int NumberFieldValue(const QString& text, int minverz)
{
    // Empty input counts as 1.
    const QString t = text.trimmed().isEmpty() ? QStringLiteral("1") : text.trimmed();
    const double value = std::nearbyint(ParseLooseNumber(t));
    // Values above 99999 and NaN give 0; "123456" gives 0, while "0" or "-5" with minverz 6 give
    // 6.
    if (!(value <= kMaxVerz))
        return 0;
    int n = static_cast<int>(value);
    if (n < minverz)
        n = minverz;
    return n;
}

int SpinUpNumber(const TVerzScan& scan, int current)
{
    // Starts at 1 when current is 0 or below. With {3,4,5,9}, up from 8 gives 10.
    for (int n = std::max(current + 1, 1); n <= kMaxVerz; ++n)
        if (!scan.listed(n))
            return n;
    return current;
}

int SpinDownNumber(const TVerzScan& scan, int current)
{
    // Never goes below minverz or 1. With {3,4,5,9} and minverz 6, down from 8 gives 7, and from 6
    // stays 6.
    for (int n = std::min(current - 1, kMaxVerz); n >= std::max(scan.minverz, 1); --n)
        if (!scan.listed(n))
            return n;
    return current;
}

int HighestNumberProposal(const TVerzScan& scan)
{
    // maxverz 9 gives 10; maxverz 99999 falls back to the first free number from 1.
    if (scan.maxverz + 1 <= kMaxVerz)
        return scan.maxverz + 1;
    for (int n = 1; n <= kMaxVerz; ++n)
        if (!scan.listed(n))
            return n;
    return 0;
}

bool IsFreeNumber(const TVerzScan& scan, int n) { return n >= 1 && n <= kMaxVerz && !scan.listed(n); }

const std::array<QString, 6>& ApKennungKeys()
{
    // Built once; the order matches TApKennung::werte.
    static const std::array<QString, 6> keys = {
        QStringLiteral("APlatz"),   QStringLiteral("Betrieb"),      QStringLiteral("BBereich"),
        QStringLiteral("ABereich"), QStringLiteral("Kostenstelle"), QStringLiteral("Beschaffenheit")};
    return keys;
}

TApKennung ReadApKennung(const QString& workSystemDir)
{
    TApKennung k;
    const IniFile ini(Path::join(workSystemDir, QStringLiteral("apinfo.dat")));
    const QString section = QStringLiteral("Arbeitssystem");
    for (size_t i = 0; i < k.werte.size(); ++i)
        k.werte[i] = ini.readString(section, ApKennungKeys()[i], i == 0 ? QStringLiteral("(namenlos)") : QString());
    return k;
}

CopyAsResult CopyWorkSystemAs(const QString& sourceDir, const QString& dataRoot, int number,
                              const TApKennung& kennung, const CopyProgress& progress)
{
    // Out-of-range numbers fail before anything on disk is touched.
    if (number < 1 || number > kMaxVerz)
        return CopyAsResult::Failed;
    const QString target = Path::join(Fs::resolve(QDir::cleanPath(dataRoot)), VerzText(number));
    // An existing empty directory may be taken over.
    if (Fs::exists(target) && !IsEmptyDirectory(target))
        return CopyAsResult::TargetExists;
    const bool ok = CopyDirectoryTreeComplete(sourceDir, target, progress, [&](const QString& built) {
        // Any exception while writing makes the callback return false, which the result reports as
        // Failed.
        try {
            IniFile ini(Path::join(built, QStringLiteral("apinfo.dat")));
            IniFile::Batch batch(ini);
            for (size_t i = 0; i < kennung.werte.size(); ++i)
                ini.writeString(QStringLiteral("Arbeitssystem"), ApKennungKeys()[i], kennung.werte[i]);
            batch.commit();
        } catch (...) {
            return false;
        }
        return true;
    });
    // Called whatever the outcome of the copy.
    IniFile::dropCache();
    return ok ? CopyAsResult::Ok : CopyAsResult::Failed;
}

} // namespace velor

#include "worksystem/WorkSystemFilter.h"

#include "assessment/Classification.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/SectionTable.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "platform/DirListing.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace velor {
namespace {

// A section name or key as QString::number writes an integer ("0", "17", "-3"); anything
// else (leading zeros, blanks, signs of zero) names no node.
std::optional<int> canonicalInteger(QByteArrayView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        ++i;
    const qsizetype digits = text.size() - i;
    if (digits < 1 || digits > 10 || (text[i] == '0' && (digits > 1 || negative)))
        return std::nullopt;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    v = negative ? -v : v;
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

// A stored integer as a read gives it; plain decimal values are taken from the bytes directly.
int valueInteger(QByteArrayView raw, int def)
{
    qsizetype i = raw.startsWith('-') ? 1 : 0;
    if (raw.size() > i && raw.size() - i <= 9) {
        int v = 0;
        for (qsizetype k = i; k < raw.size(); ++k) {
            const char c = raw[k];
            if (c < '0' || c > '9') {
                v = -1;
                break;
            }
            v = v * 10 + (c - '0');
        }
        if (v >= 0)
            return i ? -v : v;
    }
    return IniFile::parseInteger(IniFile::decodeValue(raw)).value_or(def);
}

// The rating fields of one node section; the first entry of each key wins.
struct Rating {
    int zeile = -1, spalte = -1, severity = -1, likelihood = -1;
    unsigned char seen = 0; // bit per field
    void take(QByteArrayView key, QByteArrayView value)
    {
        static constexpr QByteArrayView names[] = {"zeile", "spalte", "severity", "likelihood"};
        int* fields[] = {&zeile, &spalte, &severity, &likelihood};
        for (int f = 0; f < 4; ++f) {
            if (!(seen & (1u << f)) && key.size() == names[f].size() && keyEquals(key, names[f])) {
                seen |= static_cast<unsigned char>(1u << f);
                *fields[f] = valueInteger(value, -1);
                return;
            }
        }
    }
};

// Whether a listed node of the assessment file has a class within the bounds under the
// method of the file's own header. One pass over the entries; first sections and first
// keys win as in every read.
bool ratingsPass(const QByteArray& bytes, const std::vector<int>& ids, const TFilterBounds& bounds)
{
    // Listed ids; node ids are small, so a flag table serves, with a set for the others.
    constexpr int kTableLimit = 1 << 17;
    int table = 0;
    for (const int id : ids)
        if (id >= 0 && id < kTableLimit)
            table = std::max(table, id + 1);
    std::vector<unsigned char> state(static_cast<size_t>(table), 0); // 1 listed, 2 section taken
    QSet<int> listedOther, takenOther;
    for (const int id : ids) {
        if (id >= 0 && id < table)
            state[static_cast<size_t>(id)] = 1;
        else
            listedOther.insert(id);
    }
    // Claims the first section of a listed id.
    auto claim = [&](int id) {
        if (id >= 0 && id < table) {
            unsigned char& s = state[static_cast<size_t>(id)];
            if (s != 1)
                return false;
            s = 2;
            return true;
        }
        if (!listedOther.contains(id) || takenOther.contains(id))
            return false;
        takenOther.insert(id);
        return true;
    };
    const IniDocument doc(bytes);
    std::optional<int> method;
    bool kopfdatenSeen = false;
    bool inKopfdaten = false;
    std::vector<Rating> rated;
    rated.reserve(ids.size());
    Rating* node = nullptr;
    const char* current = nullptr;
    doc.forEachEntry([&](QByteArrayView section, QByteArrayView key, QByteArrayView value) {
        if (section.data() != current) {
            current = section.data();
            node = nullptr;
            inKopfdaten = false;
            if (const std::optional<int> id = canonicalInteger(section)) {
                if (claim(*id)) {
                    rated.emplace_back();
                    node = &rated.back();
                }
            } else if (keyEquals(section, "kopfdaten")) {
                inKopfdaten = !kopfdatenSeen;
                kopfdatenSeen = true;
            }
        }
        if (node)
            node->take(key, value);
        else if (inKopfdaten && !method && keyEquals(key, "bewertung"))
            method = valueInteger(value, 0);
    });
    const int m = method.value_or(0);
    TKnoten k;
    for (const Rating& r : rated) {
        k.zeile = r.zeile;
        k.spalte = r.spalte;
        k.severity = r.severity;
        k.likelihood = r.likelihood;
        if (bounds.contains(NodeClass(m, k)))
            return true;
    }
    return false;
}

bool endsWithNoCase(QByteArrayView name, const char* suffix)
{
    return name.size() > 4 && keyEquals(name.last(4), suffix);
}

} // namespace

bool AssessmentPassesFilter(const QString& treePath, const QString& assessmentPath,
                            const TFilterBounds& bounds)
{
    const std::optional<QByteArray> tree = Fs::readAll(treePath);
    if (!tree)
        return false;
    const std::vector<int> ids = TreeIndexIdsOf(*tree);
    if (ids.empty())
        return false;
    const std::optional<QByteArray> dat = Fs::readAll(assessmentPath);
    return dat && ratingsPass(*dat, ids, bounds);
}

bool WorkSystemPassesFilter(const QString& workSystemDir, const TFilterBounds& bounds)
{
    std::optional<Fs::DirListing> dir;
    dir.emplace(workSystemDir);
    if (!dir->isOpen()) {
        dir.emplace(Fs::resolve(workSystemDir));
        if (!dir->isOpen())
            return false;
    }
    std::vector<QByteArray> trees, dats;
    dir->forEachName([&](QByteArrayView n) {
        if (endsWithNoCase(n, ".tre"))
            trees.push_back(n.toByteArray());
        else if (endsWithNoCase(n, ".dat"))
            dats.push_back(n.toByteArray());
    });
    // The tree of the same name: the exact spelling, else the first in sorted order.
    std::sort(trees.begin(), trees.end());
    std::sort(dats.begin(), dats.end());
    QHash<QByteArray, QByteArray> byFolded;
    for (const QByteArray& t : trees) {
        const QByteArray folded = foldedName(t);
        if (!byFolded.contains(folded))
            byFolded.insert(folded, t);
    }
    for (const QByteArray& d : dats) {
        QByteArray tree = d.first(d.size() - 4) + ".tre";
        if (!std::binary_search(trees.begin(), trees.end(), tree)) {
            tree = byFolded.value(foldedName(tree));
            if (tree.isEmpty())
                continue;
        }
        const std::optional<QByteArray> treeBytes = dir->readFile(tree);
        if (!treeBytes)
            continue;
        const std::vector<int> ids = TreeIndexIdsOf(*treeBytes);
        if (ids.empty())
            continue;
        const std::optional<QByteArray> datBytes = dir->readFile(d);
        // Once an assessment passed, no further file of the work system is read.
        if (datBytes && ratingsPass(*datBytes, ids, bounds))
            return true;
    }
    return false;
}

} // namespace velor

#include "structure/AssignmentFile.h"

#include "assessment/SectionTable.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

namespace velor {

const QString kAssignmentCannotCreateMessage =
    QStringLiteral("Die Datei zur Sicherung der Arbeitssysteme kann nicht angelegt werden.\r\n\r\n"
                   "Bitte sprechen Sie mit ihrem Administrator.");
const QString kAssignmentFileHeader = QStringLiteral("~VELOR");

const std::array<QString, kAssignmentValueCount>& AssignmentValueKeys()
{
    static const std::array<QString, kAssignmentValueCount> keys = {
        QStringLiteral("arbplatz"), QStringLiteral("betrieb"), QStringLiteral("bbereich"),
        QStringLiteral("abereich"), QStringLiteral("kstelle")};
    return keys;
}

const std::array<QString, kAssignmentValueCount>& ApInfoValueKeys()
{
    static const std::array<QString, kAssignmentValueCount> keys = {
        QStringLiteral("APlatz"), QStringLiteral("Betrieb"), QStringLiteral("BBereich"),
        QStringLiteral("ABereich"), QStringLiteral("Kostenstelle")};
    return keys;
}

QString AssignmentStatusText(AssignmentStatus status)
{
    switch (status) {
    case AssignmentStatus::InUse:
        return QStringLiteral("1Arbeitssystem ist in Benutzung");
    case AssignmentStatus::Missing:
        return QStringLiteral("2Fehler: Datei APINFO.DAT nicht gefunden");
    case AssignmentStatus::Ok:
        break;
    }
    return QStringLiteral("0Alles in Ordnung");
}

namespace {

bool isWorkSystemNumber(QStringView name)
{
    if (name.size() != 5)
        return false;
    for (const QChar c : name)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString AssignedDirectory(const QString& datei, const QString& projektpfad)
{
    const QStringView text = QStringView(datei).trimmed();
    if (text.isEmpty())
        return {};
    auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    const bool localAbsolute = text.front() == u'/' && !(text.size() > 1 && isSeparator(text[1]));
    if (localAbsolute) {
        QString local = text.toString();
        local.replace(u'\\', u'/');
        if (Fs::isDir(local))
            return Path::dir(local);
    }
    // The last non-empty part, whichever separator the writing system used.
    qsizetype end = text.size();
    while (end > 0 && isSeparator(text[end - 1]))
        --end;
    qsizetype begin = end;
    while (begin > 0 && !isSeparator(text[begin - 1]))
        --begin;
    const QStringView last = text.sliced(begin, end - begin);
    if (isWorkSystemNumber(last) && !projektpfad.isEmpty()) {
        QString dir = Path::dir(projektpfad);
        dir += last;
        dir += u'/';
        return dir;
    }
    if (!localAbsolute)
        return {};
    QString local = text.toString();
    local.replace(u'\\', u'/');
    return Path::dir(local);
}

AssignmentStatus StatusOfDirectory(const QString& dir)
{
    if (dir.isEmpty() || !Fs::isFile(Path::join(dir, QStringLiteral("apinfo.dat"))))
        return AssignmentStatus::Missing;
    if (Fs::exists(Path::join(dir, QStringLiteral("gesperrt.flg"))))
        return AssignmentStatus::InUse;
    return AssignmentStatus::Ok;
}

std::optional<ApInfoValues> ReadApInfoValues(const QString& dir)
{
    if (dir.isEmpty())
        return std::nullopt;
    const Fs::ReadResult file = Fs::readFile(Path::join(dir, QStringLiteral("apinfo.dat")));
    if (!file.ok())
        return std::nullopt;
    static const std::array<QByteArrayView, kAssignmentValueCount> folded = {
        "aplatz", "betrieb", "bbereich", "abereich", "kostenstelle"};
    ApInfoValues result;
    // The first section of the name wins, and in it the first entry of each key.
    const char* section = nullptr;
    IniDocument::forEachEntryOf(
        file.data, [&](QByteArrayView sec, QByteArrayView key, QByteArrayView value) {
            if (section && sec.data() != section)
                return false;
            if (!section) {
                if (!keyEquals(sec, "arbeitssystem"))
                    return true;
                section = sec.data();
            }
            for (int k = 0; k < kAssignmentValueCount; ++k)
                if (!result.values[static_cast<size_t>(k)] &&
                    keyEquals(key, folded[static_cast<size_t>(k)]))
                    result.values[static_cast<size_t>(k)] = IniFile::decodeValue(value);
            return true;
        });
    return result;
}

WorkSystemValues WorkSystemValuesOf(const QString& dir)
{
    WorkSystemValues out;
    if (const auto values = ReadApInfoValues(dir))
        for (int k = 0; k < kAssignmentValueCount; ++k)
            out[static_cast<size_t>(k)] =
                values->values[static_cast<size_t>(k)].value_or(QString());
    return out;
}

namespace {

const std::vector<Assignment> kNoEntries;

// Decimal id of a section name as this program writes it; nullopt for any other name.
std::optional<int> sectionId(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > 10)
        return std::nullopt;
    bool ok = false;
    const int id = QByteArray(name.data(), name.size()).toInt(&ok);
    if (!ok || QByteArray::number(id) != QByteArray(name.data(), name.size()))
        return std::nullopt;
    return id;
}

// The numbered keys of a section: "datei" and the five stored values.
constexpr int kDatei = kAssignmentValueCount;
constexpr std::array<QByteArrayView, kAssignmentValueCount + 1> kNumberedKeys = {
    "arbplatz", "betrieb", "bbereich", "abereich", "kstelle", "datei"};

// Which numbered key a stored key is and its number; false for any other key.
bool numberedKey(QByteArrayView key, int* kind, int* number)
{
    for (int k = 0; k <= kDatei; ++k) {
        const QByteArrayView name = kNumberedKeys[static_cast<size_t>(k)];
        if (key.size() > name.size() && keyEquals(key.first(name.size()), name)) {
            const int n = LineList::itemIndex(key.sliced(name.size()));
            if (n < 1 || n > LineList::kMaxItems)
                return false;
            *kind = k;
            *number = n;
            return true;
        }
    }
    return false;
}

// The numbered values of one section by key and number; kept between sections so their
// storage is reused.
using NumberedValues =
    std::array<std::vector<std::optional<QByteArrayView>>, kAssignmentValueCount + 1>;

// Entries of one section from its raw entries, in one pass without lookups: the first entry
// of each key wins, as a keyed read finds it.
std::vector<Assignment> entriesOf(const std::vector<RawEntry>& raw, NumberedValues& values)
{
    std::optional<QByteArrayView> anzahl;
    for (auto& column : values)
        column.clear();
    int highest = -1;
    for (const RawEntry& e : raw) {
        int kind = 0;
        int number = 0;
        if (numberedKey(e.key, &kind, &number)) {
            auto& column = values[static_cast<size_t>(kind)];
            if (column.size() <= static_cast<size_t>(number))
                column.resize(static_cast<size_t>(number) + 1);
            auto& slot = column[static_cast<size_t>(number)];
            if (!slot)
                slot = e.value;
            if (kind == kDatei)
                highest = std::max(highest, number);
        } else if (!anzahl && keyEquals(e.key, "anzahl")) {
            anzahl = e.value;
        }
    }
    const int count = LineList::countedItems(anzahl ? entryInteger(*anzahl, 0) : 0, highest, 1);
    auto valueAt = [&](int kind, int i) -> std::optional<QByteArrayView> {
        const auto& column = values[static_cast<size_t>(kind)];
        return static_cast<size_t>(i) < column.size() ? column[static_cast<size_t>(i)]
                                                      : std::nullopt;
    };
    std::vector<Assignment> out;
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        const auto datei = valueAt(kDatei, i);
        if (!datei)
            continue;
        Assignment a;
        a.datei = IniFile::decodeValue(*datei);
        if (a.datei.size() < 5)
            continue;
        for (int k = 0; k < kAssignmentValueCount; ++k)
            if (const auto v = valueAt(k, i))
                a.werte[static_cast<size_t>(k)] = IniFile::decodeValue(*v);
        out.push_back(std::move(a));
    }
    return out;
}

} // namespace

AssignmentFile AssignmentFile::load(const QString& path)
{
    AssignmentFile result;
    if (!Fs::isFile(path))
        return result;
    const IniFile ini(path);
    const IniFile::ReadScope scope(ini);
    std::optional<int> current;
    std::vector<RawEntry> raw;
    NumberedValues values;
    auto finish = [&] {
        if (current && !result.m_sections.contains(*current))
            result.m_sections.emplace(*current, entriesOf(raw, values));
        raw.clear();
        current.reset();
    };
    ini.forEachSection(
        [&](QByteArrayView section) {
            finish();
            current = sectionId(section);
        },
        [&](QByteArrayView key, QByteArrayView value) {
            if (current)
                raw.push_back({key, value});
        });
    finish();
    return result;
}

const std::vector<Assignment>& AssignmentFile::list(int nodeId) const
{
    const auto it = m_sections.find(nodeId);
    return it == m_sections.end() ? kNoEntries : it->second;
}

bool AssignmentFile::hasSection(int nodeId) const
{
    return m_sections.contains(nodeId);
}

std::vector<int> AssignmentFile::sectionIds() const
{
    std::vector<int> ids;
    ids.reserve(m_sections.size());
    for (const auto& [id, entries] : m_sections)
        ids.push_back(id);
    return ids;
}

int AssignmentFile::entryCount() const
{
    size_t n = 0;
    for (const auto& [id, entries] : m_sections)
        n += entries.size();
    return static_cast<int>(n);
}

void AssignmentFile::setList(int nodeId, std::vector<Assignment> entries)
{
    const auto it = m_sections.find(nodeId);
    if (it != m_sections.end() && it->second == entries)
        return;
    m_sections[nodeId] = std::move(entries);
    m_dirty[nodeId] = true;
}

bool AssignmentFile::save(const QString& path)
{
    if (m_dirty.empty())
        return true;
    if (!ensureKeyedFile(path, kAssignmentFileHeader, kAssignmentCannotCreateMessage))
        return false;
    const auto& keys = AssignmentValueKeys();
    try {
        IniFile ini(path);
        IniFile::Batch batch(ini);
        for (const auto& [id, dirty] : m_dirty) {
            const QString section = QString::number(id);
            const std::vector<Assignment>& entries = list(id);
            ini.writeInteger(section, QStringLiteral("anzahl"), static_cast<int>(entries.size()));
            for (size_t i = 0; i < entries.size(); ++i) {
                const QString number = QString::number(i + 1);
                const Assignment& a = entries[i];
                ini.writeString(section, QStringLiteral("datei") + number, a.datei);
                for (int k = 0; k < kAssignmentValueCount; ++k) {
                    const QString key = keys[static_cast<size_t>(k)] + number;
                    if (const auto& v = a.werte[static_cast<size_t>(k)])
                        ini.writeString(section, key, *v);
                    else
                        ini.deleteKey(section, key);
                }
            }
        }
        batch.commit();
    } catch (const WriteError& e) {
        services().error(e.text());
        return false;
    }
    m_dirty.clear();
    return true;
}

} // namespace velor

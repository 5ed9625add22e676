#include "ini/IniDocument.h"

#include "ini/SectionText.h"
#include "ini/StoredValue.h"

#include "platform/ByteOrderMark.h"
#include "platform/Cp1252.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velor {
namespace {

constexpr qsizetype kMaxRead = 2047;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::uint32_t foldHash(const char* p, qsizetype n, std::uint64_t seed)
{
    std::uint64_t h = 1469598103934665603ull ^ (seed * 0x9E3779B97F4A7C15ull);
    for (qsizetype i = 0; i < n; ++i) {
        h ^= Cp1252::foldByte(static_cast<unsigned char>(p[i]));
        h *= 1099511628211ull;
    }
    const auto folded = static_cast<std::uint32_t>(h ^ (h >> 32));
    return folded ? folded : 1;
}

bool foldEqual(const char* a, qsizetype an, const char* folded, qsizetype fn)
{
    if (an != fn)
        return false;
    for (qsizetype i = 0; i < an; ++i)
        if (Cp1252::foldByte(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(folded[i]))
            return false;
    return true;
}

bool hasLineBreak(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight characters at a time; the last block may overlap the one before it.
        const __m128i cr = _mm_set1_epi16('\r');
        const __m128i lf = _mm_set1_epi16('\n');
        auto block = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))) != 0;
        };
        for (; i + 8 <= n; i += 8)
            if (block(i))
                return true;
        return i < n && block(n - 8);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\r' || p[i] == u'\n')
            return true;
    return false;
}

qsizetype tableSize(qsizetype n)
{
    qsizetype cap = 16;
    while (cap < n * 2)
        cap <<= 1;
    return cap;
}

} // namespace

// A section or key name as the caller gives it, trimmed, encoded and folded; short names
// stay on the stack.
struct IniDocument::Folded {
    char small[128];
    std::vector<char> large;
    const char* data = small;
    qsizetype size = 0;

    explicit Folded(QStringView text)
    {
        if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
            text = text.trimmed();
        char* out = small;
        if (text.size() > qsizetype(sizeof small)) {
            large.resize(static_cast<size_t>(text.size()));
            out = large.data();
        }
        const char16_t* src = text.utf16();
        qsizetype w = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = src[i];
            // A character outside the Basic Multilingual Plane is one "?" on disk, as the
            // encoder writes it: its surrogate pair folds to one byte.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(src[i + 1]))
                ++i;
            const unsigned char b = c < 0x80 ? static_cast<unsigned char>(c) : Cp1252::fromUnicode(c);
            out[w++] = static_cast<char>(Cp1252::foldByte(b));
        }
        data = out;
        size = w;
    }
    Folded(const Folded&) = delete;
    std::uint32_t hash(std::uint64_t seed) const { return foldHash(data, size, seed); }
};

qsizetype IniDocument::s_sectionEditThreshold = 512;

IniDocument::IniDocument() = default;
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

qsizetype IniDocument::setSectionEditThreshold(qsizetype lines)
{
    const qsizetype old = s_sectionEditThreshold;
    s_sectionEditThreshold = lines;
    return old;
}

IniDocument::IniDocument(QByteArray bytes) : m_buf(std::move(bytes))
{
    const char* data = m_buf.constData();
    const qsizetype n = m_buf.size();
    m_lines.reserve(static_cast<size_t>(n / 24 + 1));
    qsizetype pos = 0;
    // A byte-order mark written by another editor is no part of the first line; it is kept
    // on rewrite. A UTF-16 file is only recognised: it must not be rewritten as 8-bit text.
    switch (byteOrderMarkOf(m_buf)) {
    case ByteOrderMark::Utf8:
        m_utf8Bom = true;
        pos = 3;
        break;
    case ByteOrderMark::Utf16:
        m_utf16 = true;
        break;
    case ByteOrderMark::None:
        break;
    }
    splitLines(data, n, pos, [this](const Line& l) {
        m_lines.push_back(l);
        return true;
    });
}

qsizetype IniDocument::contentStart(QByteArrayView bytes)
{
    // A byte-order mark written by another editor is no part of the first line.
    return byteOrderMarkOf(bytes) == ByteOrderMark::Utf8 ? 3 : 0;
}

namespace {

// The end of the line that starts at pos (the first CR or LF), and in next where the
// following line starts (after CR LF, CR or LF). Lines of keyed files are short: both bytes
// are looked for at once, 16 bytes at a time, rather than by a library call for each.
inline qsizetype lineEndAt(const char* data, qsizetype n, qsizetype pos, qsizetype& next)
{
    qsizetype end = pos;
    bool found = false;
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    for (; end + 16 <= n; end += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, crs), _mm_cmpeq_epi8(v, lfs)));
        if (hits != 0) {
            end += __builtin_ctz(static_cast<unsigned>(hits));
            found = true;
            break;
        }
    }
#endif
    if (!found)
        while (end < n && data[end] != '\r' && data[end] != '\n')
            ++end;
    next = end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n' ? end + 2 : end + 1;
    return end;
}

} // namespace

template <typename Fn>
void IniDocument::splitLines(const char* data, qsizetype n, qsizetype pos, Fn&& fn)
{
    while (pos < n) {
        qsizetype next = 0;
        const qsizetype end = lineEndAt(data, n, pos, next);
        Line l;
        l.off = static_cast<qint32>(pos);
        l.len = static_cast<qint32>(end - pos);
        classify(data + pos, l);
        if (!fn(l))
            return;
        pos = next;
    }
}

qsizetype IniDocument::readLineAt(QByteArrayView bytes, qsizetype pos, LineView& line)
{
    const char* data = bytes.data();
    qsizetype next = 0;
    const qsizetype end = lineEndAt(data, bytes.size(), pos, next);
    Line l;
    l.off = static_cast<qint32>(pos);
    l.len = static_cast<qint32>(end - pos);
    classify(data + pos, l);
    const char* p = data + pos;
    line.kind = l.kind == Header  ? LineView::Header
                : l.kind == Entry ? LineView::Entry
                                  : LineView::Other;
    line.key = l.kind == Other ? QByteArrayView() : QByteArrayView(p + l.keyOff, l.keyLen);
    line.value = l.kind == Entry ? QByteArrayView(p + l.valOff, l.valLen) : QByteArrayView();
    return next;
}

void IniDocument::forEachEntryOf(QByteArrayView bytes, const StoppableEntryFn& fn)
{
    const char* data = bytes.data();
    QByteArrayView section;
    bool inSection = false;
    splitLines(data, bytes.size(), contentStart(bytes), [&](const Line& l) {
        const char* p = data + l.off;
        if (l.kind == Header) {
            section = QByteArrayView(p + l.keyOff, l.keyLen);
            inSection = true;
        } else if (l.kind == Entry && inSection) {
            return fn(section, QByteArrayView(p + l.keyOff, l.keyLen), QByteArrayView(p + l.valOff, l.valLen));
        }
        return true;
    });
}

void IniDocument::forEachSectionOf(QByteArrayView bytes, const SectionFn& onSection, const EntryFn& onEntry)
{
    const char* data = bytes.data();
    bool inSection = false;
    splitLines(data, bytes.size(), contentStart(bytes), [&](const Line& l) {
        const char* p = data + l.off;
        if (l.kind == Header) {
            onSection(QByteArrayView(p + l.keyOff, l.keyLen));
            inSection = true;
        } else if (l.kind == Entry && inSection) {
            onEntry(QByteArrayView(p + l.keyOff, l.keyLen), QByteArrayView(p + l.valOff, l.valLen));
        }
        return true;
    });
}

void IniDocument::forEachHeaderOf(QByteArrayView bytes, const HeaderFn& fn)
{
    walkHeadersOf(bytes, fn);
}

bool IniDocument::hasOnlyCrLfLines(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return true;
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    if (n < 2 || d[n - 2] != '\r' || d[n - 1] != '\n' || d[0] == '\n')
        return false;
    // Every byte after the first is an LF exactly when the byte before it is a CR (the last
    // byte being an LF, no CR is left without its LF).
    qsizetype i = 1;
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    __m128i differ = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i - 1));
        differ = _mm_or_si128(differ, _mm_xor_si128(_mm_cmpeq_epi8(v, lfs), _mm_cmpeq_epi8(before, crs)));
        if ((i & 4095) < 16 && _mm_movemask_epi8(differ) != 0)
            return false;
    }
    if (_mm_movemask_epi8(differ) != 0)
        return false;
#endif
    for (; i < n; ++i)
        if ((d[i] == '\n') != (d[i - 1] == '\r'))
            return false;
    return true;
}

const char* IniDocument::lineData(const Line& l) const
{
    return l.own >= 0 ? m_owned[static_cast<size_t>(l.own)].constData() : m_buf.constData() + l.off;
}

void IniDocument::classify(const char* p, Line& l)
{
    qint32 i = 0;
    while (i < l.len && isBlank(p[i]))
        ++i;
    if (i < l.len && p[i] == '[') {
        qint32 s = i + 1;
        qint32 e = s;
        while (e < l.len && p[e] != ']')
            ++e;
        while (s < e && isBlank(p[s]))
            ++s;
        qint32 te = e;
        while (te > s && isBlank(p[te - 1]))
            --te;
        l.kind = Header;
        l.keyOff = s;
        l.keyLen = te - s;
        return;
    }
    const char* eq = static_cast<const char*>(std::memchr(p + i, '=', static_cast<size_t>(l.len - i)));
    if (!eq) {
        l.kind = Other;
        return;
    }
    const qint32 e = static_cast<qint32>(eq - p);
    qint32 ke = e;
    while (ke > i && isBlank(p[ke - 1]))
        --ke;
    qint32 vs = e + 1;
    while (vs < l.len && isBlank(p[vs]))
        ++vs;
    qint32 ve = l.len;
    while (ve > vs && isBlank(p[ve - 1]))
        --ve;
    l.kind = Entry;
    l.keyOff = i;
    l.keyLen = ke - i;
    l.valOff = vs;
    l.valLen = ve - vs;
}

void IniDocument::ensureIndex() const
{
    ensureLines();
    if (!m_indexValid)
        buildIndex();
}

void IniDocument::ensureLines() const
{
    if (m_tail < 0)
        return;
    // The lines change, their serialization (the buffer) does not.
    auto* self = const_cast<IniDocument*>(this);
    const qsizetype from = m_tail;
    m_tail = -1;
    self->m_tailName.clear();
    splitLines(m_buf.constData(), m_buf.size(), from, [self](const Line& l) {
        self->m_lines.push_back(l);
        return true;
    });
    m_indexValid = false;
}

void IniDocument::buildIndex() const
{
    m_lastSection = -1;
    m_lastSectionQuery.clear();
    m_sections.clear();
    for (qint32 i = 0; i < static_cast<qint32>(m_lines.size()); ++i) {
        const Line& l = m_lines[static_cast<size_t>(i)];
        if (l.kind == Header) {
            if (!m_sections.empty())
                m_sections.back().end = i;
            m_sections.push_back({i, static_cast<qint32>(m_lines.size())});
        }
    }
    m_sectionSlots.assign(static_cast<size_t>(tableSize(static_cast<qsizetype>(m_sections.size()))), Slot{});
    const size_t smask = m_sectionSlots.size() - 1;
    m_keySlots.clear();

    for (qint32 s = 0; s < static_cast<qint32>(m_sections.size()); ++s) {
        Section& sec = m_sections[static_cast<size_t>(s)];
        const Line& h = m_lines[static_cast<size_t>(sec.header)];
        const char* hp = lineData(h) + h.keyOff;
        const std::uint32_t hash = foldHash(hp, h.keyLen, 0);
        size_t slot = hash & smask;
        bool duplicate = false;
        while (m_sectionSlots[slot].index >= 0) {
            const Slot& o = m_sectionSlots[slot];
            if (o.hash == hash) {
                const Line& oh = m_lines[static_cast<size_t>(m_sections[static_cast<size_t>(o.index)].header)];
                QByteArray folded(lineData(oh) + oh.keyOff, oh.keyLen);
                for (char& c : folded)
                    c = static_cast<char>(Cp1252::foldByte(static_cast<unsigned char>(c)));
                if (foldEqual(hp, h.keyLen, folded.constData(), folded.size())) {
                    duplicate = true; // the first section of a name wins
                    break;
                }
            }
            slot = (slot + 1) & smask;
        }
        sec.repeated = duplicate; // never looked into: a read finds the first section of the name
        if (!duplicate)
            m_sectionSlots[slot] = {hash, s};
    }
    m_indexValid = true;
}

bool IniDocument::ensureKeyTable(Section& sec) const
{
    if (sec.repeated)
        return false;
    if (sec.slotCap == 0)
        buildKeyTable(sec, 2);
    return true;
}

void IniDocument::buildKeyTable(Section& sec, qint32 room) const
{
    qint32 count = 0;
    for (qint32 i = sec.header + 1; i < sec.end; ++i)
        if (m_lines[static_cast<size_t>(i)].kind == Entry)
            ++count;
    const auto cap = static_cast<qint32>(tableSize(count + room));
    if (cap > sec.slotCap || sec.slotOff + sec.slotCap > static_cast<qint32>(m_keySlots.size())) {
        // A new block at the end; an old one is left unused.
        sec.slotOff = static_cast<qint32>(m_keySlots.size());
        sec.slotCap = cap;
        m_keySlots.resize(m_keySlots.size() + static_cast<size_t>(cap));
    } else {
        const auto first = m_keySlots.begin() + sec.slotOff;
        std::fill(first, first + sec.slotCap, Slot{});
    }
    sec.slotUsed = 0;
    const size_t kmask = static_cast<size_t>(sec.slotCap) - 1;
    Slot* table = m_keySlots.data() + sec.slotOff;
    for (qint32 i = sec.header + 1; i < sec.end; ++i) {
        const Line& l = m_lines[static_cast<size_t>(i)];
        if (l.kind != Entry)
            continue;
        const char* kp = lineData(l) + l.keyOff;
        const std::uint32_t kh = foldHash(kp, l.keyLen, 1);
        size_t ks = kh & kmask;
        bool dupKey = false;
        while (table[ks].index >= 0) {
            const Slot& o = table[ks];
            if (o.hash == kh) {
                const Line& ol = m_lines[static_cast<size_t>(o.index)];
                if (ol.keyLen == l.keyLen) {
                    const char* op = lineData(ol) + ol.keyOff;
                    bool same = true;
                    for (qint32 c = 0; c < l.keyLen && same; ++c)
                        same = Cp1252::foldByte(static_cast<unsigned char>(op[c])) ==
                               Cp1252::foldByte(static_cast<unsigned char>(kp[c]));
                    if (same) {
                        dupKey = true; // the first entry of a key wins
                        break;
                    }
                }
            }
            ks = (ks + 1) & kmask;
        }
        if (!dupKey) {
            table[ks] = {kh, i};
            ++sec.slotUsed;
        }
    }
}

bool IniDocument::editing(QStringView section) const
{
    return m_edit && findSection(Folded(section)) == m_editSection;
}

void IniDocument::beginEdit(qint32 section)
{
    const Section& sec = m_sections[static_cast<size_t>(section)];
    // Worth it only for a section that is a small part of a large document (a document that
    // is one section never edits a copy of itself).
    if (static_cast<qsizetype>(m_lines.size()) <= s_sectionEditThreshold ||
        static_cast<qsizetype>(sec.end - sec.header) * 4 > static_cast<qsizetype>(m_lines.size()))
        return;
    QByteArray bytes;
    for (qint32 i = sec.header; i < sec.end; ++i) {
        const Line& l = m_lines[static_cast<size_t>(i)];
        bytes.append(lineData(l), l.len);
        bytes.append("\r\n", 2);
    }
    auto doc = std::make_unique<IniDocument>(std::move(bytes));
    if (doc->m_utf8Bom || doc->m_utf16 || doc->m_lines.empty() ||
        doc->m_lines.front().kind != Header)
        return;
    m_edit = std::move(doc);
    m_editSection = section;
}

void IniDocument::endEdit() const
{
    if (!m_edit)
        return;
    // The document's own lines change here; the readers that call this see the result.
    auto* self = const_cast<IniDocument*>(this);
    const std::unique_ptr<IniDocument> edit = std::move(m_edit);
    const qint32 s = m_editSection;
    m_editSection = -1;
    Section& sec = m_sections[static_cast<size_t>(s)];
    const qint32 oldEnd = sec.end;
    const auto oldCount = static_cast<qint32>(sec.end - sec.header);
    const auto newCount = static_cast<qint32>(edit->m_lines.size());
    const qint32 delta = newCount - oldCount;
    self->m_breakInLine = m_breakInLine || edit->m_breakInLine;
    self->m_bufIsText = false;
    auto& lines = self->m_lines;
    if (delta > 0)
        lines.insert(lines.begin() + oldEnd, static_cast<size_t>(delta), Line{});
    else if (delta < 0)
        lines.erase(lines.begin() + sec.header + newCount, lines.begin() + oldEnd);
    for (qint32 i = 0; i < newCount; ++i) {
        const Line& from = edit->m_lines[static_cast<size_t>(i)];
        Line to = from;
        to.own = static_cast<qint32>(self->m_owned.size());
        to.off = 0;
        self->m_owned.emplace_back(edit->lineData(from), from.len);
        lines[static_cast<size_t>(sec.header + i)] = to;
    }
    if (delta != 0) {
        for (size_t t = static_cast<size_t>(s) + 1; t < m_sections.size(); ++t) {
            m_sections[t].header += delta;
            m_sections[t].end += delta;
        }
        for (Slot& slot : m_keySlots)
            if (slot.index >= oldEnd)
                slot.index += delta;
    }
    sec.end = sec.header + newCount;
    buildKeyTable(sec, 2);
}

qint32 IniDocument::findSection(const Folded& name) const
{
    ensureIndex();
    return lookupSection(name);
}

qint32 IniDocument::lookupSection(const Folded& name) const
{
    if (m_lastSection >= 0 && name.size == m_lastSectionName.size() &&
        std::memcmp(name.data, m_lastSectionName.constData(), static_cast<size_t>(name.size)) == 0)
        return m_lastSection;
    const std::uint32_t hash = name.hash(0);
    const size_t mask = m_sectionSlots.size() - 1;
    for (size_t slot = hash & mask; m_sectionSlots[slot].index >= 0; slot = (slot + 1) & mask) {
        const Slot& o = m_sectionSlots[slot];
        if (o.hash != hash)
            continue;
        const Line& h = m_lines[static_cast<size_t>(m_sections[static_cast<size_t>(o.index)].header)];
        if (foldEqual(lineData(h) + h.keyOff, h.keyLen, name.data, name.size)) {
            m_lastSectionName = QByteArray(name.data, name.size);
            m_lastSection = o.index;
            // The caller's text of the keyed read path no longer names m_lastSection.
            m_lastSectionQuery.clear();
            return o.index;
        }
    }
    return -1;
}

qint32 IniDocument::findKey(qint32 section, const Folded& key) const
{
    Section& sec = m_sections[static_cast<size_t>(section)];
    if (!ensureKeyTable(sec))
        return -1;
    const Slot* table = m_keySlots.data() + sec.slotOff;
    const std::uint32_t hash = key.hash(1);
    const size_t mask = static_cast<size_t>(sec.slotCap) - 1;
    for (size_t slot = hash & mask; table[slot].index != kEmptySlot; slot = (slot + 1) & mask) {
        const Slot& o = table[slot];
        if (o.index < 0 || o.hash != hash)
            continue;
        const Line& l = m_lines[static_cast<size_t>(o.index)];
        if (foldEqual(lineData(l) + l.keyOff, l.keyLen, key.data, key.size))
            return o.index;
    }
    return -1;
}

bool IniDocument::findView(QStringView section, QStringView key, const char** data, qsizetype* size) const
{
    if (m_edit && editing(section))
        return m_edit->findView(section, key, data, size);
    // Loaders read many keys of one section in a row: the same text needs no folding.
    qint32 s;
    if (m_indexValid && m_lastSection >= 0 && !m_lastSectionQuery.isNull() &&
        section == QStringView(m_lastSectionQuery)) {
        s = m_lastSection;
    } else {
        s = findSection(Folded(section));
        if (s >= 0)
            m_lastSectionQuery = section.toString();
    }
    if (s < 0)
        return false;
    const qint32 li = findKey(s, Folded(key));
    if (li < 0)
        return false;
    const Line& l = m_lines[static_cast<size_t>(li)];
    *data = lineData(l) + l.valOff;
    *size = l.valLen;
    return true;
}

bool IniDocument::find(QStringView section, QStringView key, QByteArray* value) const
{
    if (m_edit && editing(section))
        return m_edit->find(section, key, value);
    const qint32 s = findSection(Folded(section));
    if (s < 0)
        return false;
    const qint32 li = findKey(s, Folded(key));
    if (li < 0)
        return false;
    if (value) {
        const Line& l = m_lines[static_cast<size_t>(li)];
        *value = QByteArray(lineData(l) + l.valOff, l.valLen);
    }
    return true;
}

bool IniDocument::hasSection(QStringView section) const
{
    return findSection(Folded(section)) >= 0;
}

QStringList IniDocument::sectionNames() const
{
    ensureIndex();
    QStringList names;
    for (const Section& s : m_sections) {
        const Line& h = m_lines[static_cast<size_t>(s.header)];
        names.append(Cp1252::decode(lineData(h) + h.keyOff, h.keyLen));
    }
    return names;
}

std::vector<std::pair<QByteArray, QByteArray>> IniDocument::entries(QStringView section) const
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    forEachEntry(section, [&](QByteArrayView key, QByteArrayView value) {
        out.emplace_back(key.toByteArray(), value.toByteArray());
    });
    return out;
}

void IniDocument::forEachEntry(QStringView section, const EntryFn& fn) const
{
    if (m_edit && editing(section)) {
        m_edit->forEachEntry(section, fn);
        return;
    }
    const qint32 s = findSection(Folded(section));
    if (s < 0)
        return;
    const Section& sec = m_sections[static_cast<size_t>(s)];
    for (qint32 i = sec.header + 1; i < sec.end; ++i) {
        const Line& l = m_lines[static_cast<size_t>(i)];
        if (l.kind != Entry)
            continue;
        const char* p = lineData(l);
        fn(QByteArrayView(p + l.keyOff, l.keyLen), QByteArrayView(p + l.valOff, l.valLen));
    }
}

void IniDocument::forEachSection(const SectionFn& onSection, const EntryFn& onEntry) const
{
    endEdit();
    ensureLines();
    bool inSection = false;
    for (const Line& l : m_lines) {
        const char* p = lineData(l);
        if (l.kind == Header) {
            onSection(QByteArrayView(p + l.keyOff, l.keyLen));
            inSection = true;
        } else if (l.kind == Entry && inSection) {
            onEntry(QByteArrayView(p + l.keyOff, l.keyLen), QByteArrayView(p + l.valOff, l.valLen));
        }
    }
}

void IniDocument::forEachEntry(const FileEntryFn& fn) const
{
    QByteArrayView section;
    forEachSection([&](QByteArrayView name) { section = name; },
                   [&](QByteArrayView key, QByteArrayView value) { fn(section, key, value); });
}

QByteArray IniDocument::protectValue(QStringView value)
{
    QByteArray v;
    protectValueAppend(value, v);
    return v;
}

void IniDocument::protectValueAppend(QStringView value, QByteArray& out)
{
    const qsizetype start = out.size();
    out.resize(start + value.size() + 2);
    out.truncate(start + protectValueInto(value, out.data() + start));
}

qsizetype IniDocument::protectValueInto(QStringView value, char* dst)
{
    if (value.isEmpty())
        return 0;
    // The edge bytes are the encoded edge characters, CR and LF already blanks: a value
    // whose first or last character is one of these is enclosed in quotes.
    auto edge = [](char16_t c) { return c == ' ' || c == '\t' || c == '"' || c == '\r' || c == '\n'; };
    const bool quoted = edge(value.front().unicode()) || edge(value.back().unicode());
    char* d = dst;
    if (quoted)
        *d++ = '"';
    const qsizetype n = Cp1252::encodeInto(value, d);
    // CR and LF stand in the text as they stand in its bytes (no other character encodes to
    // them): the text, still in the cache, is searched rather than the bytes just written.
    if (hasLineBreak(value))
        for (qsizetype i = 0; i < n; ++i)
            if (d[i] == '\r' || d[i] == '\n')
                d[i] = ' ';
    d += n;
    if (quoted)
        *d++ = '"';
    return d - dst;
}

QByteArrayView storedValueBytes(QByteArrayView raw)
{
    const char* data = raw.data();
    qsizetype len = raw.size();
    qsizetype start = 0;
    if (len >= 2 && data[0] == '"' && data[len - 1] == '"') {
        start = 1;
        len -= 2;
    }
    if (len > kMaxRead)
        len = kMaxRead;
    return QByteArrayView(data + start, len);
}

void appendStoredValue(QByteArrayView raw, QString& out)
{
    const QByteArrayView bytes = storedValueBytes(raw);
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype plain = 0;
    while (plain < bytes.size() && (from[plain] & 0xE0) != 0x80)
        ++plain;
    // Outside 0x80..0x9F the code page is Latin-1, which Qt converts fastest.
    if (plain == bytes.size()) {
        out.append(QLatin1StringView(bytes.data(), bytes.size()));
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    Cp1252::decodeInto(bytes.data(), bytes.size(), reinterpret_cast<char16_t*>(out.data()) + start);
}

QString IniDocument::unprotectValue(const char* raw, qsizetype len)
{
    const QByteArrayView bytes = storedValueBytes(QByteArrayView(raw, len));
    return Cp1252::decode(bytes.data(), bytes.size());
}

void IniDocument::noteLineBreaks(const QByteArray& text)
{
    if (!m_breakInLine)
        m_breakInLine = text.contains('\r') || text.contains('\n');
}

void IniDocument::replaceLine(qint32 index, QByteArray text)
{
    noteLineBreaks(text);
    linesChanged();
    Line& l = m_lines[static_cast<size_t>(index)];
    l.own = static_cast<qint32>(m_owned.size());
    l.len = static_cast<qint32>(text.size());
    m_owned.push_back(std::move(text));
    classify(m_owned.back().constData(), l);
}

void IniDocument::insertLine(qint32 at, QByteArray text)
{
    noteLineBreaks(text);
    linesChanged();
    Line l;
    l.own = static_cast<qint32>(m_owned.size());
    l.len = static_cast<qint32>(text.size());
    m_owned.push_back(std::move(text));
    classify(m_owned.back().constData(), l);
    m_lines.insert(m_lines.begin() + at, l);
    if (m_indexValid)
        indexInsertedLine(at);
}

// Keeps the index in step with one inserted line instead of rebuilding it: a batch that
// adds many keys to a large file would otherwise rebuild the whole index per key.
void IniDocument::indexInsertedLine(qint32 at)
{
    const Line& l = m_lines[static_cast<size_t>(at)];
    const bool header = l.kind == Header;
    if (header && at != static_cast<qint32>(m_lines.size()) - 1) {
        m_indexValid = false; // new sections are only ever appended
        return;
    }
    for (Section& sec : m_sections) {
        if (sec.header >= at) {
            ++sec.header;
            ++sec.end;
        } else if (sec.end >= at && !header) {
            ++sec.end;
        }
    }
    // A line appended at the end of the document moves no indexed line: writing a long
    // section (thousands of keys) stays linear.
    if (at != static_cast<qint32>(m_lines.size()) - 1)
        for (Slot& slot : m_keySlots)
            if (slot.index >= at)
                ++slot.index;
    if (header) {
        if (static_cast<qsizetype>(m_sections.size() + 1) * 2 > static_cast<qsizetype>(m_sectionSlots.size())) {
            m_indexValid = false;
            return;
        }
        const qint32 s = static_cast<qint32>(m_sections.size());
        const auto off = static_cast<qint32>(m_keySlots.size());
        m_sections.push_back({at, at + 1, off, 8, 0});
        m_keySlots.resize(m_keySlots.size() + 8);
        const std::uint32_t hash = foldHash(lineData(l) + l.keyOff, l.keyLen, 0);
        const size_t mask = m_sectionSlots.size() - 1;
        size_t slot = hash & mask;
        while (m_sectionSlots[slot].index >= 0)
            slot = (slot + 1) & mask;
        m_sectionSlots[slot] = {hash, s};
        return;
    }
    if (l.kind != Entry)
        return;
    qint32 s = -1;
    for (qint32 i = static_cast<qint32>(m_sections.size()) - 1; i >= 0; --i) {
        const Section& sec = m_sections[static_cast<size_t>(i)];
        if (sec.header < at && at < sec.end) {
            s = i;
            break;
        }
    }
    if (s < 0)
        return; // before the first section: no data
    Section& sec = m_sections[static_cast<size_t>(s)];
    if (sec.repeated) {
        m_indexValid = false;
        return;
    }
    if (sec.slotCap == 0)
        return; // no key table yet: it is built from the lines when first needed
    if ((sec.slotUsed + 1) * 2 > sec.slotCap) {
        // The section's table is full: only its own table is built again, with room.
        buildKeyTable(sec, 8);
        return;
    }
    // The caller adds only keys the section does not hold yet.
    Slot* table = m_keySlots.data() + sec.slotOff;
    const std::uint32_t hash = foldHash(lineData(l) + l.keyOff, l.keyLen, 1);
    const size_t mask = static_cast<size_t>(sec.slotCap) - 1;
    size_t slot = hash & mask;
    while (table[slot].index >= 0)
        slot = (slot + 1) & mask;
    table[slot] = {hash, at};
    ++sec.slotUsed;
}

bool IniDocument::set(QStringView section, QStringView key, QStringView value)
{
    if (m_edit) {
        if (editing(section))
            return m_edit->set(section, key, value);
        endEdit();
    }
    const QByteArray protectedValue = protectValue(value);
    const qint32 s = findSection(Folded(section));
    if (s < 0) {
        insertLine(static_cast<qint32>(m_lines.size()), '[' + Cp1252::encode(section) + ']');
        insertLine(static_cast<qint32>(m_lines.size()),
                   Cp1252::encode(key) + '=' + protectedValue);
        return true;
    }
    const qint32 li = findKey(s, Folded(key));
    if (li >= 0) {
        const Line& l = m_lines[static_cast<size_t>(li)];
        const char* p = lineData(l);
        QByteArray text = QByteArray(p + l.keyOff, l.keyLen) + '=' + protectedValue;
        if (text.size() == l.len && std::memcmp(text.constData(), p, static_cast<size_t>(l.len)) == 0)
            return false;
        replaceLine(li, std::move(text));
        return true;
    }
    beginEdit(s);
    if (m_edit)
        return m_edit->set(section, key, value);
    // New key after the last non-blank line of the section.
    const Section& sec = m_sections[static_cast<size_t>(s)];
    qint32 at = sec.header + 1;
    for (qint32 i = sec.end - 1; i > sec.header; --i) {
        const Line& l = m_lines[static_cast<size_t>(i)];
        const char* p = lineData(l);
        bool blank = true;
        for (qint32 c = 0; c < l.len && blank; ++c)
            blank = isBlank(p[c]);
        if (!blank) {
            at = i + 1;
            break;
        }
    }
    insertLine(at, Cp1252::encode(key) + '=' + protectedValue);
    return true;
}

void IniDocument::replaceSection(QStringView section,
                                 const std::vector<std::pair<QString, QString>>& entries)
{
    replaceSection(section, [&entries](SectionText& text) {
        text.reserve(static_cast<qsizetype>(entries.size()) * 48);
        for (const auto& [key, value] : entries)
            text.add(key, value);
    });
}

void IniDocument::replaceSection(QStringView section, const std::function<void(SectionText&)>& fill)
{
    removeSection(section); // leaves no pending tail
    const bool linesStay = serializedLinesStay();
    if (!m_bufIsText)
        serializeInPlace();
    // The content is now exactly the buffer; the new lines are written after it.
    const qsizetype base = m_buf.size();
    const QByteArray header = '[' + Cp1252::encode(section) + "]\r\n";
    m_buf += header;
    SectionText text(std::move(m_buf));
    try {
        fill(text);
    } catch (...) {
        m_buf = text.take();
        m_buf.truncate(base);
        throw;
    }
    // Whether any line of the entries reads as a header (a key beginning with "[" or holding
    // a line break); a value never begins a line.
    bool headerFree = true;
    forEachHeaderOf(text.bytes(), [&headerFree](qsizetype, QByteArrayView) { headerFree = false; });
    const bool empty = text.isEmpty();
    m_buf = text.take();
    if (empty) {
        m_buf.truncate(base);
        return;
    }
    if (!linesStay) {
        // Lines with a line break of their own become several lines: parse everything again.
        *this = IniDocument(std::move(m_buf));
        return;
    }
    // Every serialized line ends in CR LF, so the new bytes split exactly as in a parse of
    // the whole content; they are split when their lines are first needed. The buffer stays
    // the serialization.
    m_tail = base;
    m_tailName.clear();
    Line h;
    h.len = static_cast<qint32>(header.size() - 2);
    classify(header.constData(), h);
    if (headerFree && h.kind == Header && h.keyLen > 0 &&
        !std::memchr(header.constData(), '\r', static_cast<size_t>(h.len)) &&
        !std::memchr(header.constData(), '\n', static_cast<size_t>(h.len))) {
        m_tailName = header.mid(h.keyOff, h.keyLen);
        for (char& c : m_tailName)
            c = static_cast<char>(Cp1252::foldByte(static_cast<unsigned char>(c)));
    }
    m_indexValid = false;
}

bool IniDocument::serializedLinesStay() const
{
    if (m_breakInLine)
        return false;
    // The first line must not begin with bytes that a parse takes for a byte-order mark the
    // document does not have (or miss the one it has).
    if (m_utf8Bom)
        return true;
    QByteArray head;
    for (size_t i = 0; i < m_lines.size() && head.size() < 4; ++i) {
        const Line& l = m_lines[i];
        head.append(lineData(l), std::min<qsizetype>(l.len, 4));
        head.append("\r\n", 2);
    }
    return byteOrderMarkOf(head) == (m_utf16 ? ByteOrderMark::Utf16 : ByteOrderMark::None);
}

bool IniDocument::removeKey(QStringView section, QStringView key)
{
    if (m_edit) {
        if (editing(section))
            return m_edit->removeKey(section, key);
        endEdit();
    }
    const qint32 s = findSection(Folded(section));
    if (s < 0)
        return false;
    const qint32 li = findKey(s, Folded(key));
    if (li < 0)
        return false;
    beginEdit(s);
    if (m_edit)
        return m_edit->removeKey(section, key);
    const Line removed = m_lines[static_cast<size_t>(li)];
    const QByteArray removedKey(lineData(removed) + removed.keyOff, removed.keyLen);
    m_lines.erase(m_lines.begin() + li);
    linesChanged();
    if (!m_indexValid)
        return true;
    for (Section& sec : m_sections) {
        if (sec.header > li) {
            --sec.header;
            --sec.end;
        } else if (sec.end > li) {
            --sec.end;
        }
    }
    for (Slot& slot : m_keySlots) {
        if (slot.index == li)
            slot.index = kDeletedSlot;
        else if (slot.index > li)
            --slot.index;
    }
    // A second entry of the same key in the section becomes the visible one: rebuild.
    const Section& sec = m_sections[static_cast<size_t>(s)];
    QByteArray folded = removedKey;
    for (char& c : folded)
        c = static_cast<char>(Cp1252::foldByte(static_cast<unsigned char>(c)));
    for (qint32 i = sec.header + 1; i < sec.end; ++i) {
        const Line& l = m_lines[static_cast<size_t>(i)];
        if (l.kind == Entry && foldEqual(lineData(l) + l.keyOff, l.keyLen, folded.constData(), folded.size())) {
            m_indexValid = false;
            break;
        }
    }
    return true;
}

bool IniDocument::removeSection(QStringView section)
{
    endEdit();
    const Folded name(section);
    if (m_tail >= 0 && !m_tailName.isEmpty() && name.size == m_tailName.size() &&
        std::memcmp(name.data, m_tailName.constData(), static_cast<size_t>(name.size)) == 0) {
        // The section written last, still as bytes at the end: unless the lines before it
        // hold a section of the same name (which a removal takes first), it goes by cutting
        // the bytes off, the same result as splitting and erasing its lines.
        if (!m_indexValid)
            buildIndex();
        if (lookupSection(name) < 0) {
            m_buf.truncate(m_tail);
            m_tail = -1;
            m_tailName.clear();
            return true;
        }
    }
    const qint32 s = findSection(name);
    if (s < 0)
        return false;
    const Section sec = m_sections[static_cast<size_t>(s)];
    m_lines.erase(m_lines.begin() + sec.header, m_lines.begin() + sec.end);
    linesChanged();
    m_indexValid = false;
    return true;
}

QByteArray IniDocument::serialize()
{
    endEdit();
    if (!m_bufIsText)
        serializeInPlace();
    return m_buf;
}

void IniDocument::serializeInPlace()
{
    endEdit();
    ensureLines();
    const qint32 bom = m_utf8Bom ? 3 : 0;
    qsizetype total = bom;
    for (const Line& l : m_lines)
        total += l.len + 2;
    QByteArray out;
    out.resize(total);
    char* dst = out.data();
    qint32 pos = 0;
    if (m_utf8Bom) {
        std::memcpy(dst, "\xEF\xBB\xBF", 3);
        pos = bom;
    }
    const char* buf = m_buf.constData();
    const qsizetype bufSize = m_buf.size();
    const size_t n = m_lines.size();
    for (size_t i = 0; i < n;) {
        Line& l = m_lines[i];
        if (l.own < 0) {
            // A run of untouched lines that stand in the old content with CR LF after each,
            // one after the other, is copied in one piece.
            const qint32 start = l.off;
            qint32 end = start;
            size_t j = i;
            while (j < n) {
                Line& r = m_lines[j];
                if (r.own >= 0 || r.off != end || r.off + r.len + 2 > bufSize ||
                    buf[r.off + r.len] != '\r' || buf[r.off + r.len + 1] != '\n')
                    break;
                r.off = pos + (r.off - start);
                end = r.off - pos + start + r.len + 2;
                ++j;
            }
            if (j > i) {
                std::memcpy(dst + pos, buf + start, static_cast<size_t>(end - start));
                pos += end - start;
                i = j;
                continue;
            }
        }
        std::memcpy(dst + pos, lineData(l), static_cast<size_t>(l.len));
        l.off = pos;
        l.own = -1;
        pos += l.len;
        dst[pos++] = '\r';
        dst[pos++] = '\n';
        ++i;
    }
    m_buf = std::move(out);
    m_owned.clear();
    m_bufIsText = true;
}

} // namespace velor

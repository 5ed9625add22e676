#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace velor {

class SectionText;

// The parsed content of one keyed file, kept as its Windows-1252 bytes with an index of
// lines, sections and keys. Lookups fold case byte-wise; untouched lines are written back
// exactly as they were read. Used through IniFile.
class IniDocument {
public:
    IniDocument();
    explicit IniDocument(QByteArray bytes);
    ~IniDocument();
    IniDocument(IniDocument&&) noexcept;
    IniDocument& operator=(IniDocument&&) noexcept;

    // Raw stored value (trimmed, quotes not yet removed); false when section or key is missing.
    bool find(QStringView section, QStringView key, QByteArray* value) const;
    // The same without a copy: the view stays valid until the document changes.
    bool findView(QStringView section, QStringView key, const char** data, qsizetype* size) const;
    bool hasSection(QStringView section) const;
    QStringList sectionNames() const;
    // Raw key and value views of every entry of the first matching section (or, with the
    // section name as well, of every section of the document) in file order, without copies.
    // The views stay valid until the document changes.
    using EntryFn = std::function<void(QByteArrayView key, QByteArrayView value)>;
    using FileEntryFn = std::function<void(QByteArrayView section, QByteArrayView key, QByteArrayView value)>;
    void forEachEntry(QStringView section, const EntryFn& fn) const;
    void forEachEntry(const FileEntryFn& fn) const;
    // The whole document in file order: onSection at every section header (an empty section
    // included, a repeated name as well), then onEntry for each entry of that section.
    using SectionFn = std::function<void(QByteArrayView section)>;
    void forEachSection(const SectionFn& onSection, const EntryFn& onEntry) const;
    // The same pass over bytes that are not kept (no document, no index): every entry with
    // its section in file order, entries before the first header skipped, until fn returns
    // false. For a reader that wants a few values of one file once.
    using StoppableEntryFn = std::function<bool(QByteArrayView section, QByteArrayView key, QByteArrayView value)>;
    static void forEachEntryOf(QByteArrayView bytes, const StoppableEntryFn& fn);
    // forEachSection over bytes that are not kept (no document, no index).
    static void forEachSectionOf(QByteArrayView bytes, const SectionFn& onSection, const EntryFn& onEntry);
    // Every section header of bytes that are not kept, in file order: the offset where its
    // line starts and its name as a keyed read compares it (blanks trimmed). These are the
    // lines a document of the same bytes takes for headers; the other lines are not split.
    using HeaderFn = std::function<void(qsizetype lineStart, QByteArrayView name)>;
    static void forEachHeaderOf(QByteArrayView bytes, const HeaderFn& fn);
    // The same with the callback called directly.
    template <typename Fn> static void walkHeadersOf(QByteArrayView bytes, Fn&& fn);
    // One line of bytes that are not kept, cut and classified as every reader above does:
    // a section header (key: its name), an entry (key and value, blanks trimmed) or another
    // line.
    struct LineView {
        enum Kind : std::uint8_t { Other, Header, Entry };
        Kind kind = Other;
        QByteArrayView key;
        QByteArrayView value;
    };
    // Reads the line that starts at pos and returns where the next line starts.
    static qsizetype readLineAt(QByteArrayView bytes, qsizetype pos, LineView& line);
    // Where the lines begin: after a UTF-8 byte-order mark.
    static qsizetype contentStart(QByteArrayView bytes);
    // forEachSectionOf with the callbacks called directly, for readers that visit millions
    // of entries (no call through a std::function per entry).
    template <typename OnSection, typename OnEntry>
    static void walkSectionsOf(QByteArrayView bytes, OnSection&& onSection, OnEntry&& onEntry)
    {
        bool inSection = false;
        LineView l;
        for (qsizetype pos = contentStart(bytes); pos < bytes.size();) {
            pos = readLineAt(bytes, pos, l);
            if (l.kind == LineView::Header) {
                onSection(l.key);
                inSection = true;
            } else if (l.kind == LineView::Entry && inSection) {
                onEntry(l.key, l.value);
            }
        }
    }
    // True when every line ends in CR LF (the last one included) and no other CR or LF
    // occurs: a document of these bytes, serialised unchanged, gives the same bytes.
    static bool hasOnlyCrLfLines(QByteArrayView bytes);
    // Key and raw value of every entry of the first matching section, in file order.
    std::vector<std::pair<QByteArray, QByteArray>> entries(QStringView section) const;

    // Each returns true when the content changed.
    bool set(QStringView section, QStringView key, QStringView value);
    bool removeKey(QStringView section, QStringView key);
    bool removeSection(QStringView section);
    // Erases the section and writes it anew at the end with the entries in order (keys
    // distinct without regard to case): the same bytes as removeSection followed by one
    // set() per entry, built in one pass for sections of thousands of keys.
    void replaceSection(QStringView section, const std::vector<std::pair<QString, QString>>& entries);
    // The same with the entries' lines written by fill straight after the document's content.
    // The document keeps its lines and index: the new lines are added to them, not parsed
    // again with the rest of the file. fill must not use the document.
    void replaceSection(QStringView section, const std::function<void(SectionText&)>& fill);

    // CR LF after every line.
    QByteArray serialize();
    bool empty() const { return m_lines.empty() && m_tail < 0; }

    // Documents of more lines than this edit a section on a copy of its lines (see m_edit).
    static qsizetype sectionEditThreshold() { return s_sectionEditThreshold; }
    // Tests compare both ways of editing; returns the previous value.
    static qsizetype setSectionEditThreshold(qsizetype lines);
    // The content began with a UTF-8 byte-order mark (skipped when parsing, kept on rewrite).
    bool hasUtf8Bom() const { return m_utf8Bom; }
    // The content is UTF-16 (by its byte-order mark): it is not parsed as 8-bit text and
    // must never be rewritten as such.
    bool isUtf16() const { return m_utf16; }

    // Value text as a writer protects it: CR and LF become blanks, a value with an edge
    // blank or double quote is enclosed in one pair of double quotes.
    static QByteArray protectValue(QStringView value);
    // The same appended to out (no value of its own).
    static void protectValueAppend(QStringView value, QByteArray& out);
    // The same into dst, which has room for value.size() + 2 bytes; returns the bytes written.
    static qsizetype protectValueInto(QStringView value, char* dst);
    // Reader side: one enclosing pair of double quotes removed, cut at 2047 characters.
    static QString unprotectValue(const QByteArray& raw) { return unprotectValue(raw.constData(), raw.size()); }
    static QString unprotectValue(const char* raw, qsizetype size);

private:
    enum Kind : std::uint8_t { Other, Header, Entry };
    struct Line {
        qint32 off = 0;   // into m_buf, or into m_owned[own] when own >= 0
        qint32 len = 0;
        qint32 own = -1;
        qint32 keyOff = 0, keyLen = 0; // relative to the line; for a header: the name
        qint32 valOff = 0, valLen = 0;
        Kind kind = Other;
    };
    struct Section {
        qint32 header; // line index
        qint32 end;    // one past the last line of the section
        // The section's own key table in m_keySlots (a power of two): keys of one section
        // are found in one small, cache-friendly block. It is built when a key of the
        // section is first looked up (slotCap 0 until then): a loader that walks a section
        // of thousands of keys in file order never needs it.
        qint32 slotOff = 0;
        qint32 slotCap = 0;
        qint32 slotUsed = 0; // deleted slots included
        // A later section of a name already seen: never looked into, it has no key table.
        bool repeated = false;
    };
    static constexpr qint32 kEmptySlot = -1;
    static constexpr qint32 kDeletedSlot = -2;
    struct Slot {
        std::uint32_t hash = 0;
        qint32 index = kEmptySlot; // section index or line index; kDeletedSlot after a removal
    };

    const char* lineData(const Line& l) const;
    static void classify(const char* data, Line& l);
    // Cuts the bytes from pos into lines and classifies each; stops when fn returns false.
    template <typename Fn>
    static void splitLines(const char* data, qsizetype n, qsizetype pos, Fn&& fn);
    void ensureIndex() const;
    void buildIndex() const;
    // Splits the lines a section rewrite appended as bytes only (see m_tail).
    void ensureLines() const;
    // Marks m_lines changed: the buffer no longer holds their serialization.
    void linesChanged() { m_bufIsText = false; }
    struct Folded;
    qint32 findSection(const Folded& name) const;
    // findSection over the index of m_lines as it stands (the pending tail not split).
    qint32 lookupSection(const Folded& name) const;
    qint32 findKey(qint32 section, const Folded& key) const;
    void noteLineBreaks(const QByteArray& text);
    void replaceLine(qint32 index, QByteArray text);
    void insertLine(qint32 at, QByteArray text);
    void indexInsertedLine(qint32 at);
    // Fills a section's key table (sized for its entries and `room` more) from its lines.
    void buildKeyTable(Section& sec, qint32 room) const;
    // The section's key table, built from its lines on first use; false for a repeated name.
    bool ensureKeyTable(Section& sec) const;
    // The section edit: a run of changes to one section of a large document is made on a
    // small document holding only that section ("[name]" and its lines), so each change
    // moves a few lines instead of the whole document's; the lines go back into place in one
    // step before anything else changes or reads across sections. The bytes are the same.
    bool editing(QStringView section) const;
    void beginEdit(qint32 section);
    void endEdit() const;
    // serialize() into m_buf.
    void serializeInPlace();
    // Whether the serialized lines, parsed again, are these lines: no line holds a line
    // break (a key given with CR or LF) and the byte-order mark stays the same.
    bool serializedLinesStay() const;

    QByteArray m_buf;
    bool m_utf8Bom = false;
    bool m_utf16 = false;
    std::vector<QByteArray> m_owned;
    std::vector<Line> m_lines;
    // A changed line holds a CR or LF (a key written with a line break): parsed again, the
    // serialized content would give more lines than m_lines.
    bool m_breakInLine = false;
    // m_buf holds exactly the serialization of m_lines (followed by the pending tail): a
    // flush writes it as it is.
    bool m_bufIsText = false;
    // A section written by replaceSection is kept as bytes from m_tail to the end of m_buf
    // until anything needs its lines (-1: none pending). A save that rewrites the same
    // section again only cuts the bytes off. m_tailName is the folded name of the header
    // those bytes begin with when they hold no other header line (else empty).
    mutable qsizetype m_tail = -1;
    QByteArray m_tailName;

    mutable bool m_indexValid = false;
    mutable std::vector<Section> m_sections;
    mutable std::vector<Slot> m_sectionSlots;
    mutable std::vector<Slot> m_keySlots;
    // Consecutive reads mostly ask for the same section.
    mutable QByteArray m_lastSectionName;
    mutable QString m_lastSectionQuery; // the caller's text that found m_lastSection
    mutable qint32 m_lastSection = -1;

    mutable std::unique_ptr<IniDocument> m_edit;
    mutable qint32 m_editSection = -1;
    static qsizetype s_sectionEditThreshold;
};

template <typename Fn> void IniDocument::walkHeadersOf(QByteArrayView bytes, Fn&& fn)
{
    // A header is a line whose first non-blank byte is "[". Lines start at the content start
    // and after every CR and every LF (a CR LF pair ends one line), so a "[" preceded by
    // blanks back to such a place starts a header; only the "[" bytes are visited.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const char* d = bytes.data();
    const qsizetype n = bytes.size();
    const qsizetype start = contentStart(bytes);
    qsizetype pos = start;
    while (pos < n) {
        const char* b =
            static_cast<const char*>(std::memchr(d + pos, '[', static_cast<size_t>(n - pos)));
        if (!b)
            return;
        const qsizetype at = b - d;
        qsizetype lineStart = at;
        while (lineStart > start && blank(d[lineStart - 1]))
            --lineStart;
        if (lineStart > start && d[lineStart - 1] != '\n' && d[lineStart - 1] != '\r') {
            pos = at + 1;
            continue;
        }
        qsizetype end = at + 1;
        while (end < n && d[end] != '\n' && d[end] != '\r')
            ++end;
        qsizetype s = at + 1;
        qsizetype e = s;
        while (e < end && d[e] != ']')
            ++e;
        while (s < e && blank(d[s]))
            ++s;
        while (e > s && blank(d[e - 1]))
            --e;
        fn(lineStart, QByteArrayView(d + s, e - s));
        pos = end;
    }
}

} // namespace velor

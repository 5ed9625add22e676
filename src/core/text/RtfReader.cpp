/*
 * Reads RTF bytes into a QTextDocument in two phases. A Reader walks the bytes once with a stack
 * of Group states, each copied from its parent at '{' and dropped at '}', and sends text by
 * destination either to table collectors (fonts, colours, lists, list overrides, older \pn
 * numbering) or to m_run, one string holding the whole body with U+2029 between paragraphs. Along
 * the way it records where the character state changes and each paragraph's state. When the
 * document group closes or the bytes run out, build inserts the text in one go, applies the other
 * character formats by range, then block and list formats.
 */
#include "text/RtfReader.h"

#include "platform/Cp1252.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velor {

bool looksLikeRtf(const QByteArray& bytes)
{
    // Case-sensitive prefix test on the raw bytes: a leading byte order mark, blank or line break
    // makes the file count as plain text.
    return bytes.startsWith("{\\rtf");
}

namespace {

using namespace RtfLimits;

// Where the text of a group goes.
enum class Dest : quint8 {
    Text,              // body text
    Upr,               // the ANSI half of \upr: its \ud part holds the text
    FontTable,         // {\fonttbl ...}
    ColorTable,        // {\colortbl ...}
    ListTable,         // {\*\listtable ...}
    List,              // {\list ...}
    ListLevel,         // {\listlevel ...}
    ListOverrideTable, // {\*\listoverridetable ...}
    ListOverride,      // {\listoverride ...}
    Pn,                // {\*\pn ...}: the older bullet and numbering description
};

// The character formatting of one group. operator== compares raw bytes, which holds only without
// padding: four ints, one qint8, five bools and the two spare bytes make 16 + 1 + 5 + 2 = 24
// bytes, a multiple of the int alignment.
struct CharState {
    int font = -1; // -1: the default font (\deff)
    // Font size in half points as \fs gives it; 24 becomes 12 pt when charFormat halves it.
    int halfPoints = 24;
    int fg = 0; // colour table indices, 0 = automatic
    int bg = 0;
    qint8 vAlign = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    char unused[2]{}; // no padding: states compare as bytes
    // Compared for every run of text: as one block of bytes rather than field by field.
    bool operator==(const CharState& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
// Fails to compile when a changed field brings in padding bytes, which memcmp would otherwise
// compare.
static_assert(std::has_unique_object_representations_v<CharState>);

// Paragraph properties of a group; \pard resets them and each paragraph end records a copy in
// m_paras.
struct ParaState {
    int align = 0;                              // 0 left, 1 centre, 2 right, 3 justified
    // Twips as read, clamped per keyword; build divides them by 15 for the block format.
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0; // twips
    int pnStyle = 0; // QTextListFormat::Style of an older \pn description, 0 = none
    // Non-zero selects a list through m_overrides and m_listNfc and takes precedence over pnStyle
    // in build.
    int ls = 0;      // \ls list override number, 0 = none
    // List level, clamped to 0..8 by \ilvl so it can index the nine-entry level arrays.
    int ilvl = 0;
    bool operator==(const ParaState&) const = default;
};

// Everything a '}' restores: openGroup pushes a copy of the parent, so changes made inside a group
// vanish when it is popped.
struct Group {
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
};

// Keywords the reader acts on; several RTF words share one value (every underline variant is Ul,
// "lin" is Li), and Skip marks destinations dropped with their whole group.
enum class Kw : quint8 {
    None,
    // destinations
    Rtf,
    FontTable,
    ColorTable,
    ListTable,
    List,
    ListLevel,
    ListOverrideTable,
    ListOverride,
    Pn,
    Upr,
    Ud,
    FldRslt,
    Field,
    Skip,
    // tables
    Deff,
    F,
    Red,
    Green,
    Blue,
    ListId,
    LevelNfc,
    Ls,
    Ilvl,
    // characters
    Plain,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Fs,
    Cf,
    Cb,
    Highlight,
    Super,
    Sub,
    NoSuperSub,
    V,
    Uc,
    U,
    // paragraphs
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    PnLvlBlt,
    PnLvlBody,
    PnLvl,
    PnDec,
    PnUcRm,
    PnLcRm,
    PnUcLtr,
    PnLcLtr,
    // text
    Par,
    Sect,
    Line,
    Tab,
    Cell,
    Row,
    EmDash,
    EnDash,
    Bullet,
    LQuote,
    RQuote,
    LDblQuote,
    RDblQuote,
    EmSpace,
    EnSpace,
    QmSpace,
    Bin,
};

const std::unordered_map<std::string_view, Kw>& keywords()
{
    // Built on the first call only; the string_view keys refer to string literals, which live as
    // long as the program.
    static const std::unordered_map<std::string_view, Kw> map = [] {
        std::unordered_map<std::string_view, Kw> m = {
            {"rtf", Kw::Rtf},
            {"fonttbl", Kw::FontTable},
            {"colortbl", Kw::ColorTable},
            {"listtable", Kw::ListTable},
            {"list", Kw::List},
            {"listlevel", Kw::ListLevel},
            {"listoverridetable", Kw::ListOverrideTable},
            {"listoverride", Kw::ListOverride},
            {"pn", Kw::Pn},
            {"upr", Kw::Upr},
            {"ud", Kw::Ud},
            {"fldrslt", Kw::FldRslt},
            {"field", Kw::Field},
            {"deff", Kw::Deff},
            {"f", Kw::F},
            {"red", Kw::Red},
            {"green", Kw::Green},
            {"blue", Kw::Blue},
            {"listid", Kw::ListId},
            {"levelnfc", Kw::LevelNfc},
            {"levelnfcn", Kw::LevelNfc},
            {"ls", Kw::Ls},
            {"ilvl", Kw::Ilvl},
            {"plain", Kw::Plain},
            {"b", Kw::B},
            {"i", Kw::I},
            {"ul", Kw::Ul},
            {"uld", Kw::Ul},
            {"uldb", Kw::Ul},
            {"uldash", Kw::Ul},
            {"uldashd", Kw::Ul},
            {"uldashdd", Kw::Ul},
            {"ulth", Kw::Ul},
            {"ulw", Kw::Ul},
            {"ulwave", Kw::Ul},
            {"ulhwave", Kw::Ul},
            {"ululdbwave", Kw::Ul},
            {"ulthd", Kw::Ul},
            {"ulthdash", Kw::Ul},
            {"ulldash", Kw::Ul},
            {"ulnone", Kw::UlNone},
            {"strike", Kw::Strike},
            {"striked", Kw::Strike},
            {"fs", Kw::Fs},
            {"cf", Kw::Cf},
            {"cb", Kw::Cb},
            {"chcbpat", Kw::Cb},
            {"highlight", Kw::Highlight},
            {"super", Kw::Super},
            {"sub", Kw::Sub},
            {"nosupersub", Kw::NoSuperSub},
            {"v", Kw::V},
            {"uc", Kw::Uc},
            {"u", Kw::U},
            {"pard", Kw::Pard},
            {"ql", Kw::Ql},
            {"qc", Kw::Qc},
            {"qr", Kw::Qr},
            {"qj", Kw::Qj},
            {"li", Kw::Li},
            {"lin", Kw::Li},
            {"ri", Kw::Ri},
            {"rin", Kw::Ri},
            {"fi", Kw::Fi},
            {"sb", Kw::Sb},
            {"sa", Kw::Sa},
            {"pnlvlblt", Kw::PnLvlBlt},
            {"pnlvlbody", Kw::PnLvlBody},
            {"pnlvl", Kw::PnLvl},
            {"pndec", Kw::PnDec},
            {"pnucrm", Kw::PnUcRm},
            {"pnlcrm", Kw::PnLcRm},
            {"pnucltr", Kw::PnUcLtr},
            {"pnlcltr", Kw::PnLcLtr},
            {"par", Kw::Par},
            {"sect", Kw::Sect},
            {"line", Kw::Line},
            {"tab", Kw::Tab},
            {"cell", Kw::Cell},
            {"nestcell", Kw::Cell},
            {"row", Kw::Row},
            {"nestrow", Kw::Row},
            {"emdash", Kw::EmDash},
            {"endash", Kw::EnDash},
            {"bullet", Kw::Bullet},
            {"lquote", Kw::LQuote},
            {"rquote", Kw::RQuote},
            {"ldblquote", Kw::LDblQuote},
            {"rdblquote", Kw::RDblQuote},
            {"emspace", Kw::EmSpace},
            {"enspace", Kw::EnSpace},
            {"qmspace", Kw::QmSpace},
            {"bin", Kw::Bin},
        };
        // Destinations without body text: skipped with everything inside them.
        for (const char* skip : {"stylesheet",
                                 "info",
                                 "pict",
                                 "header",
                                 "headerl",
                                 "headerr",
                                 "headerf",
                                 "footer",
                                 "footerl",
                                 "footerr",
                                 "footerf",
                                 "footnote",
                                 "annotation",
                                 "atnid",
                                 "atnauthor",
                                 "atndate",
                                 "atnref",
                                 "fldinst",
                                 "pntext",
                                 "listtext",
                                 "pntxta",
                                 "pntxtb",
                                 "revtbl",
                                 "rsidtbl",
                                 "generator",
                                 "xmlnstbl",
                                 "filetbl",
                                 "template",
                                 "ftnsep",
                                 "ftnsepc",
                                 "ftncn",
                                 "aftnsep",
                                 "aftnsepc",
                                 "aftncn",
                                 "txe",
                                 "xe",
                                 "tc",
                                 "rxe",
                                 "background",
                                 "userprops",
                                 "nonshppict",
                                 "nonesttables",
                                 "shpinst",
                                 "do",
                                 "objdata",
                                 "objclass",
                                 "listpicture",
                                 "leveltext",
                                 "levelnumbers",
                                 "listname",
                                 "bkmkstart",
                                 "bkmkend",
                                 "private",
                                 "docvar",
                                 "pgdsctbl",
                                 "themedata",
                                 "colorschememapping",
                                 "latentstyles",
                                 "datastore",
                                 "falt",
                                 "panose",
                                 "fname",
                                 "keywords",
                                 "comment",
                                 "title",
                                 "subject",
                                 "author",
                                 "operator",
                                 "doccomm",
                                 "company",
                                 "category",
                                 "manager",
                                 "hlinkbase",
                                 "passwordhash",
                                 "mmathPr",
                                 "protusertbl",
                                 "wgrffmtfilter",
                                 "blipuid"})
            m.emplace(skip, Kw::Skip);
        return m;
    }();
    return map;
}

// Maps a \levelnfc number to a Qt list style; unknown numbers fall back to decimal, and
// ListStyleUndefined is what build treats as a paragraph outside any list.
QTextListFormat::Style styleOfNfc(int nfc)
{
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 23:
        return QTextListFormat::ListDisc;
    case 255:
        return QTextListFormat::ListStyleUndefined; // no marker
    default:
        return QTextListFormat::ListDecimal;
    }
}

// ASCII only, so a byte of 0x80 or above never starts a control word, whatever the locale.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// -1 for anything but a hex digit; controlSymbol then drops the \' and leaves the two characters
// to be read as text.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A one-shot parser: readRtf builds one per call and calls run once. m_p and m_end point into the
// caller's bytes, which must stay alive and unchanged until run returns.
class Reader {
public:
    Reader(QTextDocument& document, const QByteArray& bytes)
        : m_doc(document), m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()),
          m_cursor(&document)
    {
        m_stack.reserve(64);
        // The text is never longer than the file: one allocation instead of repeated growth.
        m_run.reserve(bytes.size());
    }

    void run();

private:
    Group& top() { return m_stack.back(); }
    void openGroup();
    bool closeGroup();
    void controlWord();
    void controlSymbol();
    void keyword(Kw kw, bool hasParam, int param);
    void destination(Dest dest);
    void skipGroup();
    void text(char16_t ch);
    void textByte(unsigned char byte);
    void plainRun();
    void mark();
    int stateIndex(const CharState& s);
    void endParagraph();
    void finish();
    void build();
    QTextCharFormat charFormat(const CharState& s);
    // True only when literal bytes would land in m_run: a group is open and the innermost one is
    // visible body text.
    bool takesText() const
    {
        return !m_stack.empty() && m_stack.back().dest == Dest::Text && !m_stack.back().chr.hidden;
    }
    // Changes only the innermost group's state, so the change ends with that group's '}'.
    template <typename F> void setChar(F&& change)
    {
        CharState next = top().chr;
        change(next);
        top().chr = next;
    }

    QTextDocument& m_doc;
    const char* m_p;
    const char* m_end;
    QTextCursor m_cursor;
    std::vector<Group> m_stack;
    bool m_star = false; // "\*" seen: an unknown destination that follows is skipped
    int m_ucSkip = 0;    // fallback bytes still to skip after \u
    // Set when a '}' closes the document group or finds no group to close; run stops there and
    // ignores any bytes after it.
    bool m_done = false;

    // The document's text with U+2029 between paragraphs, where its character states
    // change, and the paragraphs: the document is built from them in one go at the end.
    QString m_run;
    // From start on, the text is in m_states[state] until the next mark's start or the end of
    // m_run; starts strictly increase, as mark overwrites a mark at the current end instead of
    // adding a second one.
    struct RunMark {
        qsizetype start;
        int state;
    };
    std::vector<RunMark> m_marks;
    // Distinct states referenced by index from marks and paragraphs; stateIndex searches only the
    // last 64, so an old state can appear twice, which build does not mind.
    std::vector<CharState> m_states;
    // One per paragraph in order: the i-th belongs to the i-th block, as each U+2029 in m_run ends
    // one paragraph and finish adds the last.
    struct ParaMark {
        ParaState para;
        int endState; // character state at the paragraph's end
        // No text was taken between the previous paragraph end and this one.
        bool empty;
    };
    std::vector<ParaMark> m_paras;
    // Whether the current paragraph has taken text yet; \sect relies on it to avoid an empty
    // paragraph.
    bool m_blockHasText = false;
    bool m_cellPending = false; // a cell ended; its tab is written when text follows
    bool m_surrogates = false;  // a \u gave a surrogate: the text is checked for lone ones

    // Tables.
    int m_deff = 0;
    // Font number to trimmed name; an entry is stored at ';', at the next \f or when the table
    // closes, whichever comes first.
    QHash<int, QString> m_fonts;
    int m_fontId = 0;
    QString m_fontName;
    // The current entry is stored already, so a '}' right after ';' does not store it twice.
    bool m_fontNamed = false;
    // One entry per ';' in the colour table, so an index equals the RTF colour number; an entry
    // without components is an invalid QColor, which charFormat leaves automatic.
    // {\colortbl;\red255\green0\blue0;} gives an invalid entry 0 and red at 1, so \cf1 is red.
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    QHash<int, std::array<int, 9>> m_listNfc; // list id -> number format per level
    // Number format of each level of the list being read; the n-th \listlevel, counted from 0,
    // fills entry n.
    std::array<int, 9> m_levels{};
    // -1 until the first \listlevel of a list, then the index of the level being read.
    int m_levelIndex = -1;
    int m_listId = 0;
    QHash<int, int> m_overrides; // \ls -> list id
    // The \ls and \listid of the override being read; stored as a pair when its group closes.
    int m_overrideLs = 0;
    int m_overrideList = 0;
    // Style collected in the current \pn group; closeGroup hands it to the enclosing paragraph
    // state.
    int m_pnStyle = 0;

    // Formats of the states converted so far (a document uses a handful).
    std::vector<std::pair<CharState, QTextCharFormat>> m_formats;

    // Recently seen control words: a document repeats a few of them thousands of times.
    struct KeywordMemo {
        char word[12];
        int len = -1;
        Kw kw = Kw::None;
    };
    std::array<KeywordMemo, 64> m_memo{};
    Kw lookUp(const char* word, int len);
};

void Reader::run()
{
    // Cleared first, since load replaces the content; the edit block groups every later insertion.
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    m_cursor.beginEditBlock();
    // One dispatch per token: braces and backslashes are handled here, raw CR and LF are no text
    // in RTF, and any other byte starts a run of literal text.
    while (m_p < m_end && !m_done) {
        const char c = *m_p;
        switch (c) {
        case '{':
            ++m_p;
            openGroup();
            break;
        case '}':
            ++m_p;
            // A '}' with no group open, or one closing the document group, ends parsing.
            if (!closeGroup())
                m_done = true;
            break;
        case '\\':
            ++m_p;
            // A backslash as the very last byte is ignored.
            if (m_p >= m_end)
                break;
            if (isLetter(*m_p))
                controlWord();
            else
                controlSymbol();
            break;
        case '\r':
        case '\n':
            ++m_p;
            break;
        default:
            if (m_stack.empty()) {
                ++m_p; // text outside the document group
                break;
            }
            plainRun();
            break;
        }
    }
    // Also runs when the bytes end inside open groups, so a truncated file still yields its text;
    // after a normal close finish already ran and returns at once on the empty stack.
    finish();
    m_cursor.endEditBlock();
}

void Reader::openGroup()
{
    m_ucSkip = 0;
    // At kMaxDepth the new group is skipped whole without a push, so the stack never grows past
    // the limit; skipGroup consumes the matching '}', leaving nothing for closeGroup.
    if (m_stack.size() >= static_cast<size_t>(kMaxDepth)) {
        skipGroup();
        return;
    }
    // The first group starts from defaults; any other copies its parent's state, destination
    // included.
    if (m_stack.empty()) {
        m_stack.push_back(Group{});
        return;
    }
    m_stack.push_back(m_stack.back());
}

// Ends the innermost group; false when it was the document group.
bool Reader::closeGroup()
{
    m_ucSkip = 0;
    m_star = false;
    if (m_stack.empty())
        return false;
    const Group closing = m_stack.back();
    switch (closing.dest) {
    case Dest::FontTable:
        // A font entry without a closing ';' is stored when the table closes.
        if (!m_fontName.trimmed().isEmpty() && !m_fontNamed && m_fonts.size() < kMaxTableEntries)
            m_fonts.insert(m_fontId, m_fontName.trimmed());
        m_fontName.clear();
        m_fontNamed = true;
        m_formats.clear();
        break;
    case Dest::ListLevel:
        break;
    case Dest::List:
        // Groups nested in a \list copy its List destination; only the group whose parent is no
        // List commits the list, so a skipped {\*\listname ...} inside does not. For
        // {\list{\listlevel\levelnfc4}\listid7} the outer '}' stores 4 as level 0 of list 7.
        if (m_stack.size() >= 2 && m_stack[m_stack.size() - 2].dest != Dest::List &&
            m_listNfc.size() < kMaxTableEntries) {
            m_listNfc.insert(m_listId, m_levels);
            m_listId = 0;
            m_levelIndex = -1;
            m_levels = {};
        }
        break;
    case Dest::ListOverride:
        // Same rule as for lists: only the outermost \listoverride group stores its \ls to \listid
        // pair.
        if (m_stack.size() >= 2 && m_stack[m_stack.size() - 2].dest != Dest::ListOverride &&
            m_overrides.size() < kMaxTableEntries) {
            m_overrides.insert(m_overrideLs, m_overrideList);
            m_overrideLs = m_overrideList = 0;
        }
        break;
    default:
        break;
    }
    // The document group is never popped here: finish builds the document and empties the stack.
    if (m_stack.size() == 1) {
        finish();
        return false;
    }
    Group& parent = m_stack[m_stack.size() - 2];
    // The \pn group's own paragraph state is about to be popped, so its style is copied to the
    // enclosing group; groups nested inside it have a Pn parent and are left out.
    if (closing.dest == Dest::Pn && parent.dest != Dest::Pn)
        parent.para.pnStyle = m_pnStyle;
    m_stack.pop_back();
    return true;
}

// Skips from just after a '{' (or inside the current group) to the end of that group,
// with escaped braces and binary data taken as text.
void Reader::skipGroup()
{
    // Depth 1: the caller is already inside the group, which ends at the matching '}', consumed
    // too. An escaped character is stepped over, so \{ and \} keep the balance.
    int depth = 1;
    while (m_p < m_end) {
        const char c = *m_p++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return;
        } else if (c == '\\' && m_p < m_end) {
            // \bin N is followed by N raw bytes that may hold braces, and they are jumped over: in
            // "\bin2 {{" the space ends the word and both braces are skipped. N stops growing at
            // 2^40, the jump stops at the end of the data, and a negative N jumps nothing.
            if (*m_p == 'b' && m_end - m_p > 3 && m_p[1] == 'i' && m_p[2] == 'n' &&
                (isDigit(m_p[3]) || m_p[3] == '-')) {
                m_p += 3;
                bool negative = false;
                if (*m_p == '-') {
                    negative = true;
                    ++m_p;
                }
                qint64 n = 0;
                while (m_p < m_end && isDigit(*m_p)) {
                    n = std::min<qint64>(n * 10 + (*m_p - '0'), qint64(1) << 40);
                    ++m_p;
                }
                if (m_p < m_end && *m_p == ' ')
                    ++m_p;
                if (!negative)
                    m_p += std::min<qint64>(n, m_end - m_p);
            } else {
                ++m_p; // the escaped character
            }
        }
    }
}

void Reader::destination(Dest dest)
{
    // The destination belongs to the innermost group, so it ends with that group's '}'.
    top().dest = dest;
    if (dest == Dest::FontTable) {
        m_fontName.clear();
        m_fontNamed = false;
    }
}

Kw Reader::lookUp(const char* word, int len)
{
    const auto lookUpMap = [&] {
        const auto& map = keywords();
        const auto it = map.find(std::string_view(word, static_cast<size_t>(len)));
        return it == map.end() ? Kw::None : it->second;
    };
    // A word longer than the 12-byte slot bypasses the cache.
    if (len <= 0 || len > static_cast<int>(sizeof(KeywordMemo::word)))
        return lookUpMap();
    // Hash of length, first and last byte: for "par", 3 * 31 + 'p' * 7 + 'r' = 93 + 784 + 114 =
    // 991, and 991 % 64 = 31. Another word in that slot is overwritten, never confused, since
    // length and bytes are compared.
    const auto slot = static_cast<size_t>(len * 31 + word[0] * 7 + word[len - 1]) % m_memo.size();
    KeywordMemo& m = m_memo[slot];
    if (m.len == len && std::memcmp(m.word, word, static_cast<size_t>(len)) == 0)
        return m.kw;
    m.kw = lookUpMap();
    m.len = len;
    std::memcpy(m.word, word, static_cast<size_t>(len));
    return m.kw;
}

void Reader::controlWord()
{
    char word[33];
    int len = 0;
    // The whole word is consumed, but only its first 32 letters are looked up.
    while (m_p < m_end && isLetter(*m_p)) {
        if (len < 32)
            word[len++] = *m_p;
        ++m_p;
    }
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    // A '-' belongs to the parameter only when a digit follows it.
    if (m_p < m_end && *m_p == '-' && m_end - m_p > 1 && isDigit(m_p[1])) {
        negative = true;
        ++m_p;
    }
    while (m_p < m_end && isDigit(*m_p)) {
        hasParam = true;
        // Saturates at 0x7fffffff, so the parameter always fits an int, also when negated.
        value = std::min<qint64>(value * 10 + (*m_p - '0'), 0x7fffffff);
        ++m_p;
    }
    // A single space ends the word and is no text.
    if (m_p < m_end && *m_p == ' ')
        ++m_p;
    // Before the first '{' control words are read and dropped.
    if (m_stack.empty())
        return;
    const int param = static_cast<int>(negative ? -value : value);
    const Kw kw = lookUp(word, len);
    if (m_star) {
        m_star = false;
        switch (kw) {
        case Kw::ListTable:
        case Kw::ListOverrideTable:
        case Kw::Pn:
        case Kw::Ud:
        case Kw::FldRslt:
            break;
        default:
            skipGroup();
            closeGroup();
            return;
        }
    }
    if (kw == Kw::Bin) {
        // Binary data outside a skipped destination: never text.
        const qint64 n = hasParam && !negative ? value : 0;
        m_p += std::min<qint64>(n, m_end - m_p);
        return;
    }
    if (kw != Kw::U && m_ucSkip > 0) {
        // A control word inside the fallback of \u counts as one skipped character.
        --m_ucSkip;
        return;
    }
    keyword(kw, hasParam, param);
}

void Reader::controlSymbol()
{
    // run has checked that a byte follows the backslash.
    const char c = *m_p++;
    if (m_stack.empty())
        return;
    switch (c) {
    case '\'': {
        // \' needs two more bytes; a file ending inside one stops reading.
        if (m_end - m_p < 2) {
            m_p = m_end;
            return;
        }
        const int hi = hexValue(m_p[0]);
        const int lo = hexValue(m_p[1]);
        // An invalid pair is left in place and read as text afterwards.
        if (hi < 0 || lo < 0)
            return;
        m_p += 2;
        textByte(static_cast<unsigned char>(hi * 16 + lo));
        return;
    }
    case '*':
        m_star = true;
        return;
    case '\\':
    case '{':
    case '}':
        textByte(static_cast<unsigned char>(c));
        return;
    case '~':
        text(u'\u00A0');
        return;
    case '-':
        text(u'\u00AD');
        return;
    case '_':
        text(u'\u2011');
        return;
    case '\r':
    case '\n':
        // A backslash before a raw line break ends a paragraph.
        keyword(Kw::Par, false, 0);
        return;
    case '\t':
        text(u'\t');
        return;
    default:
        // Other control symbols are ignored.
        return;
    }
}

void Reader::keyword(Kw kw, bool hasParam, int param)
{
    Group& g = top();
    // Toggles are on without a parameter or with a non-zero one: \b turns bold on, \b0 off.
    const bool on = !hasParam || param != 0;
    switch (kw) {
    case Kw::None:
    case Kw::Rtf:
    case Kw::Field:
    case Kw::Bin:
        return;
    case Kw::Skip:
        // skipGroup reads up to and including the current group's '}' and closeGroup pops that
        // group, so a skip word anywhere in a group drops the rest of it.
        skipGroup();
        closeGroup();
        return;
    case Kw::FontTable:
        destination(Dest::FontTable);
        return;
    case Kw::ColorTable:
        destination(Dest::ColorTable);
        // A new colour table replaces the old one; cached formats refer to old colours.
        m_colors.clear();
        m_colorSet = false;
        m_formats.clear();
        return;
    case Kw::ListTable:
        destination(Dest::ListTable);
        return;
    case Kw::List:
        // \list counts only inside \listtable and starts with an empty level array.
        if (g.dest == Dest::ListTable) {
            destination(Dest::List);
            m_levels = {};
            m_levelIndex = -1;
            m_listId = 0;
        }
        return;
    case Kw::ListLevel:
        if (g.dest == Dest::List) {
            destination(Dest::ListLevel);
            // Each \listlevel advances the index, so the n-th level of a list fills entry n - 1.
            ++m_levelIndex;
        }
        return;
    case Kw::ListOverrideTable:
        destination(Dest::ListOverrideTable);
        return;
    case Kw::ListOverride:
        if (g.dest == Dest::ListOverrideTable) {
            destination(Dest::ListOverride);
            m_overrideLs = m_overrideList = 0;
        }
        return;
    case Kw::Pn:
        // \pn is read only in body text and starts as decimal; elsewhere its group is dropped.
        if (g.dest == Dest::Text) {
            destination(Dest::Pn);
            m_pnStyle = QTextListFormat::ListDecimal;
        } else {
            skipGroup();
            closeGroup();
        }
        return;
    case Kw::Upr:
        if (g.dest == Dest::Text)
            destination(Dest::Upr);
        return;
    case Kw::Ud:
        if (g.dest == Dest::Upr)
            destination(Dest::Text);
        return;
    case Kw::FldRslt:
        // Field instructions are in the skip list, so only the result shows.
        return; // a field's result is text like any other
    case Kw::Deff:
        m_deff = param;
        // Cached formats resolved the old default font.
        m_formats.clear();
        return;
    case Kw::F:
        // In the font table \f starts a new entry and stores the previous one if no ';' did;
        // elsewhere it selects a font by number.
        if (g.dest == Dest::FontTable) {
            if (!m_fontNamed && !m_fontName.trimmed().isEmpty() &&
                m_fonts.size() < kMaxTableEntries)
                m_fonts.insert(m_fontId, m_fontName.trimmed());
            m_fontId = param;
            m_fontName.clear();
            m_fontNamed = false;
        } else {
            setChar([&](CharState& s) { s.font = param; });
        }
        return;
    case Kw::Red:
        // Each component is clamped to 0..255 and marks the colour as set.
        m_red = std::clamp(param, 0, 255);
        m_colorSet = true;
        return;
    case Kw::Green:
        m_green = std::clamp(param, 0, 255);
        m_colorSet = true;
        return;
    case Kw::Blue:
        m_blue = std::clamp(param, 0, 255);
        m_colorSet = true;
        return;
    case Kw::ListId:
        if (g.dest == Dest::List)
            m_listId = param;
        else if (g.dest == Dest::ListOverride)
            m_overrideList = param;
        return;
    case Kw::LevelNfc:
        // Only the first nine levels are kept.
        if (g.dest == Dest::ListLevel && m_levelIndex >= 0 && m_levelIndex < 9)
            m_levels[static_cast<size_t>(m_levelIndex)] = param;
        return;
    case Kw::Ls:
        // Inside an override \ls names it; elsewhere it links the paragraph to that override.
        if (g.dest == Dest::ListOverride)
            m_overrideLs = param;
        else
            g.para.ls = param;
        return;
    case Kw::Ilvl:
        g.para.ilvl = std::clamp(param, 0, 8);
        return;
    case Kw::Plain:
        // Back to defaults, hidden off and the \deff font included.
        setChar([&](CharState& s) { s = CharState{}; });
        return;
    case Kw::B:
        setChar([&](CharState& s) { s.bold = on; });
        return;
    case Kw::I:
        setChar([&](CharState& s) { s.italic = on; });
        return;
    case Kw::Ul:
        setChar([&](CharState& s) { s.underline = on; });
        return;
    case Kw::UlNone:
        setChar([&](CharState& s) { s.underline = false; });
        return;
    case Kw::Strike:
        setChar([&](CharState& s) { s.strike = on; });
        return;
    case Kw::Fs:
        setChar([&](CharState& s) {
            // Zero, negative or missing gives the default 24; the ceiling 3276 is 1638 pt.
            s.halfPoints = hasParam && param > 0 ? std::min(param, 3276) : 24;
        });
        return;
    case Kw::Cf:
        // A negative index becomes 0, automatic colour.
        setChar([&](CharState& s) { s.fg = std::max(param, 0); });
        return;
    case Kw::Cb:
    case Kw::Highlight:
        setChar([&](CharState& s) { s.bg = std::max(param, 0); });
        return;
    case Kw::Super:
        setChar([&](CharState& s) { s.vAlign = on ? 1 : 0; });
        return;
    case Kw::Sub:
        setChar([&](CharState& s) { s.vAlign = on ? 2 : 0; });
        return;
    case Kw::NoSuperSub:
        setChar([&](CharState& s) { s.vAlign = 0; });
        return;
    case Kw::V:
        setChar([&](CharState& s) { s.hidden = on; });
        return;
    case Kw::Uc:
        // Clamped to 0..8 and kept in the group, so it ends with it.
        g.uc = std::clamp(param, 0, 8);
        return;
    case Kw::U: {
        const char16_t ch = static_cast<char16_t>(param < 0 ? param + 65536 : param);
        text(ch);
        m_ucSkip = g.uc;
        return;
    }
    case Kw::Pard:
        // Resets paragraph properties only, list membership included.
        g.para = ParaState{};
        return;
    case Kw::Ql:
        g.para.align = 0;
        return;
    case Kw::Qc:
        g.para.align = 1;
        return;
    case Kw::Qr:
        g.para.align = 2;
        return;
    case Kw::Qj:
        g.para.align = 3;
        return;
    case Kw::Li:
        // Indents are clamped to -31680..31680 twips, spacing below to 0..31680.
        g.para.li = std::clamp(param, -31680, 31680);
        return;
    case Kw::Ri:
        g.para.ri = std::clamp(param, -31680, 31680);
        return;
    case Kw::Fi:
        g.para.fi = std::clamp(param, -31680, 31680);
        return;
    case Kw::Sb:
        g.para.sb = std::clamp(param, 0, 31680);
        return;
    case Kw::Sa:
        g.para.sa = std::clamp(param, 0, 31680);
        return;
    case Kw::PnLvlBlt:
        // A bullet level stays a bullet: the decimal words below do not override it, so
        // \pnlvlblt\pndec gives a disc.
        if (g.dest == Dest::Pn)
            m_pnStyle = QTextListFormat::ListDisc;
        return;
    case Kw::PnLvlBody:
    case Kw::PnLvl:
    case Kw::PnDec:
        if (g.dest == Dest::Pn && m_pnStyle != QTextListFormat::ListDisc)
            m_pnStyle = QTextListFormat::ListDecimal;
        return;
    case Kw::PnUcRm:
        if (g.dest == Dest::Pn)
            m_pnStyle = QTextListFormat::ListUpperRoman;
        return;
    case Kw::PnLcRm:
        if (g.dest == Dest::Pn)
            m_pnStyle = QTextListFormat::ListLowerRoman;
        return;
    case Kw::PnUcLtr:
        if (g.dest == Dest::Pn)
            m_pnStyle = QTextListFormat::ListUpperAlpha;
        return;
    case Kw::PnLcLtr:
        if (g.dest == Dest::Pn)
            m_pnStyle = QTextListFormat::ListLowerAlpha;
        return;
    case Kw::Par:
        // \par and \row end a paragraph only in body text and drop a pending cell tab, so a row's
        // last cell leaves no trailing tab: A\cell B\cell\row gives A, tab, B.
        if (g.dest == Dest::Text) {
            m_cellPending = false;
            endParagraph();
        }
        return;
    case Kw::Sect:
        // Ends a paragraph only when it has text, so a \par right before \sect does not add an
        // empty one.
        if (g.dest == Dest::Text && m_blockHasText)
            endParagraph();
        return;
    case Kw::Row:
        if (g.dest == Dest::Text) {
            m_cellPending = false;
            endParagraph();
        }
        return;
    case Kw::Cell:
        // The tab between cells is written only when text follows, in text or plainRun.
        if (g.dest == Dest::Text)
            m_cellPending = true;
        return;
    case Kw::Line:
        // U+2028 is a line break inside the block, not a new paragraph.
        text(u'\u2028');
        return;
    case Kw::Tab:
        text(u'\t');
        return;
    case Kw::EmDash:
        text(u'\u2014');
        return;
    case Kw::EnDash:
        text(u'\u2013');
        return;
    case Kw::Bullet:
        text(u'\u2022');
        return;
    case Kw::LQuote:
        text(u'\u2018');
        return;
    case Kw::RQuote:
        text(u'\u2019');
        return;
    case Kw::LDblQuote:
        text(u'\u201C');
        return;
    case Kw::RDblQuote:
        text(u'\u201D');
        return;
    case Kw::EmSpace:
        text(u'\u2003');
        return;
    case Kw::EnSpace:
        text(u'\u2002');
        return;
    case Kw::QmSpace:
        text(u'\u2005');
        return;
    }
}

// A byte of text in the code page of the document.
void Reader::textByte(unsigned char byte)
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    text(Cp1252::toUnicode(byte));
}

void Reader::text(char16_t ch)
{
    Group& g = top();
    switch (g.dest) {
    case Dest::Text:
        // Hidden text, control characters other than tab, U+FFFC and U+FEFF are dropped before any
        // mark, so they leave no run behind.
        if (g.chr.hidden)
            return;
        if (ch < 0x20 && ch != u'\t')
            return;
        if (ch == 0xFFFC || ch == 0xFEFF)
            return;
        // Marked before appending, so the new character lies in a run of the current state.
        mark();
        // A pending cell tab goes in front of the next cell's text.
        if (m_cellPending) {
            m_cellPending = false;
            m_run.append(u'\t');
        }
        if (ch == 0x2029) {
            endParagraph();
            return;
        }
        m_run.append(QChar(ch));
        m_blockHasText = true;
        // Tells build to scan the text for unpaired surrogates.
        if (QChar::isSurrogate(ch))
            m_surrogates = true;
        return;
    case Dest::FontTable:
        // ';' ends an entry: the trimmed name is stored if not empty and the table is not full.
        if (ch == u';') {
            if (!m_fontName.trimmed().isEmpty() && m_fonts.size() < kMaxTableEntries)
                m_fonts.insert(m_fontId, m_fontName.trimmed());
            m_fontName.clear();
            m_fontNamed = true;
            m_formats.clear();
        } else if (m_fontName.size() < kMaxNameLength && ch >= 0x20) {
            m_fontName.append(QChar(ch));
        }
        return;
    case Dest::ColorTable:
        if (ch == u';') {
            // An entry past kMaxTableEntries is dropped, yet its components are still reset.
            if (m_colors.size() < static_cast<size_t>(kMaxTableEntries))
                m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
            m_formats.clear();
        }
        return;
    default:
        return;
    }
}

// A stretch of literal bytes: the common case, taken without per-byte dispatch.
void Reader::plainRun()
{
    if (m_ucSkip > 0 || !takesText()) {
        const unsigned char b = static_cast<unsigned char>(*m_p++);
        if (b == '\t')
            text(u'\t');
        else
            textByte(b);
        return;
    }
    // The state cannot change inside the run, which stops at every backslash and brace, so one
    // mark covers it.
    mark();
    if (m_cellPending) {
        m_cellPending = false;
        m_run.append(u'\t');
    }
    m_blockHasText = true;
    // Printable ASCII other than the three RTF specials: taken as it stands.
    static constexpr auto literal = [] {
        std::array<bool, 256> t{};
        for (int b = 0x20; b < 0x80; ++b)
            t[static_cast<size_t>(b)] = b != '\\' && b != '{' && b != '}';
        return t;
    }();
    const char* start = m_p;
    // Literal stretches are appended in one piece; the loop stops at a backslash or brace and
    // leaves it for run.
    while (m_p < m_end) {
        while (m_p < m_end && literal[static_cast<unsigned char>(*m_p)])
            ++m_p;
        if (m_p >= m_end)
            break;
        const unsigned char b = static_cast<unsigned char>(*m_p);
        if (b == '\\' || b == '{' || b == '}')
            break;
        ++m_p;
        // Flush the plain ASCII stretch, then take the special byte.
        if (m_p - 1 > start)
            m_run.append(QLatin1StringView(start, m_p - 1 - start));
        start = m_p;
        // A tab is kept, bytes from 0x80 are decoded through the code page, other control bytes
        // such as CR and LF are dropped.
        if (b == '\t')
            m_run.append(u'\t');
        else if (b >= 0x80)
            m_run.append(QChar(Cp1252::toUnicode(b)));
        // other control bytes (CR, LF, ...) are no text
    }
    if (m_p > start)
        m_run.append(QLatin1StringView(start, m_p - start));
}

QTextCharFormat Reader::charFormat(const CharState& s)
{
    // Cached per state. A font of -1 means \deff, and a number absent from the table sets no
    // family; colours apply only for indices from 1 that exist and are valid.
    for (const auto& [state, format] : m_formats)
        if (state == s)
            return format;
    if (m_formats.size() >= 64)
        m_formats.clear();
    QTextCharFormat f;
    const int font = s.font >= 0 ? s.font : m_deff;
    const auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd() && !it->isEmpty())
        f.setFontFamilies(QStringList{*it});
    // Half points to points: 24 gives 12.
    f.setFontPointSize(s.halfPoints / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    if (s.fg > 0 && static_cast<size_t>(s.fg) < m_colors.size() && m_colors[s.fg].isValid())
        f.setForeground(m_colors[s.fg]);
    if (s.bg > 0 && static_cast<size_t>(s.bg) < m_colors.size() && m_colors[s.bg].isValid())
        f.setBackground(m_colors[s.bg]);
    if (s.vAlign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.vAlign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    m_formats.emplace_back(s, f);
    return f;
}

// Notes the state the text appended next is in.
void Reader::mark()
{
    const CharState& s = top().chr;
    // Nothing to do when the last mark already has this state; when no text followed the last
    // mark, its state is replaced, so no run is zero length.
    if (!m_marks.empty() && m_states[static_cast<size_t>(m_marks.back().state)] == s)
        return;
    const int index = stateIndex(s);
    if (!m_marks.empty() && m_marks.back().start == m_run.size())
        m_marks.back().state = index;
    else
        m_marks.push_back({m_run.size(), index});
}

int Reader::stateIndex(const CharState& s)
{
    // Most documents use a handful of states; look at the recent ones first.
    for (size_t i = m_states.size(); i-- > 0 && i + 64 >= m_states.size();)
        if (m_states[i] == s)
            return static_cast<int>(i);
    m_states.push_back(s);
    return static_cast<int>(m_states.size() - 1);
}

void Reader::endParagraph()
{
    // Records the paragraph's state and the character state at its end, marks so the separator
    // carries that state, then appends U+2029, which insertText turns into a block boundary.
    m_paras.push_back({top().para, stateIndex(top().chr), !m_blockHasText});
    mark();
    m_run.append(QChar::ParagraphSeparator);
    m_blockHasText = false;
}

// The last paragraph has no \par of its own: it takes the formatting in force at the end.
void Reader::finish()
{
    // A second call, after the document group closed, finds the stack empty and does nothing.
    if (m_stack.empty())
        return;
    // Unclosed groups of a truncated file are dropped, so the last paragraph takes the document
    // group's state.
    m_stack.resize(1);
    m_paras.push_back({top().para, stateIndex(top().chr), !m_blockHasText});
    build();
    // Emptied so any later call sees the empty stack and does nothing.
    m_stack.clear();
}

// Inserts the whole text in the most used character format, then formats the runs in other
// formats and the paragraphs that are not plain: far fewer document operations than one
// insertion per run.
void Reader::build()
{
    // A lone surrogate from a damaged \u pair is no character. Only \u gives surrogates: the
    // text is scanned when one came.
    char16_t* const text = m_surrogates ? reinterpret_cast<char16_t*>(m_run.data()) : nullptr;
    const qsizetype size = m_surrogates ? m_run.size() : 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Masking with 0xF800 picks out the range 0xD800..0xDFFF; a high surrogate followed by a
        // low one is skipped as a pair, any other becomes U+FFFD.
        if ((text[i] & 0xF800) != 0xD800)
            continue;
        if (QChar::isHighSurrogate(text[i]) && i + 1 < size && QChar::isLowSurrogate(text[i + 1])) {
            ++i;
            continue;
        }
        text[i] = QChar::ReplacementCharacter;
    }
    // Characters per state, separators included.
    std::vector<qsizetype> used(m_states.size(), 0);
    for (size_t i = 0; i < m_marks.size(); ++i) {
        const qsizetype end = i + 1 < m_marks.size() ? m_marks[i + 1].start : m_run.size();
        used[static_cast<size_t>(m_marks[i].state)] += end - m_marks[i].start;
    }
    // The most used state; on a tie max_element picks the lowest index. It is -1 only without
    // marks, and then m_run is empty, since every append follows a mark, so it is never used as an
    // index.
    const int base =
        used.empty() ? -1
                     : static_cast<int>(std::max_element(used.begin(), used.end()) - used.begin());
    if (!m_run.isEmpty())
        m_cursor.insertText(m_run, charFormat(m_states[static_cast<size_t>(base)]));
    QTextCursor c(&m_doc);
    for (size_t i = 0; i < m_marks.size(); ++i) {
        const qsizetype end = i + 1 < m_marks.size() ? m_marks[i + 1].start : m_run.size();
        // Runs in the base format are already right; empty runs are skipped.
        if (m_marks[i].state == base || end <= m_marks[i].start)
            continue;
        c.setPosition(static_cast<int>(m_marks[i].start));
        c.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
        c.setCharFormat(charFormat(m_states[static_cast<size_t>(m_marks[i].state)]));
    }

    // A list of indent 1 adds this width, so it is taken off the \li margin, down to 0, to keep
    // list text where the file put it.
    const qreal indentWidth = m_doc.indentWidth();
    int listIndex = -1;
    int listStyle = 0;
    int listLs = 0;
    bool prevInList = false;
    QTextBlock block = m_doc.begin();
    // The i-th paragraph record goes with the i-th block; the loop stops when either runs out.
    for (size_t i = 0; i < m_paras.size() && block.isValid(); ++i, block = block.next()) {
        const ParaState& p = m_paras[i].para;
        int style = 0;
        // \ls goes through the override table to the list's number format at the paragraph's
        // level; an unknown override or list gives a disc. A \pn style counts only without \ls.
        if (p.ls > 0) {
            const auto o = m_overrides.constFind(p.ls);
            const auto l =
                o == m_overrides.constEnd() ? m_listNfc.constEnd() : m_listNfc.constFind(*o);
            style = l == m_listNfc.constEnd() ? int(QTextListFormat::ListDisc)
                                              : int(styleOfNfc((*l)[static_cast<size_t>(p.ilvl)]));
        } else if (p.pnStyle != 0) {
            style = p.pnStyle;
        }
        // A number format of 255 gives ListStyleUndefined, and the paragraph is then no list item.
        const bool inList = style != 0 && style != QTextListFormat::ListStyleUndefined;

        // Only what differs from a plain paragraph is set.
        QTextBlockFormat bf;
        switch (p.align) {
        case 1:
            bf.setAlignment(Qt::AlignHCenter);
            break;
        case 2:
            bf.setAlignment(Qt::AlignRight);
            break;
        case 3:
            bf.setAlignment(Qt::AlignJustify);
            break;
        default:
            break;
        }
        // Twips divided by 15: \li720 gives 48.
        qreal left = p.li / 15.0;
        if (inList)
            left = std::max<qreal>(0, left - indentWidth);
        if (left != 0)
            bf.setLeftMargin(left);
        if (p.ri)
            bf.setRightMargin(p.ri / 15.0);
        if (p.fi)
            bf.setTextIndent(p.fi / 15.0);
        if (p.sb)
            bf.setTopMargin(p.sb / 15.0);
        if (p.sa)
            bf.setBottomMargin(p.sa / 15.0);

        // A cursor only for the paragraphs that are not plain: most are.
        const bool charFormatDue =
            m_paras[i].empty && (i == 0 || m_paras[i].endState != m_paras[i - 1].endState);
        // A plain paragraph needs no cursor; it also ends any list, so the next list paragraph
        // starts a new one.
        if (!inList && bf.propertyCount() == 0 && !charFormatDue) {
            prevInList = false;
            continue;
        }
        QTextCursor bc(block);
        // Consecutive list paragraphs with the same style and \ls join one QTextList through its
        // object index; otherwise a new list is created, so two \ls1 paragraphs followed by an
        // \ls2 one give two lists.
        auto* list = listIndex >= 0 && inList && prevInList
                         ? qobject_cast<QTextList*>(m_doc.object(listIndex))
                         : nullptr;
        if (inList && prevInList && list && listStyle == style && listLs == p.ls) {
            bf.setObjectIndex(listIndex);
            bc.setBlockFormat(bf);
        } else if (inList) {
            // Margins are applied before createList makes the block the new list's first item.
            if (bf.propertyCount() > 0)
                bc.setBlockFormat(bf);
            QTextListFormat lf;
            lf.setStyle(static_cast<QTextListFormat::Style>(style));
            // Indent 1 for every list, whatever the level; the level only chooses the number
            // format.
            lf.setIndent(1);
            listIndex = bc.createList(lf)->objectIndex();
            listStyle = style;
            listLs = p.ls;
        } else if (bf.propertyCount() > 0) {
            bc.setBlockFormat(bf);
        }
        prevInList = inList;
        // An empty paragraph takes the character format in force at its end.
        if (charFormatDue)
            bc.setBlockCharFormat(charFormat(m_states[static_cast<size_t>(m_paras[i].endState)]));
    }
}

} // namespace

void readRtf(QTextDocument& document, const QByteArray& bytes)
{
    // Undo is off while the reader builds the document, so loading records no undo steps; the
    // previous setting is restored afterwards.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    Reader reader(document, bytes);
    reader.run();
    document.setUndoRedoEnabled(undo);
}

} // namespace velor

#include "text/RtfWriter.h"

#include "platform/Cp1252.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace velor {
namespace {

// What a run looks like, resolved against the document's default font.
struct RunProps {
    int font = -1; // font table index
    int halfPoints = -1;
    int fg = -1; // colour table index, 0 = automatic
    int bg = -1;
    int vAlign = -1;
    int bold = -1, italic = -1, underline = -1, strike = -1;
    bool image = false; // a picture: not written
    bool operator==(const RunProps&) const = default;
};

// The opening control words of a paragraph format, and whether a delimiter is due.
struct ParaHeader {
    QByteArray bytes;
    bool pendingSpace = true;
    bool perBlock = false; // numbered: the number differs from block to block
};

int twips(qreal pixels)
{
    return static_cast<int>(std::nearbyint(pixels * 15.0));
}

} // namespace

// The RTF rules shared by both ways in: a document's blocks and fragments, or paragraphs and
// runs handed over one by one (RtfTextWriter). Fonts and colours enter their tables in the
// order of first use.
class RtfEncoder {
public:
    explicit RtfEncoder(const QFont& defaultFont) : m_default(defaultFont)
    {
        m_colors.append(QColor()); // index 0: automatic
    }

    // The properties of a character format known by `index` (a document's format index or a
    // handle of RtfTextWriter), resolved once.
    const RunProps& props(int index, const QTextCharFormat& format);
    RunProps resolve(const QTextCharFormat& format);
    void switchTo(const RunProps& next);
    void text(QStringView text);
    // Opening words of a paragraph (the cached header of its format when not numbered).
    ParaHeader header(const QTextBlockFormat& format, const QTextList* list,
                      const QTextBlock& block, qreal indentWidth);
    void startParagraph(const ParaHeader& header);
    // Ends a paragraph and starts the next.
    void paragraphBreak();
    // Header, font and colour tables in front of the body: the whole RTF text.
    QByteArray finish();
    void reserve(qsizetype bytes) { m_body.reserve(bytes); }

    std::vector<std::optional<ParaHeader>> headers;

private:
    int fontIndex(const QString& family);
    int colorIndex(const QBrush& brush);
    void word(const char* w, int value);
    void word(const char* w);

    QFont m_default;
    QByteArray m_body;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QColor> m_colors;
    QHash<QRgb, int> m_colorIndex;
    std::vector<std::optional<RunProps>> m_cache;
    RunProps m_state;
    bool m_pendingSpace = false; // a control word was written: a delimiting blank is due
};

namespace {

// Walks a document's blocks and fragments.
class Writer {
public:
    explicit Writer(const QTextDocument& document) : m_doc(document), m_enc(document.defaultFont())
    {
    }

    QByteArray run();

private:
    void paragraph(const QTextBlock& block, qsizetype position);

    const QTextDocument& m_doc;
    RtfEncoder m_enc;
    QString m_text; // the document's text: fragments are read from it by position
};

} // namespace

void RtfEncoder::word(const char* w, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_body.append('\\').append(w).append(digits, end - digits);
    m_pendingSpace = true;
}

void RtfEncoder::word(const char* w)
{
    m_body.append('\\').append(w);
    m_pendingSpace = true;
}

int RtfEncoder::fontIndex(const QString& family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int index = static_cast<int>(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

int RtfEncoder::colorIndex(const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush)
        return 0;
    const QRgb rgb = brush.color().rgb();
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    const int index = static_cast<int>(m_colors.size());
    m_colors.append(QColor(rgb));
    m_colorIndex.insert(rgb, index);
    return index;
}

RunProps RtfEncoder::resolve(const QTextCharFormat& format)
{
    const QFont f = format.font().resolve(m_default);
    RunProps p;
    p.image = format.isImageFormat();
    QString family = f.families().value(0);
    if (family.isEmpty())
        family = f.family();
    p.font = fontIndex(family);
    qreal points = f.pointSizeF();
    if (points <= 0 && f.pixelSize() > 0)
        points = f.pixelSize() * 0.75;
    if (points <= 0)
        points = 12;
    p.halfPoints = std::max(1, static_cast<int>(std::nearbyint(points * 2)));
    p.bold = f.weight() >= QFont::DemiBold ? 1 : 0;
    p.italic = f.italic() ? 1 : 0;
    p.underline = f.underline() ? 1 : 0;
    p.strike = f.strikeOut() ? 1 : 0;
    p.fg = format.hasProperty(QTextFormat::ForegroundBrush) ? colorIndex(format.foreground()) : 0;
    p.bg = format.hasProperty(QTextFormat::BackgroundBrush) ? colorIndex(format.background()) : 0;
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        p.vAlign = 1;
        break;
    case QTextCharFormat::AlignSubScript:
        p.vAlign = 2;
        break;
    default:
        p.vAlign = 0;
        break;
    }
    return p;
}

const RunProps& RtfEncoder::props(int index, const QTextCharFormat& format)
{
    const auto i = static_cast<size_t>(std::max(index, 0));
    if (i >= m_cache.size())
        m_cache.resize(i + 1);
    if (!m_cache[i])
        m_cache[i] = resolve(format);
    return *m_cache[i];
}

// The control words of a format change are gathered on the stack and appended in one piece.
void RtfEncoder::switchTo(const RunProps& n)
{
    if (n == m_state)
        return;
    char buffer[192]; // at most nine words of at most 21 bytes
    char* out = buffer;
    auto put = [&](const char* w) {
        *out++ = '\\';
        while (*w)
            *out++ = *w++;
    };
    auto putNumber = [&](const char* w, int value) {
        put(w);
        out = std::to_chars(out, buffer + sizeof buffer, value).ptr;
    };
    RunProps& s = m_state;
    if (n.font != s.font)
        putNumber("f", n.font);
    if (n.halfPoints != s.halfPoints)
        putNumber("fs", n.halfPoints);
    if (n.bold != s.bold)
        n.bold ? put("b") : putNumber("b", 0);
    if (n.italic != s.italic)
        n.italic ? put("i") : putNumber("i", 0);
    if (n.underline != s.underline)
        n.underline ? put("ul") : put("ulnone");
    if (n.strike != s.strike)
        n.strike ? put("strike") : putNumber("strike", 0);
    if (n.fg != s.fg)
        putNumber("cf", n.fg);
    if (n.bg != s.bg)
        putNumber("highlight", n.bg);
    if (n.vAlign != s.vAlign)
        put(n.vAlign == 1 ? "super" : n.vAlign == 2 ? "sub" : "nosupersub");
    s = n;
    if (out != buffer) {
        m_body.append(buffer, out - buffer);
        m_pendingSpace = true;
    }
}

void RtfEncoder::text(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    // Written straight into the buffer: at most 10 bytes per character ("\\u-32768?").
    const qsizetype old = m_body.size();
    m_body.resize(old + text.size() * 10 + 1);
    char* const begin = m_body.data();
    char* out = begin + old;
    bool pending = m_pendingSpace; // a local: writes through `out` cannot alias it
    auto control = [&](const char* w) {
        *out++ = '\\';
        while (*w)
            *out++ = *w++;
        pending = true;
    };
    // Printable ASCII other than the three RTF specials is copied as it stands.
    static constexpr auto literal = [] {
        std::array<bool, 128> t{};
        for (int c = 0x20; c < 0x80; ++c)
            t[static_cast<size_t>(c)] = c != '\\' && c != '{' && c != '}';
        return t;
    }();
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c >= 0x20 && c < 0x80) {
            if (pending) {
                *out++ = ' ';
                pending = false;
            }
            if (!literal[c])
                *out++ = '\\';
            *out++ = static_cast<char>(c);
            while (p < end && *p < 0x80 && literal[*p])
                *out++ = static_cast<char>(*p++);
            continue;
        }
        switch (c) {
        case u'\t':
            control("tab");
            continue;
        case 0x2028:
            control("line");
            continue;
        case 0x2029:
            control("par");
            continue;
        case 0x00A0:
            control("~");
            pending = false;
            continue;
        case 0x00AD:
            control("-");
            pending = false;
            continue;
        case 0x2011:
            control("_");
            pending = false;
            continue;
        case QChar::ObjectReplacementCharacter:
            continue; // pictures are not written
        default:
            break;
        }
        if (c < 0x20)
            continue;
        const unsigned char b = Cp1252::fromUnicode(c);
        if (b >= 0x80) {
            *out++ = '\\';
            *out++ = '\'';
            *out++ = hex[b >> 4];
            *out++ = hex[b & 15];
        } else {
            *out++ = '\\';
            *out++ = 'u';
            out = std::to_chars(out, out + 6, static_cast<int>(static_cast<qint16>(c))).ptr;
            *out++ = '?';
        }
        pending = false;
    }
    m_body.resize(out - begin);
    m_pendingSpace = pending;
}

ParaHeader RtfEncoder::header(const QTextBlockFormat& bf, const QTextList* list,
                              const QTextBlock& block, qreal indentWidth)
{
    ParaHeader h;
    QByteArray saved;
    saved.swap(m_body);
    const bool pending = m_pendingSpace;
    word("pard");
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        word("qc");
    else if (a & Qt::AlignRight)
        word("qr");
    else if (a & Qt::AlignJustify)
        word("qj");
    qreal left = bf.leftMargin();
    if (list)
        left += list->format().indent() * indentWidth;
    if (const int fi = twips(bf.textIndent()))
        word("fi", fi);
    if (const int li = twips(left))
        word("li", li);
    if (const int ri = twips(bf.rightMargin()))
        word("ri", ri);
    if (const int sb = twips(bf.topMargin()))
        word("sb", sb);
    if (const int sa = twips(bf.bottomMargin()))
        word("sa", sa);
    if (list) {
        const char* kind = nullptr;
        switch (list->format().style()) {
        case QTextListFormat::ListDecimal:
            kind = "pndec";
            break;
        case QTextListFormat::ListLowerAlpha:
            kind = "pnlcltr";
            break;
        case QTextListFormat::ListUpperAlpha:
            kind = "pnucltr";
            break;
        case QTextListFormat::ListLowerRoman:
            kind = "pnlcrm";
            break;
        case QTextListFormat::ListUpperRoman:
            kind = "pnucrm";
            break;
        default:
            break;
        }
        if (kind) {
            const int number = list->itemNumber(block) + 1;
            m_body.append("{\\pntext ").append(list->itemText(block).toLatin1()).append("\\tab}");
            m_body.append("{\\*\\pn\\pnlvlbody\\").append(kind);
            m_body.append("\\pnstart").append(QByteArray::number(number));
            m_body.append("\\pnindent0{\\pntxta .}}");
            h.perBlock = true;
        } else {
            m_body.append("{\\pntext \\'95\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb \\'95}}");
        }
        m_pendingSpace = false;
    }
    h.bytes = m_body;
    h.pendingSpace = m_pendingSpace;
    saved.swap(m_body);
    m_pendingSpace = pending;
    return h;
}

void RtfEncoder::startParagraph(const ParaHeader& header)
{
    m_body.append(header.bytes);
    m_pendingSpace = header.pendingSpace;
}

void RtfEncoder::paragraphBreak()
{
    m_body.append("\\par\r\n");
    m_pendingSpace = false;
}

QByteArray RtfEncoder::finish()
{
    QByteArray out;
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl");
    if (m_fonts.isEmpty())
        m_fonts.append(m_default.family());
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out.append("{\\f").append(QByteArray::number(i)).append("\\fnil\\fcharset0 ");
        QByteArray saved;
        saved.swap(m_body);
        m_pendingSpace = false;
        QString name = m_fonts.at(i);
        name.remove(u';');
        text(name);
        saved.swap(m_body);
        out.append(saved).append(";}");
    }
    out.append("}\r\n{\\colortbl ;");
    for (qsizetype i = 1; i < m_colors.size(); ++i) {
        const QColor& c = m_colors.at(i);
        out.append("\\red").append(QByteArray::number(c.red()));
        out.append("\\green").append(QByteArray::number(c.green()));
        out.append("\\blue").append(QByteArray::number(c.blue())).append(';');
    }
    out.append("}\r\n\\viewkind4\\uc1");
    // The header goes in front of the body within the body's own buffer: no second copy of a
    // document-sized array.
    const qsizetype header = out.size();
    const qsizetype body = m_body.size();
    m_body.resize(header + body);
    char* const data = m_body.data();
    std::memmove(data + header, data, static_cast<size_t>(body));
    std::memcpy(data, out.constData(), static_cast<size_t>(header));
    m_body.append("}\r\n");
    return std::move(m_body);
}

namespace {

// `position` is where the block starts in m_text.
void Writer::paragraph(const QTextBlock& block, qsizetype position)
{
    // Paragraphs of one format share their opening words.
    const auto fi = static_cast<size_t>(std::max(block.blockFormatIndex(), 0));
    auto& headers = m_enc.headers;
    if (fi >= headers.size())
        headers.resize(fi + 1);
    const auto header = [&] {
        return m_enc.header(block.blockFormat(), block.textList(), block, m_doc.indentWidth());
    };
    if (!headers[fi])
        headers[fi] = header();
    if (headers[fi]->perBlock)
        m_enc.startParagraph(header());
    else
        m_enc.startParagraph(*headers[fi]);
    bool empty = true;
    const QStringView all(m_text);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const qsizetype length = fragment.length();
        const qsizetype start = position;
        position += length;
        const RunProps& p = m_enc.props(fragment.charFormatIndex(), fragment.charFormat());
        if (p.image)
            continue;
        m_enc.switchTo(p);
        if (start + length <= all.size())
            m_enc.text(all.sliced(start, length));
        else
            m_enc.text(fragment.text()); // not expected: the counted position went astray
        empty = false;
    }
    if (empty)
        m_enc.switchTo(m_enc.resolve(block.charFormat()));
}

QByteArray Writer::run()
{
    // Fragments are taken from the document's text in one piece rather than one string each,
    // and block positions are counted rather than looked up.
    m_text = m_doc.toRawText();
    m_enc.reserve(qsizetype(m_doc.characterCount()) * 2 + 4096);
    bool first = true;
    qsizetype position = 0;
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        if (!first)
            m_enc.paragraphBreak();
        first = false;
        paragraph(b, position);
        position += b.length();
    }
    return m_enc.finish();
}

} // namespace

QByteArray writeRtf(const QTextDocument& document)
{
    return Writer(document).run();
}

RtfTextWriter::RtfTextWriter(const QFont& defaultFont)
    : m_enc(std::make_unique<RtfEncoder>(defaultFont))
{
    m_formats.emplace_back(); // handle 0: the first paragraph's format until it is set
    m_enc->headers.emplace_back(m_enc->header(QTextBlockFormat(), nullptr, QTextBlock(), 0));
    m_enc->startParagraph(*m_enc->headers.front());
}

RtfTextWriter::~RtfTextWriter() = default;

int RtfTextWriter::addFormat(const QTextCharFormat& format)
{
    m_formats.push_back(format);
    return static_cast<int>(m_formats.size()) - 1;
}

void RtfTextWriter::reserve(qsizetype bytes)
{
    m_enc->reserve(bytes);
}

void RtfTextWriter::endParagraph()
{
    if (m_empty)
        m_enc->switchTo(m_enc->props(m_blockFormat, m_formats[static_cast<size_t>(m_blockFormat)]));
}

void RtfTextWriter::insertBlock(int format)
{
    endParagraph();
    m_enc->paragraphBreak();
    m_enc->startParagraph(*m_enc->headers.front());
    m_blockFormat = format;
    m_empty = true;
}

void RtfTextWriter::insertText(QStringView text, int format)
{
    const QTextCharFormat& cf = m_formats[static_cast<size_t>(format)];
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* piece = begin;
    auto run = [&](const char16_t* to) {
        if (to == piece)
            return;
        const RunProps& p = m_enc->props(format, cf);
        if (p.image)
            return;
        m_enc->switchTo(p);
        m_enc->text(QStringView(piece, to));
        m_empty = false;
    };
    // Line breaks, paragraph separators and frame marks start paragraphs, as in a document.
    for (const char16_t* c = begin; c < end; ++c) {
        const char16_t u = *c;
        if (u != u'\r' && u != u'\n' && u != 0x2029 && u != 0xFDD0 && u != 0xFDD1)
            continue;
        run(c);
        if (u == u'\r' && c + 1 < end && c[1] == u'\n')
            ++c;
        insertBlock(format);
        piece = c + 1;
    }
    run(end);
}

QByteArray RtfTextWriter::finish()
{
    endParagraph();
    return m_enc->finish();
}

} // namespace velor

/*
 * Converts hint text between the CR LF text of an edit field and up to eight stored pieces, with
 * each piece measured in Windows-1252 bytes. A "|" typed by the user reads back as a line break,
 * because JoinHintText cannot tell it from a stored one.
 */
#include "assessment/HintText.h"

#include "platform/Cp1252.h"

namespace velor {

HintPieces SplitHintText(const QString& text)
{
    // Work on the Windows-1252 form, so that a piece is measured as it is stored.
    const QByteArray in = Cp1252::encode(text);
    QByteArray flat;
    flat.reserve(in.size());
    // CR becomes "|" and LF (10) is dropped, so "a\r\nb" becomes "a|b"; a tab becomes a blank, and
    // any other byte of 20 or below is dropped.
    for (const char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            flat.append('|');
        else if (c == '\t')
            flat.append(' ');
        else if (c > 20)
            flat.append(ch);
    }
    HintPieces pieces;
    for (int i = 0; i < 8; ++i) {
        // Piece i starts at byte i x 250: 600 bytes fill pieces 0..2 with 250, 250 and 100 bytes,
        // and pieces 3..7 keep their default.
        const qsizetype from = qsizetype(i) * kHintPieceLength;
        if (from >= flat.size())
            break;
        pieces[static_cast<size_t>(i)] = Cp1252::decode(flat.mid(from, kHintPieceLength));
    }
    return pieces;
}

QString JoinHintText(const HintPieces& pieces)
{
    QString text;
    for (const QString& p : pieces)
        text += p;
    text.replace(u'|', QStringLiteral("\r\n"));
    return text;
}

} // namespace velor

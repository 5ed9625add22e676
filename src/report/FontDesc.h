#pragma once

#include <QColor>
#include <QString>

class QFont;

namespace velor::report {

// Style bits of a font as settings files store them.
enum FontStyleBits : int { StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeout = 8 };

// Windows colour integers as settings files store them: red in the lowest byte; values with
// the top byte 0xFF are system colours.
inline constexpr int clWindowText = static_cast<int>(0xFF000008u);
inline constexpr int clWindow = static_cast<int>(0xFF000005u);
inline constexpr int clBtnFace = static_cast<int>(0xFF00000Fu);
inline constexpr int clGrayText = static_cast<int>(0xFF000011u);
inline constexpr int clSilver = 0xC0C0C0;
inline constexpr int clGray = 0x808080;
inline constexpr int clWhite = 0xFFFFFF;
inline constexpr int clBlack = 0x000000;

// The colour a stored value draws in print. System colours are drawn as fixed colours
// (window text black, window white, button face #F0F0F0, grey text #808080; any other
// system colour black).
QColor ColorFromWin(int value);
// The stored value of a colour (never a system colour).
int WinFromColor(const QColor& color);

// A font as the settings files and the reports describe it. The colour keeps the stored
// value, so a system colour is written back as it was read.
struct TFontDesc {
    int Color = clWindowText;
    QString Name = QStringLiteral("Arial");
    int Size = 10;
    int Style = 0; // FontStyleBits

    bool bold() const { return Style & StyleBold; }
    bool italic() const { return Style & StyleItalic; }
    bool underline() const { return Style & StyleUnderline; }
    bool strikeout() const { return Style & StyleStrikeout; }
    bool operator==(const TFontDesc&) const = default;
};

// The font a description draws with: the stored name resolved, the given point size (the
// description's own when left out) and the four style bits.
QFont FontFromDesc(const TFontDesc& desc, double pointSize);
QFont FontFromDesc(const TFontDesc& desc);
// Takes a chosen font's family, point size (rounded, at least 1) and style bits into the
// description; its colour stays.
void TakeFont(TFontDesc& desc, const QFont& font);

} // namespace velor::report

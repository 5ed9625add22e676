/*
 * Converts between the colour integers and font descriptions of settings files and the Qt colours
 * and fonts drawn in print. ColorFromWin and WinFromColor map the byte order both ways,
 * FontFromDesc builds a QFont from a description, and TakeFont copies a chosen QFont back.
 */
#include "report/FontDesc.h"

#include "platform/FontNames.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace velor::report {

QColor ColorFromWin(int value)
{
    const quint32 v = static_cast<quint32>(value);
    // A top byte of 0xFF marks a system colour whose low byte picks the fixed colour, so it is
    // never split into channels.
    if ((v & 0xFF000000u) == 0xFF000000u) {
        switch (v & 0xFFu) {
        case 0x05: return QColor(255, 255, 255);
        case 0x0F: return QColor(0xF0, 0xF0, 0xF0);
        case 0x11: return QColor(0x80, 0x80, 0x80);
        default: return QColor(0, 0, 0);
        }
    }
    // Red sits in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int WinFromColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QFont FontFromDesc(const TFontDesc& desc, double pointSize)
{
    QFont f = FontFromStoredName(desc.Name, pointSize);
    f.setBold(desc.bold());
    f.setItalic(desc.italic());
    f.setUnderline(desc.underline());
    f.setStrikeOut(desc.strikeout());
    return f;
}

QFont FontFromDesc(const TFontDesc& desc)
{
    return FontFromDesc(desc, desc.Size);
}

void TakeFont(TFontDesc& desc, const QFont& font)
{
    desc.Name = font.family();
    // A size of 0.4 pt rounds to 0 and is raised to 1, and 10.5 rounds to 11.
    desc.Size = std::max(1, static_cast<int>(std::lround(font.pointSizeF())));
    desc.Style = (font.bold() ? StyleBold : 0) | (font.italic() ? StyleItalic : 0) |
                 (font.underline() ? StyleUnderline : 0) | (font.strikeOut() ? StyleStrikeout : 0);
}

} // namespace velor::report

#include "gui/protocol/FontField.h"

#include "platform/FontNames.h"
#include "platform/Services.h"
#include "report/GridSetup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace velor {

using report::TFontDesc;

FontField::FontField(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Field") + name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Panel = new QLabel(this);
    Panel->setObjectName(QStringLiteral("Panel") + name);
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setAutoFillBackground(true);
    Panel->setMinimumWidth(110);
    Panel->setFixedHeight(34);
    BtnFont = new QPushButton(QStringLiteral("Schrift..."), this);
    BtnFont->setObjectName(QStringLiteral("Btn") + name);
    BtnColor = new QPushButton(QStringLiteral("Farbe..."), this);
    BtnColor->setObjectName(QStringLiteral("Btn") + name + QStringLiteral("Farbe"));
    row->addWidget(Panel, 1);
    row->addWidget(BtnFont);
    row->addWidget(BtnColor);
    connect(BtnFont, &QPushButton::clicked, this, &FontField::BtnFontClick);
    connect(BtnColor, &QPushButton::clicked, this, &FontField::BtnColorClick);
    show();
}

void FontField::setFont(const TFontDesc& font)
{
    m_font = font;
    show();
}

void FontField::show()
{
    QFont f = FontFromStoredName(m_font.Name, std::min(m_font.Size, 16));
    f.setBold(m_font.bold());
    f.setItalic(m_font.italic());
    f.setUnderline(m_font.underline());
    f.setStrikeOut(m_font.strikeout());
    Panel->setFont(f);
    Panel->setText(QStringLiteral(" ") + report::FontPanelText(m_font));
    Panel->setStyleSheet(
        QStringLiteral("color: %1;").arg(report::ColorFromWin(m_font.Color).name()));
}

void FontField::BtnFontClick()
{
    QFont initial = FontFromStoredName(m_font.Name, m_font.Size);
    initial.setBold(m_font.bold());
    initial.setItalic(m_font.italic());
    initial.setUnderline(m_font.underline());
    initial.setStrikeOut(m_font.strikeout());
    const auto chosen = services().fontDialog(initial);
    if (!chosen)
        return;
    m_font.Name = chosen->family();
    m_font.Size = std::max(1, static_cast<int>(std::lround(chosen->pointSizeF())));
    m_font.Style = (chosen->bold() ? report::StyleBold : 0) |
                   (chosen->italic() ? report::StyleItalic : 0) |
                   (chosen->underline() ? report::StyleUnderline : 0) |
                   (chosen->strikeOut() ? report::StyleStrikeout : 0);
    show();
    Q_EMIT changed();
}

void FontField::BtnColorClick()
{
    const auto chosen = services().colorDialog(report::ColorFromWin(m_font.Color));
    if (!chosen)
        return;
    m_font.Color = report::WinFromColor(*chosen);
    show();
    Q_EMIT changed();
}

ColorField::ColorField(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Field") + name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Panel = new QLabel(this);
    Panel->setObjectName(QStringLiteral("Panel") + name);
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setFixedSize(60, 22);
    BtnColor = new QPushButton(QStringLiteral("Farbe..."), this);
    BtnColor->setObjectName(QStringLiteral("Btn") + name);
    row->addWidget(Panel);
    row->addWidget(BtnColor);
    row->addStretch(1);
    connect(BtnColor, &QPushButton::clicked, this, &ColorField::BtnColorClick);
    setColor(0);
}

void ColorField::setColor(int winColor)
{
    m_color = winColor;
    Panel->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #808080;")
                             .arg(report::ColorFromWin(winColor).name()));
}

void ColorField::BtnColorClick()
{
    const auto chosen = services().colorDialog(report::ColorFromWin(m_color));
    if (!chosen)
        return;
    setColor(report::WinFromColor(*chosen));
    Q_EMIT changed();
}

} // namespace velor

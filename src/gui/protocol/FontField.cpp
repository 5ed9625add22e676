/*
 * Two small Qt widgets edit one font description and one colour of a print format. FontField keeps
 * a TFontDesc in m_font. setFont and both dialog buttons change m_font and then call show(), which
 * repaints the label panel with the font's own face, its panel text and its colour. ColorField
 * keeps a colour integer in m_color and paints it as the panel's background. In both widgets a
 * dialog that returns no value changes nothing, and changed() is emitted only after the stored
 * value and the panel have been updated.
 */
#include "gui/protocol/FontField.h"

#include "platform/Services.h"
#include "report/GridSetup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace velor {

using report::TFontDesc;

// The object names are built from `name`: Field<name>, Panel<name>, Btn<name> and Btn<name>Farbe.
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
    // Paints the default m_font so that the panel is not blank before a caller uses setFont.
    show();
}

void FontField::setFont(const TFontDesc& font)
{
    m_font = font;
    show();
}

void FontField::show()
{
    // The size passed for the sample is capped at 16, so a Size of 24 is drawn at 16 and a Size of
    // 10 stays 10. This keeps the sample inside the panel's fixed 34-pixel height.
    Panel->setFont(report::FontFromDesc(m_font, std::min(m_font.Size, 16)));
    Panel->setText(QStringLiteral(" ") + report::FontPanelText(m_font));
    // The text colour comes from a style sheet, converted from m_font.Color by
    // report::ColorFromWin.
    Panel->setStyleSheet(
        QStringLiteral("color: %1;").arg(report::ColorFromWin(m_font.Color).name()));
}

void FontField::BtnFontClick()
{
    // The dialog starts at the current font. An empty result, as on cancel, returns before m_font,
    // the panel or changed() are touched.
    const auto chosen = services().fontDialog(report::FontFromDesc(m_font));
    if (!chosen)
        return;
    // m_font is updated before show() and the signal, so a listener reading fontDesc() already
    // sees the new font.
    report::TakeFont(m_font, *chosen);
    show();
    Q_EMIT changed();
}

void FontField::BtnColorClick()
{
    const auto chosen = services().colorDialog(report::ColorFromWin(m_font.Color));
    if (!chosen)
        return;
    // The chosen QColor is stored back as an integer through WinFromColor, the inverse of the
    // ColorFromWin call used to open the dialog.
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
    // Gives the swatch a defined colour before any caller sets one; m_color is already 0.
    setColor(0);
}

void ColorField::setColor(int winColor)
{
    m_color = winColor;
    // The fixed grey border keeps the swatch visible when the colour matches the dialog
    // background.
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

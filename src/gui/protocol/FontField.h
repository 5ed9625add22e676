#pragma once

#include "report/FontDesc.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace velor {

// A font of a print format: a sample panel showing name and size in the font itself, and
// the buttons "Schrift..." and "Farbe..." that change it through the font and colour dialogs.
class FontField : public QWidget {
    Q_OBJECT
public:
    // `name` is the stem of the component names: Panel<name>, Btn<name>, Btn<name>Farbe.
    FontField(const QString& name, QWidget* parent = nullptr);

    void setFont(const report::TFontDesc& font);
    const report::TFontDesc& fontDesc() const { return m_font; }

    QLabel* Panel;
    QPushButton* BtnFont;
    QPushButton* BtnColor;

public Q_SLOTS:
    void BtnFontClick();
    void BtnColorClick();

Q_SIGNALS:
    void changed();

private:
    void show();
    report::TFontDesc m_font;
};

// A colour of a print format: a swatch and the button "Farbe...".
class ColorField : public QWidget {
    Q_OBJECT
public:
    ColorField(const QString& name, QWidget* parent = nullptr);

    void setColor(int winColor);
    int color() const { return m_color; }

    QLabel* Panel;
    QPushButton* BtnColor;

public Q_SLOTS:
    void BtnColorClick();

Q_SIGNALS:
    void changed();

private:
    int m_color = 0;
};

} // namespace velor

#pragma once

#include "report/FontDesc.h"
#include "report/GridSetup.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velor {

// Fills a printer list of a print dialog: the system's printers, the program's current
// printer chosen (else the default printer, else the first); disabled when there is none.
void FillPrinterList(QComboBox* box);

// The page, font, grid, header and footer controls that both table print dialogs share
// ("Seite einrichten"): orientation, margins (5..99 mm, turned with the paper, checked
// against the page), the table, header and footer font panels with their font and colour
// buttons, the grid colour, header and footer text, switch and alignment.
class PageLayoutPanel : public QWidget {
    Q_OBJECT
public:
    explicit PageLayoutPanel(bool withGridSwitch, QWidget* parent = nullptr);

    // Sets everything without messages or change signals.
    void setOrientationAndMargins(bool portrait, const report::Margins& margins);
    // Paper size index (the page dimensions follow the current orientation); margins that
    // no longer fit the page are corrected with the usual message.
    void setPaperSize(int index);
    QSize pageMm() const { return m_page; }
    bool portrait() const;
    report::Margins margins() const;
    // Runs the margin check on all four margins (after a page change).
    void checkAllMargins();

    void setFonts(const report::TFontDesc& table, const report::TFontDesc& header,
                  const report::TFontDesc& footer);
    report::TFontDesc tableFont() const { return m_fonts[0]; }
    report::TFontDesc headerFont() const { return m_fonts[1]; }
    report::TFontDesc footerFont() const { return m_fonts[2]; }
    void setGrid(bool print, int color);
    bool printGrid() const;
    int gridColor() const { return m_gridColor; }
    void setHeader(const QString& text, bool inactive, int align);
    void setFooter(const QString& text, bool inactive, int align);
    QString headerText() const;
    bool headerInactive() const;
    int headerAlign() const;
    QString footerText() const;
    bool footerInactive() const;
    int footerAlign() const;

    QRadioButton* RadioHochformat;
    QRadioButton* RadioQuerformat;
    QSpinBox* SpinEditLinks;
    QSpinBox* SpinEditRechts;
    QSpinBox* SpinEditOben;
    QSpinBox* SpinEditUnten;
    QLabel* PanelTabFont;
    QPushButton* BtnTabFont;
    QPushButton* BtnTabColor;
    QCheckBox* CheckBoxPrintGrid = nullptr;
    QLabel* PanelGridColor;
    QPushButton* BtnGridColor;
    QLineEdit* EditKopfleiste;
    QCheckBox* CheckBoxKeineKopfleiste;
    QRadioButton* RadioKopfLinks;
    QRadioButton* RadioKopfMitte;
    QRadioButton* RadioKopfRechts;
    QLabel* PanelKopfFont;
    QPushButton* BtnKopfFont;
    QPushButton* BtnKopfColor;
    QLineEdit* EditFussleiste;
    QCheckBox* CheckBoxKeineFussleiste;
    QRadioButton* RadioFussLinks;
    QRadioButton* RadioFussMitte;
    QRadioButton* RadioFussRechts;
    QLabel* PanelFussFont;
    QPushButton* BtnFussFont;
    QPushButton* BtnFussColor;

Q_SIGNALS:
    void changed();

private:
    void orientationClicked(bool toPortrait);
    void marginChanged(report::MarginEdge edge);
    void showMargins(const report::Margins& m);
    void showFont(int which);
    void fontClicked(int which);
    void colorClicked(int which);
    void gridColorClicked();
    void updateHeaderFooterEnabled();

    report::TFontDesc m_fonts[3];
    int m_gridColor = report::clGray;
    QSize m_page{210, 297};
    int m_paper = report::kPaperA4;
    bool m_portrait = true;
    bool m_quiet = false;
};

} // namespace velor

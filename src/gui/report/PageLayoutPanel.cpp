/*
 * Builds the page setup controls shared by the table print dialogs and keeps them in step with a
 * small model: orientation, paper index, page size in mm, three font descriptors and a grid
 * colour. Callers fill the panel through the set methods and read it back through the getters;
 * user edits go through private handlers that validate, update the model and emit changed. The
 * m_quiet flag lets showMargins write the spin boxes without their valueChanged signals re-running
 * the margin check. Of the set methods, only setPaperSize runs that check and so can emit changed.
 * FillPrinterList is a free helper for the printer combo box.
 */
#include "gui/report/PageLayoutPanel.h"

#include "platform/FontNames.h"
#include "platform/Services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velor {

// Picks the entry in three steps: the current printer if it is listed, else the default printer
// name, else index 0. With names {A, B}, a current C and default B it selects 1; with no names it
// selects -1 and disables the box.
void FillPrinterList(QComboBox* box)
{
    const QStringList names = services().printerNames();
    box->clear();
    box->addItems(names);
    QString current = currentPrinter().printerName;
    if (current.isEmpty() || !names.contains(current))
        current = services().defaultPrinterName();
    const int index = names.indexOf(current);
    box->setCurrentIndex(index >= 0 ? index : (names.isEmpty() ? -1 : 0));
    box->setEnabled(!names.isEmpty());
}

using report::MarginEdge;
using report::Margins;
using report::TFontDesc;

namespace {

// Sets the Qt object name and returns the widget, so creating, naming and assigning fit in one
// expression.
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Margin spin box limited to kMarginMin..kMarginMax, with a millimetre suffix.
QSpinBox* marginSpin(const char* name, QWidget* parent)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(report::kMarginMin, report::kMarginMax);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

} // namespace

// withGridSwitch decides whether CheckBoxPrintGrid is created; without it the member stays null
// and printGrid reports true.
PageLayoutPanel::PageLayoutPanel(bool withGridSwitch, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageLayoutPanel"));
    auto* layout = new QVBoxLayout(this);

    auto* pageBox = new QGroupBox(QStringLiteral("Seite"), this);
    auto* pg = new QGridLayout(pageBox);
    RadioHochformat = named(new QRadioButton(QStringLiteral("Hochformat"), pageBox), "RadioHochformat");
    RadioQuerformat = named(new QRadioButton(QStringLiteral("Querformat"), pageBox), "RadioQuerformat");
    RadioHochformat->setChecked(true);
    pg->addWidget(RadioHochformat, 0, 0);
    pg->addWidget(RadioQuerformat, 0, 1);
    SpinEditLinks = marginSpin("SpinEditLinks", pageBox);
    SpinEditRechts = marginSpin("SpinEditRechts", pageBox);
    SpinEditOben = marginSpin("SpinEditOben", pageBox);
    SpinEditUnten = marginSpin("SpinEditUnten", pageBox);
    pg->addWidget(new QLabel(QStringLiteral("Rand links:"), pageBox), 1, 0);
    pg->addWidget(SpinEditLinks, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("Rand rechts:"), pageBox), 1, 2);
    pg->addWidget(SpinEditRechts, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("Rand oben:"), pageBox), 2, 0);
    pg->addWidget(SpinEditOben, 2, 1);
    pg->addWidget(new QLabel(QStringLiteral("Rand unten:"), pageBox), 2, 2);
    pg->addWidget(SpinEditUnten, 2, 3);
    layout->addWidget(pageBox);

    // Builds one font row: a framed label that previews the font, then the font and colour
    // buttons. The new widgets reach the members through the reference parameters.
    auto fontRow = [this](QGridLayout* g, int row, QLabel*& panel, QPushButton*& font,
                          QPushButton*& color, const char* panelName, const char* fontName,
                          const char* colorName, QWidget* box) {
        panel = named(new QLabel(box), panelName);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(180);
        font = named(new QPushButton(QStringLiteral("Schrift..."), box), fontName);
        color = named(new QPushButton(QStringLiteral("Farbe..."), box), colorName);
        g->addWidget(panel, row, 0, 1, 2);
        g->addWidget(font, row, 2);
        g->addWidget(color, row, 3);
    };

    auto* tabBox = new QGroupBox(QStringLiteral("Tabelle"), this);
    auto* tg = new QGridLayout(tabBox);
    fontRow(tg, 0, PanelTabFont, BtnTabFont, BtnTabColor, "PanelTabFont", "BtnTabFont", "BtnTabColor", tabBox);
    if (withGridSwitch) {
        CheckBoxPrintGrid = named(new QCheckBox(QStringLiteral("Gitterlinien drucken"), tabBox), "CheckBoxPrintGrid");
        tg->addWidget(CheckBoxPrintGrid, 1, 0);
    }
    PanelGridColor = named(new QLabel(tabBox), "PanelGridColor");
    PanelGridColor->setFrameShape(QFrame::StyledPanel);
    PanelGridColor->setAutoFillBackground(true);
    PanelGridColor->setMinimumWidth(40);
    BtnGridColor = named(new QPushButton(QStringLiteral("Gitterfarbe..."), tabBox), "BtnGridColor");
    tg->addWidget(PanelGridColor, 1, 1);
    tg->addWidget(BtnGridColor, 1, 2);
    layout->addWidget(tabBox);

    // Builds the header or footer box: text edit and off switch in row 0, the three alignment
    // radios in their own QButtonGroup with centre preselected in row 1, and a font row in row 2.
    auto lineBox = [&](const QString& title, const char* editName, const char* checkName,
                       const QString& checkText, QLineEdit*& edit, QCheckBox*& off,
                       QRadioButton*& l, QRadioButton*& m, QRadioButton*& r, const char* ln,
                       const char* mn, const char* rn, QLabel*& panel, QPushButton*& font,
                       QPushButton*& color, const char* pn, const char* fn, const char* cn) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        edit = named(new QLineEdit(box), editName);
        off = named(new QCheckBox(checkText, box), checkName);
        g->addWidget(edit, 0, 0, 1, 3);
        g->addWidget(off, 0, 3);
        l = named(new QRadioButton(QStringLiteral("links"), box), ln);
        m = named(new QRadioButton(QStringLiteral("zentriert"), box), mn);
        r = named(new QRadioButton(QStringLiteral("rechts"), box), rn);
        auto* group = new QButtonGroup(box);
        group->addButton(l);
        group->addButton(m);
        group->addButton(r);
        m->setChecked(true);
        g->addWidget(l, 1, 0);
        g->addWidget(m, 1, 1);
        g->addWidget(r, 1, 2);
        fontRow(g, 2, panel, font, color, pn, fn, cn, box);
        layout->addWidget(box);
    };
    lineBox(QStringLiteral("Kopfleiste"), "EditKopfleiste", "CheckBoxKeineKopfleiste",
            QStringLiteral("Keine Kopfleiste"), EditKopfleiste, CheckBoxKeineKopfleiste, RadioKopfLinks,
            RadioKopfMitte, RadioKopfRechts, "RadioKopfLinks", "RadioKopfMitte", "RadioKopfRechts",
            PanelKopfFont, BtnKopfFont, BtnKopfColor, "PanelKopfFont", "BtnKopfFont", "BtnKopfColor");
    lineBox(QStringLiteral("Fussleiste"), "EditFussleiste", "CheckBoxKeineFussleiste",
            QStringLiteral("Keine Fussleiste"), EditFussleiste, CheckBoxKeineFussleiste, RadioFussLinks,
            RadioFussMitte, RadioFussRechts, "RadioFussLinks", "RadioFussMitte", "RadioFussRechts",
            PanelFussFont, BtnFussFont, BtnFussColor, "PanelFussFont", "BtnFussFont", "BtnFussColor");
    layout->addStretch(1);

    // clicked fires only on a user click or click(), not on setChecked, so
    // setOrientationAndMargins can check these buttons without running orientationClicked.
    connect(RadioHochformat, &QRadioButton::clicked, this, [this] { orientationClicked(true); });
    connect(RadioQuerformat, &QRadioButton::clicked, this, [this] { orientationClicked(false); });
    // valueChanged also fires on setValue, which is why showMargins raises m_quiet before writing
    // these boxes.
    connect(SpinEditLinks, &QSpinBox::valueChanged, this, [this] { marginChanged(MarginEdge::Left); });
    connect(SpinEditRechts, &QSpinBox::valueChanged, this, [this] { marginChanged(MarginEdge::Right); });
    connect(SpinEditOben, &QSpinBox::valueChanged, this, [this] { marginChanged(MarginEdge::Top); });
    connect(SpinEditUnten, &QSpinBox::valueChanged, this, [this] { marginChanged(MarginEdge::Bottom); });
    connect(BtnTabFont, &QPushButton::clicked, this, [this] { fontClicked(0); });
    connect(BtnKopfFont, &QPushButton::clicked, this, [this] { fontClicked(1); });
    connect(BtnFussFont, &QPushButton::clicked, this, [this] { fontClicked(2); });
    connect(BtnTabColor, &QPushButton::clicked, this, [this] { colorClicked(0); });
    connect(BtnKopfColor, &QPushButton::clicked, this, [this] { colorClicked(1); });
    connect(BtnFussColor, &QPushButton::clicked, this, [this] { colorClicked(2); });
    connect(BtnGridColor, &QPushButton::clicked, this, [this] { gridColorClicked(); });
    // toggled also fires on programmatic changes, so setHeader and setFooter regrey the controls
    // through this connection as well.
    connect(CheckBoxKeineKopfleiste, &QCheckBox::toggled, this, [this] { updateHeaderFooterEnabled(); });
    connect(CheckBoxKeineFussleiste, &QCheckBox::toggled, this, [this] { updateHeaderFooterEnabled(); });
    // textEdited, unlike textChanged, is not emitted by setText, so setHeader and setFooter emit
    // no changed.
    for (QLineEdit* e : {EditKopfleiste, EditFussleiste})
        connect(e, &QLineEdit::textEdited, this, [this] { Q_EMIT changed(); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             CheckBoxKeineKopfleiste, CheckBoxKeineFussleiste, RadioKopfLinks, RadioKopfMitte,
             RadioKopfRechts, RadioFussLinks, RadioFussMitte, RadioFussRechts})
        connect(b, &QAbstractButton::clicked, this, [this] { Q_EMIT changed(); });
    if (CheckBoxPrintGrid)
        connect(CheckBoxPrintGrid, &QCheckBox::clicked, this, [this] { Q_EMIT changed(); });
    // Runs after every widget exists, since showFont reads the header and footer switches; neither
    // call emits changed.
    setFonts(TFontDesc(), TFontDesc(), TFontDesc());
    setGrid(true, report::clGray);
}

// Saves and restores the previous flag instead of clearing it, so a call nested inside another
// quiet section leaves that section quiet.
void PageLayoutPanel::showMargins(const Margins& m)
{
    const bool quiet = m_quiet;
    m_quiet = true;
    SpinEditLinks->setValue(m.left);
    SpinEditRechts->setValue(m.right);
    SpinEditOben->setValue(m.top);
    SpinEditUnten->setValue(m.bottom);
    m_quiet = quiet;
}

// Stores the orientation before recomputing m_page so the page matches it; the margins are shown
// without a check, so the values are not tested against the new page.
void PageLayoutPanel::setOrientationAndMargins(bool portrait, const Margins& margins)
{
    m_portrait = portrait;
    RadioHochformat->setChecked(portrait);
    RadioQuerformat->setChecked(!portrait);
    m_page = report::PaperSizeMm(m_paper, portrait);
    showMargins(margins);
}

// Unlike setOrientationAndMargins, this checks all four margins against the new page, which can
// show messages and emits changed once per edge.
void PageLayoutPanel::setPaperSize(int index)
{
    m_paper = index;
    m_page = report::PaperSizeMm(index, m_portrait);
    checkAllMargins();
}

bool PageLayoutPanel::portrait() const { return m_portrait; }

Margins PageLayoutPanel::margins() const
{
    return Margins{SpinEditLinks->value(), SpinEditRechts->value(), SpinEditOben->value(),
                   SpinEditUnten->value()};
}

// Each marginChanged call re-reads all four boxes, so a correction on one edge is seen by the
// checks of the later edges.
void PageLayoutPanel::checkAllMargins()
{
    for (MarginEdge e : {MarginEdge::Left, MarginEdge::Right, MarginEdge::Top, MarginEdge::Bottom})
        marginChanged(e);
}

// Clicking the already checked button also emits clicked; the early return stops the margins from
// being turned a second time.
void PageLayoutPanel::orientationClicked(bool toPortrait)
{
    if (toPortrait == m_portrait)
        return;
    // The margins are turned from the boxes before m_portrait and m_page change, then shown
    // quietly and checked against the turned page.
    const Margins turned = report::TurnMargins(margins(), !toPortrait);
    m_portrait = toPortrait;
    m_page = report::PaperSizeMm(m_paper, toPortrait);
    showMargins(turned);
    checkAllMargins();
    Q_EMIT changed();
}

// CheckMargin gets a modifiable copy of all four margins plus the edge and page size. When it
// returns a message, that message is shown and the copy is written back quietly, so any change it
// made reaches the boxes without a second check. changed is emitted whether or not a message came.
void PageLayoutPanel::marginChanged(MarginEdge edge)
{
    if (m_quiet)
        return;
    Margins m = margins();
    if (const auto message = report::CheckMargin(m, edge, m_page)) {
        services().messageBox(*message, MsgIcon::Error, MsgButtons::Ok);
        showMargins(m);
    }
    Q_EMIT changed();
}

// which selects 0 table, 1 header, 2 footer; it indexes both the panel and m_fonts.
void PageLayoutPanel::showFont(int which)
{
    QLabel* panel = which == 0 ? PanelTabFont : (which == 1 ? PanelKopfFont : PanelFussFont);
    const TFontDesc& f = m_fonts[which];
    panel->setFont(report::FontFromDesc(f));
    const QString text = report::FontPanelText(f);
    panel->setText(text);
    panel->setToolTip(text + u'|');
    // A switched-off header or footer keeps its font in the preview but is drawn in grey 0x808080
    // instead of its own colour.
    const bool off = (which == 1 && CheckBoxKeineKopfleiste->isChecked()) ||
                     (which == 2 && CheckBoxKeineFussleiste->isChecked());
    const QColor color = off ? QColor(0x80, 0x80, 0x80) : report::ColorFromWin(f.Color);
    panel->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void PageLayoutPanel::setFonts(const TFontDesc& table, const TFontDesc& header, const TFontDesc& footer)
{
    m_fonts[0] = table;
    m_fonts[1] = header;
    m_fonts[2] = footer;
    for (int i = 0; i < 3; ++i)
        showFont(i);
}

// Seeds the dialog with the stored name, size, bold and italic. A cancelled dialog (empty result)
// leaves the descriptor unchanged and emits nothing; TakeFont writes into f, which refers to the
// m_fonts entry itself.
void PageLayoutPanel::fontClicked(int which)
{
    TFontDesc& f = m_fonts[which];
    QFont initial = FontFromStoredName(f.Name, f.Size);
    initial.setBold(f.bold());
    initial.setItalic(f.italic());
    const auto chosen = services().fontDialog(initial);
    if (!chosen)
        return;
    report::TakeFont(f, *chosen);
    showFont(which);
    Q_EMIT changed();
}

// Colours are stored in the descriptor's Win form and converted to QColor only for the dialog and
// the display.
void PageLayoutPanel::colorClicked(int which)
{
    const auto chosen = services().colorDialog(report::ColorFromWin(m_fonts[which].Color));
    if (!chosen)
        return;
    m_fonts[which].Color = report::WinFromColor(*chosen);
    showFont(which);
    Q_EMIT changed();
}

// Only the colour is kept in a member; the print switch lives in the check box, when it exists.
void PageLayoutPanel::setGrid(bool print, int color)
{
    if (CheckBoxPrintGrid)
        CheckBoxPrintGrid->setChecked(print);
    m_gridColor = color;
    PanelGridColor->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(report::ColorFromWin(color).name()));
}

// Without the grid switch the user has no way to turn printing off, so this reports true.
bool PageLayoutPanel::printGrid() const { return !CheckBoxPrintGrid || CheckBoxPrintGrid->isChecked(); }

void PageLayoutPanel::gridColorClicked()
{
    const auto chosen = services().colorDialog(report::ColorFromWin(m_gridColor));
    if (!chosen)
        return;
    // Passes the current switch state so that only the colour changes.
    setGrid(printGrid(), report::WinFromColor(*chosen));
    Q_EMIT changed();
}

// align 0 is left, 2 right and any other value centre, so an align of 5 reads back through
// headerAlign as 1. updateHeaderFooterEnabled is called directly because toggled does not fire
// when the switch already had that state.
void PageLayoutPanel::setHeader(const QString& text, bool inactive, int align)
{
    EditKopfleiste->setText(text);
    CheckBoxKeineKopfleiste->setChecked(inactive);
    (align == 0 ? RadioKopfLinks : align == 2 ? RadioKopfRechts : RadioKopfMitte)->setChecked(true);
    updateHeaderFooterEnabled();
}

// Same mapping and reasoning as setHeader, for the footer controls.
void PageLayoutPanel::setFooter(const QString& text, bool inactive, int align)
{
    EditFussleiste->setText(text);
    CheckBoxKeineFussleiste->setChecked(inactive);
    (align == 0 ? RadioFussLinks : align == 2 ? RadioFussRechts : RadioFussMitte)->setChecked(true);
    updateHeaderFooterEnabled();
}

QString PageLayoutPanel::headerText() const { return EditKopfleiste->text(); }
bool PageLayoutPanel::headerInactive() const { return CheckBoxKeineKopfleiste->isChecked(); }
// Inverse of the mapping in setHeader; returns 1 whenever neither left nor right is checked.
int PageLayoutPanel::headerAlign() const
{
    return RadioKopfLinks->isChecked() ? 0 : (RadioKopfRechts->isChecked() ? 2 : 1);
}
QString PageLayoutPanel::footerText() const { return EditFussleiste->text(); }
bool PageLayoutPanel::footerInactive() const { return CheckBoxKeineFussleiste->isChecked(); }
int PageLayoutPanel::footerAlign() const
{
    return RadioFussLinks->isChecked() ? 0 : (RadioFussRechts->isChecked() ? 2 : 1);
}

// Enables the text, radios and buttons of the header or footer while its off switch is clear, then
// redraws both font panels so their grey matches the switches.
void PageLayoutPanel::updateHeaderFooterEnabled()
{
    const bool header = !CheckBoxKeineKopfleiste->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EditKopfleiste, RadioKopfLinks, RadioKopfMitte,
                                                      RadioKopfRechts, BtnKopfFont, BtnKopfColor})
        w->setEnabled(header);
    const bool footer = !CheckBoxKeineFussleiste->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EditFussleiste, RadioFussLinks, RadioFussMitte,
                                                      RadioFussRechts, BtnFussFont, BtnFussColor})
        w->setEnabled(footer);
    showFont(1);
    showFont(2);
}

} // namespace velor

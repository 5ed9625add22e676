// Construction and layout of the protocol print-format dialog; the behaviour is in
// TFProtokollDlgLogic.cpp.
#include "gui/protocol/TFProtokollDlg.h"

#include "gui/common/DirtyMarker.h"
#include "gui/common/ScreenSize.h"
#include "gui/protocol/FontField.h"
#include "gui/protocol/PictureCell.h"
#include "report/GridSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velor {

namespace {

// Sets the object name from a Latin-1 literal and returns the same typed pointer, so a widget can
// be created and named in one assignment.
template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Builds a spin box for lo to hi with an optional suffix.
QSpinBox* spin(QWidget* parent, const QString& name, int lo, int hi,
               const QString& suffix = QString())
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    if (!suffix.isEmpty())
        s->setSuffix(suffix);
    // Caps the width at 120 so that AllNonFixedFieldsGrow, set in the constructor, does not
    // stretch spin boxes across the form.
    s->setMaximumWidth(120);
    return s;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QLineEdit* edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// A tab's page inside a scroll area, so that small screens still reach every control.
QWidget* scrolled(QWidget* page, const char* name)
{
    // setWidgetResizable lets the page follow the area's width, and scrolling appears only when
    // the area is smaller than the page's minimum size. The area, not the page, carries the tab's
    // object name.
    auto* area = new QScrollArea;
    area->setObjectName(QString::fromLatin1(name));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}

// The array is indexed by Cell. The header cells take 0 to 2 and the footer cells 3 to 5, which
// matches `(header ? 0 : 3) + c` in buildHeaderFooterTab; "QS" comes last.
const char* const kCellNames[TFProtokollDlg::CellCount] = {"KL", "KM", "KR", "FL",
                                                           "FM", "FR", "QS"};

} // namespace

// Order matters: every control is built first, then connectChanges finds them all through
// findChildren, and updateDependencies finally sets the enabled state for the initial values.
TFProtokollDlg::TFProtokollDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FProtokollDlg"));
    setWindowTitle(QStringLiteral(" Protokoll drucken"));
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    // The fixed-width element group sits on the left; the tabs get stretch factor 1 and take all
    // remaining width.
    body->addWidget(buildElements());
    PageControl = named(new QTabWidget(this), "PageControl");
    body->addWidget(PageControl, 1);
    // Each tab page is wrapped in a scroll area, so the TabX members point at the areas rather
    // than at the pages themselves.
    TabDrucker = scrolled(buildPrinterTab(), "TabDrucker");
    TabPDF = scrolled(buildPdfTab(), "TabPDF");
    TabSeite = scrolled(buildPageTab(), "TabSeite");
    TabKopfFuss = scrolled(buildHeaderFooterTab(), "TabKopfFuss");
    TabTitelseite = scrolled(buildTitleTab(), "TabTitelseite");
    TabBeschreibung = scrolled(buildDescriptionTab(), "TabBeschreibung");
    TabGefahrstoffe = scrolled(buildSubstanceTab(), "TabGefahrstoffe");
    TabTabelle = scrolled(buildTableTab(), "TabTabelle");
    TabAuswahl = scrolled(buildSelectionTab(), "TabAuswahl");
    PageControl->addTab(TabDrucker, QStringLiteral("Druckeinstellungen"));
    PageControl->addTab(TabPDF, QStringLiteral("PDF-Einstellungen"));
    PageControl->addTab(TabSeite, QStringLiteral("Seite"));
    PageControl->addTab(TabKopfFuss, QStringLiteral("Kopf-/Fußzeile"));
    PageControl->addTab(TabTitelseite, QStringLiteral("Titelseite"));
    PageControl->addTab(TabBeschreibung, QStringLiteral("Beschreibung"));
    PageControl->addTab(TabGefahrstoffe, QStringLiteral("Gefahrstoffe"));
    PageControl->addTab(TabTabelle, QStringLiteral("Gefährdungstabelle"));
    PageControl->addTab(TabAuswahl, QStringLiteral("Auswahl"));

    auto* buttons = new QHBoxLayout;
    BtnErstellen =
        named(new QPushButton(QStringLiteral("Protokoll erstellen"), this), "BtnErstellen");
    // Pressing Enter in the dialog triggers "Protokoll erstellen".
    BtnErstellen->setDefault(true);
    BtnLaden = named(new QPushButton(QStringLiteral("Druckformat laden ..."), this), "BtnLaden");
    BtnSpeichern =
        named(new QPushButton(QStringLiteral("Druckformat speichern"), this), "BtnSpeichern");
    BtnSpeichernUnter =
        named(new QPushButton(QStringLiteral("Druckformat speichern unter ..."), this),
              "BtnSpeichernUnter");
    BtnSchliessen =
        named(new QPushButton(QStringLiteral("Fenster schließen"), this), "BtnSchliessen");
    buttons->addWidget(BtnErstellen);
    buttons->addSpacing(20);
    buttons->addWidget(BtnLaden);
    buttons->addWidget(BtnSpeichern);
    buttons->addWidget(BtnSpeichernUnter);
    buttons->addStretch(1);
    buttons->addWidget(BtnSchliessen);
    outer->addLayout(buttons);

    StatusBar = named(new QStatusBar(this), "StatusBar1");
    StatusBar->setSizeGripEnabled(false);
    // m_marker shows the modified state. markChanged reaches it only while m_loading is false.
    m_marker = new DirtyMarker(StatusBar);
    StatusPfad = named(new QLabel(StatusBar), "StatusPfad");
    StatusBar->addWidget(StatusPfad, 1);
    outer->addWidget(StatusBar);

    connect(BtnErstellen, &QPushButton::clicked, this, &TFProtokollDlg::BtnErstellenClick);
    connect(BtnLaden, &QPushButton::clicked, this, &TFProtokollDlg::BtnLadenClick);
    connect(BtnSpeichern, &QPushButton::clicked, this, &TFProtokollDlg::BtnSpeichernClick);
    connect(BtnSpeichernUnter, &QPushButton::clicked, this,
            &TFProtokollDlg::BtnSpeichernUnterClick);
    // "Fenster schließen" goes through reject(), the same slot QDialog uses for Escape.
    connect(BtnSchliessen, &QPushButton::clicked, this, &TFProtokollDlg::reject);
    // Runs after all builders, so every form layout in the dialog widens its line edits and combo
    // boxes on any style. Spin boxes still stop at their 120-pixel maximum.
    for (QFormLayout* f : findChildren<QFormLayout*>())
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    connectChanges();
    // Brings the enabled state of dependent controls in line with the initial values before the
    // dialog is shown.
    updateDependencies();
}

QWidget* TFProtokollDlg::buildElements()
{
    GroupBoxDrucken = named(new QGroupBox(QStringLiteral("Drucken"), this), "GroupBoxDrucken");
    // The fixed 330-pixel width keeps the element list from resizing when the tabs change.
    GroupBoxDrucken->setFixedWidth(330);
    auto* v = new QVBoxLayout(GroupBoxDrucken);
    // The captions are indexed like CheckBoxElement: 0 to 3 are portrait parts and 4 and 5 are
    // landscape parts.
    static const char* const kCaptions[6] = {
        "Titelseite (Hochformat)",
        "Allgemeine Daten (Hochformat)",
        "Beschreibung der Arbeitsabläufe (Hochformat)",
        "Sicherheitstechn. Bewertung (Hochformat)",
        "Gefährdungen (Querformat)",
        "Gefahrstoffe (Querformat)",
    };
    for (int i = 0; i < 6; ++i) {
        CheckBoxElement[i] = check(GroupBoxDrucken, QStringLiteral("CheckBoxElement%1").arg(i),
                                   QString::fromUtf8(kCaptions[i]));
        // Every element starts checked, and so does CheckBoxLMM below.
        CheckBoxElement[i]->setChecked(true);
    }
    CheckBoxLMM = check(GroupBoxDrucken, QStringLiteral("CheckBoxLMM"),
                        QStringLiteral("Leitmerkmalmethode (Hochformat)"));
    CheckBoxLMM->setChecked(true);
    // CheckBoxLMM is placed after element 3 and before elements 4 and 5. The on-screen order
    // therefore differs from the index order, while the object names stay CheckBoxElement0 to
    // CheckBoxElement5.
    for (int i = 0; i < 4; ++i)
        v->addWidget(CheckBoxElement[i]);
    v->addWidget(CheckBoxLMM);
    v->addWidget(CheckBoxElement[4]);
    v->addWidget(CheckBoxElement[5]);

    auto* rtf =
        named(new QGroupBox(QStringLiteral("Externes Dokument"), GroupBoxDrucken), "GroupBoxRTF");
    auto* r = new QVBoxLayout(rtf);
    CheckBoxRTF = check(rtf, QStringLiteral("CheckBoxRTF"), QStringLiteral("Externe RTF-Datei"));
    LabelRTFDatei = named(new QLabel(rtf), "LabelRTFDatei");
    LabelRTFDatei->setFrameShape(QFrame::StyledPanel);
    LabelRTFDatei->setMinimumWidth(100);
    LabelRTFStatus = named(new QLabel(rtf), "LabelRTFStatus");
    BtnRTFNeu = named(new QPushButton(QStringLiteral("Neue RTF-Datei anlegen"), rtf), "BtnRTFNeu");
    BtnRTFOeffnen =
        named(new QPushButton(QStringLiteral("RTF-Datei öffnen"), rtf), "BtnRTFOeffnen");
    BtnRTFBearbeiten =
        named(new QPushButton(QStringLiteral("RTF-Datei bearbeiten"), rtf), "BtnRTFBearbeiten");
    BtnRTFEntfernen =
        named(new QPushButton(QStringLiteral("Verknüpfung mit RTF-Datei entfernen"), rtf),
              "BtnRTFEntfernen");
    r->addWidget(CheckBoxRTF);
    r->addWidget(LabelRTFDatei);
    r->addWidget(LabelRTFStatus);
    // The four RTF buttons are stacked in the order: new, open, edit, remove link.
    for (QPushButton* b : {BtnRTFNeu, BtnRTFOeffnen, BtnRTFBearbeiten, BtnRTFEntfernen})
        r->addWidget(b);
    v->addWidget(rtf);
    v->addStretch(1);
    connect(BtnRTFNeu, &QPushButton::clicked, this, &TFProtokollDlg::BtnRTFNeuClick);
    connect(BtnRTFOeffnen, &QPushButton::clicked, this, &TFProtokollDlg::BtnRTFOeffnenClick);
    connect(BtnRTFBearbeiten, &QPushButton::clicked, this, &TFProtokollDlg::BtnRTFBearbeitenClick);
    connect(BtnRTFEntfernen, &QPushButton::clicked, this, &TFProtokollDlg::BtnRTFEntfernenClick);
    return GroupBoxDrucken;
}

QWidget* TFProtokollDlg::buildPrinterTab()
{
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    ComboBoxDrucker = named(new QComboBox(page), "ComboBoxDrucker");
    f->addRow(QStringLiteral("Drucker:"), ComboBoxDrucker);
    CheckBoxPreview =
        check(page, QStringLiteral("CheckBoxPreview"), QStringLiteral("Druckvorschau anzeigen"));
    f->addRow(CheckBoxPreview);
    SpinEditZoom = spin(page, QStringLiteral("SpinEditZoom"), 10, 400, QStringLiteral(" %"));
    f->addRow(QStringLiteral("Zoomfaktor der Vorschau:"), SpinEditZoom);
    return page;
}

QWidget* TFProtokollDlg::buildPdfTab()
{
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    // The lambda creates the edit and a 32-pixel "..." button, writes both into the referenced
    // members, and returns the row layout, which the form row then takes over.
    auto fileRow = [&](QLineEdit*& e, QPushButton*& b, const QString& en, const QString& bn) {
        e = edit(page, en);
        b = new QPushButton(QStringLiteral("..."), page);
        b->setObjectName(bn);
        b->setFixedWidth(32);
        auto* row = new QHBoxLayout;
        row->addWidget(e, 1);
        row->addWidget(b);
        return row;
    };
    f->addRow(QStringLiteral("PDF-Datei (Hochformat):"),
              fileRow(EditPDFHochformat, BtnPDFHochformat, QStringLiteral("EditPDFHochformat"),
                      QStringLiteral("BtnPDFHochformat")));
    f->addRow(QStringLiteral("PDF-Datei (Querformat):"),
              fileRow(EditPDFQuerformat, BtnPDFQuerformat, QStringLiteral("EditPDFQuerformat"),
                      QStringLiteral("BtnPDFQuerformat")));
    EditPDFVerfasser = edit(page, QStringLiteral("EditPDFVerfasser"));
    EditPDFTitel = edit(page, QStringLiteral("EditPDFTitel"));
    EditPDFThema = edit(page, QStringLiteral("EditPDFThema"));
    EditPDFSchluesselwoerter = edit(page, QStringLiteral("EditPDFSchluesselwoerter"));
    f->addRow(QStringLiteral("Verfasser:"), EditPDFVerfasser);
    f->addRow(QStringLiteral("Titel:"), EditPDFTitel);
    f->addRow(QStringLiteral("Thema:"), EditPDFThema);
    f->addRow(QStringLiteral("Schlüsselwörter:"), EditPDFSchluesselwoerter);
    ComboBoxPDFAufloesung = named(new QComboBox(page), "ComboBoxPDFAufloesung");
    // Each entry's index equals its position in report::kPdfResolutions, shown as the number
    // followed by " dpi".
    for (int dpi : report::kPdfResolutions)
        ComboBoxPDFAufloesung->addItem(QString::number(dpi) + QStringLiteral(" dpi"));
    f->addRow(QStringLiteral("Auflösung der Bilder:"), ComboBoxPDFAufloesung);
    SpinEditPDFQualitaet =
        spin(page, QStringLiteral("SpinEditPDFQualitaet"), 1, 100, QStringLiteral(" %"));
    f->addRow(QStringLiteral("Bildqualität:"), SpinEditPDFQualitaet);
    CheckBoxPDFFonts =
        check(page, QStringLiteral("CheckBoxPDFFonts"), QStringLiteral("Schriften einbetten"));
    f->addRow(CheckBoxPDFFonts);
    connect(BtnPDFHochformat, &QPushButton::clicked, this, &TFProtokollDlg::BtnPDFHochformatClick);
    connect(BtnPDFQuerformat, &QPushButton::clicked, this, &TFProtokollDlg::BtnPDFQuerformatClick);
    return page;
}

QWidget* TFProtokollDlg::buildPageTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* paper = named(new QGroupBox(QStringLiteral("Papier und Ränder"), page), "GroupBoxSeite");
    auto* g = new QGridLayout(paper);
    ComboBoxPapier = named(new QComboBox(paper), "ComboBoxPapier");
    // As with the resolutions, the combo index equals the position in report::kPaperSizes.
    for (const report::PaperSize& p : report::kPaperSizes)
        ComboBoxPapier->addItem(QString::fromUtf8(p.text));
    g->addWidget(new QLabel(QStringLiteral("Papierformat:"), paper), 0, 0);
    g->addWidget(ComboBoxPapier, 0, 1, 1, 3);
    // Each margin ranges from 0 to 50 mm.
    SpinEditOben = spin(paper, QStringLiteral("SpinEditOben"), 0, 50, QStringLiteral(" mm"));
    SpinEditUnten = spin(paper, QStringLiteral("SpinEditUnten"), 0, 50, QStringLiteral(" mm"));
    SpinEditLinks = spin(paper, QStringLiteral("SpinEditLinks"), 0, 50, QStringLiteral(" mm"));
    SpinEditRechts = spin(paper, QStringLiteral("SpinEditRechts"), 0, 50, QStringLiteral(" mm"));
    g->addWidget(new QLabel(QStringLiteral("Rand oben:"), paper), 1, 0);
    g->addWidget(SpinEditOben, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Rand unten:"), paper), 1, 2);
    g->addWidget(SpinEditUnten, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Rand links:"), paper), 2, 0);
    g->addWidget(SpinEditLinks, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Rand rechts:"), paper), 2, 2);
    g->addWidget(SpinEditRechts, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("(Ränder einer Hochformatseite)"), paper), 3, 0, 1, 4);
    g->setColumnStretch(4, 1);
    v->addWidget(paper);
    auto* fonts = named(new QGroupBox(QStringLiteral("Schriften"), page), "GroupBoxSchriften");
    auto* f = new QFormLayout(fonts);
    // Both fonts use the FontField stems TitelFont and BodyFont, which give their panels and
    // buttons names such as PanelTitelFont and BtnTitelFont.
    FontTitel = new FontField(QStringLiteral("TitelFont"), fonts);
    FontBody = new FontField(QStringLiteral("BodyFont"), fonts);
    f->addRow(QStringLiteral("Abschnitts-Überschrift:"), FontTitel);
    f->addRow(QStringLiteral("Schrift des Textkörpers:"), FontBody);
    v->addWidget(fonts);
    v->addStretch(1);
    return page;
}

QWidget* TFProtokollDlg::buildHeaderFooterTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    static const char* const kTypes[8] = {"(leeres Panel)",  "Erfassungsdatum",     "Druckdatum",
                                          "Seitenzahl",      "Freier Text",         "Bild",
                                          "AS-Beschreibung", "Beschr. d. Bewertung"};
    static const char* const kCellCaptions[3] = {"Linke Zelle", "Mittlere Zelle", "Rechte Zelle"};
    // The lambda builds the header box (true) or the footer box (false) with identical controls.
    // Only the stem "Kopf" or "Fuss", the captions and the target members differ.
    auto block = [&](bool header) {
        const QString stem = header ? QStringLiteral("Kopf") : QStringLiteral("Fuss");
        auto* box =
            new QGroupBox(header ? QStringLiteral("Kopfzeile") : QStringLiteral("Fußzeile"), page);
        box->setObjectName(QStringLiteral("GroupBox") + stem);
        auto* g = new QGridLayout(box);
        QCheckBox* on = check(box, QStringLiteral("CheckBox") + stem + QStringLiteral("zeile"),
                              header ? QStringLiteral("Kopfzeile drucken")
                                     : QStringLiteral("Fußzeile drucken"));
        FontField* font = new FontField(stem + QStringLiteral("Font"), box);
        // Height ranges from 5 to 50 mm and the distance to the text from 0 to 50 mm.
        QSpinBox* height = spin(box, QStringLiteral("SpinEdit") + stem + QStringLiteral("Hoehe"), 5,
                                50, QStringLiteral(" mm"));
        QSpinBox* dist = spin(box, QStringLiteral("SpinEdit") + stem + QStringLiteral("Abstand"), 0,
                              50, QStringLiteral(" mm"));
        g->addWidget(on, 0, 0);
        auto* fontRow = new QHBoxLayout;
        fontRow->addWidget(new QLabel(QStringLiteral("Schrift:"), box));
        fontRow->addWidget(font, 1);
        g->addLayout(fontRow, 0, 1, 1, 3);
        auto* sizes = new QHBoxLayout;
        sizes->addWidget(new QLabel(QStringLiteral("Höhe:"), box));
        sizes->addWidget(height);
        sizes->addSpacing(16);
        sizes->addWidget(new QLabel(header ? QStringLiteral("Abstand zum Text darunter:")
                                           : QStringLiteral("Abstand zum Text darüber:"),
                                    box));
        sizes->addWidget(dist);
        sizes->addStretch(1);
        g->addLayout(sizes, 1, 0, 1, 4);
        auto* cells = new QHBoxLayout;
        g->addLayout(cells, 2, 0, 1, 4);
        for (int c = 0; c < 3; ++c) {
            // Maps the column to the Cell index, so the footer's middle column (c = 1) gives 3 + 1
            // = 4, the name "FM", and controls such as ComboBoxTypFM and EditTextFM.
            const int cell = (header ? 0 : 3) + c;
            auto* cb = new QGroupBox(QString::fromUtf8(kCellCaptions[c]), box);
            cb->setObjectName(QStringLiteral("GroupBoxZelle") +
                              QString::fromLatin1(kCellNames[cell]));
            auto* cg = new QVBoxLayout(cb);
            auto* type = new QComboBox(cb);
            type->setObjectName(QStringLiteral("ComboBoxTyp") +
                                QString::fromLatin1(kCellNames[cell]));
            // The combo index is the position in kTypes, for example 4 for "Freier Text" and 5 for
            // "Bild".
            for (const char* t : kTypes)
                type->addItem(QString::fromUtf8(t));
            auto* text =
                edit(cb, QStringLiteral("EditText") + QString::fromLatin1(kCellNames[cell]));
            text->setPlaceholderText(QStringLiteral("Freier Text"));
            // Every header and footer cell gets its own PictureCell, named with the same cell
            // stem.
            auto* picture = new PictureCell(QString::fromLatin1(kCellNames[cell]), cb);
            cg->addWidget(type);
            cg->addWidget(text);
            cg->addWidget(picture);
            cells->addWidget(cb, 1);
            // The arrays are filled by Cell index, so ComboBoxTyp, EditText and Bild share one
            // index per cell.
            ComboBoxTyp[cell] = type;
            EditText[cell] = text;
            Bild[cell] = picture;
        }
        v->addWidget(box);
        // The locals are stored only after the cells are built; header and footer each write their
        // own set of members.
        if (header) {
            CheckBoxKopfzeile = on;
            FontKopf = font;
            SpinEditKopfHoehe = height;
            SpinEditKopfAbstand = dist;
        } else {
            CheckBoxFusszeile = on;
            FontFuss = font;
            SpinEditFussHoehe = height;
            SpinEditFussAbstand = dist;
        }
    };
    // Header first, then footer, which fixes the order of the two boxes in the tab.
    block(true);
    block(false);
    v->addStretch(1);
    return page;
}

QWidget* TFProtokollDlg::buildTitleTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* content =
        named(new QGroupBox(QStringLiteral("Inhalt der Titelseite"), page), "GroupBoxTitelInhalt");
    auto* c = new QVBoxLayout(content);
    CheckBoxKopfTitel = check(content, QStringLiteral("CheckBoxKopfTitel"),
                              QStringLiteral("Kopfzeile auf Titelseite"));
    CheckBoxFussTitel = check(content, QStringLiteral("CheckBoxFussTitel"),
                              QStringLiteral("Fußzeile auf Titelseite"));
    CheckBoxASDaten = check(content, QStringLiteral("CheckBoxASDaten"),
                            QStringLiteral("Daten des Arbeitssystems"));
    CheckBoxVorgaenge =
        check(content, QStringLiteral("CheckBoxVorgaenge"), QStringLiteral("Arbeitsvorgänge"));
    CheckBoxAnlage = check(content, QStringLiteral("CheckBoxAnlage"), QStringLiteral("Anlage"));
    for (QCheckBox* b :
         {CheckBoxKopfTitel, CheckBoxFussTitel, CheckBoxASDaten, CheckBoxVorgaenge, CheckBoxAnlage})
        c->addWidget(b);
    auto* numbers = new QHBoxLayout;
    CheckBoxAutoStart1 = check(content, QStringLiteral("CheckBoxAutoStart1"),
                               QStringLiteral("Seitenzahlen automatisch"));
    // The first page number ranges from 1 to 99, the same range as SpinEditStartseite on the
    // selection tab.
    SpinEditStartseite1 = spin(content, QStringLiteral("SpinEditStartseite1"), 1, 99);
    numbers->addWidget(CheckBoxAutoStart1);
    numbers->addWidget(new QLabel(QStringLiteral("erste Seite:"), content));
    numbers->addWidget(SpinEditStartseite1);
    numbers->addStretch(1);
    c->addLayout(numbers);
    c->addStretch(1);
    top->addWidget(content);

    auto* photo =
        named(new QGroupBox(QStringLiteral("Foto des Arbeitssystems"), page), "GroupBoxFoto");
    auto* pf = new QFormLayout(photo);
    CheckBoxFoto = check(photo, QStringLiteral("CheckBoxFoto"), QStringLiteral("Foto drucken"));
    // Photo limits: width 1 to 210 mm, height 1 to 150 mm, spacing above and below 1 to 99 mm.
    SpinEditFotoBreite =
        spin(photo, QStringLiteral("SpinEditFotoBreite"), 1, 210, QStringLiteral(" mm"));
    SpinEditFotoHoehe =
        spin(photo, QStringLiteral("SpinEditFotoHoehe"), 1, 150, QStringLiteral(" mm"));
    SpinEditFotoAbstand =
        spin(photo, QStringLiteral("SpinEditFotoAbstand"), 1, 99, QStringLiteral(" mm"));
    pf->addRow(CheckBoxFoto);
    pf->addRow(QStringLiteral("Maximale Breite:"), SpinEditFotoBreite);
    pf->addRow(QStringLiteral("Maximale Höhe:"), SpinEditFotoHoehe);
    pf->addRow(QStringLiteral("Abstand oben und unten:"), SpinEditFotoAbstand);
    top->addWidget(photo);
    v->addLayout(top);

    auto* title = named(new QGroupBox(QStringLiteral("Seitentitel"), page), "GroupBoxSeitentitel");
    auto* tf = new QFormLayout(title);
    EditSeitentitel = edit(title, QStringLiteral("EditSeitentitel"));
    FontSeitentitel = new FontField(QStringLiteral("SeitentitelFont"), title);
    FontASName = new FontField(QStringLiteral("ASFont"), title);
    tf->addRow(QStringLiteral("Seitentitel:"), EditSeitentitel);
    tf->addRow(QStringLiteral("Schrift des Seitentitels:"), FontSeitentitel);
    tf->addRow(QStringLiteral("Schrift des Arbeitssystems:"), FontASName);
    v->addWidget(title);

    auto* qs =
        named(new QGroupBox(QStringLiteral("Tabelle zur Qualitätssicherung"), page), "GroupBoxQS");
    auto* qg = new QGridLayout(qs);
    CheckBoxQSTabelle =
        check(qs, QStringLiteral("CheckBoxQSTabelle"), QStringLiteral("QS-Tabelle drucken"));
    // A 3 × 4 grid whose row 0 and column 0 hold captions. That leaves 2 × 3 text cells, rows 1
    // and 2 (Oben, Unten) by columns 1 to 3 (left, middle, right).
    StringGridQS = named(new QTableWidget(3, 4, qs), "StringGridQS");
    StringGridQS->horizontalHeader()->hide();
    StringGridQS->verticalHeader()->hide();
    StringGridQS->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const QStringList heads{QStringLiteral("Zellen"), QStringLiteral("Linke Zelle"),
                            QStringLiteral("Mittl. Zelle"), QStringLiteral("Rechte Zelle")};
    const QStringList rows{QString(), QStringLiteral("Oben"), QStringLiteral("Unten")};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col) {
            auto* item =
                new QTableWidgetItem(r == 0 ? heads[col] : (col == 0 ? rows[r] : QString()));
            // Caption items keep only ItemIsEnabled, so they cannot be selected or edited. The
            // button colour and bold font set them apart from the text cells.
            if (r == 0 || col == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            StringGridQS->setItem(r, col, item);
        }
    // The height is fixed at three times row 0's height plus 4 pixels, so all three rows show
    // without a scroll bar.
    StringGridQS->setFixedHeight(StringGridQS->rowHeight(0) * 3 + 4);
    // The QS picture is built here rather than in buildHeaderFooterTab, but it fills the same Bild
    // array at index QS.
    Bild[QS] = new PictureCell(QStringLiteral("QS"), qs);
    qg->addWidget(CheckBoxQSTabelle, 0, 0);
    qg->addWidget(StringGridQS, 1, 0);
    qg->addWidget(new QLabel(QStringLiteral("Bild in der linken oberen Zelle:"), qs), 2, 0);
    qg->addWidget(Bild[QS], 3, 0);
    v->addWidget(qs);
    v->addStretch(1);
    return page;
}

QWidget* TFProtokollDlg::buildDescriptionTab()
{
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);
    GroupBoxAA = named(new QGroupBox(QStringLiteral("Allgemeine Daten des Arbeitssystems"), page),
                       "GroupBoxAA");
    auto* a = new QVBoxLayout(GroupBoxAA);
    // Indices 0 and 3 are null, so the loop creates CheckBoxAA only for 1, 2 and 4 to 7;
    // CheckBoxAA[0] and CheckBoxAA[3] are not set here.
    static const char* const kAA[8] = {nullptr,       "Arbeitsaufgabe",     "Arbeitsstoffe",
                                       nullptr,       "Arbeitsanweisungen", "Messwerte",
                                       "Pflicht-PSA", "Bemerkungen"};
    for (int i = 1; i <= 7; ++i) {
        if (!kAA[i])
            continue;
        CheckBoxAA[i] =
            check(GroupBoxAA, QStringLiteral("CheckBoxAA%1").arg(i), QString::fromUtf8(kAA[i]));
        a->addWidget(CheckBoxAA[i]);
    }
    a->addStretch(1);
    h->addWidget(GroupBoxAA);
    GroupBoxBB =
        named(new QGroupBox(QStringLiteral("Sicherheitstechnische Bewertung"), page), "GroupBoxBB");
    auto* b = new QVBoxLayout(GroupBoxBB);
    static const char* const kBB[8] = {nullptr,
                                       "Ergebnisse der Bewertung",
                                       "Prüflisten",
                                       "Unterweisungsthemen",
                                       "Arbeitsmedizinische Vorsorge",
                                       "Ausbildung / Qualifikation",
                                       "Erschwerniszulagen",
                                       "Erforderliche PSA"};
    // All seven CheckBoxBB entries from 1 to 7 are created; index 0 is unused.
    for (int i = 1; i <= 7; ++i) {
        CheckBoxBB[i] =
            check(GroupBoxBB, QStringLiteral("CheckBoxBB%1").arg(i), QString::fromUtf8(kBB[i]));
        b->addWidget(CheckBoxBB[i]);
    }
    b->addStretch(1);
    h->addWidget(GroupBoxBB);
    auto* breaks =
        named(new QGroupBox(QStringLiteral("Neue Seite beginnen vor"), page), "GroupBoxUmbruch");
    auto* n = new QVBoxLayout(breaks);
    CheckBoxNeuA =
        check(breaks, QStringLiteral("CheckBoxNeuA"), QStringLiteral("Allgemeine Daten"));
    CheckBoxNeuB = check(breaks, QStringLiteral("CheckBoxNeuB"),
                         QStringLiteral("Beschreibung der Arbeitsabläufe"));
    CheckBoxNeuC = check(breaks, QStringLiteral("CheckBoxNeuC"),
                         QStringLiteral("Sicherheitstechn. Bewertung"));
    CheckBoxNeuD =
        check(breaks, QStringLiteral("CheckBoxNeuD"), QStringLiteral("Leitmerkmalmethode"));
    for (QCheckBox* c : {CheckBoxNeuA, CheckBoxNeuB, CheckBoxNeuC, CheckBoxNeuD})
        n->addWidget(c);
    n->addStretch(1);
    h->addWidget(breaks);
    return page;
}

QWidget* TFProtokollDlg::buildSubstanceTab()
{
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);
    auto* cols =
        named(new QGroupBox(QStringLiteral("Gedruckte Spalten"), page), "GroupBoxGefSpalten");
    auto* c = new QVBoxLayout(cols);
    // The column list gets a minimum width of 330 so that the column names stay readable.
    CheckListBoxGefStoffe = named(new QListWidget(cols), "CheckListBoxGefStoffe");
    CheckListBoxGefStoffe->setMinimumWidth(330);
    c->addWidget(CheckListBoxGefStoffe, 1);
    auto* align = new QHBoxLayout;
    align->addWidget(new QLabel(QStringLiteral("Ausrichtung der aktuellen Spalte:"), cols));
    ComboBoxAusrichtung = named(new QComboBox(cols), "ComboBoxAusrichtung");
    ComboBoxAusrichtung->addItems({QStringLiteral("linksbündig"), QStringLiteral("zentriert"),
                                   QStringLiteral("rechtsbündig")});
    align->addWidget(ComboBoxAusrichtung, 1);
    c->addLayout(align);
    auto* prof = new QHBoxLayout;
    BtnProfilLaden =
        named(new QPushButton(QStringLiteral("Spaltenprofil laden"), cols), "BtnProfilLaden");
    BtnProfilSpeichern = named(new QPushButton(QStringLiteral("Spaltenprofil speichern"), cols),
                               "BtnProfilSpeichern");
    prof->addWidget(BtnProfilLaden);
    prof->addWidget(BtnProfilSpeichern);
    c->addLayout(prof);
    h->addWidget(cols, 1);

    auto* look =
        named(new QGroupBox(QStringLiteral("Aussehen der Tabelle"), page), "GroupBoxGefAussehen");
    auto* f = new QFormLayout(look);
    EditGefTitel = edit(look, QStringLiteral("EditGefTitel"));
    FontGefKopf = new FontField(QStringLiteral("GefKopfFont"), look);
    ColorGefKopf = new ColorField(QStringLiteral("GefKopfFarbe"), look);
    FontGefBody = new FontField(QStringLiteral("GefBodyFont"), look);
    ColorGefGitter = new ColorField(QStringLiteral("GefGitterFarbe"), look);
    // The thickness is entered in tenths of a millimetre, 1 to 99, so 5 means 0.5 mm.
    SpinEditGefGitter =
        spin(look, QStringLiteral("SpinEditGefGitter"), 1, 99, QStringLiteral(" / 10 mm"));
    f->addRow(QStringLiteral("Tabellentitel:"), EditGefTitel);
    f->addRow(QStringLiteral("Schrift der Überschriften:"), FontGefKopf);
    f->addRow(QStringLiteral("Hintergrund der Überschriften:"), ColorGefKopf);
    f->addRow(QStringLiteral("Schrift der Tabelle:"), FontGefBody);
    f->addRow(QStringLiteral("Farbe der Gitterlinien:"), ColorGefGitter);
    f->addRow(QStringLiteral("Stärke der Gitterlinien:"), SpinEditGefGitter);
    h->addWidget(look, 1);
    // Shows the stored alignment of the current column. m_alignment is indexed one above the list
    // row, so row 0 reads m_alignment[1]. Row -1, meaning no current row, is ignored.
    connect(CheckListBoxGefStoffe, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // Blocks the combo's own signals while its index is set from code.
        const QSignalBlocker block(ComboBoxAusrichtung);
        ComboBoxAusrichtung->setCurrentIndex(m_alignment[static_cast<size_t>(row + 1)]);
    });
    // activated fires only on a user choice, so the setCurrentIndex call above never reaches
    // ComboBoxAusrichtungChange. connectChanges also hooks this combo's activated signal to
    // updateDependencies and markChanged.
    connect(ComboBoxAusrichtung, qOverload<int>(&QComboBox::activated), this,
            [this](int) { ComboBoxAusrichtungChange(); });
    connect(BtnProfilLaden, &QPushButton::clicked, this, &TFProtokollDlg::BtnProfilLadenClick);
    connect(BtnProfilSpeichern, &QPushButton::clicked, this,
            &TFProtokollDlg::BtnProfilSpeichernClick);
    return page;
}

QWidget* TFProtokollDlg::buildTableTab()
{
    auto* page = new QWidget;
    auto* h = new QVBoxLayout(page);
    auto* cols = named(new QGroupBox(QStringLiteral("Spalten"), page), "GroupBoxTabSpalten");
    auto* f = new QFormLayout(cols);
    EditTabTitel = edit(cols, QStringLiteral("EditTabTitel"));
    f->addRow(QStringLiteral("Tabellentitel:"), EditTabTitel);
    SpinEditBeschrBreite =
        spin(cols, QStringLiteral("SpinEditBeschrBreite"), 10, 199, QStringLiteral(" mm"));
    f->addRow(QStringLiteral("Breite der Beschreibung:"), SpinEditBeschrBreite);
    CheckBoxBildspalte =
        check(cols, QStringLiteral("CheckBoxBildspalte"), QStringLiteral("Bildspalte drucken"));
    f->addRow(CheckBoxBildspalte);
    // The picture column ranges from 1 to 199 mm; the description and check columns range from 10
    // to 199 mm.
    SpinEditBildBreite =
        spin(cols, QStringLiteral("SpinEditBildBreite"), 1, 199, QStringLiteral(" mm"));
    f->addRow(QStringLiteral("Breite der Bildspalte:"), SpinEditBildBreite);
    CheckBoxResizeBild = check(cols, QStringLiteral("CheckBoxResizeBild"),
                               QStringLiteral("Bilder bei Bedarf verkleinern"));
    f->addRow(CheckBoxResizeBild);
    SpinEditMinHoehe =
        spin(cols, QStringLiteral("SpinEditMinHoehe"), 1, 199, QStringLiteral(" mm"));
    f->addRow(QStringLiteral("Mindesthöhe einer Zeile mit Bild:"), SpinEditMinHoehe);
    CheckBoxCheckspalte = check(cols, QStringLiteral("CheckBoxCheckspalte"),
                                QStringLiteral("Abhakspalte am rechten Rand"));
    f->addRow(CheckBoxCheckspalte);
    SpinEditCheckBreite =
        spin(cols, QStringLiteral("SpinEditCheckBreite"), 10, 199, QStringLiteral(" mm"));
    f->addRow(QStringLiteral("Breite der Abhakspalte:"), SpinEditCheckBreite);
    EditCheckCaption = edit(cols, QStringLiteral("EditCheckCaption"));
    f->addRow(QStringLiteral("Überschrift der Abhakspalte:"), EditCheckCaption);
    CheckBoxSpaltenTitel = check(cols, QStringLiteral("CheckBoxSpaltenTitel"),
                                 QStringLiteral("Spaltenüberschriften drucken"));
    f->addRow(CheckBoxSpaltenTitel);
    static const char* const kCaps[3] = {"Gefährdung:", "Bild:", "Maßnahmen:"};
    for (int i = 0; i < 3; ++i) {
        // The array is 0-based but the object names are 1-based: EditSpaltenTitel1 to
        // EditSpaltenTitel3.
        EditSpaltenTitel[i] = edit(cols, QStringLiteral("EditSpaltenTitel%1").arg(i + 1));
        f->addRow(QString::fromUtf8(kCaps[i]), EditSpaltenTitel[i]);
    }
    CheckBoxDauerFolgen = check(cols, QStringLiteral("CheckBoxDauerFolgen"),
                                QStringLiteral("Dauer/Folgen unter der Risikozahl drucken"));
    f->addRow(CheckBoxDauerFolgen);
    h->addWidget(cols);

    auto* look =
        named(new QGroupBox(QStringLiteral("Aussehen der Tabelle"), page), "GroupBoxTabAussehen");
    auto* l = new QFormLayout(look);
    FontTabKopf = new FontField(QStringLiteral("TabKopfFont"), look);
    ColorTabKopf = new ColorField(QStringLiteral("TabKopfFarbe"), look);
    FontTabBody = new FontField(QStringLiteral("TabBodyFont"), look);
    ColorTabGitter = new ColorField(QStringLiteral("TabGitterFarbe"), look);
    SpinEditTabGitter =
        spin(look, QStringLiteral("SpinEditTabGitter"), 1, 99, QStringLiteral(" / 10 mm"));
    l->addRow(QStringLiteral("Schrift der Überschriften:"), FontTabKopf);
    l->addRow(QStringLiteral("Hintergrund der Überschriften:"), ColorTabKopf);
    l->addRow(QStringLiteral("Schrift der Tabelle:"), FontTabBody);
    l->addRow(QStringLiteral("Farbe der Gitterlinien:"), ColorTabGitter);
    l->addRow(QStringLiteral("Stärke der Gitterlinien:"), SpinEditTabGitter);
    h->addWidget(look);
    h->addStretch(1);
    return page;
}

QWidget* TFProtokollDlg::buildSelectionTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* which =
        named(new QGroupBox(QStringLiteral("Gedruckte Gefährdungen"), page), "GroupBoxAuswahl");
    auto* f = new QFormLayout(which);
    CheckBoxUnbewertete = check(which, QStringLiteral("CheckBoxUnbewertete"),
                                QStringLiteral("Nicht bewertete Gefährdungen drucken"));
    CheckBoxMarkierte = check(which, QStringLiteral("CheckBoxMarkierte"),
                              QStringLiteral("Markierte Gefährdungen drucken"));
    CheckBoxBlaukreuz = check(which, QStringLiteral("CheckBoxBlaukreuz"),
                              QStringLiteral("Gefährdungen mit blauem Kreuz drucken"));
    CheckBoxBereich = check(which, QStringLiteral("CheckBoxBereich"),
                            QStringLiteral("Ausdruck des Wertebereiches (einschl.)"));
    // Both bounds range from 0 to 9999; nothing here keeps the minimum at or below the maximum.
    SpinEditGmMin = spin(which, QStringLiteral("SpinEditGmMin"), 0, 9999);
    SpinEditGmMax = spin(which, QStringLiteral("SpinEditGmMax"), 0, 9999);
    f->addRow(CheckBoxUnbewertete);
    f->addRow(CheckBoxMarkierte);
    f->addRow(CheckBoxBlaukreuz);
    f->addRow(CheckBoxBereich);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("von"), which));
    range->addWidget(SpinEditGmMin);
    range->addWidget(new QLabel(QStringLiteral("bis"), which));
    range->addWidget(SpinEditGmMax);
    range->addStretch(1);
    f->addRow(QStringLiteral("Risikobereich:"), range);
    v->addWidget(which);
    auto* other = named(new QGroupBox(QStringLiteral("Maßnahmen und Seitenzahlen"), page),
                        "GroupBoxSonstiges");
    auto* o = new QFormLayout(other);
    ComboBoxMassnZeile = named(new QComboBox(other), "ComboBoxMassnZeile");
    // The index is the choice: 0 always, 1 only when data exists, 2 never.
    ComboBoxMassnZeile->addItems({QStringLiteral("immer"),
                                  QStringLiteral("nur wenn Daten vorhanden sind"),
                                  QStringLiteral("nie")});
    o->addRow(QStringLiteral("Maßnahmenzeile drucken:"), ComboBoxMassnZeile);
    CheckBoxAutoStart = check(other, QStringLiteral("CheckBoxAutoStart"),
                              QStringLiteral("Seitenzahlen automatisch"));
    // The first page number ranges from 1 to 99.
    SpinEditStartseite = spin(other, QStringLiteral("SpinEditStartseite"), 1, 99);
    o->addRow(CheckBoxAutoStart);
    o->addRow(QStringLiteral("Erste Seitenzahl:"), SpinEditStartseite);
    v->addWidget(other);
    v->addStretch(1);
    return page;
}

// Runs after every build function, so findChildren reaches all controls; a widget created later
// would not be connected. Only check boxes and combo boxes also re-run updateDependencies.
void TFProtokollDlg::connectChanges()
{
    // Every edit shows "Geändert"; the dependencies follow the switches.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        connect(c, &QCheckBox::toggled, this, [this] {
            // The dependencies are updated before the change is marked, so the enabled state is
            // already correct when the marker changes.
            updateDependencies();
            markChanged();
        });
    // valueChanged also fires on setValue from code; markChanged relies on m_loading to ignore
    // changes made while filling the controls.
    for (QSpinBox* s : findChildren<QSpinBox*>())
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, &TFProtokollDlg::markChanged);
    // textEdited fires only when the user types, not on setText, so filling the edits never marks
    // a change.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, &TFProtokollDlg::markChanged);
    // activated also fires only on a user choice, not on setCurrentIndex.
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, qOverload<int>(&QComboBox::activated), this, [this] {
            updateDependencies();
            markChanged();
        });
    // The font and colour fields emit changed() only after a dialog returns a value.
    for (FontField* f : findChildren<FontField*>())
        connect(f, &FontField::changed, this, &TFProtokollDlg::markChanged);
    for (ColorField* f : findChildren<ColorField*>())
        connect(f, &ColorField::changed, this, &TFProtokollDlg::markChanged);
    // Both item signals also fire on changes made from code; the items built in buildTitleTab
    // existed before this connection. Later changes from code depend on m_loading.
    connect(StringGridQS, &QTableWidget::itemChanged, this, &TFProtokollDlg::markChanged);
    connect(CheckListBoxGefStoffe, &QListWidget::itemChanged, this, &TFProtokollDlg::markChanged);
    // Covers every cell from 0 to CellCount - 1, including the QS picture.
    for (int i = 0; i < CellCount; ++i) {
        PictureCell* cell = Bild[static_cast<size_t>(i)];
        connect(cell, &PictureCell::changed, this, &TFProtokollDlg::markChanged);
        // `i` is captured by value, so each cell's deletion removes the key of its own Cell.
        connect(cell, &PictureCell::deleted, this,
                [this, i] { removePictureKey(static_cast<Cell>(i)); });
        // Every new copy is recorded in m_made.
        connect(cell, &PictureCell::copyMade, this,
                [this](const QString& name) { m_made.append(name); });
        // A given-up name is added to m_givenUp, and sweepCopies is called at once with the whole
        // list.
        connect(cell, &PictureCell::copyReleased, this, [this](const QString& name) {
            m_givenUp.append(name);
            sweepCopies(m_givenUp, true);
        });
    }
}

void TFProtokollDlg::markChanged()
{
    // While m_loading is set, changes made by filling the controls do not show as edits.
    if (!m_loading)
        m_marker->markChanged();
}

} // namespace velor

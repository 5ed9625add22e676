/*
 * Builds and runs the dialog that documents a hazard tree and its assigned work systems on one of
 * six media: printer, text file, PDF, XLS, clipboard or CSV. The constructor builds the controls,
 * reads the stored settings for the given structure file name into `m_settings`, fills the
 * controls from them, and lets `mediumChanged` enable only the controls that the chosen medium
 * uses. The font, colour and file-name buttons write their results straight into `m_settings`. On
 * OK, `takeControls` copies the remaining control values back, and `produce` builds a
 * `StructureDocument` from the tree and the assignment file and sends it to the medium. Only when
 * that succeeds are the settings written and the dialog closed.
 */
#include "gui/structure/TFBStrukturDrucken.h"

#include "app/PrgSettings.h"
#include "assessment/HazardTree.h"
#include "gui/common/HourglassCursor.h"
#include "gui/report/PageLayoutPanel.h"
#include "gui/report/ReportOutput.h"
#include "gui/text/RunDialog.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "report/GridSetup.h"
#include "structure/AssignmentFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velor {

using namespace report;

namespace {

// Returns the same pointer it was given, so a widget can be created and named in one expression.
template <typename T> T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The range 0 to 200 applies to every margin; the group caption gives millimetres as the unit.
QSpinBox* marginSpin(const char* name, QWidget* parent)
{
    auto* s = named(new QSpinBox(parent), QString::fromLatin1(name));
    s->setRange(0, 200);
    return s;
}

// The caption at index i belongs to the radio button with id i+1, so medium numbers are the
// one-based positions in this list.
const std::array<const char*, 6> kMediumTexts = {"Drucker",   "Textdatei",      "PDF-Datei",
                                                 "XLS-Datei", "Zwischenablage", "CSV-Datei"};
// Object names for the column check boxes. They are paired by index with StructureColumnCaptions()
// and m_settings.columns, and the loop walks CheckBoxSpalte.size(), so that array must not be
// longer than this one.
const std::array<const char*, 5> kColumnNames = {"CheckBoxAP", "CheckBoxBW", "CheckBoxBB",
                                                 "CheckBoxAB", "CheckBoxKST"};

// Media that need a file name. Printer and clipboard need none, and so have no file name shown and
// no Suchen.
bool isFileMedium(int m)
{
    return m == MediumText || m == MediumPdf || m == MediumXls || m == MediumCsv;
}

} // namespace

TFBStrukturDrucken::TFBStrukturDrucken(const HazardTree& tree, QString linkdatei,
                                       QString strukturdateiname, QWidget* parent)
    : QDialog(parent), m_tree(tree), m_linkdatei(std::move(linkdatei)),
      m_strukturdateiname(std::move(strukturdateiname))
{
    setObjectName(QStringLiteral("TFBStrukturDrucken"));
    setWindowTitle(QStringLiteral("Betriebsstruktur dokumentieren"));
    auto* layout = new QVBoxLayout(this);
    LabelUeberschrift1 = named(
        new QLabel(
            QStringLiteral(
                "Dokumentieren Sie die Betriebsstruktur und die zugeordneten Arbeitssysteme -"),
            this),
        QStringLiteral("LabelUeberschrift1"));
    LabelUeberschrift2 = named(
        new QLabel(QStringLiteral(
                       "auf einem Drucker, in einer Datei oder in der Zwischenablage von Windows."),
                   this),
        QStringLiteral("LabelUeberschrift2"));
    QFont headingFont = LabelUeberschrift1->font();
    headingFont.setBold(true);
    LabelUeberschrift1->setFont(headingFont);
    layout->addWidget(LabelUeberschrift1);
    layout->addWidget(LabelUeberschrift2);

    auto* columnsRow = new QHBoxLayout;
    layout->addLayout(columnsRow);
    auto* leftColumn = new QVBoxLayout;
    auto* rightColumn = new QVBoxLayout;
    columnsRow->addLayout(leftColumn, 1);
    columnsRow->addLayout(rightColumn, 1);

    // Medium
    auto* ziel =
        named(new QGroupBox(QStringLiteral("Ausgabe"), this), QStringLiteral("RadioGroupZiel"));
    auto* zielLayout = new QVBoxLayout(ziel);
    auto* zielGroup = new QButtonGroup(this);
    // The loop runs over RadioZiel.size() and reads kMediumTexts[i], so both arrays must have the
    // same length. Button ids and object names are one-based, for example RadioZiel1 with id 1.
    for (size_t i = 0; i < RadioZiel.size(); ++i) {
        RadioZiel[i] = named(new QRadioButton(QString::fromUtf8(kMediumTexts[i]), ziel),
                             QStringLiteral("RadioZiel%1").arg(i + 1));
        zielGroup->addButton(RadioZiel[i], static_cast<int>(i + 1));
        zielLayout->addWidget(RadioZiel[i]);
    }
    leftColumn->addWidget(ziel);

    // Printer
    auto* drucker =
        named(new QGroupBox(QStringLiteral("Drucker"), this), QStringLiteral("GroupBoxDrucker"));
    auto* druckerLayout = new QGridLayout(drucker);
    ComboBoxDrucker = named(new QComboBox(drucker), QStringLiteral("ComboBoxDrucker"));
    BtnEinrichten = named(new QPushButton(QStringLiteral("Einrichten..."), drucker),
                          QStringLiteral("BtnEinrichten"));
    CheckBoxVorschau = named(new QCheckBox(QStringLiteral("Vorschau vor dem Drucken"), drucker),
                             QStringLiteral("CheckBoxVorschau"));
    druckerLayout->addWidget(ComboBoxDrucker, 0, 0);
    druckerLayout->addWidget(BtnEinrichten, 0, 1);
    druckerLayout->addWidget(CheckBoxVorschau, 1, 0, 1, 2);
    leftColumn->addWidget(drucker);

    // File
    auto* datei =
        named(new QGroupBox(QStringLiteral("Datei"), this), QStringLiteral("GroupBoxDatei"));
    auto* dateiLayout = new QHBoxLayout(datei);
    PanelDateiname = named(new QLabel(datei), QStringLiteral("PanelDateiname"));
    PanelDateiname->setFrameShape(QFrame::Panel);
    PanelDateiname->setFrameShadow(QFrame::Sunken);
    PanelDateiname->setMinimumWidth(260);
    // The filter makes a click on the file-name panel act like the Suchen button.
    PanelDateiname->installEventFilter(this);
    BtnSuchen =
        named(new QPushButton(QStringLiteral("Suchen ..."), datei), QStringLiteral("BtnSuchen"));
    dateiLayout->addWidget(PanelDateiname, 1);
    dateiLayout->addWidget(BtnSuchen);
    leftColumn->addWidget(datei);

    // Columns
    auto* spalten =
        named(new QGroupBox(QStringLiteral("Spalten"), this), QStringLiteral("GroupBoxSpalten"));
    auto* spaltenLayout = new QVBoxLayout(spalten);
    for (size_t k = 0; k < CheckBoxSpalte.size(); ++k) {
        CheckBoxSpalte[k] = named(new QCheckBox(StructureColumnCaptions()[k], spalten),
                                  QString::fromLatin1(kColumnNames[k]));
        spaltenLayout->addWidget(CheckBoxSpalte[k]);
    }
    leftColumn->addWidget(spalten);
    leftColumn->addStretch(1);

    // Page
    auto* format =
        named(new QGroupBox(QStringLiteral("Format"), this), QStringLiteral("GroupBoxFormat"));
    auto* formatLayout = new QHBoxLayout(format);
    RadioHochformat = named(new QRadioButton(QStringLiteral("Hochformat"), format),
                            QStringLiteral("RadioHochformat"));
    RadioQuerformat = named(new QRadioButton(QStringLiteral("Querformat"), format),
                            QStringLiteral("RadioQuerformat"));
    formatLayout->addWidget(RadioHochformat);
    formatLayout->addWidget(RadioQuerformat);
    rightColumn->addWidget(format);

    auto* raender = named(new QGroupBox(QStringLiteral("Ränder (Millimeter)"), this),
                          QStringLiteral("GroupBoxRaender"));
    auto* raenderLayout = new QGridLayout(raender);
    SpinEditLinks = marginSpin("SpinEditLinks", raender);
    SpinEditRechts = marginSpin("SpinEditRechts", raender);
    SpinEditOben = marginSpin("SpinEditOben", raender);
    SpinEditUnten = marginSpin("SpinEditUnten", raender);
    raenderLayout->addWidget(new QLabel(QStringLiteral("Links:"), raender), 0, 0);
    raenderLayout->addWidget(SpinEditLinks, 0, 1);
    raenderLayout->addWidget(new QLabel(QStringLiteral("Rechts:"), raender), 0, 2);
    raenderLayout->addWidget(SpinEditRechts, 0, 3);
    raenderLayout->addWidget(new QLabel(QStringLiteral("Oben:"), raender), 1, 0);
    raenderLayout->addWidget(SpinEditOben, 1, 1);
    raenderLayout->addWidget(new QLabel(QStringLiteral("Unten:"), raender), 1, 2);
    raenderLayout->addWidget(SpinEditUnten, 1, 3);
    rightColumn->addWidget(raender);

    // Builds one font group with a sunken preview panel, a font button and a colour button, and
    // hands the three widgets back through the reference parameters. The suffix gives names such
    // as PanelBTFont, BtnBTFont and BtnBTColor.
    auto fontBox = [this](const QString& title, const char* box, QLabel*& panel, QPushButton*& font,
                          QPushButton*& color, const char* suffix) {
        auto* g = named(new QGroupBox(title, this), QString::fromLatin1(box));
        auto* l = new QHBoxLayout(g);
        panel = named(new QLabel(g), QStringLiteral("Panel%1Font").arg(QLatin1String(suffix)));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        font = named(new QPushButton(QStringLiteral("Schrift..."), g),
                     QStringLiteral("Btn%1Font").arg(QLatin1String(suffix)));
        color = named(new QPushButton(QStringLiteral("Farbe..."), g),
                      QStringLiteral("Btn%1Color").arg(QLatin1String(suffix)));
        l->addWidget(panel, 1);
        l->addWidget(font);
        l->addWidget(color);
        return g;
    };
    rightColumn->addWidget(fontBox(QStringLiteral("Schrift für Betriebsteile"), "GroupBoxBTFont",
                                   PanelBTFont, BtnBTFont, BtnBTColor, "BT"));
    rightColumn->addWidget(fontBox(QStringLiteral("Schrift für Zuordnungen"), "GroupBoxZOFont",
                                   PanelZOFont, BtnZOFont, BtnZOColor, "ZO"));
    rightColumn->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("BtnOK"));
    BtnCancel =
        named(new QPushButton(QStringLiteral("Abbrechen"), this), QStringLiteral("BtnCancel"));
    BtnOK->setDefault(true);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    // The settings as stored.
    m_settings =
        ReadDokuSettings(Path::join(prg().prgpfad, kDokuSettingsFileName), m_strukturdateiname);
    // device minus one indexes RadioZiel, so the stored device must lie in 1 to 6.
    RadioZiel[static_cast<size_t>(m_settings.device - 1)]->setChecked(true);
    // The printer list is filled before mediumChanged runs, so the combo's enabled state can
    // depend on its item count.
    FillPrinterList(ComboBoxDrucker);
    CheckBoxVorschau->setChecked(m_settings.preview);
    (m_settings.portrait ? RadioHochformat : RadioQuerformat)->setChecked(true);
    SpinEditLinks->setValue(m_settings.left);
    SpinEditRechts->setValue(m_settings.right);
    SpinEditOben->setValue(m_settings.top);
    SpinEditUnten->setValue(m_settings.bottom);
    for (size_t k = 0; k < CheckBoxSpalte.size(); ++k)
        CheckBoxSpalte[k]->setChecked(m_settings.columns[k]);
    // The controls are first brought into line here, before any signal is connected, so the
    // initial state does not rely on a signal firing.
    showFonts();
    mediumChanged();

    connect(zielGroup, &QButtonGroup::idClicked, this, [this](int) { mediumChanged(); });
    connect(ComboBoxDrucker, &QComboBox::activated, this, [this](int index) {
        // The choice is the printer of this program, not the system's default.
        currentPrinter().printerName = ComboBoxDrucker->itemText(index);
    });
    connect(BtnEinrichten, &QPushButton::clicked, this, &TFBStrukturDrucken::BtnEinrichtenClick);
    connect(BtnSuchen, &QPushButton::clicked, this, &TFBStrukturDrucken::BtnSuchenClick);
    connect(BtnBTFont, &QPushButton::clicked, this, [this] { fontClicked(m_settings.btFont); });
    connect(BtnZOFont, &QPushButton::clicked, this, [this] { fontClicked(m_settings.zoFont); });
    connect(BtnBTColor, &QPushButton::clicked, this, [this] { colorClicked(m_settings.btFont); });
    connect(BtnZOColor, &QPushButton::clicked, this, [this] { colorClicked(m_settings.zoFont); });
    connect(BtnOK, &QPushButton::clicked, this, &TFBStrukturDrucken::BtnOKClick);
    // Ends with mrCancel rather than reject(), so runDialog returns that code.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Returns the one-based id of the first checked radio button, or MediumPrinter when none is
// checked.
int TFBStrukturDrucken::medium() const
{
    for (size_t i = 0; i < RadioZiel.size(); ++i)
        if (RadioZiel[i]->isChecked())
            return static_cast<int>(i + 1);
    return MediumPrinter;
}

// Writes the medium into m_settings at once, so fileOf and the file panel follow the current
// choice. Orientation and margins are enabled only for printer and PDF, and the font controls for
// those two plus the clipboard. For example, with PDF the file controls, page controls and fonts
// are on, while the printer controls are off.
void TFBStrukturDrucken::mediumChanged()
{
    const int m = medium();
    m_settings.device = m;
    const bool printer = m == MediumPrinter;
    const bool paged = printer || m == MediumPdf;
    const bool fonts = paged || m == MediumClipboard;
    const bool hasPrinters = ComboBoxDrucker->count() > 0;
    ComboBoxDrucker->setEnabled(printer && hasPrinters);
    BtnEinrichten->setEnabled(printer);
    CheckBoxVorschau->setEnabled(printer);
    PanelDateiname->setEnabled(isFileMedium(m));
    BtnSuchen->setEnabled(isFileMedium(m));
    for (QWidget* w :
         {static_cast<QWidget*>(RadioHochformat), static_cast<QWidget*>(RadioQuerformat),
          static_cast<QWidget*>(SpinEditLinks), static_cast<QWidget*>(SpinEditRechts),
          static_cast<QWidget*>(SpinEditOben), static_cast<QWidget*>(SpinEditUnten)})
        w->setEnabled(paged);
    for (QWidget* w : {static_cast<QWidget*>(PanelBTFont), static_cast<QWidget*>(BtnBTFont),
                       static_cast<QWidget*>(BtnBTColor), static_cast<QWidget*>(PanelZOFont),
                       static_cast<QWidget*>(BtnZOFont), static_cast<QWidget*>(BtnZOColor)})
        w->setEnabled(fonts);
    showFileName();
}

// The name is shortened in the middle to 250 pixels, behind one space of padding. The tooltip
// shows the full path resolved against bzopfad.
void TFBStrukturDrucken::showFileName()
{
    const int m = medium();
    if (!isFileMedium(m)) {
        PanelDateiname->clear();
        PanelDateiname->setToolTip(QString());
        return;
    }
    const QString name = m_settings.fileOf(m);
    PanelDateiname->setText(u' ' +
                            PanelDateiname->fontMetrics().elidedText(name, Qt::ElideMiddle, 250));
    PanelDateiname->setToolTip(ExportFilePath(name, prg().bzopfad));
}

void TFBStrukturDrucken::showFonts()
{
    PanelBTFont->setText(FontPanelText(m_settings.btFont));
    PanelZOFont->setText(FontPanelText(m_settings.zoFont));
}

// `f` refers to a font inside m_settings, so the choice is stored directly; cancelling yields
// nothing and changes nothing.
void TFBStrukturDrucken::fontClicked(TFontDesc& f)
{
    const auto chosen = services().fontDialog(FontFromDesc(f));
    if (!chosen)
        return;
    TakeFont(f, *chosen);
    showFonts();
}

// Colours are kept in the Windows value form and converted to and from a colour only for the
// dialog; cancelling leaves the colour unchanged.
void TFBStrukturDrucken::colorClicked(TFontDesc& f)
{
    if (const auto chosen = services().colorDialog(ColorFromWin(f.Color)))
        f.Color = WinFromColor(*chosen);
}

// After setup, the printer list is refilled and the combo is enabled by the same rule that
// mediumChanged uses.
void TFBStrukturDrucken::BtnEinrichtenClick()
{
    if (const auto chosen = services().printerSetupDialog(currentPrinter()))
        currentPrinter() = *chosen;
    FillPrinterList(ComboBoxDrucker);
    ComboBoxDrucker->setEnabled(medium() == MediumPrinter && ComboBoxDrucker->count() > 0);
}

// A stored name shorter than four characters, such as an empty one, is replaced by the proposed
// export name before the dialog opens, so the dialog starts in that folder with that file name.
// The default branch serves CSV, the only file medium left after the guard. An empty result from
// the dialog keeps the previous name.
void TFBStrukturDrucken::BtnSuchenClick()
{
    const int m = medium();
    if (!isFileMedium(m))
        return;
    QString& name = m_settings.fileOf(m);
    if (name.size() < 4)
        name = ProposedExportName(m_strukturdateiname, m);
    const QFileInfo current(ExportFilePath(name, prg().bzopfad));
    FileDialogRequest r;
    r.directory = current.absolutePath();
    r.fileName = current.fileName();
    switch (m) {
    case MediumText:
        r.caption = QStringLiteral("Textdatei speichern");
        r.filter = QStringLiteral("Textdateien (*.txt *.TXT)");
        r.defaultSuffix = QStringLiteral(".txt");
        break;
    case MediumPdf:
        r.caption = QStringLiteral("PDF-Dokument speichern");
        r.filter = QStringLiteral("PDF-Dokumente (*.pdf *.PDF)");
        r.defaultSuffix = QStringLiteral(".pdf");
        break;
    case MediumXls:
        r.caption = QStringLiteral("XLS-Tabelle speichern");
        r.filter = QStringLiteral("XLS-Tabellen (*.xls *.XLS)");
        r.defaultSuffix = QStringLiteral(".xls");
        break;
    default:
        r.caption = QStringLiteral("CSV-Datei speichern");
        r.filter = QStringLiteral("CSV-Dateien (*.csv *.CSV)");
        r.defaultSuffix = QStringLiteral(".csv");
        break;
    }
    const QString chosen = services().saveFileName(r);
    if (!chosen.isEmpty())
        name = chosen;
    showFileName();
}

// A mouse release on the enabled file panel runs the search and consumes the event; every other
// event goes to the base class.
bool TFBStrukturDrucken::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanelDateiname && event->type() == QEvent::MouseButtonRelease &&
        PanelDateiname->isEnabled()) {
        BtnSuchenClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Fonts, colours and file names are already in m_settings, so only the values held by controls are
// copied here.
void TFBStrukturDrucken::takeControls()
{
    m_settings.device = medium();
    m_settings.preview = CheckBoxVorschau->isChecked();
    m_settings.portrait = RadioHochformat->isChecked();
    m_settings.left = SpinEditLinks->value();
    m_settings.right = SpinEditRechts->value();
    m_settings.top = SpinEditOben->value();
    m_settings.bottom = SpinEditUnten->value();
    for (size_t k = 0; k < CheckBoxSpalte.size(); ++k)
        m_settings.columns[k] = CheckBoxSpalte[k]->isChecked();
}

// A name that is blank after trimming gets the proposed export name, which then stays in
// m_settings. A name is written only when it is new or the user answers Yes to overwrite. A write
// failure shows the path, adds the reason after a blank line when there is one, and returns false,
// so the dialog stays open.
bool TFBStrukturDrucken::writeFile(int m, const StructureDocument& doc)
{
    QString& name = m_settings.fileOf(m);
    if (name.trimmed().isEmpty())
        name = ProposedExportName(m_strukturdateiname, m);
    const QString path = ExportFilePath(name, prg().bzopfad);
    if (Fs::exists(path) &&
        services().confirm(QStringLiteral("Die Datei existiert schon. Überschreiben ?"),
                           MsgButtons::YesNoCancel) != mrYes)
        return true; // declined: nothing is written, the dialog closes
    // writeFile is reached only for text, XLS and CSV, so every medium other than text and XLS
    // gets CSV here.
    const QByteArray bytes = m == MediumText  ? StructureTextFile(doc, m_settings.columns)
                             : m == MediumXls ? StructureXlsFile(doc, m_settings.columns)
                                              : StructureCsvFile(doc, m_settings.columns);
    QString why;
    if (!WriteExportFile(path, bytes, &why)) {
        services().error(QStringLiteral("Die Datei ") + path +
                         QStringLiteral(" kann nicht geschrieben werden.") +
                         (why.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + why));
        return false;
    }
    return true;
}

// Returns true on success, which BtnOKClick needs before it stores the settings. The assignment
// file is loaded afresh from m_linkdatei on each run, under the hourglass cursor.
bool TFBStrukturDrucken::produce()
{
    const int m = m_settings.device;
    StructureDocument doc;
    {
        HourglassCursor busy;
        doc = BuildStructureDocument(m_tree, AssignmentFile::load(m_linkdatei), prg().projektpfad);
    }
    switch (m) {
    case MediumText:
    case MediumXls:
    case MediumCsv:
        return writeFile(m, doc);
    case MediumClipboard: {
        // release() hands ownership of the MIME data to the clipboard.
        QGuiApplication::clipboard()->setMimeData(StructureClipboardData(doc, m_settings).release());
        return true;
    }
    case MediumPdf: {
        // A blank PDF name is replaced through the reference, so the proposed name is stored with
        // the settings.
        QString& name = m_settings.pdf;
        if (name.trimmed().isEmpty())
            name = ProposedExportName(m_strukturdateiname, MediumPdf);
        OutputJob job;
        job.destination = Destination::Pdf;
        job.portrait = m_settings.portrait;
        job.title = QStringLiteral("Betriebsstruktur");
        job.pdf = StructurePdfSettings(ExportFilePath(name, prg().bzopfad));
        ReportDocument pages;
        {
            HourglassCursor busy;
            pages = DrawStructureDocumentation(doc, m_settings);
        }
        return RunOutputJob(job, std::move(pages), parentWidget());
    }
    // Covers the printer medium. Availability is checked only for direct printing; when it fails,
    // false keeps the dialog open, while preview skips the check.
    default: {
        OutputJob job;
        job.destination = m_settings.preview ? Destination::Preview : Destination::Printer;
        job.portrait = m_settings.portrait;
        job.title = QStringLiteral("Betriebsstruktur");
        if (job.destination == Destination::Printer && !PrinterAvailable(currentPrinter()))
            return false;
        ReportDocument pages;
        {
            HourglassCursor busy;
            pages = DrawStructureDocumentation(doc, m_settings);
        }
        return RunOutputJob(job, std::move(pages), parentWidget());
    }
    }
}

// Settings are written only after produce succeeds, so a failed or cancelled output leaves the
// stored settings unchanged.
void TFBStrukturDrucken::BtnOKClick()
{
    takeControls();
    if (!produce())
        return; // the failure was reported; the dialog stays open
    WriteDokuSettings(Path::join(prg().prgpfad, kDokuSettingsFileName), m_settings);
    done(mrOk);
}

// Returns runDialog's result, which is mrOk after a successful OK and mrCancel from the Abbrechen
// button.
int ShowStructureDocumentation(const HazardTree& tree, const QString& linkdatei,
                               const QString& strukturdateiname, QWidget* parent)
{
    TFBStrukturDrucken dialog(tree, linkdatei, strukturdateiname, parent);
    return runDialog(dialog);
}

} // namespace velor

// Behaviour of the protocol print-format dialog: showing, pictures, the RTF document, the
// substance columns, the control dependencies, the protocol run and closing.
#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/ScreenSize.h"
#include "gui/protocol/FontField.h"
#include "gui/protocol/PictureCell.h"
#include "gui/protocol/TFDruckeRaveProtokoll.h"
#include "gui/protocol/TFProtokollDlg.h"
#include "gui/report/PageLayoutPanel.h"
#include "gui/text/RunDialog.h"
#include "gui/text/TFRTFEdit.h"
#include "ini/IniFile.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "report/ProtocolFormat.h"
#include "report/protocol/HazardTable.h"
#include "report/protocol/ProtocolPdfPaths.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

namespace velor {

using report::ProtocolFormat;
using report::TPage;

namespace {

// This gathers the project, the archive flag and the archive path that the PDF path helpers need
// to decide where protocol PDFs go.
report::ProtocolPdfPlace pdfPlace()
{
    const TPrgSettings& s = prg();
    return report::ProtocolPdfPlace{s.aktprojekt, s.isarchiv, s.archivpfad};
}

// 1 is centred and 2 is right-aligned; 0 and any other value fall back to left-aligned.
QString alignmentText(int a)
{
    switch (a) {
    case 1:
        return QStringLiteral("zentriert");
    case 2:
        return QStringLiteral("rechtsbündig");
    default:
        return QStringLiteral("linksbündig");
    }
}

// Each picture cell has three entries: its ini section, the key for its copy name and the key for
// its original name. Rows follow the Cell order: three header cells, three footer cells, then the
// title page.
const char* const kPictureKeys[TFProtokollDlg::CellCount][3] = {
    {"Header", "klimage", "orgbild1"}, {"Header", "kmimage", "orgbild2"},
    {"Header", "krimage", "orgbild3"}, {"Footer", "flimage", "orgbild1"},
    {"Footer", "fmimage", "orgbild2"}, {"Footer", "frimage", "orgbild3"},
    {"TitlePage", "image", "orgbild"},
};

} // namespace

TFProtokollDlg::~TFProtokollDlg() = default;

bool TFProtokollDlg::isInFormatDirectory(const QString& path)
{
    return report::IsInFormatFolder(path, prg().dfvpfad);
}

// Measures-only mode hides the title, description and substances tabs and the print group.
// m_measuresOnly also stops updateDependencies from showing the title and substances tabs again.
void TFProtokollDlg::hideForMeasures()
{
    m_measuresOnly = true;
    setTabVisible(TabTitelseite, false);
    setTabVisible(TabBeschreibung, false);
    setTabVisible(TabGefahrstoffe, false);
    GroupBoxDrucken->hide();
}

void TFProtokollDlg::setTabVisible(QWidget* tab, bool visible)
{
    // A tab not in PageControl gives index -1 and is left alone.
    const int index = PageControl->indexOf(tab);
    if (index >= 0)
        PageControl->setTabVisible(index, visible);
}

void TFProtokollDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_shown limits FormShow to the first show; hiding and showing the dialog again does not
    // reload the format.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFProtokollDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The RTF path is shortened to the width its panel has now.
    showRtfStatus();
}

void TFProtokollDlg::FormShow()
{
    // FormShow sets m_shown itself, so after a direct call a later showEvent will not run it a
    // second time.
    m_shown = true;
    const TPrgSettings& s = prg();
    resizeToScreen(this, 0.9, 0.9, true);
    BtnSpeichernUnter->setText(QStringLiteral("Druckformat\nspeichern unter ..."));
    // The flag stays raised while controls are filled, and the marker is cleared at the end.
    m_loading = true;
    TPage& ps = report::PageSetup();
    // The PDF edits start from the paths kept in the shared page setup; the last argument selects
    // portrait (false) or landscape (true).
    EditPDFHochformat->setText(report::StartProtocolPdf(ps.pdfhochformatdatei, pdfPlace(), false));
    EditPDFQuerformat->setText(report::StartProtocolPdf(ps.pdfquerformatdatei, pdfPlace(), true));
    // Only one of the printer and PDF tabs is shown, chosen by ispdf, and that tab opens first.
    setTabVisible(TabDrucker, !ispdf);
    setTabVisible(TabPDF, ispdf);
    PageControl->setCurrentWidget(ispdf ? TabPDF : TabDrucker);

    // The substance list is built before the format loads, because the print choices below depend
    // on its entry counts.
    buildSubstanceList();
    FillPrinterList(ComboBoxDrucker);

    bool lastMissing = false;
    // StartFormatPath returns the last used format or a fallback, and sets lastMissing when the
    // last one could not be found.
    const QString path = report::StartFormatPath(s.letztedfv, s.dfvpfad, &lastMissing);
    // The flag is lowered only while the missing-format message shows, then raised again for the
    // load.
    m_loading = false;
    if (lastMissing)
        services().information(report::kLastFormatMissing);
    m_loading = true;
    aktuelledfv = path;
    // The flag is raised here, so loadFormat restores it as raised and the choices below are still
    // filled under it.
    loadFormat(path);

    // The print choices no file holds: as kept for this program run.
    TPage choices = ps;
    // The choices start from the kept page setup, but take the RTF link that loadFormat has just
    // set.
    choices.rtfdatei1name = m_rtf;
    choices.rtfdatei1enabled = CheckBoxRTF->isChecked();
    bool anyEntries = false;
    // anyEntries becomes true if any substance column has entries; counts of 0, 0, 3 in the first
    // columns already give true.
    for (int c = 1; c <= kSubstanceColumnCount; ++c)
        anyEntries = anyEntries || m_counts[static_cast<size_t>(c)] > 0;
    report::StartProtocolChoices(choices, anyEntries);
    for (int i = 0; i < report::kPrintElements; ++i)
        CheckBoxElement[static_cast<size_t>(i)]->setChecked(
            choices.PrintElement[static_cast<size_t>(i)]);
    CheckBoxLMM->setChecked(choices.lmmdrucken);
    CheckBoxRTF->setChecked(choices.rtfdatei1enabled);
    // A measures list always turns the hazards element on.
    if (!MassnKnotenListe.isEmpty())
        CheckBoxElement[report::ElemHazards]->setChecked(true);
    // The flag is lowered, dependencies are recomputed, and the marker is cleared, so the startup
    // fills do not count as edits.
    m_loading = false;
    updateDependencies();
    m_marker->clear();
    StatusPfad->setText(u' ' + aktuelledfv.toLower());
}

// ---- pictures ---------------------------------------------------------------------------

bool TFProtokollDlg::copyNamedByAFormat(const QString& copyName) const
{
    // Every format counts here, the current one on disk included.
    return report::PictureCopyUsedElsewhere(prg().dfvpfad, copyName, QString());
}

void TFProtokollDlg::sweepCopies(QStringList& candidates, bool cellsCount)
{
    // A name is kept if a cell still shows it (only when cellsCount is set), if any format names
    // it, or if it is not a bare name. Kept names are deduplicated ignoring case, so "a.png" and
    // "A.PNG" collapse to the first.
    QStringList kept;
    for (const QString& name : std::as_const(candidates)) {
        bool shown = false;
        for (const PictureCell* cell : Bild)
            shown =
                shown || (cellsCount && cell->copyName().compare(name, Qt::CaseInsensitive) == 0);
        // Only bare names reach the removal below, so only files directly inside Bilder are
        // deleted; a name with a directory part is only kept.
        if (shown || copyNamedByAFormat(name) || !Path::isBareName(name)) {
            if (!kept.contains(name, Qt::CaseInsensitive))
                kept.append(name);
            continue;
        }
        Fs::remove(Path::join(prg().dfvpfad, QStringLiteral("Bilder"), name));
    }
    // Deleted names leave the list, so the caller's list holds only survivors.
    candidates = kept;
}

void TFProtokollDlg::removePictureKey(Cell cell)
{
    // Footer pictures leave the file when the format is written next.
    if (cell >= FL && cell <= FR)
        return;
    // With no saved format file there are no keys to remove.
    if (aktuelledfv.size() < 4 || !Fs::isFile(aktuelledfv))
        return;
    try {
        // Both keys of the cell, the copy name and the original name, are deleted in one batch,
        // and the file changes only at commit; a WriteError is reported, not passed on.
        IniFile file(aktuelledfv);
        IniFile::Batch batch(file);
        file.deleteKey(QString::fromLatin1(kPictureKeys[cell][0]),
                       QString::fromLatin1(kPictureKeys[cell][1]));
        file.deleteKey(QString::fromLatin1(kPictureKeys[cell][0]),
                       QString::fromLatin1(kPictureKeys[cell][2]));
        batch.commit();
    } catch (const WriteError&) {
        services().error(
            QStringLiteral("Die Datei mit dem Druckformat kann nicht angelegt werden.\r\n\r\n"
                           "Bitte sprechen Sie mit ihrem Administrator."));
    }
}

// ---- RTF document -----------------------------------------------------------------------

void TFProtokollDlg::setRtfFile(const QString& path)
{
    m_rtf = path;
    // The labels are refreshed on every change of m_rtf.
    showRtfStatus();
}

void TFProtokollDlg::showRtfStatus()
{
    if (m_rtf.size() < 4) {
        LabelRTFDatei->clear();
        LabelRTFDatei->setToolTip(QString());
        LabelRTFStatus->setText(QStringLiteral("Keine Datei ausgewählt"));
        LabelRTFStatus->setStyleSheet(QString());
    } else {
        // The path is elided in the middle to fit the label width less 8 pixels, with a floor of
        // 120; a 100-pixel label still elides to 120.
        const int width = std::max(120, LabelRTFDatei->width() - 8);
        LabelRTFDatei->setText(
            LabelRTFDatei->fontMetrics().elidedText(m_rtf, Qt::ElideMiddle, width));
        LabelRTFDatei->setToolTip(m_rtf);
        // File existence is checked each time the status is shown, so a resize or a closed editor
        // picks up files that have appeared or vanished.
        const bool ok = Fs::isFile(m_rtf);
        LabelRTFStatus->setText(ok ? QStringLiteral("Status: OK")
                                   : QStringLiteral("Status: Datei nicht gefunden"));
        LabelRTFStatus->setStyleSheet(ok ? QStringLiteral("color: green;")
                                         : QStringLiteral("color: red;"));
    }
}

void TFProtokollDlg::BtnRTFNeuClick()
{
    FileDialogRequest r;
    r.caption = QStringLiteral("RTF-Datei erzeugen");
    r.filter = QStringLiteral("RTF-Dateien (*.rtf *.RTF)");
    r.defaultSuffix = QStringLiteral("rtf");
    // The dialog starts at the current document when one is linked, otherwise in the format folder
    // with a fixed new name.
    if (m_rtf.size() >= 4) {
        r.directory = Path::directoryOf(m_rtf);
        r.fileName = Path::fileName(m_rtf);
    } else {
        r.directory = prg().dfvpfad;
        r.fileName = QStringLiteral("Neue_Datei.rtf");
    }
    const QString chosen = services().saveFileName(r);
    if (chosen.isEmpty())
        return;
    // The chosen file is created with a short fixed content before the editor opens. If that
    // fails, the link is cleared, the box unticked and the change marked.
    if (!Fs::writeAtomic(chosen, QByteArrayLiteral("VELOR\r\n"))) {
        services().error(QStringLiteral("Die RTF-Datei kann nicht angelegt werden.\r\n\r\n"
                                        "Bitte sprechen Sie mit ihrem Administrator."));
        setRtfFile(QString());
        CheckBoxRTF->setChecked(false);
        updateDependencies();
        markChanged();
        return;
    }
    setRtfFile(chosen);
    CheckBoxRTF->setChecked(true);
    updateDependencies();
    markChanged();
    // The editor runs as a dialog on the new file, and the status is refreshed when it returns.
    TFRTFEdit editor(this);
    editor.FFileName = chosen;
    editor.nodbtitel = QStringLiteral("VELOR");
    editor.allowrtf = true;
    runDialog(editor);
    showRtfStatus();
}

void TFProtokollDlg::BtnRTFOeffnenClick()
{
    FileDialogRequest r;
    r.caption = QStringLiteral("RTF-Datei verknüpfen");
    r.filter = QStringLiteral("RTF-Dateien (*.rtf *.RTF)");
    r.defaultSuffix = QStringLiteral("rtf");
    r.directory = m_rtf.size() >= 4 ? Path::directoryOf(m_rtf) : prg().dfvpfad;
    const QString chosen = services().openFileName(r);
    if (chosen.isEmpty())
        return;
    // Linking does not check that the file exists; the status label shows whether it does.
    setRtfFile(chosen);
    CheckBoxRTF->setChecked(true);
    updateDependencies();
    markChanged();
}

void TFProtokollDlg::BtnRTFBearbeitenClick()
{
    // Editing needs an existing file; otherwise the error is shown and the status refreshed so it
    // reads not found.
    if (m_rtf.size() < 4 || !Fs::isFile(m_rtf)) {
        services().error(QStringLiteral("Die RTF-Datei konnte nicht gefunden werden."));
        showRtfStatus();
        return;
    }
    TFRTFEdit editor(this);
    // The editor gets the path as returned by Fs::resolve, not the stored m_rtf.
    editor.FFileName = Fs::resolve(m_rtf);
    editor.nodbtitel = QStringLiteral("VELOR");
    editor.allowrtf = true;
    runDialog(editor);
    showRtfStatus();
}

void TFProtokollDlg::BtnRTFEntfernenClick()
{
    // This only unlinks the document; the file on disk is not touched.
    setRtfFile(QString());
    CheckBoxRTF->setChecked(false);
    updateDependencies();
    markChanged();
}

// ---- substance columns ------------------------------------------------------------------

void TFProtokollDlg::buildSubstanceList()
{
    const TPrgSettings& s = prg();
    // A .~da file in the project folder is preferred over the .dat file of the same name.
    QString file = Path::join(s.aktprojekt, druckdatei + QStringLiteral(".~da"));
    if (!Fs::isFile(file))
        file = Path::join(s.aktprojekt, druckdatei + QStringLiteral(".dat"));
    // With no druckdatei every count is value-initialised to zero, so every column starts unticked
    // and shows as empty.
    m_counts = druckdatei.isEmpty() ? decltype(m_counts){} : CountSubstanceEntries(IniFile(file));
    const SubstanceColumnTable& defaults = DefaultSubstanceColumns();
    // The blocker keeps item changes during the rebuild from reaching the list's signal handlers.
    const QSignalBlocker block(CheckListBoxGefStoffe);
    CheckListBoxGefStoffe->clear();
    // Columns are numbered from 1 while list rows start at 0, so row = c - 1; slot 0 of m_counts
    // and m_alignment is never used here.
    for (int c = 1; c <= kSubstanceColumnCount; ++c) {
        const auto i = static_cast<size_t>(c);
        m_alignment[i] = defaults[i].ausrichtung;
        auto* item = new QListWidgetItem(CheckListBoxGefStoffe);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A column starts ticked only when it has entries, and alignments are reset to the
        // defaults on each build.
        item->setCheckState(m_counts[i] > 0 ? Qt::Checked : Qt::Unchecked);
        showSubstanceItem(c - 1);
    }
    CheckListBoxGefStoffe->setCurrentRow(0);
    // The alignment combo shows the value for row 0, which is column 1.
    ComboBoxAusrichtung->setCurrentIndex(m_alignment[1]);
}

void TFProtokollDlg::showSubstanceItem(int row)
{
    QListWidgetItem* item = CheckListBoxGefStoffe->item(row);
    if (!item)
        return;
    const auto i = static_cast<size_t>(row + 1);
    // The text reads like "Titel  (zentriert, 3 Einträge)", or "(linksbündig, leer)" when the
    // count is zero.
    QString text = DefaultSubstanceColumns()[i].titel + QStringLiteral("  (") +
                   alignmentText(m_alignment[i]) + QStringLiteral(", ");
    text += m_counts[i] > 0 ? QString::number(m_counts[i]) + QStringLiteral(" Einträge)")
                            : QStringLiteral("leer)");
    const QSignalBlocker block(CheckListBoxGefStoffe);
    item->setText(text);
}

void TFProtokollDlg::ComboBoxAusrichtungChange()
{
    const int row = CheckListBoxGefStoffe->currentRow();
    // With no current row, row is -1 and nothing changes.
    if (row < 0)
        return;
    m_alignment[static_cast<size_t>(row + 1)] = ComboBoxAusrichtung->currentIndex();
    showSubstanceItem(row);
    markChanged();
}

SubstanceColumnTable TFProtokollDlg::substanceColumns() const
{
    SubstanceColumnTable t = DefaultSubstanceColumns();
    for (int c = 1; c <= kSubstanceColumnCount; ++c) {
        const auto i = static_cast<size_t>(c);
        t[i].ausrichtung = m_alignment[i];
        const QListWidgetItem* item = CheckListBoxGefStoffe->item(c - 1);
        // A column is visible only if its list item exists and is ticked.
        t[i].visible = item && item->checkState() == Qt::Checked;
    }
    return t;
}

void TFProtokollDlg::BtnProfilLadenClick()
{
    FileDialogRequest r;
    r.caption = QStringLiteral("Spaltenprofil laden");
    r.filter = QStringLiteral("Spaltenprofile (*.gsp *.GSP)");
    r.defaultSuffix = QStringLiteral("gsp");
    // A profile name counts only from five characters, as in "a.gsp"; otherwise the dialog starts
    // in tbfpfad.
    r.directory = gspname.size() >= 5 ? Path::directoryOf(gspname) : prg().tbfpfad;
    if (gspname.size() >= 5)
        r.fileName = Path::fileName(gspname);
    const QString chosen = services().openFileName(r);
    if (chosen.isEmpty())
        return;
    // gspname is updated before the load is tried, so even a failed load changes where the next
    // dialog starts.
    gspname = chosen;
    // t starts from the current columns before the profile is read into it.
    SubstanceColumnTable t = substanceColumns();
    if (!ColumnProfile::load(chosen, t)) {
        services().error(ColumnProfile::kNotAProfile);
        return;
    }
    const QSignalBlocker block(CheckListBoxGefStoffe);
    for (int c = 1; c <= kSubstanceColumnCount; ++c) {
        const auto i = static_cast<size_t>(c);
        // Loaded alignments are clamped to 0..2, so 5 becomes 2.
        m_alignment[i] = std::clamp(t[i].ausrichtung, 0, 2);
        CheckListBoxGefStoffe->item(c - 1)->setCheckState(t[i].visible ? Qt::Checked
                                                                       : Qt::Unchecked);
        showSubstanceItem(c - 1);
    }
    // With no current row, the combo shows column 1.
    const int row = std::max(0, CheckListBoxGefStoffe->currentRow());
    ComboBoxAusrichtung->setCurrentIndex(m_alignment[static_cast<size_t>(row + 1)]);
    markChanged();
}

void TFProtokollDlg::BtnProfilSpeichernClick()
{
    FileDialogRequest r;
    r.caption = QStringLiteral("Spaltenprofil speichern");
    r.filter = QStringLiteral("Spaltenprofile (*.gsp *.GSP)");
    r.defaultSuffix = QStringLiteral("gsp");
    if (gspname.size() >= 5) {
        r.directory = Path::directoryOf(gspname);
        r.fileName = Path::fileName(gspname);
    } else {
        r.directory = prg().tbfpfad;
        r.fileName = QStringLiteral("Neues Spaltenprofil.gsp");
    }
    const QString chosen = services().saveFileName(r);
    if (chosen.isEmpty())
        return;
    // As with loading, gspname changes even when the save fails.
    gspname = chosen;
    if (!ColumnProfile::save(chosen, substanceColumns()))
        services().error(ColumnProfile::kCannotCreate);
}

// ---- dependencies -----------------------------------------------------------------------

void TFProtokollDlg::updateDependencies()
{
    // The header and footer boxes enable their own font, height, distance and title controls.
    const bool header = CheckBoxKopfzeile->isChecked();
    const bool footer = CheckBoxFusszeile->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(FontKopf), static_cast<QWidget*>(SpinEditKopfHoehe),
          static_cast<QWidget*>(SpinEditKopfAbstand), static_cast<QWidget*>(CheckBoxKopfTitel)})
        w->setEnabled(header);
    for (QWidget* w :
         {static_cast<QWidget*>(FontFuss), static_cast<QWidget*>(SpinEditFussHoehe),
          static_cast<QWidget*>(SpinEditFussAbstand), static_cast<QWidget*>(CheckBoxFussTitel)})
        w->setEnabled(footer);
    // Slots 0–2 follow the header box and slots 3–5 the footer box. The text edit is enabled only
    // for the text type and the picture only for the picture type, so with the footer off all
    // footer slots are disabled whatever their type.
    for (int c = 0; c < 6; ++c) {
        const auto i = static_cast<size_t>(c);
        const bool on = c < 3 ? header : footer;
        const int type = ComboBoxTyp[i]->currentIndex();
        ComboBoxTyp[i]->setEnabled(on);
        EditText[i]->setEnabled(on && type == report::CellText);
        Bild[i]->setPictureEnabled(on && type == report::CellPicture);
    }

    // Each print element enables its own option group and page-break box; the last break box
    // follows the LMM box.
    const bool general = CheckBoxElement[report::ElemGeneral]->isChecked();
    const bool flows = CheckBoxElement[report::ElemFlows]->isChecked();
    const bool bericht = CheckBoxElement[report::ElemReport]->isChecked();
    GroupBoxAA->setEnabled(general);
    CheckBoxNeuA->setEnabled(general);
    CheckBoxNeuB->setEnabled(flows);
    GroupBoxBB->setEnabled(bericht);
    CheckBoxNeuC->setEnabled(bericht);
    CheckBoxNeuD->setEnabled(CheckBoxLMM->isChecked());

    // In measures-only mode the title and substances tabs stay hidden whatever is ticked.
    if (!m_measuresOnly) {
        setTabVisible(TabTitelseite, CheckBoxElement[report::ElemTitle]->isChecked());
        setTabVisible(TabGefahrstoffe, CheckBoxElement[report::ElemSubstances]->isChecked());
    }
    // The table and selection tabs show when hazards are ticked or a measures list was given.
    const bool hazards =
        CheckBoxElement[report::ElemHazards]->isChecked() || !MassnKnotenListe.isEmpty();
    setTabVisible(TabTabelle, hazards);
    setTabVisible(TabAuswahl, hazards);

    SpinEditGmMin->setEnabled(CheckBoxBereich->isChecked());
    SpinEditGmMax->setEnabled(CheckBoxBereich->isChecked());

    const bool rtf = m_rtf.size() >= 4;
    // With no usable RTF name the box is forced off, with signals blocked so its change handler
    // does not fire.
    if (!rtf && CheckBoxRTF->isChecked()) {
        const QSignalBlocker block(CheckBoxRTF);
        CheckBoxRTF->setChecked(false);
    }
    CheckBoxRTF->setEnabled(rtf);
    BtnRTFBearbeiten->setEnabled(rtf);
    BtnRTFEntfernen->setEnabled(rtf);

    // Portrait pages come from LMM, RTF, title, general, flows or report; landscape pages come
    // from hazards or substances. A measures list forces portrait off, so with a list and only
    // general ticked, only the landscape path is enabled.
    bool portrait = CheckBoxLMM->isChecked() || (rtf && CheckBoxRTF->isChecked());
    for (int e : {report::ElemTitle, report::ElemGeneral, report::ElemFlows, report::ElemReport})
        portrait = portrait || CheckBoxElement[static_cast<size_t>(e)]->isChecked();
    bool landscape = hazards || CheckBoxElement[report::ElemSubstances]->isChecked();
    if (!MassnKnotenListe.isEmpty())
        portrait = false;
    // BtnErstellenClick reads these enabled states to decide whether there is anything to print.
    EditPDFHochformat->setEnabled(portrait);
    BtnPDFHochformat->setEnabled(portrait);
    EditPDFQuerformat->setEnabled(landscape);
    BtnPDFQuerformat->setEnabled(landscape);
}

bool TFProtokollDlg::choosePdf(QLineEdit* edit, const QString& caption)
{
    FileDialogRequest r;
    r.caption = caption;
    r.filter = QStringLiteral("PDF-Dokumente (*.pdf *.PDF)");
    r.defaultSuffix = QStringLiteral("pdf");
    // The dialog starts at the folder and name in the edit; a cancel returns false and leaves the
    // edit unchanged.
    r.directory = Path::directoryOf(edit->text());
    r.fileName = Path::fileName(edit->text());
    const QString chosen = services().saveFileName(r);
    if (chosen.isEmpty())
        return false;
    edit->setText(chosen);
    markChanged();
    return true;
}

void TFProtokollDlg::BtnPDFHochformatClick()
{
    choosePdf(EditPDFHochformat, QStringLiteral("PDF-Datei für die Hochformatseiten"));
}

void TFProtokollDlg::BtnPDFQuerformatClick()
{
    choosePdf(EditPDFQuerformat, QStringLiteral("PDF-Datei für die Querformatseiten"));
}

// ---- the protocol -----------------------------------------------------------------------

void TFProtokollDlg::fillPageSetup()
{
    // This writes into the shared page setup that the protocol run reads.
    TPage& ps = report::PageSetup();
    const ProtocolFormat f = formatFromControls();
    // What no format file holds comes from the controls of the visible tab.
    for (int i = 0; i < report::kPrintElements; ++i)
        ps.PrintElement[static_cast<size_t>(i)] =
            CheckBoxElement[static_cast<size_t>(i)]->isChecked();
    ps.lmmdrucken = CheckBoxLMM->isChecked();
    ps.fuerpdf = ispdf;
    if (ispdf) {
        ps.pdfhochformatdatei = EditPDFHochformat->text().trimmed();
        ps.pdfquerformatdatei = EditPDFQuerformat->text().trimmed();
    } else {
        // A combo with no selection stores printer 0 and leaves the current printer name
        // unchanged.
        ps.selprinter = std::max(0, ComboBoxDrucker->currentIndex());
        if (ComboBoxDrucker->currentIndex() >= 0)
            currentPrinter().printerName = ComboBoxDrucker->currentText();
    }
    const SubstanceColumnTable cols = substanceColumns();
    // The column arrays are cleared first, then slot 0 becomes a fixed "Pos." column with
    // alignment 2, which alignmentText calls right-aligned.
    ps.GefStoffKey.fill(QString());
    ps.GefStoffAusr.fill(0);
    ps.GefStoffTitel.fill(QString());
    ps.GefStoffKey[0] = QStringLiteral(" ");
    ps.GefStoffAusr[0] = 2;
    ps.GefStoffTitel[0] = QStringLiteral("Pos.");
    // Visible columns are packed from slot 1 in list order until the arrays are full; if only
    // columns 2 and 5 are visible, they fill slots 1 and 2 and the rest stay empty.
    size_t n = 1;
    for (int c = 1; c <= kSubstanceColumnCount && n < ps.GefStoffKey.size(); ++c) {
        const TSpalte& col = cols[static_cast<size_t>(c)];
        if (!col.visible)
            continue;
        ps.GefStoffKey[n] = col.inischluessel;
        ps.GefStoffAusr[n] = col.ausrichtung;
        ps.GefStoffTitel[n] = col.titel;
        ++n;
    }
    // The format's own values are applied after the elements and columns above.
    report::FillPageSetupFromFormat(ps, f);
    // A linked RTF document that does not exist is not printed.
    if (ps.rtfdatei1enabled && !Fs::isFile(ps.rtfdatei1name))
        ps.rtfdatei1enabled = false;
}

void TFProtokollDlg::BtnErstellenClick()
{
    if (ispdf) {
        // These enabled states come from updateDependencies.
        const bool portrait = EditPDFHochformat->isEnabled();
        const bool landscape = EditPDFQuerformat->isEnabled();
        if (!portrait && !landscape) {
            services().information(
                QStringLiteral("Es gibt nichts zu drucken. Bitte wählen Sie mindestens eine Hoch- "
                               "oder Querformatseite aus."));
            return;
        }
        // The PDF paths themselves (equal paths, archive, folders) are checked by the run.
    }
    // The page setup is filled before the hazard check, because HazardColumnsProblem reads it.
    fillPageSetup();
    // A hazard table whose measures column would be too narrow is refused before anything
    // is drawn.
    if (CheckBoxElement[report::ElemHazards]->isChecked() || !MassnKnotenListe.isEmpty()) {
        const QString problem = report::HazardColumnsProblem(report::PageSetup());
        if (!problem.isEmpty()) {
            services().warning(problem);
            return;
        }
    }
    // The buttons stay disabled while the protocol runs. The scope guard enables them again on
    // every way out, including the early runProtocol return and an exception from Run.
    const QList<QPushButton*> buttons{BtnErstellen, BtnLaden, BtnSpeichern, BtnSpeichernUnter,
                                      BtnSchliessen};
    for (QPushButton* b : buttons)
        b->setEnabled(false);
    const auto restore = qScopeGuard([&] {
        for (QPushButton* b : buttons)
            b->setEnabled(true);
    });
    // When runProtocol is set, it replaces the built-in job and gets the same data.
    if (runProtocol) {
        runProtocol(druckdatei, ispdf, MassnKnotenListe);
        return;
    }
    TFDruckeRaveProtokoll job(this);
    job.bewertungsid = druckdatei;
    job.fuerpdf = ispdf;
    job.MassnItemList = MassnKnotenListe;
    job.Run();
}

// ---- closing ----------------------------------------------------------------------------

bool TFProtokollDlg::FormCloseQuery()
{
    // The close question mirrors askSaveBeforeLoad: Cancel keeps the dialog open, and No closes
    // without saving.
    if (m_marker->isDirty()) {
        const int answer = services().confirm(
            QStringLiteral("Wollen Sie die Änderungen im aktuellen Druckformat speichern ?"),
            MsgButtons::YesNoCancel);
        if (answer == mrCancel)
            return false;
        if (answer == mrYes) {
            if (aktuelledfv.size() < 4) {
                // Save As may be cancelled or fail, which leaves the marker dirty; the check below
                // then refuses to close.
                BtnSpeichernUnterClick();
            } else if (writeFormat(aktuelledfv)) {
                m_marker->clear();
            }
            if (m_marker->isDirty())
                return false;
        }
    }
    // Copies that no format kept (made and never saved, or given up) go now.
    QStringList left = m_givenUp + m_made;
    // With cellsCount false, a copy shown only in a cell no longer counts, because the dialog is
    // closing; it survives only if a format names it or it is not a bare name.
    sweepCopies(left, false);
    m_givenUp.clear();
    m_made.clear();
    // Only a format that exists becomes the last used one: a never saved default would be
    // announced as missing at the next start.
    if (aktuelledfv.size() >= 4 && Fs::isFile(aktuelledfv))
        prg().letztedfv = aktuelledfv;
    // The PDF paths chosen stay for the next protocol of this work system.
    if (ispdf) {
        report::PageSetup().pdfhochformatdatei = EditPDFHochformat->text().trimmed();
        report::PageSetup().pdfquerformatdatei = EditPDFQuerformat->text().trimmed();
    }
    return true;
}

void TFProtokollDlg::closeEvent(QCloseEvent* event)
{
    // m_closeAsked is set only around the base call. QDialog::closeEvent calls reject(), which
    // must not ask a second time.
    if (!m_closeAsked && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closeAsked = true;
    QDialog::closeEvent(event);
    m_closeAsked = false;
}

void TFProtokollDlg::reject()
{
    // reject runs the same query unless closeEvent is already closing, so Esc and the close box
    // share one prompt.
    if (!m_closeAsked && !FormCloseQuery())
        return;
    m_closeAsked = true;
    QDialog::reject();
    m_closeAsked = false;
}

} // namespace velor

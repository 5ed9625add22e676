// The protocol print-format dialog and its format file: the controls shown from a loaded
// ".dfv", the format the controls make, loading and saving.
#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/protocol/FontField.h"
#include "gui/protocol/PictureCell.h"
#include "gui/protocol/TFProtokollDlg.h"
#include "ini/WriteError.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "report/GridSetup.h"
#include "report/ProtocolFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>

namespace velor {

using report::ProtocolFormat;
using report::TPage;

// ---- format file ------------------------------------------------------------------------

void TFProtokollDlg::loadFormat(const QString& path)
{
    // The flag is put back to its earlier value rather than to false, so a caller that raised it
    // first, as FormShow does, still has it raised when this returns.
    const bool wasLoading = m_loading;
    m_loading = true;
    const ProtocolFormat f = report::LoadProtocolFormat(path);
    const TPage& p = f.page;
    // m_format keeps the whole loaded format, and formatFromControls starts from this copy, so
    // fields that no control shows are written back unchanged on the next save.
    m_format = f;

    // setRtfFile stores the name in m_rtf and refreshes the status labels; a name under four
    // characters counts as no document anywhere in the dialog, so the box stays off for it even
    // when the file had it enabled.
    setRtfFile(p.rtfdatei1name);
    CheckBoxRTF->setChecked(p.rtfdatei1enabled && m_rtf.size() >= 4);
    CheckBoxPreview->setChecked(p.usepreview);
    SpinEditZoom->setValue(p.previewzoom);
    // The file stores the resolution in dpi while the combo holds an index; formatFromControls
    // turns the index back into dpi with PdfResolutionDpi.
    ComboBoxPDFAufloesung->setCurrentIndex(report::PdfResolutionIndex(p.pdfaufloesung));
    SpinEditPDFQualitaet->setValue(p.pdfqualitaet);
    CheckBoxPDFFonts->setChecked(p.pdfmitfonts);
    EditPDFVerfasser->setText(p.pdfverfasser);
    EditPDFTitel->setText(p.pdftitel);
    EditPDFThema->setText(p.pdfthema);
    EditPDFSchluesselwoerter->setText(p.pdfschluesselwoerter);

    // The page is stored as a width and height in mm; on save the combo index, clamped to 0..2,
    // picks one of three kPaperSizes entries, so the saved size is always one of those three.
    ComboBoxPapier->setCurrentIndex(report::PageFormatIndex(p.mm_seitenbreite, p.mm_seitenhoehe));
    SpinEditOben->setValue(p.mm_oben);
    SpinEditUnten->setValue(p.mm_unten);
    SpinEditRechts->setValue(p.mm_rechts);
    SpinEditLinks->setValue(p.mm_links);
    FontTitel->setFont(p.titelfont);
    FontBody->setFont(p.bodyfont);

    CheckBoxKopfzeile->setChecked(p.headerenabled);
    FontKopf->setFont(p.headerfont);
    SpinEditKopfHoehe->setValue(p.mm_headerheight);
    SpinEditKopfAbstand->setValue(p.mm_headerdist);
    CheckBoxFusszeile->setChecked(p.footerenabled);
    FontFuss->setFont(p.footerfont);
    SpinEditFussHoehe->setValue(p.mm_footerheight);
    SpinEditFussAbstand->setValue(p.mm_footerdist);
    // Picture copies live in the Bilder folder under dfvpfad; sweepCopies deletes unused copies
    // from that same folder.
    const QString pictures = Path::join(prg().dfvpfad, QStringLiteral("Bilder"));
    // Combos and edits 0–2 belong to the three header slots and 3–5 to the three footer slots, so
    // footer slot 1 is ComboBoxTyp[4] and EditText[4].
    for (int c = 0; c < 3; ++c) {
        const auto i = static_cast<size_t>(c);
        ComboBoxTyp[i]->setCurrentIndex(p.headertype[i]);
        EditText[i]->setText(p.headertxt[i]);
        ComboBoxTyp[i + 3]->setCurrentIndex(p.footertype[i]);
        EditText[i + 3]->setText(p.footertxt[i]);
    }
    // Cells 0–2 take headerwidth[c], cells 3–5 take footerwidth[c - 3], and every later cell takes
    // qsmaxwidth; for example c = 4 reads footerwidth[1].
    for (int c = 0; c < CellCount; ++c) {
        PictureCell* cell = Bild[static_cast<size_t>(c)];
        const auto pc = static_cast<report::PictureCell>(c);
        cell->setDirectory(pictures);
        // PictureCellName picks the TPage field that holds this cell's copy name; the original
        // name comes from f.orgbild with the same index.
        cell->setPicture(report::PictureCellName(p, pc), f.orgbild[static_cast<size_t>(c)]);
        const int width = c < 3
                              ? p.headerwidth[static_cast<size_t>(c)]
                              : (c < 6 ? p.footerwidth[static_cast<size_t>(c - 3)] : p.qsmaxwidth);
        cell->setMaxWidth(width);
    }

    CheckBoxKopfTitel->setChecked(p.header1enabled);
    CheckBoxFussTitel->setChecked(p.footer1enabled);
    CheckBoxASDaten->setChecked(p.asdatenenabled);
    CheckBoxVorgaenge->setChecked(p.vorgaengeenabled);
    CheckBoxAnlage->setChecked(p.anlageenabled);
    CheckBoxFoto->setChecked(p.bildenabled);
    SpinEditFotoBreite->setValue(p.mm_maxbildwidth);
    SpinEditFotoHoehe->setValue(p.mm_maxbildheight);
    SpinEditFotoAbstand->setValue(p.mm_bildspace);
    SpinEditStartseite1->setValue(p.startseite1);
    CheckBoxAutoStart1->setChecked(p.autostartseite1);
    EditSeitentitel->setText(p.seitentitel1);
    FontSeitentitel->setFont(p.titelfont1);
    FontASName->setFont(p.asbezfont);
    CheckBoxQSTabelle->setChecked(p.printqstable);
    // The six texts fill rows 1–2 and columns 1–3 of the grid, leaving row 0 and column 0 alone; i
    // = 4 lands in row 2, column 2.
    for (int i = 0; i < 6; ++i)
        StringGridQS->item(1 + i / 3, 1 + i % 3)->setText(p.qs_tabelle[static_cast<size_t>(i)]);

    // Element slots run from 1 to 7, so slot 0 is never touched; a null CheckBoxAA entry is
    // skipped, while every CheckBoxBB entry is used directly.
    for (int i = 1; i <= 7; ++i) {
        if (CheckBoxAA[static_cast<size_t>(i)])
            CheckBoxAA[static_cast<size_t>(i)]->setChecked(p.aaelemente[static_cast<size_t>(i)]);
        CheckBoxBB[static_cast<size_t>(i)]->setChecked(p.bbelemente[static_cast<size_t>(i)]);
    }
    CheckBoxNeuA->setChecked(p.aaumbruch);
    CheckBoxNeuB->setChecked(p.abumbruch);
    CheckBoxNeuC->setChecked(p.bbumbruch);
    CheckBoxNeuD->setChecked(p.lmmumbruch);

    EditGefTitel->setText(p.geftitel);
    FontGefKopf->setFont(p.gefkopffont);
    ColorGefKopf->setColor(p.gefkopfcolor);
    FontGefBody->setFont(p.gefbodyfont);
    ColorGefGitter->setColor(p.geftabfarbe);
    SpinEditGefGitter->setValue(p.gefgitterdicke);

    EditTabTitel->setText(p.tabtitel);
    SpinEditBeschrBreite->setValue(p.mm_spbeschrwidth);
    CheckBoxBildspalte->setChecked(p.bildspalteenabled);
    SpinEditBildBreite->setValue(p.mm_spbildbreite);
    CheckBoxResizeBild->setChecked(p.resizebild);
    SpinEditMinHoehe->setValue(p.mm_mbildhoehe);
    CheckBoxCheckspalte->setChecked(p.checkspalteenabled);
    SpinEditCheckBreite->setValue(p.mm_checkspalte);
    EditCheckCaption->setText(p.checkspaltecaption);
    CheckBoxSpaltenTitel->setChecked(p.druckespbez);
    EditSpaltenTitel[0]->setText(p.spbez1);
    EditSpaltenTitel[1]->setText(p.spbez2);
    EditSpaltenTitel[2]->setText(p.spbez3);
    CheckBoxDauerFolgen->setChecked(p.showdauerfolgen);
    FontTabKopf->setFont(p.tabkopffont);
    ColorTabKopf->setColor(p.tabkopfcolor);
    FontTabBody->setFont(p.tabbodyfont);
    ColorTabGitter->setColor(p.gitterfarbe);
    SpinEditTabGitter->setValue(p.gitterdicke);

    CheckBoxUnbewertete->setChecked(p.druckeunbewertete);
    CheckBoxMarkierte->setChecked(p.druckemarkierte);
    CheckBoxBlaukreuz->setChecked(p.druckeblaukreuz);
    // The range switch is read from the format itself, not from its page.
    CheckBoxBereich->setChecked(f.gmbereich);
    SpinEditGmMin->setValue(p.gmmin);
    SpinEditGmMax->setValue(p.gmmax);
    ComboBoxMassnZeile->setCurrentIndex(p.druckemassn);
    CheckBoxAutoStart->setChecked(p.autostartseite);
    SpinEditStartseite->setValue(p.startseite);
    // Dependencies are updated only after the flag is restored, so enabled states follow the
    // loaded values.
    m_loading = wasLoading;
    updateDependencies();
}

ProtocolFormat TFProtokollDlg::formatFromControls() const
{
    // The copy of m_format carries every field without a control through unchanged, which keeps a
    // load followed by a save from losing data.
    ProtocolFormat f = m_format;
    TPage& p = f.page;
    p.rtfdatei1name = m_rtf;
    // This is the same four-character rule as in loadFormat: a ticked box with no usable name is
    // saved as disabled.
    p.rtfdatei1enabled = CheckBoxRTF->isChecked() && m_rtf.size() >= 4;
    p.usepreview = CheckBoxPreview->isChecked();
    p.previewzoom = SpinEditZoom->value();
    p.pdfaufloesung = report::PdfResolutionDpi(ComboBoxPDFAufloesung->currentIndex());
    p.pdfqualitaet = SpinEditPDFQualitaet->value();
    p.pdfmitfonts = CheckBoxPDFFonts->isChecked();
    p.pdfverfasser = EditPDFVerfasser->text();
    p.pdftitel = EditPDFTitel->text();
    p.pdfthema = EditPDFThema->text();
    p.pdfschluesselwoerter = EditPDFSchluesselwoerter->text();

    // An index of -1, meaning no paper selected, is clamped to entry 0.
    const report::PaperSize& paper =
        report::kPaperSizes[std::clamp(ComboBoxPapier->currentIndex(), 0, 2)];
    p.mm_seitenbreite = paper.width;
    p.mm_seitenhoehe = paper.height;
    p.mm_oben = SpinEditOben->value();
    p.mm_unten = SpinEditUnten->value();
    p.mm_rechts = SpinEditRechts->value();
    p.mm_links = SpinEditLinks->value();
    p.titelfont = FontTitel->fontDesc();
    p.bodyfont = FontBody->fontDesc();

    p.headerenabled = CheckBoxKopfzeile->isChecked();
    p.headerfont = FontKopf->fontDesc();
    p.mm_headerheight = SpinEditKopfHoehe->value();
    p.mm_headerdist = SpinEditKopfAbstand->value();
    p.footerenabled = CheckBoxFusszeile->isChecked();
    p.footerfont = FontFuss->fontDesc();
    p.mm_footerheight = SpinEditFussHoehe->value();
    p.mm_footerdist = SpinEditFussAbstand->value();
    // Cell widths are read back from the cells, because setMaxWidth in loadFormat handed them
    // over.
    for (int c = 0; c < 3; ++c) {
        const auto i = static_cast<size_t>(c);
        p.headertype[i] = ComboBoxTyp[i]->currentIndex();
        p.headertxt[i] = EditText[i]->text();
        p.headerwidth[i] = Bild[i]->maxWidth();
        p.footertype[i] = ComboBoxTyp[i + 3]->currentIndex();
        p.footertxt[i] = EditText[i + 3]->text();
        p.footerwidth[i] = Bild[i + 3]->maxWidth();
    }
    // The QS cell returns its width to qsmaxwidth, the reverse of the cells-past-six branch in
    // loadFormat.
    p.qsmaxwidth = Bild[QS]->maxWidth();
    for (int c = 0; c < CellCount; ++c) {
        // PictureCellName yields the TPage field for that cell, so this assignment writes the
        // cell's copy name into the page.
        report::PictureCellName(p, static_cast<report::PictureCell>(c)) =
            Bild[static_cast<size_t>(c)]->copyName();
        f.orgbild[static_cast<size_t>(c)] = Bild[static_cast<size_t>(c)]->orgbild;
    }

    p.header1enabled = CheckBoxKopfTitel->isChecked();
    p.footer1enabled = CheckBoxFussTitel->isChecked();
    p.asdatenenabled = CheckBoxASDaten->isChecked();
    p.vorgaengeenabled = CheckBoxVorgaenge->isChecked();
    p.anlageenabled = CheckBoxAnlage->isChecked();
    p.bildenabled = CheckBoxFoto->isChecked();
    p.mm_maxbildwidth = SpinEditFotoBreite->value();
    p.mm_maxbildheight = SpinEditFotoHoehe->value();
    p.mm_bildspace = SpinEditFotoAbstand->value();
    p.startseite1 = SpinEditStartseite1->value();
    p.autostartseite1 = CheckBoxAutoStart1->isChecked();
    p.seitentitel1 = EditSeitentitel->text();
    p.titelfont1 = FontSeitentitel->fontDesc();
    p.asbezfont = FontASName->fontDesc();
    p.printqstable = CheckBoxQSTabelle->isChecked();
    for (int i = 0; i < 6; ++i)
        p.qs_tabelle[static_cast<size_t>(i)] = StringGridQS->item(1 + i / 3, 1 + i % 3)->text();

    // When a CheckBoxAA slot is null, the value loaded into m_format is kept.
    for (int i = 1; i <= 7; ++i) {
        if (CheckBoxAA[static_cast<size_t>(i)])
            p.aaelemente[static_cast<size_t>(i)] = CheckBoxAA[static_cast<size_t>(i)]->isChecked();
        p.bbelemente[static_cast<size_t>(i)] = CheckBoxBB[static_cast<size_t>(i)]->isChecked();
    }
    p.aaumbruch = CheckBoxNeuA->isChecked();
    p.abumbruch = CheckBoxNeuB->isChecked();
    p.bbumbruch = CheckBoxNeuC->isChecked();
    p.lmmumbruch = CheckBoxNeuD->isChecked();

    p.geftitel = EditGefTitel->text();
    p.gefkopffont = FontGefKopf->fontDesc();
    p.gefkopfcolor = ColorGefKopf->color();
    p.gefbodyfont = FontGefBody->fontDesc();
    p.geftabfarbe = ColorGefGitter->color();
    p.gefgitterdicke = SpinEditGefGitter->value();

    p.tabtitel = EditTabTitel->text();
    p.mm_spbeschrwidth = SpinEditBeschrBreite->value();
    p.bildspalteenabled = CheckBoxBildspalte->isChecked();
    p.mm_spbildbreite = SpinEditBildBreite->value();
    p.resizebild = CheckBoxResizeBild->isChecked();
    p.mm_mbildhoehe = SpinEditMinHoehe->value();
    p.checkspalteenabled = CheckBoxCheckspalte->isChecked();
    p.mm_checkspalte = SpinEditCheckBreite->value();
    p.checkspaltecaption = EditCheckCaption->text();
    p.druckespbez = CheckBoxSpaltenTitel->isChecked();
    p.spbez1 = EditSpaltenTitel[0]->text();
    p.spbez2 = EditSpaltenTitel[1]->text();
    p.spbez3 = EditSpaltenTitel[2]->text();
    p.showdauerfolgen = CheckBoxDauerFolgen->isChecked();
    p.tabkopffont = FontTabKopf->fontDesc();
    p.tabkopfcolor = ColorTabKopf->color();
    p.tabbodyfont = FontTabBody->fontDesc();
    p.gitterfarbe = ColorTabGitter->color();
    p.gitterdicke = SpinEditTabGitter->value();

    p.druckeunbewertete = CheckBoxUnbewertete->isChecked();
    p.druckemarkierte = CheckBoxMarkierte->isChecked();
    p.druckeblaukreuz = CheckBoxBlaukreuz->isChecked();
    f.gmbereich = CheckBoxBereich->isChecked();
    p.gmmin = SpinEditGmMin->value();
    p.gmmax = SpinEditGmMax->value();
    p.druckemassn = ComboBoxMassnZeile->currentIndex();
    p.autostartseite = CheckBoxAutoStart->isChecked();
    p.startseite = SpinEditStartseite->value();
    return f;
}

bool TFProtokollDlg::writeFormat(const QString& path)
{
    // A path outside the format folder is refused before anything is built or written.
    if (!isInFormatDirectory(path)) {
        services().error(report::FormatOutsideFolderMessage(prg().dfvpfad));
        return false;
    }
    const ProtocolFormat f = formatFromControls();
    int error = 0;
    try {
        // Failure comes either as a WriteError or as a nonzero code. Both report and return false,
        // leaving m_format and m_givenUp unchanged.
        error = report::SaveProtocolFormat(path, f);
    } catch (const WriteError& e) {
        services().error(e.text());
        return false;
    }
    if (error != 0) {
        services().error(report::FormatCreateFailedMessage(error));
        return false;
    }
    // Only a successful write makes this the new base, so later saves and formatFromControls start
    // from what is on disk.
    m_format = f;
    // The sweep runs after the write, so the new file already counts as a format naming its
    // copies. Given-up copies still shown in a cell, named by any format, or not bare names
    // survive; the rest are deleted.
    sweepCopies(m_givenUp, true);
    return true;
}

void TFProtokollDlg::BtnSpeichernClick()
{
    // A name under four characters means the format was never saved, so Save As is used instead.
    if (aktuelledfv.size() < 4) {
        BtnSpeichernUnterClick();
        return;
    }
    // The marker is cleared and the status updated only if the write succeeded; the path is shown
    // lower-cased after a space.
    if (writeFormat(aktuelledfv)) {
        m_marker->clear();
        StatusPfad->setText(u' ' + aktuelledfv.toLower());
    }
}

void TFProtokollDlg::BtnSpeichernUnterClick()
{
    FileDialogRequest r;
    r.caption = QStringLiteral("Druckformat speichern");
    r.filter = QStringLiteral("Druckformate (*.dfv *.DFV)");
    r.defaultSuffix = QStringLiteral("dfv");
    r.directory = prg().dfvpfad;
    // The current file name is offered when there is one; otherwise a fixed new name is offered.
    r.fileName = aktuelledfv.size() >= 4 ? Path::fileName(aktuelledfv)
                                         : QStringLiteral("Neues_Druckformat.dfv");
    const QString chosen = services().saveFileName(r);
    if (chosen.isEmpty())
        return;
    // aktuelledfv changes only after a successful write, so a failed Save As keeps the earlier
    // file current.
    if (!writeFormat(chosen))
        return;
    aktuelledfv = chosen;
    m_marker->clear();
    StatusPfad->setText(u' ' + aktuelledfv.toLower());
}

bool TFProtokollDlg::askSaveBeforeLoad()
{
    if (!m_marker->isDirty())
        return true;
    const int answer = services().confirm(
        QStringLiteral("Wollen Sie vorher die Änderungen speichern?"), MsgButtons::YesNoCancel);
    if (answer == mrCancel)
        return false;
    if (answer == mrYes) {
        BtnSpeichernClick();
        // The save can fail, or be cancelled inside Save As. The marker then stays dirty, and
        // false stops the load.
        return !m_marker->isDirty();
    }
    // Answering No discards the changes and lets the load go on.
    return true;
}

void TFProtokollDlg::BtnLadenClick()
{
    if (!askSaveBeforeLoad())
        return;
    FileDialogRequest r;
    r.caption = QStringLiteral("Druckformat laden");
    r.filter = QStringLiteral("Druckformate (*.dfv *.DFV)");
    r.defaultSuffix = QStringLiteral("dfv");
    r.directory = prg().dfvpfad;
    const QString chosen = services().openFileName(r);
    if (chosen.isEmpty())
        return;
    // The same folder rule as writeFormat applies, so a format from elsewhere is never loaded.
    if (!isInFormatDirectory(chosen)) {
        services().error(report::FormatOutsideFolderMessage(prg().dfvpfad));
        return;
    }
    aktuelledfv = chosen;
    // aktuelledfv is set before loading, and the marker is cleared after, so the freshly loaded
    // state counts as unchanged.
    loadFormat(chosen);
    m_marker->clear();
    StatusPfad->setText(u' ' + aktuelledfv.toLower());
}

} // namespace velor

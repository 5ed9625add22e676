#pragma once

#include "report/ProtocolFormat.h"
#include "special/SubstanceColumns.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTableWidget;

namespace velor {

class ColorField;
class DirtyMarker;
class FontField;
class PictureCell;

// " Protokoll drucken": edits the protocol's print format, loads and saves it as a ".dfv"
// file in the print formats directory and starts the protocol of one assessment, to the
// printer or to PDF files.
class TFProtokollDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFProtokollDlg(QWidget* parent = nullptr);
    ~TFProtokollDlg() override;

    // Inputs, set before showing.
    QString druckdatei;           // assessment key in aktprojekt
    bool ispdf = false;           // PDF files instead of the printer
    QStringList MassnKnotenListe; // only the hazard table of these nodes
    // Hides the tabs and the print-element group a hazard-table-only protocol does not use.
    void hideForMeasures();

    // State.
    QString aktuelledfv; // current format file
    QString gspname;     // current column profile
    // Runs the protocol once PageSetup is filled: assessment key, PDF, node list. Replaceable
    // by tests.
    std::function<void(const QString&, bool, const QStringList&)> runProtocol;

    // Cell order of the picture cells.
    enum Cell { KL, KM, KR, FL, FM, FR, QS, CellCount };

    QTabWidget* PageControl;
    QWidget* TabDrucker;
    QWidget* TabPDF;
    QWidget* TabSeite;
    QWidget* TabKopfFuss;
    QWidget* TabTitelseite;
    QWidget* TabBeschreibung;
    QWidget* TabGefahrstoffe;
    QWidget* TabTabelle;
    QWidget* TabAuswahl;

    // Print elements (shared by printer and PDF).
    QGroupBox* GroupBoxDrucken;
    std::array<QCheckBox*, 6> CheckBoxElement{}; // title, data, flows, report, hazards, substances
    QCheckBox* CheckBoxLMM;
    QCheckBox* CheckBoxRTF; // "Externe RTF-Datei"
    QLabel* LabelRTFDatei;
    QLabel* LabelRTFStatus;
    QPushButton* BtnRTFNeu;
    QPushButton* BtnRTFOeffnen;
    QPushButton* BtnRTFBearbeiten;
    QPushButton* BtnRTFEntfernen;

    // Printer.
    QComboBox* ComboBoxDrucker;
    QCheckBox* CheckBoxPreview;
    QSpinBox* SpinEditZoom;
    // PDF.
    QLineEdit* EditPDFHochformat;
    QPushButton* BtnPDFHochformat;
    QLineEdit* EditPDFQuerformat;
    QPushButton* BtnPDFQuerformat;
    QLineEdit* EditPDFVerfasser;
    QLineEdit* EditPDFTitel;
    QLineEdit* EditPDFThema;
    QLineEdit* EditPDFSchluesselwoerter;
    QComboBox* ComboBoxPDFAufloesung;
    QSpinBox* SpinEditPDFQualitaet;
    QCheckBox* CheckBoxPDFFonts;

    // Page.
    QComboBox* ComboBoxPapier;
    QSpinBox* SpinEditOben;
    QSpinBox* SpinEditUnten;
    QSpinBox* SpinEditRechts;
    QSpinBox* SpinEditLinks;
    FontField* FontTitel; // "Abschnitts-Überschrift"
    FontField* FontBody;  // "Schrift des Textkörpers"

    // Header and footer.
    QCheckBox* CheckBoxKopfzeile;
    FontField* FontKopf;
    QSpinBox* SpinEditKopfHoehe;
    QSpinBox* SpinEditKopfAbstand;
    QCheckBox* CheckBoxFusszeile;
    FontField* FontFuss;
    QSpinBox* SpinEditFussHoehe;
    QSpinBox* SpinEditFussAbstand;
    // Cells KL KM KR FL FM FR (type, text); the picture cells include QS.
    std::array<QComboBox*, 6> ComboBoxTyp{};
    std::array<QLineEdit*, 6> EditText{};
    std::array<PictureCell*, CellCount> Bild{};

    // Title page.
    QCheckBox* CheckBoxKopfTitel;
    QCheckBox* CheckBoxFussTitel;
    QCheckBox* CheckBoxASDaten;
    QCheckBox* CheckBoxVorgaenge;
    QCheckBox* CheckBoxAnlage;
    QCheckBox* CheckBoxFoto;
    QSpinBox* SpinEditFotoBreite;
    QSpinBox* SpinEditFotoHoehe;
    QSpinBox* SpinEditFotoAbstand;
    QSpinBox* SpinEditStartseite1;
    QCheckBox* CheckBoxAutoStart1;
    QLineEdit* EditSeitentitel;
    FontField* FontSeitentitel;
    FontField* FontASName;
    QCheckBox* CheckBoxQSTabelle;
    QTableWidget* StringGridQS;

    // Description.
    std::array<QCheckBox*, 8> CheckBoxAA{}; // 1..7 used, 3 unused (nullptr)
    std::array<QCheckBox*, 8> CheckBoxBB{}; // 1..7
    QCheckBox* CheckBoxNeuA;
    QCheckBox* CheckBoxNeuB;
    QCheckBox* CheckBoxNeuC;
    QCheckBox* CheckBoxNeuD;
    QGroupBox* GroupBoxAA;
    QGroupBox* GroupBoxBB;

    // Hazardous substances.
    QListWidget* CheckListBoxGefStoffe;
    QComboBox* ComboBoxAusrichtung;
    QPushButton* BtnProfilLaden;
    QPushButton* BtnProfilSpeichern;
    QLineEdit* EditGefTitel;
    FontField* FontGefKopf;
    ColorField* ColorGefKopf;
    FontField* FontGefBody;
    ColorField* ColorGefGitter;
    QSpinBox* SpinEditGefGitter;

    // Hazard table.
    QLineEdit* EditTabTitel;
    QSpinBox* SpinEditBeschrBreite;
    QCheckBox* CheckBoxBildspalte;
    QSpinBox* SpinEditBildBreite;
    QCheckBox* CheckBoxResizeBild;
    QSpinBox* SpinEditMinHoehe;
    QCheckBox* CheckBoxCheckspalte;
    QSpinBox* SpinEditCheckBreite;
    QLineEdit* EditCheckCaption;
    QCheckBox* CheckBoxSpaltenTitel;
    std::array<QLineEdit*, 3> EditSpaltenTitel{};
    QCheckBox* CheckBoxDauerFolgen;
    FontField* FontTabKopf;
    ColorField* ColorTabKopf;
    FontField* FontTabBody;
    ColorField* ColorTabGitter;
    QSpinBox* SpinEditTabGitter;
    // Hazard selection.
    QCheckBox* CheckBoxUnbewertete;
    QCheckBox* CheckBoxMarkierte;
    QCheckBox* CheckBoxBlaukreuz;
    QCheckBox* CheckBoxBereich; // "Ausdruck des Wertebereiches (einschl.)"
    QSpinBox* SpinEditGmMin;
    QSpinBox* SpinEditGmMax;
    QComboBox* ComboBoxMassnZeile;
    QCheckBox* CheckBoxAutoStart;
    QSpinBox* SpinEditStartseite;

    QPushButton* BtnErstellen;
    QPushButton* BtnLaden;
    QPushButton* BtnSpeichern;
    QPushButton* BtnSpeichernUnter;
    QPushButton* BtnSchliessen;
    QStatusBar* StatusBar;
    QLabel* StatusPfad;
    DirtyMarker* marker() const { return m_marker; }

    // The substance columns as the list shows them (alignment and check state per entry).
    SubstanceColumnTable substanceColumns() const;
    // Entry counts per column of the assessment shown.
    const std::array<int, kSubstanceColumnCount + 1>& substanceCounts() const { return m_counts; }

    // Steps run when the dialog is shown (public for tests).
    void FormShow();
    // The format the controls show (what a save would write).
    report::ProtocolFormat currentFormat() const { return formatFromControls(); }
    // The close question; false keeps the dialog open.
    bool FormCloseQuery();

    // True when a format path lies in the print formats directory.
    static bool isInFormatDirectory(const QString& path);

public Q_SLOTS:
    void BtnErstellenClick();
    void BtnLadenClick();
    void BtnSpeichernClick();
    void BtnSpeichernUnterClick();
    void BtnRTFNeuClick();
    void BtnRTFOeffnenClick();
    void BtnRTFBearbeitenClick();
    void BtnRTFEntfernenClick();
    void BtnProfilLadenClick();
    void BtnProfilSpeichernClick();
    void BtnPDFHochformatClick();
    void BtnPDFQuerformatClick();
    // Applies every control dependency.
    void updateDependencies();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* buildElements();
    QWidget* buildPrinterTab();
    QWidget* buildPdfTab();
    QWidget* buildPageTab();
    QWidget* buildHeaderFooterTab();
    QWidget* buildTitleTab();
    QWidget* buildDescriptionTab();
    QWidget* buildSubstanceTab();
    QWidget* buildTableTab();
    QWidget* buildSelectionTab();
    void connectChanges();
    void markChanged();

    // The format file and the controls.
    void loadFormat(const QString& path);
    report::ProtocolFormat formatFromControls() const;
    bool writeFormat(const QString& path);
    void fillPageSetup();
    // Removes a header or quality-assurance picture key from the current format at once.
    void removePictureKey(Cell cell);
    // Picture copies shared by formats: a copy that a cell gave up, or that this dialog made
    // and no format kept, is deleted once no format file in the print formats directory and
    // no cell of the dialog names it.
    bool copyNamedByAFormat(const QString& copyName) const;
    void sweepCopies(QStringList& candidates, bool cellsCount);

    void setRtfFile(const QString& path);
    void showRtfStatus();
    void buildSubstanceList();
    void showSubstanceItem(int row);
    void ComboBoxAusrichtungChange();
    void setTabVisible(QWidget* tab, bool visible);
    bool askSaveBeforeLoad();
    bool choosePdf(QLineEdit* edit, const QString& caption);

    DirtyMarker* m_marker;
    report::ProtocolFormat m_format; // the format as loaded or saved last
    QString m_rtf;
    std::array<int, kSubstanceColumnCount + 1> m_counts{};
    std::array<int, kSubstanceColumnCount + 1> m_alignment{};
    QStringList m_givenUp; // copies given up by the cells, not yet deleted
    QStringList m_made;    // copies made by this dialog
    bool m_loading = false;
    bool m_shown = false;
    bool m_closeAsked = false;
    bool m_measuresOnly = false;
};

} // namespace velor

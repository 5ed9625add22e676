#pragma once

#include "core/assessment/AssessmentFile.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace velor {

class TextModuleButtons;

// Group "Schutzziel / Maßnahmenvorschlag " with the pages "Beschreibung", "Durchführung",
// "Anmerkung" and "Einstellungen": the measure fields of one node's rating. The owner shows
// a rating with showRating (which emits nothing) and takes the fields back with storeInto;
// every user change of a field emits ratingChanged.
//
// The variant Details (the measure details dialog) has plain text fields for the two persons
// and no "ist Unterw.-Thema"; storeInto then leaves untThema as it is.
class MeasureArea : public QWidget {
    Q_OBJECT
public:
    enum class Variant { Editor, Details };

    explicit MeasureArea(QWidget* parent = nullptr);
    MeasureArea(Variant variant, QWidget* parent);

    // Loads "Verantw.txt" / "Pruefer.txt" of the work-system directory into the two combos
    // (typed text kept).
    void setWorkSystemDir(const QString& dir);
    QString workSystemDir() const { return m_dir; }
    // EditZ1..EditZ3 and the captions of the three extra check boxes.
    void setAreaNames(const std::array<QString, 3>& names);
    std::array<QString, 3> areaNames() const;
    // Page "Einstellungen" visible; leaving edit mode while it is shown switches to
    // "Beschreibung".
    void setEditMode(bool on);
    bool editMode() const { return m_editMode; }
    // Read-only archive: every control off, text-module buttons never enabled.
    void setArchive(bool archive);
    // Leaf: enabled and white; inner node: disabled and grey.
    void setLeaf(bool leaf);
    // Fills the controls; emits nothing.
    void showRating(const NodeRating& r);
    // The measure fields: mte, morg, mper, mzus, untThema, the five texts, merledigt,
    // mwiedervorlage, mbeschreibung, manmerkung.
    void storeInto(NodeRating& r) const;
    void disableTextModuleButtons();
    void setMemoFont(const QFont& font);
    // "Beschreibung".
    void showFirstPage();
    Variant variant() const { return m_variant; }
    // The memo editor is titled prefix + " - " + the page caption ("Schutzziel /
    // Maßnahmenvorschlag " in the editor, "Maßnahme" in the details).
    void setMemoEditorTitlePrefix(const QString& prefix) { m_titlePrefix = prefix; }
    // The follow-up day number shown (0 none).
    int followUpDay() const { return m_wiedervorlage; }

    QTabWidget* PageControlMassnahme;
    QWidget* TabBeschreibung;
    QWidget* TabDurchfuehrung;
    QWidget* TabAnmerkung;
    QWidget* TabEinstellungen;

    // "Beschreibung"
    QPlainTextEdit* MemoMBeschreibung;
    QGroupBox* GroupBoxBereich;
    QCheckBox* CheckBoxTechnik;
    QCheckBox* CheckBoxOrganisation;
    QCheckBox* CheckBoxPersonal;
    std::array<QCheckBox*, 3> CheckBoxZusatz{};
    QCheckBox* CheckBoxUnterweisung = nullptr; // "ist Unterw.-Thema"; absent in Details
    TextModuleButtons* TBSMBeschreibung;
    QPushButton* BtnMBeschreibungBearbeiten;

    // "Durchführung": the person fields are combos in the editor, line edits in Details.
    QComboBox* ComboBoxVerantwortlich = nullptr;
    QComboBox* ComboBoxPruefer = nullptr;
    QLineEdit* EditVerantwortlich = nullptr;
    QLineEdit* EditPruefer = nullptr;
    QToolButton* SBtnVerantwortlich = nullptr;
    QToolButton* SBtnPruefer = nullptr;
    QLineEdit* EditFestlegen;
    QLineEdit* EditDurchfuehren;
    QLineEdit* EditGeprueft;
    QLineEdit* EditWiedervorlage;
    QToolButton* SBtnKalender;
    QCheckBox* CheckBoxErledigt;

    // "Anmerkung"
    QPlainTextEdit* MemoMAnmerkung;
    TextModuleButtons* TBSMAnmerkung;
    QPushButton* BtnMAnmerkungBearbeiten;

    // "Einstellungen"
    std::array<QLineEdit*, 3> EditZ{};

public Q_SLOTS:
    void SBtnVerantwortlichClick();
    void SBtnPrueferClick();
    void SBtnKalenderClick();
    void BtnMBeschreibungBearbeitenClick();
    void BtnMAnmerkungBearbeitenClick();
    void PageControlMassnahmeChange(int index);

Q_SIGNALS:
    // Everything that marks the rating changed (including "ist Unterw.-Thema").
    void ratingChanged();
    // One of its text fields was entered or clicked.
    void fieldEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildBeschreibung();
    QWidget* buildDurchfuehrung();
    QWidget* buildAnmerkung();
    QWidget* buildEinstellungen();
    void changed();
    void reloadPersonLists();
    void editPersonList(const QString& fileName, const QString& title);
    void applyAreaCaptions();
    void setFollowUp(int day);
    void updateEnabling();
    void fieldActivated(QWidget* field);
    QString personText(int which) const;
    void setPersonText(int which, const QString& text);

    Variant m_variant = Variant::Editor;
    QString m_titlePrefix;
    QString m_dir;
    bool m_editMode = false;
    bool m_archive = false;
    bool m_leaf = true;
    int m_loading = 0;
    int m_wiedervorlage = 0;
    int m_lastPage = 0;
};

} // namespace velor

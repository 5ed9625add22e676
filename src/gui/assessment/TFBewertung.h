#pragma once

#include "assessment/AssessmentEditor.h"
#include "gui/common/EditDialog.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace velor {

class DirtyMarker;
class HazardPicturePage;
class MeasureArea;
class RatingGrid;
class TextModuleButtons;

// "Einstufung der Gefährdungen": the user walks through the hazard tree of one assessment,
// rates its leaves, describes hazards and measures, attaches pictures and, in edit mode,
// changes the tree. Shown for the assessment key in bewertungsschluessel of the open work
// system. The window shows and forwards; what is written when is decided by its
// AssessmentEditor, on the working copies ".~tr" and ".~da". Read-only while an archive is
// open.
class TFBewertung : public EditDialog, private AssessmentEditorView {
    Q_OBJECT
public:
    explicit TFBewertung(QWidget* parent = nullptr);
    ~TFBewertung() override;

    QString bewertungsschluessel; // set before showing

    AssessmentEditor& editor() { return *m_editor; }
    // The node of a tree item and the item of a node.
    HazardNode* nodeOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemOf(const HazardNode* node) const;
    // Icon of the description page: 0 empty, 1 text present.
    int descriptionIcon() const { return m_descriptionIcon; }
    // Opens the assessment (runs when the dialog is first shown).
    void loadData();

    // Tree and hints.
    QLabel* LabelFaktoren;
    QTreeWidget* TreeView1;
    QTabWidget* PageControl1;
    QPlainTextEdit* MemoErlaeuterung;
    QPlainTextEdit* MemoEinstufung;
    QPlainTextEdit* MemoErschwernis;
    // Header "Bewertung".
    QLineEdit* MaskEditDatum;
    QLineEdit* EditBeschreibung;
    // Rating panel "Einstufung des Risikos".
    QWidget* RatingStack;
    RatingGrid* DrawGridBewertung;
    QWidget* PanelZahlen; // the two number fields
    QSpinBox* SpinEditSeverity;
    QSpinBox* SpinEditLikelihood;
    QPushButton* BtnKeineEinstufung;
    QPushButton* BtnMarkierung;
    QPushButton* BtnIgnorieren;
    // Hazard description and picture.
    QTabWidget* PageControl2;
    QPlainTextEdit* MemoGefBeschr;
    TextModuleButtons* TBSGefBeschr;
    QPushButton* BtnGefBeschrBearbeiten;
    HazardPicturePage* Bild;
    // Measure.
    MeasureArea* Massnahme;
    // Buttons.
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QPushButton* BtnSpeichern;
    QPushButton* BtnVorgaenger;
    QPushButton* BtnNachfolger;
    QPushButton* BtnProfil;
    QPushButton* BtnBearbeiten;
    QWidget* PanelBearbeiten; // the edit-mode row
    QPushButton* BtnNeuVorher;
    QPushButton* BtnNeuNachher;
    QPushButton* BtnNeuUnter;
    QPushButton* BtnEbeneTiefer;
    QPushButton* BtnEintragText;
    QPushButton* BtnEintragLoeschen;
    QPushButton* BtnVorlage;
    QLabel* LabelMethode;
    QComboBox* ComboBoxMethode;
    // Status panels 0..3.
    DirtyMarker* treeMarker() const;
    DirtyMarker* ratingMarker() const { return m_ratingMarker; }
    QLabel* PanelKnoten;
    QLabel* PanelVerzeichnis;

    QSplitter* SplitterMain;
    QSplitter* SplitterLeft;
    QSplitter* SplitterRight;

public Q_SLOTS:
    void TreeView1Change(QTreeWidgetItem* current);
    void TreeView1Click(QTreeWidgetItem* item);
    void BtnSpeichernClick();
    void BtnVorgaengerClick();
    void BtnNachfolgerClick();
    void BtnProfilClick();
    void BtnVorlageClick();
    void BtnBearbeitenClick();
    void BtnNeuVorherClick();
    void BtnNeuNachherClick();
    void BtnNeuUnterClick();
    void BtnEbeneTieferClick();
    void BtnEintragTextClick();
    void BtnEintragLoeschenClick();
    void BtnKeineEinstufungClick();
    void BtnMarkierungClick();
    void BtnIgnorierenClick();
    void BtnGefBeschrBearbeitenClick();
    void DrawGridBewertungClick(int spalte, int zeile);
    void SpinEditChange();
    void ComboBoxMethodeChange(int index);

Q_SIGNALS:
    // "Gefährdungsprofil": the rating shown has been written into the working copy; whoever
    // opens the profile of bewertungsschluessel connects here.
    void profilRequested(const QString& key);
    // "Als neue Vorlage ...": the template command of the tree connects here.
    void vorlageRequested(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool hasChanges() const override;
    void saveData() override;
    void closeData() override;

private:
    // AssessmentEditorView
    NodeRating shownRating() const override;
    void showRating(const NodeRating& rating, bool leaf) override;
    HintTexts shownHints() const override;
    void showHints(const HintTexts& hints) override;
    void markersChanged() override;
    void statesChanged(const std::vector<HazardNode*>& nodes) override;

    void buildTree();
    void updateItem(QTreeWidgetItem* item, const HazardNode* node);
    QIcon nodeIcon(const HazardNode* node) const;
    void selectNode(HazardNode* node);
    void afterSelection();
    void showRatingPanel();
    void applyMethod();
    void setLeafEnabled(bool leaf);
    void setEditMode(bool on);
    void applyLabels();
    void applyReadOnly();
    void treeOperation(HazardNode* (AssessmentEditor::*op)());
    void updateNodePanel(const HazardNode* node);
    void updateTreeButtons();
    void disableTextModuleButtons();
    void setDescriptionIcon(int icon);
    void ratingFieldChanged();
    void reportSaveFailure(bool declined, const QString& failedFile);

    std::unique_ptr<AssessmentEditor> m_editor;
    DirtyMarker* m_ratingMarker;
    QHash<const HazardNode*, QTreeWidgetItem*> m_items;
    mutable QHash<int, QIcon> m_icons;
    int m_descriptionIcon = 0;
    int m_loading = 0;
    bool m_loaded = false;
    bool m_leaf = true;
    bool m_readOnly = false;
};

} // namespace velor

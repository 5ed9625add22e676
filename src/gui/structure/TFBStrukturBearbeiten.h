#pragma once

#include "gui/common/EditDialog.h"
#include "structure/AssignmentFile.h"
#include "structure/NodeListFormat.h"

#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace velor {

class StructureTreeView;

// "Betriebsstruktur bearbeiten": edits the company structure in the file `strukturdatei` (the
// assignment window's working copy). New units get ids that are free in the tree and have no
// section in the assignment file `linkdatei` (so a new unit never inherits the work systems
// of a deleted one). "Übernehmen" (or Yes to the save question) writes the file; when that
// fails the message is shown and the editor stays open with the tree as edited.
class TFBStrukturBearbeiten : public EditDialog {
    Q_OBJECT
public:
    explicit TFBStrukturBearbeiten(QWidget* parent = nullptr);
    ~TFBStrukturBearbeiten() override;

    // Input: the structure file to edit and the assignment file whose sections new ids avoid.
    QString strukturdatei;
    QString linkdatei;
    // The editor's clipboard: the units copied last (see NodeListFormat).
    QStringList KnotenListe;

    // Where "Eintrag einfügen" puts the copied units; nullopt when the user cancels. Shows
    // TFKnotenEinfuegen unless a test replaces it.
    std::function<std::optional<PastePlacement>()> askPlacement;

    StructureTreeView* TreeView1;
    QLabel* LabelAnzahlTitel;
    QLabel* LabelAnzahl;
    QLabel* LabelIDTitel;
    QLabel* LabelID;
    QLabel* LabelDatei; // status panel 1
    QPushButton* BtnUnterEintrag;
    QPushButton* BtnEintragOberhalb;
    QPushButton* BtnEintragUnterhalb;
    QPushButton* BtnBearbeiten;
    QPushButton* BtnLoeschen;
    QPushButton* BtnNachOben;
    QPushButton* BtnNachUnten;
    QPushButton* BtnKopieren;
    QPushButton* BtnEinfuegen;
    QPushButton* BtnUebernehmen;
    QPushButton* BtnAbbrechen;
    QMenu* PopupMenu1;
    // The context menu's items, in the order of the buttons above (nine commands).
    QAction* MenuUnterEintrag;
    QAction* MenuEintragOberhalb;
    QAction* MenuEintragUnterhalb;
    QAction* MenuBearbeiten;
    QAction* MenuLoeschen;
    QAction* MenuNachOben;
    QAction* MenuNachUnten;
    QAction* MenuKopieren;
    QAction* MenuEinfuegen;

    // Loads the structure (runs when the window is first shown).
    void FormShow();
    const HazardTree& tree() const { return m_tree; }
    HazardTree& tree() { return m_tree; }

public Q_SLOTS:
    void BtnUnterEintragClick();
    void BtnEintragOberhalbClick();
    void BtnEintragUnterhalbClick();
    void BtnBearbeitenClick();
    void BtnLoeschenClick();
    void BtnNachObenClick();
    void BtnNachUntenClick();
    void BtnKopierenClick();
    void BtnEinfuegenClick();
    // A dragged unit was dropped (see StructureTreeView).
    void TreeView1DragDrop(HazardNode* dragged, HazardNode* target, DropZone zone);
    // The selection changed: the id and the commands follow it.
    void TreeView1Change();

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    void closeData() override;

private:
    // After a command that changed the tree: shows it with `select` selected, marks the
    // change, updates the count. With `edit` the new caption is opened for editing.
    void changed(HazardNode* select, bool edit = false);
    void updateCommands();
    // Runs a command that creates units, with one id pool for the whole command.
    HazardNode* withIds(const std::function<HazardNode*(const UnitIdSource&)>& command);

    HazardTree m_tree;
    AssignmentFile m_assignments;
    bool m_shown = false;
};

} // namespace velor

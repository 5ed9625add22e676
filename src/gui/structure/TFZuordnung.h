#pragma once

#include "assessment/HazardTree.h"
#include "gui/common/EditDialog.h"
#include "ini/WorkingCopy.h"
#include "structure/AssignmentRows.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velor {

class StructureTreeView;
class TFBStrukturBearbeiten;

// "Betriebsstruktur": the company structure on the left, the work systems assigned to the
// selected unit on the right. The window works on working copies of "betrieb.skt" and
// "betrieb.amo" in the data root that belong to this window alone (two windows, of one user
// or of two, never share or delete each other's). OK writes them back, but only the files
// that changed and only when nobody else changed them on disk since the window read them;
// otherwise the user is told and the window stays open. A failed write is reported and the
// window also stays open with its working copies.
class TFZuordnung : public EditDialog {
    Q_OBJECT
public:
    explicit TFZuordnung(QWidget* parent = nullptr);
    ~TFZuordnung() override;

    // Input: base of the proposed export file names of the documentation.
    QString strukturdateiname;
    // Output of "Arb.-System öffnen": the directory of the chosen work system, else empty.
    QString auswahl;

    // The working copies (private names in the data root) and the unit shown.
    QString baumdatei;
    QString linkdatei;
    int aktknotenid = -1;
    QStringList BewDateinameListe;  // "datei" of every entry shown, as stored
    QStringList StatusListe;        // status text of every entry shown
    bool aenderungenda = false;     // work systems were added or removed
    bool linkdirty = false;         // the list shown differs from the working copy
    bool strukturgeaendert = false; // the structure editor saved the structure

    StructureTreeView* TreeView1;
    QTableWidget* StringGrid1;
    QLabel* LabelZugeordnet;
    QLabel* LabelOrdnerTitel;
    QLabel* LabelOrdner;
    QLabel* LabelStatusTitel;
    QLabel* LabelStatus;
    QPushButton* BtnStrukturBearbeiten;
    QPushButton* BtnHinzufuegen;
    QPushButton* BtnEntfernen;
    QPushButton* BtnOeffnen;
    QPushButton* BtnDokumentieren;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

    // Replaceable by tests: the work-system browser (returns the chosen directory or empty),
    // the structure editor (shown modally) and the documentation dialog.
    std::function<QString()> chooseWorkSystem;
    std::function<int(TFBStrukturBearbeiten&)> runEditor;
    std::function<void()> showDocumentation;

    // Opens the working copies and shows the structure (runs when first shown).
    void FormShow();
    const HazardTree& tree() const { return m_tree; }
    const std::vector<TZuordnungsZeile>& rows() const { return m_rows; }

public Q_SLOTS:
    void BtnStrukturBearbeitenClick();
    void BtnHinzufuegenClick();
    void BtnEntfernenClick();
    void BtnOeffnenClick();
    void BtnDokumentierenClick();
    void TreeView1Change();
    void StringGrid1SelectCell(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    void closeData() override;

private:
    // Shows the list of a unit (nullptr: an empty list).
    void showList(const HazardNode* node);
    void fillGrid();
    void showEntryLabels(int index);
    // Stores the shown list into the assignment working copy when it changed; false after
    // the message when it cannot be written.
    bool storeList();
    // Reloads the structure from the working copy and selects the unit shown before (by id),
    // else the first.
    void reloadTree();
    void selectUnit(HazardNode* node);
    void setWorkSystemsChanged();
    void updateButtons();

    HazardTree m_tree;
    AssignmentFile m_links;
    std::vector<TZuordnungsZeile> m_rows;
    std::unique_ptr<WorkingCopy> m_baumCopy;
    std::unique_ptr<WorkingCopy> m_linkCopy;
    bool m_linksWritten = false; // the assignment working copy differs from the committed file
    bool m_copiesOk = true;      // both working copies could be made
    bool m_shown = false;
    bool m_switching = false;
};

// The private name of a working copy for one window: the data root, "betrieb-", a token
// unique to this window and the extension (".~sk", ".~am"); no file of that name exists yet.
QString PrivateWorkingCopyPath(const QString& projektpfad, const QString& extension);

} // namespace velor

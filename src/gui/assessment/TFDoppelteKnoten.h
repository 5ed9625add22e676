#pragma once

#include "assessment/HazardTree.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velor {

// "Warnung: Knoten mit identischer ID gefunden": shows the hazard tree of an assessment with
// the nodes of a repeated id marked red (and folders holding such a leaf marked too).
// "Korrigieren" closes the window and gives those nodes new ids in the tree file and the
// assessment file; "Nicht korrigieren" closes it and changes nothing.
class TFDoppelteKnoten : public QDialog {
    Q_OBJECT
public:
    explicit TFDoppelteKnoten(QWidget* parent = nullptr);
    ~TFDoppelteKnoten() override;

    QString bewid;             // assessment key, set by the caller
    QStringList DoppelteListe; // repeated ids as decimal texts, set by the caller
    bool okpressed = false;    // "Korrigieren" was pressed

    QTreeWidget* TreeView1;
    QPushButton* BtnKorrigieren;
    QPushButton* BtnNichtKorrigieren;

    // The tree file of the assessment in the open work system.
    QString treePath() const;
    // Loads the tree and marks the nodes; runs on show (public for the caller and tests).
    void loadTree();
    const HazardTree& tree() const { return m_tree; }
    bool isDublette(int absoluteIndex) const;
    bool hatDublette(int absoluteIndex) const;
    // Whether the repair ran and succeeded (after closing with "Korrigieren").
    bool repaired() const { return m_repaired; }

public Q_SLOTS:
    void BtnKorrigierenClick();
    void BtnNichtKorrigierenClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateIcon(QTreeWidgetItem* item);

    HazardTree m_tree;
    std::vector<bool> m_isDublette;
    std::vector<bool> m_hatDublette;
    std::vector<QTreeWidgetItem*> m_items;
    bool m_loaded = false;
    bool m_repaired = false;
    bool m_finishing = false;
};

// Run before any command that works on an assessment: when the tree file of the key in the
// open work system holds a repeated node id, the repair window is shown (through `run`, which
// defaults to a modal exec). Returns true when repeated ids were found. The caller goes on
// with its command either way.
bool CheckDuplicateNodeIds(QWidget* parent, const QString& key,
                           const std::function<void(TFDoppelteKnoten&)>& run = {});

} // namespace velor

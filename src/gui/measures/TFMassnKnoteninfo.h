#pragma once

#include "assessment/AssessmentFile.h"
#include "gui/common/EditDialog.h"

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace velor {

class MeasureArea;
class PictureAttachment;
class TextModuleButtons;
class WorkingCopy;

// "Details zur Maßnahme": the hazard description, picture and measure of one node of an
// assessment, edited outside the assessment editor. The caller sets bewertungsid and
// knotenid of the open work system and shows it modally. The dialog works on its own working
// copies of the assessment's files; OK (or Yes to the save question) writes the node's
// section into the copy and commits it over the assessment file atomically, any other close
// commits nothing. Both working copies are deleted on every close. The rating keys and
// "UntThema" of the section keep their values. Read-only while an archive is open.
class TFMassnKnoteninfo : public EditDialog {
    Q_OBJECT
public:
    explicit TFMassnKnoteninfo(QWidget* parent = nullptr);
    ~TFMassnKnoteninfo() override;

    QString baumdatei;    // the tree read (the working copy while editing)
    QString bewdatei;     // the assessment file read and written (likewise)
    QString bewertungsid; // assessment key, set before showing
    int knotenid = -1;    // node id, set before showing

    QTabWidget* PageControl1;
    QWidget* TabGefBeschreibung;
    QWidget* TabBild;
    QPlainTextEdit* MemoGefBeschr;
    TextModuleButtons* TBSGefBeschr;
    QPushButton* BtnGefBeschrBearbeiten;
    PictureAttachment* Bild;
    MeasureArea* Massnahme;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

    // Prepares the working copies and fills the pages (runs when the dialog is first shown).
    void loadData();
    // Whether the last close committed the node's changes to the assessment file.
    bool committed() const { return m_committed; }

public Q_SLOTS:
    void BtnGefBeschrBearbeitenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    void closeData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldChanged();
    void activateHazardField(bool on);

    std::unique_ptr<WorkingCopy> m_tree;
    std::unique_ptr<WorkingCopy> m_dat;
    NodeRating m_rating;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_committed = false;
};

} // namespace velor

#pragma once

#include "assessment/SafetyReport.h"
#include "gui/common/EditDialog.h"

#include <QString>
#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace velor {

class TextModuleButtons;

// " Sicherheitstechnische Bewertung und Folgemaßnahmen": seven pages of free text with an
// editable title each, stored in the assessment's report file (key + ".bew") of the open
// work system. The caller sets bewertungsid. The pages are loaded when the window is shown
// and saved when it closes with OK (or Yes to the save question); a save that fails keeps
// the window open with the text. Read-only while an archive is open.
class TFBewBericht : public EditDialog {
    Q_OBJECT
public:
    explicit TFBewBericht(QWidget* parent = nullptr);

    QString bewertungsid;

    QTabWidget* PageControl1;
    std::array<QPlainTextEdit*, kBewSeiten> memos{};
    std::array<QLabel*, kBewSeiten> labels{}; // LabelSheet1 .. LabelSheet7
    QLabel* LabelHinweis;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QPushButton* BtnTitel;
    TextModuleButtons* TextModules;
    QLabel* LabelVerzeichnis;

    // Reads the report into the pages (runs when the window is first shown).
    void loadData();
    // The image a page's tab shows: 1 when the page holds text, else 0.
    int tabImage(int page) const;
    QPlainTextEdit* currentMemo() const;

public Q_SLOTS:
    void BtnTitelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memoChanged(int page);
    void pageChanged();
    void updateTabImage(int page);

    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace velor

#pragma once

#include "gui/common/EditDialog.h"

#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace velor {

class LinkedFileList;
class PictureAttachment;
class TextModuleButtons;

// " Daten des Arbeitssystems": name, place and cost centre of the open work system, its
// descriptive texts, picture, measured values and linked documents. Reads apinfo.dat and
// dateien.dat of prg().aktprojekt when shown and writes both only when closed with OK (or
// Yes to the save question). Read-only while an archive is open (prg().isarchiv): linked
// documents can still be opened.
class TFAPDaten : public EditDialog {
    Q_OBJECT
public:
    explicit TFAPDaten(QWidget* parent = nullptr);

    QLineEdit* EditAPlatz;
    QLineEdit* EditBetrieb;
    QLineEdit* EditBBereich;
    QLineEdit* EditABereich;
    QLineEdit* EditKostenstelle;
    QLineEdit* EditBeschaffenheit;
    QTabWidget* PageControl1;
    // The six memos in the order of MemoSeiten(), with their linked-file lists.
    std::array<QPlainTextEdit*, 6> memos{};
    std::array<LinkedFileList*, 6> memoLists{};
    // Measured values in the order of MesswertKeys(), and the list of their page.
    std::array<QLineEdit*, 7> messwerte{};
    LinkedFileList* MWerteList;
    PictureAttachment* Bild;
    TextModuleButtons* TextModules;
    QPushButton* BtnTexteditor;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QLabel* LabelVerzeichnis;

    QWidget* pageBild() const { return m_pageBild; }
    QWidget* pageMesswerte() const { return m_pageMesswerte; }
    // The memo shown on the current page, nullptr on the picture and measured-values pages.
    QPlainTextEdit* currentMemo() const;
    // Every linked-file list, in page order.
    std::array<LinkedFileList*, 7> lists() const;

    // Reads the files into the controls (runs when the dialog is first shown).
    void loadData();
    // Whether a page shows the content or the error icon (for tests and the screenshot).
    enum class PageMark { None, Content, Error };
    PageMark pageMark(QWidget* page) const;

public Q_SLOTS:
    void BtnTexteditorClick();
    void updatePageMarks();

protected:
    void showEvent(QShowEvent* event) override;
    void saveData() override;
    void closeData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageChanged();
    void fieldChanged();
    void setPageMark(QWidget* page, PageMark mark);
    QString dir() const;

    QWidget* m_pageBild = nullptr;
    QWidget* m_pageMesswerte = nullptr;
    std::array<QWidget*, 6> m_memoPages{};
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace velor

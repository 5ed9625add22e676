#pragma once

#include <QDialog>
#include <QIcon>
#include <QSet>
#include <QStringList>
#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace velor {

class PicturePanel;

// One node of the selection tree: a work system (top level) or one of its assessments.
struct TAPAuswahlEintrag {
    int schluessel = 0;   // index of the work system, or running number of the assessment
    int ismarked = 0;     // 0 not ticked, 1 partly ticked, 2 ticked
    int Liste = 1;
    QString verzeichnis;  // work-system directory name as on disk
    QString bewertungsid; // assessment: its file name as on disk ("<key>.DAT"); empty for a work system
    QString bezeichnung;  // the shown description
    QString bilddatei;    // work system: path of its picture; empty for an assessment
};

// "Maßnahmen-Übersicht mehrerer Bewertungen": every work system below stammpfad with its
// assessments as a two-level tree of tick marks. The user ticks assessments by hand, by the
// browser's two lists or from a saved selection file (".aad"); on close MarkBewListe holds
// one entry "<directory>\<key>" per ticked assessment (filled on OK and on cancel alike; the
// caller looks at it only after OK).
class TFMultiAPAuswahl : public QDialog {
    Q_OBJECT
public:
    explicit TFMultiAPAuswahl(QWidget* parent = nullptr);
    ~TFMultiAPAuswahl() override;

    // Input: the root directory of the work systems.
    QString stammpfad;
    // Output: the ticked assessments, directory + "\" + key.
    QStringList MarkBewListe;

    bool init = true;
    bool okpressed = false;
    QString aktauswahldatei; // selection file loaded or saved last in this window
    bool thumbnail = true;
    QStringList ZweiteListe; // directories of the browser's second list
    QString aktbilddatei;    // picture of the selected work system

    QTreeWidget* TreeView1;
    QPushButton* BtnMarkieren;
    QPushButton* BtnEntfernen;
    QGroupBox* GroupBoxListe1;
    QPushButton* BtnAlleMarkieren1;
    QPushButton* BtnAlleEntfernen1;
    QGroupBox* GroupBoxListe2;
    QPushButton* BtnAlleMarkieren2;
    QPushButton* BtnAlleEntfernen2;
    QCheckBox* CheckBoxThumbnail;
    QCheckBox* CheckBoxASBez;
    QCheckBox* CheckBoxIDBez;
    PicturePanel* ImageThumbnail;
    QPushButton* BtnVorschau;
    QPushButton* BtnLaden;
    QPushButton* BtnSpeichern;
    QPushButton* BtnSpeichernUnter;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    QStatusBar* StatusBar1;
    QLabel* statusPanel(int index) const { return m_panels.at(static_cast<size_t>(index)); }

    // Reads the settings and builds the tree; runs when the dialog is first shown.
    void FormShow();

    // The record of a tree node (nullptr for none).
    TAPAuswahlEintrag* recordOf(const QTreeWidgetItem* item) const;
    // The node of a work system and of one of its assessments (by file name); nullptr if absent.
    QTreeWidgetItem* workSystemItem(const QString& verzeichnis) const;
    QTreeWidgetItem* assessmentItem(const QString& verzeichnis, const QString& datei) const;
    // The assessments ticked now, directory + "\" + file name, in tree order.
    QStringList markedFiles() const;

public Q_SLOTS:
    void BtnMarkierenClick();
    void BtnEntfernenClick();
    void BtnAlleMarkieren1Click();
    void BtnAlleEntfernen1Click();
    void BtnAlleMarkieren2Click();
    void BtnAlleEntfernen2Click();
    void BtnVorschauClick();
    void BtnLadenClick();
    void BtnSpeichernClick();
    void BtnSpeichernUnterClick();
    void TreeView1DblClick(QTreeWidgetItem* item);
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readSettings();
    void writeSettings();
    void buildTree();
    void setMarked(QTreeWidgetItem* item, int state);
    void recomputeParent(QTreeWidgetItem* workSystem);
    void markList(bool secondList, bool tick);
    void tickSelected(bool tick);
    void changed();
    void updateCounts();
    void relabel();
    QString captionOf(const TAPAuswahlEintrag& rec) const;
    void showPicture();
    void saveTo(const QString& path);

    std::vector<TAPAuswahlEintrag> m_records;
    std::array<QLabel*, 5> m_panels{};
    std::array<QIcon, 6> m_icons; // state images 0..2 of a work system, then of an assessment
    bool m_shown = false;
};

} // namespace velor

#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace velor {

// "Textbausteine einfügen": choose a folder and a module in it. Also manages the modules:
// edit one in the file editor, delete one, remove an empty folder. After closing with OK,
// tbsinhalt holds the selected module's text (empty when none was available).
class TFTBSOpenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFTBSOpenDlg(QWidget* parent = nullptr);

    bool okpressed = false;
    QString tbsinhalt;

    QListWidget* ListBoxOrdner;
    QListWidget* ListBoxTBS;
    QPushButton* BtnEditTBS;
    QPushButton* BtnTBSLoeschen;
    QPushButton* BtnOrdnerLoeschen;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QStatusBar* StatusBar1;

    // Directory of the folder selected in the folder list, empty when none.
    QString currentFolderDir() const;
    // Path of the selected module file, empty when none is listed.
    QString currentModulePath() const;

public Q_SLOTS:
    void ListBoxOrdnerClick();
    void BtnEditTBSClick();
    void BtnTBSLoeschenClick();
    void BtnOrdnerLoeschenClick();
    void BtnOKClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void listFolders();
    bool modulesListed() const;
    bool m_shown = false;
};

// The text-module management command of the main window: the insert dialog on its own.
void ManageTextModules(QWidget* parent);

} // namespace velor

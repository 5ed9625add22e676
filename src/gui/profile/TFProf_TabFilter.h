#pragma once

#include "profile/Profile.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace velor {

// "Tabellenfilter": a lower and an upper bound per leaf of the profile's tree, stored in and
// loaded from table filter files (".tbf"). The caller passes the tree in Baum; when the
// dialog closes, KnotenListe, MinListe and MaxListe hold node id and bounds of every line.
class TFProf_TabFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFProf_TabFilter(QWidget* parent = nullptr);

    const TProfil* Baum = nullptr;
    QStringList KnotenListe, MinListe, MaxListe;
    QString filterdatei;

    QTableWidget* StringGrid1;
    QPushButton* BtnAuswLaden;
    QPushButton* BtnAuswSpeichern;
    QPushButton* BtnAuswSpeichernUnter;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;

    void FormShow();
    // Loads a filter file into the grid / writes the grid to a file.
    void loadFilter(const QString& path);
    bool saveFilter(const QString& path);

public Q_SLOTS:
    void done(int result) override;
    void BtnAuswLadenClick();
    void BtnAuswSpeichernClick();
    void BtnAuswSpeichernUnterClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString startDirectory() const;
    void showFilterName();
    bool m_shown = false;
};

} // namespace velor

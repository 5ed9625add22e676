#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QRadioButton;
class QPushButton;

namespace velor {

// "Tabelle sortieren": up to three sort columns and the direction. With `inikey` set the last
// choice is kept in the executable's ".ini" file, section `inikey` (keys "sort1".."sort3",
// "sortasc").
class TFSortNew : public QDialog {
    Q_OBJECT
public:
    explicit TFSortNew(QWidget* parent = nullptr);

    // Inputs.
    QStringList SpaltenListe; // column captions
    QString inikey;

    // Outputs after OK: the three selected texts ("( -- keine Auswahl -- )" for none) and
    // the direction.
    QString sort1() const;
    QString sort2() const;
    QString sort3() const;
    bool ascending() const;

    // Fills the boxes and restores the stored choice; runs when shown (public for tests).
    void prepare();

    QComboBox* ComboBoxSort1;
    QComboBox* ComboBoxSort2;
    QComboBox* ComboBoxSort3;
    QRadioButton* RadioAufsteigend;
    QRadioButton* RadioAbsteigend;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

    static QString iniFile();
    static inline const QString kNone = QStringLiteral("( -- keine Auswahl -- )");

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BtnOKClick();
    bool m_prepared = false;
    bool m_dropped = false;
};

} // namespace velor

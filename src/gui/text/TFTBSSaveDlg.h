#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velor {

// "Textbaustein speichern": stores tbsinhalt (set by the caller) as a new module under the
// name and in the folder the user chooses; closing with OK writes the file.
class TFTBSSaveDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFTBSSaveDlg(QWidget* parent = nullptr);

    bool okpressed = false;
    QString tbsinhalt;

    QLineEdit* EditTBSName;
    QComboBox* ComboBoxOrdner;
    QPushButton* BtnNeuerOrdner;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;
    QLabel* LabelStatus;

    // Path of the module file written on the last OK, empty when nothing was written.
    const QString& writtenFile() const { return m_written; }

public Q_SLOTS:
    void BtnNeuerOrdnerClick();
    void BtnOKClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void listFolders(const QString& select);
    // Writes the module; false keeps the dialog open (refused name, write failure).
    bool store();
    bool m_shown = false;
    QString m_written;
};

} // namespace velor

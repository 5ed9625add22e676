#pragma once

#include <QGroupBox>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace velor {

class PicturePanel;

// One logo of a printed sheet ("Druck: Logo oben links" / "... rechts"): the name of the
// program's copy of the picture in the print formats' picture folder, whether to print it
// and its maximum width, with a preview and the status of the copy. Copies are shared by
// print formats, assessments and other sheets: loading another logo makes a new copy and
// removing the logo only clears this reference; no copy is ever deleted here.
class LogoGroup : public QGroupBox {
    Q_OBJECT
public:
    // `side` "L" or "R" names the children (LabelLogoLNameB, CheckBoxLogoL, ...).
    LogoGroup(const QString& title, const QString& side, QWidget* parent = nullptr);

    // A caption above the copy's name (for example "Kopie in VELOR:"); empty: none.
    void setCopyCaption(const QString& caption);
    // The folder of the copies (dfvpfad + "Bilder").
    void setPictureDir(const QString& dir);
    const QString& pictureDir() const { return m_dir; }

    void setValues(const QString& name, bool print, int maxWidth);
    // The stored name: empty when no logo is linked.
    QString name() const;
    bool print() const;
    int maxWidth() const;
    QString status() const;
    // Disables the editing controls.
    void setReadOnly(bool readOnly);

    QString orgbild; // the source of the picture loaded last (start folder of the next dialog)

    QLabel* LabelKopie;
    QLabel* LabelName;
    QLabel* LabelStatus;
    QCheckBox* CheckBoxLogo;
    QSpinBox* SpinEditLogoBreite;
    QLabel* LabelBreiteHinweis;
    QPushButton* BtnLogoLaden;
    QPushButton* BtnLogoLoeschen;
    PicturePanel* Preview;

public Q_SLOTS:
    void BtnLogoLadenClick();
    void BtnLogoLoeschenClick();

Q_SIGNALS:
    void changed();

private:
    void refresh();
    QString m_dir;
    QString m_name;
    bool m_copyFailed = false;
    bool m_readOnly = false;
    bool m_setting = false;
};

} // namespace velor

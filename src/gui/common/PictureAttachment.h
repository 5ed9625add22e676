#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace velor {

class PicturePanel;

// Picture attached to a record: a copy of the chosen file inside the owner's pictures
// directory, named from the clock. The owning dialog supplies the directory, loads the two
// stored names with setRecord(), reads them back with copyName() and sourcePath() when it
// stores the record, and calls commit() when it commits or rollback() when it is cancelled:
// a replaced or removed copy is deleted only on commit, a copy made by a cancelled dialog
// is deleted again.
class PictureAttachment : public QWidget {
    Q_OBJECT
public:
    enum class Status { None, Ok, Missing, CopyFailed };

    explicit PictureAttachment(QWidget* parent = nullptr);
    ~PictureAttachment() override;

    static const QString kNoPicture; // "(kein Bild verknüpft)"

    void setPicturesDirectory(const QString& dir);
    const QString& picturesDirectory() const { return m_dir; }
    // The stored copy name and source path of the record being shown.
    void setRecord(const QString& copyName, const QString& sourcePath);
    QString copyName() const { return m_copy; }
    QString sourcePath() const { return m_source; }
    // Full path of the copy, empty when there is none or the name is not usable.
    QString copyPath() const;
    Status status() const { return m_status; }
    void setReadOnly(bool readOnly);

    void commit();
    void rollback();

    QLabel* LabelBilddatei;
    QLabel* LabelStatus;
    PicturePanel* ImageBild;
    QPushButton* BtnBildLaden;
    QPushButton* BtnBildEntfernen;
    QPushButton* BtnBildSpeichern;
    QPushButton* BtnVorschau;

public Q_SLOTS:
    void BtnBildLadenClick();
    void BtnBildEntfernenClick();
    void BtnBildSpeichernClick();
    void BtnVorschauClick();

Q_SIGNALS:
    // The copy name or source path changed.
    void changed();

private:
    void setStatus(Status status);
    void showCopy();
    void updateButtons();
    // Gives up the current copy: deleted now when this dialog made it, on commit otherwise.
    void releaseCopy();
    bool copyExists() const;

    QString m_dir;
    QString m_copy;
    QString m_source;
    Status m_status = Status::None;
    bool m_readOnly = false;
    QStringList m_madeHere;   // copies made since the last commit
    QStringList m_toDelete;   // committed copies given up, deleted on commit
};

} // namespace velor

#pragma once

#include "picture/PictureLedger.h"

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
// is deleted again. The ledger of made and given-up copies lives as long as the attachment
// (or the owner's ledger set with setLedger), across every record shown in it.
//
// Optionally the attachment also keeps the unchanged picture in a full-size directory under
// the same name and reduces the working copy on import (hazard pictures).
class PictureAttachment : public QWidget {
    Q_OBJECT
public:
    enum class Status { None, Ok, Missing, CopyFailed };

    explicit PictureAttachment(QWidget* parent = nullptr);
    ~PictureAttachment() override;

    static const QString kNoPicture; // "(kein Bild verknüpft)"

    // Texts of the owning dialog (captions, filters and messages differ between owners).
    struct Texts {
        QString noPicture = kNoPicture;
        QString load = QStringLiteral("Bild laden");
        QString remove = QStringLiteral("Bild entfernen");
        QString save = QStringLiteral("Bild speichern unter ...");
        QString preview = QStringLiteral("Vorschau");
        QString loadFilter = QStringLiteral("Alle Bilder (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG)");
        QString saveFilterAll; // save dialog without a source path; empty: none
        QString copyFailed =
            QStringLiteral("Fehler beim Kopieren der Bilddatei.\r\n\r\nBitte fragen Sie Ihren Administrator.");
        QString fullSizeDirFailed; // full-size directory not creatable
        QString fullSizeCopyFailed; // copy into the full-size directory failed
        QString copyMissing = QStringLiteral(
            "Die VELOR-Kopie des Bildes kann nicht gefunden werden.\r\n\r\nBitte fragen Sie Ihren Adminstrator.");
        QString saveFailed =
            QStringLiteral("Fehler beim Kopieren der Bilddatei.\r\n\r\nBitte fragen Sie Ihren Administrator");
    };
    void setTexts(const Texts& texts);
    const Texts& texts() const { return m_texts; }

    void setPicturesDirectory(const QString& dir);
    const QString& picturesDirectory() const { return m_dir; }
    // Keeps the unchanged picture under the copy's name in this directory too (empty: not).
    void setFullSizeDirectory(const QString& dir);
    const QString& fullSizeDirectory() const { return m_fullDir; }
    // Reduces an imported JPEG working copy to this many pixels (0: no reduction).
    void setImportTargetPixels(qint64 pixels) { m_targetPixels = pixels; }
    // Uses the owner's ledger (which must outlive the attachment) instead of its own.
    void setLedger(PictureLedger* ledger);
    PictureLedger& ledger() { return *m_ledger; }
    // The stored copy name and source path of the record being shown.
    void setRecord(const QString& copyName, const QString& sourcePath);
    QString copyName() const { return m_copy; }
    QString sourcePath() const { return m_source; }
    // Full path of the copy, empty when there is none or the name is not usable.
    QString copyPath() const;
    Status status() const { return m_status; }
    void setReadOnly(bool readOnly);

    // The owner saved: given-up copies are deleted (except the one shown).
    void commit();
    // The owner was cancelled: copies made since the last commit are deleted.
    void rollback();
    // Full path of the full-size copy, empty when there is none or the name is not usable.
    QString fullSizePath() const;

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
    // The status line changed (also after a failed copy, which changes no name).
    void statusChanged(velor::PictureAttachment::Status status);

private:
    void setStatus(Status status);
    void showCopy();
    void updateButtons();
    // Gives up the current copy: deleted now when this dialog made it, on commit otherwise.
    void releaseCopy();
    bool copyExists() const;
    void syncLedgerDirectories();

    Texts m_texts;
    QString m_dir;
    QString m_fullDir;
    qint64 m_targetPixels = 0;
    PictureLedger m_ownLedger;
    PictureLedger* m_ledger = &m_ownLedger;
    QString m_copy;
    QString m_source;
    Status m_status = Status::None;
    bool m_readOnly = false;
};

} // namespace velor

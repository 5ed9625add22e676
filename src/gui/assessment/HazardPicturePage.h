#pragma once

#include <QSet>
#include <QWidget>

class QLabel;

namespace velor {

class PictureAttachment;
class PictureLedger;

// Page "Bild" of the assessment editor: the picture of the node shown, kept twice in the
// work system, unchanged in "Bilder/Org" and reduced (setting "resizebitmaps") in "Bilder",
// under one name of 8 hexadecimal digits and the chosen file's extension. The editor shows
// a node with ShowPictureState, stores bilddatei() and orgbilddatei() with the node's
// rating, and calls commit() when it saves and rollback() when it is cancelled: one ledger
// for all nodes, so a picture replaced or removed on any node is deleted only on save, and
// every copy made since the last save is deleted again on cancel.
class HazardPicturePage : public QWidget {
    Q_OBJECT
public:
    explicit HazardPicturePage(QWidget* parent = nullptr);
    ~HazardPicturePage() override;

    static const QString kNoPicture; // "(Kein Bild verknüpft)"

    // The open work system; its "Bilder" and "Bilder/Org" hold the copies.
    void setWorkSystem(const QString& dir);
    // In an open archive nothing can be loaded or removed.
    void setReadOnly(bool readOnly);

    // Shows a node's stored picture name and chosen path.
    void ShowPictureState(const QString& bilddatei, const QString& orgbilddatei);
    // What the node's rating stores: the copy's name in lower case (empty: none) and the path
    // the user chose.
    QString bilddatei() const;
    QString orgbilddatei() const;
    // Icon of the page: 0 no picture, 1 picture present, 2 picture missing or failed.
    int pageIcon() const { return m_icon; }

    // The editor saved its files: given-up copies are deleted unless a node still names them.
    void commit(const QSet<QString>& stillUsed = {});
    // The editor was cancelled: copies made since the last save are deleted.
    void rollback();
    PictureLedger& ledger();

    PictureAttachment* Bild;
    QLabel* LabelOrgDatei;

Q_SIGNALS:
    // The node's picture changed (the rating is marked changed).
    void changed();
    void pageIconChanged(int icon);

private:
    void refreshState();

    QString m_dir;
    int m_icon = 0;
};

} // namespace velor

#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;

namespace velor {

class PicturePanel;

// One picture cell of a protocol print format (a header or footer cell or the left cell of
// the quality-assurance table). The chosen picture is copied into the print formats' picture
// directory under a name from the clock; the cell shows the copy's name, its status and a
// scaled preview, and remembers the original path to start the next file dialog there.
class PictureCell : public QWidget {
    Q_OBJECT
public:
    enum class Status { None, Ok, Missing, CopyFailed };

    static const QString kNoPicture; // "(Kein Bild verknüpft)"

    // `name` is the cell's stem ("KL", "FM", "QS"): LabelBild<name>, LabelStatus<name>,
    // ImageBild<name>, BtnBildLaden<name>, BtnBildLoeschen<name>, BtnBildSpeichern<name>,
    // SpinEditBildBreite<name>.
    PictureCell(const QString& name, QWidget* parent = nullptr);

    // Directory of the copies (dfvpfad + "Bilder").
    void setDirectory(const QString& dir) { m_dir = dir; }

    // Shows a stored cell: copy name ("" or the placeholder for none) and original path.
    void setPicture(const QString& copyName, const QString& original);
    // The copy's name as the cell shows it (the placeholder when none).
    QString copyName() const;
    // True when the cell shows a name a format stores (5 or more characters, no placeholder).
    bool linked() const;
    QString orgbild;
    Status status() const { return m_status; }
    int maxWidth() const;
    void setMaxWidth(int mm);
    // The picture controls follow the cell type ("Bild") and the archive state.
    void setPictureEnabled(bool enabled);

    QLabel* LabelBild;
    QLabel* LabelStatus;
    PicturePanel* ImageBild;
    QPushButton* BtnBildLaden;
    QPushButton* BtnBildLoeschen;
    QPushButton* BtnBildSpeichern;
    QSpinBox* SpinEditBildBreite;

public Q_SLOTS:
    void BtnBildLadenClick();
    void BtnBildLoeschenClick();
    void BtnBildSpeichernClick();
    // Checks the copy on disk again and shows status and preview.
    void refresh();

Q_SIGNALS:
    void changed();
    // The user deleted the picture (after the question was answered Yes).
    void deleted();
    // A copy was made for the cell / the cell gave up its copy (replaced or deleted). The
    // owner decides when a given-up copy is deleted: formats may share a copy.
    void copyMade(const QString& name);
    void copyReleased(const QString& name);

private:
    QString copyPath() const;
    void setStatus(Status status);

    QString m_dir;
    Status m_status = Status::None;
    bool m_enabled = true;
};

} // namespace velor

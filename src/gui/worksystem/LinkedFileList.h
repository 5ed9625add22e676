#pragma once

#include "worksystem/LinkedFiles.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace velor {

// A list of linked documents: copies in a files directory, each with a description and the
// program that opens it, shown in a grid "Pos.", "Bezeichnung", "VELOR-Dateiname",
// "Applikation", "Status" with the buttons "Hinzufügen", "Entfernen", "Applikation" and
// "Datei öffnen". The owner names the grid ("StringGrid" + X + "D"; the buttons become
// "Btn" + X + "DAdd", "DRemove", "DAppl", "DOeffnen"), the keyed file and section the rows
// live in, and the files directory. Adding copies the document into the files directory at
// once and removing deletes its copy at once; the rows themselves are stored by save().
class LinkedFileList : public QWidget {
    Q_OBJECT
public:
    explicit LinkedFileList(const QString& gridName, QWidget* parent = nullptr);

    void setStorage(const QString& keyedFile, const QString& section);
    void setFilesDirectory(const QString& dir);
    const QString& filesDirectory() const { return m_filesDir; }

    // Reads the rows from the keyed file and computes their status.
    void load();
    void setRows(const std::vector<TVerknuepfung>& rows);
    const std::vector<TVerknuepfung>& rows() const { return m_rows; }
    QString status(int row) const;
    // Writes the rows into their section; false (after the message) when the file cannot be
    // created.
    bool save(const QString& failureMessage) const;
    // Nothing can be added, removed or changed; documents can still be opened.
    void setReadOnly(bool readOnly);

    // The program registered for a file extension (replaceable for tests).
    std::function<QString(const QString& extension)> findApplication;

    QTableWidget* grid;
    QPushButton* BtnAdd;
    QPushButton* BtnRemove;
    QPushButton* BtnAppl;
    QPushButton* BtnOeffnen;

public Q_SLOTS:
    void BtnAddClick();
    void BtnRemoveClick();
    void BtnApplClick();
    void BtnOeffnenClick();

Q_SIGNALS:
    // Rows were added, removed or changed.
    void changed();
    // The grid got the focus.
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // Selected row, or -1 after telling the user to select one.
    int selectedRow();

    std::vector<TVerknuepfung> m_rows;
    QString m_file;
    QString m_section;
    QString m_filesDir;
    bool m_readOnly = false;
};

} // namespace velor

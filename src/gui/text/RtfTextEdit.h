#pragma once

#include <QTextEdit>

namespace velor {

class DocumentFormat;

// The text area of the file editor. With a rich format set, copying offers the selection as
// RTF beside plain text and HTML, and pasting takes RTF before HTML and plain text; without
// one it copies and pastes plain text only.
class RtfTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RtfTextEdit(QWidget* parent = nullptr);

    // The rich format, nullptr in plain-text mode.
    void setRichFormat(const DocumentFormat* format);
    const DocumentFormat* richFormat() const { return m_rich; }

    // Clipboard formats that hold RTF.
    static QStringList rtfMimeTypes();

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    const DocumentFormat* m_rich = nullptr;
};

} // namespace velor

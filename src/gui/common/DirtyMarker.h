#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

namespace velor {

// The change marker of an editing dialog: the first panel of its status bar, empty after
// loading and "Geändert" as soon as a field changes.
class DirtyMarker : public QObject {
    Q_OBJECT
public:
    explicit DirtyMarker(QStatusBar* statusBar, const QString& changedText = QStringLiteral("Geändert"));

    bool isDirty() const;
    QString text() const;
    QLabel* panel() const { return m_panel; }
    // The text shown when changed (a language file may translate it); a shown marker
    // takes the new text at once.
    void setChangedText(const QString& text);

public Q_SLOTS:
    void markChanged();
    void clear();

private:
    QLabel* m_panel;
    QString m_changedText;
};

} // namespace velor

#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>

class QAction;
class QLabel;
class QMenu;

namespace velor {

class TFInfo;

// The main window. Creating it fills the program settings from the executable's location
// and the settings file and prepares the program directories; showing it applies the
// command line and the remaining settings; closing it writes the settings back.
class TFMain : public QMainWindow {
    Q_OBJECT
public:
    // The start title, before any work system was opened.
    static const QString kStartTitle;

    TFMain(const QString& executablePath, const QStringList& arguments, TFInfo* info,
           QWidget* parent = nullptr);

    QString helpfile; // the manual, handed to the dialogs

    QMenu* DateiMenu;
    QMenu* HilfeMenu;
    QAction* DateiBeendenItem;
    QAction* HilfeThemenItem;
    QAction* HilfeVerwendenItem;
    QAction* HilfeInfoItem;
    QStatusBar* StatusBar1;

    // The six panels of the status bar; only the last one is written.
    QLabel* statusPanel(int index) const { return m_panels.at(static_cast<size_t>(index)); }
    void setLastStatusPanel(const QString& text);
    TFInfo* info() const { return m_info; }

    // Steps run when the window is created, shown the first time and closed.
    void FormCreate();
    void FormShow();
    void FormClose();

public Q_SLOTS:
    void DateiBeendenItemClick();
    void HilfeThemenItemClick();
    void HilfeVerwendenItemClick();
    void HilfeInfoItemClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_executable;
    QStringList m_arguments;
    TFInfo* m_info;
    std::array<QLabel*, 6> m_panels{};
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace velor

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QStatusBar;

namespace velor {

class PicturePanel;

// Resizable preview of one picture file ("VELOR - Bildvorschau"). The caller sets
// bitmapdatei and shows the window modally.
class TFViewBitmap : public QDialog {
    Q_OBJECT
public:
    explicit TFViewBitmap(QWidget* parent = nullptr);

    QString bitmapdatei; // full path of the picture, set by the caller

    PicturePanel* PanelBild;
    QPushButton* BtnSchliessen;
    QStatusBar* StatusBar1;

    // Sizes the window, shows the path and loads the picture (runs when the window is shown).
    void FormShow();

    // Opens the preview of a file modally. Tests replace the opener so no window blocks.
    using Opener = void (*)(QWidget* parent, const QString& path);
    static void open(QWidget* parent, const QString& path);
    static Opener setOpener(Opener opener);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_status;
};

} // namespace velor

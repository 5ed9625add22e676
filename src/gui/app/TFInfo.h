#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace velor {

// The info window: created once at program start, then only shown and hidden; it never
// blocks the main window.
class TFInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFInfo(QWidget* parent = nullptr);

    QLabel* ImageLogo;
    QLabel* LabelTitel;
    QLabel* LabelVersion;
    QPushButton* BtnSchliessen;

    // The logo other windows show (the calendar takes it from here).
    QPixmap logo() const;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace velor

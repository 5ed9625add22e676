#pragma once

#include "structure/NodeListFormat.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace velor {

// "Einträge einfügen": asks where the copied units of the structure editor go, relative to
// the selected unit. "Unterhalb ..." is preselected.
class TFKnotenEinfuegen : public QDialog {
    Q_OBJECT
public:
    explicit TFKnotenEinfuegen(QWidget* parent = nullptr);

    QLabel* LabelHinweis;
    QRadioButton* RadioOberhalb;
    QRadioButton* RadioUnterhalb;
    QRadioButton* RadioUntereintrag;
    QPushButton* BtnOK;
    QPushButton* BtnAbbrechen;

    PastePlacement placement() const;
};

} // namespace velor

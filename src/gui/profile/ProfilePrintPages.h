#pragma once

#include "profile/ProfilePrintSettings.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace velor {

class LogoGroup;

// The two print-settings tabs of the profile window, "Druckeinstellungen: Seitenformat"
// (margins, colour, preview, annexes, logos) and "Druckeinstellungen: Druckumfang" (page
// header and foot). The pages are created here and added to the window's tab control by
// the window; the controls carry their component names. changed() is signalled for the
// changes that mark the print settings as changed: margins, colour, preview, annexes, the
// foot boxes, the logos (load, delete, "Logo drucken", width) and "Standard-Ränder setzen";
// the title and the three header field boxes do not count.
class ProfilePrintPages : public QObject {
    Q_OBJECT
public:
    explicit ProfilePrintPages(QObject* parent = nullptr);

    // Fills every control from the settings (no change is signalled) and refreshes the
    // logo displays from the copies in the print formats' picture folder.
    void setSettings(const TProfilDruck& settings);
    // The settings the controls show.
    TProfilDruck settings() const;
    // The folder of the logo copies.
    void setLogoDir(const QString& dir);

    QWidget* TabSheetSeitenformat;
    QWidget* TabSheetDruckumfang;

    QGroupBox* GroupBoxRaender;
    QSpinBox* SpinEditRandL;
    QSpinBox* SpinEditRandR;
    QSpinBox* SpinEditRandO;
    QSpinBox* SpinEditRandU;
    QPushButton* BtnStandardRaender;
    QGroupBox* GroupBoxFarbe;
    QRadioButton* RBtnFCol;
    QRadioButton* RBtnFSW;
    QGroupBox* GroupBoxSonstiges;
    QCheckBox* CheckBoxPreview;
    QGroupBox* GroupBoxAnlagen;
    QCheckBox* CheckBoxAnlagenLMM;
    QCheckBox* CheckBoxAnlagenMW;
    LogoGroup* LogoL;
    LogoGroup* LogoR;

    QGroupBox* GroupBoxSeitenkopf;
    QLineEdit* EditTitel;
    QCheckBox* CheckBoxWerk;
    QCheckBox* CheckBoxBBereich;
    QCheckBox* CheckBoxABereich;
    QGroupBox* GroupBoxSeitenfuss;
    QCheckBox* CheckBoxPrintBem;
    QCheckBox* CheckBoxGefKennzahl;
    QCheckBox* CheckBoxVerteilung;

public Q_SLOTS:
    // "Standard-Ränder setzen": left 25, right 20, top 20, bottom 20.
    void BtnStandardRaenderClick();

Q_SIGNALS:
    void changed();

private:
    void emitChanged();
    bool m_setting = false;
};

} // namespace velor

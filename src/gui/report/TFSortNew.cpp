/*
 * Lets the user pick up to three sort columns and a direction, and can remember that choice
 * between runs. The constructor builds the widgets. `prepare` fills each box with `kNone` followed
 * by `SpaltenListe` and, when `inikey` is set, restores the stored texts and direction from the
 * program's ini file. `showEvent` calls `prepare` only on the first show, so `SpaltenListe` and
 * `inikey` must be set before the dialog is shown. OK writes the current choice back under
 * `inikey` and closes with `mrOk`; Cancel closes with `mrCancel` without writing.
 */
#include "gui/report/TFSortNew.h"

#include "app/PrgSettings.h"
#include "gui/common/ErrorGuard.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velor {

TFSortNew::TFSortNew(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFSortNew"));
    setWindowTitle(QStringLiteral("Tabelle sortieren"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    ComboBoxSort1 = combo("ComboBoxSort1");
    ComboBoxSort2 = combo("ComboBoxSort2");
    ComboBoxSort3 = combo("ComboBoxSort3");
    form->addRow(QStringLiteral("Sortieren nach"), ComboBoxSort1);
    form->addRow(QStringLiteral("Anschließend nach"), ComboBoxSort2);
    form->addRow(QStringLiteral("Zuletzt nach"), ComboBoxSort3);
    layout->addLayout(form);
    RadioAufsteigend = new QRadioButton(QStringLiteral("aufsteigend"), this);
    RadioAufsteigend->setObjectName(QStringLiteral("RadioAufsteigend"));
    RadioAbsteigend = new QRadioButton(QStringLiteral("absteigend"), this);
    RadioAbsteigend->setObjectName(QStringLiteral("RadioAbsteigend"));
    // Ascending is the default until `prepare` reads a stored direction; without `inikey` it stays
    // the default.
    RadioAufsteigend->setChecked(true);
    auto* dir = new QHBoxLayout;
    dir->addWidget(RadioAufsteigend);
    dir->addWidget(RadioAbsteigend);
    layout->addLayout(dir);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFSortNew::BtnOKClick);
    // Cancel never touches the ini file, so the stored choice from the last OK stays as it was.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// No separator is inserted between the parts, so the path is only correct when `prgpfad` already
// ends in one.
QString TFSortNew::iniFile() { return prg().prgpfad + executableName() + QStringLiteral(".ini"); }

// `currentText` is `kNone` when the first entry is chosen, and empty when the box has no selection
// (index -1).
QString TFSortNew::sort1() const { return ComboBoxSort1->currentText(); }
QString TFSortNew::sort2() const { return ComboBoxSort2->currentText(); }
QString TFSortNew::sort3() const { return ComboBoxSort3->currentText(); }
bool TFSortNew::ascending() const { return RadioAufsteigend->isChecked(); }

void TFSortNew::prepare()
{
    // Set first, so a caller that runs `prepare` itself (as tests do) keeps `showEvent` from
    // filling the boxes a second time and discarding what was set.
    m_prepared = true;
    for (QComboBox* c : {ComboBoxSort1, ComboBoxSort2, ComboBoxSort3}) {
        c->clear();
        c->addItem(kNone);
        c->addItems(SpaltenListe);
        // Index -1 leaves every box without a selection. `showEvent` relies on this to open the
        // first box's list when nothing was restored.
        c->setCurrentIndex(-1);
    }
    if (inikey.isEmpty())
        return;
    const IniFile ini(iniFile());
    const QString s1 = ini.readString(inikey, QStringLiteral("sort1"));
    // A stored first text of fewer than two characters counts as no stored choice. All three boxes
    // then stay empty, but the direction below is still read.
    if (s1.size() > 1) {
        // Each box takes its stored text only while the box before it has a selection.
        QComboBox* boxes[] = {ComboBoxSort1, ComboBoxSort2, ComboBoxSort3};
        const char* keys[] = {"sort1", "sort2", "sort3"};
        for (int i = 0; i < 3; ++i) {
            // For example, if the stored "sort1" is no longer in `SpaltenListe`, `findText` gives
            // -1, so box 1 stays empty and the loop stops before boxes 2 and 3.
            if (i > 0 && boxes[i - 1]->currentIndex() < 0)
                break;
            boxes[i]->setCurrentIndex(boxes[i]->findText(ini.readString(inikey, QString::fromLatin1(keys[i]))));
        }
    }
    // A missing "sortasc" key yields true, which means ascending.
    const bool asc = ini.readBool(inikey, QStringLiteral("sortasc"), true);
    RadioAufsteigend->setChecked(asc);
    RadioAbsteigend->setChecked(!asc);
}

void TFSortNew::showEvent(QShowEvent* event)
{
    // Filling happens before the base `showEvent`, so the boxes already hold their items when the
    // dialog first appears.
    if (!m_prepared)
        prepare();
    QDialog::showEvent(event);
    // The list opens at most once per dialog object, and only when no first sort column was
    // restored.
    if (!m_dropped && ComboBoxSort1->currentIndex() < 0) {
        m_dropped = true;
        // The zero-delay timer opens the popup after the show has finished. Using the combo box as
        // context drops the call if the box is gone, and the `isVisible` check skips it if the
        // dialog was closed in the meantime.
        QTimer::singleShot(0, ComboBoxSort1, [this] {
            if (isVisible())
                ComboBoxSort1->showPopup();
        });
    }
}

void TFSortNew::BtnOKClick()
{
    // Without `inikey` nothing is stored and OK closes at once.
    if (!inikey.isEmpty()) {
        const bool ok = runGuarded([this] {
            const QString file = iniFile();
            ensureKeyedFileOrThrow(file, inikey);
            IniFile ini(file);
            // The four values are grouped in one batch and committed together after the last
            // write.
            IniFile::Batch batch(ini);
            ini.writeString(inikey, QStringLiteral("sort1"), sort1());
            ini.writeString(inikey, QStringLiteral("sort2"), sort2());
            ini.writeString(inikey, QStringLiteral("sort3"), sort3());
            ini.writeBool(inikey, QStringLiteral("sortasc"), ascending());
            batch.commit();
        });
        // When the guarded write reports failure, the dialog stays open and does not return
        // `mrOk`.
        if (!ok)
            return;
    }
    done(mrOk);
}

} // namespace velor

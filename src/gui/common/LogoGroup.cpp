/*
 * Builds the logo group box and derives its whole display from four pieces of state: the stored
 * copy name, the picture folder, a copy-failed flag and a read-only flag. The setters and the
 * button handlers change that state and call refresh(), which recomputes the name label, the
 * coloured status line, the enabled controls and the preview. Loading copies the chosen file under
 * a new name into the folder, while removing only drops the name. changed() fires on user edits,
 * and m_setting holds it back while setValues() loads values.
 */
#include "gui/common/LogoGroup.h"

#include "app/PrgSettings.h"
#include "gui/common/PicturePanel.h"
#include "picture/Jpeg.h"
#include "picture/PictureCopyName.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "special/PsaData.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace velor {

LogoGroup::LogoGroup(const QString& title, const QString& side, QWidget* parent)
    : QGroupBox(title, parent)
{
    setObjectName(QStringLiteral("GroupBoxLogo") + side);
    auto* grid = new QGridLayout(this);
    LabelKopie = new QLabel(this);
    LabelKopie->setObjectName(QStringLiteral("LabelLogo%1Name").arg(side));
    LabelKopie->setVisible(false);
    LabelName = new QLabel(kNoLogo, this);
    LabelName->setObjectName(QStringLiteral("LabelLogo%1NameB").arg(side));
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelLogo%1Status").arg(side));
    CheckBoxLogo = new QCheckBox(QStringLiteral("Logo drucken"), this);
    CheckBoxLogo->setObjectName(QStringLiteral("CheckBoxLogo") + side);
    SpinEditLogoBreite = new QSpinBox(this);
    SpinEditLogoBreite->setObjectName(QStringLiteral("SpinEditLogoBreite") + side);
    // 0 is in range and, by the hint label below, means the width is calculated automatically.
    SpinEditLogoBreite->setRange(0, 200);
    SpinEditLogoBreite->setSuffix(QStringLiteral(" mm"));
    LabelBreiteHinweis = new QLabel(QStringLiteral("Bei 0 mm Breite: automatische Berechnung"), this);
    BtnLogoLaden = new QPushButton(QStringLiteral("Logo laden ..."), this);
    BtnLogoLaden->setObjectName(QStringLiteral("BtnLogo%1Laden").arg(side));
    BtnLogoLoeschen = new QPushButton(QStringLiteral("Logo löschen"), this);
    BtnLogoLoeschen->setObjectName(QStringLiteral("BtnLogo%1Loeschen").arg(side));
    // Enter in a field of the owning dialog must not open the picture dialog.
    BtnLogoLaden->setAutoDefault(false);
    BtnLogoLoeschen->setAutoDefault(false);
    Preview = new PicturePanel(this);
    Preview->setObjectName(QStringLiteral("ImageLogo") + side);
    Preview->setMinimumSize(120, 60);

    grid->addWidget(LabelKopie, 0, 0, 1, 2);
    grid->addWidget(LabelName, 1, 0, 1, 2);
    grid->addWidget(LabelStatus, 2, 0, 1, 2);
    // The preview sits in column 2, spanning rows 0 to 4 beside the other controls, and that
    // column gets all extra width.
    grid->addWidget(Preview, 0, 2, 5, 1);
    grid->addWidget(CheckBoxLogo, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Max. Breite:"), this), 4, 0);
    grid->addWidget(SpinEditLogoBreite, 4, 1);
    grid->addWidget(LabelBreiteHinweis, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnLogoLaden);
    buttons->addWidget(BtnLogoLoeschen);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    connect(BtnLogoLaden, &QPushButton::clicked, this, &LogoGroup::BtnLogoLadenClick);
    connect(BtnLogoLoeschen, &QPushButton::clicked, this, &LogoGroup::BtnLogoLoeschenClick);
    // Toggling re-runs refresh() because the width field depends on the checked state; changed()
    // is withheld while setValues() is loading.
    connect(CheckBoxLogo, &QCheckBox::toggled, this, [this] {
        refresh();
        if (!m_setting)
            Q_EMIT changed();
    });
    connect(SpinEditLogoBreite, &QSpinBox::valueChanged, this, [this] {
        if (!m_setting)
            Q_EMIT changed();
    });
    refresh();
}

void LogoGroup::setCopyCaption(const QString& caption)
{
    LabelKopie->setText(caption);
    LabelKopie->setVisible(!caption.isEmpty());
}

void LogoGroup::setPictureDir(const QString& dir)
{
    m_dir = dir;
    refresh();
}

void LogoGroup::setValues(const QString& name, bool print, int maxWidth)
{
    // m_setting stays true while the checkbox and spin box are set, so their handlers emit no
    // changed() for values that came from the caller.
    m_setting = true;
    // A name that LogoIsSet rejects is stored as empty, meaning no logo. Other names are
    // lower-cased, as new copies are, and an earlier copy error is cleared.
    m_name = LogoIsSet(name) ? name.toLower() : QString();
    m_copyFailed = false;
    CheckBoxLogo->setChecked(print);
    SpinEditLogoBreite->setValue(maxWidth);
    m_setting = false;
    refresh();
}

QString LogoGroup::name() const
{
    return m_name;
}

bool LogoGroup::print() const
{
    return CheckBoxLogo->isChecked();
}

int LogoGroup::maxWidth() const
{
    return SpinEditLogoBreite->value();
}

QString LogoGroup::status() const
{
    return LabelStatus->text();
}

void LogoGroup::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    refresh();
}

void LogoGroup::refresh()
{
    // Only a non-empty name that Path::isBareName accepts gets a path; anything else counts as not
    // present.
    const QString copy = m_name.isEmpty() || !Path::isBareName(m_name)
                             ? QString()
                             : Fs::resolve(Path::join(m_dir, m_name));
    const bool present = !copy.isEmpty() && Fs::isFile(copy);
    LabelName->setText(m_name.isEmpty() ? kNoLogo : m_name);
    QString status;
    QString color = QStringLiteral("red");
    // Order matters: a copy error outranks everything, an empty name gives the black neutral line,
    // an existing file gives green OK, and a missing file gives red.
    if (m_copyFailed) {
        status = QStringLiteral("Status: Fehler beim Kopieren");
    } else if (m_name.isEmpty()) {
        status = QStringLiteral("Status: - - -");
        color = QStringLiteral("black");
    } else if (present) {
        status = QStringLiteral("Status: OK");
        color = QStringLiteral("green");
    } else {
        status = QStringLiteral("Datei nicht gefunden");
    }
    LabelStatus->setText(status);
    LabelStatus->setStyleSheet(QStringLiteral("color: ") + color);
    CheckBoxLogo->setEnabled(present && !m_readOnly);
    // With the box checked, the width is editable for "Status: OK"; "Datei nicht gefunden" or a
    // copy error contain no "OK" and disable it.
    const bool width = CheckBoxLogo->isChecked() && status.contains(QStringLiteral("OK")) && !m_readOnly;
    SpinEditLogoBreite->setEnabled(width);
    LabelBreiteHinweis->setEnabled(width);
    BtnLogoLaden->setEnabled(!m_readOnly);
    BtnLogoLoeschen->setEnabled(!m_readOnly && !m_name.isEmpty());
    if (present)
        Preview->setImage(LoadPictureScaled(copy, Preview->size()));
    else
        Preview->clear();
    Preview->setVisible(present);
}

void LogoGroup::BtnLogoLadenClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Bild laden");
    req.filter = QStringLiteral("Alle Bilder (*.bmp *.jpg *.BMP *.JPG)");
    req.directory = orgbild.isEmpty() ? prg().prgpfad : QFileInfo(orgbild).absolutePath();
    const QString source = services().openFileName(req);
    if (source.isEmpty())
        return;
    // A new copy for every load: the earlier copy may be used by other print formats.
    Fs::makePath(m_dir);
    // An empty name from NewPictureCopyName is handled like a failed copy.
    const QString copyName = NewPictureCopyName({m_dir}, source);
    if (copyName.isEmpty() || !Fs::copyFileKeepDate(source, Path::join(m_dir, copyName))) {
        services().messageBox(QStringLiteral("Fehler beim Kopieren der Bilddatei.\r\n\r\n"
                                             "Bitte fragen Sie Ihren Administrator."),
                              MsgIcon::Error, MsgButtons::Ok);
        // m_name keeps the previous logo; only the status line shows the copy error, and changed()
        // is not emitted.
        m_copyFailed = true;
        refresh();
        return;
    }
    m_name = copyName.toLower();
    m_copyFailed = false;
    orgbild = source;
    refresh();
    Q_EMIT changed();
}

void LogoGroup::BtnLogoLoeschenClick()
{
    // Only Yes removes the logo; No and Cancel both leave it.
    if (services().messageBox(QStringLiteral("Wollen Sie das Logo wirklich löschen ?"),
                              MsgIcon::Confirmation, MsgButtons::YesNoCancel) != mrYes)
        return;
    // Only the reference goes; the copy may still be printed by other formats.
    m_name.clear();
    m_copyFailed = false;
    orgbild.clear();
    refresh();
    // Overrides the label refresh() just set; the next refresh() sets the no-logo text again.
    LabelName->setText(QStringLiteral("(Kein Bild verknüpft)"));
    Q_EMIT changed();
}

} // namespace velor

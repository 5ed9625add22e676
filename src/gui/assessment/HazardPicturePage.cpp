/*
 * Builds the picture page from a PictureAttachment and a label that shows the chosen source path.
 * The attachment gets fixed German captions and messages and the open work system's two picture
 * directories. The editor passes each node's stored names in through ShowPictureState and reads
 * them back with bilddatei and orgbilddatei, while commit and rollback hand on to the attachment's
 * ledger. Every status change or edit of the attachment reruns refreshState, which copies the
 * source path into the label and emits pageIconChanged only when the icon number differs from the
 * last one.
 */
#include "gui/assessment/HazardPicturePage.h"

#include "app/PrgSettings.h"
#include "assessment/AssessmentPictures.h"
#include "gui/common/PictureAttachment.h"
#include "picture/PictureReduction.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velor {

const QString HazardPicturePage::kNoPicture = QStringLiteral("(Kein Bild verknüpft)");

namespace {

// Collects the captions, file filters and error texts the attachment shows; the no-picture caption
// reuses kNoPicture so both places show the same wording.
PictureAttachment::Texts hazardTexts()
{
    PictureAttachment::Texts t;
    t.noPicture = HazardPicturePage::kNoPicture;
    t.load = QStringLiteral("Laden ...");
    t.remove = QStringLiteral("Entfernen");
    t.save = QStringLiteral("Speichern ...");
    t.preview = QStringLiteral("Vorschau");
    // Only JPEG pictures: the working copy is reduced as a JPEG.
    t.loadFilter = QStringLiteral("Alle Bilder (*.jpg *.JPG *.jpeg *.JPEG)");
    // Saving offers BMP as well as JPEG names, while loading accepts JPEG only.
    t.saveFilterAll = QStringLiteral("Alle Bilder (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG)");
    t.copyFailed =
        QStringLiteral("Fehler beim Kopieren der Bilddatei in das Bilder-Verzeichnis.\r\n\r\nBitte "
                       "fragen Sie Ihren Administrator.");
    t.fullSizeDirFailed =
        QStringLiteral("Das Org-Verzeichnis für die Bilder konnte nicht angelegt werden.\r\n\r\n"
                       "Bitte wenden Sie sich an Ihren Systemadministrator.");
    t.fullSizeCopyFailed =
        QStringLiteral("Fehler beim Kopieren der Bilddatei in das Org-Verzeichnis.\r\n\r\nBitte "
                       "fragen Sie Ihren Administrator.");
    t.copyMissing = QStringLiteral("Die VELOR-Kopie des Bildes kann nicht gefunden "
                                   "werden.\r\n\r\nBitte fragen Sie Ihren Adminstartor.");
    t.saveFailed = QStringLiteral(
        "Fehler beim Kopieren der Bildatei.\r\n\r\nBitte fragen Sie Ihren Administrator");
    return t;
}

} // namespace

HazardPicturePage::HazardPicturePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetBild"));
    auto* layout = new QVBoxLayout(this);
    Bild = new PictureAttachment(this);
    Bild->setTexts(hazardTexts());
    layout->addWidget(Bild, 1);
    LabelOrgDatei = new QLabel(this);
    LabelOrgDatei->setObjectName(QStringLiteral("LabelOrgDatei"));
    LabelOrgDatei->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(LabelOrgDatei);
    // A status change only refreshes label and icon; only an edit (changed) also marks the rating
    // changed, so a file found missing does not count as an edit.
    connect(Bild, &PictureAttachment::statusChanged, this, [this] { refreshState(); });
    connect(Bild, &PictureAttachment::changed, this, [this] {
        refreshState();
        Q_EMIT changed();
    });
    // Sets label and icon for the start state; m_icon starts at 0, so a start status of None emits
    // no pageIconChanged.
    refreshState();
}

HazardPicturePage::~HazardPicturePage() = default;

void HazardPicturePage::setWorkSystem(const QString& dir)
{
    m_dir = dir;
    Bild->setPicturesDirectory(PictureDirectory(dir));
    Bild->setFullSizeDirectory(FullSizePictureDirectory(dir));
}

void HazardPicturePage::setReadOnly(bool readOnly)
{
    Bild->setReadOnly(readOnly);
}

void HazardPicturePage::ShowPictureState(const QString& bilddatei, const QString& orgbilddatei)
{
    // The reduction target is read from the program settings on every show, so a changed
    // resizebitmaps value applies from the next node shown.
    Bild->setImportTargetPixels(ResizeTargetPixels(prg().resizebitmaps));
    // A name that HasPictureName rejects after trimming is passed on as an empty copy name, while
    // the source path is passed unchanged.
    Bild->setRecord(HasPictureName(bilddatei.trimmed()) ? bilddatei.trimmed() : QString(),
                    orgbilddatei);
    refreshState();
}

QString HazardPicturePage::bilddatei() const
{
    // The stored name is always the lower-case form of the attachment's copy name.
    return Bild->copyName().toLower();
}

QString HazardPicturePage::orgbilddatei() const
{
    return Bild->sourcePath();
}

void HazardPicturePage::commit(const QSet<QString>& stillUsed)
{
    // The current copy is added to the names still in use, so the ledger's commit keeps it even
    // when no other node names it.
    QSet<QString> used = stillUsed;
    if (!Bild->copyName().isEmpty())
        used.insert(Bild->copyName());
    Bild->ledger().commit(used);
}

void HazardPicturePage::rollback()
{
    Bild->rollback();
}

PictureLedger& HazardPicturePage::ledger()
{
    return Bild->ledger();
}

void HazardPicturePage::refreshState()
{
    LabelOrgDatei->setText(Bild->sourcePath());
    // Missing and CopyFailed share icon 2; None gives 0 and Ok gives 1.
    int icon = 0;
    switch (Bild->status()) {
    case PictureAttachment::Status::None:
        icon = 0;
        break;
    case PictureAttachment::Status::Ok:
        icon = 1;
        break;
    case PictureAttachment::Status::Missing:
    case PictureAttachment::Status::CopyFailed:
        icon = 2;
        break;
    }
    // Emits only on a real change, so repeated refreshes with the same status stay silent.
    if (icon != m_icon) {
        m_icon = icon;
        Q_EMIT pageIconChanged(icon);
    }
}

} // namespace velor

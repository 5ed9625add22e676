#include "gui/common/PictureAttachment.h"

#include "app/FileHelpers.h"
#include "app/PrgSettings.h"
#include "gui/common/PicturePanel.h"
#include "gui/common/TFViewBitmap.h"
#include "picture/Jpeg.h"
#include "picture/PictureCopyName.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QGridLayout>
#include <algorithm>
#include <QLabel>
#include <QPushButton>

namespace velor {
namespace {

const QString kCopyFailed =
    QStringLiteral("Fehler beim Kopieren der Bilddatei.\r\n\r\nBitte fragen Sie Ihren Administrator.");

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

const QString PictureAttachment::kNoPicture = QStringLiteral("(kein Bild verknüpft)");

PictureAttachment::PictureAttachment(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureAttachment"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    ImageBild = new PicturePanel(this);
    ImageBild->setObjectName(QStringLiteral("ImageBild"));
    ImageBild->setMinimumSize(160, 120);
    grid->addWidget(ImageBild, 0, 0, 1, 4);

    LabelBilddatei = new QLabel(kNoPicture, this);
    LabelBilddatei->setObjectName(QStringLiteral("LabelBilddatei"));
    grid->addWidget(LabelBilddatei, 1, 0, 1, 2);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    grid->addWidget(LabelStatus, 1, 2, 1, 2);

    BtnBildLaden = new QPushButton(QStringLiteral("Bild laden"), this);
    BtnBildLaden->setObjectName(QStringLiteral("BtnBildLaden"));
    BtnBildEntfernen = new QPushButton(QStringLiteral("Bild entfernen"), this);
    BtnBildEntfernen->setObjectName(QStringLiteral("BtnBildEntfernen"));
    BtnBildSpeichern = new QPushButton(QStringLiteral("Bild speichern unter ..."), this);
    BtnBildSpeichern->setObjectName(QStringLiteral("BtnBildSpeichern"));
    BtnVorschau = new QPushButton(QStringLiteral("Vorschau"), this);
    BtnVorschau->setObjectName(QStringLiteral("BtnVorschau"));
    grid->addWidget(BtnBildLaden, 2, 0);
    grid->addWidget(BtnBildEntfernen, 2, 1);
    grid->addWidget(BtnBildSpeichern, 2, 2);
    grid->addWidget(BtnVorschau, 2, 3);
    grid->setRowStretch(0, 1);

    connect(BtnBildLaden, &QPushButton::clicked, this, &PictureAttachment::BtnBildLadenClick);
    connect(BtnBildEntfernen, &QPushButton::clicked, this, &PictureAttachment::BtnBildEntfernenClick);
    connect(BtnBildSpeichern, &QPushButton::clicked, this, &PictureAttachment::BtnBildSpeichernClick);
    connect(BtnVorschau, &QPushButton::clicked, this, &PictureAttachment::BtnVorschauClick);
    setStatus(Status::None);
    updateButtons();
}

PictureAttachment::~PictureAttachment() = default;

void PictureAttachment::setPicturesDirectory(const QString& dir) { m_dir = Path::dir(dir); }

QString PictureAttachment::copyPath() const
{
    if (m_dir.isEmpty() || !Path::isBareName(m_copy))
        return {};
    return Path::join(m_dir, m_copy);
}

bool PictureAttachment::copyExists() const
{
    const QString path = copyPath();
    return !path.isEmpty() && Fs::isFile(path);
}

void PictureAttachment::setRecord(const QString& copyName, const QString& sourcePath)
{
    m_copy = (copyName == kNoPicture) ? QString() : copyName.trimmed();
    m_source = sourcePath;
    m_madeHere.clear();
    m_toDelete.clear();
    if (m_copy.isEmpty()) {
        LabelBilddatei->setText(kNoPicture);
        setStatus(Status::None);
        ImageBild->clear();
    } else {
        LabelBilddatei->setText(m_copy.toLower());
        setStatus(copyExists() ? Status::Ok : Status::Missing);
        showCopy();
    }
    updateButtons();
}

void PictureAttachment::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateButtons();
}

void PictureAttachment::setStatus(Status status)
{
    m_status = status;
    QString text;
    QColor colour;
    switch (status) {
    case Status::None:
        text = QStringLiteral("Status: - - -");
        break;
    case Status::Ok:
        text = QStringLiteral("Status: OK");
        colour = QColor(0, 128, 0);
        break;
    case Status::Missing:
        text = QStringLiteral("Status: Datei nicht gefunden");
        colour = QColor(255, 0, 0);
        break;
    case Status::CopyFailed:
        text = QStringLiteral("Status: Fehler beim Kopieren");
        colour = QColor(255, 0, 0);
        break;
    }
    LabelStatus->setText(text);
    QPalette pal = LabelStatus->palette();
    pal.setColor(QPalette::WindowText, colour.isValid() ? colour : palette().color(QPalette::WindowText));
    LabelStatus->setPalette(pal);
}

void PictureAttachment::showCopy()
{
    if (!copyExists()) {
        ImageBild->clear();
        return;
    }
    const QSize frame = ImageBild->size().expandedTo(QSize(160, 120));
    ImageBild->setImage(LoadPictureScaled(Fs::resolve(copyPath()), frame));
}

void PictureAttachment::updateButtons()
{
    const bool has = !m_copy.isEmpty();
    BtnBildLaden->setEnabled(!m_readOnly);
    BtnBildEntfernen->setEnabled(has && !m_readOnly);
    BtnBildSpeichern->setEnabled(has);
    BtnVorschau->setEnabled(has);
}

void PictureAttachment::releaseCopy()
{
    if (m_copy.isEmpty())
        return;
    const auto made = std::find_if(m_madeHere.begin(), m_madeHere.end(),
                                   [&](const QString& n) { return sameName(n, m_copy); });
    if (made != m_madeHere.end()) {
        if (copyExists())
            Fs::remove(copyPath());
        m_madeHere.erase(made);
    } else if (Path::isBareName(m_copy)) {
        m_toDelete.append(m_copy);
    }
    m_copy.clear();
}

void PictureAttachment::BtnBildLadenClick()
{
    if (m_readOnly || m_dir.isEmpty())
        return;
    const TPrgSettings& s = prg();
    FileDialogRequest req;
    req.caption = QStringLiteral("Bild laden");
    req.filter = QStringLiteral("Alle Bilder (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG)");
    req.directory = s.prgpfad;
    if (s.letztesbild.size() > 3 && !Path::isForeignAbsolute(s.letztesbild))
        req.directory = Path::directoryOf(s.letztesbild);
    if (m_source.size() > 3 && !Path::isForeignAbsolute(m_source)) {
        req.directory = Path::directoryOf(m_source);
        req.fileName = Path::fileName(m_source);
    }
    const QString chosen = services().openFileName(req);
    if (chosen.isEmpty())
        return;

    // The new picture is imported first; the old copy stays until the owner commits.
    const QString name = NewPictureCopyName(m_dir, chosen);
    if (name.isEmpty() || !Fs::makePath(m_dir) || !CopyFileKeepDate(chosen, Path::join(m_dir, name))) {
        services().error(kCopyFailed);
        setStatus(Status::CopyFailed);
        return;
    }
    releaseCopy();
    m_copy = name;
    m_madeHere.append(name);
    m_source = chosen;
    prg().letztesbild = chosen;
    LabelBilddatei->setText(name.toLower());
    setStatus(Status::Ok);
    ClearReadOnlyFlags(m_dir);
    showCopy();
    updateButtons();
    Q_EMIT changed();
}

void PictureAttachment::BtnBildEntfernenClick()
{
    if (m_readOnly || m_copy.isEmpty())
        return;
    if (services().confirm(QStringLiteral("Wollen Sie das Bild wirklich löschen ?"), MsgButtons::YesNoCancel) != mrYes)
        return;
    ClearReadOnlyFlags(m_dir);
    releaseCopy();
    m_source.clear();
    ImageBild->clear();
    LabelBilddatei->setText(kNoPicture);
    setStatus(Status::None);
    updateButtons();
    Q_EMIT changed();
}

void PictureAttachment::BtnBildSpeichernClick()
{
    if (!copyExists()) {
        services().error(QStringLiteral("Die VELOR-Kopie des Bildes kann nicht gefunden werden.\r\n\r\nBitte "
                                        "fragen Sie Ihren Adminstrator."));
        setStatus(Status::Missing);
        return;
    }
    FileDialogRequest req;
    req.caption = QStringLiteral("Bild speichern unter ...");
    if (m_source.size() < 4 || Path::isForeignAbsolute(m_source)) {
        req.directory = prg().prgpfad;
    } else {
        const QString ext = Path::extension(m_source).toLower();
        if (!ext.isEmpty()) {
            req.filter = QStringLiteral("Bilder (*%1 *%2)").arg(ext, ext.toUpper());
            req.defaultSuffix = ext;
        }
        req.directory = Path::directoryOf(m_source);
        req.fileName = Path::fileName(m_source);
    }
    const QString target = services().saveFileName(req);
    if (target.isEmpty())
        return;
    if (CopyFileKeepDate(copyPath(), target))
        services().information(QStringLiteral("Das Bild wurde kopiert."));
    else
        services().error(QStringLiteral("Fehler beim Kopieren der Bilddatei.\r\n\r\nBitte fragen Sie Ihren Administrator"));
}

void PictureAttachment::BtnVorschauClick()
{
    if (copyExists()) {
        TFViewBitmap::open(window(), Fs::resolve(copyPath()));
        return;
    }
    const QString path = copyPath().isEmpty() ? Path::join(m_dir, m_copy) : copyPath();
    services().error(QStringLiteral("Die Bilddatei ") + path + QStringLiteral(" kann nicht gefunden ") +
                     QStringLiteral("werden.") + QStringLiteral("\r\n\r\n") +
                     QStringLiteral("BItte wenden Sie sich an ihren Administrator."));
}

void PictureAttachment::commit()
{
    for (const QString& name : std::as_const(m_toDelete)) {
        if (sameName(name, m_copy) || !Path::isBareName(name))
            continue;
        const QString path = Path::join(m_dir, name);
        if (Fs::isFile(path))
            Fs::remove(path);
    }
    m_toDelete.clear();
    m_madeHere.clear();
}

void PictureAttachment::rollback()
{
    for (const QString& name : std::as_const(m_madeHere)) {
        const QString path = Path::join(m_dir, name);
        if (Fs::isFile(path))
            Fs::remove(path);
    }
    m_madeHere.clear();
    m_toDelete.clear();
}

} // namespace velor

/*
 * Lists the pictures of one assessment with the sizes of their working copies and full-size
 * copies, and converts the working copies to a chosen print quality. On the first show, FormShow
 * takes the open work system's directory, creates the full-size directory unless an archive is
 * open, builds the list and selects the first row; that selection loads a scaled preview through
 * StringGrid1SelectCell. BtnAendernClick hands a copy of the names to ConvertPictures with a
 * progress callback that pumps events and polls abbruch, then rebuilds the list so the new sizes
 * show. While the list is read or a conversion runs, setBusy and m_busy lock the controls, and
 * reject turns Escape into a cancel request.
 */
#include "gui/assessment/TFBearbAufloesung.h"

#include "app/AppLocale.h"
#include "app/PrgSettings.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/PicturePanel.h"
#include "gui/common/ProgramLogo.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFViewBitmap.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace velor {
namespace {

// Progress updates run the event loop at most once per this many milliseconds, so a fast series of
// callbacks does not spend its time repainting.
constexpr int kEventIntervalMs = 50;
// Shown after every list build that finds no picture, including the rebuild that follows a
// conversion.
const QString kNoPictures = QStringLiteral("Es sind keine Bilder zum Bearbeiten vorhanden.");

// Rounds i of n to a whole percent: 1 of 3 gives 33.3, shown as 33; 2 of 3 gives 66.7, shown as
// 67. When n is zero or negative the result is 100, so an empty run never divides by zero.
int percentOf(int i, int n)
{
    return n > 0 ? static_cast<int>(std::nearbyint(i * 100.0 / n)) : 100;
}

} // namespace

// Builds the widgets only; nothing is read until the window is first shown. Vorschau, Ändern and
// Abbrechen start disabled.
TFBearbAufloesung::TFBearbAufloesung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFBearbAufloesung"));
    setWindowTitle(QStringLiteral("VELOR"));
    setMinimumSize(840, 480);
    auto* main = new QVBoxLayout(this);

    LabelTitel =
        new QLabel(QStringLiteral("Bildauflösung für den Protokolldruck einstellen"), this);
    LabelTitel->setObjectName(QStringLiteral("LabelTitel"));
    QFont bold = LabelTitel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LabelTitel->setFont(bold);
    main->addWidget(LabelTitel);
    LabelHinweis = new QLabel(QStringLiteral("Zu große Bilder können Probleme beim Ausdruck "
                                             "verursachen - abhängig von Ihrer Hardware."),
                              this);
    LabelHinweis->setObjectName(QStringLiteral("LabelHinweis"));
    LabelHinweis->setWordWrap(true);
    main->addWidget(LabelHinweis);

    // The list takes all spare width (stretch 1), while the side column keeps a fixed 260 pixels.
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Dateiname"),
                                            QStringLiteral("Aktuelle Auflösung"),
                                            QStringLiteral("Original-Auflösung")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    body->addWidget(StringGrid1, 1);

    auto* sideWidget = new QWidget(this);
    sideWidget->setFixedWidth(260);
    auto* side = new QVBoxLayout(sideWidget);
    side->setContentsMargins(0, 0, 0, 0);
    body->addWidget(sideWidget);
    ImageBild = new PicturePanel(sideWidget);
    ImageBild->setObjectName(QStringLiteral("ImageBild"));
    ImageBild->setMinimumSize(240, 180);
    side->addWidget(ImageBild, 1);

    GroupBoxAufloesung = new QGroupBox(QStringLiteral("Neue Auflösung"), sideWidget);
    GroupBoxAufloesung->setObjectName(QStringLiteral("GroupBoxAufloesung"));
    auto* qualities = new QVBoxLayout(GroupBoxAufloesung);
    RBMax = new QRadioButton(QStringLiteral("max. Qualität"), GroupBoxAufloesung);
    RBMax->setObjectName(QStringLiteral("RBMax"));
    RBHoch = new QRadioButton(QStringLiteral("hohe Qualität"), GroupBoxAufloesung);
    RBHoch->setObjectName(QStringLiteral("RBHoch"));
    RBNormal = new QRadioButton(QStringLiteral("normale Qualität"), GroupBoxAufloesung);
    RBNormal->setObjectName(QStringLiteral("RBNormal"));
    RBNormal->setChecked(true);
    // Ändern is enabled only by clicking a quality, and only outside an archive with a non-empty
    // list; after each run it is disabled again, so every conversion needs a fresh choice.
    for (QRadioButton* rb : {RBMax, RBHoch, RBNormal}) {
        qualities->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this,
                [this] { BtnAendern->setEnabled(!readOnly() && !m_names.isEmpty()); });
    }
    side->addWidget(GroupBoxAufloesung);

    GroupBoxFortschritt = new QGroupBox(QStringLiteral("Fortschritt"), sideWidget);
    GroupBoxFortschritt->setObjectName(QStringLiteral("GroupBoxFortschritt"));
    auto* progress = new QVBoxLayout(GroupBoxFortschritt);
    LabelFortschritt = new QLabel(GroupBoxFortschritt);
    LabelFortschritt->setObjectName(QStringLiteral("LabelFortschritt"));
    ProgressBar1 = new QProgressBar(GroupBoxFortschritt);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    progress->addWidget(LabelFortschritt);
    progress->addWidget(ProgressBar1);
    // The progress box is visible only while setBusy(true) is in effect.
    GroupBoxFortschritt->hide();
    side->addWidget(GroupBoxFortschritt);
    LabelErgebnis = new QLabel(sideWidget);
    LabelErgebnis->setWordWrap(true);
    LabelErgebnis->setObjectName(QStringLiteral("LabelErgebnis"));
    side->addWidget(LabelErgebnis);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    BtnVorschau = new QPushButton(QStringLiteral("Vorschau"), this);
    BtnVorschau->setObjectName(QStringLiteral("BtnVorschau"));
    BtnAendern = new QPushButton(QStringLiteral("Ändern"), this);
    BtnAendern->setObjectName(QStringLiteral("BtnAendern"));
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    buttons->addWidget(BtnVorschau);
    buttons->addStretch(1);
    buttons->addWidget(BtnAendern);
    buttons->addWidget(BtnAbbrechen);
    buttons->addWidget(BtnSchliessen);
    BtnVorschau->setEnabled(false);
    BtnAendern->setEnabled(false);
    BtnAbbrechen->setEnabled(false);
    // No button is auto-default, so Enter does not press whichever button has the focus.
    for (QPushButton* b : {BtnVorschau, BtnAendern, BtnAbbrechen, BtnSchliessen})
        b->setAutoDefault(false);

    connect(BtnAendern, &QPushButton::clicked, this, &TFBearbAufloesung::BtnAendernClick);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &TFBearbAufloesung::BtnAbbrechenClick);
    connect(BtnVorschau, &QPushButton::clicked, this, &TFBearbAufloesung::BtnVorschauClick);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    // Only the new row is passed on. While BuildList fills the table, init is set and these calls
    // are ignored.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { StringGrid1SelectCell(row); });
    // The logo stays in the preview until a picture is selected.
    showLogo();
}

// Reads the global archive flag on every call, so it is not fixed at construction.
bool TFBearbAufloesung::readOnly() const
{
    return prg().isarchiv;
}

void TFBearbAufloesung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sizes the window (70 % by 60 % of the screen) and loads the list; a
    // later show keeps the list it already has.
    if (m_shown)
        return;
    m_shown = true;
    resizeToScreen(this, 0.7, 0.6, true);
    FormShow();
}

void TFBearbAufloesung::reject()
{
    // Escape or the close box while converting cancels the run instead of closing.
    if (m_busy) {
        // The progress callback returns !abbruch, so the conversion stops at its next callback and
        // the dialog stays open.
        abbruch = true;
        return;
    }
    QDialog::reject();
}

void TFBearbAufloesung::FormShow()
{
    // The directory is captured here; the dialog keeps working on it even if another project is
    // opened later.
    m_dir = prg().aktprojekt;
    showLogo();
    GroupBoxAufloesung->setEnabled(!readOnly());
    // On failure the function returns before BuildList, so the list stays empty and every action
    // button stays disabled.
    if (!readOnly() && !Fs::makePath(FullSizePictureDirectory(m_dir))) {
        services().error(
            QStringLiteral("Das Archiv-Verzeichnis für die Bilddateien konnte nicht angelegt "
                           "werden.\r\n\r\nBitte wenden Sie sich an Ihren Systemadministrator."));
        return;
    }
    BuildList();
    if (!m_names.isEmpty())
        StringGrid1->setCurrentCell(0, 0);
}

void TFBearbAufloesung::showLogo()
{
    ImageBild->clear();
    ImageBild->setPixmapPlaceholder(programLogo(QSize(160, 120)));
}

// Ending the busy state never re-enables Ändern; only a click on a quality does.
void TFBearbAufloesung::setBusy(bool busy)
{
    m_busy = busy;
    GroupBoxAufloesung->setEnabled(!busy && !readOnly());
    BtnSchliessen->setEnabled(!busy);
    // Vorschau also needs a current row to preview.
    BtnVorschau->setEnabled(!busy && StringGrid1->currentRow() >= 0);
    if (busy)
        BtnAendern->setEnabled(false);
    GroupBoxFortschritt->setVisible(busy);
}

void TFBearbAufloesung::showProgress(const QString& text, int percent)
{
    LabelFortschritt->setText(text);
    ProgressBar1->setValue(percent);
    // The first call (timer not yet started) always processes events; later calls do so only after
    // 50 ms. Processing events is what lets an Abbrechen click or Escape reach the dialog during a
    // run.
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventIntervalMs) {
        m_sinceEvents.start();
        QCoreApplication::processEvents();
    }
}

void TFBearbAufloesung::BuildList()
{
    // init makes StringGrid1SelectCell ignore the selection changes caused by clearing and filling
    // the table.
    init = true;
    m_names.clear();
    StringGrid1->setRowCount(0);
    const QFontMetrics fm(StringGrid1->font());
    // Rows are 1.3 times the font height; a 16-pixel font gives 20.8, rounded to 21.
    StringGrid1->verticalHeader()->setDefaultSectionSize(
        static_cast<int>(std::nearbyint(fm.height() * 1.3)));
    setBusy(true);
    // The list scan has no cancel: its progress callback returns nothing, so Abbrechen stays off
    // even though the dialog is busy.
    BtnAbbrechen->setEnabled(false);
    const QStringList names = AssessmentPictureNames(m_dir, bewertung, [this](int i, int n) {
        showProgress(QStringLiteral("Knoten %1 von %2").arg(i).arg(n), percentOf(i, n));
    });
    const QLocale& locale = appLocale();
    const auto text = [&](const std::optional<QSize>& size) {
        // A missing copy is shown as "( fehlt )" instead of a size.
        return size ? PictureSizeText(*size, locale) : QStringLiteral("( fehlt )");
    };
    for (const QString& name : names) {
        const PictureSizes sizes = ReadPictureSizes(m_dir, name, !readOnly());
        const int row = StringGrid1->rowCount();
        StringGrid1->insertRow(row);
        StringGrid1->setItem(row, 0, new QTableWidgetItem(name));
        StringGrid1->setItem(row, 1, new QTableWidgetItem(text(sizes.current)));
        StringGrid1->setItem(row, 2, new QTableWidgetItem(text(sizes.original)));
        // m_names mirrors the rows one to one; workingCopyOf depends on that row-to-name order.
        m_names.append(name);
    }
    setBusy(false);
    init = false;
    m_noPictures = m_names.isEmpty();
    // With nothing to convert, the quality choice and Ändern are switched off before the message
    // appears.
    if (m_noPictures) {
        GroupBoxAufloesung->setEnabled(false);
        BtnAendern->setEnabled(false);
        services().information(kNoPictures);
    }
}

// Normal is the fallback when neither of the other buttons is checked, which matches the default
// the constructor sets.
PictureQuality TFBearbAufloesung::quality() const
{
    if (RBMax->isChecked())
        return PictureQuality::Max;
    if (RBHoch->isChecked())
        return PictureQuality::High;
    return PictureQuality::Normal;
}

// Returns an empty path for a row outside the list (for example -1 when no row is current) and for
// a name that Path::isBareName rejects. As a result, only files lying directly in the picture
// directory are opened.
QString TFBearbAufloesung::workingCopyOf(int row) const
{
    if (row < 0 || row >= m_names.size() || !Path::isBareName(m_names[row]))
        return {};
    return Path::join(PictureDirectory(m_dir), m_names[row]);
}

// On an empty path or an unreadable picture, the logo returns and Vorschau is disabled, so the
// preview never shows the previous row's picture.
void TFBearbAufloesung::StringGrid1SelectCell(int row)
{
    if (init)
        return;
    const QString path = workingCopyOf(row);
    // The picture is loaded already scaled to the panel's current size.
    const QImage image =
        path.isEmpty() ? QImage() : LoadPictureScaled(Fs::resolve(path), ImageBild->size());
    if (image.isNull()) {
        showLogo();
        BtnVorschau->setEnabled(false);
        return;
    }
    ImageBild->setImage(image);
    // During a run the preview still follows the selection, but Vorschau stays off until the run
    // ends.
    BtnVorschau->setEnabled(!m_busy);
}

void TFBearbAufloesung::BtnVorschauClick()
{
    const QString path = workingCopyOf(StringGrid1->currentRow());
    // Opens the viewer only when the working copy exists as a file.
    if (path.size() > 4 && Fs::isFile(path))
        TFViewBitmap::open(this, Fs::resolve(path));
}

void TFBearbAufloesung::BtnAbbrechenClick()
{
    abbruch = true;
}

void TFBearbAufloesung::BtnAendernClick()
{
    // Does nothing in an archive, during a run, or when the list is empty.
    if (readOnly() || m_busy || m_names.isEmpty())
        return;
    HourglassCursor hourglass;
    abbruch = false;
    setBusy(true);
    BtnAbbrechen->setEnabled(true);
    LabelErgebnis->clear();
    // The run works on a copy of the names taken at its start, because BuildList replaces m_names
    // afterwards.
    const QStringList names = m_names;
    const int n = static_cast<int>(names.size());
    // Shows "1 of n" at 0 % before the first callback arrives.
    showProgress(QStringLiteral("Berechne 1 von %1").arg(n), 0);
    m_summary = ConvertPictures(
        m_dir, names, quality(),
        [this](int i, int total, const QString&) {
            showProgress(QStringLiteral("Berechne %1 von %2").arg(i).arg(total),
                         percentOf(i, total));
            // The result is !abbruch; a click on Abbrechen or Escape sets abbruch, which ends the
            // run at this callback.
            return !abbruch;
        },
        [this](int i, const QString&, PictureConversion) { Q_EMIT rowConverted(i); });
    const QString result = ConversionSummaryText(m_summary);
    LabelFortschritt->setText(result);
    ProgressBar1->setValue(100);
    BtnAbbrechen->setEnabled(false);
    setBusy(false);
    // BuildList reads the new sizes; it sets the busy state again, which hides the progress box,
    // so the result text is repeated in LabelErgebnis afterwards.
    BuildList();
    LabelErgebnis->setText(result);
    // Ändern stays off until a quality is clicked again.
    BtnAendern->setEnabled(false);
    if (!m_names.isEmpty())
        StringGrid1->setCurrentCell(0, 0);
}

} // namespace velor

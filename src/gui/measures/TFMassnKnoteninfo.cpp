/*
 * Builds and runs the details dialog for one node's measure. The measure area brings its own tab
 * widget, and the hazard-description and picture pages are inserted in front of its pages. On
 * first show, loadData opens working copies of the assessment's tree and rating files (or, for an
 * archive, reads the files where they lie), fills every page from the node's rating and locks the
 * controls for an archive. Edits raise the dirty marker through fieldChanged, but not while
 * loading. saveData rereads the node's section, replaces only this dialog's fields, writes it and
 * commits the copy; closeData then commits or rolls back the picture to match that result and
 * closes whichever working copies exist.
 */
#include "gui/measures/TFMassnKnoteninfo.h"

#include "app/PrgSettings.h"
#include "assessment/AssessmentPictures.h"
#include "gui/assessment/MeasureArea.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/PictureAttachment.h"
#include "gui/text/TFMemoEditor.h"
#include "gui/text/TextModuleButtons.h"
#include "ini/IniFile.h"
#include "ini/WorkingCopy.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velor {

namespace {

const QString kCaption = QStringLiteral("Details zur Maßnahme");

template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Stored text has CRLF line breaks and the editor works with bare LF, so "a\r\nb" becomes "a\nb"
// here.
QString fromStoredText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The inverse of fromStoredText, applied just before the description is written back, so "a\nb" is
// stored as "a\r\nb".
QString toStoredText(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

PictureAttachment::Texts pictureTexts()
{
    PictureAttachment::Texts t;
    t.load = QStringLiteral("Laden ...");
    t.save = QStringLiteral("Speichern ...");
    t.preview = QStringLiteral("Vorschau");
    t.remove = QStringLiteral("Entfernen");
    return t;
}

} // namespace

TFMassnKnoteninfo::TFMassnKnoteninfo(QWidget* parent) : EditDialog(parent)
{
    setObjectName(QStringLiteral("FMassnKnoteninfo"));
    setWindowTitle(kCaption);
    marker()->setChangedText(QStringLiteral("Geändert."));

    // The measure area brings the pages "Beschreibung der Maßnahme", "Durchführung" and
    // "Anmerkung"; the hazard description and the picture go in front of them.
    Massnahme = named(new MeasureArea(MeasureArea::Variant::Details, this), "Massnahme");
    // PageControl1 is the measure area's own tab widget, not a new one, so the pages inserted
    // below sit in the same tab row as the measure pages.
    PageControl1 = Massnahme->PageControlMassnahme;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    contentLayout()->addWidget(Massnahme, 1);

    TabGefBeschreibung = named(new QWidget, "TabGefBeschreibung");
    auto* gefLayout = new QHBoxLayout(TabGefBeschreibung);
    MemoGefBeschr = named(new QPlainTextEdit(TabGefBeschreibung), "MemoGefBeschr");
    gefLayout->addWidget(MemoGefBeschr, 1);
    auto* gefButtons = new QVBoxLayout;
    TBSGefBeschr = named(new TextModuleButtons(TabGefBeschreibung), "TBSGefBeschr");
    // Stacks the text-module buttons vertically beside the memo; the cast relies on their layout
    // being a QBoxLayout.
    static_cast<QBoxLayout*>(TBSGefBeschr->layout())->setDirection(QBoxLayout::TopToBottom);
    TBSGefBeschr->layout()->setContentsMargins(0, 0, 0, 0);
    TBSGefBeschr->BtnTBSEinfuegen->setText(QStringLiteral("TBS einfügen"));
    TBSGefBeschr->BtnTBSSpeichern->setText(QStringLiteral("TBS speichern"));
    BtnGefBeschrBearbeiten =
        named(new QPushButton(QStringLiteral("TBS bearbeiten"), TabGefBeschreibung),
              "BtnGefBeschrBearbeiten");
    BtnGefBeschrBearbeiten->setToolTip(QStringLiteral("In Texteditor bearbeiten"));
    BtnGefBeschrBearbeiten->setFocusPolicy(Qt::NoFocus);
    // The button stays disabled until activateHazardField enables it together with the hazard
    // field.
    BtnGefBeschrBearbeiten->setEnabled(false);
    gefButtons->addWidget(TBSGefBeschr);
    gefButtons->addWidget(BtnGefBeschrBearbeiten);
    gefButtons->addStretch(1);
    gefLayout->addLayout(gefButtons);

    TabBild = named(new QWidget, "TabBild");
    auto* bildLayout = new QVBoxLayout(TabBild);
    Bild = named(new PictureAttachment(TabBild), "Bild");
    Bild->setTexts(pictureTexts());
    bildLayout->addWidget(Bild, 1);

    // Indices 0 and 1 put these two pages in front of the measure area's pages.
    PageControl1->insertTab(0, TabGefBeschreibung, QStringLiteral("Beschreibung der Gefährdung"));
    PageControl1->insertTab(1, TabBild, QStringLiteral("Bild"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnAbbrechen = named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");
    BtnOK->setDefault(true);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    contentLayout()->addLayout(buttons);

    // Panels 1 and 2: assessment key and node id.
    for (const char* name : {"PanelSchluessel", "PanelKnoten"}) {
        // loadData finds these labels by object name, so the names here and there must stay
        // identical.
        auto* panel = named(new QLabel(statusBar()), name);
        panel->setMinimumWidth(100);
        statusBar()->addWidget(panel);
    }

    // The filter is installed on both the editor and its viewport, because focus arrives at the
    // editor while mouse presses arrive at the viewport; eventFilter reacts to either.
    MemoGefBeschr->installEventFilter(this);
    MemoGefBeschr->viewport()->installEventFilter(this);
    connect(MemoGefBeschr, &QPlainTextEdit::textChanged, this, &TFMassnKnoteninfo::fieldChanged);
    connect(TBSGefBeschr, &TextModuleButtons::inserted, this, &TFMassnKnoteninfo::fieldChanged);
    connect(BtnGefBeschrBearbeiten, &QPushButton::clicked, this,
            &TFMassnKnoteninfo::BtnGefBeschrBearbeitenClick);
    connect(Bild, &PictureAttachment::changed, this, &TFMassnKnoteninfo::fieldChanged);
    connect(Massnahme, &MeasureArea::ratingChanged, this, &TFMassnKnoteninfo::fieldChanged);
    // Entering a measure field or switching tabs takes the text-module buttons away from the
    // hazard memo again.
    connect(Massnahme, &MeasureArea::fieldEntered, this, [this] { activateHazardField(false); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { activateHazardField(false); });
    connect(BtnOK, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 460);
}

TFMassnKnoteninfo::~TFMassnKnoteninfo() = default;

void TFMassnKnoteninfo::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    // m_loaded makes loading happen on the first show only, so showing the dialog again keeps the
    // current edits.
    if (!m_loaded)
        loadData();
}

void TFMassnKnoteninfo::loadData()
{
    // Set first so that an early return through refuseToOpen does not start another load on the
    // next show.
    m_loaded = true;
    HourglassCursor hourglass;
    okpressed = false;
    m_committed = false;
    // While m_loading is true, fieldChanged ignores the change signals caused by filling the
    // controls.
    m_loading = true;
    PageControl1->setCurrentWidget(Massnahme->TabBeschreibung);

    const TPrgSettings& s = prg();
    const bool archive = s.isarchiv;
    const QString dir = s.aktprojekt;
    const QString tre = Fs::resolve(Path::join(dir, bewertungsid + QStringLiteral(".tre")));
    const QString dat = Fs::resolve(Path::join(dir, bewertungsid + QStringLiteral(".dat")));
    // Copies from an earlier load are dropped; in archive mode both stay null, which saveData and
    // closeData check before using them.
    m_tree.reset();
    m_dat.reset();
    if (archive) {
        // An archive is read where it lies; nothing is written.
        baumdatei = tre;
        bewdatei = dat;
    } else {
        m_tree = std::make_unique<WorkingCopy>(tre);
        m_dat = std::make_unique<WorkingCopy>(dat);
        m_tree->open();
        m_dat->open();
        // If either working copy reports busy, refuseToOpen is called and none of the pages are
        // filled.
        if (m_tree->busy() || m_dat->busy()) {
            refuseToOpen();
            return;
        }
        // The working copy's path is used when it exists as a file; otherwise the original path is
        // read.
        baumdatei = Fs::isFile(m_tree->path()) ? m_tree->path() : tre;
        bewdatei = Fs::isFile(m_dat->path()) ? m_dat->path() : dat;
    }

    if (auto* p = statusBar()->findChild<QLabel*>(QStringLiteral("PanelSchluessel")))
        p->setText(bewertungsid);
    if (auto* p = statusBar()->findChild<QLabel*>(QStringLiteral("PanelKnoten")))
        p->setText(QString::number(knotenid));
    const QFont memoFont = MemoFieldFont();
    MemoGefBeschr->setFont(memoFont);
    Massnahme->setMemoFont(memoFont);

    const QString caption =
        IniFile(baumdatei).readString(QString::number(knotenid), QStringLiteral("caption"));
    // The tree caption is appended only if it is longer than one character: "A1" gives "Details
    // zur Maßnahme - A1", while "" or "X" keeps the plain title.
    QString title = caption.size() > 1 ? kCaption + QStringLiteral(" - ") + caption : kCaption;
    if (archive)
        title += QStringLiteral(" [Archiv]");
    setWindowTitle(title);

    const AssessmentHeader header = ReadAssessmentHeader(bewdatei);
    Massnahme->setAreaNames(header.mzusatz);
    Massnahme->setWorkSystemDir(dir);

    // A node id of zero or below gets a default NodeRating instead of being read from the file.
    m_rating = knotenid > 0 ? ReadNodeRating(bewdatei, knotenid) : NodeRating{};
    MemoGefBeschr->setPlainText(fromStoredText(m_rating.gefBeschreibung));
    Massnahme->showRating(m_rating);
    Bild->setPicturesDirectory(PictureDirectory(dir));
    // The picture name is passed only if HasPictureName accepts its trimmed form, otherwise an
    // empty name; the original path is passed either way.
    Bild->setRecord(HasPictureName(m_rating.bilddatei.trimmed()) ? m_rating.bilddatei.trimmed()
                                                                 : QString(),
                    m_rating.orgbilddatei);

    Massnahme->setArchive(archive);
    Bild->setReadOnly(archive);
    // Besides setReadOnly, all four picture buttons are disabled explicitly for an archive.
    if (archive)
        for (QPushButton* b : {Bild->BtnBildLaden, Bild->BtnBildEntfernen, Bild->BtnBildSpeichern,
                               Bild->BtnVorschau})
            b->setEnabled(false);
    MemoGefBeschr->setReadOnly(archive);
    TBSGefBeschr->setReadOnly(archive);
    BtnOK->setEnabled(!archive);
    // The dialog starts with the hazard field inactive, so the text-module buttons have no target
    // until the memo is focused or clicked.
    activateHazardField(false);
    m_loading = false;
    // Cleared after the controls are filled, so the dialog opens unchanged.
    marker()->clear();
}

void TFMassnKnoteninfo::fieldChanged()
{
    if (!m_loading)
        markChanged();
}

void TFMassnKnoteninfo::activateHazardField(bool on)
{
    // An archive never enables the field, even when on is true. Enabling it disables the measure
    // area's text-module buttons, so only one field at a time receives inserted modules.
    const bool enable = on && !prg().isarchiv;
    TBSGefBeschr->setField(enable ? MemoGefBeschr : nullptr);
    BtnGefBeschrBearbeiten->setEnabled(enable);
    if (enable)
        Massnahme->disableTextModuleButtons();
}

bool TFMassnKnoteninfo::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it still goes on to the base filter, whose result is returned.
    if ((watched == MemoGefBeschr || watched == MemoGefBeschr->viewport()) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        activateHazardField(true);
    return EditDialog::eventFilter(watched, event);
}

void TFMassnKnoteninfo::BtnGefBeschrBearbeitenClick()
{
    const QString title = QStringLiteral("Allgemeine Angaben - ") +
                          PageControl1->tabText(PageControl1->indexOf(TabGefBeschreibung));
    // Only a true result from EditInMemoEditor marks the dialog changed.
    if (EditInMemoEditor(MemoGefBeschr, title))
        fieldChanged();
}

void TFMassnKnoteninfo::saveData()
{
    // Nothing is written for an archive, without a working copy, or when nothing changed;
    // m_committed then stays false, and closeData rolls the picture back.
    if (prg().isarchiv || !m_dat || !marker()->isDirty())
        return;
    // If the working copy's file cannot be made present, a WriteError naming it is thrown.
    if (!m_dat->ensurePresent())
        throw WriteError(m_dat->path());
    // The whole section is read again and only the fields of this dialog change, so the
    // rating and "UntThema" stay as they are.
    NodeRating r = ReadNodeRating(m_dat->path(), knotenid);
    r.gefBeschreibung = toStoredText(MemoGefBeschr->toPlainText());
    // The picture name is stored in lower case, and the original path is stored only when there is
    // a copy name.
    r.bilddatei = Bild->copyName().toLower();
    r.orgbilddatei = Bild->copyName().isEmpty() ? QString() : Bild->sourcePath();
    // untThema is saved before storeInto and restored after it, so the measure area cannot change
    // it.
    const bool untThema = r.untThema;
    Massnahme->storeInto(r);
    r.untThema = untThema;
    // A failed write keeps the dialog open and nothing is committed.
    if (!WriteNodeRating(m_dat->path(), knotenid, r)) {
        keepOpen();
        return;
    }
    QString failed;
    // Committed sets m_committed, so that closeData keeps the picture; Declined keeps the dialog
    // open; Failed throws WriteError with the path that commitAll reported.
    switch (WorkingCopy::commitAll({m_dat.get()}, &failed)) {
    case WorkingCopy::CommitResult::Committed:
        m_committed = true;
        break;
    case WorkingCopy::CommitResult::Declined:
        keepOpen();
        break;
    case WorkingCopy::CommitResult::Failed:
        throw WriteError(failed);
    }
}

void TFMassnKnoteninfo::closeData()
{
    // The picture change is kept only when the rating was committed; any other close rolls it
    // back.
    if (m_committed)
        Bild->commit();
    else
        Bild->rollback();
    // Both buttons are disabled before the files are closed.
    BtnOK->setEnabled(false);
    BtnAbbrechen->setEnabled(false);
    if (m_tree)
        m_tree->close();
    if (m_dat)
        m_dat->close();
}

} // namespace velor

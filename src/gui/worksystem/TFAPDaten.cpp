/*
 * Builds the edit dialog for the work-system data of the current project directory. It holds six
 * identity fields and a tab control. The tabs are six memo pages, each with a linked-file list
 * below it, a picture page, a measured-values page with its own list, and two hidden pages. The
 * first show loads everything through ReadApInfo and the linked-file lists. saveData writes apinfo
 * first, then the picture, then every list into dateien.dat. Each edit goes through fieldChanged,
 * which marks the dialog changed and updates the tab icons. The text-module buttons follow the
 * memo in use and are detached when a list's grid gets the focus.
 */
#include "gui/worksystem/TFAPDaten.h"

#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/PictureAttachment.h"
#include "gui/text/TFMemoEditor.h"
#include "gui/text/TextModuleButtons.h"
#include "gui/worksystem/LinkedFileList.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "platform/Path.h"
#include "text/DocumentFormat.h"
#include "worksystem/ApInfo.h"

#include "gui/common/ScreenSize.h"
#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

// Dynamic property in which each page keeps its PageMark as an int, so that pageMark can read it
// back.
const char* const kMarkProperty = "velorPageMark";

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

LinkedFileList* linkedList(QWidget* parent, const QString& grid)
{
    return new LinkedFileList(grid, parent);
}

// Captions of the measured values, in the order of MesswertKeys().
const std::array<const char*, 7> kMesswertLabels = {
    "Lärmpegel laut Kataster [dB(A)]:",
    "Lärmpegel, orientierende Messung [dB(A)]:",
    "Beleuchtungsstärke laut Kataster [lx]:",
    "Beleuchtungsstärke, orientierende Messung [lx]:",
    "Trockentemperatur [°C]:",
    "Luftgeschwindigkeit [m/s]:",
    "Relative Luftfeuchte [%]:",
};

// True when any character is not a plain space. "" and "   " give false, while "\n" or a tab gives
// true.
bool hasContent(const QString& text)
{
    for (const QChar c : text)
        if (c != u' ')
            return true;
    return false;
}

} // namespace

TFAPDaten::TFAPDaten(QWidget* parent) : EditDialog(parent)
{
    setObjectName(QStringLiteral("TFAPDaten"));
    setWindowTitle(QStringLiteral(" Daten des Arbeitssystems"));

    // Identity of the work system.
    auto* head = new QGridLayout;
    EditAPlatz = lineEdit(this, "EditAPlatz");
    EditBetrieb = lineEdit(this, "EditBetrieb");
    EditBBereich = lineEdit(this, "EditBBereich");
    EditABereich = lineEdit(this, "EditABereich");
    EditKostenstelle = lineEdit(this, "EditKostenstelle");
    EditBeschaffenheit = lineEdit(this, "EditBeschaffenheit");
    const std::pair<QString, QLineEdit*> fields[] = {
        {QStringLiteral("Arbeitsplatz"), EditAPlatz},
        {QStringLiteral("Betrieb / Werk"), EditBetrieb},
        {QStringLiteral("Betriebsbereich"), EditBBereich},
        {QStringLiteral("Arbeitsbereich"), EditABereich},
        {QStringLiteral("Kostenstelle"), EditKostenstelle},
        {QStringLiteral("Beschaffenheits-\nanforderung"), EditBeschaffenheit},
    };
    // The six fields form two columns of three rows. For example, i = 4 (Kostenstelle) goes to row
    // 1, with its label in grid column 2 and its edit in column 3.
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(fields[i].first, this);
        label->setBuddy(fields[i].second);
        head->addWidget(label, i % 3, (i / 3) * 2);
        head->addWidget(fields[i].second, i % 3, (i / 3) * 2 + 1);
    }
    head->setColumnStretch(1, 1);
    // Only the edit columns grow when the dialog widens.
    head->setColumnStretch(3, 1);
    contentLayout()->addLayout(head);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const auto& seiten = MemoSeiten();
    // Page i holds a vertical splitter with the memo above its list, in a 3:1 ratio. The tab's
    // object name is "TabSheet" plus seiten[i].control without its first 4 characters. The event
    // filter lets the text-module buttons follow the memo.
    auto memoPage = [&](size_t i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet") + seiten[i].control.mid(4));
        auto* layout = new QVBoxLayout(page);
        auto* split = new QSplitter(Qt::Vertical, page);
        memos[i] = new QPlainTextEdit(split);
        memos[i]->setObjectName(seiten[i].control);
        memos[i]->installEventFilter(this);
        memoLists[i] = linkedList(split, seiten[i].grid);
        split->addWidget(memos[i]);
        split->addWidget(memoLists[i]);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 1);
        layout->addWidget(split);
        m_memoPages[i] = page;
        PageControl1->addTab(page, seiten[i].caption);
    };
    // The tab order is memo pages 0 to 2, Bild, Messwerte, memo pages 3 to 5, then the hidden
    // tabs; lists() uses the same order.
    for (size_t i = 0; i < 3; ++i)
        memoPage(i);

    m_pageBild = new QWidget;
    m_pageBild->setObjectName(QStringLiteral("TabSheetBild"));
    auto* bildLayout = new QVBoxLayout(m_pageBild);
    Bild = new PictureAttachment(m_pageBild);
    bildLayout->addWidget(Bild);
    PageControl1->addTab(m_pageBild, QStringLiteral("Bild"));

    m_pageMesswerte = new QWidget;
    m_pageMesswerte->setObjectName(QStringLiteral("TabSheetMesswerte"));
    auto* mwLayout = new QVBoxLayout(m_pageMesswerte);
    auto* form = new QFormLayout;
    for (size_t i = 0; i < messwerte.size(); ++i) {
        messwerte[i] = new QLineEdit(m_pageMesswerte);
        messwerte[i]->setObjectName(QStringLiteral("Edit") + MesswertKeys()[i]);
        messwerte[i]->setMaximumWidth(260);
        // The label uses the same index i as MesswertKeys, so messwerte must not be larger than
        // the 7 labels.
        form->addRow(QString::fromUtf8(kMesswertLabels[i]), messwerte[i]);
    }
    mwLayout->addLayout(form);
    MWerteList = linkedList(m_pageMesswerte, MesswerteGrid());
    mwLayout->addWidget(MWerteList, 1);
    PageControl1->addTab(m_pageMesswerte, QStringLiteral("Messwerte"));

    for (size_t i = 3; i < 6; ++i)
        memoPage(i);
    for (const char* hidden : {"Gefahrstoffe", "Pflicht-PSA"}) {
        auto* page = new QWidget;
        // For example, "Pflicht-PSA" becomes "TabSheetPflichtPSA". The page is added first and
        // then hidden by its tab index.
        page->setObjectName(QStringLiteral("TabSheet") + QString::fromLatin1(hidden).remove(u'-'));
        PageControl1->setTabVisible(PageControl1->addTab(page, QString::fromLatin1(hidden)), false);
    }
    contentLayout()->addWidget(PageControl1, 1);

    auto* bottom = new QHBoxLayout;
    TextModules = new TextModuleButtons(this);
    bottom->addWidget(TextModules);
    BtnTexteditor = new QPushButton(QStringLiteral("In Texteditor bearbeiten"), this);
    BtnTexteditor->setObjectName(QStringLiteral("BtnTexteditor"));
    // NoFocus lets a click on this button leave the keyboard focus in the memo.
    BtnTexteditor->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(BtnTexteditor);
    bottom->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    for (QPushButton* b : {BtnOK, BtnAbbrechen})
        b->setAutoDefault(false);
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnAbbrechen);
    contentLayout()->addLayout(bottom);

    LabelVerzeichnis = new QLabel(statusBar());
    LabelVerzeichnis->setObjectName(QStringLiteral("LabelVerzeichnis"));
    statusBar()->addWidget(LabelVerzeichnis, 1);

    for (QLineEdit* e : {EditAPlatz, EditBetrieb, EditBBereich, EditABereich, EditKostenstelle,
                         EditBeschaffenheit})
        connect(e, &QLineEdit::textChanged, this, &TFAPDaten::fieldChanged);
    for (QLineEdit* e : messwerte)
        connect(e, &QLineEdit::textChanged, this, &TFAPDaten::fieldChanged);
    for (QPlainTextEdit* m : memos)
        connect(m, &QPlainTextEdit::textChanged, this, &TFAPDaten::fieldChanged);
    for (LinkedFileList* l : lists()) {
        connect(l, &LinkedFileList::changed, this, &TFAPDaten::fieldChanged);
        // When a list's grid gets the focus, the text-module buttons lose their field and are
        // disabled.
        connect(l, &LinkedFileList::entered, this, [this] { TextModules->setField(nullptr); });
    }
    connect(Bild, &PictureAttachment::changed, this, &TFAPDaten::fieldChanged);
    connect(TextModules, &TextModuleButtons::inserted, this, &TFAPDaten::fieldChanged);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFAPDaten::pageChanged);
    connect(BtnTexteditor, &QPushButton::clicked, this, &TFAPDaten::BtnTexteditorClick);
    connect(BtnOK, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFAPDaten::dir() const
{
    return prg().aktprojekt;
}

std::array<LinkedFileList*, 7> TFAPDaten::lists() const
{
    // Seven lists in tab order; loadData pairs index i with LinkedFileGrids()[i].
    return {memoLists[0], memoLists[1], memoLists[2], MWerteList,
            memoLists[3], memoLists[4], memoLists[5]};
}

QPlainTextEdit* TFAPDaten::currentMemo() const
{
    // Yields null on the picture, measured-values and hidden pages.
    for (size_t i = 0; i < memos.size(); ++i)
        if (PageControl1->currentWidget() == m_memoPages[i])
            return memos[i];
    return nullptr;
}

void TFAPDaten::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    // Only the first show loads data; later shows keep what is on screen.
    if (m_loaded)
        return;
    resizeToScreen(this, 0.95, 0.9, true);
    loadData();
}

void TFAPDaten::loadData()
{
    m_loaded = true;
    // m_loading stops the textChanged signals from the setText calls below from marking the dialog
    // changed.
    m_loading = true;
    okpressed = false;
    PageControl1->setCurrentWidget(m_pageBild);
    const QString ws = dir();
    const TApInfo info = ReadApInfo(ws);
    // An empty name is shown as "(namenlos)". saveData takes this text as it is, so it is saved
    // unless edited.
    EditAPlatz->setText(info.aplatz.isEmpty() ? QStringLiteral("(namenlos)") : info.aplatz);
    EditBetrieb->setText(info.betrieb);
    EditBBereich->setText(info.bbereich);
    EditABereich->setText(info.abereich);
    EditKostenstelle->setText(info.kostenstelle);
    EditBeschaffenheit->setText(info.beschaffenheit);
    for (size_t i = 0; i < memos.size(); ++i) {
        QString text = info.memos[i];
        // The memos use "\n" line breaks, so stored CR LF pairs are reduced first.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memos[i]->setPlainText(text);
    }
    for (size_t i = 0; i < messwerte.size(); ++i)
        messwerte[i]->setText(info.messwerte[i]);

    const QString dateien = Path::join(ws, QStringLiteral("dateien.dat"));
    const QStringList grids = LinkedFileGrids();
    const auto all = lists();
    for (size_t i = 0; i < all.size(); ++i) {
        // All lists share dateien.dat and the "Dateien" directory; each uses its own section,
        // "SGD" plus the grid name at its index.
        all[i]->setStorage(dateien, QStringLiteral("SGD") + grids[static_cast<qsizetype>(i)]);
        all[i]->setFilesDirectory(Path::join(ws, QStringLiteral("Dateien")));
        all[i]->load();
    }

    Bild->setPicturesDirectory(Path::join(ws, QStringLiteral("Bilder")));
    Bild->setRecord(info.bildDatei, info.bildOrgDatei);

    const QFont memoFont = MemoFieldFont();
    for (QPlainTextEdit* m : memos)
        m->setFont(memoFont);
    LabelVerzeichnis->setText(QStringLiteral(" Verzeichnis: ") + ws.toLower());

    // In archive mode everything that could change data is made read-only; linked documents can
    // still be opened.
    const bool ro = prg().isarchiv;
    BtnOK->setEnabled(!ro);
    for (QLineEdit* e : {EditAPlatz, EditBetrieb, EditBBereich, EditABereich, EditKostenstelle,
                         EditBeschaffenheit})
        e->setReadOnly(ro);
    for (QLineEdit* e : messwerte)
        e->setReadOnly(ro);
    for (QPlainTextEdit* m : memos)
        m->setReadOnly(ro);
    for (LinkedFileList* l : all)
        l->setReadOnly(ro);
    Bild->setReadOnly(ro);
    TextModules->setReadOnly(ro);

    m_loading = false;
    // The changed mark is cleared only after all fields are filled, so the dialog starts out
    // unchanged. Then the icons and the text-module field are set.
    marker()->clear();
    updatePageMarks();
    pageChanged();
}

void TFAPDaten::fieldChanged()
{
    // Skips the changes that loadData itself causes.
    if (m_loading)
        return;
    markChanged();
    updatePageMarks();
}

void TFAPDaten::setPageMark(QWidget* page, PageMark mark)
{
    // The mark is stored on the page and also shown as its tab icon.
    page->setProperty(kMarkProperty, static_cast<int>(mark));
    const int index = PageControl1->indexOf(page);
    switch (mark) {
    case PageMark::None:
        PageControl1->setTabIcon(index, QIcon());
        break;
    case PageMark::Content:
        PageControl1->setTabIcon(index, style()->standardIcon(QStyle::SP_DialogApplyButton));
        break;
    case PageMark::Error:
        PageControl1->setTabIcon(index, style()->standardIcon(QStyle::SP_MessageBoxCritical));
        break;
    }
}

TFAPDaten::PageMark TFAPDaten::pageMark(QWidget* page) const
{
    return static_cast<PageMark>(page->property(kMarkProperty).toInt());
}

void TFAPDaten::updatePageMarks()
{
    for (size_t i = 0; i < memos.size(); ++i)
        setPageMark(m_memoPages[i],
                    hasContent(documentText(*memos[i]->document())) ? PageMark::Content : PageMark::None);
    bool measured = false;
    // The measured-values page counts as filled when any one of its fields has content.
    for (QLineEdit* e : messwerte)
        measured = measured || hasContent(e->text());
    setPageMark(m_pageMesswerte, measured ? PageMark::Content : PageMark::None);
    PageMark bild = PageMark::None;
    // For the picture: Ok gives Content, Missing or CopyFailed gives Error, and any other status
    // gives no icon.
    if (Bild->status() == PictureAttachment::Status::Ok)
        bild = PageMark::Content;
    else if (Bild->status() == PictureAttachment::Status::Missing ||
             Bild->status() == PictureAttachment::Status::CopyFailed)
        bild = PageMark::Error;
    setPageMark(m_pageBild, bild);
}

void TFAPDaten::pageChanged()
{
    // A page without a memo gives null, which detaches and disables the text-module buttons.
    TextModules->setField(currentMemo());
    BtnTexteditor->setEnabled(currentMemo() && !prg().isarchiv);
}

bool TFAPDaten::eventFilter(QObject* watched, QEvent* event)
{
    // A focus or a mouse press on a memo makes it the text-module target. The event still goes on
    // to the base filter.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        for (QPlainTextEdit* m : memos)
            if (watched == m)
                TextModules->setField(m);
    return EditDialog::eventFilter(watched, event);
}

void TFAPDaten::BtnTexteditorClick()
{
    QPlainTextEdit* memo = currentMemo();
    if (!memo || prg().isarchiv)
        return;
    // For example, " Daten des Arbeitssystems" with tab "X" becomes "Daten des Arbeitssystems -
    // X".
    const QString title = windowTitle().trimmed() + QStringLiteral(" - ") +
                          PageControl1->tabText(PageControl1->currentIndex());
    // The change is counted only when EditInMemoEditor reports true.
    if (EditInMemoEditor(memo, title))
        fieldChanged();
}

void TFAPDaten::saveData()
{
    // In archive mode nothing is written.
    if (prg().isarchiv)
        return;
    const QString ws = dir();
    TApInfo info;
    info.aplatz = EditAPlatz->text();
    info.betrieb = EditBetrieb->text();
    info.bbereich = EditBBereich->text();
    info.abereich = EditABereich->text();
    info.kostenstelle = EditKostenstelle->text();
    info.beschaffenheit = EditBeschaffenheit->text();
    info.bildDatei = Bild->copyName();
    info.bildOrgDatei = Bild->sourcePath();
    for (size_t i = 0; i < messwerte.size(); ++i)
        info.messwerte[i] = messwerte[i]->text();
    for (size_t i = 0; i < memos.size(); ++i)
        info.memos[i] = documentText(*memos[i]->document());
    // Without apinfo.dat nothing else is written: the dialog stays open with what was typed
    // (and the picture chosen), so the user can try again or cancel.
    if (!WriteApInfo(ws, info))
        return keepOpen();
    // The picture is committed only after apinfo has been written.
    Bild->commit();

    const QString dateien = Path::join(ws, QStringLiteral("dateien.dat"));
    const auto all = lists();
    // Makes sure dateien.dat exists, using the first grid's section, before the lists write into
    // it.
    if (!ensureKeyedFile(dateien, QStringLiteral("SGD") + LinkedFileGrids().first(),
                         FileMessages::kLinkedFiles))
        return keepOpen();
    IniFile file(dateien);
    // The batch is committed even when a list fails, so the lists saved before it stay written.
    IniFile::Batch batch(file);
    for (LinkedFileList* l : all)
        if (!l->save(FileMessages::kLinkedFiles)) {
            batch.commit();
            return keepOpen();
        }
    batch.commit();
}

void TFAPDaten::closeData()
{
    // If the dialog closes without OK, the picture change is rolled back; loadData resets
    // okpressed to false.
    if (!okpressed)
        Bild->rollback();
}

} // namespace velor

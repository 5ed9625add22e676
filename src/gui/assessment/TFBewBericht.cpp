/*
 * Edits the pages of the assessment's report. Each page is a tab holding a bold title label over a
 * plain-text memo. The constructor builds one page per BewSeiten() entry. The first showEvent
 * sizes the window and calls loadData, which reads ReadBewBericht for the open work system and
 * bewertungsid into the labels and memos and then clears the dirty marker. User edits go through
 * memoChanged, which marks the dialog changed and updates the page's tab icon. saveData collects
 * every title and text into a TBewBericht and writes it with WriteBewBericht. One
 * TextModuleButtons column serves all pages; it follows the memo that last got focus or a click,
 * and the current tab. m_loading keeps the loading step from counting as a change.
 */
#include "gui/assessment/TFBewBericht.h"

#include "app/PrgSettings.h"
#include "gui/common/DirtyMarker.h"
#include "gui/common/HourglassCursor.h"
#include "gui/common/ProgramLogo.h"
#include "gui/common/ScreenSize.h"
#include "gui/text/TextModuleButtons.h"
#include "platform/Services.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

// Dynamic property on each page widget holding its tab image number, written by updateTabImage and
// read back by tabImage.
const char* const kImageProperty = "velorTabImage";

} // namespace

TFBewBericht::TFBewBericht(QWidget* parent) : EditDialog(parent)
{
    setObjectName(QStringLiteral("TFBewBericht"));
    setWindowTitle(QStringLiteral(" Sicherheitstechnische Bewertung und Folgemaßnahmen"));

    auto* row = new QHBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The memo's object name comes from the page table, and its "tag" property holds the page
    // number counted from 1.
    for (int i = 0; i < kBewSeiten; ++i) {
        const TBewSeite& s = BewSeiten()[static_cast<size_t>(i)];
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        auto* layout = new QVBoxLayout(page);
        labels[i] = new QLabel(s.builtInTitle, page);
        labels[i]->setObjectName(QStringLiteral("LabelSheet%1").arg(i + 1));
        QFont bold = labels[i]->font();
        bold.setBold(true);
        labels[i]->setFont(bold);
        labels[i]->setWordWrap(true);
        memos[i] = new QPlainTextEdit(page);
        memos[i]->setObjectName(s.memo);
        memos[i]->setProperty("tag", i + 1);
        // The filter makes focusing or clicking a memo point the text module buttons at it.
        memos[i]->installEventFilter(this);
        layout->addWidget(labels[i]);
        layout->addWidget(memos[i], 1);
        PageControl1->addTab(page, s.caption);
        // Each memo captures its own page index, so a change marks only that page's icon.
        connect(memos[i], &QPlainTextEdit::textChanged, this, [this, i] { memoChanged(i); });
    }
    row->addWidget(PageControl1, 1);

    auto* buttons = new QVBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Änderungen speichern"));
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnTitel = new QPushButton(QStringLiteral("Titel bearbeiten"), this);
    BtnTitel->setObjectName(QStringLiteral("BtnTitel"));
    // Without focus of its own, the button leaves the keyboard focus in the memo being edited.
    BtnTitel->setFocusPolicy(Qt::NoFocus);
    TextModules = new TextModuleButtons(this);
    // One button under the other in the column.
    auto* moduleLayout = static_cast<QHBoxLayout*>(TextModules->layout());
    moduleLayout->setDirection(QBoxLayout::TopToBottom);
    for (QPushButton* b : {BtnOK, BtnAbbrechen})
        b->setAutoDefault(false);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    buttons->addSpacing(16);
    buttons->addWidget(BtnTitel);
    buttons->addWidget(TextModules);
    // The logo sits at the bottom of the column and disappears when the column is too short.
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setPixmap(programLogo(QSize(120, 120)));
    logo->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    logo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    buttons->addWidget(logo, 1);
    row->addLayout(buttons);
    contentLayout()->addLayout(row, 1);

    LabelHinweis = new QLabel(QStringLiteral("Hinweis: Die Titel der einzelnen Register werden als "
                                             "Überschrift im Protokoll verwendet."),
                              this);
    LabelHinweis->setObjectName(QStringLiteral("LabelHinweis"));
    contentLayout()->addWidget(LabelHinweis);

    LabelVerzeichnis = new QLabel(statusBar());
    LabelVerzeichnis->setObjectName(QStringLiteral("LabelVerzeichnis"));
    statusBar()->addWidget(LabelVerzeichnis, 1);

    connect(PageControl1, &QTabWidget::currentChanged, this, &TFBewBericht::pageChanged);
    // A module insert marks the current page as changed, finding its index from the memo's tag,
    // which counts from 1 and so is reduced by 1.
    connect(TextModules, &TextModuleButtons::inserted, this, [this] {
        if (QPlainTextEdit* m = currentMemo())
            memoChanged(m->property("tag").toInt() - 1);
    });
    connect(BtnTitel, &QPushButton::clicked, this, &TFBewBericht::BtnTitelClick);
    connect(BtnOK, &QPushButton::clicked, this, &EditDialog::okClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// Null when no tab is current (index -1) or the index is out of range.
QPlainTextEdit* TFBewBericht::currentMemo() const
{
    const int i = PageControl1->currentIndex();
    return i >= 0 && i < kBewSeiten ? memos[i] : nullptr;
}

void TFBewBericht::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    // Only the first show loads the report, so a later show keeps any unsaved text.
    if (m_loaded)
        return;
    resizeToScreen(this, 0.9, 0.9, true);
    loadData();
}

void TFBewBericht::loadData()
{
    m_loaded = true;
    // While m_loading is set, the textChanged signals caused by setPlainText do not mark the
    // dialog changed.
    m_loading = true;
    okpressed = false;
    const TPrgSettings& s = prg();
    PageControl1->setCurrentIndex(0);
    const TBewBericht report = ReadBewBericht(s.aktprojekt, bewertungsid);
    const QFont memoFont = MemoFieldFont();
    const bool ro = s.isarchiv;
    for (int i = 0; i < kBewSeiten; ++i) {
        labels[i]->setText(report.titel[i]);
        memos[i]->setPlainText(report.text[i]);
        memos[i]->setFont(memoFont);
        memos[i]->setReadOnly(ro);
        // Tab icons are set from the loaded text, because memoChanged ignores changes made during
        // loading.
        updateTabImage(i);
    }
    BtnTitel->setEnabled(!ro);
    TextModules->setReadOnly(ro);
    LabelVerzeichnis->setText(QStringLiteral(" Verzeichnis: ") + s.aktprojekt.toLower());
    m_loading = false;
    // Clearing the marker after filling the pages means a freshly loaded report counts as
    // unchanged.
    marker()->clear();
    // Called directly because setCurrentIndex(0) emits nothing when the first tab is already
    // current.
    pageChanged();
}

int TFBewBericht::tabImage(int page) const
{
    // A page whose icon was never set yields 0, because an invalid property converts to 0.
    return PageControl1->widget(page)->property(kImageProperty).toInt();
}

void TFBewBericht::updateTabImage(int page)
{
    // BewPageHasText decides the image: 1 shows the apply icon and 0 the file icon.
    const int image = BewPageHasText(fieldText(memos[page])) ? 1 : 0;
    QWidget* w = PageControl1->widget(page);
    w->setProperty(kImageProperty, image);
    PageControl1->setTabIcon(
        page, style()->standardIcon(image ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
}

void TFBewBericht::memoChanged(int page)
{
    // Ignores the textChanged signals that loading produces.
    if (m_loading)
        return;
    markChanged();
    updateTabImage(page);
}

void TFBewBericht::pageChanged()
{
    // The buttons work on the page's memo; storing a module waits until it is entered.
    TextModules->setField(currentMemo());
    TextModules->BtnTBSSpeichern->setEnabled(false);
}

bool TFBewBericht::eventFilter(QObject* watched, QEvent* event)
{
    // FocusIn or a mouse press on any memo makes it the target of the text module buttons; the
    // event then goes on to the base filter.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        for (QPlainTextEdit* m : memos)
            if (watched == m)
                TextModules->setField(m);
    return EditDialog::eventFilter(watched, event);
}

void TFBewBericht::BtnTitelClick()
{
    const int i = PageControl1->currentIndex();
    // Does nothing without a current page or in an archive.
    if (i < 0 || i >= kBewSeiten || prg().isarchiv)
        return;
    const std::optional<QString> answer = services().inputBox(
        QStringLiteral("Registertitel bearbeiten"),
        QStringLiteral("Bitte geben Sie den neuen Titel ein:"), labels[i]->text());
    if (answer) {
        // An empty entry restores the page's defaultTitle; cancelling keeps the current title.
        labels[i]->setText(answer->isEmpty() ? BewSeiten()[static_cast<size_t>(i)].defaultTitle
                                             : *answer);
    }
    // markChanged runs whether or not a new title was entered.
    markChanged();
}

void TFBewBericht::saveData()
{
    // Nothing is written in an archive.
    if (prg().isarchiv)
        return;
    HourglassCursor hourglass;
    BtnOK->setEnabled(false);
    BtnAbbrechen->setEnabled(false);
    TBewBericht report;
    for (int i = 0; i < kBewSeiten; ++i) {
        report.titel[i] = labels[i]->text();
        report.text[i] = fieldText(memos[i]);
    }
    // The guard re-enables both buttons when the function returns, and also when WriteBewBericht
    // leaves by an exception.
    struct Enable {
        TFBewBericht* d;
        ~Enable()
        {
            d->BtnOK->setEnabled(true);
            d->BtnAbbrechen->setEnabled(true);
        }
    } enable{this};
    WriteBewBericht(prg().aktprojekt, bewertungsid, report);
}

} // namespace velor

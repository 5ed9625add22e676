/*
 * Implements the file editor window: menus, a tool bar and indent ruler shown only in rich-text
 * mode, an RtfTextEdit, and a status bar with cursor position, modified marker and file name. The
 * format is chosen on first show (rich when allowrtf is set and a rich format exists, else plain
 * text). It drives loading, saving, the file-dialog filters and whether formatting commands act.
 * Opening, new and closing pass through CheckFileSave, which asks before dropping changes. In
 * archive mode the writing commands are disabled or refused. SelectionChange mirrors the cursor's
 * formats into the controls under m_updating, so their signals are not applied back to the text.
 */
#include "gui/text/TFRTFEdit.h"

#include "app/PrgSettings.h"
#include "gui/app/Help.h"
#include "gui/app/TFInfo.h"
#include "gui/text/RtfTextEdit.h"
#include "gui/text/ScreenFonts.h"
#include "gui/text/TextRuler.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "text/DocumentFormat.h"
#include "text/RulerIndents.h"

#include "gui/common/ScreenSize.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include "gui/report/ReportOutput.h"
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace velor {

// Placeholder name: FileSave asks for a real name instead of writing to it, and PerformFileOpen
// opens it as a new empty text.
const QString TFRTFEdit::kUntitled = QStringLiteral("Unbenannt");

namespace {

// Creates a named action owned by parent; an empty key sequence leaves it without a shortcut.
QAction* action(QObject* parent, const char* name, const QString& text,
                const QKeySequence& key = {})
{
    auto* a = new QAction(text, parent);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

// Collects only local file paths; other URLs are skipped, and data without URLs gives an empty
// list.
QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

void OpenEditorHelp()
{
    OpenHelp();
}

// The program's one info window lives beside the main window; it is shown, never created here.
void ShowEditorInfo()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* info = qobject_cast<TFInfo*>(w)) {
            info->show();
            info->raise();
            return;
        }
}

} // namespace

// The format starts as plain text, so calls made before the first show always find a valid format.
TFRTFEdit::TFRTFEdit(QWidget* parent) : QDialog(parent), m_format(&plainTextFormat())
{
    setObjectName(QStringLiteral("TFRTFEdit"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* menuBar = new QMenuBar(this);
    outer->setMenuBar(menuBar);
    MenuDatei = menuBar->addMenu(QStringLiteral("&Datei"));
    MenuDatei->setObjectName(QStringLiteral("MenuDatei"));
    DateiNeu = action(this, "DateiNeu", QStringLiteral("&Neu"), QKeySequence(Qt::CTRL | Qt::Key_N));
    DateiOeffnen = action(this, "DateiOeffnen", QStringLiteral("Ö&ffnen..."),
                          QKeySequence(Qt::CTRL | Qt::Key_O));
    DateiSpeichern = action(this, "DateiSpeichern", QStringLiteral("&Speichern"),
                            QKeySequence(Qt::CTRL | Qt::Key_S));
    DateiSpeichernUnter =
        action(this, "DateiSpeichernUnter", QStringLiteral("Speichern &unter..."));
    DateiDrucken = action(this, "DateiDrucken", QStringLiteral("&Drucken"),
                          QKeySequence(Qt::CTRL | Qt::Key_P));
    DateiBeenden = action(this, "DateiBeenden", QStringLiteral("Editor &beenden"));
    MenuDatei->addActions({DateiNeu, DateiOeffnen, DateiSpeichern, DateiSpeichernUnter});
    MenuDatei->addSeparator();
    MenuDatei->addAction(DateiDrucken);
    MenuDatei->addSeparator();
    MenuDatei->addAction(DateiBeenden);

    MenuBearbeiten = menuBar->addMenu(QStringLiteral("&Bearbeiten"));
    MenuBearbeiten->setObjectName(QStringLiteral("MenuBearbeiten"));
    BearbeitenRueckgaengig = action(this, "BearbeitenRueckgaengig", QStringLiteral("&Rückgängig"),
                                    QKeySequence(Qt::CTRL | Qt::Key_Z));
    BearbeitenAusschneiden = action(this, "BearbeitenAusschneiden", QStringLiteral("&Ausschneiden"),
                                    QKeySequence(Qt::CTRL | Qt::Key_X));
    BearbeitenKopieren = action(this, "BearbeitenKopieren", QStringLiteral("&Kopieren"),
                                QKeySequence(Qt::CTRL | Qt::Key_C));
    BearbeitenEinfuegen = action(this, "BearbeitenEinfuegen", QStringLiteral("&Einfügen"),
                                 QKeySequence(Qt::CTRL | Qt::Key_V));
    BearbeitenSchrift = action(this, "BearbeitenSchrift", QStringLiteral("&Schrift..."));
    MenuBearbeiten->addAction(BearbeitenRueckgaengig);
    MenuBearbeiten->addSeparator();
    MenuBearbeiten->addActions({BearbeitenAusschneiden, BearbeitenKopieren, BearbeitenEinfuegen});
    MenuBearbeiten->addSeparator();
    MenuBearbeiten->addAction(BearbeitenSchrift);

    QMenu* help = menuBar->addMenu(QStringLiteral("?"));
    // All three help entries open the same help.
    for (const QString& text :
         {QStringLiteral("&Inhalt"), QStringLiteral("&Suche über Schlüsselwort"),
          QStringLiteral("&Hilfe verwenden")})
        connect(help->addAction(text), &QAction::triggered, this, [] { OpenEditorHelp(); });
    connect(help->addAction(QStringLiteral("&Info...")), &QAction::triggered, this,
            [] { ShowEditorInfo(); });

    // Tool bar with the file, edit and formatting commands (rich-text mode only).
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->addActions({DateiOeffnen, DateiSpeichern, DateiDrucken});
    ToolBar->addSeparator();
    ToolBar->addActions(
        {BearbeitenRueckgaengig, BearbeitenAusschneiden, BearbeitenKopieren, BearbeitenEinfuegen});
    ToolBar->addSeparator();
    FontName = new QComboBox(ToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->addItems(ScreenFontNames());
    FontSize = new QSpinBox(ToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setRange(1, 400);
    ToolBar->addWidget(FontName);
    ToolBar->addWidget(FontSize);
    FormatFett = action(this, "FormatFett", QStringLiteral("F"));
    FormatKursiv = action(this, "FormatKursiv", QStringLiteral("K"));
    FormatUnterstrichen = action(this, "FormatUnterstrichen", QStringLiteral("U"));
    FormatLinks = action(this, "FormatLinks", QStringLiteral("Links"));
    FormatZentriert = action(this, "FormatZentriert", QStringLiteral("Zentriert"));
    FormatRechts = action(this, "FormatRechts", QStringLiteral("Rechts"));
    FormatAufzaehlung = action(this, "FormatAufzaehlung", QStringLiteral("Aufzählung"));
    // Checkable actions pass their new checked state to the handlers below as on.
    for (QAction* a : {FormatFett, FormatKursiv, FormatUnterstrichen, FormatLinks, FormatZentriert,
                       FormatRechts, FormatAufzaehlung})
        a->setCheckable(true);
    ToolBar->addActions({FormatFett, FormatKursiv, FormatUnterstrichen});
    ToolBar->addSeparator();
    ToolBar->addActions({FormatLinks, FormatZentriert, FormatRechts, FormatAufzaehlung});
    outer->addWidget(ToolBar);

    // Indent ruler of the rich-text mode.
    Ruler = new TextRuler(this);
    outer->addWidget(Ruler);

    Editor = new RtfTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    // The font used for text that carries no font of its own.
    Editor->setFont(QFont(QStringLiteral("Arial"), 10));
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Both are filtered: drag and drop events arrive at the viewport, key events at the editor
    // itself.
    Editor->viewport()->installEventFilter(this);
    Editor->installEventFilter(this);
    outer->addWidget(Editor, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addStretch(1);
    BtnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    BtnSchliessen->setToolTip(QStringLiteral("Fenster schliessen"));
    // Keeps the button from becoming the default button that Enter would press.
    BtnSchliessen->setAutoDefault(false);
    bottom->addWidget(BtnSchliessen);
    outer->addLayout(bottom);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    StatusPos = new QLabel(status);
    StatusMarker = new QLabel(status);
    StatusFile = new QLabel(status);
    StatusPos->setObjectName(QStringLiteral("StatusPos"));
    StatusMarker->setObjectName(QStringLiteral("StatusMarker"));
    StatusFile->setObjectName(QStringLiteral("StatusFile"));
    StatusPos->setMinimumWidth(170);
    StatusMarker->setMinimumWidth(70);
    status->addWidget(StatusPos);
    status->addWidget(StatusMarker);
    status->addWidget(StatusFile, 1);
    outer->addWidget(status);

    connect(DateiNeu, &QAction::triggered, this, &TFRTFEdit::DateiNeuClick);
    connect(DateiOeffnen, &QAction::triggered, this, &TFRTFEdit::DateiOeffnenClick);
    connect(DateiSpeichern, &QAction::triggered, this, &TFRTFEdit::DateiSpeichernClick);
    connect(DateiSpeichernUnter, &QAction::triggered, this, &TFRTFEdit::DateiSpeichernUnterClick);
    connect(DateiDrucken, &QAction::triggered, this, &TFRTFEdit::DateiDruckenClick);
    // Reject ends in done, so closing by menu, button or window frame all ask about unsaved
    // changes there.
    connect(DateiBeenden, &QAction::triggered, this, &QDialog::reject);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BearbeitenRueckgaengig, &QAction::triggered, Editor, &QTextEdit::undo);
    connect(BearbeitenAusschneiden, &QAction::triggered, Editor, &QTextEdit::cut);
    connect(BearbeitenKopieren, &QAction::triggered, Editor, &QTextEdit::copy);
    connect(BearbeitenEinfuegen, &QAction::triggered, Editor, &QTextEdit::paste);
    connect(BearbeitenSchrift, &QAction::triggered, this, &TFRTFEdit::BearbeitenSchriftClick);
    connect(Ruler, &TextRuler::indentsChanged, this, &TFRTFEdit::applyIndents);
    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TFRTFEdit::SelectionChange);
    connect(Editor, &QTextEdit::selectionChanged, this, &TFRTFEdit::SelectionChange);
    connect(Editor, &QTextEdit::textChanged, this, &TFRTFEdit::EditorChange);
    // Besides text changes, the marker also follows changes of the modified flag alone.
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            &TFRTFEdit::EditorChange);
    connect(Editor, &QTextEdit::undoAvailable, this, [this] { updateCommands(); });
    connect(Editor, &QTextEdit::copyAvailable, this, [this] { updateCommands(); });
    // Whether paste is possible depends on the clipboard contents, so every clipboard change
    // re-evaluates the commands.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TFRTFEdit::ClipboardChange);
    // The Datei and Bearbeiten menus check the archive state whenever they open.
    connect(MenuDatei, &QMenu::aboutToShow, this, [this] { updateCommands(); });
    connect(MenuBearbeiten, &QMenu::aboutToShow, this, [this] { updateCommands(); });

    // Formatting of the rich-text mode: on the selection, else on the typing attributes.
    connect(FormatFett, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        applyCharFormat(f);
    });
    connect(FormatKursiv, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        applyCharFormat(f);
    });
    connect(FormatUnterstrichen, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        applyCharFormat(f);
    });
    // This also fires when SelectionChange sets the index; applyCharFormat ignores it then because
    // m_updating is set.
    connect(FontName, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        QTextCharFormat f;
        f.setFontFamilies({name});
        applyCharFormat(f);
    });
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat f;
        f.setFontPointSize(size);
        applyCharFormat(f);
    });
    // Each click re-reads the paragraph's alignment through SelectionChange, so a clicked-off
    // alignment action is checked again when it still applies.
    const auto align = [this](Qt::Alignment a) {
        if (!m_updating && m_format->isRich())
            Editor->setAlignment(a);
        SelectionChange();
    };
    connect(FormatLinks, &QAction::triggered, this, [align] { align(Qt::AlignLeft); });
    connect(FormatZentriert, &QAction::triggered, this, [align] { align(Qt::AlignHCenter); });
    connect(FormatRechts, &QAction::triggered, this, [align] { align(Qt::AlignRight); });
    connect(FormatAufzaehlung, &QAction::triggered, this, [this](bool on) {
        if (m_updating || !m_format->isRich())
            return;
        QTextCursor c = Editor->textCursor();
        if (on) {
            // Turns the current block, or the selected blocks, into a bulleted list.
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = c.currentList()) {
            QTextBlockFormat bf = c.blockFormat();
            list->remove(c.block());
            bf.setIndent(0);
            c.setBlockFormat(bf);
        }
    });
}

TFRTFEdit::~TFRTFEdit() = default;

bool TFRTFEdit::isModified() const
{
    return Editor->document()->isModified();
}

QString TFRTFEdit::dialogFilter() const
{
    const QString rtf = QStringLiteral("Rich-Text-Dateien (*.rtf *.RTF)");
    const QString txt = QStringLiteral("Text-Dateien (*.txt *.asc *.TXT *.ASC)");
    const QString all = QStringLiteral("Alle Dateien (*)");
    // The preselected filter comes first: rich text, or plain text in plain-text mode.
    return m_format->isRich() ? rtf + QStringLiteral(";;") + txt + QStringLiteral(";;") + all
                              : txt + QStringLiteral(";;") + rtf + QStringLiteral(";;") + all;
}

void TFRTFEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    resizeToScreen(this, 0.85, 0.9, true);
    // Archive mode is read once here and not re-read while the window is open.
    m_archive = prg().isarchiv;
    // richTextFormat() may yield no format; then plain text is used even when allowrtf is set.
    m_format = (allowrtf && richTextFormat()) ? richTextFormat() : &plainTextFormat();
    const bool rich = m_format->isRich();
    // The cast holds because Editor is created as an RtfTextEdit in the constructor.
    static_cast<RtfTextEdit*>(Editor)->setRichFormat(rich ? m_format : nullptr);
    // The text starts 6 pixels right of the ruler's left edge.
    Editor->document()->setDocumentMargin(std::max(0, 6 - Editor->frameWidth()));
    ToolBar->setVisible(rich);
    Ruler->setVisible(rich);
    BearbeitenSchrift->setEnabled(rich);
    FontName->setEnabled(rich);
    FontSize->setEnabled(rich);
    // mid(1) drops the extension's first character, the dot; the result is the default suffix of
    // the file dialogs and is empty when the name has no extension.
    m_defext = Path::extension(Path::fileName(FFileName)).mid(1);
    // A file that cannot be read is never overwritten by an empty text under its name.
    if (!FFileName.isEmpty() && !PerformFileOpen(FFileName))
        setFileName(kUntitled);
    StatusFile->setText(FFileName);
    Editor->setFocus();
    SelectionChange();
    EditorChange();
    updateCommands();
}

void TFRTFEdit::setFileName(const QString& fileName)
{
    FFileName = fileName;
    // The title shows nodbtitel and only the file-name part of the path.
    QString title = nodbtitel + QStringLiteral(" - ") + Path::fileName(fileName);
    if (m_archive)
        title += QStringLiteral(" (schreibgeschützt)");
    setWindowTitle(title);
}

bool TFRTFEdit::PerformFileOpen(const QString& fileName)
{
    // The margin set in showEvent is saved here and put back after loading or clearing.
    const qreal margin = Editor->document()->documentMargin();
    // A name that is not an existing file, the placeholder included, opens as an empty new text
    // under that name.
    if (fileName != kUntitled && Fs::isFile(fileName)) {
        const std::optional<QByteArray> bytes = Fs::readAll(fileName);
        if (!bytes) {
            // The file and the text shown so far stay, so saving cannot overwrite the
            // unreadable file with them.
            services().error(
                QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(fileName));
            return false;
        }
        m_format->load(*Editor->document(), *bytes);
    } else {
        Editor->clear();
    }
    Editor->document()->setDocumentMargin(margin);
    // Clears read-only from an earlier open; DateiOeffnenClick sets it again when the open dialog
    // asked for it.
    Editor->setReadOnly(false);
    setFileName(fileName);
    StatusFile->setText(fileName);
    Editor->setFocus();
    // A freshly loaded text counts as unchanged, so loading alone never triggers the save
    // question.
    Editor->document()->setModified(false);
    EditorChange();
    return true;
}

bool TFRTFEdit::writeTo(const QString& fileName)
{
    QString why;
    // writeAtomic may fill why with a reason, which is appended to the message after a blank line.
    if (!Fs::writeAtomic(fileName, m_format->save(*Editor->document()), &why)) {
        services().error(QStringLiteral("In %1 kann nicht geschrieben werden").arg(fileName) +
                         (why.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + why));
        return false;
    }
    Editor->document()->setModified(false);
    EditorChange();
    return true;
}

bool TFRTFEdit::FileSave()
{
    // Saving is refused silently in archive mode; false tells callers nothing was written.
    if (m_archive)
        return false;
    if (FFileName == kUntitled || FFileName.isEmpty())
        return FileSaveAs();
    return writeTo(FFileName);
}

bool TFRTFEdit::FileSaveAs()
{
    if (m_archive)
        return false;
    FileDialogRequest r;
    r.caption = QStringLiteral("Speichern unter");
    r.directory = prg().aktprojekt;
    // A named file opens the dialog in its directory with its name preset; otherwise it opens in
    // the current project.
    if (FFileName != kUntitled && !FFileName.isEmpty()) {
        r.directory = Path::directoryOf(FFileName);
        r.fileName = Path::fileName(FFileName);
    }
    r.filter = dialogFilter();
    r.defaultSuffix = m_defext;
    const QString chosen = services().saveFileName(r);
    if (chosen.isEmpty())
        return false;
    // Only Yes overwrites; No and Cancel both return false without writing.
    if (Fs::exists(chosen)) {
        const int answer = services().messageBox(QStringLiteral("%1 überschreiben ?").arg(chosen),
                                                 MsgIcon::Confirmation, MsgButtons::YesNoCancel);
        if (answer != mrYes)
            return false;
    }
    if (!writeTo(chosen))
        return false;
    // The name changes only after a successful write, so a failed save keeps the old name.
    setFileName(chosen);
    StatusFile->setText(chosen);
    return true;
}

bool TFRTFEdit::CheckFileSave()
{
    // An unchanged text needs no question, and callers may go on.
    if (!isModified())
        return true;
    // In archive mode the user is told the changes cannot be saved and the caller goes on,
    // dropping them.
    if (m_archive) {
        services().information(QStringLiteral(
            "Das Projekt ist schreibgeschützt. Änderungen können nicht gesichert werden."));
        return true;
    }
    const int answer =
        services().messageBox(QStringLiteral("Änderungen speichern in %1?").arg(FFileName),
                              MsgIcon::Confirmation, MsgButtons::YesNoCancel);
    // Yes goes on only if saving succeeds (a cancelled Save As stops it). No drops the changes;
    // Cancel or any other answer stops the caller.
    if (answer == mrYes)
        return FileSave();
    return answer == mrNo;
}

void TFRTFEdit::DateiNeuClick()
{
    if (m_archive || !CheckFileSave())
        return;
    // The margin is kept across clear, as in PerformFileOpen.
    const qreal margin = Editor->document()->documentMargin();
    Editor->clear();
    Editor->document()->setDocumentMargin(margin);
    Editor->setReadOnly(false);
    setFileName(kUntitled);
    StatusFile->setText(kUntitled);
    Editor->document()->setModified(false);
    EditorChange();
}

void TFRTFEdit::DateiOeffnenClick()
{
    if (m_archive || !CheckFileSave())
        return;
    FileDialogRequest r;
    r.caption = QStringLiteral("Öffnen");
    r.directory = prg().aktprojekt;
    r.filter = dialogFilter();
    r.defaultSuffix = m_defext;
    // The open dialog reports through this pointer whether the user chose read-only.
    bool readOnly = false;
    r.readOnly = &readOnly;
    const QString chosen = services().openFileName(r);
    if (chosen.isEmpty())
        return;
    // Read-only is applied only after a successful load, because PerformFileOpen clears it.
    if (PerformFileOpen(chosen))
        Editor->setReadOnly(readOnly);
}

void TFRTFEdit::DropFiles(const QStringList& fileNames)
{
    // Of several dropped files only the first is opened.
    if (fileNames.isEmpty() || m_archive || !CheckFileSave())
        return;
    PerformFileOpen(fileNames.first());
}

void TFRTFEdit::DateiSpeichernClick()
{
    FileSave();
}
void TFRTFEdit::DateiSpeichernUnterClick()
{
    FileSaveAs();
}

void TFRTFEdit::DateiDruckenClick()
{
    // Printer and copies are chosen through the services, so every print path can be scripted.
    const auto chosen = services().printDialog(currentPrinter(), FFileName);
    // Nothing is printed when the dialog is cancelled or the chosen printer is not available.
    if (!chosen || !PrinterAvailable(*chosen))
        return;
    // The choice becomes the current printer for later print dialogs.
    currentPrinter() = *chosen;
    auto printer = MakePrinter(*chosen, chosen->portrait);
    printer->setFullPage(false);
    printer->setDocName(FFileName);
    Editor->print(printer.get());
}

void TFRTFEdit::BearbeitenSchriftClick()
{
    if (!m_format->isRich())
        return;
    const std::optional<QFont> font = services().fontDialog(Editor->currentFont());
    if (!font)
        return;
    QTextCharFormat f;
    f.setFont(*font);
    applyCharFormat(f);
}

void TFRTFEdit::applyCharFormat(const QTextCharFormat& format)
{
    // Ignored while SelectionChange sets the controls, and in plain-text mode.
    if (m_updating || !m_format->isRich())
        return;
    QTextCursor c = Editor->textCursor();
    // With a selection the format is merged into it; merging into the current format also applies
    // it to what is typed next.
    if (c.hasSelection())
        c.mergeCharFormat(format);
    Editor->mergeCurrentCharFormat(format);
}

void TFRTFEdit::applyIndents(const RulerIndents& indents)
{
    // A read-only text keeps its indents even when the ruler is dragged.
    if (m_updating || !m_format->isRich() || Editor->isReadOnly())
        return;
    QTextBlockFormat f;
    // Merging rather than setting keeps the block properties the fresh format does not carry.
    velor::applyIndents(f, indents);
    QTextCursor c = Editor->textCursor();
    c.mergeBlockFormat(f);
    // Focus returns to the text, and SelectionChange resyncs the ruler with the indents now in the
    // block.
    Editor->setFocus();
    SelectionChange();
}

void TFRTFEdit::SelectionChange()
{
    const QTextCursor c = Editor->textCursor();
    // Lines and columns count from 1 and are padded to three places. Example: block 0, position 4
    // gives "Zeile:   1   Spalte:   5".
    StatusPos->setText(QString::asprintf("Zeile: %3d   Spalte: %3d", c.blockNumber() + 1,
                                         c.positionInBlock() + 1));
    // m_updating keeps the control changes below from being applied back to the text as
    // formatting.
    m_updating = true;
    const QTextCharFormat f = Editor->currentCharFormat();
    // Weights heavier than Bold also show as bold.
    FormatFett->setChecked(f.fontWeight() >= QFont::Bold);
    FormatKursiv->setChecked(f.fontItalic());
    FormatUnterstrichen->setChecked(f.fontUnderline());
    const QFont font = f.font();
    // A family not in the list leaves the box at its previous entry.
    const int index = FontName->findText(font.family(), Qt::MatchFixedString);
    if (index >= 0)
        FontName->setCurrentIndex(index);
    // A font sized in pixels reports a point size of -1; the size box then keeps its value.
    if (font.pointSize() > 0)
        FontSize->setValue(font.pointSize());
    const Qt::Alignment a = Editor->alignment();
    // Each action tests its own flag, so for justified text none of the three is checked.
    FormatLinks->setChecked(a & Qt::AlignLeft);
    FormatZentriert->setChecked(a & Qt::AlignHCenter);
    FormatRechts->setChecked(a & Qt::AlignRight);
    FormatAufzaehlung->setChecked(c.currentList() != nullptr);
    Ruler->setIndents(indentsOf(c.blockFormat()));
    m_updating = false;
    updateCommands();
}

void TFRTFEdit::EditorChange()
{
    StatusMarker->setText(isModified() ? QStringLiteral("Geändert") : QString());
    updateCommands();
}

void TFRTFEdit::ClipboardChange()
{
    updateCommands();
}

void TFRTFEdit::updateCommands()
{
    // Undo and copy stay available in archive mode; everything that writes the file or the text
    // depends on this flag.
    const bool writable = !m_archive;
    const bool selected = Editor->textCursor().hasSelection();
    DateiNeu->setEnabled(writable);
    DateiOeffnen->setEnabled(writable);
    DateiSpeichern->setEnabled(writable);
    DateiSpeichernUnter->setEnabled(writable);
    BearbeitenRueckgaengig->setEnabled(Editor->document()->isUndoAvailable());
    BearbeitenKopieren->setEnabled(selected);
    BearbeitenAusschneiden->setEnabled(writable && selected);
    // canPaste asks RtfTextEdit::canInsertFromMimeData, so in rich mode clipboard data holding
    // only RTF also counts.
    BearbeitenEinfuegen->setEnabled(writable && Editor->canPaste());
}

bool TFRTFEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Editor->viewport() || watched == Editor) {
        // DragMove is handled like DragEnter so the drop stays accepted while the mouse moves.
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // Drags without local files go on to the editor's own handling, such as dragging text.
            if (!localFiles(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QStringList files = localFiles(e->mimeData());
            if (!files.isEmpty()) {
                e->acceptProposedAction();
                DropFiles(files);
                return true;
            }
        } else if (watched == Editor && event->type() == QEvent::ShortcutOverride) {
            // Cut and paste stay unavailable in archive mode, keys included.
            auto* k = static_cast<QKeyEvent*>(event);
            // Accepting the override claims the key for the editor, so no shortcut fires; the key
            // press that follows is then swallowed below.
            if (m_archive && (k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste))) {
                k->accept();
                return true;
            }
        } else if (watched == Editor && event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (m_archive && (k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste)))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFRTFEdit::done(int result)
{
    // m_closing stops re-entry: a done call arriving while the save question or QDialog::done is
    // still running returns at once.
    if (m_closing)
        return;
    // Cancel in the save question, or a failed save, keeps the window open.
    if (!CheckFileSave())
        return;
    m_closing = true;
    QDialog::done(result);
    // Reset so that a window shown again can be closed again.
    m_closing = false;
}

} // namespace velor

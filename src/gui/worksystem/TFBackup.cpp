/*
 * Builds the backup dialog and runs it. On the first show, FormShow scans the data root into seven
 * parallel string lists whose index i matches row i of the check list, checks every row and loads
 * the saved target folder and last-run time. Each change of the checks recomputes the total size
 * and re-arms the start button. BtnOKClick passes the checked directories to RunBackup, which
 * writes coloured lines into the log and reports progress through a callback; a finished run turns
 * the start button into a close button. Each close goes through done, which writes the target
 * folder and run time back once.
 */
#include "gui/worksystem/TFBackup.h"

#include "app/PrgSettings.h"
#include "gui/app/ApplyLanguage.h"
#include "gui/common/ScreenSize.h"
#include "gui/common/TFFortschr.h"
#include "gui/report/ReportOutput.h"
#include "ini/WriteError.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Services.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace velor {
namespace {

// BtnOK switches between the first two captions: BtnOKClick sets kSchliessen after a finished run,
// and ChecksChanged restores kStarten. kDokument names both the print request and the printed
// document.
const QString kStarten = QStringLiteral("Sicherung starten");
const QString kSchliessen = QStringLiteral("Fenster schließen");
const QString kDokument = QStringLiteral("Sicherungsprotokoll");

// Schwarz and any value not listed fall through to the black returned after the switch.
QColor colourOf(BackupFarbe farbe)
{
    switch (farbe) {
    case BackupFarbe::Blau:
        return QColor(0, 0, 255);
    case BackupFarbe::Gruen:
        return QColor(0, 128, 0);
    case BackupFarbe::Rot:
        return QColor(255, 0, 0);
    case BackupFarbe::Schwarz:
        break;
    }
    return QColor(0, 0, 0);
}

// Value labels in the details box can be selected with the mouse, so a directory path shown there
// can be copied.
QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

TFBackup::TFBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBackup"));
    setWindowTitle(QStringLiteral("VELOR"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Datensicherung ausgewählter Arbeitssysteme"), this);
    heading->setObjectName(QStringLiteral("LabelUeberschrift"));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.3);
    heading->setFont(hf);
    layout->addWidget(heading);
    auto* sub = new QLabel(
        QStringLiteral(
            "Alle Daten der markierten Arbeitsssysteme werden an einen anderen Ort kopiert"),
        this);
    sub->setObjectName(QStringLiteral("LabelUnterueberschrift"));
    layout->addWidget(sub);

    auto* body = new QHBoxLayout;
    // Stretch 1 gives the list and the details area all extra height; the heading and the button
    // row keep their natural size.
    layout->addLayout(body, 1);

    // Left: the work systems and the three marking buttons.
    auto* left = new QVBoxLayout;
    auto* listCaption = new QLabel(QStringLiteral("Arbeitssysteme:"), this);
    left->addWidget(listCaption);
    CheckListBoxAS = new QListWidget(this);
    CheckListBoxAS->setObjectName(QStringLiteral("CheckListBoxAS"));
    // The current row only chooses what ShowDetails shows. Which entries are backed up depends on
    // the check boxes, so selection and marking are independent.
    CheckListBoxAS->setSelectionMode(QAbstractItemView::SingleSelection);
    listCaption->setBuddy(CheckListBoxAS);
    left->addWidget(CheckListBoxAS, 1);
    auto* marks = new QHBoxLayout;
    auto tool = [&](const char* name, const QString& caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    SBtnAlleMarkieren = tool("SBtnAlleMarkieren", QStringLiteral("Alle AS markieren"));
    SBtnKeinMarkieren = tool("SBtnKeinMarkieren", QStringLiteral("Kein AS markieren"));
    SBtnInvertieren = tool("SBtnInvertieren", QStringLiteral("Markierung invertieren"));
    for (QToolButton* b : {SBtnAlleMarkieren, SBtnKeinMarkieren, SBtnInvertieren})
        marks->addWidget(b);
    marks->addStretch(1);
    left->addLayout(marks);
    // Left and right columns share extra width 2:3.
    body->addLayout(left, 2);

    // Right: details, total, target, last backup and the log.
    auto* right = new QVBoxLayout;
    auto* details = new QGroupBox(QStringLiteral("Ausgewähltes Arbeitssystem"), this);
    details->setObjectName(QStringLiteral("GroupBoxDetails"));
    auto* grid = new QGridLayout(details);
    auto row = [&](const QString& caption, QLabel* value, int r) {
        grid->addWidget(new QLabel(caption, details), r, 0, Qt::AlignTop);
        grid->addWidget(value, r, 1);
    };
    LabelAktAS2 = valueLabel(details, "LabelAktAS2");
    LabelAplatz = valueLabel(details, "LabelAplatz");
    LabelBetrieb = valueLabel(details, "LabelBetrieb");
    LabelBBereich = valueLabel(details, "LabelBBereich");
    LabelABereich = valueLabel(details, "LabelABereich");
    LabelLastBackup2 = valueLabel(details, "LabelLastBackup2");
    LabelSizeAS2 = valueLabel(details, "LabelSizeAS2");
    row(QStringLiteral("Verzeichnis:"), LabelAktAS2, 0);
    row(QStringLiteral("Arbeitsplatz:"), LabelAplatz, 1);
    row(QStringLiteral("Betrieb / Werk:"), LabelBetrieb, 2);
    row(QStringLiteral("Betriebsbereich:"), LabelBBereich, 3);
    row(QStringLiteral("Arbeitsbereich:"), LabelABereich, 4);
    row(QStringLiteral("Letzte Sicherung:"), LabelLastBackup2, 5);
    row(QStringLiteral("Größe:"), LabelSizeAS2, 6);
    grid->setColumnStretch(1, 1);
    right->addWidget(details);

    auto* need = new QHBoxLayout;
    need->addWidget(
        new QLabel(QStringLiteral("Speicherbedarf der markierten Arbeitssysteme:"), this));
    LabelSpeicherbedarf2 = valueLabel(this, "LabelSpeicherbedarf2");
    // Same text that ChecksChanged shows when nothing is checked.
    LabelSpeicherbedarf2->setText(QStringLiteral("0,0 MB"));
    QFont bold = LabelSpeicherbedarf2->font();
    bold.setBold(true);
    LabelSpeicherbedarf2->setFont(bold);
    need->addWidget(LabelSpeicherbedarf2);
    need->addStretch(1);
    right->addLayout(need);

    auto* targetBox = new QGroupBox(QStringLiteral("Zielordner"), this);
    targetBox->setObjectName(QStringLiteral("GroupBoxTarget"));
    auto* tl = new QHBoxLayout(targetBox);
    EditTarget = new QLineEdit(targetBox);
    EditTarget->setObjectName(QStringLiteral("EditTarget"));
    tl->addWidget(EditTarget, 1);
    BtnASVerzeichnis = new QToolButton(targetBox);
    BtnASVerzeichnis->setObjectName(QStringLiteral("BtnASVerzeichnis"));
    BtnASVerzeichnis->setText(QStringLiteral("..."));
    SetHint(BtnASVerzeichnis, QStringLiteral("Zielordner auswählen|"));
    tl->addWidget(BtnASVerzeichnis);
    right->addWidget(targetBox);

    LabelLastBackup = new QLabel(QStringLiteral("Letzte Datensicherung: noch nie"), this);
    LabelLastBackup->setObjectName(QStringLiteral("LabelLastBackup"));
    right->addWidget(LabelLastBackup);

    auto* logHead = new QHBoxLayout;
    logHead->addWidget(new QLabel(QStringLiteral("Protokoll:"), this));
    logHead->addStretch(1);
    SBtnDrucken = tool("SBtnDrucken", QStringLiteral("Protokoll drucken"));
    logHead->addWidget(SBtnDrucken);
    right->addLayout(logHead);
    RichEditProt = new QTextEdit(this);
    RichEditProt->setObjectName(QStringLiteral("RichEditProt"));
    RichEditProt->setReadOnly(true);
    // NoWrap keeps each log line on one row, so long paths scroll horizontally instead of
    // breaking.
    RichEditProt->setLineWrapMode(QTextEdit::NoWrap);
    RichEditProt->setAcceptRichText(false);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(9);
    RichEditProt->setFont(mono);
    // The document default font is set as well, because LogLine inserts text with a format that
    // only sets the colour and otherwise takes the document's font.
    RichEditProt->document()->setDefaultFont(mono);
    right->addWidget(RichEditProt, 1);
    body->addLayout(right, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(kStarten, this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    SetHint(BtnOK, QStringLiteral("Datensicherung ausführen|"));
    BtnOK->setDefault(true);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    // Without autoDefault, Cancel never takes over Enter while it has focus, so Enter stays on
    // BtnOK.
    BtnAbbrechen->setAutoDefault(false);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    layout->addLayout(buttons);

    // Focus order: list, marking buttons, target, browse, start, cancel.
    QWidget* order[] = {CheckListBoxAS, SBtnAlleMarkieren, SBtnKeinMarkieren, SBtnInvertieren,
                        EditTarget,     BtnASVerzeichnis,  RichEditProt,      SBtnDrucken,
                        BtnOK,          BtnAbbrechen};
    // Chains each widget to the next. Ten widgets give nine setTabOrder calls, and the log and its
    // print button sit between browse and start.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(CheckListBoxAS, &QListWidget::currentRowChanged, this, [this] { ShowDetails(); });
    // itemChanged also fires for check states the code sets itself. m_filling is raised around
    // those changes so the total is computed once afterwards, not once per row.
    connect(CheckListBoxAS, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            ChecksChanged();
    });
    connect(SBtnAlleMarkieren, &QToolButton::clicked, this, &TFBackup::AlleMarkierenClick);
    connect(SBtnKeinMarkieren, &QToolButton::clicked, this, &TFBackup::KeinMarkierenClick);
    connect(SBtnInvertieren, &QToolButton::clicked, this, &TFBackup::InvertierenClick);
    connect(BtnASVerzeichnis, &QToolButton::clicked, this, &TFBackup::BtnASVerzeichnisClick);
    connect(SBtnDrucken, &QToolButton::clicked, this, &TFBackup::ProtokollDruckenClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFBackup::BtnOKClick);
    // Cancel also goes through done, so the target folder is saved on this path too.
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// m_shown limits FormShow to the first show; showing the dialog again keeps the scan, the checks
// and the log.
void TFBackup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Order matters: the scan fills the lists before row 0 is selected and everything is checked.
// AlleMarkierenClick ends in ChecksChanged, which computes the total and enables BtnOK only when
// at least one row is checked.
void TFBackup::FormShow()
{
    m_shown = true;
    resizeToScreen(this, 0.8, 0.9, true);
    // Each first show starts with no finished run and no run time to save.
    istgesichert = false;
    backupdatetime = QDateTime();
    ScanWorkSystems();
    RichEditProt->clear();
    LogLine(QStringLiteral(" "), BackupFarbe::Schwarz);
    LogLine(BackupStartedLine(services().now()), BackupFarbe::Schwarz);
    if (CheckListBoxAS->count() > 0)
        CheckListBoxAS->setCurrentRow(0);
    ShowDetails();
    AlleMarkierenClick();

    const TBackupEinstellungen settings = ReadBackupSettings(prg().projektpfad);
    EditTarget->setText(InitialBackupTarget(settings));
    // lastBackup is a day number. Values up to 10000 count as "never", so a stored 0 shows "noch
    // nie".
    if (settings.lastBackup > 10000)
        LabelLastBackup->setText(
            QStringLiteral("Letzte Datensicherung: ") +
            fromDayNumber(settings.lastBackup).toString(QStringLiteral("dd.MM.yyyy - hh:mm")));
    else
        LabelLastBackup->setText(QStringLiteral("Letzte Datensicherung: noch nie"));
}

void TFBackup::ScanWorkSystems()
{
    // The progress window exists only for the scan. Its cancel button is disabled, so the scan
    // always runs to the end.
    TFFortschr progress(this);
    progress.setRange(0, 100);
    progress.setCancelEnabled(false);
    progress.start(QStringLiteral("Scanne nach Arbeitssystemen ..."));
    progress.setPosition(0);
    // All seven lists are cleared so a repeated scan does not append to the old entries and break
    // the index alignment.
    for (QStringList* l : {&ASListe, &APlatzListe, &MBListe, &LastListe, &BetriebListe,
                           &ABereichListe, &BBereichListe})
        l->clear();
    m_filling = true;
    CheckListBoxAS->clear();
    m_filling = false;

    const QString root = prg().projektpfad;
    ASListe = BackupCandidates(root);
    // With no candidates, the lists and check list stay empty and the start button is disabled.
    // ShowDetails and ChecksChanged then return early.
    if (ASListe.isEmpty()) {
        progress.finish();
        services().messageBox(
            QStringLiteral("Es wurden keine Arbeitssysteme zum Sichern gefunden."),
            MsgIcon::Information, MsgButtons::Ok);
        BtnOK->setEnabled(false);
        return;
    }
    const int count = static_cast<int>(ASListe.size());
    // Placeholders give every list count entries first, so the loop below can assign by index.
    for (int i = 0; i < count; ++i) {
        MBListe.append(QStringLiteral("0"));
        LastListe.append(QStringLiteral("0"));
        for (QStringList* l : {&APlatzListe, &BetriebListe, &ABereichListe, &BBereichListe})
            l->append(QStringLiteral(" "));
    }
    progress.setHeading(QStringLiteral("Untersuche Arbeitssysteme ..."));
    progress.setPosition(10);
    m_filling = true;
    // Progress runs from 10 to 100. With count 4 the loop sets 10, 32 (32.5 rounded to even), 55
    // and 78, and 100 is set after the loop.
    for (int i = 0; i < count; ++i) {
        const TBackupEintrag e = ReadBackupEntry(root, ASListe.at(i));
        // The item is appended to the list in scan order, so row i stays aligned with ASListe[i]
        // and the other lists.
        auto* item = new QListWidgetItem(e.verz + QStringLiteral(" - ") + e.aplatz, CheckListBoxAS);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        APlatzListe[i] = e.aplatz;
        MBListe[i] = e.groesse;
        LastListe[i] = e.last;
        BetriebListe[i] = e.betrieb;
        ABereichListe[i] = e.abereich;
        BBereichListe[i] = e.bbereich;
        progress.setPosition(static_cast<int>(std::nearbyint(10.0 + 90.0 * i / count)));
        // Lets the progress window repaint between entries.
        progress.processEvents();
    }
    m_filling = false;
    progress.setHeading(QStringLiteral("Fertig"));
    progress.setPosition(100);
    progress.finish();
}

void TFBackup::LogLine(const QString& text, BackupFarbe farbe)
{
    QTextCursor cursor(RichEditProt->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colourOf(farbe));
    // A new paragraph is started only when the document already has text, so the first line does
    // not follow an empty paragraph.
    if (!RichEditProt->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
    // Each append scrolls to the end, keeping the newest line visible.
    RichEditProt->verticalScrollBar()->setValue(RichEditProt->verticalScrollBar()->maximum());
}

void TFBackup::ShowDetails()
{
    if (ASListe.isEmpty() || CheckListBoxAS->count() == 0)
        return;
    // When no row is current (-1) or the row is out of range, the details of entry 0 are shown.
    int i = CheckListBoxAS->currentRow();
    if (i < 0 || i >= ASListe.size())
        i = 0;
    LabelAktAS2->setText(ASListe.at(i));
    LabelAplatz->setText(APlatzListe.at(i));
    LabelBetrieb->setText(BetriebListe.at(i));
    LabelBBereich->setText(BBereichListe.at(i));
    LabelABereich->setText(ABereichListe.at(i));
    LabelLastBackup2->setText(BackupLastText(LastListe.at(i)));
    LabelSizeAS2->setText(MBListe.at(i) + QStringLiteral(" MB"));
}

void TFBackup::ChecksChanged()
{
    // The button and total are reset first, so an empty list returns with the button disabled and
    // 0,0 MB shown.
    BtnOK->setEnabled(false);
    LabelSpeicherbedarf2->setText(QStringLiteral("0,0 MB"));
    if (CheckListBoxAS->count() == 0)
        return;
    QStringList sizes;
    for (int i = 0; i < CheckListBoxAS->count() && i < MBListe.size(); ++i)
        if (CheckListBoxAS->item(i)->checkState() == Qt::Checked)
            sizes.append(MBListe.at(i));
    // The sum is taken in tenths and divided by ten for display, so 125 tenths is formatted from
    // 12.5.
    BtnOK->setEnabled(!sizes.isEmpty());
    LabelSpeicherbedarf2->setText(
        BackupTenthText(static_cast<double>(BackupTenthsSum(sizes)) / 10.0) +
        QStringLiteral(" MB"));
    // Any change of the checks drops the finished-run state, so the next click on BtnOK starts a
    // new run instead of closing.
    istgesichert = false;
    BtnOK->setText(kStarten);
}

void TFBackup::setAllChecks(int mode)
{
    m_filling = true;
    for (int i = 0; i < CheckListBoxAS->count(); ++i) {
        QListWidgetItem* item = CheckListBoxAS->item(i);
        // Mode 1 checks every row, 0 unchecks every row and 2 inverts each one. For example, mode
        // 2 turns [checked, unchecked] into [unchecked, checked].
        const bool on = mode == 1 || (mode == 2 && item->checkState() != Qt::Checked);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    // One ChecksChanged after all rows are set, because m_filling suppressed the per-item calls.
    ChecksChanged();
}

void TFBackup::AlleMarkierenClick()
{
    setAllChecks(1);
}
void TFBackup::KeinMarkierenClick()
{
    setAllChecks(0);
}
void TFBackup::InvertierenClick()
{
    setAllChecks(2);
}

void TFBackup::BtnASVerzeichnisClick()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Zielverzeichnis auswählen");
    const QString typed = EditTarget->text().trimmed();
    // The picker starts in the typed folder only when it is a local absolute path to an existing
    // directory; otherwise it starts in the home folder. An empty result (cancelled) leaves the
    // field unchanged.
    request.directory = IsLocalAbsoluteFolder(typed) && Fs::isDir(typed) ? typed : QDir::homePath();
    const QString chosen = services().directoryName(request);
    if (!chosen.isEmpty())
        EditTarget->setText(Path::dir(chosen));
}

void TFBackup::BtnOKClick()
{
    // After a finished run, BtnOK carries kSchliessen and closes the dialog with mrOk.
    if (istgesichert) {
        done(mrOk);
        return;
    }
    TBackupAuftrag auftrag;
    auftrag.dataRoot = prg().projektpfad;
    auftrag.target = EditTarget->text();
    // Checked directories are collected in list order; the progress callback looks them up by
    // index in auftrag.verz.
    for (int i = 0; i < CheckListBoxAS->count() && i < ASListe.size(); ++i)
        if (CheckListBoxAS->item(i)->checkState() == Qt::Checked)
            auftrag.verz.append(ASListe.at(i));

    // The progress window appears with the first copy; its "Abbrechen" ends the run.
    std::unique_ptr<TFFortschr> progress;
    const TBackupErgebnis result = RunBackup(
        auftrag, [this](const QString& line, BackupFarbe farbe) { LogLine(line, farbe); },
        [&](int index, int count, qint64 done, qint64 total) {
            // The progress window is created on the first callback, so it never appears if
            // RunBackup never reports progress.
            if (!progress) {
                progress = std::make_unique<TFFortschr>(this);
                progress->setRange(0, 100);
                progress->start(QStringLiteral("Kopiere Arbeitssysteme ..."));
            }
            // The subheading is set only while index names an entry of auftrag.verz; a call with
            // index equal to count updates the bar alone.
            if (index < count)
                progress->setSubHeading(QStringLiteral("%1 (%2 von %3)")
                                            .arg(auftrag.verz.at(index))
                                            .arg(index + 1)
                                            .arg(count));
            // Overall progress is index*100 plus the percentage within the current work system,
            // out of count*100. For example, with count 3, index 1 and 50 of 200 bytes done, share
            // is 25 and the bar shows 125 of 300.
            const qint64 share = total > 0 ? done * 100 / total : 0;
            progress->setProgress(static_cast<qint64>(index) * 100 + share,
                                  static_cast<qint64>(count) * 100);
            return progress->processEvents(total == 0);
        });
    if (progress)
        progress->finish();
    // A run that did not finish leaves istgesichert false and the start caption unchanged, so the
    // user can start again.
    if (!result.finished())
        return;
    // backupdatetime changes only when the result carries a valid time; otherwise done saves the
    // earlier value.
    if (result.backupdatetime.isValid())
        backupdatetime = result.backupdatetime;
    istgesichert = true;
    BtnOK->setText(kSchliessen);
}

void TFBackup::ProtokollDruckenClick()
{
    const auto chosen = services().printDialog(currentPrinter(), kDokument);
    // Returns when the print dialog is cancelled or the chosen printer is not available. Otherwise
    // the choice becomes the current printer for later print jobs.
    if (!chosen || !PrinterAvailable(*chosen))
        return;
    currentPrinter() = *chosen;
    auto printer = MakePrinter(*chosen, chosen->portrait);
    printer->setFullPage(false);
    printer->setDocName(kDokument);
    RichEditProt->print(printer.get());
}

void TFBackup::done(int result)
{
    // m_closed makes the settings write happen only once, even if done is called again. A write
    // error is shown, and the dialog still closes.
    if (!m_closed) {
        m_closed = true;
        try {
            WriteBackupSettings(prg().projektpfad, EditTarget->text(), backupdatetime);
        } catch (const WriteError& e) {
            services().messageBox(e.text(), MsgIcon::Error, MsgButtons::Ok);
        }
    }
    QDialog::done(result);
}

} // namespace velor

/*
 * Dialog that lists each leaf of the profile tree with two editable bounds and moves those bounds
 * to and from table filter files. On the first show, FormShow fills the grid from Baum. The load
 * and save buttons go through the file dialogs of services() into loadFilter and saveFilter, which
 * keep filterdatei and the status bar in step. ClassIconDelegate draws each row's risk picture
 * from the value kept in the item's user role. Every way of closing runs done, which copies the
 * ids and bounds of all rows into the three lists.
 */
#include "gui/profile/TFProf_TabFilter.h"

#include "app/PrgSettings.h"
#include "gui/common/FitGridColumns.h"
#include "gui/common/ScreenSize.h"
#include "gui/profile/ProfileIcons.h"
#include "platform/Path.h"
#include "platform/Services.h"
#include "profile/TableFilterFile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velor {
namespace {

// Column order of the grid; FormShow, loadFilter, saveFilter and done address cells by these
// indices, so they must stay in step with setColumnCount and the header labels.
enum Column { ColNr, ColId, ColClass, ColCaption, ColMin, ColMax };
// Both cases of the extension are listed, so upper-case .TBF files also show on case-sensitive
// file systems.
const QString kFilter = QStringLiteral("Tabellenfilter (*.tbf *.TBF)");

// Draws the risk picture of the value centred in the class column.
class ClassIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the class column is drawn here. The cell is cleared with the base brush, so no text or
    // selection highlight shows, and the picture is centred; e.g. a 16 x 16 picture in a cell
    // centred at (50, 10) is drawn from (42, 2).
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (index.column() != ColClass) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->fillRect(option.rect, option.palette.base());
        const QPixmap pm = RiskIconPixmap(TableFilterRiskIcon(index.data(Qt::UserRole).toInt()));
        p->drawPixmap(option.rect.center() - QPoint(pm.width() / 2, pm.height() / 2), pm);
    }
};

} // namespace

TFProf_TabFilter::TFProf_TabFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFProf_TabFilter"));
    setWindowTitle(QStringLiteral("Tabellenfilter"));
    auto* main = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        return b;
    };
    BtnAuswLaden = button("BtnAuswLaden", QStringLiteral("Filter laden ..."),
                          QStringLiteral("Einen gespeicherten Tabellenfilter laden"));
    BtnAuswSpeichern =
        button("BtnAuswSpeichern", QStringLiteral("Filter speichern"),
               QStringLiteral("Aktuelle Einstellungen in Tabellenfilterdatei speichern"));
    BtnAuswSpeichernUnter =
        button("BtnAuswSpeichernUnter", QStringLiteral("Filter speichern unter ..."),
               QStringLiteral("Aktuelle Einstellungen als Tabellenfilterdatei speichern"));
    tools->addWidget(BtnAuswLaden);
    tools->addWidget(BtnAuswSpeichern);
    tools->addWidget(BtnAuswSpeichernUnter);
    tools->addStretch(1);
    main->addLayout(tools);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(6);
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Lfd. Nr."), QStringLiteral("Knoten-Nr."), QStringLiteral("Einstufung"),
         QStringLiteral("Akt. Bezeichnung"), QStringLiteral("Untere Grenze"),
         QStringLiteral("Obere Grenze")});
    StringGrid1->verticalHeader()->hide();
    // The grid is the delegate's parent and deletes it with itself.
    StringGrid1->setItemDelegate(new ClassIconDelegate(StringGrid1));
    StringGrid1->setFont(TableFont());
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every edit trigger is on, but the first four columns lack ItemIsEditable, so only the two
    // bound columns can be edited.
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    main->addWidget(StringGrid1, 1);

    auto* info = new QLabel(
        QStringLiteral(
            "Faktoren ohne Bewertungsgrenze kommen nicht ins Profil. Die beiden Grenzen können "
            "bearbeitet werden.\n"
            "Sind obere und untere Grenze GLEICH, werden Faktoren mit dieser Bewertung angezeigt.\n"
            "Ist die obere Grenze KLEINER als die untere Grenze, wird dieser Faktor NIE "
            "angezeigt."),
        this);
    info->setObjectName(QStringLiteral("PanelInfo"));
    info->setAutoFillBackground(true);
    QPalette pal = info->palette();
    // Tooltip colours set the note apart from the dialog, and autoFillBackground makes the Window
    // colour show.
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    info->setPalette(pal);
    info->setMargin(4);
    main->addWidget(info);

    auto* buttons = new QHBoxLayout;
    BtnOK = button("BtnOK", QStringLiteral("OK"), QStringLiteral("Änderungen speichern"));
    BtnAbbrechen = button("BtnAbbrechen", QStringLiteral("Abbrechen"), QString());
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    main->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1, 1);
    main->addWidget(StatusBar1);

    connect(BtnAuswLaden, &QPushButton::clicked, this, &TFProf_TabFilter::BtnAuswLadenClick);
    connect(BtnAuswSpeichern, &QPushButton::clicked, this,
            &TFProf_TabFilter::BtnAuswSpeichernClick);
    connect(BtnAuswSpeichernUnter, &QPushButton::clicked, this,
            &TFProf_TabFilter::BtnAuswSpeichernUnterClick);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// FormShow runs on the first show only, so hiding and showing the dialog again keeps the user's
// edits.
void TFProf_TabFilter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// Rebuilds the grid from scratch with one row per leaf and folders skipped. Lfd. Nr. counts rows,
// not tree positions: nodes folder, leaf, leaf become rows numbered 1 and 2. Without Baum the grid
// stays empty.
void TFProf_TabFilter::FormShow()
{
    resizeToScreen(this, 0.95, 0.85, true);
    StringGrid1->setRowCount(0);
    if (Baum) {
        int line = 0;
        for (int i = 0; i < Baum->size(); ++i) {
            if (!Baum->isLeaf(i))
                continue;
            const ProfileNode& n = Baum->nodes[static_cast<size_t>(i)];
            StringGrid1->insertRow(line);
            // Read-only cell: its flags are only ItemIsEnabled, so it can be neither edited nor
            // selected; centred cells take the button colour.
            auto fixed = [&](int col, const QString& text, bool centred) {
                auto* item = new QTableWidgetItem(text);
                item->setFlags(Qt::ItemIsEnabled);
                if (centred) {
                    item->setTextAlignment(Qt::AlignCenter);
                    item->setBackground(palette().button());
                }
                StringGrid1->setItem(line, col, item);
                return item;
            };
            fixed(ColNr, QString::number(line + 1), true);
            fixed(ColId, QString::number(n.id), true);
            // The class cell has no text; its node value goes into the user role for
            // ClassIconDelegate.
            fixed(ColClass, QString(), false)->setData(Qt::UserRole, n.gm);
            fixed(ColCaption, Baum->tree.at(i)->caption, false);
            // The bound cells keep their default flags, which allow editing.
            StringGrid1->setItem(line, ColMin, new QTableWidgetItem(QString::number(n.tabmin)));
            StringGrid1->setItem(line, ColMax, new QTableWidgetItem(QString::number(n.tabmax)));
            ++line;
        }
    }
    FitGridColumns(StringGrid1);
    StatusPanel0->clear();
    showFilterName();
}

void TFProf_TabFilter::showFilterName()
{
    StatusPanel1->setText(
        QStringLiteral("Filter: ") +
        (filterdatei.isEmpty() ? QStringLiteral("(kein Filter geladen)") : filterdatei));
}

// A filter name longer than three characters makes the file dialogs start in that file's folder;
// otherwise tbflokal chooses between the current project folder and the table filter folder.
QString TFProf_TabFilter::startDirectory() const
{
    if (filterdatei.size() > 3)
        return Path::directoryOf(filterdatei);
    return prg().tbflokal ? prg().aktprojekt : prg().tbfpfad;
}

// Sends the node ids to ReadTableFilter in row order and writes the results back by the same row
// index, so each bound lands on the row it was read for. The ids stay; only the bound texts
// change.
void TFProf_TabFilter::loadFilter(const QString& path)
{
    std::vector<int> ids;
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        ids.push_back(StringGrid1->item(r, ColId)->text().toInt());
    const auto bounds = ReadTableFilter(path, ids);
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        StringGrid1->item(r, ColMin)->setText(QString::number(bounds[static_cast<size_t>(r)].min));
        StringGrid1->item(r, ColMax)->setText(QString::number(bounds[static_cast<size_t>(r)].max));
    }
    filterdatei = path;
    showFilterName();
    StatusPanel0->clear();
}

// Each row is written as its id and the raw texts of both bounds. On failure an error is shown,
// and the grid, filterdatei and the status bar stay as they were. On success the texts held in
// lines after the write are copied back into the grid, and the file becomes the current filter.
bool TFProf_TabFilter::saveFilter(const QString& path)
{
    std::vector<TableFilterLine> lines;
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        lines.push_back({StringGrid1->item(r, ColId)->text().toInt(),
                         StringGrid1->item(r, ColMin)->text(),
                         StringGrid1->item(r, ColMax)->text()});
    const bool ok = WriteTableFilter(path, lines);
    if (!ok) {
        services().error(kTableFilterCannotCreateMessage);
        return false;
    }
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        StringGrid1->item(r, ColMin)->setText(lines[static_cast<size_t>(r)].min);
        StringGrid1->item(r, ColMax)->setText(lines[static_cast<size_t>(r)].max);
    }
    filterdatei = path;
    showFilterName();
    StatusPanel0->clear();
    return true;
}

// An empty result from the open dialog means cancel and changes nothing; the current filter's name
// is preselected only when it is longer than three characters.
void TFProf_TabFilter::BtnAuswLadenClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Tabellenfilter laden");
    req.directory = startDirectory();
    if (filterdatei.size() > 3)
        req.fileName = Path::fileName(filterdatei);
    req.filter = kFilter;
    req.defaultSuffix = QStringLiteral("tbf");
    const QString file = services().openFileName(req);
    if (!file.isEmpty())
        loadFilter(file);
}

// Names shorter than five characters, such as the empty name of a new filter, go through the
// save-as dialog; any other name is written to directly.
void TFProf_TabFilter::BtnAuswSpeichernClick()
{
    if (filterdatei.size() < 5)
        BtnAuswSpeichernUnterClick();
    else
        saveFilter(filterdatei);
}

void TFProf_TabFilter::BtnAuswSpeichernUnterClick()
{
    FileDialogRequest req;
    req.caption = QStringLiteral("Tabellenfilter speichern");
    req.directory = startDirectory();
    // A new filter is proposed as Neuer_Filter.tbf in the start directory.
    req.fileName =
        filterdatei.size() > 3 ? Path::fileName(filterdatei) : QStringLiteral("Neuer_Filter.tbf");
    req.filter = kFilter;
    req.defaultSuffix = QStringLiteral("tbf");
    const QString file = services().saveFileName(req);
    if (!file.isEmpty())
        saveFilter(file);
}

// Overriding done catches OK, Abbrechen, Escape and closing the window alike, so the three lists
// are filled from the grid even on reject, and the caller must check the result. Each bound passes
// through TableFilterBound, with 0 as the second argument for the lower bound and 10 for the
// upper, and is stored as a plain number.
void TFProf_TabFilter::done(int result)
{
    KnotenListe.clear();
    MinListe.clear();
    MaxListe.clear();
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        KnotenListe << StringGrid1->item(r, ColId)->text();
        MinListe << QString::number(TableFilterBound(StringGrid1->item(r, ColMin)->text(), 0));
        MaxListe << QString::number(TableFilterBound(StringGrid1->item(r, ColMax)->text(), 10));
    }
    QDialog::done(result);
}

} // namespace velor

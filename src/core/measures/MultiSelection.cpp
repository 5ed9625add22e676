/*
 * Builds the assessment selection tree from a scan of a data root, makes the captions of its nodes
 * and reads and writes selection files (section "OpenMultiAP"). Selection files name an assessment
 * as directory + "\" + file name, and the overview's BewListe entries use the file name without
 * its last 4 characters. A list read from a file is turned into a SelectionSet, which matches
 * entries whatever their case and separator. SelectedBewListeEntries then walks the tree and
 * yields, in tree order, the BewListe entries of the assessments that the set names.
 */
#include "measures/MultiSelection.h"

#include "app/WorkSystemInfo.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "ini/KeyedFile.h"
#include "ini/LineList.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <algorithm>
#include <climits>

namespace velor {

const QString kSelectionCannotCreateMessage =
    QStringLiteral("Die Datei zur Sicherung der Auswahl kann nicht angelegt werden.\r\n\r\n"
                   "Bitte sprechen Sie mit ihrem Administrator.");

namespace {

const QString kSection = QStringLiteral("OpenMultiAP");
const QString kItemCount = QStringLiteral("itemcount");

// [Kopfdaten] "beschreibung" of an assessment file, read from its bytes without keeping
// the file in the keyed-file cache (a scan reads every assessment of the data root once).
QString headerDescription(const QString& datPath)
{
    const std::optional<QByteArray> bytes = Fs::readAll(datPath);
    if (!bytes)
        return {};
    QString description;
    const char* section = nullptr;
    IniDocument::forEachEntryOf(
        *bytes, [&](QByteArrayView s, QByteArrayView key, QByteArrayView value) {
            // Entries of one section share the same section view, so a new data pointer marks a
            // new section.
            if (s.data() != section) {
                // Once the first [Kopfdaten] has been entered, any later section ends the search,
                // even if a description was not found.
                if (section)
                    return false; // past the first [Kopfdaten]
                if (s.compare("Kopfdaten", Qt::CaseInsensitive) != 0)
                    return true;
                section = s.data();
            }
            if (key.compare("beschreibung", Qt::CaseInsensitive) == 0) {
                description = IniDocument::unprotectValue(value.data(), value.size());
                // The first "beschreibung" wins, and reading stops there.
                return false;
            }
            return true;
        });
    return description;
}

} // namespace

std::vector<TSelArbeitssystem> ScanSelectionTree(const QString& root,
                                                 const std::function<bool(int, int)>& progress)
{
    std::vector<TWorkSystemRow> rows =
        ScanWorkSystems(root, ScanScope::AnyDirectory, progress, ScanDetail::Assessments);
    // Directory names sorted without regard to case (ties by their exact spelling).
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TWorkSystemRow& a, const TWorkSystemRow& b) {
                         // For example "Abc" and "ABC" tie without case and are then ordered by
                         // exact spelling, so "ABC" comes first; names equal in every character
                         // keep the scan's order.
                         const int c = a.verz.compare(b.verz, Qt::CaseInsensitive);
                         return c != 0 ? c < 0 : a.verz < b.verz;
                     });
    const QString base = Fs::resolve(root);
    std::vector<TSelArbeitssystem> tree;
    tree.reserve(rows.size());
    for (TWorkSystemRow& row : rows) {
        // Work systems without any assessment file are left out of the tree.
        if (row.datFiles.isEmpty())
            continue;
        TSelArbeitssystem ws;
        ws.verzeichnis = row.verz;
        ws.bezeichnung = row.aplatz;
        const QString dir = Path::join(base, row.verz);
        ws.bilddatei = WorkSystemPictureOf(dir, row.bild);
        ws.bewertungen.reserve(static_cast<size_t>(row.datFiles.size()));
        for (const QString& file : row.datFiles) {
            TSelBewertung a;
            a.bewertungsid = file;
            // "ABCD1234.DAT" gives the key "ABCD1234".
            a.key = file.left(file.size() - 4);
            a.bezeichnung = headerDescription(Path::join(dir, file));
            if (a.bezeichnung.isEmpty())
                a.bezeichnung = QStringLiteral("namenlos");
            ws.bewertungen.push_back(std::move(a));
        }
        tree.push_back(std::move(ws));
    }
    return tree;
}

QString SelectionWorkSystemCaption(const TSelArbeitssystem& ws, bool showDirectory)
{
    return showDirectory ? ws.verzeichnis + QStringLiteral(" - ") + ws.bezeichnung : ws.bezeichnung;
}

QString SelectionAssessmentCaption(const TSelBewertung& a, bool showKey)
{
    return showKey ? u'(' + a.key + QStringLiteral(") ") + a.bezeichnung : a.bezeichnung;
}

int ParentTickState(int children, int ticked)
{
    // Three assessments with two ticked give 1, with three ticked give 2; a ticked count above the
    // child count also gives 2.
    if (children <= 0 || ticked <= 0)
        return 0;
    return ticked >= children ? 2 : 1;
}

QString SelectionFileEntry(const QString& verzeichnis, const QString& bewertungsid)
{
    return verzeichnis + u'\\' + bewertungsid;
}

QString BewListeEntry(const QString& verzeichnis, const QString& bewertungsid)
{
    // The max keeps names shorter than 4 characters from giving a negative length; such a name
    // yields an empty key, e.g. "WS1\" for "AB".
    return verzeichnis + u'\\' + bewertungsid.left(std::max<qsizetype>(0, bewertungsid.size() - 4));
}

QStringList ReadSelectionFile(const QString& path)
{
    const IniFile ini(Fs::resolve(path));
    if (!ini.exists())
        return {};
    // A missing "itemcount" reads as -1, so stored + 1 is 0.
    const long long stored = ini.readInteger(kSection, kItemCount, -1);
    int highest = -1;
    for (const QString& key : ini.readSection(kSection))
        highest = std::max(highest, LineList::itemIndex(QStringView(key)));
    // "itemcount" is the highest index; the list holds no more entries than the file has
    // keys for (a damaged count does not run away).
    const int count = LineList::countedItems(
        static_cast<int>(std::min<long long>(stored + 1, INT_MAX)), highest, 0);
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append(ini.readString(kSection, QString::number(i), QStringLiteral("#")));
    return entries;
}

bool WriteSelectionFile(const QString& path, const QStringList& entries)
{
    // An empty list is refused before the file is created, so no empty file appears.
    if (entries.isEmpty())
        return false;
    if (!ensureKeyedFile(path, kSection, kSelectionCannotCreateMessage))
        return false;
    std::vector<std::pair<QString, QString>> values;
    values.reserve(static_cast<size_t>(entries.size()) + 1);
    // "itemcount" holds the highest index, not the size: three entries store "2" with keys "0",
    // "1" and "2".
    values.emplace_back(kItemCount, QString::number(entries.size() - 1));
    for (qsizetype i = 0; i < entries.size(); ++i)
        values.emplace_back(QString::number(i), entries.at(i));
    IniFile ini(Fs::resolve(path));
    ini.replaceSection(kSection, values);
    return true;
}

QString SelectionSet::normalized(const QString& entry)
{
    QString n = entry;
    // "Ws1/abcd.dat" and "WS1\ABCD.DAT" both become "ws1\abcd.dat".
    n.replace(u'/', u'\\');
    return n.toCaseFolded();
}

SelectionSet::SelectionSet(const QStringList& entries)
{
    m_entries.reserve(entries.size());
    for (const QString& e : entries)
        m_entries.insert(normalized(e));
}

bool SelectionSet::contains(const QString& verzeichnis, const QString& bewertungsid) const
{
    // The lookup uses the selection-file form with the full file name, not the BewListe form with
    // the key.
    return m_entries.contains(normalized(SelectionFileEntry(verzeichnis, bewertungsid)));
}

QStringList AllBewListeEntries(const std::vector<TSelArbeitssystem>& tree)
{
    QStringList out;
    for (const TSelArbeitssystem& ws : tree)
        for (const TSelBewertung& a : ws.bewertungen)
            out.append(BewListeEntry(ws.verzeichnis, a.bewertungsid));
    return out;
}

QStringList SelectedBewListeEntries(const std::vector<TSelArbeitssystem>& tree,
                                    const SelectionSet& selection)
{
    QStringList out;
    for (const TSelArbeitssystem& ws : tree)
        for (const TSelBewertung& a : ws.bewertungen)
            if (selection.contains(ws.verzeichnis, a.bewertungsid))
                out.append(BewListeEntry(ws.verzeichnis, a.bewertungsid));
    return out;
}

} // namespace velor

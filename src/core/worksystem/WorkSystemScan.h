#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace velor {

// One listed work system: its directory name, the [Arbeitssystem] values of its apinfo.dat,
// whether another user has it open, and how many assessments it holds.
struct TWorkSystemRow {
    QString verz; // directory name below the root
    QString aplatz, betrieb, bbereich, abereich, kostenstelle;
    bool locked = false; // the directory holds the lock file
    int assessments = 0; // "*.tre" files
    // Read with ScanDetail::Assessments only:
    QStringList datFiles; // ".dat" files of any case whose name begins with a character up
                          // to "9", as on disk, sorted without regard to case
    QString bild;         // [Bild] "datei" of apinfo.dat

    // The value of a column key of the browser ("#verz", "aplatz", "betrieb", "bbereich",
    // "abereich", "kostenstelle"); empty for any other key.
    QString value(const QString& key) const;
};

// A column the browser can show: its caption and its key in the browser settings.
struct TOpenApColumn {
    QString caption;
    QString key;
};
// The six selectable columns, in display order ("Verzeichnis" first).
const std::array<TOpenApColumn, 6>& OpenApColumns();

// Which directories of a root are candidates: below the data root only five-digit names
// (the main window opens nothing else); below the template root every directory.
enum class ScanScope { WorkSystems, AnyDirectory };
// What a read gathers: the browser's columns, or those plus the assessment files and the
// picture of each work system (the assessment selection across work systems).
enum class ScanDetail { Columns, Assessments };

// Reads the work systems of one root: the candidates from one listing of the root, then each
// candidate with one listing of its directory (apinfo.dat under any case, the lock file, the
// assessment trees) and one read of apinfo.dat, relative to the root opened once.
class WorkSystemScanner {
public:
    WorkSystemScanner(const QString& root, ScanScope scope, ScanDetail detail = ScanDetail::Columns);
    ~WorkSystemScanner();
    WorkSystemScanner(const WorkSystemScanner&) = delete;
    WorkSystemScanner& operator=(const WorkSystemScanner&) = delete;

    // Candidate directory names in sorted order: below the data root five-digit names only.
    const QStringList& candidates() const { return m_candidates; }
    // False when the candidate is no work system: no directory, no readable apinfo.dat, or an
    // empty APlatz.
    bool read(const QString& name, TWorkSystemRow& row) const;

private:
    struct Root;
    std::unique_ptr<Root> m_root;
    QStringList m_candidates;
    ScanDetail m_detail = ScanDetail::Columns;
};

// Every work system of a root in directory order (WorkSystemScanner over every candidate). `progress` is told (i, n) after each candidate and may return
// false to stop early.
std::vector<TWorkSystemRow> ScanWorkSystems(const QString& root, ScanScope scope,
                                            const std::function<bool(int, int)>& progress = {},
                                            ScanDetail detail = ScanDetail::Columns);

// The sort prefix of a value: exactly 20 characters, cut or padded with blanks.
QString SortPrefix(const QString& value);
// Puts rows into the browser's order: by the sort column's 20-character prefix followed by
// the directory name, compared without regard to case in the user's locale. An empty key,
// "#verz" or an unknown key sorts by directory name alone.
void SortWorkSystemRows(std::vector<TWorkSystemRow>& rows, const QString& sortKey);

} // namespace velor

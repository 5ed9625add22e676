#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velor {

namespace Fs {
class DirListing;
}

// The values of a work system shown and stored with an assignment, in this order: place
// ("arbplatz" / "APlatz"), plant ("betrieb" / "Betrieb"), operating area ("bbereich" /
// "BBereich"), working area ("abereich" / "ABereich"), cost centre ("kstelle" /
// "Kostenstelle").
inline constexpr int kAssignmentValueCount = 5;
using WorkSystemValues = std::array<QString, kAssignmentValueCount>;

// One work system assigned to a unit of the company structure.
struct Assignment {
    // The directory as stored ("datei" + i), ending with a separator. A value written on
    // another system ("D:\VELOR\daten\00001\") is kept as it is and written back unchanged.
    QString datei;
    // The values stored with this entry; nullopt where the file has no key. They travel with
    // the entry when entries before it are skipped or removed.
    std::array<std::optional<QString>, kAssignmentValueCount> werte;

    bool operator==(const Assignment&) const = default;
};

// Availability of an assigned work system; the status text's first character is its code.
enum class AssignmentStatus { Ok = 0, InUse = 1, Missing = 2 };
// "0Alles in Ordnung", "1Arbeitssystem ist in Benutzung", "2Fehler: Datei APINFO.DAT nicht
// gefunden"
QString AssignmentStatusText(AssignmentStatus status);

// The work-system directory a stored "datei" value names on this machine ("/" separated,
// ending with "/"), or empty when it names none: an existing local directory is taken as it
// is; otherwise a value whose last part is a five-digit work-system number (as written on
// Windows, "D:\...\00001\", or relative) names that directory below the data root.
QString AssignedDirectory(const QString& datei, const QString& projektpfad);
// Ok, InUse when the directory holds the lock file "gesperrt.flg", Missing when it has no
// "apinfo.dat" (or is empty / no directory).
AssignmentStatus StatusOfDirectory(const QString& dir);
// The five [Arbeitssystem] values of the directory's apinfo.dat (one read of the file);
// nullopt when the file is missing or unreadable. A missing key is nullopt.
struct ApInfoValues {
    std::array<std::optional<QString>, kAssignmentValueCount> values;
};
std::optional<ApInfoValues> ReadApInfoValues(const QString& dir);
// Status and apinfo.dat values of a work-system directory from one listing of it and one
// read of its apinfo.dat: the status of StatusOfDirectory and, unless the status is Missing,
// the values of ReadApInfoValues.
struct WorkSystemProbe {
    AssignmentStatus status = AssignmentStatus::Missing;
    std::optional<ApInfoValues> values;
};
WorkSystemProbe ProbeWorkSystem(const QString& dir);
// ReadApInfoValues and ProbeWorkSystem for many work systems below one data root: the root
// is opened once and the directories and files below it are opened relative to it (no path
// walk from the root for each). Other directories are read as those functions read them.
class WorkSystemReader {
public:
    explicit WorkSystemReader(const QString& projektpfad);
    ~WorkSystemReader();
    WorkSystemReader(const WorkSystemReader&) = delete;
    WorkSystemReader& operator=(const WorkSystemReader&) = delete;
    const QString& projektpfad() const { return m_projektpfad; }
    std::optional<ApInfoValues> read(const QString& dir) const;
    WorkSystemProbe probe(const QString& dir) const;

private:
    bool isBelowRoot(const QString& dir) const;
    QString m_projektpfad;
    QString m_root; // ends with "/"
    std::unique_ptr<Fs::DirListing> m_dir;
};
// The values as the assignment window shows them: missing file or keys give empty texts.
WorkSystemValues WorkSystemValuesOf(const QString& dir);

// The assignment file "betrieb.amo" (and its working copy): per unit id a section with
// "anzahl", "datei" + i and the five stored values + i. Loaded once, edited in memory,
// written back in one rewrite of the file. Loading keeps the file's bytes and finds its
// sections in one scan; a section's entries are decoded when they are first asked for, and
// a save rewrites only the changed sections, copying the others as they stand.
class AssignmentFile {
public:
    AssignmentFile() = default;

    // Reads every section named by a decimal id. A missing or unreadable file gives no
    // sections. "datei" values shorter than 5 characters are skipped; each kept entry takes
    // the stored values of its own number.
    static AssignmentFile load(const QString& path);

    // The entries of a unit (empty when it has no section).
    const std::vector<Assignment>& list(int nodeId) const;
    // The directory text and the stored place ("arbplatz") of every entry of a unit, in the
    // order and with the texts of list(), for readers that need no other value: a section
    // not decoded yet is read from the loaded bytes without decoding (or keeping) the rest.
    // The place is decoded only when asked for.
    class StoredPlace {
    public:
        std::optional<QString> value() const;

    private:
        friend class AssignmentFile;
        const std::optional<QString>* m_decoded = nullptr;
        std::optional<QByteArrayView> m_raw;
    };
    using DirectoryFn = std::function<void(const QString& datei, const StoredPlace& place)>;
    void forEachDirectory(int nodeId, const DirectoryFn& fn) const;
    // True when the file has a section of the id (even one without entries).
    bool hasSection(int nodeId) const;
    // Ids of all sections named by a decimal id, ascending.
    std::vector<int> sectionIds() const;
    // Total number of entries over all sections.
    int entryCount() const;

    // Replaces the list of a unit. The section is marked for writing when the list differs
    // from the one held (or the unit had no section).
    void setList(int nodeId, std::vector<Assignment> entries);
    // True when a save would write something.
    bool changed() const { return !m_dirty.empty(); }

    // Writes the changed sections in one rewrite of the file: "anzahl", "datei" + i and the
    // five values + i of every entry at its new position (a value the entry has no key for
    // is removed at that position). Keys numbered above "anzahl" and sections of other ids
    // stay as they are. A missing file is created starting with "[~VELOR]". Nothing changed:
    // nothing is written. False after kAssignmentCannotCreateMessage (file cannot be
    // created) or the write error message; the file then stays as it was.
    bool save(const QString& path);

private:
    // Where a section of the loaded bytes lies: from its header line to the next header.
    struct RawSection {
        int id;
        qsizetype begin;
        qsizetype end;
    };
    const RawSection* rawSection(int nodeId) const;
    // The file as a keyed rewrite would leave it after the changed sections were written,
    // as pieces in file order: views of the old bytes (held in base) and the rewritten
    // sections (held in written).
    struct Splice {
        QByteArray base;
        std::vector<QByteArray> written;
        std::vector<QByteArrayView> pieces;
        // The pieces differ from the old bytes.
        bool changed = false;
    };
    // nullopt when the bytes on disk are not plain CR LF lines (the keyed writer then does it).
    std::optional<Splice> splicedFile(const QString& resolved) const;
    bool saveKeyed(const QString& path);

    // The bytes as loaded and the identity of their file.
    QByteArray m_raw;
    QString m_resolved;
    qint64 m_size = -1, m_mtimeSec = 0, m_mtimeNsec = 0;
    quint64 m_inode = 0;
    // The first section of each id a load reads, ascending by id.
    std::vector<RawSection> m_index;
    // Decoded lists (filled on demand) and lists replaced by setList.
    mutable std::map<int, std::vector<Assignment>> m_sections;
    std::map<int, bool> m_dirty;
};

extern const QString
    kAssignmentCannotCreateMessage;         // "Die Datei zur Sicherung der Arbeitssysteme ..."
extern const QString kAssignmentFileHeader; // "~VELOR"
// Key names of the five stored values: "arbplatz", "betrieb", "bbereich", "abereich", "kstelle".
const std::array<QString, kAssignmentValueCount>& AssignmentValueKeys();
// Key names of the same values in apinfo.dat [Arbeitssystem].
const std::array<QString, kAssignmentValueCount>& ApInfoValueKeys();

} // namespace velor

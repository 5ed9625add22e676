/*
 * Gathers every substance row holding any text from the assessments of the given work-system
 * directories, tagging each with its directory name, the workplace from apinfo.dat, the assessment
 * key and its description. It also turns those rows into a tab-separated Windows-1252 export.
 * SubstanceRegisterHeader and SubstanceRegisterCells produce matching lists, four origin columns
 * followed by the 29 substance cells, which SubstanceRegisterXls writes line by line through
 * appendLine.
 */
#include "special/SubstanceRegister.h"

#include "app/WorkSystemInfo.h"
#include "ini/IniFile.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "worksystem/WorkSystemLifecycle.h"

#include <QDir>
#include <QFileInfo>

namespace velor {

std::vector<TSubstanceRegisterRow> CollectSubstanceRegister(const QStringList& workSystemDirs)
{
    std::vector<TSubstanceRegisterRow> out;
    for (const QString& dir : workSystemDirs) {
        // cleanPath drops a trailing separator, so "…/00012/" still yields "00012" instead of an
        // empty name.
        const QString name = QFileInfo(QDir::cleanPath(dir)).fileName();
        const QString aplatz = IniFile(Path::join(dir, QStringLiteral("apinfo.dat")))
                                   .readString(QStringLiteral("Arbeitssystem"), QStringLiteral("aplatz"));
        for (const TBewertungZeile& a : AssessmentRows(dir)) {
            const QString key = a.kodierung.toUpper();
            // The file name uses the upper-cased key; assessments without such a file are skipped
            // silently.
            const QString dat = Fs::resolve(Path::join(dir, key + QStringLiteral(".dat")));
            if (!Fs::isFile(dat))
                continue;
            const TGefStoffTabelle t = ReadSubstanceTable(IniFile(dat));
            const QString beschreibung = AssessmentDescription(dat);
            // Rows with no text in any cell are left out of the register.
            for (const TGefStoffZeile& z : t.rows)
                if (!z.leer())
                    out.push_back({name, aplatz, key, beschreibung, z});
        }
    }
    return out;
}

QStringList SubstanceRegisterHeader()
{
    QStringList h{QStringLiteral("AS-Verzeichnis"), QStringLiteral("Arbeitsplatz"),
                  QStringLiteral("Bewertungs-ID"), QStringLiteral("Beschreibung der Bewertung")};
    for (const TSubstanceColumn& c : SubstanceColumns())
        h << QString::fromUtf8(c.caption);
    return h;
}

QStringList SubstanceRegisterCells(const TSubstanceRegisterRow& row)
{
    QStringList cells{row.verzeichnis, row.arbeitsplatz, row.bewertung, row.beschreibung};
    // zellen holds 29 cells in SubstanceColumns() order, so these cells line up with the header's
    // captions.
    for (const QString& z : row.zeile.zellen)
        cells << z;
    return cells;
}

namespace {

void appendLine(const QStringList& cells, QByteArray& out)
{
    // The cell is a copy, so blanking its characters leaves the caller's list unchanged.
    for (QString cell : cells) {
        for (QChar& ch : cell)
            if (ch == u'\r' || ch == u'\n' || ch == u'\t')
                ch = u' ';
        Cp1252::encodeAppend(cell, out);
        // The last cell also gets a tab, so a 33-cell line ends in a tab before CR LF.
        out += '\t';
    }
    out += "\r\n";
}

} // namespace

QByteArray SubstanceRegisterXls(const std::vector<TSubstanceRegisterRow>& rows)
{
    QByteArray out;
    appendLine(SubstanceRegisterHeader(), out);
    for (const TSubstanceRegisterRow& r : rows)
        appendLine(SubstanceRegisterCells(r), out);
    return out;
}

} // namespace velor

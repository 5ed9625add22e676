// velor-cli assessment WS KEY: the whole assessment with every node's rating and measure.
#include "cli/CliContext.h"

#include "assessment/AssessmentFile.h"
#include "assessment/AssessmentLoader.h"
#include "assessment/HintText.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "profile/Profile.h"
#include "profile/ProfileMarks.h"

#include "cli/JsonWriter.h"
#include "cli/KimJson.h"

namespace velor::cli {
namespace {

// Only CR LF pairs become LF; a lone CR stays. Applied to the multi-line texts so both output
// forms carry plain LF line ends.
QString lf(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Spells a flag the way JSON does, for the TSV "erledigt" column.
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// The working copy when asked for and present, else the committed file.
QString pick(const QString& committed, const QString& copyExt, bool workingCopy)
{
    // The copy is tried only when asked for. If it is not a file, the committed path is returned
    // unchanged, so a missing working copy falls back without notice.
    if (workingCopy) {
        const QString copy = Fs::resolve(Path::withExtension(committed, copyExt));
        if (Fs::isFile(copy))
            return copy;
    }
    return committed;
}

// The hazard profile as the profile window shows it: the rows under the stored marks (the
// default marks without a marks file), GK and the distribution of the rows.
void writeProfileJson(JsonWriter& j, const QString& dir, const QString& key, const QString& treeFile,
                      const QString& datFile)
{
    // The profile is built from the work system's apinfo.dat and the same tree and dat files the
    // assessment uses, so --working-copy affects the profile as well.
    TProfil p = BaueProfilAuf(Fs::resolve(Path::join(dir, QStringLiteral("apinfo.dat"))), treeFile, datFile);
    // gk and rated are read before ReadProfileMarks and BuildProfileRows run, so the output holds
    // the values BaueProfilAuf left, not anything the later two calls set.
    const QString gk = p.gkText;
    const int rated = p.bewertete;
    // The marks file is KEY.lmr in the work system's directory.
    ReadProfileMarks(p, Fs::resolve(Path::join(dir, key + QStringLiteral(".lmr"))));
    BuildProfileRows(p);
    j.beginObject();
    j.field("gk", gk);
    j.field("rated", rated);
    j.key("rows");
    j.beginArray();
    // rowNodes holds tree indices. Position r of rowNodes lines up with position r of
    // FaktorenListe, Bewertungsliste and MaxListe, which give that row's caption, value and
    // maximum. Value and maximum are stored as strings and written through toInt, so a text that
    // is no number comes out as 0.
    for (size_t r = 0; r < p.rowNodes.size(); ++r) {
        const int i = p.rowNodes[r];
        const HazardNode* n = p.tree.at(i);
        j.beginObject();
        j.field("index", i);
        j.field("id", n->id());
        j.field("caption", p.FaktorenListe.at(static_cast<qsizetype>(r)));
        // folder is true exactly when the node has children.
        j.field("folder", n->hasChildren());
        j.field("value", p.Bewertungsliste.at(static_cast<qsizetype>(r)).toInt());
        j.field("max", p.MaxListe.at(static_cast<qsizetype>(r)).toInt());
        j.endObject();
    }
    j.endArray();
    j.key("distribution");
    j.beginArray();
    // The distribution is written as a bare array in the order BewVerteilung holds it.
    for (int v : p.BewVerteilung)
        j.value(v);
    j.endArray();
    j.endObject();
}

} // namespace

// Both flags are taken first; then exactly WS and KEY must remain. The key is the tree file's base
// name, and the dat file is KEY.dat in the same directory. After loading, the output is either one
// JSON object or a TSV block of header pairs followed by a node table.
int runAssessment(CliContext& ctx)
{
    const bool json = ctx.takeFlag(QStringLiteral("--json"));
    const bool workingCopy = ctx.takeFlag(QStringLiteral("--working-copy"));
    if (ctx.args.size() != 2)
        return ctx.usage(QStringLiteral("Aufruf: velor-cli assessment WS KEY [--json] [--working-copy]"));
    QString dir;
    // assessmentTree also fills dir with the work system's directory; an empty tree path ends with
    // ExitUsage.
    const QString tre = ctx.assessmentTree(ctx.args.at(0), ctx.args.at(1), &dir);
    if (tre.isEmpty())
        return ExitUsage;
    const QString key = Path::baseName(Path::fileName(tre));
    // The dat path is built from the tree file's base name, so tree and ratings always share one
    // key.
    const QString dat = Fs::resolve(Path::join(dir, key + QStringLiteral(".dat")));

    const QString treeFile = pick(tre, QStringLiteral(".~tr"), workingCopy);
    const QString datFile = pick(dat, QStringLiteral(".~da"), workingCopy);
    // Either chosen file failing ctx.readable ends the command with ExitUsage before anything is
    // loaded.
    if (!ctx.readable(treeFile) || !ctx.readable(datFile))
        return ExitUsage;
    const LoadedAssessment loaded = LoadAssessment(treeFile, datFile);
    const AssessmentHeader& header = loaded.header;
    const HazardTree& tree = loaded.tree;
    // ratings is indexed with the same i as the tree's nodes in both loops below, so rating i
    // belongs to node i; the loops need at least as many ratings as nodes.
    const std::vector<NodeRating>& ratings = loaded.ratings;

    const auto& nodes = tree.nodes();
    if (json) {
        JsonWriter j;
        j.beginObject();
        j.field("key", key);
        j.field("date", header.datum);
        j.field("description", lf(header.beschreibung));
        j.field("method", header.bewertung);
        j.field("methodName", methodName(header.bewertung));
        j.key("areas");
        j.beginArray();
        for (const QString& area : header.mzusatz)
            j.value(area);
        j.endArray();
        j.key("nodes");
        j.beginArray();
        for (size_t i = 0; i < nodes.size(); ++i) {
            const HazardNode* n = nodes[i];
            const NodeRating& r = ratings[i];
            // k is null for a node without data; its fields then come out as -1 or empty text.
            const TKnoten* k = n->data.get();
            j.beginObject();
            j.field("index", static_cast<int>(i));
            j.field("id", n->id());
            j.field("level", n->level());
            j.field("caption", n->caption);
            j.field("children", static_cast<int>(n->children().size()));
            j.key("hints");
            j.beginObject();
            j.field("erlaeuterung", k ? lf(JoinHintText(k->erlaeuterung)) : QString());
            j.field("einstufung", k ? lf(JoinHintText(k->einstufung)) : QString());
            j.field("erschwernis", k ? lf(JoinHintText(k->erschwernis)) : QString());
            j.endObject();
            j.field("zeile", k ? k->zeile : -1);
            j.field("spalte", k ? k->spalte : -1);
            j.field("severity", k ? k->severity : -1);
            j.field("likelihood", k ? k->likelihood : -1);
            j.key("class");
            // A class is written only for a leaf with data; a folder or a node without data gets
            // null here and an empty TSV cell below.
            if (n->hasChildren() || !k)
                j.null();
            else
                j.value(k->gm);
            j.field("state", n->state);
            j.field("description", lf(r.gefBeschreibung));
            j.field("picture", r.bilddatei);
            j.key("measure");
            j.beginObject();
            j.field("description", lf(r.mbeschreibung));
            j.field("technik", r.mte);
            j.field("organisation", r.morg);
            j.field("personal", r.mper);
            j.field("zusatz1", r.mzus[0]);
            j.field("zusatz2", r.mzus[1]);
            j.field("zusatz3", r.mzus[2]);
            j.field("unterweisung", r.untThema);
            j.field("verantwortlich", r.mverantwortlich);
            j.field("pruefer", r.mpruefer);
            j.field("festlegen", r.mfestlegen);
            j.field("durchfuehren", r.mdurchfuehren);
            j.field("geprueft", r.mgeprueft);
            j.field("erledigt", r.merledigt);
            // FollowUpText turns the stored follow-up value into the text that is output.
            j.field("wiedervorlage", FollowUpText(r.mwiedervorlage));
            j.field("remark", lf(r.manmerkung));
            j.endObject();
            j.endObject();
        }
        j.endArray();
        j.key("kim");
        // The KIM data is read from the chosen dat file, so it also follows --working-copy.
        writeKimJson(j, datFile);
        j.key("profile");
        writeProfileJson(j, dir, key, treeFile, datFile);
        j.endObject();
        printJson(ctx.out, j);
        return ExitOk;
    }

    // The TSV form opens with a block of key/value pairs for the header.
    ctx.out << tsvLine({"key", "value"});
    ctx.out << tsvLine({"key", key}) << tsvLine({"date", header.datum})
            << tsvLine({"description", lf(header.beschreibung)})
            << tsvLine({"method", QString::number(header.bewertung)})
            << tsvLine({"methodName", methodName(header.bewertung)});
    // Exactly three areas are written, as area1 to area3, from the first three entries of mzusatz;
    // the JSON form writes every entry.
    for (int a = 0; a < 3; ++a)
        ctx.out << tsvLine({QStringLiteral("area%1").arg(a + 1), header.mzusatz[static_cast<size_t>(a)]});
    // A blank line separates the header pairs from the node table. The table leaves out the hints
    // and most measure fields, and writes erledigt as true or false.
    ctx.out << "\n"
            << tsvLine({"index", "id", "level", "caption", "children", "zeile", "spalte", "severity",
                        "likelihood", "class", "state", "description", "picture", "measure", "verantwortlich",
                        "pruefer", "durchfuehren", "erledigt", "wiedervorlage"});
    for (size_t i = 0; i < nodes.size(); ++i) {
        const HazardNode* n = nodes[i];
        const NodeRating& r = ratings[i];
        const TKnoten* k = n->data.get();
        // The cells must stay in the order of the heading row above, one cell per heading.
        ctx.out << tsvLine({QString::number(i), QString::number(n->id()), QString::number(n->level()),
                            n->caption, QString::number(n->children().size()),
                            QString::number(k ? k->zeile : -1), QString::number(k ? k->spalte : -1),
                            QString::number(k ? k->severity : -1), QString::number(k ? k->likelihood : -1),
                            n->hasChildren() || !k ? QString() : QString::number(k->gm),
                            QString::number(n->state), lf(r.gefBeschreibung), r.bilddatei, lf(r.mbeschreibung),
                            r.mverantwortlich, r.mpruefer, r.mdurchfuehren, boolText(r.merledigt),
                            FollowUpText(r.mwiedervorlage)});
    }
    return ExitOk;
}

} // namespace velor::cli

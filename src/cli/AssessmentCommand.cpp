// velor-cli assessment WS KEY: the whole assessment with every node's rating and measure.
#include "cli/CliContext.h"

#include "assessment/AssessmentFile.h"
#include "assessment/AssessmentLoader.h"
#include "assessment/HazardTreeFile.h"
#include "assessment/HintText.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QJsonArray>
#include <QJsonObject>

namespace velor::cli {
namespace {

QString lf(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// The working copy when asked for and present, else the committed file.
QString pick(const QString& committed, const QString& copyExt, bool workingCopy)
{
    if (workingCopy) {
        const QString copy = Fs::resolve(Path::withExtension(committed, copyExt));
        if (Fs::isFile(copy))
            return copy;
    }
    return committed;
}

} // namespace

int runAssessment(CliContext& ctx)
{
    const bool json = ctx.takeFlag(QStringLiteral("--json"));
    const bool workingCopy = ctx.takeFlag(QStringLiteral("--working-copy"));
    if (ctx.args.size() != 2)
        return ctx.usage(QStringLiteral("Aufruf: velor-cli assessment WS KEY [--json] [--working-copy]"));
    const QString dir = ctx.workSystemDir(ctx.args.at(0));
    if (dir.isEmpty())
        return ExitUsage;
    const QString keyArg = ctx.args.at(1);
    if (!Path::isBareName(keyArg + QStringLiteral(".tre")))
        return ctx.usage(QStringLiteral("Ungültiger Bewertungsschlüssel: %1").arg(keyArg));
    const QString tre = Fs::resolve(Path::join(dir, keyArg + QStringLiteral(".tre")));
    if (!Fs::isFile(tre))
        return ctx.usage(QStringLiteral("Bewertung %1 gibt es nicht im Arbeitssystem %2").arg(keyArg, ctx.args.at(0)));
    const QString key = Path::baseName(Path::fileName(tre));
    const QString dat = Fs::resolve(Path::join(dir, key + QStringLiteral(".dat")));

    const QString treeFile = pick(tre, QStringLiteral(".~tr"), workingCopy);
    const QString datFile = pick(dat, QStringLiteral(".~da"), workingCopy);
    const AssessmentHeader header = ReadAssessmentHeader(datFile);
    HazardTree tree = LoadHazardTree(treeFile);
    std::vector<NodeRating> ratings;
    LoadTreeRatings(tree, datFile, header.bewertung, &ratings);

    const auto& nodes = tree.nodes();
    if (json) {
        QJsonObject o{{"key", key},
                      {"date", header.datum},
                      {"description", lf(header.beschreibung)},
                      {"method", header.bewertung},
                      {"methodName", methodName(header.bewertung)},
                      {"areas", QJsonArray{header.mzusatz[0], header.mzusatz[1], header.mzusatz[2]}}};
        QJsonArray list;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const HazardNode* n = nodes[i];
            const NodeRating& r = ratings[i];
            const TKnoten* k = n->data.get();
            QJsonObject node{{"index", static_cast<int>(i)},
                             {"id", n->id()},
                             {"level", n->level()},
                             {"caption", n->caption},
                             {"children", static_cast<int>(n->children().size())},
                             {"state", n->state}};
            node.insert("hints", QJsonObject{{"erlaeuterung", k ? lf(JoinHintText(k->erlaeuterung)) : QString()},
                                             {"einstufung", k ? lf(JoinHintText(k->einstufung)) : QString()},
                                             {"erschwernis", k ? lf(JoinHintText(k->erschwernis)) : QString()}});
            node.insert("zeile", k ? k->zeile : -1);
            node.insert("spalte", k ? k->spalte : -1);
            node.insert("severity", k ? k->severity : -1);
            node.insert("likelihood", k ? k->likelihood : -1);
            node.insert("class", n->hasChildren() || !k ? QJsonValue() : QJsonValue(k->gm));
            node.insert("description", lf(r.gefBeschreibung));
            node.insert("picture", r.bilddatei);
            node.insert("measure", QJsonObject{{"description", lf(r.mbeschreibung)},
                                               {"technik", r.mte},
                                               {"organisation", r.morg},
                                               {"personal", r.mper},
                                               {"zusatz1", r.mzus[0]},
                                               {"zusatz2", r.mzus[1]},
                                               {"zusatz3", r.mzus[2]},
                                               {"unterweisung", r.untThema},
                                               {"verantwortlich", r.mverantwortlich},
                                               {"pruefer", r.mpruefer},
                                               {"festlegen", r.mfestlegen},
                                               {"durchfuehren", r.mdurchfuehren},
                                               {"geprueft", r.mgeprueft},
                                               {"erledigt", r.merledigt},
                                               {"wiedervorlage", FollowUpText(r.mwiedervorlage)},
                                               {"remark", lf(r.manmerkung)}});
            list.append(node);
        }
        o.insert("nodes", list);
        printJson(ctx.out, o);
        return ExitOk;
    }

    ctx.out << tsvLine({"key", "value"});
    ctx.out << tsvLine({"key", key}) << tsvLine({"date", header.datum})
            << tsvLine({"description", header.beschreibung})
            << tsvLine({"method", QString::number(header.bewertung)})
            << tsvLine({"methodName", methodName(header.bewertung)});
    for (int a = 0; a < 3; ++a)
        ctx.out << tsvLine({QStringLiteral("area%1").arg(a + 1), header.mzusatz[static_cast<size_t>(a)]});
    ctx.out << "\n"
            << tsvLine({"index", "id", "level", "caption", "children", "zeile", "spalte", "severity",
                        "likelihood", "class", "state", "description", "picture", "measure", "verantwortlich",
                        "pruefer", "durchfuehren", "erledigt", "wiedervorlage"});
    for (size_t i = 0; i < nodes.size(); ++i) {
        const HazardNode* n = nodes[i];
        const NodeRating& r = ratings[i];
        const TKnoten* k = n->data.get();
        ctx.out << tsvLine({QString::number(i), QString::number(n->id()), QString::number(n->level()),
                            n->caption, QString::number(n->children().size()),
                            QString::number(k ? k->zeile : -1), QString::number(k ? k->spalte : -1),
                            QString::number(k ? k->severity : -1), QString::number(k ? k->likelihood : -1),
                            n->hasChildren() || !k ? QString() : QString::number(k->gm),
                            QString::number(n->state), r.gefBeschreibung, r.bilddatei, r.mbeschreibung,
                            r.mverantwortlich, r.mpruefer, r.mdurchfuehren, boolText(r.merledigt),
                            FollowUpText(r.mwiedervorlage)});
    }
    return ExitOk;
}

} // namespace velor::cli

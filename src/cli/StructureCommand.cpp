// velor-cli structure: the company structure with its assigned work systems as a text,
// ".xls" (tab-separated) or CSV file, the same content as the documentation dialog writes.
#include "cli/CliContext.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "structure/AssignmentFile.h"
#include "structure/StructureDocument.h"
#include "structure/StructureFile.h"

#include <cstdio>

namespace velor::cli {

namespace {

// "AP,BW,KST" to a column mask; nullopt (after naming the bad key) for an unknown key.
std::optional<StructureColumns> parseColumns(const QString& text, QString* bad)
{
    // Value-initialised, so every column starts off and only listed keys turn on. An empty list
    // gives a mask with no columns at all.
    StructureColumns columns{};
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        // Keys are trimmed and uppercased, so " kst" matches "KST". A key listed twice simply sets
        // its column again.
        const QString key = part.trimmed().toUpper();
        const auto& keys = StructureColumnKeys();
        const auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) {
            *bad = part;
            return std::nullopt;
        }
        // A key's position in StructureColumnKeys() is its index in the mask.
        columns[static_cast<size_t>(it - keys.begin())] = true;
    }
    return columns;
}

} // namespace

// Reads betrieb.skt and betrieb.amo from the data root, builds the document and writes it in
// exactly one format to a file or to stdout. Every failure returns ExitUsage.
int runStructure(CliContext& ctx)
{
    enum class Format { None, Text, Xls, Csv } format = Format::None;
    int formats = 0;
    // Every flag present is taken, so "--txt --csv" counts two and is refused below. format keeps
    // the last one matched.
    for (const auto& [flag, f] : {std::pair{QStringLiteral("--txt"), Format::Text},
                                  std::pair{QStringLiteral("--xls"), Format::Xls},
                                  std::pair{QStringLiteral("--csv"), Format::Csv}})
        if (ctx.takeFlag(flag)) {
            format = f;
            ++formats;
        }
    StructureColumns columns = kAllStructureColumns;
    // --columns is checked before the format count, so a bad column list is reported first.
    const qsizetype colIndex = ctx.args.indexOf(QStringLiteral("--columns"));
    if (colIndex >= 0) {
        if (colIndex + 1 >= ctx.args.size())
            return ctx.usage(
                QStringLiteral("structure: --columns braucht eine Liste (AP,BW,BB,AB,KST)"));
        QString bad;
        const auto parsed = parseColumns(ctx.args.at(colIndex + 1), &bad);
        if (!parsed)
            return ctx.usage(
                QStringLiteral("structure: unbekannte Spalte %1 (AP, BW, BB, AB, KST)").arg(bad));
        columns = *parsed;
        ctx.args.remove(colIndex, 2);
    }
    if (formats != 1)
        return ctx.usage(QStringLiteral("structure: genau eines von --txt, --xls, --csv angeben"));
    if (ctx.args.size() != 1)
        return ctx.usage(
            QStringLiteral("structure: eine Ausgabedatei angeben (- für die Standardausgabe)"));
    const QString target = ctx.args.front();

    const QString skt = Path::join(ctx.dataRoot, QStringLiteral("betrieb.skt"));
    const QString amo = Path::join(ctx.dataRoot, QStringLiteral("betrieb.amo"));
    if (!ctx.readable(skt) || !ctx.readable(amo))
        return ExitUsage;
    const HazardTree tree = LoadStructure(skt);
    const StructureDocument doc =
        BuildStructureDocument(tree, AssignmentFile::load(amo), ctx.dataRoot);
    // Format::None cannot get here, because exactly one format flag was required.
    const QByteArray bytes = format == Format::Text  ? StructureTextFile(doc, columns)
                             : format == Format::Xls ? StructureXlsFile(doc, columns)
                                                     : StructureCsvFile(doc, columns);
    // "-" means stdout. ctx.out is flushed first so earlier text comes before the file. fwrite
    // passes the bytes unchanged, keeping their encoding (Windows-1252 or UTF-8 with BOM).
    if (target == u"-") {
        ctx.out.flush();
        if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) !=
                static_cast<size_t>(bytes.size()) ||
            std::fflush(stdout) != 0) {
            ctx.err << "Die Ausgabe kann nicht geschrieben werden.\n";
            return ExitUsage;
        }
        return ExitOk;
    }
    QString why;
    // A file that already exists is replaced, not appended to.
    if (!Fs::writeAtomic(target, bytes, &why)) {
        ctx.err << "Die Datei " << target << " kann nicht geschrieben werden: " << why << "\n";
        return ExitUsage;
    }
    return ExitOk;
}

} // namespace velor::cli

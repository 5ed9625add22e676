/*
 * Builds the fixed list of write operations that the robustness tests run against one directory,
 * each a named lambda whose written content varies with the round number. writePaths creates the
 * list once in a function-local static and returns it by reference, so every caller sees the same
 * order and entries. The order matters: "picture" creates bild.jpg before "picture shrink" reads
 * it, and "tree with duplicates" writes dupl.tre before "duplicate repair" loads it. makeTree and
 * jpegOfWidth produce the tree and image content, and keyed turns a throwing keyed write into a
 * plain true result.
 */
#include "WritePaths.h"

#include "assessment/AssessmentFile.h"
#include "assessment/DuplicateRepair.h"
#include "assessment/HazardTree.h"
#include "assessment/HazardTreeFile.h"
#include "ini/IniFile.h"
#include "ini/WorkingCopy.h"
#include "ini/WriteError.h"
#include "picture/Jpeg.h"
#include "platform/FileSystem.h"
#include "text/TextModules.h"

#include <QImage>

namespace velor::robustness {

namespace {

// Builds three top-level nodes with four children each and numbers them in creation order. Without
// duplicates, the numbering runs top 1, children 2–5, top 6, children 7–10, and so on up to 15.
// With duplicates, every fourth child gets 2, so id 2 occurs four times. Column and row move with
// the round; for example, round 5, t=1, c=2 gives spalte 3 and zeile 0.
HazardTree makeTree(int round, bool duplicates)
{
    HazardTree tree;
    int id = 1;
    for (int t = 0; t < 3; ++t) {
        HazardNode* top = tree.appendTopLevel(QStringLiteral("Bereich %1 (%2)").arg(t).arg(round));
        top->data = std::make_unique<TKnoten>();
        top->data->schluessel = id++;
        for (int c = 0; c < 4; ++c) {
            HazardNode* leaf = tree.appendChild(top, QStringLiteral("Gefährdung %1.%2").arg(t).arg(c));
            leaf->data = std::make_unique<TKnoten>();
            leaf->data->schluessel = duplicates && c == 3 ? 2 : id++;
            leaf->data->spalte = (round + c) % 4;
            leaf->data->zeile = (round + t) % 3;
        }
    }
    return tree;
}

// Height is half the width, so 400 gives a 400x200 image. The pixel pattern depends only on the
// coordinates, so the same width always encodes the same image.
QByteArray jpegOfWidth(int width)
{
    QImage image(width, width / 2, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
    // If encodeJpeg yields no value, the result is an empty byte array rather than a failure.
    return encodeJpeg(image, 80).value_or(QByteArray());
}

QString in(const QString& dir, const char* name) { return dir + u'/' + QLatin1String(name); }

// Keyed writes report a refused write by WriteError, which the caller sees.
template <typename F>
bool keyed(F&& f)
{
    f();
    return true;
}

} // namespace

const std::vector<WritePath>& writePaths()
{
    static const std::vector<WritePath> paths = {
        {"keyed write",
         [](const QString& d, int r) {
             return keyed([&] {
                 IniFile(in(d, "keyed.ini")).writeString("Daten", "wert", QStringLiteral("Runde %1").arg(r));
             });
         }},
        {"keyed batch",
         [](const QString& d, int r) {
             return keyed([&] {
                 IniFile file(in(d, "batch.ini"));
                 // The 40 writes below are spread over sections S0 to S3 by k % 4 and become part
                 // of the file only through commit. Each value carries both the round and the key
                 // index, for example "3-17".
                 IniFile::Batch batch(file);
                 for (int k = 0; k < 40; ++k)
                     file.writeString(QStringLiteral("S%1").arg(k % 4), QStringLiteral("k%1").arg(k),
                                      QStringLiteral("%1-%2").arg(r).arg(k));
                 batch.commit();
             });
         }},
        {"tree save", [](const QString& d, int r) { return SaveHazardTree(makeTree(r, false), in(d, "baum.tre")); }},
        {"working copy commit",
         [](const QString& d, int r) {
             WorkingCopy copy(in(d, "kopie.dat"));
             // If the copy cannot be opened, the path fails without writing or committing.
             if (!copy.open())
                 return false;
             const bool written = keyed([&] {
                 IniFile(copy.path()).writeString("Kopfdaten", "stand", QString::number(r));
             });
             // Commit runs only after a successful write, and close runs whether or not the commit
             // succeeded.
             const bool ok = written && copy.commit();
             copy.close();
             return ok;
         }},
        {"node rating",
         [](const QString& d, int r) {
             NodeRating rating;
             rating.gefBeschreibung = QStringLiteral("Beschreibung %1").arg(r);
             rating.zeile = r % 3;
             rating.spalte = r % 4;
             // The node index cycles through 1 to 6. Round 7, for example, rates node 2 with zeile
             // 1 and spalte 3.
             return WriteNodeRating(in(d, "baum.dat"), 1 + r % 6, rating);
         }},
        {"tree with duplicates",
         [](const QString& d, int r) { return SaveHazardTree(makeTree(r, true), in(d, "dupl.tre")); }},
        {"ratings of duplicates",
         [](const QString& d, int r) {
             return keyed([&] {
                 IniFile(in(d, "dupl.dat")).writeString("2", "GefBeschreibung", QStringLiteral("doppelt %1").arg(r));
             });
         }},
        {"duplicate repair",
         [](const QString& d, int) {
             HazardTree tree = LoadHazardTree(in(d, "dupl.tre"));
             const QStringList dups = FindDuplicateNodeIds(tree);
             // With no duplicate ids left, which is the case after a completed repair, the path
             // reports success without writing.
             return dups.isEmpty() || RepairDuplicateNodeIds(tree, dups, in(d, "dupl.tre"));
         }},
        {"picture", [](const QString& d, int) { return Fs::writeAtomic(in(d, "bild.jpg"), jpegOfWidth(400)); }},
        {"picture shrink",
         [](const QString& d, int r) { return ShrinkJpegToWidth(in(d, "bild.jpg"), 64 + (r % 3) * 16); }},
        {"text module",
         [](const QString& d, int r) {
             return TextModules::write(in(d, "baustein.tbs"), QStringLiteral("Baustein %1\nzweite Zeile").arg(r));
         }},
    };
    return paths;
}

} // namespace velor::robustness

// Fuzz target of assessment loading and classification: the first input byte picks which
// file the rest is (tree or assessment file), the other file is a fixed small one, then
// the assessment is loaded and classified under every method.
#include "FuzzSupport.h"
#include "assessment/AssessmentFile.h"
#include "assessment/AssessmentLoader.h"
#include "assessment/Classification.h"

using namespace velor;

namespace {

const QByteArray kTree = "[~Baumknoten]\r\nanzahl=3\r\n0=101\r\n1=102\r\n2=103\r\n"
                         "[101]\r\ncaption=A\r\nlevel=0\r\n[102]\r\ncaption=B\r\nlevel=1\r\n"
                         "[103]\r\ncaption=C\r\nlevel=1\r\n";
const QByteArray kRatings = "[Kopfdaten]\r\nBewertung=1\r\n[102]\r\nzeile=1\r\nspalte=2\r\n"
                            "[103]\r\nseverity=3\r\nlikelihood=2\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    if (size < 1)
        return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    const bool ratingsFuzzed = data[0] & 1;
    const QString tre = fuzz::lay(QStringLiteral("AB12CD34.tre"), ratingsFuzzed ? kTree : rest);
    const QString dat = fuzz::lay(QStringLiteral("AB12CD34.dat"), ratingsFuzzed ? rest : kRatings);
    LoadedAssessment a = LoadAssessment(tre, dat);
    ReadAssessmentHeader(dat);
    for (int method = 0; method <= 3; ++method)
        ClassifyTree(method, a.tree);
    for (HazardNode* node : a.tree.nodes())
        if (node->data && node->id() > 0)
            ReadNodeRating(dat, node->id());
    return 0;
}

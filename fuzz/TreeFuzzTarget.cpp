// Fuzz target of tree loading: the index, the node sections, duplicate ids, and a save of
// what was loaded that must load again to the same number of nodes.
#include "FuzzSupport.h"
#include "assessment/DuplicateRepair.h"
#include "assessment/HazardTreeFile.h"

#include <cstdio>
#include <cstdlib>

using namespace velor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    TreeIndexIdsOf(bytes);
    const QString path = fuzz::lay(QStringLiteral("baum.tre"), bytes);
    HazardTree tree = LoadHazardTree(path);
    FindDuplicateNodeIds(tree);
    FindDuplicateNodeIds(path);
    ReadTreeIndexIds(path);
    const QString again = fuzz::workDir() + QStringLiteral("/wieder.tre");
    if (SaveHazardTree(tree, again)) {
        IniFile::dropCache();
        const HazardTree reloaded = LoadHazardTree(again);
        if (reloaded.size() != tree.size()) {
            std::fprintf(stderr, "saved tree of %d nodes loads as %d\n", tree.size(), reloaded.size());
            std::abort();
        }
    }
    return 0;
}

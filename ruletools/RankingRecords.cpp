/*
 * Copies the name before clearing, then finds the entry again by it to reach the file; the full
 * clear does this per index and ranks once at the end.
 */
#include "ruletools/RankingRecords.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"

#include <string>

void ClearCharacterRecord(CCharCatalog& catalog, int index)
{
    std::string name;
    // An index without a name ends here, before anything changes.
    if (!catalog.GetName(name, index))
        return;
    catalog.ClearRecord(index);
    const int found = catalog.Find(name);
    std::string path;
    if (found < 0 || !catalog.GetFileName(path, found))
        return;
    CPdatDoc doc;
    if (!doc.OpenChara(path, 1, 0))
        return;
    doc.ClearRecord();
    doc.SaveChara();
}

void ClearAllCharacterRecords(CCharCatalog& catalog)
{
    for (int i = 0; i < catalog.GetCount(); ++i)
        ClearCharacterRecord(catalog, i);
    catalog.AssignRanks();
}

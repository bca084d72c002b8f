/*
 * Works out which files go with a character and returns them as a plan, without removing anything.
 * PlanCharDeletion finds the entry, then adds face and voice files when asked to and when
 * SharedByAnother finds no other user of them.
 */
#include "chareditor/CharDeletion.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"

#include <algorithm>

namespace
{
bool UsesComputerFaces(const CCharCatalogEntry& entry) { return entry.Kind == CCharCatalogEntry::kComputer; }

// Whether a character other than `self`, and not one of those already deleted, names the same face
// (in the same face folder) or voice set.
bool SharedByAnother(const CCharCatalog& catalog, int self, bool face,
                     const std::vector<std::string>& deleted)
{
    // `self` must be a valid index, as own is used unchecked; PlanCharDeletion tests it first.
    const CCharCatalogEntry* own = catalog.GetEntry(self);
    for (int i = 0; i < catalog.GetCount(); ++i)
    {
        const CCharCatalogEntry* other = catalog.GetEntry(i);
        if (i == self || !other ||
            std::find(deleted.begin(), deleted.end(), other->CharaName) != deleted.end())
            continue;
        // A computer and a user character may both name face "A" without sharing it, as their
        // pictures lie in different folders. Voice sets have one common folder, so the name alone
        // decides.
        if (face ? other->FaceName == own->FaceName && UsesComputerFaces(*other) == UsesComputerFaces(*own)
                 : other->VoiceName == own->VoiceName)
            return true;
    }
    return false;
}
} // namespace

bool PlanCharDeletion(CharDeletionPlan& plan, const CCharCatalog& catalog, const std::string& name,
                      bool pictures, bool voices, const CharDeletionFolders& folders,
                      const std::vector<std::string>& deleted)
{
    plan = {};
    const int index = catalog.Find(name);
    const CCharCatalogEntry* entry = catalog.GetEntry(index);
    // A file title that is not plain rejects the whole plan, while such a face or voice name just
    // leaves those files out. The plan may be partly filled on false and must not be used then.
    if (index < 0 || !entry || !catalog.GetFileName(plan.charaFile, index) || !IsPlainName(entry->FileTitle))
        return false;
    plan.charaFile = ResolveFileCase(plan.charaFile);
    if (pictures && IsPlainName(entry->FaceName) && !SharedByAnother(catalog, index, true, deleted))
    {
        const std::string& folder = UsesComputerFaces(*entry) ? folders.computerFaces : folders.userFaces;
        // All three paths are listed without a check that the files exist, unlike the voice files.
        for (const char* extension : {".BMP", ".FGF", ".BAF"})
            plan.faceFiles.push_back(ResolveFileCase(folder + entry->FaceName + extension));
    }
    if (voices && IsPlainName(entry->VoiceName) && !SharedByAnother(catalog, index, false, deleted))
    {
        std::vector<std::string> names;
        if (CPdatDoc::ListVoiceFiles(names, folders.voices, entry->VoiceName))
        {
            for (const std::string& file : names)
                plan.voiceFiles.push_back(folders.voices + file);
        }
    }
    return true;
}

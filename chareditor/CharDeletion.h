#pragma once

#include <string>
#include <vector>

class CCharCatalog;

// The files that deleting a character removes: its character file, with pictures its face picture, face
// graphic and face archive, with voices its voice set's WAV files and speech-line file. Face and voice
// files that another character of the catalogue still names stay. Only plain names become paths.
struct CharDeletionPlan
{
    std::string charaFile;
    std::vector<std::string> faceFiles;  // BMP, FGF, BAF in that order
    std::vector<std::string> voiceFiles; // those that exist
};

struct CharDeletionFolders
{
    std::string userFaces;     // UFACE, with a trailing separator
    std::string computerFaces; // CFACE
    std::string voices;        // Voice
};

// false when the catalogue does not list the name or its file name cannot be formed. `deleted` names the
// characters whose files an earlier step of the same run removed: they no longer keep a shared face or
// voice set.
bool PlanCharDeletion(CharDeletionPlan& plan, const CCharCatalog& catalog, const std::string& name,
                      bool pictures, bool voices, const CharDeletionFolders& folders,
                      const std::vector<std::string>& deleted = {});

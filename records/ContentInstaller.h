#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Copies the built-in content of the read-only data folder (characters,
// faces, voices, effects, phrases, music and the logo video) into the user's
// data folder.
//
// Both folders keep a version marker in their System folder. When the
// user's marker is missing or holds an older version than the data folder's,
// every built-in file of UserData, System and Midi (and the logo video in
// the top folder) that the user's folders lack is copied, each through a
// temporary file renamed into place, and the marker is rewritten. No file is ever overwritten: characters
// carry the user's statistics. The marker also lists every file installed so far, so a built-in file that the
// user deleted (a character he removed) is not brought back, not even by a newer version; a newer version
// adds only its new files.
class CContentInstaller
{
public:
    static constexpr const char* kMarkerName = "CONTENT.VER";
    // The first line of a marker: this text, a blank and the version.
    static constexpr const char* kMarkerTag = "tilvar-content";

    struct Result
    {
        bool ok = true;
        bool updated = false;            // the user's marker was rewritten
        std::vector<std::string> copied; // paths relative to the folders, with "/"
        std::string error;               // the first failure
    };

    // dataDir: the read-only data folder; workDir: the user's data folder.
    static Result Install(const std::filesystem::path& dataDir, const std::filesystem::path& workDir);

    // The version of a marker file; -1 when there is none or it is not one.
    static int ReadVersion(const std::filesystem::path& marker);
};

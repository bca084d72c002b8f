#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform
{
class CSettingsStore;
}

// The program's data folders. The working folder W holds the data the user
// owns; the data disc D is the installed, read-only copy of the same tree that
// several readers fall back on when a file is not in W:
//
//   W = $TILVAR_HOME, else $XDG_DATA_HOME/tilvar, else ~/.local/share/tilvar
//   D = $TILVAR_DATA, else the source tree's data folder when the program runs
//       from its build folder, else <install prefix>/share/tilvar
//
// W and its subfolders are created on the first start; D is used only when its
// folder exists. Every folder text ends with "/".
class CDataFolders
{
public:
    // Finds the program folder, W and D, and creates W's folder tree.
    // false when the program folder or W cannot be had.
    bool CheckFolders();
    bool IsChecked() const { return m_checked; }

    std::string GetAppDir() const { return m_appDir; }
    std::string GetWorkDir() const { return m_workDir; }
    std::string GetSystemDir() const;
    // withoutSlash leaves out the final "/".
    std::string GetUserDataDir(bool withoutSlash = false) const;
    std::string GetUFaceDir() const;
    std::string GetCFaceDir() const;
    std::string GetVoiceDir() const;
    std::string GetBGDir() const;
    std::string GetMidiDir() const;

    // The data disc's folders; empty when there is no data disc.
    std::string GetDiscDir() const { return FindDataDisc(); }
    std::string GetDiscSystemDir() const;
    std::string GetDiscUserDataDir() const;
    std::string GetDiscUFaceDir() const;
    std::string GetDiscCFaceDir() const;
    std::string GetDiscVoiceDir() const;
    std::string GetDiscBGDir() const;

    // D when its folder exists now, else empty.
    std::string FindDataDisc() const;

    // The full path of a face picture: the user (UFACE) or computer (CFACE)
    // face folder of W first, then the same folder of D. The name must be a
    // plain file name (it comes from character files). false and an empty
    // path when neither holds it.
    bool FindFaceFile(std::string& path, const std::string& fileName, bool user) const;

    // The folder the table-background file dialog starts in; the program
    // folder at first.
    std::string GetLastBrowseDir() const { return m_lastBrowseDir; }
    void SetLastBrowseDir(const std::string& folder) { m_lastBrowseDir = folder; }

    // The install folder of an earlier edition (0-4) of the program, for the
    // yaku import: the default value of the edition's uninstall key in the
    // user settings, cut from the drive letter before its last ":" up to its
    // last "\". Empty when there is none.
    static std::string GetOldEditionDir(const platform::CSettingsStore& userSettings, int edition);
    // The uninstall key of an earlier edition, below HKCU.
    static std::string GetOldEditionKey(int edition);
    // The cut described above, on the text of an uninstall value.
    static std::string CutOldEditionDir(const std::string& uninstallText);

    // Subfolder names, as in W and D.
    static constexpr const char* kSystem = "System";
    static constexpr const char* kUserData = "UserData";
    static constexpr const char* kUFace = "UFACE";
    static constexpr const char* kCFace = "CFACE";
    static constexpr const char* kVoice = "Voice";
    static constexpr const char* kBG = "BG";
    static constexpr const char* kMidi = "Midi";
    // The logo video, in the top of W (and of D).
    static constexpr const char* kLogoVideo = "CVLOGO.AVI";

private:
    std::string DiscSub(const std::string& sub) const;

    bool m_checked = false;
    std::string m_appDir;
    std::string m_workDir;
    std::string m_lastBrowseDir;
    std::string m_discDir;
};

// The program's one set of data folders (set up by CheckFolders at start).
CDataFolders& GetDataFolders();

// true when path names an existing regular file.
bool FileExists(const std::string& path);

// The cause of a failed file operation as the program's messages name it (a
// full disk, no permission, a folder in the file's place), from the errno of
// the step that failed.
std::string DescribeFileError(int errorNumber);

// Whether the program writes files of this name in a data folder's own
// folders (its characters, games, records, logs, network files, installed
// content), so that a temporary file left for one is a leftover of its own.
bool IsOwnDataFileName(const std::string& name);
// Whether a name is one the network's password store gives its files.
bool IsPasswordStoreFileName(const std::string& name);
// Removes the temporary files of the program's own files that a program
// killed during a save left in the data folder work: in the folders the
// program writes to (work, System, UserData and its faces' and voices'
// folders, BG, Midi, the password store) and nowhere else. One whose file is
// missing and that holds what lastCopy accepts (a whole character) is that
// file's last copy and stays, as does a file that a save journal names
// (*kept gets a line for each). The number removed.
int RemoveOwnTemporaries(const std::filesystem::path& work,
                         bool (*lastCopy)(std::span<const uint8_t> bytes, std::string* identity) = nullptr,
                         std::vector<std::string>* kept = nullptr);

// Removes the temporary files that a program killed during a save left in the
// data folders (see RemoveOwnTemporaries, and the settings file's in
// settingsFolder when given), once a set of files it left half replaced in the
// UserData folder is finished; isSetTarget names the files such a set writes
// and isWhole tells a whole one of them and whose it is.
// A journal that cannot be used is moved aside and named on the standard
// error, and so is each file that stays because a journal names it. Run
// once at start-up, before anything is saved.
int RemoveStaleSaveTemporaries(bool (*isSetTarget)(const std::string& name),
                               const std::string& settingsFolder = {},
                               bool (*isWhole)(std::span<const uint8_t> bytes,
                                               std::string* identity) = nullptr);

// A plain file name stays inside the folder it is joined to: not empty, no
// "/", not "." or "..". Names that come from files or peers must be plain.
bool IsPlainFileName(const std::string& fileName);

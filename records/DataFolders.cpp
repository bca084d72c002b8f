/*
 * Works out where the program's folders are, hands out their paths as text, and clears up
 * temporary files left by interrupted saves. CheckFolders has to fill the members first; while the
 * working folder is unknown, the getters below it return empty texts. The disc getters ask the
 * disk again on each call, so a disc folder that appears or vanishes is noticed. The file-name
 * predicates go to the platform's clean-up function, to tell which leftovers belong to the
 * program. Callers share one instance through GetDataFolders, and the start-up clean-up reads its
 * folders from there.
 */
#include "records/DataFolders.h"

#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// A folder text with exactly one final "/".
std::string FolderText(const fs::path& folder)
{
    // "/usr//share/" becomes "/usr/share/", and the root stays "/". An empty path would also come
    // out as "/", so callers must test for one before they call.
    std::string text = folder.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text == "/" ? text : text + "/";
}

// A variable that is set but empty counts as unset, so the next rule gets its turn.
std::string EnvFolder(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] ? std::string(value) : std::string();
}

// The working folder by the rules of CDataFolders; empty when none.
fs::path WorkFolder()
{
    // A relative TILVAR_HOME is resolved against the current directory here, so a later change of
    // directory does not move the folder.
    std::error_code ec;
    const std::string home = EnvFolder("TILVAR_HOME");
    if (!home.empty())
        return fs::absolute(home, ec);
    const std::string dataHome = EnvFolder("XDG_DATA_HOME");
    // The XDG base directory rules tell programs to ignore a relative path in this variable; such
    // a value falls through to HOME.
    if (!dataHome.empty() && dataHome[0] == '/')
        return fs::path(dataHome) / "tilvar";
    const std::string userHome = EnvFolder("HOME");
    if (!userHome.empty())
        return fs::path(userHome) / ".local" / "share" / "tilvar";
    return {};
}

// Compares the path texts only and resolves no links. "/b/app" against "/b" gives "app" and is
// inside; "/c" gives "../c" and is not. The same folder gives "." and counts as inside, while a
// relative path against an absolute one gives an empty result and does not.
bool IsInside(const fs::path& inner, const fs::path& outer)
{
    const fs::path rel = inner.lexically_normal().lexically_relative(outer.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

// The data disc's folder by the rules of CDataFolders, whether it exists or not.
fs::path DiscFolder(const fs::path& appDir)
{
    std::error_code ec;
    const std::string data = EnvFolder("TILVAR_DATA");
    if (!data.empty())
        return fs::absolute(data, ec);
#if defined(TV_BUILD_DIR) && defined(TV_SOURCE_DATA_DIR)
    if (IsInside(appDir, TV_BUILD_DIR))
        return fs::path(TV_SOURCE_DATA_DIR);
#endif
#if defined(TV_INSTALL_DATA_FROM_PROGRAM)
    // An installed program finds the data folder of its own prefix, wherever
    // the prefix was put at install time.
    const fs::path beside = (appDir / TV_INSTALL_DATA_FROM_PROGRAM).lexically_normal();
    // Only an existing folder wins here; otherwise the choice falls through to the folder fixed at
    // build time, if there is one.
    if (fs::is_directory(beside, ec))
        return beside;
#endif
#if defined(TV_INSTALL_DATA_DIR)
    return fs::path(TV_INSTALL_DATA_DIR);
#else
    (void)appDir;
    return {};
#endif
}
} // namespace

bool CDataFolders::CheckFolders()
{
    std::error_code ec;
    // On Linux this link names the running program's own file, so the result depends neither on
    // the current directory nor on how the program was called.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return false;
    m_appDir = FolderText(exe.parent_path());

    const fs::path work = WorkFolder();
    if (work.empty())
        return false;
    // The outcome of the creation is not looked at, because is_directory decides: it accepts a
    // folder that was there before and refuses a file in its place.
    fs::create_directories(work, ec);
    if (!fs::is_directory(work, ec))
        return false;
    m_workDir = FolderText(work);
    // The folder tree is made on the first start; a subfolder that cannot be
    // made shows up later as the file that cannot be written there.
    for (const fs::path& sub : {fs::path(kSystem), fs::path(kUserData) / kUFace, fs::path(kUserData) / kCFace,
                                fs::path(kUserData) / kVoice, fs::path(kBG), fs::path(kMidi)})
        fs::create_directories(work / sub, ec);

    const fs::path disc = DiscFolder(m_appDir);
    // Kept even when the folder does not exist at the moment, since FindDataDisc tests it at each
    // use. The empty case must bypass FolderText, which would turn it into "/".
    m_discDir = disc.empty() ? std::string() : FolderText(disc);
    m_lastBrowseDir = m_appDir;
    // Set last, so a first call that fails leaves IsChecked false although m_appDir may already be
    // filled.
    m_checked = true;
    return true;
}

// Without a working folder the text must be empty: a bare "System/" would name a folder below the
// current directory. The getters that follow keep the same rule.
std::string CDataFolders::GetSystemDir() const
{
    return m_workDir.empty() ? std::string() : m_workDir + kSystem + "/";
}

std::string CDataFolders::GetUserDataDir(bool withoutSlash) const
{
    if (m_workDir.empty())
        return {};
    return m_workDir + kUserData + (withoutSlash ? "" : "/");
}

std::string CDataFolders::GetUFaceDir() const
{
    // The test is repeated here because GetUserDataDir would return an empty text and leave
    // "UFACE/", a relative path.
    return m_workDir.empty() ? std::string() : GetUserDataDir() + kUFace + "/";
}

std::string CDataFolders::GetCFaceDir() const
{
    return m_workDir.empty() ? std::string() : GetUserDataDir() + kCFace + "/";
}

std::string CDataFolders::GetVoiceDir() const
{
    return m_workDir.empty() ? std::string() : GetUserDataDir() + kVoice + "/";
}

std::string CDataFolders::GetBGDir() const
{
    return m_workDir.empty() ? std::string() : m_workDir + kBG + "/";
}

std::string CDataFolders::GetMidiDir() const
{
    return m_workDir.empty() ? std::string() : m_workDir + kMidi + "/";
}

std::string CDataFolders::FindDataDisc() const
{
    std::error_code ec;
    if (m_discDir.empty() || !fs::is_directory(m_discDir, ec))
        return {};
    return m_discDir;
}

// Joins a subfolder to the disc folder only when that exists, so an empty result means no disc and
// never a relative path.
std::string CDataFolders::DiscSub(const std::string& sub) const
{
    const std::string disc = FindDataDisc();
    return disc.empty() ? std::string() : disc + sub;
}

std::string CDataFolders::GetDiscSystemDir() const { return DiscSub(std::string(kSystem) + "/"); }

std::string CDataFolders::GetDiscUserDataDir() const { return DiscSub(std::string(kUserData) + "/"); }

std::string CDataFolders::GetDiscUFaceDir() const
{
    return DiscSub(std::string(kUserData) + "/" + kUFace + "/");
}

std::string CDataFolders::GetDiscCFaceDir() const
{
    return DiscSub(std::string(kUserData) + "/" + kCFace + "/");
}

std::string CDataFolders::GetDiscVoiceDir() const
{
    return DiscSub(std::string(kUserData) + "/" + kVoice + "/");
}

std::string CDataFolders::GetDiscBGDir() const { return DiscSub(std::string(kBG) + "/"); }

bool CDataFolders::FindFaceFile(std::string& path, const std::string& fileName, bool user) const
{
    path.clear();
    // Checked before any joining, as a name such as "../x" would lead out of the face folders.
    if (!IsPlainFileName(fileName))
        return false;
    // The working folder comes first, so a user's picture hides the disc's picture of the same
    // name. An empty folder text is skipped, or the name would be looked up in the current
    // directory.
    for (const std::string& folder :
         {user ? GetUFaceDir() : GetCFaceDir(), user ? GetDiscUFaceDir() : GetDiscCFaceDir()})
    {
        if (!folder.empty() && FileExists(folder + fileName))
        {
            path = folder + fileName;
            return true;
        }
    }
    return false;
}

// Editions count from 0 but the key counts from 1, so edition 0 gives "1.0" and edition 4 gives
// "5.0"; others give an empty key.
std::string CDataFolders::GetOldEditionKey(int edition)
{
    if (edition < 0 || edition > 4)
        return {};
    return "Software\\Corvandel\\TILVAR\\" + std::to_string(edition + 1) + ".0\\Uninstall";
}

std::string CDataFolders::CutOldEditionDir(const std::string& uninstallText)
{
    const std::size_t colon = uninstallText.rfind(':');
    const std::size_t slash = uninstallText.rfind('\\');
    if (colon == std::string::npos || colon == 0 || slash == std::string::npos || slash < colon)
        return {};
    return uninstallText.substr(colon - 1, slash - (colon - 1));
}

std::string CDataFolders::GetOldEditionDir(const platform::CSettingsStore& userSettings, int edition)
{
    // The value was read into a 2048-byte buffer; a longer one is not read.
    constexpr std::size_t kMaxValue = 2047;
    const std::string key = GetOldEditionKey(edition);
    if (key.empty())
        return {};
    const std::optional<std::string> text = userSettings.ReadString(key, "");
    if (!text || text->size() > kMaxValue)
        return {};
    return CutOldEditionDir(*text);
}

// Built on the first call and then shared; its paths are of use only after CheckFolders has
// succeeded on it.
CDataFolders& GetDataFolders()
{
    static CDataFolders folders;
    return folders;
}

// Links are followed, so a link to a regular file counts; a folder or a failed query gives false.
bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// A zero byte is refused because the system's file calls end a name there, so the name opened
// would differ from the name checked.
bool IsPlainFileName(const std::string& fileName)
{
    return !fileName.empty() && fileName != "." && fileName != ".." &&
           fileName.find('/') == std::string::npos && fileName.find('\0') == std::string::npos;
}

// 0 has a case of its own because strerror would describe it as success, which misleads after a
// failed operation.
std::string DescribeFileError(int errorNumber)
{
    switch (errorNumber)
    {
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空き容量が足りません";
    case EACCES:
    case EPERM:
        return "アクセスが許可されていません";
    case EROFS:
        return "読み取り専用の場所です";
    case EISDIR:
        return "同じ名前のフォルダーがあります";
    case ENOENT:
    case ENOTDIR:
        return "フォルダーが見つかりません";
    case ELOOP:
        return "リンクが循環しています";
    case 0:
        return "原因は不明です";
    default:
        return std::strerror(errorNumber);
    }
}

bool IsOwnDataFileName(const std::string& name)
{
    // Characters, games, rules, yaku and records, logs, the network's host
    // files, voices, faces, pictures, music and the built-in content's
    // marker; the seats' save journal and the network's keys.
    static const char* const kExtensions[] = {"KCC", "KUC", "TVG", "KRF", "LRF", "KYD", "YMD",
                                              "DAT", "LOG", "HIF", "PAF", "SDF", "BMP", "FGF",
                                              "BAF", "KSF", "VER", "WAV", "MID", "AVI"};
    // These names are matched whole and in exact letter case, ahead of the extension test, which
    // none of them would pass.
    static const char* const kNames[] = {"tilvar-save.journal", "host-identity", "known-hosts", "key"};
    for (const char* own : kNames)
        if (name == own)
            return true;
    // Only the text after the last dot counts, so "a.b.kcc" is judged as "KCC". A name whose only
    // dot comes first, such as ".LOG", is refused.
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string extension = name.substr(dot + 1);
    // Converts ASCII letters by hand, so the result does not change with the locale.
    for (char& c : extension)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const char* own : kExtensions)
        if (extension == own)
            return true;
    return false;
}

bool IsPasswordStoreFileName(const std::string& name)
{
    // The store names a player's file by the name's bytes in hexadecimal.
    return !name.empty() && name.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

int RemoveOwnTemporaries(const std::filesystem::path& work, platform::FileSetContentCheck lastCopy,
                         std::vector<std::string>* kept)
{
    // An empty path would turn the subfolders into relative ones and send the removal into the
    // current directory.
    if (work.empty())
        return 0;
    int removed = 0;
    // The empty first entry stands for work itself.
    for (const fs::path& sub :
         {fs::path(), fs::path(CDataFolders::kSystem), fs::path(CDataFolders::kUserData),
          fs::path(CDataFolders::kUserData) / CDataFolders::kUFace,
          fs::path(CDataFolders::kUserData) / CDataFolders::kCFace,
          fs::path(CDataFolders::kUserData) / CDataFolders::kVoice, fs::path(CDataFolders::kBG),
          fs::path(CDataFolders::kMidi)})
        removed += platform::RemoveStaleTemporaries(work / sub, IsOwnDataFileName, lastCopy, kept);
    // The password store needs its own name test: its names have no extension, and in the other
    // folders a test for hexadecimal digits would also claim a stranger's file called "cafe".
    return removed + platform::RemoveStaleTemporaries(work / CDataFolders::kUserData / "net-passwords",
                                                      IsPasswordStoreFileName, nullptr, kept);
}

namespace
{
// The settings files, the key the network's secrets are sealed with, and the
// trial file the store writes to learn why a save failed.
bool IsOwnSettingsFileName(const std::string& name)
{
    return name == platform::UserSettingsFile().filename().string() ||
           name == platform::MachineSettingsFile().filename().string() ||
           name == platform::UserKeyFile().filename().string() || name == "tilvar-probe";
}
} // namespace

// Works on the shared folders, so CheckFolders must have run; before that both folder texts are
// empty and only settingsFolder is cleaned.
int RemoveStaleSaveTemporaries(bool (*isSetTarget)(const std::string& name),
                               const std::string& settingsFolder, platform::FileSetContentCheck isWhole)
{
    const CDataFolders& folders = GetDataFolders();
    // A set of character files that a killed program left half replaced is
    // finished first: its temporary files are part of it.
    if (!folders.GetUserDataDir().empty())
    {
        std::string note;
        platform::CompleteFileSets(folders.GetUserDataDir(), isSetTarget, &note, isWhole);
        if (!note.empty())
            std::fprintf(stderr, "tilvar: %s\n", note.c_str());
    }
    std::vector<std::string> kept;
    int removed = RemoveOwnTemporaries(folders.GetWorkDir(), isWhole, &kept);
    if (!settingsFolder.empty())
        removed += platform::RemoveStaleTemporaries(settingsFolder, IsOwnSettingsFileName, nullptr, &kept,
                                                    platform::LeftoverForms::SavesAndSettingsCopies);
    for (const std::string& line : kept)
        std::fprintf(stderr, "tilvar: %s\n", line.c_str());
    return removed;
}

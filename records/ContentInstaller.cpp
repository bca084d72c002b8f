/*
 * Brings built-in files from a source folder into the user's folder, steered by two small marker
 * files. Install reads both through ReadMarker and stops unless the source's version is the higher
 * one; otherwise it lists the candidates, copies those that are neither present nor recorded, and
 * writes the user's marker last. That marker is the only state carried from one run to the next,
 * so a file has to be recorded once it is dealt with, and the version may advance only after a run
 * without failures.
 */
#include "records/ContentInstaller.h"

#include "platform/SafeFile.h"
#include "records/DataFolders.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

// A marker is a few lines; a built-in file is a few megabytes at most.
constexpr std::size_t kMaxMarkerBytes = 1u << 20;
constexpr std::size_t kMaxContentFile = 64u << 20;

struct Marker
{
    // -1 is below every version ReadMarker accepts, so a missing user marker loses even to a
    // source version of 0.
    int version = -1;
    std::set<std::string> installed;
};

// A failure before the version is stored returns the default Marker, so callers see -1 with an
// empty list.
Marker ReadMarker(const fs::path& path)
{
    Marker m;
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileContents(path, kMaxMarkerBytes, bytes))
        return m;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string tag;
    std::string number;
    if (!(in >> tag >> number) || tag != CContentInstaller::kMarkerTag)
        return m;
    int v = -1;
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "12b"; a number too large for int is refused through ec.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (ec != std::errc() || end != number.data() + number.size() || v < 0)
        return m;
    m.version = v;
    // The first getline gives the rest of the version line, which is empty in a marker from
    // WriteMarker and is dropped. Whole lines are read so that paths with blanks stay in one
    // piece.
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            m.installed.insert(line);
    return m;
}

bool WriteMarker(const fs::path& path, int version, const std::set<std::string>& installed,
                 std::string& error)
{
    std::string text = std::string(CContentInstaller::kMarkerTag) + " " + std::to_string(version) + "\n";
    for (const std::string& f : installed)
        text += f + "\n";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return platform::ReplaceFileContents(path, bytes, &error);
}

// The regular files below a folder of the data folder, as relative paths with "/".
void ListFiles(const fs::path& root, const std::string& sub, std::vector<std::string>& out)
{
    std::error_code ec;
    const fs::path folder = root / sub;
    if (!fs::is_directory(folder, ec))
        return;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        // Taken relative to root, not to folder, so the subfolder stays in the text and Install
        // can join it to either tree.
        out.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
}
} // namespace

int CContentInstaller::ReadVersion(const fs::path& marker) { return ReadMarker(marker).version; }

CContentInstaller::Result CContentInstaller::Install(const fs::path& dataDir, const fs::path& workDir)
{
    Result r;
    const fs::path dataMarker = dataDir / CDataFolders::kSystem / kMarkerName;
    const fs::path userMarker = workDir / CDataFolders::kSystem / kMarkerName;
    const Marker available = ReadMarker(dataMarker);
    if (available.version < 0)
        return r; // a data folder without built-in content: nothing to install
    Marker user = ReadMarker(userMarker);
    if (user.version >= available.version)
        return r;

    std::vector<std::string> files;
    for (const char* sub : {CDataFolders::kUserData, CDataFolders::kSystem, CDataFolders::kMidi})
        ListFiles(dataDir, sub, files);
    // The logo video lies in the top of the working folder, beside the folders.
    std::error_code rootEc;
    if (fs::is_regular_file(dataDir / CDataFolders::kLogoVideo, rootEc))
        files.emplace_back(CDataFolders::kLogoVideo);
    // Directory order is unspecified; sorting makes the copied list and the first reported error
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const std::string& rel : files)
    {
        // System is among the listed folders. On a first install, copying its marker like other
        // files would announce the new version before all the files had arrived.
        if (fs::path(rel).filename() == kMarkerName)
            continue;
        const fs::path target = workDir / rel;
        std::error_code ec;
        const bool present = fs::exists(target, ec);
        if (present || user.installed.count(rel) != 0)
        {
            // Kept as the user has it, or deleted by the user: either way his.
            user.installed.insert(rel);
            continue;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        fs::create_directories(target.parent_path(), ec);
        if (!platform::ReadFileContents(dataDir / rel, kMaxContentFile, bytes, &error) ||
            !platform::ReplaceFileContents(target, bytes, &error))
        {
            // The marker is left as it was, so the next start tries again.
            r.ok = false;
            if (r.error.empty())
                r.error = rel + ": " + error;
            continue;
        }
        user.installed.insert(rel);
        r.copied.push_back(rel);
    }
    // Files copied before a failure are not lost: the next run finds them present and records them
    // then.
    if (!r.ok)
        return r;
    std::error_code ec;
    fs::create_directories(userMarker.parent_path(), ec);
    std::string error;
    if (!WriteMarker(userMarker, available.version, user.installed, error))
    {
        r.ok = false;
        r.error = userMarker.string() + ": " + error;
        return r;
    }
    r.updated = true;
    return r;
}

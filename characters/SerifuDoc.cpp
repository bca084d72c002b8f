/*
 * Keeps the speech-line sets in memory and moves them between files and two catalogues, local and
 * disc. LoadImage and StoreImage are mirror images: both walk the lines through
 * ForEachLineInFileOrder, so the order read and the order written cannot drift apart. A folder
 * scan opens each file through OnOpenDocument and copies m_current into the catalogue, so scanning
 * overwrites whatever the current set held. Text is CP932 in the file and UTF-8 in memory. Lookups
 * by title search the local catalogue alone.
 */
#include "characters/SerifuDoc.h"

#include "characters/ArchiveString.h"
#include "characters/CharMessages.h"
#include "characters/PdatDoc.h"
#include "platform/ByteIO.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "records/DataFolders.h"

#include <memory>

namespace
{
// The ten-line events in file order, then the three-line ones.
constexpr int kTenLineKinds[] = {0, 1, 2, 5, 6, 8, 9, 10, 11, 12};
constexpr int kThreeLineKinds[] = {3, 4, 7};

void ReportUnreadable(const std::string& path)
{
    GetCharMessages().ShowMessage(charmsg::kOwnText, charmsg::Format(charmsg::kSpeechFileFailedText, path),
                                  CCharMessages::Icon::Exclamation);
}

// Visits the 459 lines of a set in file order.
template <class Set, class F> void ForEachLineInFileOrder(Set& set, F f)
{
    for (int i = 0; i < CSerifuSet::kMaxEventLines; ++i)
    {
        for (const int kind : kTenLineKinds)
            f(set.EventLines[static_cast<std::size_t>(kind)][static_cast<std::size_t>(i)]);
    }
    // Another 3 x 3 = 9 texts. Slots 3 to 9 of these kinds exist in the array but have no place in
    // the file.
    for (int i = 0; i < 3; ++i)
    {
        for (const int kind : kThreeLineKinds)
            f(set.EventLines[static_cast<std::size_t>(kind)][static_cast<std::size_t>(i)]);
    }
    for (int row = 0; row < CSerifuSet::kSituationRows; ++row)
    {
        for (int column = 0; column < CSerifuSet::kSituationColumns; ++column)
        {
            // The table runs fastest: the seven tables' texts for one row and column lie side by
            // side, 5 x 10 x 7 = 350 texts in all. Row 2, column 3 is index 23 in each table.
            for (int table = 0; table < CSerifuSet::kSituationTables; ++table)
                f(set.SituationLines[static_cast<std::size_t>(table)]
                                    [static_cast<std::size_t>(row * CSerifuSet::kSituationColumns + column)]);
        }
    }
}
} // namespace

// ---- a set

int CSerifuSet::EventLineCount(int kind)
{
    if (kind == 3 || kind == 4 || kind == 7)
        return 3;
    // The 0 for an unknown kind makes GetEventLine refuse every line number before the kind is
    // used as an index.
    return kind >= 0 && kind < kEventKinds ? kMaxEventLines : 0;
}

void CSerifuSet::Clear()
{
    Title.clear();
    Name.clear();
    Description.clear();
    MinAge = MaxAge = Sex = 0;
    for (auto& lines : EventLines)
        lines.fill(std::string());
    for (auto& lines : SituationLines)
        lines.fill(std::string());
}

// ---- the file

bool CSerifuDoc::LoadImage(std::span<const uint8_t> bytes, const std::string& path)
{
    platform::CByteReader in(bytes);
    auto set = std::make_unique<CSerifuSet>();
    set->Title = FileTitleOf(path);
    auto readText = [&in](std::string& text)
    {
        std::string raw;
        ReadArchiveString(in, raw);
        text = platform::ToUtf8(raw);
    };
    readText(set->Name);
    readText(set->Description);
    set->MinAge = in.I32();
    set->MaxAge = in.I32();
    set->Sex = in.I32();
    ForEachLineInFileOrder(*set, readText);
    // One check after all the reads is enough, because everything so far went into the separate
    // set and m_current is still untouched.
    if (!in.Ok())
        return false;
    // The title has to be copied before the move, which may leave set->Title empty.
    m_fileTitle = set->Title;
    m_current = std::move(*set);
    return true;
}

std::vector<uint8_t> CSerifuDoc::StoreImage() const
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    auto writeText = [&out](const std::string& text) { WriteArchiveString(out, platform::ToCp932(text)); };
    // The title is not stored; LoadImage takes it from the file name, so renaming a file renames
    // its set.
    writeText(m_current.Name);
    writeText(m_current.Description);
    out.I32(m_current.MinAge);
    out.I32(m_current.MaxAge);
    out.I32(m_current.Sex);
    ForEachLineInFileOrder(m_current, writeText);
    return bytes;
}

bool CSerifuDoc::OnOpenDocument(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileContents(path, kMaxFileSize, bytes) || !LoadImage(bytes, path))
    {
        // A set is never left holding the lines of the file read before.
        m_current.Clear();
        ReportUnreadable(path);
        return false;
    }
    return true;
}

bool CSerifuDoc::OnSaveDocument(const std::string& path)
{
    if (!platform::ReplaceFileContents(path, StoreImage()))
    {
        GetCharMessages().ShowMessage(charmsg::kWriteFailed, charmsg::kWriteFailedText,
                                      CCharMessages::Icon::None);
        return false;
    }
    // Reached only after a successful write, so a failed save keeps the earlier file title.
    m_fileTitle = FileTitleOf(path);
    return true;
}

// ---- the catalogues

void CSerifuDoc::LoadCatalog(bool useDisc)
{
    m_local.clear();
    m_disc.clear();
    // Matters when no file is found; otherwise the scans below leave the last file read in the
    // current set, or an empty set if that file failed.
    ClearSet();
    ScanFolder(0);
    m_discFlag = useDisc;
    if (useDisc)
        ScanFolder(1);
}

bool CSerifuDoc::ScanFolder(int which)
{
    const CDataFolders& folders = GetDataFolders();
    const std::string folder = which == 0 ? folders.GetVoiceDir() : folders.GetDiscVoiceDir();
    std::vector<CSerifuSet>& sets = which == 0 ? m_local : m_disc;
    if (folder.empty())
    {
        sets.clear();
        return false;
    }
    return ScanFolderInto(folder, sets);
}

bool CSerifuDoc::ScanFolderInto(const std::string& folder, std::vector<CSerifuSet>& sets)
{
    sets.clear();
    // File names are appended directly, so "Voice" becomes "Voice/" while "Voice/" stays as it is.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::vector<std::string> names = ListFilesWithExtension(dir, "sdf");
    for (const std::string& name : names)
    {
        // The length counts CP932 bytes, not the UTF-8 bytes in memory: two kanji, one letter and
        // ".sdf" make 4 + 1 + 4 = 9 and pass, though UTF-8 needs 11.
        if (platform::Cp932Length(name) > kMaxFileNameLength)
            continue;
        if (OnOpenDocument(dir + name))
            sets.push_back(m_current);
    }
    // Tells whether files matched, not whether sets were loaded: a folder with nothing but
    // unreadable files still gives true.
    return !names.empty();
}

// The pointer leads into m_local and is valid only until that catalogue is rebuilt.
const CSerifuSet* CSerifuDoc::FindSet(const std::string& title) const
{
    for (const CSerifuSet& set : m_local)
    {
        if (set.Title == title)
            return &set;
    }
    return nullptr;
}

bool CSerifuDoc::GetEventLine(std::string& out, const std::string& title, int kind, int line) const
{
    const CSerifuSet* set = FindSet(title);
    if (!set || line < 0 || line >= CSerifuSet::EventLineCount(kind))
        return false;
    out = set->EventLines[static_cast<std::size_t>(kind)][static_cast<std::size_t>(line)];
    return true;
}

bool CSerifuDoc::GetSituationLine(std::string& out, const std::string& title, int table, int row,
                                  int line) const
{
    const CSerifuSet* set = FindSet(title);
    if (!set || table < 0 || table >= CSerifuSet::kSituationTables || row < 0 ||
        row >= CSerifuSet::kSituationRows || line < 0 || line >= CSerifuSet::kSituationColumns)
        return false;
    out = set->SituationLines[static_cast<std::size_t>(table)]
                             [static_cast<std::size_t>(row * CSerifuSet::kSituationColumns + line)];
    return true;
}

CSerifuDoc& GetSerifuDoc()
{
    static CSerifuDoc doc;
    return doc;
}

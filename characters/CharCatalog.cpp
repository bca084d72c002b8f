/*
 * Reads the character files of a folder through a CPdatDoc into summary entries and answers
 * lookups, sorted lists and column texts from those entries without opening the files again.
 * LoadFolder fills m_entries by way of Insert and SetFromDoc, then has AssignRanks order and rank
 * them. SelectKind and Sort reorder m_entries itself, and the view is simply its first m_viewCount
 * entries, so an index holds only until the next sort, selection or load. The counts per kind are
 * kept beside the vector and must change together with it, as Insert and Update do.
 */
#include "characters/CharCatalog.h"

#include "characters/CharMessages.h"
#include "characters/NumberFormat.h"
#include "characters/PdatDoc.h"
#include "platform/Cp932.h"
#include "records/DataFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <unistd.h>
#include <utility>

namespace
{
// The outcome of comparing the entry at an earlier position with a later one.
struct Order
{
    enum What
    {
        Tie,      // decided by name
        Signed,   // r, read with the descending flag
        Exchange, // the later entry goes first, whatever the flag
        Keep,     // the earlier entry stays first, whatever the flag
    };
    What what = Tie;
    int64_t r = 0;
};

// A difference of 0 becomes a Tie, so that equal keys go on to the comparison by name in
// ShouldExchange.
Order Signed(int64_t r) { return r == 0 ? Order{} : Order{Order::Signed, r}; }

// Quotients num / den compared at growing scales until they differ; an entry
// with nothing to divide by counts as smaller than any with a value. Larger
// quotients come first with the descending flag clear.
Order CompareQuotients(int64_t numA, int64_t denA, int64_t numB, int64_t denB, int64_t firstScale,
                       int64_t lastScale)
{
    if (denA == 0 && denB == 0)
        return {};
    // r > 0 asks for an exchange while the descending flag is clear, so an entry without a
    // denominator then moves behind. With the flag set it goes first.
    if (denA == 0)
        return {Order::Signed, 1};
    if (denB == 0)
        return {Order::Signed, -1};
    // Scaling up separates quotients that integer division makes equal at first. 1/3 against
    // 3333/10000 gives 3333 for both at scale 10,000, but 33333 and 33330 at 100,000, so r is -3
    // and the first stays ahead with the flag clear. Quotients still equal at lastScale count as a
    // tie.
    for (int64_t scale = firstScale; scale <= lastScale; scale *= 10)
    {
        // The callers pass 32-bit totals and scales up to 1,000,000,000, so a product stays below
        // about 2.2e18 and fits in 64 bits.
        const int64_t a = numA * scale / denA;
        const int64_t b = numB * scale / denB;
        if (a != b)
            return {Order::Signed, b - a};
    }
    return {};
}

int CompareNames(const CCharCatalogEntry& a, const CCharCatalogEntry& b)
{
    // std::string compares chars as unsigned bytes, so this is the byte order of the CP932 names,
    // not of their UTF-8 forms.
    return a.NameKey.compare(b.NameKey);
}

bool ShouldExchange(const Order& order, const CCharCatalogEntry& a, const CCharCatalogEntry& b,
                    bool descending)
{
    switch (order.what)
    {
    case Order::Exchange:
        return true;
    case Order::Keep:
        return false;
    case Order::Signed:
        // The flag turns round this case alone; Exchange, Keep and the order by name in a tie
        // ignore it. A zero r does not exchange in either direction.
        return descending ? order.r < 0 : order.r > 0;
    case Order::Tie:
        break;
    }
    // Names ascend in a tie even in a descending list. Equal names return false, so identical
    // entries are not swapped.
    return CompareNames(a, b) > 0;
}

Order SortOrder(const CCharCatalogEntry& a, const CCharCatalogEntry& b, int key, bool playedFirst)
{
    if (playedFirst)
    {
        const bool aPlayed = a.Games != 0;
        const bool bPlayed = b.Games != 0;
        // Two characters without games are ordered by name, whatever key was asked for.
        if (!aPlayed && !bPlayed)
            return {};
        // Keep and Exchange rather than a signed result hold the characters without games at the
        // end in descending lists too.
        if (aPlayed != bPlayed)
            return {aPlayed ? Order::Keep : Order::Exchange, 0};
    }
    switch (key)
    {
    case CCharCatalog::kSortByRank:
        if (a.Rank == 0 && b.Rank == 0)
            return {};
        // Rank 0 means no rank, not a rank better than 1, so it goes behind every real rank in
        // both directions.
        if (a.Rank == 0)
            return {Order::Exchange, 0};
        if (b.Rank == 0)
            return {Order::Keep, 0};
        // Plain differences put the smaller value first with the flag clear, the reverse of the
        // quotient keys below. Widening to 64 bits before subtracting keeps extreme values from
        // overflowing.
        return Signed(int64_t{a.Rank} - b.Rank);
    case CCharCatalog::kSortByName:
        return Signed(CompareNames(a, b));
    case CCharCatalog::kSortByKind:
        return Signed(int64_t{a.Kind} - b.Kind);
    case CCharCatalog::kSortByRating:
        return Signed(int64_t{a.Rating} - b.Rating);
    case CCharCatalog::kSortByAverageScore:
        return CompareQuotients(a.ScoreSum, a.Games, b.ScoreSum, b.Games, 100, 10'000'000);
    case CCharCatalog::kSortByGames:
        return Signed(int64_t{a.Games} - b.Games);
    case CCharCatalog::kSortByWinRate:
        return CompareQuotients(a.Wins, a.Hands, b.Wins, b.Hands, 10'000, 1'000'000'000);
    case CCharCatalog::kSortByTenpaiRate:
        return CompareQuotients(a.DrawTenpai, a.Draws, b.DrawTenpai, b.Draws, 10'000, 1'000'000'000);
    case CCharCatalog::kSortByDealInRate:
        return CompareQuotients(a.DealIns, a.Hands, b.DealIns, b.Hands, 10'000, 1'000'000'000);
    default:
        // An unknown key is a tie throughout, which leaves a list ordered by name.
        return {};
    }
}

// The counterpart of SortOrder for the entries SelectKind has gathered. It has its own key
// numbers, so a SortKey must not be passed here: 1 is the rating here but the name there.
Order KindOrder(const CCharCatalogEntry& a, const CCharCatalogEntry& b, int key)
{
    switch (key)
    {
    case CCharCatalog::kKindByName:
        return Signed(CompareNames(a, b));
    case CCharCatalog::kKindByRating:
        return Signed(int64_t{a.Rating} - b.Rating);
    case CCharCatalog::kKindByAverageScore:
        return CompareQuotients(a.ScoreSum, a.Games, b.ScoreSum, b.Games, 100, 10'000'000);
    case CCharCatalog::kKindByGames:
        return Signed(int64_t{a.Games} - b.Games);
    case CCharCatalog::kKindBySex:
        return Signed(int64_t{a.Sex} - b.Sex);
    case CCharCatalog::kKindByAge:
        return Signed(int64_t{a.Age} - b.Age);
    case CCharCatalog::kKindByRiichiLevel:
        return Signed(int64_t{a.RiichiLevel} - b.RiichiLevel);
    case CCharCatalog::kKindByCallLevel:
        return Signed(int64_t{a.CallLevel} - b.CallLevel);
    case CCharCatalog::kKindByCautionLevel:
        return Signed(int64_t{a.CautionLevel} - b.CautionLevel);
    default:
        return {};
    }
}

// The exchange sort of the lists: every later entry is compared with the one
// now at each position.
template <class Compare>
void ExchangeSort(std::vector<CCharCatalogEntry>& entries, int n, bool descending, Compare compare)
{
    // After the inner loop has run, position i holds its final entry. n may be smaller than the
    // vector, in which case the entries from n on are not touched; it must not be larger. The work
    // grows with the square of n.
    for (int i = 0; i < n; ++i)
    {
        for (int j = i + 1; j < n; ++j)
        {
            // Both references are taken anew in each step, and after a swap a names the entry just
            // moved to position i, which the next j is then compared with.
            CCharCatalogEntry& a = entries[static_cast<std::size_t>(i)];
            CCharCatalogEntry& b = entries[static_cast<std::size_t>(j)];
            if (ShouldExchange(compare(a, b), a, b, descending))
                std::swap(a, b);
        }
    }
}

std::string RateText(int64_t numerator, int64_t denominator)
{
    // No hands or draws yet gives an empty text rather than a rate of zero.
    if (denominator == 0)
        return {};
    // The rate in hundredths of a percent, cut off, not rounded: 1 of 3 gives 3333, which is
    // passed on as 33 and 33.
    const int64_t q = numerator * 10000 / denominator;
    return FormatFixed2(static_cast<int>(q / 100), static_cast<int>(q % 100));
}

std::string WithSlash(const std::string& folder)
{
    // An empty folder stays empty; adding a slash would turn it into the root folder.
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

// Why a character file could not be opened, as the messages say it.
std::string UnreadableCharaReason(const std::string& path)
{
    std::error_code ec;
    // status follows links, so a link without a target looks like a missing file here. ENOENT and
    // ENOTDIR therefore pass the next check and are sorted out further down.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A link that loops, a folder that may not be searched.
    if (ec && ec.value() != ENOENT && ec.value() != ENOTDIR)
        return DescribeFileError(ec.value());
    if (std::filesystem::is_directory(status))
        return "フォルダーです";
    // symlink_status looks at the link itself, which tells a dangling link from a name that is
    // simply gone. This must come before the test for a regular file, which would also catch it.
    if (!std::filesystem::exists(status) &&
        std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
        return "リンク先がありません";
    if (!std::filesystem::is_regular_file(status))
        return "通常のファイルではありません";
    if (::access(path.c_str(), R_OK) != 0)
        return "読み取りが許可されていません";
    if (std::filesystem::file_size(path, ec) > CPdatDoc::kMaxFileSize)
        return "大きすぎます";
    // The file itself gave no reason, so its content is what remains.
    return "壊れているか、キャラクターファイルではありません";
}
} // namespace

// ---- entries

int CCharCatalogEntry::SetFromDoc(const CPdatDoc& doc)
{
    // The checks come before the first assignment, so a refused record leaves the entry as it was.
    // The limits count CP932 bytes, not UTF-8 bytes: a kanji takes two there and three in UTF-8.
    if (platform::Cp932Length(doc.GetFileTitle()) > CPdatDoc::kFileTitleMax ||
        platform::Cp932Length(doc.GetCharaName()) > CPdatDoc::kCharaNameMax ||
        platform::Cp932Length(doc.GetFaceName()) > CPdatDoc::kFaceNameMax ||
        platform::Cp932Length(doc.GetVoiceName()) > CPdatDoc::kVoiceNameMax)
        return -2;
    CurrentForm = doc.IsCurrentVersion();
    PictureType = doc.m_PictureType;
    ThinkKind = doc.m_ThinkKind;
    // The remote mark counts only for a user character; a record that is not one is a computer
    // character whatever its mark says.
    Kind = !doc.IsUserChara() ? kComputer : doc.IsRemote() ? kRemote : kUser;
    FileTitle = doc.GetFileTitle();
    CharaName = doc.GetCharaName();
    FaceName = doc.GetFaceName();
    VoiceName = doc.GetVoiceName();
    NameKey = platform::ToCp932(CharaName);
    Sex = doc.GetSex();
    Age = doc.GetAge();
    Rating = doc.GetRating();
    const bool computer = Kind == kComputer;
    CallLevel = computer ? doc.GetBasicParamA() : 100;
    CautionLevel = computer ? doc.GetBasicParamB() : 100;
    RiichiLevel = computer ? doc.GetBasicParamC() : 100;
    const RecordCounters& c = doc.m_Counters;
    Games = c[counter::kGames];
    ScoreSum = c[counter::kScoreSum];
    // Added as unsigned numbers, because a signed overflow with extreme counters from a file would
    // be undefined behaviour.
    Wins = static_cast<int32_t>(static_cast<uint32_t>(c[counter::kDealerWins]) +
                                static_cast<uint32_t>(c[counter::kOtherWins]));
    Hands = c[counter::kHands];
    DrawTenpai = c[counter::kDrawTenpai];
    Draws = c[counter::kDraws];
    DealIns = c[counter::kDealIns];
    // A rank depends on the other entries, so a filled entry has none until AssignRanks runs.
    Rank = 0;
    return 0;
}

// ---- loading

bool CCharCatalog::ResetStorage(bool freeAll)
{
    m_folder.clear();
    m_computerCount = 0;
    m_userCount = 0;
    m_remoteCount = 0;
    m_viewCount = 0;
    // Swapping with an empty vector releases the memory, which clear does not do. The list of
    // unreadable files is left alone here; LoadFolder empties that itself.
    if (freeAll)
        std::vector<CCharCatalogEntry>().swap(m_entries);
    else
        m_entries.clear(); // keeps the room for a reload
    return true;
}

bool CCharCatalog::Load(int report, int mode, int typeMask)
{
    return LoadFolder(GetDataFolders().GetUserDataDir(), report, mode, typeMask);
}

bool CCharCatalog::LoadFolder(const std::string& folder, int report, int mode, int typeMask)
{
    // Refused before anything is cleared, so the catalogue loaded earlier stays in place.
    if (folder.empty())
        return false;
    auto scratch = std::make_unique<CPdatDoc>();
    ResetStorage(false);
    m_unreadable.clear();
    m_folder = WithSlash(folder);

    for (const char* ext : {CPdatDoc::kUserExt, CPdatDoc::kComputerExt})
    {
        // The loop copies the pointers, so comparing addresses is enough to tell which extension
        // this round is for.
        const bool user = ext == CPdatDoc::kUserExt;
        // A folder, a FIFO or a dangling link with a character's name is no
        // character, but it is named where a character is missing.
        std::vector<std::string> others;
        // The plain files come back in names; whatever else bears the extension lands in others
        // and is reported without being opened.
        const std::vector<std::string> names = ListFilesWithExtension(m_folder, ext, &others);
        for (const std::string& name : others)
            m_unreadable.push_back({name, UnreadableCharaReason(m_folder + name)});
        for (const std::string& name : names)
        {
            // A fresh record for every file: a short, empty or older-form file
            // must not inherit the previous character's values.
            scratch->ResetData();
            scratch->SetReportBadFormat(report);
            // The two flags pass on what happens to an older-form file: kModeAcceptOld sets the
            // first, kModeConvert the second, and any other mode neither.
            if (!scratch->OpenChara(m_folder + name, mode == kModeAcceptOld, mode == kModeConvert))
            {
                // An older-form file that was not taken did open: only a file
                // that never opened is unreadable.
                if (!scratch->IsValid())
                    m_unreadable.push_back({name, UnreadableCharaReason(m_folder + name)});
                continue;
            }
            // An empty file opens but holds no character.
            if (!scratch->IsValid())
            {
                m_unreadable.push_back({name, "空のファイルです"});
                continue;
            }
            // The caller's mask limits only the computer characters. Of the failures only -1 ends
            // the load; a record whose names are too long (-2) is left out and the loop goes on.
            if (Insert(*scratch, user ? kAllTypes : typeMask) == -1)
            {
                GetCharMessages().ShowMessage(charmsg::kMemory, charmsg::kMemoryText,
                                              CCharMessages::Icon::None);
                // The entries inserted so far stay listed, but without ranks and with an empty
                // view, since ResetStorage set m_viewCount to 0.
                return false;
            }
        }
    }
    // This also leaves the list sorted by rating and makes the whole of it the view.
    AssignRanks();
    return true;
}

std::string CCharCatalog::DescribeUnreadableFiles() const
{
    std::string text;
    // The line break goes in front of each file but the first, so the text does not end with one.
    for (const UnreadableFile& file : m_unreadable)
        text += (text.empty() ? "" : "\n") + file.fileName + "（" + file.reason + "）";
    return text;
}

bool CCharCatalog::Add(const CPdatDoc& doc)
{
    // Insert does not look for duplicates itself, so the display name is checked here to keep it
    // usable as a key.
    if (Contains(doc.GetCharaName()))
        return false;
    const std::size_t before = m_entries.size();
    // Insert also returns 0 for a type it passes over, so the size shows whether an entry really
    // arrived. It lands at the end, and m_viewCount stays as it was until the next SelectKind or
    // Sort.
    return Insert(doc, kAllTypes) == 0 && m_entries.size() > before;
}

bool CCharCatalog::Update(const CPdatDoc& doc)
{
    // The display name is the key, so a record that has been renamed is not found under its old
    // entry.
    const int index = Find(doc.GetCharaName());
    if (index < 0)
        return false;
    // Filled apart from the list, so a record that is refused leaves the listed entry and the
    // counts unchanged.
    CCharCatalogEntry entry;
    if (entry.SetFromDoc(doc) != 0)
        return false;
    // A record saved under another kind moves between the counts.
    CCharCatalogEntry& listed = m_entries[static_cast<std::size_t>(index)];
    if (listed.Kind != entry.Kind)
    {
        --*CountOf(listed.Kind);
        ++*CountOf(entry.Kind);
    }
    // The new entry takes the old one's position but carries rank 0 until AssignRanks runs again.
    listed = std::move(entry);
    return true;
}

bool CCharCatalog::ReclaimUserChara(const std::string& name)
{
    const int index = Find(name);
    std::string path;
    // GetFileName runs last because it needs a valid index; it also supplies the path that is read
    // and rewritten below.
    if (index < 0 || GetKind(index) != CCharCatalogEntry::kRemote || !GetFileName(path, index))
        return false;
    CPdatDoc doc;
    // The file is asked again whether it is a remote user character, as it may have changed since
    // the entry was made. An older-form file is accepted without conversion.
    if (!doc.OpenChara(path, 1, 0) || !doc.IsUserChara() || !doc.IsRemote())
        return false;
    // Only the kind changes: the file keeps its statistics, its record and
    // its network password.
    doc.SetRemote(0);
    // The file is written first: if that fails, Update does not run and the entry still says
    // remote, in step with the counts.
    return doc.SaveAs(path) && Update(doc);
}

int CCharCatalog::Insert(const CPdatDoc& doc, int typeMask)
{
    // The picture type selects by a bit of the mask; a type beyond the mask's
    // bits is taken only when every type is.
    const int type = doc.m_PictureType;
    // Bit t of the mask stands for type t: mask 8 selects type 3, since 8 >> 3 is 1. The range
    // check is needed because shifting a 32-bit value by 32 or more, or by a negative number, is
    // undefined.
    const bool selected = type >= 0 && type < 32 ? ((static_cast<uint32_t>(typeMask) >> type) & 1u) != 0
                                                 : typeMask == kAllTypes;
    if (!selected)
        return 0;
    CCharCatalogEntry entry;
    if (entry.SetFromDoc(doc) != 0)
        return -2;
    try
    {
        // If push_back cannot get memory the vector keeps its old content, and the count below has
        // not been raised yet, so the two still agree.
        m_entries.push_back(std::move(entry));
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    ++*CountOf(m_entries.back().Kind);
    return 0;
}

bool CCharCatalog::ClearRecord(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return false;
    // Only the entry in memory is reset, not the character's file. The ranks of the other entries
    // are not worked out again.
    CCharCatalogEntry& e = m_entries[static_cast<std::size_t>(index)];
    e.Rating = 1000;
    e.Games = e.ScoreSum = e.Wins = e.Hands = e.DrawTenpai = e.Draws = e.DealIns = 0;
    e.Rank = 0;
    return true;
}

int* CCharCatalog::CountOf(int kind)
{
    // Every kind other than computer and remote falls to the user count. SetFromDoc sets one of
    // the three kinds, so the entries in the list have a definite count.
    return kind == CCharCatalogEntry::kComputer ? &m_computerCount
           : kind == CCharCatalogEntry::kRemote ? &m_remoteCount
                                                : &m_userCount;
}

// ---- the whole list

const CCharCatalogEntry* CCharCatalog::GetEntry(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return nullptr;
    // The pointer leads into the vector: adding entries or reloading can invalidate it, and
    // sorting can put another character behind it.
    return &m_entries[static_cast<std::size_t>(index)];
}

int CCharCatalog::Find(const std::string& name) const
{
    // An exact comparison of the UTF-8 names, case included. If a load brought in two files with
    // one display name, the one earlier in the present order is found.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].CharaName == name)
            return static_cast<int>(i);
    }
    return -1;
}

int CCharCatalog::GetKind(int index) const
{
    const CCharCatalogEntry* e = GetEntry(index);
    return e ? e->Kind : -1;
}

int CCharCatalog::HasOwnFace(int index) const
{
    const CCharCatalogEntry* e = GetEntry(index);
    // An index outside the list answers 1, the same as an entry of the current form, so this
    // cannot be used to test an index.
    return e ? e->CurrentForm : 1;
}

bool CCharCatalog::GetName(std::string& out, int index) const
{
    const CCharCatalogEntry* e = GetEntry(index);
    // out is written on failure too, so no earlier text of the caller's remains in it.
    out = e ? e->CharaName : std::string();
    return e != nullptr;
}

bool CCharCatalog::GetFaceName(std::string& out, int index) const
{
    const CCharCatalogEntry* e = GetEntry(index);
    out = e ? e->FaceName : std::string();
    return e != nullptr;
}

bool CCharCatalog::GetVoiceName(std::string& out, int index) const
{
    const CCharCatalogEntry* e = GetEntry(index);
    out = e ? e->VoiceName : std::string();
    return e != nullptr;
}

bool CCharCatalog::GetUserName(std::string& out, int n) const
{
    out.clear();
    if (n < 0 || n >= m_userCount)
        return false;
    for (const CCharCatalogEntry& e : m_entries)
    {
        // n goes down only at user characters, because && skips the decrement for the others. With
        // n = 1 the first user character lowers it to 0 and the second one matches.
        if (e.Kind == CCharCatalogEntry::kUser && n-- == 0)
        {
            out = e.CharaName;
            return true;
        }
    }
    return false;
}

bool CCharCatalog::IsUserName(const std::string& name) const
{
    // All entries are looked at, not just the first of that name as Find would give, so a computer
    // character of the same name does not hide the user's.
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const CCharCatalogEntry& e)
                       { return e.Kind == CCharCatalogEntry::kUser && e.CharaName == name; });
}

bool CCharCatalog::FindNextComputer(int& position) const
{
    // The entry at position itself is included, so a caller stepping through the list passes the
    // last result plus 1. A negative position starts at 0, and position is unchanged when nothing
    // is found.
    for (int i = std::max(position, 0); i < static_cast<int>(m_entries.size()); ++i)
    {
        if (m_entries[static_cast<std::size_t>(i)].Kind == CCharCatalogEntry::kComputer)
        {
            position = i;
            return true;
        }
    }
    return false;
}

bool CCharCatalog::GetFileName(std::string& out, int index) const
{
    out.clear();
    const CCharCatalogEntry* e = GetEntry(index);
    if (!e)
        return false;
    std::string name;
    // The last argument is true for user and remote characters alike, as both are kept in KUC
    // files.
    CPdatDoc::MakeFileNameExt(name, e->FileTitle, e->Kind != CCharCatalogEntry::kComputer);
    out = ResolveFileCase(m_folder + name);
    return true;
}

bool CCharCatalog::GetFileNameByName(std::string& out, const std::string& name) const
{
    out.clear();
    // Find returns -1 for an unknown name, which GetEntry turns into nullptr, so one check covers
    // it.
    const CCharCatalogEntry* e = GetEntry(Find(name));
    if (!e)
        return false;
    return CPdatDoc::MakeFileNameExt(out, e->FileTitle, e->Kind != CCharCatalogEntry::kComputer);
}

bool CCharCatalog::GetFilePath(std::string& out, const std::string& name) const
{
    if (!GetFileNameByName(out, name))
        return false;
    // out holds the bare file name at this point and is replaced by the full path.
    out = ResolveFileCase(m_folder + out);
    return true;
}

bool CCharCatalog::GetFacePath(std::string& out, int index) const
{
    out.clear();
    const CCharCatalogEntry* e = GetEntry(index);
    if (!e || !IsPlainName(e->FaceName))
        return false;
    // The older form is tested first because its faces lie in one folder whatever the kind.
    const char* sub = !e->CurrentForm                           ? "Face"
                      : e->Kind == CCharCatalogEntry::kComputer ? CDataFolders::kCFace
                                                                : CDataFolders::kUFace;
    out = ResolveFileCase(m_folder + sub + "/" + e->FaceName + ".BMP");
    return true;
}

bool CCharCatalog::GetFacePathByName(std::string& out, const std::string& name) const
{
    return GetFacePath(out, Find(name));
}

// ---- the view

void CCharCatalog::SelectKind(int key, int descending, int kind)
{
    // The entries of the kind to the front, in list order.
    int m = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].Kind != kind)
            continue;
        // Entries before m are of the kind, those from m up to i are not. For kinds 1, 0, 1, 0 and
        // kind 0, the swaps give 0, 1, 1, 0 and then 0, 0, 1, 1. The entries of other kinds may
        // change their order among themselves.
        if (i != static_cast<std::size_t>(m))
            std::swap(m_entries[static_cast<std::size_t>(m)], m_entries[i]);
        ++m;
    }
    // Only the first m entries are sorted, so the rest of the list stays behind them.
    ExchangeSort(m_entries, m, descending != 0,
                 [key](const CCharCatalogEntry& a, const CCharCatalogEntry& b)
                 { return KindOrder(a, b, key); });
    m_viewCount = m;
}

void CCharCatalog::Sort(int key, int descending, int playedFirst)
{
    const int n = static_cast<int>(m_entries.size());
    ExchangeSort(m_entries, n, descending != 0,
                 [key, playedFirst](const CCharCatalogEntry& a, const CCharCatalogEntry& b)
                 { return SortOrder(a, b, key, playedFirst != 0); });
    m_viewCount = n;
}

void CCharCatalog::AssignRanks()
{
    // Key 3 is kSortByRating, descending, with played characters first. The loop relies on this
    // order: equal ratings stand next to each other and the characters without games come last.
    Sort(3, 1, 1);
    int counter = 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        CCharCatalogEntry& e = m_entries[i];
        if (e.Games == 0)
        {
            e.Rank = 0;
            continue;
        }
        // The counter moves on for a shared rank too. With ratings 1200, 1100, 1100, 1000 the
        // third entry copies rank 2 while the counter goes from 3 to 4, which the fourth then
        // receives.
        if (i > 0 && m_entries[i - 1].Games != 0 && m_entries[i - 1].Rating == e.Rating)
            e.Rank = m_entries[i - 1].Rank;
        else
            e.Rank = counter;
        ++counter;
    }
}

const CCharCatalogEntry* CCharCatalog::ViewEntry(int index) const
{
    // The view is the front of the list, so a view index is a list index too; only the upper limit
    // differs.
    return index >= 0 && index < m_viewCount ? GetEntry(index) : nullptr;
}

bool CCharCatalog::GetViewName(std::string& out, int index) const
{
    const CCharCatalogEntry* e = ViewEntry(index);
    out = e ? e->CharaName : std::string();
    return e != nullptr;
}

int CCharCatalog::FindInView(const std::string& name) const
{
    for (int i = 0; i < m_viewCount && i < static_cast<int>(m_entries.size()); ++i)
    {
        if (m_entries[static_cast<std::size_t>(i)].CharaName == name)
            return i;
    }
    return -1;
}

int CCharCatalog::GetViewKind(int index) const
{
    const CCharCatalogEntry* e = ViewEntry(index);
    return e ? e->Kind : -1;
}

int CCharCatalog::GetViewRank(int index) const
{
    const CCharCatalogEntry* e = ViewEntry(index);
    return e ? e->Rank : -1;
}

// A name outside the view gives index -1 and so rank -1, even if the character is in the list. A
// listed character without games gives 0.
int CCharCatalog::GetRankByName(const std::string& name) const { return GetViewRank(FindInView(name)); }

bool CCharCatalog::GetViewRatingText(std::string& out, int index) const
{
    const CCharCatalogEntry* e = ViewEntry(index);
    out = e ? std::to_string(e->Rating) : std::string();
    return e != nullptr;
}

bool CCharCatalog::GetViewAgeText(std::string& out, int index) const
{
    const CCharCatalogEntry* e = ViewEntry(index);
    // Age -1 shows as an empty text but still returns true, because the entry exists.
    out = e && e->Age != -1 ? std::to_string(e->Age) : std::string();
    return e != nullptr;
}

bool CCharCatalog::GetViewSexText(std::string& out, int index) const
{
    out.clear();
    const CCharCatalogEntry* e = ViewEntry(index);
    // The range check guards the table below. Unlike the age, a sex outside 0 to 2 returns false.
    if (!e || e->Sex < 0 || e->Sex > 2)
        return false;
    static const char* const kSexTexts[] = {"男", "女", "不明"};
    out = kSexTexts[e->Sex];
    return true;
}

bool CCharCatalog::GetViewGamesText(std::string& out, int index) const
{
    out.clear();
    const CCharCatalogEntry* e = ViewEntry(index);
    if (!e)
        return false;
    char text[32];
    // Padded with blanks to six places, so 42 gets four in front. The cap at 999999 keeps the
    // column from growing wider.
    std::snprintf(text, sizeof text, "%6ld", static_cast<long>(std::min(e->Games, 999999)));
    out = text;
    return true;
}

bool CCharCatalog::GetViewAverageText(std::string& out, int index) const
{
    out.clear();
    const CCharCatalogEntry* e = ViewEntry(index);
    if (!e)
        return false;
    if (e->Games != 0)
    {
        // The average in hundredths, cut off towards zero: -50 over 3 games gives -1666. The clamp
        // is needed because a large sum over few games, times 100, can exceed an int. Without
        // games the text stays empty and the result is true.
        const int64_t average = int64_t{e->ScoreSum} * 100 / e->Games;
        out = FormatHundredths(static_cast<int>(
            std::clamp<int64_t>(average, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    }
    return true;
}

bool CCharCatalog::GetViewWinRateText(std::string& out, int index) const
{
    const CCharCatalogEntry* e = ViewEntry(index);
    out = e ? RateText(e->Wins, e->Hands) : std::string();
    return e != nullptr;
}

bool CCharCatalog::GetViewDrawTenpaiRateText(std::string& out, int index) const
{
    const CCharCatalogEntry* e = ViewEntry(index);
    // The denominator is the number of draws, not of hands, so a character with hands but no draws
    // shows an empty text.
    out = e ? RateText(e->DrawTenpai, e->Draws) : std::string();
    return e != nullptr;
}

bool CCharCatalog::GetViewDealInRateText(std::string& out, int index) const
{
    const CCharCatalogEntry* e = ViewEntry(index);
    out = e ? RateText(e->DealIns, e->Hands) : std::string();
    return e != nullptr;
}

CCharCatalog& GetCharCatalog()
{
    // Created on the first call and shared by all callers; it is empty until a load or an
    // insertion fills it.
    static CCharCatalog catalog;
    return catalog;
}

/*
 * Keeps one character's data in memory and answers questions about it. Set numbers 0 to 4 tie the
 * parts together: SelectCondition picks a set for the state of play, GetCondition and GetParamSet
 * hand out what is stored for it, and the GetStat methods derive values from the statistics
 * records that GetStatCategoryMask assigns to it. Set 0 is the fallback and has no condition
 * record, so set n finds its condition at index n - 1 but its policy at index n. The copy methods
 * each move one part of a record, and CopyFrom combines them. The free functions at the end check
 * names, split paths and search folders without regard to ASCII letter case.
 */
#include "characters/PdatDoc.h"

#include "characters/VoiceFiles.h"
#include "records/DataFolders.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

CPdatDoc::CPdatDoc() { ResetData(); }

// The constructor runs this after the field initialisers, so the values here are the ones a new
// record ends up with. A field added to the class needs a line here too, or a reset record would
// keep its old value.
void CPdatDoc::ResetData()
{
    m_ReportBadFormat = 0;
    m_CurrentVersion = 1;
    m_Valid = 0;
    m_FileTitle.clear();
    m_TutorialFlags = 0xFFFFFFFFu;
    m_TutorialFlags2 = 0xFFFC; // topics 32 and 33 start cleared
    m_Remote = 0;
    m_UserChara = 0;
    m_CharaName.clear();
    m_Profile.clear();
    m_FaceName.clear();
    m_VoiceName.clear();
    m_Sex = 2;
    m_Age = -1;
    m_Shadow = 1;
    m_PictureType = 3;
    m_Rating = 1000;
    m_Password.clear();
    m_NoSort = 0;
    m_Reading = ReadingRecord();
    m_ThinkKind = 0;
    m_Conditions.fill(CondRecord());
    m_Policies.fill(PolicyRecord());
    for (CPlayStats& stats : m_Stats)
        stats.Clear();
    m_RecentScores.fill(0);
    m_Counters.fill(0);
    m_YakuWins.fill(0);
}

// ---- parameters

int CPdatDoc::IsConditionEnabled(int set) const
{
    // This test comes before the one for set 0, so a user character has no enabled set at all and
    // GetParamSet refuses even set 0 for it.
    if (m_UserChara)
        return 0;
    if (set == 0)
        return 1;
    if (set < 1 || set > kConditionCount)
        return 0;
    // Conditions are stored from index 0 while sets count from 1, so set 4 is element 3.
    return m_Conditions[static_cast<std::size_t>(set - 1)].Enabled;
}

void CPdatDoc::SetConditionEnabled(int set, int value)
{
    if (m_UserChara || set < 1 || set > kConditionCount)
        return;
    m_Conditions[static_cast<std::size_t>(set - 1)].Enabled = value;
}

bool CPdatDoc::GetCondition(CondRecord& out, int set) const
{
    if (set < 1 || set > kConditionCount || !IsConditionEnabled(set))
        return false;
    out = m_Conditions[static_cast<std::size_t>(set - 1)];
    return true;
}

bool CPdatDoc::GetParamSet(PolicyRecord& out, int set) const
{
    // The enabled test also covers set 0, which passes for every character that is not a user.
    if (set < 0 || set >= kParamSetCount || !IsConditionEnabled(set))
        return false;
    out = m_Policies[static_cast<std::size_t>(set)];
    return true;
}

// ---- statistics and record

CPlayStats* CPdatDoc::GetStatRecord(int i)
{
    return i >= 0 && i < kStatCount ? &m_Stats[static_cast<std::size_t>(i)] : nullptr;
}

const CPlayStats* CPdatDoc::GetStatRecord(int i) const
{
    return i >= 0 && i < kStatCount ? &m_Stats[static_cast<std::size_t>(i)] : nullptr;
}

void CPdatDoc::SetStatRecord(int i, const CPlayStats& stats)
{
    // An index outside the records gives a null slot, and the call then does nothing.
    if (CPlayStats* slot = GetStatRecord(i))
        slot->CopyFrom(stats);
}

void CPdatDoc::ClearRecord()
{
    // The rating is reset here although CopyRecordTo does not carry it; it travels with the
    // profile.
    m_Rating = 1000;
    m_RecentScores.fill(0);
    m_Counters.fill(0);
    m_YakuWins.fill(0);
}

// ---- tutorial topics

int CPdatDoc::GetTutorialFlag(int n) const
{
    if (n >= 0 && n < 32)
        return (m_TutorialFlags >> n) & 1u;
    // Topics from 32 on live in the 16-bit word, so topic 34 is bit 2 of m_TutorialFlags2.
    if (n >= 32 && n < kTutorialTopics)
        return (m_TutorialFlags2 >> (n - 32)) & 1u;
    return 0;
}

void CPdatDoc::SetTutorialFlag(int n, int on)
{
    // Returning when the flag already has the wanted state is what makes the XOR below correct: it
    // toggles, so it may run only when the bit must change. Any nonzero value of on counts as 1.
    if (n < 0 || n >= kTutorialTopics || GetTutorialFlag(n) == (on ? 1 : 0))
        return;
    if (n < 32)
        m_TutorialFlags ^= 1u << n;
    else
        m_TutorialFlags2 = static_cast<uint16_t>(m_TutorialFlags2 ^ (1u << (n - 32)));
}

// ---- copies

void CPdatDoc::CopyProfileTo(CPdatDoc& dest) const
{
    dest.m_CharaName = m_CharaName;
    dest.m_VoiceName = m_VoiceName;
    dest.m_FaceName = m_FaceName;
    dest.m_Profile = m_Profile;
    dest.m_Password = m_Password;
    dest.m_Sex = m_Sex;
    dest.m_Age = m_Age;
    dest.m_Rating = m_Rating;
    dest.m_NoSort = m_NoSort;
    dest.m_TutorialFlags = m_TutorialFlags;
    dest.m_TutorialFlags2 = m_TutorialFlags2;
}

void CPdatDoc::CopyReadingTo(CPdatDoc& dest) const { dest.m_Reading = m_Reading; }

void CPdatDoc::CopyParamSetTo(CPdatDoc& dest, int set) const
{
    // The range is checked, but the Enabled flag is not: a disabled set is copied as well, flag
    // included, so that CopyFrom reproduces conditions that are switched off.
    if (set < 0 || set >= kParamSetCount)
        return;
    if (set > 0)
        dest.m_Conditions[static_cast<std::size_t>(set - 1)] =
            m_Conditions[static_cast<std::size_t>(set - 1)];
    dest.m_Policies[static_cast<std::size_t>(set)] = m_Policies[static_cast<std::size_t>(set)];
}

void CPdatDoc::CopyRecordTo(CPdatDoc& dest) const
{
    dest.m_RecentScores = m_RecentScores;
    dest.m_Counters = m_Counters;
    dest.m_YakuWins = m_YakuWins;
}

void CPdatDoc::CopyFrom(const CPdatDoc& source)
{
    // Copying a record onto itself would change nothing, so it ends here.
    if (&source == this)
        return;
    m_ReportBadFormat = source.m_ReportBadFormat;
    m_CurrentVersion = source.m_CurrentVersion;
    m_Valid = source.m_Valid;
    m_FileTitle = source.m_FileTitle;
    m_Remote = source.m_Remote;
    m_UserChara = source.m_UserChara;
    source.CopyProfileTo(*this);
    source.CopyRecordTo(*this);
    source.CopyReadingTo(*this);
    // Each pass brings a policy and, from set 1 on, the condition that belongs to it.
    for (int set = 0; set < kParamSetCount; ++set)
        source.CopyParamSetTo(*this, set);
}

void CPdatDoc::LoadDefaultChara() { UnpackNetRecordFull(GetDefaultCharaImage()); }

// ---- parameter-set selection

int CPdatDoc::SelectCondition(int round, int dealer, int place, int points, int topPoints) const
{
    // This kind ignores the stored conditions and uses fixed rules, whose order matters: the
    // dealer test comes first, then the late rounds, then the middle ones. With round index 7, no
    // dealer, place 2 and 25000 points against 38000, the gap of 13000 is below 16000 and set 3 is
    // returned.
    if (m_ThinkKind == 1)
    {
        if (m_UserChara)
            return 0;
        if (dealer)
            return 4;
        if (round >= 6)
        {
            // Has to precede the gap test, because the leader's own gap is 0 and would otherwise
            // select set 3.
            if (place == 1)
                return 2;
            if (static_cast<int64_t>(topPoints) - points < 16000)
                return 3;
        }
        if (round >= 3)
            return 1;
        return 0;
    }

    // Every condition is tried and a later match overwrites an earlier one, so the highest
    // matching set wins. When none matches, set 0 remains.
    int chosen = 0;
    for (int n = 1; n <= kConditionCount; ++n)
    {
        const CondRecord& c = m_Conditions[static_cast<std::size_t>(n - 1)];
        if (!c.Enabled || round < c.FromRound)
            continue;
        // With four rounds to a wind, this accepts round indexes 7, 11, 15 and so on. Index 3, the
        // last round of East, is kept out by the first half of the test.
        if (c.AllLastOnly && !(round > 4 && round % 4 == 3))
            continue;
        if (c.DealerOnly && !dealer)
            continue;
        if (c.UseRank)
        {
            // A RankTest other than 0, 1 or 2 lets every place pass.
            const bool pass = c.RankTest == 0   ? place <= c.Rank
                              : c.RankTest == 1 ? place >= c.Rank
                              : c.RankTest == 2 ? place == c.Rank
                                                : true;
            if (!pass)
                continue;
        }
        if (c.UsePoints && !(c.PointsAtLeast == 1 ? points >= c.Points : points < c.Points))
            continue;
        if (c.UseTopGap)
        {
            // Widened before subtracting, so that extreme point values cannot overflow an int.
            const int64_t gap = static_cast<int64_t>(topPoints) - points;
            if (!(c.TopGapAtLeast ? gap >= c.TopGap : gap < c.TopGap))
                continue;
        }
        chosen = n;
    }
    return chosen;
}

// ---- statistics values

uint32_t CPdatDoc::GetStatCategoryMask(int set)
{
    // Bit i stands for statistics record i. Records 0 to 22 each belong to exactly one set and
    // record 23 to none, so no record counts twice across the sets.
    static constexpr uint32_t kMasks[kParamSetCount] = {
        1u << 1,
        (1u << 5) | (1u << 6) | (1u << 7),
        (1u << 12) | (1u << 20),
        (1u << 13) | (1u << 14) | (1u << 21) | (1u << 22),
        (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) |
            (1u << 15) | (1u << 16) | (1u << 17) | (1u << 18) | (1u << 19),
    };
    return set >= 0 && set < kParamSetCount ? kMasks[set] : 0;
}

namespace
{
// Clamps while the value is still 64 bits wide, so the narrowing to int cannot lose anything.
int Clamp10(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -10, 10)); }

// Calls f on every statistics record of a set's categories.
template <class F> void ForEachTaken(const std::array<CPlayStats, CPdatDoc::kStatCount>& stats, int set, F f)
{
    // A set outside 0 to 4 has an empty mask, so f is not called and the callers end up with their
    // result for no data, which is 0.
    const uint32_t mask = CPdatDoc::GetStatCategoryMask(set);
    for (int i = 0; i < CPdatDoc::kStatCount; ++i)
    {
        if (mask & (1u << i))
            f(stats[static_cast<std::size_t>(i)]);
    }
}

// Σ(h × value) and Σh over the taken records, h = hand count.
template <class F>
void SumByHands(const std::array<CPlayStats, CPdatDoc::kStatCount>& stats, int set, F value, int64_t& sum,
                int64_t& hands)
{
    sum = 0;
    hands = 0;
    ForEachTaken(stats, set,
                 [&](const CPlayStats& s)
                 {
                     // Weighting by hands makes sum / hands a mean over hands instead of over
                     // records: 100 hands at 20 and 300 hands at 40 give 14000 / 400 = 35, not 30.
                     sum += int64_t{s.m_wHands} * value(s);
                     hands += s.m_wHands;
                 });
}

int StageParam(const std::array<CPlayStats, CPdatDoc::kStatCount>& stats, int set, int turn, int centre)
{
    int64_t sum = 0, hands = 0;
    SumByHands(
        stats, set,
        [turn](const CPlayStats& s) { return s.m_Turn[static_cast<std::size_t>(turn)].GetAverage100(); }, sum,
        hands);
    // Guards the division below; a set without hands counts as neutral.
    if (hands == 0)
        return 0;
    // The result falls as the average rises: with centre 190, an average of 176 gives 7 and one of
    // 200 gives -5.
    return Clamp10((centre - sum / hands) / 2);
}

// A defence value against one yaku group: the defence level the group's
// deal-in count alone would give, less the group's deal-in rate.
int DefenceParam(const std::array<CPlayStats, CPdatDoc::kStatCount>& stats, int set, int counter, int bonus)
{
    int64_t levels = 0, dealIns = 0, hands = 0;
    ForEachTaken(stats, set,
                 [&](const CPlayStats& s)
                 {
                     const int c = s.GetDealInCountAt(counter);
                     // The level table is the record's own, applied to this count.
                     CPlayStats asIf = s;
                     // The copy is changed, never the record, so GetDefenceLevel sees this group's
                     // count in place of the record's own deal-ins while the other fields stay the
                     // same.
                     asIf.m_wDealIns = static_cast<uint16_t>(c);
                     levels += int64_t{s.m_wHands} * asIf.GetDefenceLevel();
                     dealIns += c;
                     hands += s.m_wHands;
                 });
    if (hands == 0)
        return 0;
    // The level is a mean weighted by hands and the rate a percentage. A mean level of 6 with 12
    // deal-ins in 400 hands and a bonus of 2 gives 6 - 3 + 2 = 5.
    return Clamp10(levels / hands - (dealIns * 100) / hands + bonus);
}
} // namespace

int CPdatDoc::GetStatFavouriteYaku(int set) const
{
    int result = 0;
    ForEachTaken(m_Stats, set,
                 [&](const CPlayStats& s)
                 {
                     // Records are visited in rising index order, so the last one with hands
                     // decides. The class is taken over as it is, not averaged.
                     if (s.m_wHands > 0)
                         result = s.GetStyleClass();
                 });
    return result;
}

int CPdatDoc::GetStatMissWin(int set) const
{
    int64_t hands = 0;
    int found = 0;
    ForEachTaken(m_Stats, set,
                 [&](const CPlayStats& s)
                 {
                     hands += s.m_wHands;
                     // One record with a passed win is enough; the answer is a flag and does not
                     // depend on how many there were.
                     if (s.m_wPassedWins != 0)
                         found = 1;
                 });
    return hands == 0 ? 0 : found;
}

int CPdatDoc::GetStatFold(int set) const
{
    int64_t hands = 0;
    int found = 0;
    ForEachTaken(m_Stats, set,
                 [&](const CPlayStats& s)
                 {
                     hands += s.m_wHands;
                     // Works as in GetStatMissWin, with a nonzero fold rate as the trigger.
                     if (s.GetFoldRate() != 0)
                         found = 1;
                 });
    return hands == 0 ? 0 : found;
}

int CPdatDoc::GetStatCallParam(int set) const
{
    int64_t sum = 0, hands = 0;
    SumByHands(
        m_Stats, set, [](const CPlayStats& s) { return s.GetNakiRate(); }, sum, hands);
    if (hands == 0)
        return 0;
    const int64_t a = sum / hands;
    // The scale has three slopes that meet at 10 and 20: one point per unit up to 10, one per two
    // units up to 20, one per ten above. A mean rate of 4 gives -6, 16 gives 3, 20 gives 5 and 45
    // gives 7.
    if (a <= 10)
        return Clamp10(a - 10);
    if (a <= 20)
        return Clamp10((a - 10) / 2);
    // Only the upper bound is needed, since the value is at least 5 here.
    return static_cast<int>(std::min<int64_t>((a - 20) / 10 + 5, 10));
}

// The three stage methods differ only in the turn index they read and in the average that counts
// as neutral, which drops from 190 to 90 to 40 as the turns advance.
int CPdatDoc::GetStatEarlyParam(int set) const { return StageParam(m_Stats, set, 5, 190); }

int CPdatDoc::GetStatMiddleParam(int set) const { return StageParam(m_Stats, set, 10, 90); }

int CPdatDoc::GetStatLateParam(int set) const { return StageParam(m_Stats, set, 15, 40); }

int CPdatDoc::GetStatRiichiParam(int set) const
{
    // Weighted by the riichi chances: hands that reached tenpai concealed.
    int64_t sum = 0, chances = 0;
    ForEachTaken(m_Stats, set,
                 [&](const CPlayStats& s)
                 {
                     sum += int64_t{s.m_wTenpaiClosed} * s.GetReachRate();
                     chances += s.m_wTenpaiClosed;
                 });
    if (chances == 0)
        return 0;
    // A mean rate of 50 is neutral and each 5 points move the result by one the other way, so 80
    // gives -6.
    return Clamp10((50 - sum / chances) / 5);
}

int CPdatDoc::GetStatCautionParam(int set) const
{
    int64_t sum = 0, hands = 0;
    SumByHands(
        m_Stats, set, [](const CPlayStats& s) { return s.GetAggressiveness(); }, sum, hands);
    if (hands == 0)
        return 0;
    // Here 500 is neutral and the step is 50: a mean of 350 gives 3.
    return Clamp10((500 - sum / hands) / 50);
}

// The three defence values differ in the deal-in counter they read; only the counter 0 one gets a
// bonus, which shifts its result up by 2 before clamping.
int CPdatDoc::GetStatFlushParam(int set) const { return DefenceParam(m_Stats, set, 4, 0); }

int CPdatDoc::GetStatChantaParam(int set) const { return DefenceParam(m_Stats, set, 2, 0); }

int CPdatDoc::GetStatTanyaoParam(int set) const { return DefenceParam(m_Stats, set, 0, 2); }

// ---- voice files

bool CPdatDoc::ListVoiceFiles(std::vector<std::string>& out, const std::string& folder,
                              const std::string& voiceName)
{
    // Cleared before the name is checked, so a refused name leaves an empty list and not the
    // entries of an earlier call.
    out.clear();
    if (!IsPlainName(voiceName))
        return false;
    for (int kind = 0; kind < kVoiceKinds; ++kind)
    {
        for (int variant = 0; variant < VoiceVariantCount(kind); ++variant)
        {
            std::string name;
            // The folder is put directly in front of the name, so it has to end with its
            // separator.
            if (MakeVoiceFileName(name, voiceName, kind, variant) && FileExists(folder + name))
                out.push_back(name);
        }
    }
    // Comes last, after the voice files, and its absence does not make the call fail.
    const std::string speech = voiceName + ".sdf";
    if (FileExists(folder + speech))
        out.push_back(speech);
    return true;
}

bool CPdatDoc::ListVoiceFilesIn(std::vector<std::string>& out, const std::string& folder) const
{
    out.clear();
    if (!IsPlainName(m_VoiceName))
        return false;
    for (int kind = 0; kind < kVoiceKinds; ++kind)
    {
        // Uses a flat ten variants instead of VoiceVariantCount, so it can find files of a kind
        // that ListVoiceFiles does not look for.
        const int variants = kind == kVoiceSample ? 1 : 10;
        for (int variant = 0; variant < variants; ++variant)
        {
            std::string name;
            if (MakeVoiceFileName(name, m_VoiceName, kind, variant) && FileExists(folder + name))
                out.push_back(name);
        }
    }
    // Unlike ListVoiceFiles, finding no file at all counts as failure here.
    return !out.empty();
}

// ---- names and folders

std::string UpperAscii(std::string text)
{
    for (char& c : text)
    {
        // Bytes outside a to z stay as they are, so multi-byte UTF-8 characters come through
        // unchanged.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool IsPlainName(const std::string& name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
    return IsPlainFileName(name) && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool IsEmptyOrPlainName(const std::string& name) { return name.empty() || IsPlainName(name); }

std::string FileTitleOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is searched in the file name alone, so one in a folder name does not count:
    // "x.y/AB.C.KUC" gives "AB.C".
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

std::string UpperExtensionOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A last dot that lies before the last slash belongs to a folder, as in "x.y/file", which has
    // no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return UpperAscii(path.substr(dot + 1));
}

bool IsCharaFileName(const std::string& name)
{
    const std::string ext = UpperExtensionOf(name);
    // The dot and extension take four characters, so a bare ".KUC" without a title is refused.
    return IsPlainName(name) && name.size() > 4 &&
           (ext == CPdatDoc::kUserExt || ext == CPdatDoc::kComputerExt);
}

std::string ResolveFileCase(const std::string& path)
{
    std::error_code ec;
    // Asks about the entry itself without following links, so a link whose target is gone still
    // counts as present and its path is returned unchanged.
    if (path.empty() || fs::exists(fs::symlink_status(path, ec)))
        return path;
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string wanted = UpperAscii(slash == std::string::npos ? path : path.substr(slash + 1));
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec)
        return path;
    std::string found;
    for (const fs::directory_entry& entry : it)
    {
        const std::string name = entry.path().filename().string();
        // Several names may differ only in case. Taking the smallest makes the choice independent
        // of the order in which the directory lists them.
        if (UpperAscii(name) == wanted && (found.empty() || name < found))
            found = name;
    }
    return found.empty() ? path : folder + found;
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext,
                                                std::vector<std::string>* others)
{
    std::vector<std::string> names;
    const std::string upperExt = UpperAscii(ext);
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    // A folder that cannot be opened gives an empty list, the same as one without matching files.
    if (ec)
        return names;
    for (const fs::directory_entry& entry : it)
    {
        const std::string name = entry.path().filename().string();
        // A name no longer than the extension cannot hold it together with a dot.
        if (name.size() <= upperExt.size() || UpperExtensionOf(name) != upperExt)
            continue;
        std::error_code typeError;
        // The check follows links, so a link to a regular file is listed as one. Entries are
        // appended to others, which is not cleared first.
        if (entry.is_regular_file(typeError))
            names.push_back(name);
        else if (others)
            others->push_back(name);
    }
    // Directory order differs between file systems; name order keeps the
    // lists and the catalogue the same everywhere.
    std::sort(names.begin(), names.end());
    if (others)
        std::sort(others->begin(), others->end());
    return names;
}

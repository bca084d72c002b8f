/*
 * Moves yaku definitions between the live objects of a CYakuTable, fixed-layout slot records and
 * the bytes of a data file. Loading brings each slot to the current layout with ConvertRecord,
 * then checks and installs it in a scratch table, which replaces the real one only after the whole
 * file has passed. Saving goes the other way through ExportSlot and writes the third file version.
 * The edit functions change a record alone, so it must be imported before the table sees the
 * change. MakeSampleHand builds an example hand for a pattern yaku and arranges it for display.
 */
#include "rules/YakuData.h"

#include "platform/ByteIO.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "rules/AgariAnalysis.h"
#include "rules/MentsuList.h"
#include "rules/PaiPool.h"
#include "rules/RipaiOrder.h"
#include "rules/TehaiEval.h"
#include "rules/WinScore.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>
#include <system_error>

namespace
{
// Sizes of the parts of a slot in the three file versions (index 0 = third version).
struct VersionLayout
{
    std::size_t common;
    std::size_t body[5]; // by slot type; type 0 has no body
};
// Each size is the last offset of the part plus one in the current layout: the pattern body ends
// at kPatWaitCount = 80, so it takes 81 bytes, and the nagashi-type body ends at 61, so it takes
// 62. The older rows are smaller mainly because they list 14 required tiles instead of 18. A new
// field needs a new size here as well as an offset below.
constexpr VersionLayout kLayouts[3] = {
    {64, {0, 81, 62, 10, 11}},
    {64, {0, 78, 58, 10, 11}},
    {60, {0, 77, 58, 10, 8}},
};
constexpr int kFileV3 = 0;
constexpr int kFileV2 = 1;
constexpr int kFileV1 = 2;

constexpr std::size_t kNameSize = 18;
constexpr int kMaxRequired = 18;
constexpr int kMaxOldRequired = 14;
// Far above what a file can need: slot ids fit one byte, so at most 256 slots of 2 + 64 + 81 = 147
// bytes make 37,632 bytes.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Offsets inside the common part.
enum : std::size_t
{
    kCommonId = 0,
    kCommonName = 1,
    kCommonHan = 19,
    kCommonFu = 20,
    kCommonMangan = 21,
    kCommonTsumoOnly = 22,
    kCommonAnkanChankan = 23,
    kCommonOyaCond = 24,
    kCommonKihonCond = 25,
    kCommonKihonYaku = 26,
    kCommonCompleteAgari = 27,
    // The exclusive set fills bytes 32-63 of the common part, 256 bits with one per possible id.
    // Bytes 29-31 between the count and the set are not used and are written as zero.
    kCommonHaitaCount = 28,
    kCommonHaitaSet = 32,
};

// Offsets inside the pattern body.
enum : std::size_t
{
    kPatNoTsumoFu = 0,
    kPatNakiCond = 1,
    kPatNumberSum = 2,
    kPatAgariForm = 3,
    kPatIndividual = 4,
    kPatUsable = 5,
    kPatOneSuit = 39,
    kPatJihaiOK = 40,
    kPatIgnoreColor = 41,
    kPatRequiredCount = 42,
    kPatRequired = 43,
    kPatChanfon = 61,
    kPatMenfon = 62,
    kPatMentsuCount = 63,
    kPatShuntsu = 64,
    kPatKoutsu = 70,
    kPatToitsuRenzoku = 77,
    kPatToitsuLimit = 78,
    kPatWaitCode = 79,
    kPatWaitCount = 80,
};
// The wait codes of the pattern body.
constexpr uint8_t kPatWaitAny = 0;
constexpr uint8_t kPatWaitSingle = 1;
constexpr uint8_t kPatWaitTwoSided = 2;

// Offsets inside the nagashi-type body.
enum : std::size_t
{
    kNagIndividual = 0,
    kNagUsable = 1,
    kNagOneSuit = 35,
    kNagJihaiOK = 36,
    kNagRequiredCount = 37,
    kNagRequired = 38,
    kNagChanfon = 56,
    kNagMenfon = 57,
    kNagDiscardCount = 58,
    kNagNoBreak = 59,
    kNagNoCalled = 60,
    kNagNoDiscardCheck = 61,
};

uint8_t Flag(bool on) { return on ? 1 : 0; }

// Views of a record's parts.
std::span<uint8_t> Common(YAKUSLOTREC& r)
{
    return std::span<uint8_t>(r.bytes).subspan(YAKUSLOTREC::kCommonOffset, YAKUSLOTREC::kCommonSize);
}
std::span<const uint8_t> Common(const YAKUSLOTREC& r)
{
    return std::span<const uint8_t>(r.bytes).subspan(YAKUSLOTREC::kCommonOffset, YAKUSLOTREC::kCommonSize);
}
std::span<uint8_t> Body(YAKUSLOTREC& r)
{
    // This view runs to the end of the record whatever its type, so the offsets used with it must
    // stay inside the body size of that type.
    return std::span<uint8_t>(r.bytes).subspan(YAKUSLOTREC::kBodyOffset);
}
std::span<const uint8_t> Body(const YAKUSLOTREC& r)
{
    return std::span<const uint8_t>(r.bytes).subspan(YAKUSLOTREC::kBodyOffset);
}

// A new record of a type: every byte zero but the header.
void StartRecord(YAKUSLOTREC& r, int type)
{
    r.bytes.fill(0);
    r.bytes[0] = static_cast<uint8_t>(type);
}

void WriteCommon(std::span<uint8_t> c, const CYaku& y)
{
    c[kCommonId] = y.m_bID;
    // The name field holds 17 bytes of text and the terminating zero; the editors allow 16.
    const std::string name = platform::Cp932Truncate(y.m_strName, kNameSize - 1);
    const std::string cp932 = platform::ToCp932(name);
    // Clearing the whole field first supplies the terminating zero that ReadCommon insists on,
    // since the copy below writes 17 bytes at most.
    std::fill(c.begin() + kCommonName, c.begin() + kCommonName + kNameSize, 0);
    std::memcpy(&c[kCommonName], cp932.data(), std::min(cp932.size(), kNameSize - 1));
    c[kCommonHan] = y.GetHan();
    c[kCommonFu] = y.m_bFu;
    c[kCommonMangan] = y.m_bMangan;
    c[kCommonTsumoOnly] = Flag(y.m_bTsumoOnly);
    c[kCommonAnkanChankan] = Flag(y.m_bAnkanChankan);
    c[kCommonOyaCond] = y.m_bOyaCond;
    c[kCommonKihonCond] = Flag(y.m_bKihonCond);
    c[kCommonKihonYaku] = y.m_bKihonYaku;
    c[kCommonCompleteAgari] = Flag(y.m_bCompleteAgari);
    // The loop below sets bits with |=, so the set has to start from zero.
    std::fill(c.begin() + kCommonHaitaCount, c.end(), 0);
    int count = 0;
    // Ids out of range are dropped and a repeated id is counted once, so the count equals the
    // number of set bits, which ReadCommon checks. Id 19, for example, goes to byte 32 + 2 = 34,
    // bit 3.
    for (uint8_t id : y.m_HaitaYaku)
    {
        if (id >= kYakuSlots)
            continue;
        uint8_t& byte = c[kCommonHaitaSet + id / 8];
        const auto bit = static_cast<uint8_t>(1u << (id % 8));
        if ((byte & bit) == 0)
        {
            byte |= bit;
            ++count;
        }
    }
    c[kCommonHaitaCount] = static_cast<uint8_t>(count);
}

// Fills the common members; false when the record's id is not its slot, when the name has no
// terminating zero or is not CP932 text, when the yaku names its own slot as its base, or when
// the exclusive set disagrees with its count.
bool ReadCommon(CYaku& y, std::span<const uint8_t> c, int slot)
{
    if (c[kCommonId] != slot)
        return false;
    const auto nameBegin = c.begin() + kCommonName;
    const auto nameEnd = std::find(nameBegin, nameBegin + kNameSize, uint8_t{0});
    if (nameEnd == nameBegin + kNameSize)
        return false;
    const auto name = platform::Utf8FromCp932(std::string(nameBegin, nameEnd));
    if (!name)
        return false;
    if (c[kCommonKihonYaku] == slot)
        return false;
    // Collected in ascending order of id, so a list that was saved in another order or with
    // repeats comes back sorted and without them.
    std::vector<uint8_t> haita;
    for (int id = 0; id < kYakuSlots; ++id)
    {
        if ((c[kCommonHaitaSet + static_cast<std::size_t>(id / 8)] >> (id % 8)) & 1u)
            haita.push_back(static_cast<uint8_t>(id));
    }
    if (haita.size() != c[kCommonHaitaCount])
        return false;

    // From here on nothing can fail. All checks come before the first assignment, so a refused
    // record leaves the definition as it was.
    y.m_bID = c[kCommonId];
    y.m_strName = *name;
    y.m_bHan = c[kCommonHan];
    y.m_bFu = c[kCommonFu];
    y.m_bMangan = c[kCommonMangan];
    y.m_bTsumoOnly = c[kCommonTsumoOnly] != 0;
    y.m_bAnkanChankan = c[kCommonAnkanChankan] != 0;
    y.m_bOyaCond = c[kCommonOyaCond];
    y.m_bKihonCond = c[kCommonKihonCond] != 0;
    y.m_bKihonYaku = c[kCommonKihonYaku];
    y.m_bCompleteAgari = c[kCommonCompleteAgari] != 0;
    y.m_HaitaYaku = std::move(haita);
    return true;
}

// The usable flags and required tiles shared by the pattern and nagashi-type bodies.
void WriteTiles(std::span<uint8_t> b, const CYakuPaiCond& p, std::size_t individual, std::size_t usable,
                std::size_t oneSuit, std::size_t jihai, std::size_t count, std::size_t required)
{
    b[individual] = Flag(p.m_bIndividual);
    // Without individual selection every flag is written as 1, matching the full mask that
    // ReadTiles sets up in that case.
    for (int k = 0; k < kPaiKinds; ++k)
        b[usable + static_cast<std::size_t>(k)] = Flag(!p.m_bIndividual || p.IsUsable(k));
    b[oneSuit] = Flag(p.m_bOneSuit);
    b[jihai] = Flag(p.m_bJihaiOK);
    const int n = std::min(p.m_Required.GetCount(), kMaxRequired);
    b[count] = static_cast<uint8_t>(n);
    // Unused places are filled with 0, which is also a valid tile kind, so a reader must go by the
    // count and not look for an end mark.
    for (int i = 0; i < kMaxRequired; ++i)
        b[required + static_cast<std::size_t>(i)] =
            i < n ? static_cast<uint8_t>(p.m_Required.GetAt(i).GetKind()) : 0;
}

// False when the required count exceeds 18 or a listed kind is no tile.
bool ReadTiles(CYakuPaiCond& p, std::span<const uint8_t> b, std::size_t individual, std::size_t usable,
               std::size_t oneSuit, std::size_t jihai, std::size_t count, std::size_t required)
{
    // The count and the listed kinds are checked before the condition is changed. Places beyond
    // the count are not checked, since they are not read either.
    const int n = b[count];
    if (n > kMaxRequired)
        return false;
    for (int i = 0; i < n; ++i)
    {
        if (b[required + static_cast<std::size_t>(i)] >= kPaiKinds)
            return false;
    }
    p.m_bIndividual = b[individual] != 0;
    p.m_Usable.SetAll();
    if (p.m_bIndividual)
    {
        for (int k = 0; k < kPaiKinds; ++k)
            p.SetUsable(k, b[usable + static_cast<std::size_t>(k)] != 0);
    }
    p.m_bOneSuit = b[oneSuit] != 0;
    p.m_bJihaiOK = b[jihai] != 0;
    p.m_Required.Clear();
    // Each place stands for one copy, so a tile required three times takes three of the 18 places.
    for (int i = 0; i < n; ++i)
        p.AddRequired(b[required + static_cast<std::size_t>(i)], 1);
    return true;
}

// Writes the five bytes that sequence and triplet conditions share. The callers add the rest
// behind them: one byte for a sequence, at 69, and two for a triplet, at 75 and 76. The tile type
// is passed in because it is a member of the derived classes.
void WriteMentsuCond(std::span<uint8_t> b, const CYakuMentsuCond& c, int paiType)
{
    b[0] = c.m_bCount;
    b[1] = Flag(c.m_bRenzoku);
    b[2] = c.m_bStep;
    b[3] = static_cast<uint8_t>(c.m_nColor);
    b[4] = static_cast<uint8_t>(paiType);
}

void ReadMentsuCond(std::span<const uint8_t> b, CYakuMentsuCond& c, int& paiType)
{
    // A run of more than four melds or a step past the ranks means nothing; both are capped.
    c.m_bCount = std::min<uint8_t>(b[0], 4);
    c.m_bRenzoku = b[1] != 0;
    c.m_bStep = std::min<uint8_t>(b[2], 8);
    c.m_nColor = b[3];
    paiType = b[4];
}

// The kind must be the one that belongs to T, because the kind test is all that justifies the
// static_cast. Gives null for an empty slot or a yaku of another kind.
template <typename T> T* SlotAs(CYakuTable& table, int slot, int kind)
{
    CYaku* y = table.GetYaku(static_cast<uint8_t>(slot));
    if (!y || y->GetKind() != kind)
        return nullptr;
    return static_cast<T*>(y);
}

// Puts a filled definition into the slot (replacing what was there) and sets the slot's enable
// byte from the record, recomputing the slot's combinations even when the byte did not change:
// the definition did.
void Install(CYakuTable& table, int slot, std::unique_ptr<CYaku> yaku, const YAKUSLOTREC& record)
{
    const auto id = static_cast<uint8_t>(slot);
    CYaku* target = table.GetYaku(id);
    // An object of the right kind is reused and filled in place; only an empty slot or another
    // kind makes the table create a new one. The casts below rely on both objects having the same
    // kind.
    if (!target || target->GetKind() != yaku->GetKind())
        target = table.CreateEmptyYaku(id, yaku->GetKind());
    // CopyFrom is picked by the static type of its argument, so both sides are cast to the
    // concrete class; a call through CYaku would not select the overload that copies the members
    // of the derived class.
    switch (yaku->GetKind())
    {
    case kYakuKindPattern:
        static_cast<CYakuN*>(target)->CopyFrom(static_cast<const CYakuN&>(*yaku));
        break;
    case kYakuKindNagashi:
        static_cast<CYakuK*>(target)->CopyFrom(static_cast<const CYakuK&>(*yaku));
        break;
    case kYakuKindSituation:
        static_cast<CYakuL*>(target)->CopyFrom(static_cast<const CYakuL&>(*yaku));
        break;
    default:
        static_cast<CYakuD*>(target)->CopyFrom(static_cast<const CYakuD&>(*yaku));
        break;
    }
    // Only the value 1 switches the yaku on; a record with 2 or any other value is installed
    // switched off.
    const bool on = record.GetEnabled() == 1;
    if (table.IsEnabled(id) == on)
        table.UpdateCombineRow(id);
    else
        table.EnableYaku(id, on);
}

// Needed before a slot number is narrowed to uint8_t: 256 would otherwise turn into slot 0.
bool IsSlot(int slot) { return slot >= 0 && slot < kYakuSlots; }

// Converts the parts of an older version into the current layout. A refused record keeps its
// place but is marked refused (its required tiles emptied).
struct Converted
{
    YAKUSLOTREC record;
    bool refused = false;
};

// Rebuilds a slot's parts at the offsets of the current layout, so that the import functions need
// to know just one. The spans must have the sizes kLayouts gives for the version and type, as the
// copies do not check them. Fields an older version lacks stay zero from StartRecord.
Converted ConvertRecord(int version, int type, uint8_t enabled, std::span<const uint8_t> common,
                        std::span<const uint8_t> body)
{
    Converted out;
    YAKUSLOTREC& r = out.record;
    StartRecord(r, type);
    r.bytes[1] = enabled;
    std::span<uint8_t> c = Common(r);
    std::span<uint8_t> b = Body(r);
    if (version == kFileV1)
    {
        // First version: no dealer condition, base-condition or complete-win flags.
        std::copy(common.begin(), common.begin() + 24, c.begin());
        // The 60 bytes of the first version hold the base yaku at 24, the exclusive count at 25
        // and the set at 28-59. They move to 26, 28 and 32-63, which leaves the dealer condition,
        // base-condition flag and complete-win flag at zero.
        c[kCommonKihonYaku] = common[24];
        c[kCommonHaitaCount] = common[25];
        std::copy(common.begin() + 28, common.begin() + 60, c.begin() + kCommonHaitaSet);
    }
    else
    {
        std::copy(common.begin(), common.end(), c.begin());
    }
    if (version == kFileV3)
    {
        std::copy(body.begin(), body.end(), b.begin());
        return out;
    }
    auto copy = [&](std::size_t from, std::size_t n, std::size_t to)
    {
        std::copy(body.begin() + static_cast<std::ptrdiff_t>(from),
                  body.begin() + static_cast<std::ptrdiff_t>(from + n),
                  b.begin() + static_cast<std::ptrdiff_t>(to));
    };
    switch (type)
    {
    case kYakuSlotPattern:
    {
        // Second version: 0-41 as now, 14 required tiles, then 61-80. First version: no
        // ignore-colour flag, so everything from 41 sits one byte earlier.
        const std::size_t shift = version == kFileV1 ? 1 : 0;
        // In the second version this copies bytes 0-41 and the count is read from 42; in the first
        // it copies 0-40, leaves the ignore-colour flag at zero and reads the count from 41.
        copy(0, kPatRequiredCount - shift, 0);
        const int n = body[kPatRequiredCount - shift];
        // An old list has 14 places, so a larger count cannot be true. The count then stays zero
        // in the new record, which lets the import accept it with no required tiles.
        if (n <= kMaxOldRequired)
        {
            b[kPatRequiredCount] = static_cast<uint8_t>(n);
            copy(kPatRequired - shift, kMaxOldRequired, kPatRequired);
        }
        else
        {
            out.refused = true;
        }
        // Everything behind the tile list moves up by the four added places. In the second
        // version, bytes 57-76 go to 61-80; in the first, bytes 56-75 do. One last byte of the old
        // body is left uncopied in both.
        copy(kPatRequired - shift + kMaxOldRequired, kPatWaitCount - kPatChanfon + 1, kPatChanfon);
        break;
    }
    case kYakuSlotNagashi:
    {
        copy(0, kNagRequiredCount, 0);
        const int n = body[kNagRequiredCount];
        // The six bytes behind the 14 old places, 52-57, go to 56-61. This runs before the count
        // is tested, so the refused branch can clear the two wind counts again.
        copy(kNagRequired + kMaxOldRequired, kNagNoDiscardCheck - kNagChanfon + 1, kNagChanfon);
        if (n <= kMaxOldRequired)
        {
            b[kNagRequiredCount] = static_cast<uint8_t>(n);
            copy(kNagRequired, kMaxOldRequired, kNagRequired);
        }
        else
        {
            // A refused nagashi-type record also loses its wind counts.
            b[kNagChanfon] = 0;
            b[kNagMenfon] = 0;
            out.refused = true;
        }
        break;
    }
    case kYakuSlotSituation:
        if (version == kFileV1)
        {
            // The first version has 8 bytes here: 0-3 keep their place, byte 4 is dropped and 5-7
            // move to 4-6. The special ron value, its han and mangan count, and the wait-only flag
            // stay zero.
            copy(0, 4, 0);
            copy(5, 3, 4);
        }
        else
        {
            copy(0, body.size(), 0);
        }
        break;
    default:
        copy(0, body.size(), 0);
        break;
    }
    // A refused record is switched off whatever the file said, because without its required tiles
    // the yaku would be easier to fulfil than intended.
    if (out.refused)
        r.bytes[1] = 0;
    return out;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  // The cast to unsigned char is required: tolower is
                                                  // undefined for negative values, which bytes above
                                                  // 127 give where char is signed.
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// Whether walking the base-yaku chain from the slot comes back to a slot already visited.
bool HasBaseCycle(const CYakuTable& table, int slot)
{
    std::array<bool, kYakuSlots> seen{};
    int id = slot;
    // The walk ends without a cycle at a base outside the slots or at an empty slot. With 5 based
    // on 9 and 9 on 5 it visits 5, 9 and 5 again, and reports true. A slot that merely leads into
    // such a circle reports true as well.
    while (IsSlot(id))
    {
        if (seen[static_cast<std::size_t>(id)])
            return true;
        seen[static_cast<std::size_t>(id)] = true;
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
        if (!y)
            return false;
        id = y->m_bKihonYaku;
    }
    return false;
}

// Lets the editor work on a copy and stores the copy back only when the editor accepts, so a
// cancelled edit leaves the record unchanged. A missing editor counts as a cancel.
bool EditSlot(YAKUSLOTREC& record, int slot, int type, const CYakuData::RecordEditor& editor)
{
    YAKUSLOTREC copy = record;
    // A record of another type has nothing the editor could use, so it gets a fresh one with one
    // han, switched off. The id must be the slot or the import would refuse it, and the base must
    // be kNoYaku because the zero from StartRecord would name slot 0.
    if (copy.GetType() != type)
    {
        StartRecord(copy, type);
        Common(copy)[kCommonId] = static_cast<uint8_t>(slot);
        Common(copy)[kCommonHan] = 1;
        Common(copy)[kCommonKihonYaku] = kNoYaku;
    }
    if (!editor || !editor(copy))
        return false;
    record = copy;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// YAKUSLOTREC

std::string YAKUSLOTREC::GetRawName() const
{
    // Gives the bytes as stored, still in CP932. The search covers 17 bytes, so the result is
    // bounded even when the field has no terminating zero.
    const auto begin = bytes.begin() + kCommonOffset + kCommonName;
    return std::string(begin, std::find(begin, begin + kNameSize - 1, uint8_t{0}));
}

// These are not the sizes used in a file, where a pattern slot takes 2 + 64 + 81 = 147 bytes and
// not 152. The file code goes by kLayouts instead.
std::size_t YAKUSLOTREC::GetWireSize(int type)
{
    switch (type)
    {
    case kYakuSlotPattern:
        return 152;
    case kYakuSlotNagashi:
        return 132;
    case kYakuSlotDora:
    case kYakuSlotSituation:
        return 80;
    default:
        return 2;
    }
}

// ---------------------------------------------------------------------------------------------
// CYakuData

CYakuData::CYakuData() : m_pTable(std::make_unique<CYakuTable>()) {}

CYakuData::~CYakuData() = default;

std::filesystem::path CYakuData::GetDefaultPath() const
{
    // Names on Linux are case-sensitive; a file copied from elsewhere may be "TVYAKU.KYD".
    std::error_code ec;
    std::filesystem::directory_iterator it(m_UserDataDir, ec);
    if (!ec)
    {
        // The first entry that matches wins, in whatever order the system lists the folder. When
        // nothing matches, or the folder cannot be read, the plain default path is returned
        // although no such file may exist; Save relies on that to create it.
        for (; it != std::filesystem::directory_iterator(); it.increment(ec))
        {
            if (ec)
                break;
            const std::string name = it->path().filename().string();
            if (name == kDefaultFileName)
                return it->path();
            if (EqualsNoCase(name, kDefaultFileName) && it->is_regular_file(ec))
                return it->path();
        }
    }
    return m_UserDataDir / kDefaultFileName;
}

bool CYakuData::Load(const std::filesystem::path& path, bool useGivenPath)
{
    const std::filesystem::path source = useGivenPath ? path : GetDefaultPath();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!platform::ReadFileContents(source, kMaxFileBytes, bytes, &error))
    {
        m_strError = error;
        return false;
    }
    return LoadFromBytes(bytes);
}

bool CYakuData::LoadFromBytes(const std::vector<uint8_t>& bytes)
{
    m_strError.clear();
    return LoadImpl(bytes);
}

// Reads the signature, then all slots, then the two switches. Any failure returns before m_pTable,
// m_nVersion or m_nBadCount is assigned, so a bad file changes nothing but the error text.
bool CYakuData::LoadImpl(const std::vector<uint8_t>& bytes)
{
    platform::CByteReader in(bytes);
    const std::string magic = in.FixedString(kMagicSize);
    if (!in.Ok())
    {
        m_strError = "the file is shorter than its header";
        return false;
    }
    int version = -1;
    if (magic == kMagicV3)
        version = kFileV3;
    else if (magic == kMagicV2)
        version = kFileV2;
    else if (magic == kMagicV1)
        version = kFileV1;
    else
    {
        m_strError = "not a yaku data file";
        return false;
    }
    const VersionLayout& layout = kLayouts[version];

    // The slots go into a scratch container; the table takes them only when the whole file
    // was read. A first-version file has no switch bytes: the table keeps its switches.
    CYakuData scratch;
    scratch.m_pTable->SetKazoeYakuman(m_pTable->GetKazoeYakuman());
    scratch.m_pTable->SetDoubleYakuman(m_pTable->GetDoubleYakuman());
    int bad = 0;
    for (int slot = 0; slot < kYakuSlots; ++slot)
    {
        const uint8_t type = in.U8();
        const uint8_t enabled = in.U8();
        if (!in.Ok())
        {
            m_strError = "the file ends inside slot " + std::to_string(slot);
            return false;
        }
        // An empty slot is just its type and enable byte, with no common part or body to skip.
        if (type == kYakuSlotEmpty)
            continue;
        // This test also guards the lookup in layout.body, which has entries for types 0-4 only.
        if (type > kYakuSlotSituation)
        {
            m_strError = "slot " + std::to_string(slot) + " has the unknown type " + std::to_string(type);
            return false;
        }
        const std::span<const uint8_t> common = in.Take(layout.common);
        const std::span<const uint8_t> body = in.Take(layout.body[type]);
        // Has to come before the conversion, which copies fixed ranges out of both spans and
        // counts on their full length.
        if (!in.Ok())
        {
            m_strError = "the file ends inside slot " + std::to_string(slot);
            return false;
        }
        const Converted converted = ConvertRecord(version, type, enabled, common, body);
        // A record stands for the yaku of its own slot; one naming another id
        // would put its yaku where the file does not say.
        const int id = Common(converted.record)[kCommonId];
        if (id != slot)
        {
            m_strError = "slot " + std::to_string(slot) + " holds the record of yaku " + std::to_string(id);
            return false;
        }
        // A refused slot does not end the load: it is counted and still imported, switched off. A
        // third-version slot with more than 18 required tiles is different, since ReadTiles
        // rejects it and the whole file with it.
        if (converted.refused)
            ++bad;
        if (!scratch.ImportSlot(slot, converted.record))
        {
            m_strError = "slot " + std::to_string(slot) + " holds an invalid yaku";
            return false;
        }
    }
    if (version != kFileV1)
    {
        const uint8_t kazoe = in.U8();
        const uint8_t doubleYakuman = in.U8();
        if (!in.Ok())
        {
            m_strError = "the file ends before its yakuman switches";
            return false;
        }
        scratch.m_pTable->SetKazoeYakuman(kazoe);
        scratch.m_pTable->SetDoubleYakuman(doubleYakuman);
    }
    // Done after all slots are in, because a base yaku may sit in a later slot than the yaku that
    // names it. ReadCommon has already refused a yaku based on itself, but longer circles show
    // only here.
    for (int slot = 0; slot < kYakuSlots; ++slot)
    {
        if (HasBaseCycle(*scratch.m_pTable, slot))
        {
            m_strError = "the base yaku of slot " + std::to_string(slot) + " lead round in a circle";
            return false;
        }
    }
    *m_pTable = *scratch.m_pTable;
    // The stored value is not the kFile index: second-version and third-version files both leave
    // 0, and a first-version file leaves 2.
    m_nVersion = version == kFileV1 ? 2 : 0;
    m_nBadCount = bad;
    return true;
}

std::string CYakuData::FormatBadYakuMessage(int count)
{
    // The text takes about 150 bytes in UTF-8 and the number at most 11, so the buffer has room to
    // spare; snprintf would cut the text rather than overrun it.
    char text[256];
    std::snprintf(text, sizeof text,
                  "%d "
                  "個の不正な役が見つかりました。\nその役は、使用しないよう調整されました。\n役の設定を確認し"
                  "てください。",
                  count);
    return text;
}

std::vector<uint8_t> CYakuData::SaveToBytes() const
{
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    w.FixedString(kMagicV3, kMagicSize);
    const VersionLayout& layout = kLayouts[kFileV3];
    for (int slot = 0; slot < kYakuSlots; ++slot)
    {
        YAKUSLOTREC record;
        // The type written here also picks the body size below, so it must come from the same slot
        // state that ExportSlot sees. A second-version or first-version file that was loaded is
        // therefore saved in the third version's layout.
        const int type = GetSlotType(slot);
        ExportSlot(record, slot);
        w.U8(static_cast<uint8_t>(type));
        if (type == kYakuSlotEmpty)
        {
            w.U8(0);
            continue;
        }
        w.U8(record.GetEnabled());
        w.Bytes(&record.bytes[YAKUSLOTREC::kCommonOffset], layout.common);
        w.Bytes(&record.bytes[YAKUSLOTREC::kBodyOffset], layout.body[type]);
    }
    w.U8(m_pTable->GetKazoeYakuman());
    w.U8(m_pTable->GetDoubleYakuman());
    return out;
}

bool CYakuData::Save(const std::filesystem::path& path, bool useGivenPath)
{
    m_strError.clear();
    m_nErrorNumber = 0;
    const std::filesystem::path target = useGivenPath ? path : GetDefaultPath();
    // A bare file name has no parent path; "." makes the folder test look at the current folder
    // instead of an empty path.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
    {
        // With no question callback set, a missing folder ends the save; it is not created
        // silently.
        if (!m_Question || !m_Question(kCreateFolderQuestion))
        {
            m_strError = "the folder " + folder.string() + " does not exist";
            return false;
        }
        // The error code is tested instead of the return value, because create_directories also
        // returns false when the folder already exists.
        std::filesystem::create_directories(folder, ec);
        if (ec)
        {
            m_strError = "cannot create " + folder.string() + ": " + ec.message();
            m_nErrorNumber = ec.value();
            return false;
        }
    }
    const std::vector<uint8_t> bytes = SaveToBytes();
    return platform::ReplaceFileContents(target, bytes, &m_strError, &m_nErrorNumber);
}

void CYakuData::SetDefaults() { m_pTable->CreateDefaults(); }

void CYakuData::CopyTo(CYakuData& other) const
{
    if (&other == this)
        return;
    *other.m_pTable = *m_pTable;
    // The error text, the count of bad yaku and the user folder of the target stay as they are.
    other.m_nVersion = m_nVersion;
}

CYaku* CYakuData::GetYaku(int slot) const
{
    return IsSlot(slot) ? m_pTable->GetYaku(static_cast<uint8_t>(slot)) : nullptr;
}

bool CYakuData::IsEnabled(int slot) const
{
    return IsSlot(slot) && m_pTable->IsEnabled(static_cast<uint8_t>(slot));
}

int CYakuData::GetSlotType(int slot) const
{
    // Translates the kind of the object into the type number used in records and files. An invalid
    // slot looks like an empty one, because GetYaku returns null for both.
    const CYaku* y = GetYaku(slot);
    if (!y)
        return kYakuSlotEmpty;
    switch (y->GetKind())
    {
    case kYakuKindPattern:
        return kYakuSlotPattern;
    case kYakuKindNagashi:
        return kYakuSlotNagashi;
    case kYakuKindDora:
        return kYakuSlotDora;
    default:
        return kYakuSlotSituation;
    }
}

void CYakuData::ClearRecord(YAKUSLOTREC& record)
{
    // Only the two header bytes are reset and the rest keeps its old content. That is enough,
    // because ImportSlot looks at nothing but the type of an empty record and then clears the
    // slot.
    record.bytes[0] = kYakuSlotEmpty;
    record.bytes[1] = 0;
}

bool CYakuData::ClearSlot(int slot)
{
    if (!IsSlot(slot))
        return false;
    const auto id = static_cast<uint8_t>(slot);
    m_pTable->DeleteYaku(id);
    m_pTable->EnableYaku(id, false);
    return true;
}

// Fills every field of the pattern layout except the enable byte, which StartRecord leaves at
// zero. A definition does not know whether it is switched on, so the export function sets that
// byte from the table.
void CYakuData::MakeRecordN(YAKUSLOTREC& record, const CYakuN& y)
{
    StartRecord(record, kYakuSlotPattern);
    WriteCommon(Common(record), y);
    std::span<uint8_t> b = Body(record);
    b[kPatNoTsumoFu] = Flag(y.m_bNoTsumoFu);
    b[kPatNakiCond] = y.m_bNakiCond;
    b[kPatNumberSum] = y.m_bNumberSum;
    b[kPatAgariForm] = y.m_bAgariForm;
    WriteTiles(b, y.m_PaiCond, kPatIndividual, kPatUsable, kPatOneSuit, kPatJihaiOK, kPatRequiredCount,
               kPatRequired);
    // WriteTiles leaves out this flag and the wind counts: the flag has no place in the
    // nagashi-type body, and the wind counts do not follow its offset arguments.
    b[kPatIgnoreColor] = Flag(y.m_PaiCond.m_bIgnoreColor);
    b[kPatChanfon] = y.m_PaiCond.m_bChanfon;
    b[kPatMenfon] = y.m_PaiCond.m_bMenfon;
    b[kPatMentsuCount] = y.m_bMentsuCount;
    WriteMentsuCond(b.subspan(kPatShuntsu), y.m_Shuntsu, y.m_Shuntsu.m_nPaiType);
    b[kPatShuntsu + 5] = Flag(y.m_Shuntsu.m_bDouble);
    WriteMentsuCond(b.subspan(kPatKoutsu), y.m_Koutsu, y.m_Koutsu.m_nPaiType);
    b[kPatKoutsu + 5] = y.m_Koutsu.m_bKantsu;
    b[kPatKoutsu + 6] = y.m_Koutsu.m_bAnmentsu;
    b[kPatToitsuRenzoku] = Flag(y.m_Toitsu.m_bRenzoku);
    b[kPatToitsuLimit] = static_cast<uint8_t>(y.m_Toitsu.m_bLimit);
    const int waits = y.m_Wait.m_nWaitMask & kWaitMaskAll;
    // The format has codes for single waits alone and for two-sided waits alone. Any other mask is
    // written as 0, which the import reads as all five kinds: a mask of 3, single and two-sided,
    // comes back as 0x1F.
    b[kPatWaitCode] = waits == kWaitMaskSingle     ? kPatWaitSingle
                      : waits == kWaitMaskTwoSided ? kPatWaitTwoSided
                                                   : kPatWaitAny;
    b[kPatWaitCount] = y.m_Wait.m_bWaitCount;
}

void CYakuData::MakeRecordK(YAKUSLOTREC& record, const CYakuK& y)
{
    StartRecord(record, kYakuSlotNagashi);
    WriteCommon(Common(record), y);
    std::span<uint8_t> b = Body(record);
    WriteTiles(b, y.m_PaiCond, kNagIndividual, kNagUsable, kNagOneSuit, kNagJihaiOK, kNagRequiredCount,
               kNagRequired);
    b[kNagChanfon] = y.m_PaiCond.m_bChanfon;
    b[kNagMenfon] = y.m_PaiCond.m_bMenfon;
    b[kNagDiscardCount] = y.m_bDiscardCount;
    b[kNagNoBreak] = Flag(y.m_bNoBreak);
    b[kNagNoCalled] = Flag(y.m_bNoCalled);
    b[kNagNoDiscardCheck] = Flag(y.m_bNoDiscardCheck);
}

void CYakuData::MakeRecordD(YAKUSLOTREC& record, const CYakuD& y)
{
    StartRecord(record, kYakuSlotDora);
    WriteCommon(Common(record), y);
    std::span<uint8_t> b = Body(record);
    // Holds five flags, the number of red tiles and four places for their kinds, 10 bytes in all.
    // The dora tiles gathered during a hand are not part of the definition and are not stored.
    b[0] = Flag(y.m_bDora);
    b[1] = Flag(y.m_bUraDora);
    b[2] = Flag(y.m_bKanDora);
    b[3] = Flag(y.m_bKanUraDora);
    b[4] = Flag(y.m_bAkaPai);
    const int n = std::min<int>(y.m_wAkaCount, CYakuD::kMaxAkaPai);
    b[5] = static_cast<uint8_t>(n);
    for (int i = 0; i < CYakuD::kMaxAkaPai; ++i)
        b[6 + static_cast<std::size_t>(i)] =
            i < n ? static_cast<uint8_t>(y.m_AkaPai[static_cast<std::size_t>(i)].GetKind()) : 0;
}

void CYakuData::MakeRecordL(YAKUSLOTREC& record, const CYakuL& y)
{
    StartRecord(record, kYakuSlotSituation);
    WriteCommon(Common(record), y);
    std::span<uint8_t> b = Body(record);
    // The order of these 11 bytes is fixed by the file format, and ImportSlotL reads the same
    // positions. The first seven are the ones a first-version file can supply.
    b[0] = Flag(y.m_bFirstRound);
    b[1] = Flag(y.IsAllowedOpen());
    b[2] = y.m_bSituation;
    b[3] = y.m_bSituationParam;
    b[4] = Flag(y.m_bLastPai);
    b[5] = Flag(y.m_bRonOnly);
    b[6] = Flag(y.m_bDouble);
    b[7] = Flag(y.m_bRonSpecial);
    b[8] = y.m_bRonHan;
    b[9] = y.GetRonManganCount();
    b[10] = Flag(y.m_bWaitOnly);
}

// A result of 0 has two meanings: the yaku is switched off, or the slot holds no pattern yaku, in
// which case the record is not touched. A caller that needs to tell them apart has to ask
// GetSlotType first.
int CYakuData::ExportSlotN(YAKUSLOTREC& record, int slot) const
{
    const auto* y = SlotAs<CYakuN>(*m_pTable, slot, kYakuKindPattern);
    if (!y)
        return 0;
    MakeRecordN(record, *y);
    record.bytes[1] = Flag(IsEnabled(slot));
    return record.bytes[1];
}

int CYakuData::ExportSlotK(YAKUSLOTREC& record, int slot) const
{
    const auto* y = SlotAs<CYakuK>(*m_pTable, slot, kYakuKindNagashi);
    if (!y)
        return 0;
    MakeRecordK(record, *y);
    record.bytes[1] = Flag(IsEnabled(slot));
    return record.bytes[1];
}

int CYakuData::ExportSlotD(YAKUSLOTREC& record, int slot) const
{
    const auto* y = SlotAs<CYakuD>(*m_pTable, slot, kYakuKindDora);
    if (!y)
        return 0;
    MakeRecordD(record, *y);
    record.bytes[1] = Flag(IsEnabled(slot));
    return record.bytes[1];
}

int CYakuData::ExportSlotL(YAKUSLOTREC& record, int slot) const
{
    const auto* y = SlotAs<CYakuL>(*m_pTable, slot, kYakuKindSituation);
    if (!y)
        return 0;
    MakeRecordL(record, *y);
    record.bytes[1] = Flag(IsEnabled(slot));
    return record.bytes[1];
}

int CYakuData::ExportSlot(YAKUSLOTREC& record, int slot) const
{
    switch (GetSlotType(slot))
    {
    case kYakuSlotPattern:
        return ExportSlotN(record, slot);
    case kYakuSlotNagashi:
        return ExportSlotK(record, slot);
    case kYakuSlotDora:
        return ExportSlotD(record, slot);
    case kYakuSlotSituation:
        return ExportSlotL(record, slot);
    default:
        // An empty or invalid slot still gives a fully zeroed record, so nothing from an earlier
        // use of the record remains.
        StartRecord(record, kYakuSlotEmpty);
        return 0;
    }
}

// Builds a new definition on the side and hands it to Install as the last step, so a refused
// record leaves the slot and its enable state as they were. The other three import functions work
// the same way.
bool CYakuData::ImportSlotN(int slot, const YAKUSLOTREC& record)
{
    if (!IsSlot(slot))
        return false;
    auto y = std::make_unique<CYakuN>();
    const std::span<const uint8_t> b = Body(record);
    if (!ReadCommon(*y, Common(record), slot))
        return false;
    if (!ReadTiles(y->m_PaiCond, b, kPatIndividual, kPatUsable, kPatOneSuit, kPatJihaiOK, kPatRequiredCount,
                   kPatRequired))
        return false;
    // A pair restriction beyond the four known ones would reject every pair.
    if (b[kPatToitsuLimit] > kPairLimitNoValueTile || b[kPatWaitCode] > kPatWaitTwoSided)
        return false;
    y->m_bNoTsumoFu = b[kPatNoTsumoFu] != 0;
    y->m_bNakiCond = b[kPatNakiCond];
    y->m_bNumberSum = b[kPatNumberSum];
    y->m_bAgariForm = b[kPatAgariForm];
    y->m_PaiCond.m_bIgnoreColor = b[kPatIgnoreColor] != 0;
    y->m_PaiCond.m_bChanfon = b[kPatChanfon];
    y->m_PaiCond.m_bMenfon = b[kPatMenfon];
    y->m_bMentsuCount = b[kPatMentsuCount];
    ReadMentsuCond(b.subspan(kPatShuntsu), y->m_Shuntsu, y->m_Shuntsu.m_nPaiType);
    y->m_Shuntsu.m_bDouble = b[kPatShuntsu + 5] != 0;
    ReadMentsuCond(b.subspan(kPatKoutsu), y->m_Koutsu, y->m_Koutsu.m_nPaiType);
    y->m_Koutsu.m_bKantsu = b[kPatKoutsu + 5];
    y->m_Koutsu.m_bAnmentsu = b[kPatKoutsu + 6];
    y->m_Toitsu.m_bRenzoku = b[kPatToitsuRenzoku] != 0;
    y->m_Toitsu.m_bLimit = b[kPatToitsuLimit];
    // The codes were limited to 0-2 above, so the default branch stands for code 0, any wait.
    switch (b[kPatWaitCode])
    {
    case kPatWaitSingle:
        y->m_Wait.m_nWaitMask = kWaitMaskSingle;
        break;
    case kPatWaitTwoSided:
        y->m_Wait.m_nWaitMask = kWaitMaskTwoSided;
        break;
    default:
        y->m_Wait.m_nWaitMask = kWaitMaskAll;
        break;
    }
    y->m_Wait.m_bWaitCount = b[kPatWaitCount];
    Install(*m_pTable, slot, std::move(y), record);
    return true;
}

bool CYakuData::ImportSlotK(int slot, const YAKUSLOTREC& record)
{
    if (!IsSlot(slot))
        return false;
    auto y = std::make_unique<CYakuK>();
    const std::span<const uint8_t> b = Body(record);
    if (!ReadCommon(*y, Common(record), slot))
        return false;
    if (!ReadTiles(y->m_PaiCond, b, kNagIndividual, kNagUsable, kNagOneSuit, kNagJihaiOK, kNagRequiredCount,
                   kNagRequired))
        return false;
    y->m_PaiCond.m_bChanfon = b[kNagChanfon];
    y->m_PaiCond.m_bMenfon = b[kNagMenfon];
    y->m_bDiscardCount = b[kNagDiscardCount];
    y->m_bNoBreak = b[kNagNoBreak] != 0;
    y->m_bNoCalled = b[kNagNoCalled] != 0;
    y->m_bNoDiscardCheck = b[kNagNoDiscardCheck] != 0;
    Install(*m_pTable, slot, std::move(y), record);
    return true;
}

bool CYakuData::ImportSlotD(int slot, const YAKUSLOTREC& record)
{
    if (!IsSlot(slot))
        return false;
    auto y = std::make_unique<CYakuD>();
    const std::span<const uint8_t> b = Body(record);
    if (!ReadCommon(*y, Common(record), slot))
        return false;
    // Both the count and the kinds within it are checked first: the count bounds the index into
    // the four-place array, and a kind from kPaiKinds up is no tile.
    const int n = b[5];
    if (n > CYakuD::kMaxAkaPai)
        return false;
    for (int i = 0; i < n; ++i)
    {
        if (b[6 + static_cast<std::size_t>(i)] >= kPaiKinds)
            return false;
    }
    y->m_bDora = b[0] != 0;
    y->m_bUraDora = b[1] != 0;
    y->m_bKanDora = b[2] != 0;
    y->m_bKanUraDora = b[3] != 0;
    y->m_bAkaPai = b[4] != 0;
    y->m_wAkaCount = static_cast<uint16_t>(n);
    // Places beyond the count get an empty tile, not kind 0, although the record holds 0 there.
    for (int i = 0; i < CYakuD::kMaxAkaPai; ++i)
        y->m_AkaPai[static_cast<std::size_t>(i)] =
            i < n ? CPai(b[6 + static_cast<std::size_t>(i)], false) : CPai();
    Install(*m_pTable, slot, std::move(y), record);
    return true;
}

bool CYakuData::ImportSlotL(int slot, const YAKUSLOTREC& record)
{
    if (!IsSlot(slot))
        return false;
    auto y = std::make_unique<CYakuL>();
    const std::span<const uint8_t> b = Body(record);
    if (!ReadCommon(*y, Common(record), slot))
        return false;
    y->m_bFirstRound = b[0] != 0;
    y->m_bNakiOK = b[1] != 0;
    y->m_bSituation = b[2];
    y->m_bSituationParam = b[3];
    y->m_bLastPai = b[4] != 0;
    y->m_bRonOnly = b[5] != 0;
    y->m_bDouble = b[6] != 0;
    y->m_bRonSpecial = b[7] != 0;
    // The ron values mean something only with the special ron value.
    y->m_bRonHan = y->m_bRonSpecial ? b[8] : 0;
    y->m_bRonMangan = y->m_bRonSpecial ? b[9] : 0;
    y->m_bWaitOnly = b[10] != 0;
    Install(*m_pTable, slot, std::move(y), record);
    return true;
}

// Picks the import by the type in the record, not by what the slot holds now, so importing can
// change a slot's type. An empty record deletes the slot's yaku and switches it off.
bool CYakuData::ImportSlot(int slot, const YAKUSLOTREC& record)
{
    switch (record.GetType())
    {
    case kYakuSlotEmpty:
        return ClearSlot(slot);
    case kYakuSlotPattern:
        return ImportSlotN(slot, record);
    case kYakuSlotNagashi:
        return ImportSlotK(slot, record);
    case kYakuSlotDora:
        return ImportSlotD(slot, record);
    case kYakuSlotSituation:
        return ImportSlotL(slot, record);
    default:
        return false;
    }
}

// Works on the caller's record alone and does not look at the table, so the slot number serves
// just to fill in the id of a fresh record.
bool CYakuData::EditSlotN(YAKUSLOTREC& record, int slot, const RecordEditor& editor) const
{
    return EditSlot(record, slot, kYakuSlotPattern, editor);
}

bool CYakuData::EditSlotK(YAKUSLOTREC& record, int slot, const RecordEditor& editor) const
{
    return EditSlot(record, slot, kYakuSlotNagashi, editor);
}

bool CYakuData::EditSlotD(YAKUSLOTREC& record, int slot, const RecordEditor& editor) const
{
    return EditSlot(record, slot, kYakuSlotDora, editor);
}

bool CYakuData::EditSlotL(YAKUSLOTREC& record, int slot, const RecordEditor& editor) const
{
    return EditSlot(record, slot, kYakuSlotSituation, editor);
}

bool CYakuData::IsAllowed(int slot, bool selfDrawn, int seatWind) const
{
    const CYaku* y = GetYaku(slot);
    // Only pattern yaku have a hand condition to ask here; an empty slot and the other three kinds
    // answer false.
    if (!y || y->GetKind() != kYakuKindPattern)
        return false;
    return y->CheckHandCondition(selfDrawn, seatWind);
}

namespace
{
// The reading of a sample hand: the one that pays most among those that show the sample's yaku
// (three equal sequences also read as three triplets, which hide it), else the one that pays
// most. Its yaku are found by the exact tests.
class CSampleReadingJudge final : public IWinReadingVisitor
{
public:
    CSampleReadingJudge(const CYakuTable& table, uint8_t slot, const WinContext& context)
        : m_Table(table), m_bSlot(slot), m_Context(context)
    {
    }

    void Visit(CTehaiEval& reading, int waitKind, int form) override
    {
        std::vector<uint8_t> ids = EvaluateYaku(reading, m_Table, m_Context.selfDrawn, m_Context.roundWind,
                                                m_Context.seatWind, false);
        const WinScore score = ScoreWinReading(reading, ids, m_Context, waitKind, form);
        const bool shows = Shows(ids);
        // Showing the wanted yaku outranks the score. A reading with it replaces a dearer one
        // without it, and a reading without it cannot replace one that has it. Between two that
        // agree on this, the better win is kept.
        const bool better =
            !m_Best || (shows && !Shows(m_Ids)) || (shows == Shows(m_Ids) && IsBetterWin(score, m_Score));
        if (!better)
            return;
        if (!m_Best)
            m_Best = std::make_unique<CTehaiEval>();
        // Kept as a copy, so the result does not depend on the object the walk passes in. The ids
        // belong to this same reading and are moved last, once they are no longer needed for the
        // comparison.
        m_Best->Copy(reading);
        m_Score = score;
        m_Ids = std::move(ids);
    }

    bool Shows(const std::vector<uint8_t>& ids) const
    {
        return std::find(ids.begin(), ids.end(), m_bSlot) != ids.end();
    }
    const CTehaiEval* GetBest() const { return m_Best.get(); }
    const std::vector<uint8_t>& GetIds() const { return m_Ids; }

private:
    const CYakuTable& m_Table;
    uint8_t m_bSlot;
    WinContext m_Context;
    std::unique_ptr<CTehaiEval> m_Best;
    WinScore m_Score;
    std::vector<uint8_t> m_Ids;
};
} // namespace

bool CYakuData::MakeSampleHand(std::span<uint8_t, 14> tiles, std::span<uint8_t, 14> blocks, int slot,
                               int& reason, bool fill, bool quick, int roundWind, int seatWind,
                               std::vector<uint8_t>* yakuIds, bool selfDrawn, uint8_t* winningKind) const
{
    const CYaku* y = GetYaku(slot);
    // Set before anything can fail, so that every return except the final one leaves the mark for
    // no tile.
    if (winningKind)
        *winningKind = kNoPaiKind;
    if (!y || y->GetKind() != kYakuKindPattern)
        return false;
    CTehai hand;
    CTehai aside;
    CMentsuList melds(4);
    CPaiPool pool;
    const bool made =
        y->MakeSampleHand(hand, aside, melds, *m_pTable, pool, reason, roundWind, seatWind, fill, quick);
    // A quick call asks only whether a sample can be made: tiles, blocks and yakuIds stay
    // untouched.
    if (quick || !made)
        return made;

    // The sample as a hand model: melds shown as called or as quads are called melds.
    CTehaiEval eval;
    eval.AddPaiList(hand);
    for (int i = 0; i < melds.GetCount(); ++i)
    {
        const CMentsu& m = melds.GetAt(i);
        if (!m.IsOpen() && m.GetKind() != kFormKantsu)
            continue;
        eval.AddMentsu(m);
        // The called tiles have to leave the concealed part, or they would count twice. A quad is
        // taken out as a triplet, three tiles, so each called meld uses up three tiles of the
        // hand.
        eval.RemoveMentsuPai(CMentsuForm(m.GetPai(), m.GetKind() == kFormKantsu ? kFormKoutsu : m.GetKind()));
    }
    // Must come before the next line, which takes the last tile as the winning one; a blank at the
    // end would be taken instead.
    eval.RemoveBlanks();
    const CPai winning = eval.m_Tehai.GetAt(eval.m_Tehai.GetCount() - 1);
    eval.FindBestForm(4, 4);
    if (eval.GetShantenLarge() < 0)
    {
        CSampleReadingJudge judge(*m_pTable, static_cast<uint8_t>(slot),
                                  WinContext{*m_pTable, roundWind, seatWind, selfDrawn});
        ForEachWinReading(eval, winning, judge);
        // The chosen reading replaces the model, so the seven-pairs test and the choice of the
        // head further down follow the reading whose yaku are reported.
        if (judge.GetBest())
            eval.Copy(*judge.GetBest());
        if (yakuIds)
        {
            // A sample whose best reading lacks the wanted yaku is turned down, but only for a
            // caller who asks for the list of yaku. Others still get the hand.
            if (!judge.Shows(judge.GetIds()))
            {
                reason = kSampleReasonUnplannedYaku;
                return false;
            }
            *yakuIds = judge.GetIds();
        }
    }

    // The display form.
    std::size_t n = 0;
    if (melds.GetCount() == 0)
    {
        CTehai sorted = hand;
        sorted.Sort(CRipaiOrder());
        CTehai ordered;
        // Takes one copy of the winning tile out of the sorted order and puts it at the end; other
        // copies of it stay in their place.
        const int at = sorted.Find(winning);
        for (int i = 0; i < sorted.GetCount(); ++i)
        {
            if (i != at)
                ordered.Append(sorted.GetAt(i));
        }
        ordered.Append(sorted.GetAt(at < 0 ? 0 : at));
        if (eval.GetChiitoiShanten() < 0)
        {
            // Sorting has put equal tiles side by side, so every second tile stands for a pair.
            // Fourteen tiles give seven entries, and the places behind them are left as the caller
            // passed them.
            for (int i = 0; i + 1 < sorted.GetCount() && n < 14; i += 2)
            {
                tiles[n] = sorted.GetAt(i).GetCode();
                blocks[n++] = kFormToitsu;
            }
        }
        else
        {
            for (int i = 0; i < ordered.GetCount() && n < 14; ++i)
                tiles[n++] = ordered.GetAt(i).GetCode();
            // A zero in the first block place marks the loose form, where each entry is one tile
            // and not a block.
            blocks[0] = 0;
        }
    }
    else
    {
        CMentsuList sortedMelds(4);
        sortedMelds.Copy(melds);
        sortedMelds.SortMelds();
        const CPai head = eval.ChooseHeadPai();
        bool headPlaced = false;
        for (int i = 0; i < sortedMelds.GetCount() && n < 14; ++i)
        {
            const CMentsu& m = sortedMelds.GetAt(i);
            // The pair goes in front of the first open meld or quad, so it closes the concealed
            // part of the hand. Four melds and the pair make five entries.
            if (!headPlaced && (m.IsOpen() || m.GetKind() == kFormKantsu))
            {
                tiles[n] = head.GetCode();
                blocks[n++] = kFormToitsu;
                headPlaced = true;
            }
            tiles[n] = m.GetPai().GetCode();
            // An open meld adds 8 to its form code, so a reader can separate the open mark from
            // the kind of meld.
            blocks[n++] = static_cast<uint8_t>((m.IsOpen() ? 8 : 0) + m.GetKind());
        }
        // Reached with the pair still missing when all melds are concealed sequences or triplets;
        // it then comes last.
        if (!headPlaced && n < 14)
        {
            tiles[n] = head.GetCode();
            blocks[n++] = kFormToitsu;
        }
    }
    reason = kSampleReasonOk;
    if (winningKind)
        *winningKind = static_cast<uint8_t>(winning.GetKind());
    return true;
}

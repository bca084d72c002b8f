/*
 * Checks that a yaku table keeps its content on the way through bytes, files and slot records, and
 * that refused input leaves it as it was. Tables for the current layout are filled through
 * MakeRecord and Import calls, while files in the older layouts are put together byte by byte with
 * FileBuilder and CommonPart. The results are compared both as saved bytes and field by field.
 * Offsets count from different places: in a file a slot has 2 bytes before its common part, in a
 * YAKUSLOTREC 4. Tests that touch the disk work in a TempFolder of their own.
 */
#include "rules/YakuData.h"

#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Bytes = std::vector<uint8_t>;

// The magic fills 16 bytes, its terminating zero included, and slot 0 starts right behind it.
constexpr std::size_t kSlotsStart = 16;

// A folder of its own for each test, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        // The process id keeps test programs that run side by side apart, the counter the folders
        // within one program.
        static std::atomic<int> counter{0};
        m_path = fs::temp_directory_path() /
                 ("tv_yakudata_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // An earlier run with the same process id may have left its folder behind; the test has to
        // start with an empty one.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    // Runs too when a failed ASSERT leaves the test early, so nothing stays on the disk.
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

Bytes ReadAll(const fs::path& path)
{
    Bytes data;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
    // failed read the caller's comparison still runs. The limit of 1 << 20 is 1 MiB.
    EXPECT_TRUE(platform::ReadFileContents(path, 1 << 20, data));
    return data;
}

void WriteAll(const fs::path& path, const Bytes& data)
{
    // Opening truncates a file that is already there, and binary mode keeps the bytes as they are.
    // The stream closes on return, so the file is complete for the next step.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Hand-made files in any of the three layouts: the magic, then slot records appended one by
// one (empty slots filled in up to the slot asked for), then the switches unless left out.
class FileBuilder
{
public:
    explicit FileBuilder(const char* magic)
    {
        std::string m(magic);
        // Pads a shorter magic with zeros to the 16 bytes at which the slots begin.
        m.resize(16, '\0');
        m_bytes.assign(m.begin(), m.end());
    }
    FileBuilder& EmptyUpTo(int slot)
    {
        // Stops before the slot asked for, so the next Record lands in it: after EmptyUpTo(60)
        // slots 0 to 59 are empty. It does nothing if the builder is already there or past it.
        while (m_slot < slot)
            Empty();
        return *this;
    }
    FileBuilder& Empty()
    {
        // An empty slot is just type 0 and enable byte 0, with no common part or body.
        m_bytes.push_back(0);
        m_bytes.push_back(0);
        ++m_slot;
        return *this;
    }
    // A slot with a type, the enable byte and the raw parts.
    FileBuilder& Record(int type, int enabled, const Bytes& common, const Bytes& body)
    {
        m_bytes.push_back(static_cast<uint8_t>(type));
        m_bytes.push_back(static_cast<uint8_t>(enabled));
        // Lengths are not checked here. Both parts must have the size of the layout that the magic
        // names, or the reader takes the following slots from the wrong place.
        m_bytes.insert(m_bytes.end(), common.begin(), common.end());
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        ++m_slot;
        return *this;
    }
    Bytes Finish(bool switches, uint8_t kazoe = 0, uint8_t dbl = 0)
    {
        // Slots 0 to 254 have to be present, 255 in all, before the two switches. First-version
        // files end without switches.
        EmptyUpTo(255);
        if (switches)
        {
            m_bytes.push_back(kazoe);
            m_bytes.push_back(dbl);
        }
        return m_bytes;
    }

private:
    Bytes m_bytes;
    // Number of the slot that the next call writes.
    int m_slot = 0;
};

// A current (64-byte) or first-version (60-byte) common part.
Bytes CommonPart(int id, const std::string& name, int han, int base, bool firstVersion)
{
    Bytes c(firstVersion ? 60 : 64, 0);
    c[0] = static_cast<uint8_t>(id);
    const std::string cp932 = platform::ToCp932(name);
    // The name field is bytes 1 to 18, so a name may take 17 bytes in CP932 and still end in a
    // zero. A longer one would lose that zero or run into the han at 19.
    for (std::size_t i = 0; i < cp932.size(); ++i)
        c[1 + i] = static_cast<uint8_t>(cp932[i]);
    c[19] = static_cast<uint8_t>(han);
    // The base yaku sits two bytes earlier in the first version. The callers pass 255 for no base
    // yaku.
    c[firstVersion ? 24 : 26] = static_cast<uint8_t>(base);
    return c;
}

// A user's pattern yaku with every kind of field set.
CYakuN MakeFullPattern(uint8_t id)
{
    CYakuN y;
    y.m_bID = id;
    y.m_strName = "全部の役";
    y.m_bHan = 3;
    y.m_bFu = 40;
    y.m_bTsumoOnly = true;
    y.m_bAnkanChankan = true;
    y.m_bOyaCond = kOyaCondNonDealerOnly;
    y.m_bKihonCond = true;
    y.m_bKihonYaku = 22;
    y.m_bCompleteAgari = true;
    y.AddHaitaYaku(5);
    // One low and one high number, so that a set of exclusive yaku cut short on the way is
    // noticed.
    y.AddHaitaYaku(200);
    y.m_bNoTsumoFu = true;
    y.m_bNakiCond = kNakiCondKuisagari;
    y.m_bNumberSum = 70;
    y.m_bAgariForm = kAgariFormFourMelds;
    y.m_PaiCond.m_bIndividual = true;
    // Emptied first, so that just the kinds set below are usable.
    y.m_PaiCond.m_Usable.Clear();
    for (int k : {1, 2, 3, 10, 11, 12, 27, 33})
        y.m_PaiCond.SetUsable(k, true);
    y.m_PaiCond.m_bOneSuit = true;
    y.m_PaiCond.m_bJihaiOK = true;
    y.m_PaiCond.m_bIgnoreColor = true;
    y.m_PaiCond.AddRequired(1, 2);
    // Kind 33 is the highest there is. With the two tiles of kind 1 the required list holds 3
    // tiles, the count the round trip looks for.
    y.m_PaiCond.AddRequired(33, 1);
    // The two wind counts differ, so a mix-up between them shows. The run and triplet conditions
    // below differ in the same way.
    y.m_PaiCond.m_bChanfon = 1;
    y.m_PaiCond.m_bMenfon = 2;
    y.m_bMentsuCount = 3;
    y.m_Shuntsu.m_bCount = 2;
    y.m_Shuntsu.m_bRenzoku = true;
    y.m_Shuntsu.m_bStep = 3;
    y.m_Shuntsu.m_nColor = 1;
    y.m_Shuntsu.m_nPaiType = 2;
    y.m_Shuntsu.m_bDouble = true;
    y.m_Koutsu.m_bCount = 1;
    y.m_Koutsu.m_bRenzoku = true;
    y.m_Koutsu.m_bStep = 1;
    y.m_Koutsu.m_nColor = 2;
    y.m_Koutsu.m_nPaiType = 5;
    y.m_Koutsu.m_bKantsu = 1;
    y.m_Koutsu.m_bAnmentsu = 2;
    y.m_Toitsu.m_bRenzoku = true;
    y.m_Toitsu.m_bLimit = kPairLimitNoValueTile;
    y.m_Wait.m_nWaitMask = kWaitMaskTwoSided;
    y.m_Wait.m_bWaitCount = 2;
    return y;
}

// A table with the built-in yaku plus a user's yaku of each kind and an edited built-in.
void FillRichTable(CYakuData& data)
{
    data.SetDefaults();
    YAKUSLOTREC rec;
    CYakuData::MakeRecordN(rec, MakeFullPattern(60));
    // Byte 1 of a record is the enable byte. Slots 60 and 62 go in enabled and 61 disabled, so
    // both states make the trip. A failed ASSERT leaves only this helper; the calling test goes on
    // with the table as far as it was filled.
    rec.bytes[1] = 1;
    ASSERT_TRUE(data.ImportSlotN(60, rec));

    CYakuK k;
    k.m_bID = 61;
    k.m_strName = "流し";
    k.m_bMangan = 2;
    k.m_PaiCond.m_bIndividual = true;
    k.m_PaiCond.m_Usable.Clear();
    k.m_PaiCond.SetUsable(27, true);
    k.m_PaiCond.AddRequired(28, 1);
    k.m_bDiscardCount = 9;
    k.m_bNoBreak = true;
    k.m_bNoDiscardCheck = true;
    CYakuData::MakeRecordK(rec, k);
    rec.bytes[1] = 0;
    ASSERT_TRUE(data.ImportSlotK(61, rec));

    CYakuD d;
    d.m_bID = 62;
    d.m_strName = "赤";
    d.m_bHan = 1;
    d.m_bDora = true;
    d.m_bAkaPai = true;
    d.m_wAkaCount = 3;
    // Three red tiles and an empty fourth place, which has to come back as no tile.
    d.m_AkaPai = {CPai(4, false), CPai(13, false), CPai(22, false), CPai()};
    CYakuData::MakeRecordD(rec, d);
    rec.bytes[1] = 1;
    ASSERT_TRUE(data.ImportSlotD(62, rec));

    // This built-in yaku is changed in place instead of through a record, so the saved file must
    // take its values from the live definition.
    auto* open = static_cast<CYakuL*>(data.GetYaku(55));
    open->m_bWaitOnly = true;
    data.GetTable().EnableYaku(55, true);
    data.GetTable().SetKazoeYakuman(0);
}

void ExpectSameTables(const CYakuData& a, const CYakuData& b)
{
    for (int slot = 0; slot < kYakuSlots; ++slot)
    {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // ASSERT, because the records of two different types would not be comparable. Definitions
        // are compared through their exported records, so the combination matrix is not covered
        // here.
        ASSERT_EQ(a.GetSlotType(slot), b.GetSlotType(slot));
        EXPECT_EQ(a.IsEnabled(slot), b.IsEnabled(slot));
        YAKUSLOTREC ra, rb;
        a.ExportSlot(ra, slot);
        b.ExportSlot(rb, slot);
        EXPECT_EQ(ra.bytes, rb.bytes);
    }
    EXPECT_EQ(a.GetTable().GetKazoeYakuman(), b.GetTable().GetKazoeYakuman());
    EXPECT_EQ(a.GetTable().GetDoubleYakuman(), b.GetTable().GetDoubleYakuman());
}
} // namespace

TEST(YakuData, SaveLoadSaveKeepsEveryField)
{
    CYakuData data;
    FillRichTable(data);
    const Bytes first = data.SaveToBytes();

    CYakuData loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(first)) << loaded.GetLastError();
    EXPECT_EQ(loaded.GetVersion(), 0);
    EXPECT_EQ(loaded.GetBadCount(), 0);
    ExpectSameTables(data, loaded);
    // Saving the loaded table again must give the same bytes, not just an equal table.
    EXPECT_EQ(loaded.SaveToBytes(), first);

    // Equal bytes do not show that a value reached the right field, so some fields are also held
    // against the definition they came from.
    const auto& y = static_cast<const CYakuN&>(*loaded.GetYaku(60));
    const CYakuN want = MakeFullPattern(60);
    EXPECT_EQ(y.m_strName, want.m_strName);
    EXPECT_EQ(y.m_HaitaYaku, want.m_HaitaYaku);
    EXPECT_EQ(y.m_PaiCond.m_Usable, want.m_PaiCond.m_Usable);
    EXPECT_EQ(y.m_PaiCond.m_Required.GetCount(), 3);
    EXPECT_EQ(y.m_Wait.m_nWaitMask, kWaitMaskTwoSided);
    EXPECT_TRUE(static_cast<const CYakuL&>(*loaded.GetYaku(55)).m_bWaitOnly);
    EXPECT_TRUE(loaded.IsEnabled(55));
    EXPECT_FALSE(loaded.IsEnabled(61));
    const auto& d = static_cast<const CYakuD&>(*loaded.GetYaku(62));
    EXPECT_EQ(d.m_wAkaCount, 3);
    EXPECT_EQ(d.m_AkaPai[2].GetKind(), 22);
    EXPECT_TRUE(d.m_AkaPai[3].IsNone());
    EXPECT_EQ(loaded.GetTable().GetKazoeYakuman(), 0);
    // The combination matrix follows the loaded definitions.
    for (int a = 0; a < kYakuSlots; ++a)
    {
        // Both orders of each pair are compared, and ASSERT stops at the first difference instead
        // of reporting thousands.
        for (int b = 0; b < kYakuSlots; ++b)
            ASSERT_EQ(loaded.GetTable().GetCombine(a, b), data.GetTable().GetCombine(a, b)) << a << "," << b;
    }
}

TEST(YakuData, DefaultFileLayoutAndEmptySlot)
{
    CYakuData data;
    data.SetDefaults();
    data.ClearSlot(7);
    const Bytes bytes = data.SaveToBytes();
    // The length 16 is given so that the terminating zero is part of the comparison; without it
    // the text would end at 15 characters.
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 16), std::string("TilvarYaku Ver3\0", 16));
    // Slot 0 (pattern) takes 2 + 64 + 81 bytes, slots 1-6 (situational) 2 + 64 + 11 each.
    const std::size_t slot7 = kSlotsStart + 147 + 6 * 77;
    // slot7 comes to 16 + 147 + 462 = 625. The empty slot takes bytes 625 and 626, so the type of
    // slot 8 stands at 627.
    EXPECT_EQ(bytes[slot7], 0);
    EXPECT_EQ(bytes[slot7 + 1], 0);
    EXPECT_EQ(bytes[slot7 + 2], kYakuSlotPattern) << "slot 8 follows at once";

    CYakuData loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(bytes));
    EXPECT_EQ(loaded.GetSlotType(7), kYakuSlotEmpty);
    EXPECT_FALSE(loaded.IsEnabled(7));
    EXPECT_EQ(loaded.SaveToBytes(), bytes);
}

TEST(YakuData, SavesIntoTheUserDataFolderAndFindsTheFileInAnyCase)
{
    TempFolder dir;
    CYakuData data;
    data.SetUserDataDir(dir.Path());
    data.SetDefaults();
    // An empty path with false means the standard file in the user data folder; with true, as
    // further down, the given path is used.
    ASSERT_TRUE(data.Save("", false)) << data.GetLastError();
    EXPECT_TRUE(fs::exists(dir.Path() / "TvYaku.kyd"));

    // A file copied in with another case is the one read and replaced.
    fs::rename(dir.Path() / "TvYaku.kyd", dir.Path() / "TVYAKU.KYD");
    CYakuData other;
    other.SetUserDataDir(dir.Path());
    ASSERT_TRUE(other.Load("", false)) << other.GetLastError();
    EXPECT_EQ(other.GetVersion(), 0);
    // A visible change, so that the last load can tell that the renamed file was really rewritten.
    other.ClearSlot(8);
    ASSERT_TRUE(other.Save("", false));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"TVYAKU.KYD"}) << "no second file, no temporary left";
    CYakuData again;
    ASSERT_TRUE(again.Load(dir.Path() / "TVYAKU.KYD", true));
    EXPECT_EQ(again.GetSlotType(8), kYakuSlotEmpty);
}

TEST(YakuData, SavingReplacesTheOldFileWhateverTheTemporaryNames)
{
    TempFolder dir;
    // Names the old scheme of numbered temporary files would have tried first.
    WriteAll(dir.Path() / "TvYaku.000", Bytes{1});
    WriteAll(dir.Path() / "TvYaku.001", Bytes{2});
    // Old content that is no valid table: the save must replace it whole without reading it as
    // one.
    WriteAll(dir.Path() / "TvYaku.kyd", Bytes{'o', 'l', 'd'});
    CYakuData data;
    data.SetUserDataDir(dir.Path());
    data.SetDefaults();
    ASSERT_TRUE(data.Save("", false));
    EXPECT_EQ(ReadAll(dir.Path() / "TvYaku.kyd"), data.SaveToBytes());
    EXPECT_EQ(ReadAll(dir.Path() / "TvYaku.000"), Bytes{1});
    EXPECT_EQ(ReadAll(dir.Path() / "TvYaku.001"), Bytes{2});

    // A given path without any extension is written the same way.
    const fs::path plain = dir.Path() / "yaku";
    ASSERT_TRUE(data.Save(plain, true));
    EXPECT_EQ(ReadAll(plain), data.SaveToBytes());
}

TEST(YakuData, MissingFolderIsCreatedOnlyWhenTheUserSaysYes)
{
    TempFolder dir;
    CYakuData data;
    data.SetDefaults();
    // The parent exists but this subfolder does not, which is what makes Save ask.
    data.SetUserDataDir(dir.Path() / "UserData");
    std::string asked;
    data.SetQuestion(
        [&asked](const std::string& text)
        {
            asked = text;
            return false;
        });
    // A refusal makes the save fail and leaves the disk alone. The text kept in asked shows that
    // the question was really put; without it the string would still be empty.
    EXPECT_FALSE(data.Save("", false));
    EXPECT_EQ(asked, CYakuData::kCreateFolderQuestion);
    EXPECT_FALSE(fs::exists(dir.Path() / "UserData"));

    data.SetQuestion([](const std::string&) { return true; });
    ASSERT_TRUE(data.Save("", false)) << data.GetLastError();
    EXPECT_TRUE(fs::exists(dir.Path() / "UserData" / "TvYaku.kyd"));
}

TEST(YakuData, SecondVersionFileIsConverted)
{
    // A pattern record in the 78-byte layout with 3 required tiles, one with 15 (refused), and
    // a nagashi-type record in the 58-byte layout.
    Bytes pattern(78, 0);
    pattern[3] = kAgariFormFourMelds;
    pattern[42] = 3;
    pattern[43] = 31;
    pattern[44] = 31;
    pattern[45] = 31;
    // The old layout has room for 14 required kinds, bytes 43 to 56, the current one for 18, bytes
    // 43 to 60. What follows the list therefore sits four bytes lower: 57 for 61, 75 for 79, 76
    // for 80.
    pattern[57] = 1; // round-wind count (current offset 61)
    pattern[76] = 4; // wait count (current offset 80)
    pattern[75] = 1; // wait code: single wait
    Bytes tooMany = pattern;
    // One more than the 14 places of this layout, though the current layout would have room for
    // it.
    tooMany[42] = 15;
    Bytes nagashi(58, 0);
    // Here the list starts with its count at 37, followed by the kinds 0 and 8. The fields behind
    // it are again four bytes lower, 54 for 58.
    nagashi[37] = 2;
    nagashi[38] = 0;
    nagashi[39] = 8;
    nagashi[54] = 255; // discard count (current offset 58)
    nagashi[55] = 1;   // no break
    const Bytes file = FileBuilder(CYakuData::kMagicV2)
                           .EmptyUpTo(60)
                           .Record(kYakuSlotPattern, 1, CommonPart(60, "白三つ", 1, 255, false), pattern)
                           .Record(kYakuSlotPattern, 1, CommonPart(61, "多すぎ", 1, 255, false), tooMany)
                           .Record(kYakuSlotNagashi, 1, CommonPart(62, "流し", 0, 255, false), nagashi)
                           .Finish(true, 0, 1);
    CYakuData data;
    // One bad record does not fail the load of a second-version file; it is counted and its slot
    // disabled. In a current file a required count out of range refuses the whole file.
    ASSERT_TRUE(data.LoadFromBytes(file)) << data.GetLastError();
    EXPECT_EQ(data.GetVersion(), 0) << "a second-version file reads as version code 0";
    EXPECT_EQ(data.GetBadCount(), 1);
    EXPECT_NE(CYakuData::FormatBadYakuMessage(1).find("1 個の不正な役"), std::string::npos);

    const auto& white = static_cast<const CYakuN&>(*data.GetYaku(60));
    EXPECT_EQ(white.m_strName, "白三つ");
    EXPECT_EQ(white.m_PaiCond.m_Required.GetCount(), 3);
    EXPECT_EQ(white.m_PaiCond.m_Required.GetAt(2).GetKind(), 31);
    EXPECT_EQ(white.m_PaiCond.m_bChanfon, 1);
    EXPECT_EQ(white.m_Wait.m_nWaitMask, kWaitMaskSingle);
    EXPECT_EQ(white.m_Wait.m_bWaitCount, 4);
    EXPECT_TRUE(data.IsEnabled(60));

    EXPECT_EQ(data.GetSlotType(61), kYakuSlotPattern);
    EXPECT_FALSE(data.IsEnabled(61)) << "a refused record is kept disabled";
    EXPECT_EQ(static_cast<const CYakuN&>(*data.GetYaku(61)).m_PaiCond.m_Required.GetCount(), 0);

    const auto& k = static_cast<const CYakuK&>(*data.GetYaku(62));
    EXPECT_EQ(k.m_PaiCond.m_Required.GetCount(), 2);
    EXPECT_EQ(k.m_bDiscardCount, 255);
    EXPECT_TRUE(k.m_bNoBreak);
    EXPECT_EQ(data.GetTable().GetKazoeYakuman(), 0);
    EXPECT_EQ(data.GetTable().GetDoubleYakuman(), 1);
}

TEST(YakuData, FirstVersionFileKeepsTheSwitchesAndReadsAsVersionTwo)
{
    Bytes pattern(77, 0);
    pattern[3] = kAgariFormFourMelds;
    // The count stands one byte lower than in the current layout. Behind the 14 kinds the gap
    // grows by four, so the wait code is at 74 instead of 79.
    pattern[41] = 1;  // required count (current offset 42)
    pattern[42] = 33; // red dragon
    pattern[74] = 2;  // wait code: two-sided wait (current offset 79)
    Bytes situation(8, 0);
    situation[1] = 1; // allowed open
    situation[2] = 5; // riichi
    // Last tile and double stand higher here than in the current layout, although the body is
    // shorter. A plain copy with a fixed shift would not do, so each field needs its own mapping.
    situation[5] = 1; // last tile (current offset 4)
    situation[7] = 1; // double (current offset 6)
    Bytes common = CommonPart(60, "古い役", 2, 255, true);
    // The count and the bits of the exclusive yaku must agree: one yaku, bit 5. In the current
    // layout they are at 28 and 32.
    common[25] = 1;       // exclusive count
    common[28] = 1u << 5; // exclusive yaku 5
    const Bytes file = FileBuilder(CYakuData::kMagicV1)
                           .EmptyUpTo(60)
                           .Record(kYakuSlotPattern, 1, common, pattern)
                           .Record(kYakuSlotSituation, 1, CommonPart(61, "古い立直", 1, 255, true), situation)
                           .Finish(false);
    CYakuData data;
    // Set beforehand because the file carries no switches: the load must leave these values alone.
    data.GetTable().SetKazoeYakuman(0);
    data.GetTable().SetDoubleYakuman(0);
    ASSERT_TRUE(data.LoadFromBytes(file)) << data.GetLastError();
    EXPECT_EQ(data.GetVersion(), 2);
    EXPECT_EQ(data.GetTable().GetKazoeYakuman(), 0);
    EXPECT_EQ(data.GetTable().GetDoubleYakuman(), 0);

    const auto& y = static_cast<const CYakuN&>(*data.GetYaku(60));
    EXPECT_EQ(y.m_bHan, 2);
    EXPECT_EQ(y.m_HaitaYaku, std::vector<uint8_t>{5});
    EXPECT_EQ(y.m_bOyaCond, 0);
    EXPECT_FALSE(y.m_PaiCond.m_bIgnoreColor);
    ASSERT_EQ(y.m_PaiCond.m_Required.GetCount(), 1);
    EXPECT_EQ(y.m_PaiCond.m_Required.GetAt(0).GetKind(), 33);
    EXPECT_EQ(y.m_Wait.m_nWaitMask, kWaitMaskTwoSided);

    const auto& l = static_cast<const CYakuL&>(*data.GetYaku(61));
    EXPECT_TRUE(l.m_bNakiOK);
    EXPECT_EQ(l.m_bSituation, 5);
    EXPECT_TRUE(l.m_bLastPai);
    EXPECT_TRUE(l.m_bDouble);
    // Flags whose bytes were zero must stay off; a field read from its neighbour's place could
    // turn one on.
    EXPECT_FALSE(l.m_bRonOnly);
    EXPECT_FALSE(l.m_bWaitOnly);

    // Saved again, it is a third-version file.
    const Bytes saved = data.SaveToBytes();
    // Building the string from a pointer stops at the first zero, so this also relies on the magic
    // being terminated in the file.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data())), CYakuData::kMagicV3);
}

TEST(YakuData, EveryTruncationIsRefusedAndChangesNothing)
{
    CYakuData source;
    FillRichTable(source);
    const Bytes full = source.SaveToBytes();
    CYakuData data;
    data.SetDefaults();
    const Bytes before = data.SaveToBytes();
    // Tries each length below 64, covering the magic and the start of slot 0, then each seventh to
    // keep the test short.
    for (std::size_t n = 0; n < full.size(); n += (n < 64 ? 1 : 7))
    {
        SCOPED_TRACE("length " + std::to_string(n));
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(data.LoadFromBytes(cut));
    }
    // Steps of seven may pass over the length that lacks a single byte, so it is tried by itself.
    EXPECT_FALSE(data.LoadFromBytes(Bytes(full.begin(), full.end() - 1)));
    // The same table took all the failed loads, so one comparison at the end covers them together.
    EXPECT_EQ(data.SaveToBytes(), before);
    EXPECT_EQ(data.GetVersion(), CYakuData::kVersionNone);
}

TEST(YakuData, CorruptFilesAreRefusedWhole)
{
    CYakuData source;
    FillRichTable(source);
    const Bytes good = source.SaveToBytes();
    // Offsets of slot 60's record (pattern), slot 62's (dora-type) and slot 53's (dora-type).
    std::size_t at = kSlotsStart;
    std::size_t slotAt[255] = {};
    for (int slot = 0; slot < 255; ++slot)
    {
        slotAt[slot] = at;
        static constexpr std::size_t kBody[5] = {0, 81, 62, 10, 11};
        const int type = good[at];
        // Walks the good file slot by slot, since a slot's place depends on the types before it.
        // The body size is looked up by type: slot 0 is a pattern at 16, so slot 1 starts at 16 +
        // 2 + 64 + 81 = 163.
        at += 2 + (type == 0 ? 0 : 64 + kBody[type]);
    }
    // The 2 skips the type and enable bytes.
    const std::size_t p60 = slotAt[60] + 2; // common part of slot 60
    const std::size_t body60 = p60 + 64;
    const std::size_t body62 = slotAt[62] + 2 + 64;

    struct Case
    {
        const char* fault;
        std::function<void(Bytes&)> corrupt;
    };
    // Offsets behind body60 and body62 are those of the current layout. Each entry spoils the file
    // in one way, so a refusal can be put down to that fault.
    const Case cases[] = {
        {"unknown magic", [](Bytes& b) { b[14] = '4'; }},
        {"magic without its terminating zero", [](Bytes& b) { b[15] = 'x'; }},
        {"slot type 5", [&](Bytes& b) { b[slotAt[60]] = 5; }},
        {"built-in slot 8 holding yaku 100", [&](Bytes& b) { b[slotAt[8] + 2] = 100; }},
        {"user slot 60 holding yaku 8", [&](Bytes& b) { b[p60] = 8; }},
        {"required count 19", [&](Bytes& b) { b[body60 + 42] = 19; }},
        {"required kind 34", [&](Bytes& b) { b[body60 + 43] = 34; }},
        {"wait code 3", [&](Bytes& b) { b[body60 + 79] = 3; }},
        {"pair restriction 4", [&](Bytes& b) { b[body60 + 78] = 4; }},
        {"exclusive count one too many", [&](Bytes& b) { b[p60 + 28] += 1; }},
        {"name without its terminating zero",
         [&](Bytes& b)
         {
             // Fills the whole name field, bytes 1 to 18, so that no zero is left in it.
             for (std::size_t i = 1; i < 19; ++i)
                 b[p60 + i] = 'A';
         }},
        {"name that is no CP932 text",
         [&](Bytes& b)
         {
             // 0x81 opens a two-byte character in CP932, and a zero cannot be its second byte.
             b[p60 + 1] = 0x81;
             b[p60 + 2] = 0x00;
         }},
        {"base yaku is the slot itself", [&](Bytes& b) { b[p60 + 26] = 60; }},
        {"base yaku lead round in a circle",
         [&](Bytes& b)
         {
             // 61 names 62 and 62 names 61, so following the base yaku would never come to an end.
             b[slotAt[61] + 2 + 26] = 62;
             b[slotAt[62] + 2 + 26] = 61;
         }},
        {"red tile count 5", [&](Bytes& b) { b[body62 + 5] = 5; }},
        {"red tile kind 40", [&](Bytes& b) { b[body62 + 6] = 40; }},
        {"switches missing", [](Bytes& b) { b.erase(b.end() - 2, b.end()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        Bytes bad = good;
        c.corrupt(bad);
        CYakuData data;
        // A new table for each case, so that one outcome cannot hide another.
        data.SetDefaults();
        const Bytes before = data.SaveToBytes();
        EXPECT_FALSE(data.LoadFromBytes(bad));
        EXPECT_FALSE(data.GetLastError().empty());
        EXPECT_EQ(data.SaveToBytes(), before) << "the table is left as it was";
        EXPECT_EQ(data.GetVersion(), CYakuData::kVersionNone);
    }
    // Backs the cases above: if the file were refused even without a fault, they would all pass
    // for the wrong reason.
    CYakuData data;
    EXPECT_TRUE(data.LoadFromBytes(good)) << "the unchanged file loads";
}

TEST(YakuData, LoadOfAMissingOrForeignFileFails)
{
    TempFolder dir;
    CYakuData data;
    data.SetUserDataDir(dir.Path());
    EXPECT_FALSE(data.Load("", false));
    // The shortest whole file with switches has 16 + 255 * 2 + 2 = 528 bytes, so at 600 the length
    // alone does not give this one away.
    WriteAll(dir.Path() / "other.kyd", Bytes(600, 'x'));
    EXPECT_FALSE(data.Load(dir.Path() / "other.kyd", true));
    EXPECT_EQ(data.GetBadCount(), 0);
    EXPECT_EQ(data.GetVersion(), CYakuData::kVersionNone);
}

TEST(YakuData, ImportedWaitCodeReplacesTheWaitMask)
{
    CYakuData data;
    data.SetDefaults();
    // Starts from a yaku that allows every wait, so the single wait found afterwards can only come
    // from the imported code.
    ASSERT_TRUE(static_cast<const CYakuN*>(data.GetYaku(9))->m_Wait.AllowsEveryWait());
    YAKUSLOTREC rec;
    ASSERT_EQ(data.ExportSlotN(rec, 9), 1);
    // Byte 79 of a pattern body is the wait code; 1 stands for the single wait.
    rec.bytes[YAKUSLOTREC::kBodyOffset + 79] = 1;
    ASSERT_TRUE(data.ImportSlotN(9, rec));
    EXPECT_EQ(static_cast<const CYakuN*>(data.GetYaku(9))->m_Wait.m_nWaitMask, kWaitMaskSingle);

    // A record of another kind replaces the slot's definition with one of its own kind.
    ASSERT_EQ(data.ExportSlotL(rec, 5), 1);
    EXPECT_FALSE(data.ImportSlot(9, rec)) << "the record names slot 5";
    // The id in the record must match the slot it goes into. With only that byte changed the same
    // record is accepted.
    rec.bytes[YAKUSLOTREC::kCommonOffset] = 9;
    ASSERT_TRUE(data.ImportSlot(9, rec));
    EXPECT_EQ(data.GetSlotType(9), kYakuSlotSituation);
    EXPECT_EQ(data.ExportSlotN(rec, 9), 0) << "no pattern yaku to export any more";
}

TEST(YakuData, ImportRecomputesTheCombinationsOfAnEnabledSlot)
{
    CYakuData data;
    data.SetDefaults();
    // The pair must combine at first, or the check at the end would prove nothing.
    ASSERT_TRUE(data.GetTable().GetCombine(9, 5));
    YAKUSLOTREC rec;
    data.ExportSlotN(rec, 9);
    // Tanyao made exclusive with riichi: still enabled, its row must follow.
    rec.bytes[YAKUSLOTREC::kCommonOffset + 28] = 1;
    // Bit 5 of the exclusive yaku, with the count of 1 set above to agree with it. The exported
    // enable byte is untouched, so the slot stays enabled through the import.
    rec.bytes[YAKUSLOTREC::kCommonOffset + 32] = 1u << 5;
    ASSERT_TRUE(data.ImportSlotN(9, rec));
    EXPECT_FALSE(data.GetTable().GetCombine(9, 5));
}

TEST(YakuData, RecordsAndTheirSizes)
{
    EXPECT_EQ(YAKUSLOTREC::GetWireSize(kYakuSlotEmpty), 2u);
    // The sizes fit 4 + 64 + body, rounded up to a multiple of four: 149 gives 152 here, 130 gives
    // 132, and 78 and 79 both give 80.
    EXPECT_EQ(YAKUSLOTREC::GetWireSize(kYakuSlotPattern), 152u);
    EXPECT_EQ(YAKUSLOTREC::GetWireSize(kYakuSlotNagashi), 132u);
    EXPECT_EQ(YAKUSLOTREC::GetWireSize(kYakuSlotDora), 80u);
    EXPECT_EQ(YAKUSLOTREC::GetWireSize(kYakuSlotSituation), 80u);

    CYakuData data;
    data.SetDefaults();
    YAKUSLOTREC rec;
    EXPECT_EQ(data.ExportSlot(rec, 28), 1);
    EXPECT_EQ(rec.GetType(), kYakuSlotPattern);
    EXPECT_EQ(rec.GetEnabled(), 1);
    EXPECT_EQ(rec.GetId(), 28);
    EXPECT_EQ(rec.GetBase(), 255);
    EXPECT_EQ(rec.bytes[4 + 20], 25) << "the fixed fu of seven pairs";
    EXPECT_EQ(rec.GetRawName(), platform::ToCp932("七対子"));
    // Clears only the type and enable bytes, which is enough to make the record count as empty.
    CYakuData::ClearRecord(rec);
    EXPECT_EQ(rec.GetType(), 0);
    EXPECT_EQ(rec.GetEnabled(), 0);
    EXPECT_EQ(rec.GetId(), 28) << "the rest of the record is left";
}

TEST(YakuData, EditingStartsNewRecordsAndWritesBackOnlyConfirmedChanges)
{
    CYakuData data;
    data.SetDefaults();
    YAKUSLOTREC rec;
    CYakuData::ClearRecord(rec);
    // Type 0 marks the record as empty, while the sevens in the rest show whether old content
    // leaks into the new one.
    rec.bytes.fill(7);
    rec.bytes[0] = 0;

    YAKUSLOTREC seen;
    // The record is not of the pattern type, so the sheet gets a newly made one for slot 70.
    // Returning false discards it.
    EXPECT_FALSE(data.EditSlotN(rec, 70,
                                [&seen](YAKUSLOTREC& r)
                                {
                                    seen = r;
                                    return false;
                                }));
    EXPECT_EQ(seen.GetType(), kYakuSlotPattern);
    EXPECT_EQ(seen.GetId(), 70);
    EXPECT_EQ(seen.bytes[4 + 19], 1) << "han 1";
    EXPECT_EQ(seen.GetBase(), 255);
    EXPECT_EQ(seen.bytes[100], 0) << "everything else zero";
    EXPECT_EQ(rec.bytes[5], 7) << "a cancelled sheet changes nothing";

    ASSERT_TRUE(data.EditSlotN(rec, 70,
                               [](YAKUSLOTREC& r)
                               {
                                   r.bytes[4 + 1] = 'N';
                                   return true;
                               }));
    EXPECT_EQ(rec.GetType(), kYakuSlotPattern);
    EXPECT_EQ(rec.GetRawName(), "N");

    // An existing record of the kind is edited as it is.
    data.ExportSlotL(rec, 55);
    // The result is the callback's own answer, so it is true only if the sheet received yaku 55
    // with its han of 1.
    EXPECT_TRUE(
        data.EditSlotL(rec, 55, [](YAKUSLOTREC& r) { return r.GetId() == 55 && r.bytes[4 + 19] == 1; }));
}

TEST(YakuData, AllowedOnlyForPatternYakuWhoseConditionsFit)
{
    CYakuData data;
    data.SetDefaults();
    // The arguments are the slot, whether the win is self-drawn, and the seat wind, 0 being the
    // dealer.
    EXPECT_TRUE(data.IsAllowed(9, false, 1));
    EXPECT_FALSE(data.IsAllowed(0, false, 1)) << "self-drawn only";
    EXPECT_TRUE(data.IsAllowed(0, true, 1));
    EXPECT_FALSE(data.IsAllowed(5, true, 0)) << "a situational yaku";
    EXPECT_FALSE(data.IsAllowed(100, true, 0)) << "an empty slot";
    auto* y = static_cast<CYakuN*>(data.GetYaku(9));
    y->m_bOyaCond = kOyaCondDealerOnly;
    EXPECT_TRUE(data.IsAllowed(9, false, 0));
    EXPECT_FALSE(data.IsAllowed(9, false, 2));
}

TEST(YakuData, CopyToMakesADeepCopy)
{
    CYakuData data;
    FillRichTable(data);
    CYakuData copy;
    data.CopyTo(copy);
    ExpectSameTables(data, copy);
    // Equal content would also be found if both tables shared their yaku; different addresses show
    // that the copy has objects of its own.
    EXPECT_NE(copy.GetYaku(60), data.GetYaku(60));
}

/*
 * Pins down the two network forms of a character byte for byte: the short one of 15972 bytes with
 * the results, and the full one of 16792 bytes that also carries the playing parameters. The
 * Expected functions lay out each form from fixed offsets and are compared with what packing
 * yields for Sample(). The later tests unpack records, some of them altered, and check what is
 * restored, kept, cut or refused. Because packing is held against fixed offsets, a slip mirrored
 * in packing and unpacking cannot hide in the round trips.
 */
#include "characters/PdatDoc.h"

#include <cstring>
#include <gtest/gtest.h>

#include "tests/characters/CharTestSupport.h"

using chartest::PutI32;

namespace
{
void PutU8(std::vector<uint8_t>& r, std::size_t at, int32_t v) { r[at] = static_cast<uint8_t>(v); }

// Copies no terminator and checks no width. The zero-filled record supplies the end, so the text
// must be shorter than its field.
void PutText(std::vector<uint8_t>& r, std::size_t at, const std::string& cp932)
{
    std::memcpy(r.data() + at, cp932.data(), cp932.size());
}

void PutStatsHands(std::vector<uint8_t>& r, std::size_t at, const CPdatDoc& doc)
{
    // Each 608-byte record: the hand count at 0, the fold-turn sum at 540.
    for (int k = 0; k < 24; ++k)
    {
        const std::size_t base = at + 608 * static_cast<std::size_t>(k);
        r[base] = static_cast<uint8_t>(doc.GetStatRecord(k)->m_wHands);
        r[base + 1] = static_cast<uint8_t>(doc.GetStatRecord(k)->m_wHands >> 8);
        PutI32(r, base + 540, static_cast<int32_t>(doc.GetStatRecord(k)->m_dwFoldTurns));
    }
}

// The profile head that both records share, written from the record layout.
void PutHead(std::vector<uint8_t>& r, const CPdatDoc& d, const std::string& nameCp932)
{
    // Texts sit in fixed fields that include a terminator: the name has 17 bytes from 2, the face
    // 9 from 19, the voice 6 from 28 and the profile 122 from 34. The name is passed in separately
    // as CP932 bytes because that is the encoding the record holds.
    PutU8(r, 0, d.m_UserChara);
    PutU8(r, 1, d.m_Remote);
    PutText(r, 2, nameCp932);
    PutText(r, 19, d.m_FaceName);
    PutText(r, 28, d.m_VoiceName);
    PutText(r, 34, d.m_Profile);
    PutI32(r, 156, d.m_Sex);
    PutI32(r, 160, d.m_Age);
    PutI32(r, 164, d.m_Rating);
    // 168: the password field, always empty in a network record.
    PutU8(r, 185, d.m_NoSort);
    PutI32(r, 192, d.m_PictureType);
}

std::vector<uint8_t> ExpectedShort(const CPdatDoc& d, const std::string& nameCp932)
{
    // 1380 bytes of head, flags, scores, counters and wins plus 24 statistics records of 608 bytes
    // make 15972.
    std::vector<uint8_t> r(15972, 0);
    PutHead(r, d, nameCp932);
    // The short form puts the tutorial flags where the full one starts its playing parameters. The
    // second flags value takes two bytes, which leaves 202 and 203 zero.
    PutI32(r, 196, static_cast<int32_t>(d.m_TutorialFlags));
    r[200] = static_cast<uint8_t>(d.m_TutorialFlags2);
    r[201] = static_cast<uint8_t>(d.m_TutorialFlags2 >> 8);
    for (int i = 0; i < 13; ++i)
        PutI32(r, 204 + 4 * static_cast<std::size_t>(i), d.m_RecentScores[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 26; ++i)
        PutI32(r, 256 + 4 * static_cast<std::size_t>(i), d.m_Counters[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 255; ++i)
        PutI32(r, 360 + 4 * static_cast<std::size_t>(i), d.m_YakuWins[static_cast<std::size_t>(i)]);
    PutStatsHands(r, 1380, d);
    return r;
}

std::vector<uint8_t> ExpectedFull(const CPdatDoc& d, const std::string& nameCp932)
{
    // The offsets follow from the sizes: four conditions of 40 bytes from 240 end at 400, five
    // policies of 124 bytes end at 1020, and 2200 + 24 * 608 gives 16792.
    std::vector<uint8_t> r(16792, 0);
    PutHead(r, d, nameCp932);
    const ReadingRecord& rd = d.m_Reading;
    PutU8(r, 196, rd.ReadLastDiscard);
    PutU8(r, 197, rd.ReadGenbutsu);
    PutU8(r, 198, rd.ReadSameTurn);
    const int32_t ints[] = {rd.ReadDora,  rd.ReadKabe,    rd.ReadSuji,   rd.ReadSoba,   rd.ReadSpecial,
                            rd.ReadFlush, rd.ReadYakuman, rd.ReadTanyao, rd.ReadChanta, rd.ReadGuess};
    for (std::size_t i = 0; i < 10; ++i)
        PutI32(r, 200 + 4 * i, ints[i]);
    // Flags take one byte and numbers four. Numbers start at multiples of four, so runs of flags
    // are followed by gaps that stay zero, such as bytes 11 and 21 to 23 of a condition.
    for (std::size_t n = 0; n < 4; ++n)
    {
        const CondRecord& c = d.m_Conditions[n];
        const std::size_t b = 240 + 40 * n;
        PutI32(r, b + 0, c.Enabled);
        PutI32(r, b + 4, c.FromRound);
        PutU8(r, b + 8, c.AllLastOnly);
        PutU8(r, b + 9, c.DealerOnly);
        PutU8(r, b + 10, c.UseRank);
        PutI32(r, b + 12, c.Rank);
        PutI32(r, b + 16, c.RankTest);
        PutU8(r, b + 20, c.UsePoints);
        PutI32(r, b + 24, c.Points);
        PutU8(r, b + 28, c.PointsAtLeast);
        PutU8(r, b + 29, c.UseTopGap);
        PutI32(r, b + 32, c.TopGap);
        PutU8(r, b + 36, c.TopGapAtLeast);
    }
    for (std::size_t n = 0; n < 5; ++n)
    {
        const PolicyRecord& p = d.m_Policies[n];
        const std::size_t b = 400 + 124 * n;
        const int32_t head[] = {p.Aim,           p.FavouriteYaku, p.CallLevel,   p.EarlyBalance,
                                p.MiddleBalance, p.LateBalance,   p.CautionLevel};
        for (std::size_t i = 0; i < 7; ++i)
            PutI32(r, b + 4 * i, head[i]);
        for (std::size_t i = 0; i < 5; ++i)
            PutI32(r, b + 28 + 4 * i, p.WaryOrder[i]);
        PutU8(r, b + 48, p.WaryOnlyMatching);
        PutI32(r, b + 52, p.RiichiLevel);
        // Seven flags fill bytes 56 to 62; byte 63 stays zero so that the next number starts at
        // 64.
        const int32_t noRiichi[] = {p.NoRiichiWhenFolding, p.NoRiichiForHandChange, p.NoRiichiNoGain,
                                    p.NoRiichiBelowAim,    p.NoRiichiOtherRiichi,   p.NoRiichiBadWait,
                                    p.NoRiichiTense};
        for (std::size_t i = 0; i < 7; ++i)
            PutU8(r, b + 56 + i, noRiichi[i]);
        PutI32(r, b + 64, p.NoRiichiDrawsLeft);
        PutI32(r, b + 68, p.NoRiichiMinPoints);
        PutU8(r, b + 72, p.RiichiSafeWait);
        PutU8(r, b + 73, p.RiichiOtakazeTanki);
        PutU8(r, b + 74, p.RiichiSujiWait);
        PutU8(r, b + 75, p.RiichiMultiWait);
        PutI32(r, b + 76, p.RiichiDrawsLeft);
        PutU8(r, b + 80, p.DoubleRiichi);
        PutU8(r, b + 81, p.AlwaysWin);
        PutU8(r, b + 82, p.WinWhenRiichi);
        PutU8(r, b + 83, p.WinOtherRiichi);
        PutU8(r, b + 84, p.WinTense);
        PutI32(r, b + 88, p.WinMinPoints);
        PutU8(r, b + 92, p.PassBelowAim);
        PutI32(r, b + 96, p.PassBelowPoints);
        PutI32(r, b + 100, p.PassHighGap);
        const int32_t fold[] = {p.NeverFold,    p.FoldNoDrawsToWin, p.FoldNoDrawsToTenpai,
                                p.FoldBelowAim, p.FoldTense,        p.FoldDealerRiichi};
        for (std::size_t i = 0; i < 6; ++i)
            PutU8(r, b + 104 + i, fold[i]);
        PutI32(r, b + 112, p.FoldDraws1Shanten);
        PutI32(r, b + 116, p.FoldDraws2Shanten);
        PutI32(r, b + 120, p.FoldDraws3Shanten);
    }
    for (int i = 0; i < 13; ++i)
        PutI32(r, 1020 + 4 * static_cast<std::size_t>(i), d.m_RecentScores[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 26; ++i)
        PutI32(r, 1072 + 4 * static_cast<std::size_t>(i), d.m_Counters[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 255; ++i)
        PutI32(r, 1176 + 4 * static_cast<std::size_t>(i), d.m_YakuWins[static_cast<std::size_t>(i)]);
    // Of the two forms, this one alone carries the thinking kind.
    PutI32(r, 2196, d.m_ThinkKind);
    PutStatsHands(r, 2200, d);
    return r;
}

// A computer character with distinct values everywhere.
CPdatDoc Sample()
{
    // The values below expose layout slips: hand counts from 300 up need both of their bytes, the
    // scores run from -60 to 60 and one gap is negative to test the sign, and neighbouring array
    // elements differ, so a shift by one would show.
    CPdatDoc d;
    d.LoadDefaultChara();
    d.SetCharaName("桜");
    d.SetFaceName("SAK01");
    d.SetVoiceName("SAKU");
    d.SetProfile("hello");
    d.SetPassword("pw");
    d.SetSex(1);
    d.SetAge(20);
    d.SetRating(1100);
    d.SetNoSort(1);
    d.SetRemote(1);
    d.m_PictureType = 2;
    d.m_ThinkKind = 1;
    d.m_TutorialFlags = 0x12345678;
    d.m_TutorialFlags2 = 0xABCD;
    for (int i = 0; i < 13; ++i)
        d.m_RecentScores[static_cast<std::size_t>(i)] = i * 10 - 60;
    for (int i = 0; i < 26; ++i)
        d.m_Counters[static_cast<std::size_t>(i)] = i * 1000 + 7;
    for (int i = 0; i < 255; ++i)
        d.m_YakuWins[static_cast<std::size_t>(i)] = i;
    for (int k = 0; k < 24; ++k)
    {
        d.GetStatRecord(k)->Clear();
        d.GetStatRecord(k)->m_wHands = static_cast<uint16_t>(300 + k);
    }
    d.m_Conditions[1].TopGap = -16000;
    d.m_Policies[3].PassHighGap = 123456;
    return d;
}
} // namespace

TEST(CharaNetRecord, ShortRecordIsPackedByteForByte)
{
    const CPdatDoc d = Sample();
    const std::vector<uint8_t> packed = d.PackNetRecord();
    ASSERT_EQ(packed.size(), 15972u);
    // The two bytes are 桜 in CP932.
    EXPECT_EQ(packed, ExpectedShort(d, "\x8d\xf7"));
}

TEST(CharaNetRecord, FullRecordIsPackedByteForByte)
{
    const CPdatDoc d = Sample();
    const std::vector<uint8_t> packed = d.PackNetRecordFull();
    ASSERT_EQ(packed.size(), 16792u);
    EXPECT_EQ(packed, ExpectedFull(d, "\x8d\xf7"));
}

TEST(CharaNetRecord, DefaultCharacterImageHasZeroStatistics)
{
    const std::vector<uint8_t>& image = CPdatDoc::GetDefaultCharaImage();
    CPdatDoc d;
    d.LoadDefaultChara();
    std::vector<uint8_t> expected = ExpectedFull(d, "Daiuchi");
    EXPECT_EQ(image, expected);
    EXPECT_TRUE(std::all_of(image.begin() + 2200, image.end(), [](uint8_t b) { return b == 0; }));
}

TEST(CharaNetRecord, FullRoundTripKeepsTheCharacterAndClearsTheTutorial)
{
    const CPdatDoc d = Sample();
    CPdatDoc back;
    // This field and the report flag are not part of the record, so unpacking must leave them as
    // set here. The password and the tutorial flags, by contrast, come out empty.
    back.m_Shadow = 0;
    back.SetReportBadFormat(1);
    ASSERT_TRUE(back.UnpackNetRecordFull(d.PackNetRecordFull()));
    CPdatDoc expected = d;
    expected.m_TutorialFlags = 0;
    expected.m_TutorialFlags2 = 0;
    expected.m_Shadow = 0;
    expected.m_ReportBadFormat = 1;
    expected.m_Valid = 1;
    expected.SetPassword("");
    EXPECT_EQ(back, expected);
}

TEST(CharaNetRecord, ShortRoundTripLeavesNoUsableParameters)
{
    const CPdatDoc d = Sample();
    CPdatDoc back;
    back.m_ThinkKind = 2;
    back.m_Shadow = 0;
    ASSERT_TRUE(back.UnpackNetRecord(d.PackNetRecord()));
    EXPECT_EQ(back.GetCharaName(), "桜");
    EXPECT_EQ(back.GetPassword(), "") << "a network record carries no password";
    EXPECT_EQ(back.m_TutorialFlags, 0x12345678u);
    EXPECT_EQ(back.m_TutorialFlags2, 0xABCD);
    EXPECT_EQ(back.m_Counters, d.m_Counters);
    EXPECT_EQ(back.m_YakuWins, d.m_YakuWins);
    EXPECT_EQ(back.m_Stats, d.m_Stats);
    EXPECT_EQ(back.m_PictureType, 2);
    EXPECT_EQ(back.m_ThinkKind, 2) << "kept";
    EXPECT_EQ(back.m_Shadow, 0) << "kept";
    EXPECT_EQ(back.IsValid(), 1);
    PolicyRecord set0;
    ASSERT_TRUE(back.GetParamSet(set0, 0));
    EXPECT_EQ(set0.NeverFold, 0);
    EXPECT_EQ(set0.AlwaysWin, 0);
    for (int i = 0; i < PolicyRecord::kCount; ++i)
        EXPECT_EQ(set0[i], 0);
    // Starts at 1 because set 0 has no condition: there are five parameter sets but four
    // conditions.
    for (int set = 1; set <= 4; ++set)
        EXPECT_EQ(back.IsConditionEnabled(set), 0);
    EXPECT_EQ(back.m_Reading.ReadLastDiscard, 0);
}

TEST(CharaNetRecord, ByteFieldsKeepTheirLowByte)
{
    CPdatDoc d = Sample();
    // These fields travel in one byte and are read back unsigned: 257 becomes 1, -1 becomes 255,
    // and 300 becomes 300 - 256 = 44.
    d.m_Conditions[0].DealerOnly = 257;
    d.m_Policies[0].NeverFold = -1;
    d.m_Reading.ReadGenbutsu = 300;
    CPdatDoc back;
    ASSERT_TRUE(back.UnpackNetRecordFull(d.PackNetRecordFull()));
    EXPECT_EQ(back.m_Conditions[0].DealerOnly, 1);
    EXPECT_EQ(back.m_Policies[0].NeverFold, 255);
    EXPECT_EQ(back.m_Reading.ReadGenbutsu, 44);
    EXPECT_EQ(back.m_Policies[0].CallLevel, d.m_Policies[0].CallLevel) << "sliders keep their sign";
}

TEST(CharaNetRecord, TextsAreCutToLeaveTheTerminator)
{
    CPdatDoc d;
    // 121 bytes and a terminator just fill the 122-byte field; one more letter is cut below.
    d.SetProfile(std::string(121, 'p'));
    CPdatDoc back;
    ASSERT_TRUE(back.UnpackNetRecord(d.PackNetRecord()));
    EXPECT_EQ(back.GetProfile(), std::string(121, 'p'));

    d.SetProfile(std::string(122, 'p'));
    d.SetCharaName("漢字漢字漢字漢字漢"); // 18 bytes: the 9th character does not fit
    // The name field leaves 16 bytes for text, which is eight two-byte characters.
    ASSERT_TRUE(back.UnpackNetRecord(d.PackNetRecord()));
    EXPECT_EQ(back.GetProfile(), std::string(121, 'p'));
    EXPECT_EQ(back.GetCharaName(), "漢字漢字漢字漢字");
}

TEST(CharaNetRecord, PeerTextsEndAtTheirFieldWhateverTheyHold)
{
    std::vector<uint8_t> r = CPdatDoc().PackNetRecord();
    std::memset(r.data() + 2, 'A', 17);   // a name without terminator
    std::memset(r.data() + 34, 'B', 122); // a profile without terminator
    r[19] = 'F';                          // face "F", garbage after its end
    r[20] = 0;
    // The slash lies behind the terminator, so it is not part of the face name and does not cause
    // the refusal that a slash inside the name does.
    r[21] = '/';
    CPdatDoc d;
    ASSERT_TRUE(d.UnpackNetRecord(r));
    EXPECT_EQ(d.GetCharaName(), std::string(16, 'A'));
    EXPECT_EQ(d.GetProfile(), std::string(121, 'B'));
    EXPECT_EQ(d.GetFaceName(), "F");
}

TEST(CharaNetRecord, HostileRecordsAreRefusedAndLeaveTheRecordAlone)
{
    const std::vector<uint8_t> shortGood = Sample().PackNetRecord();
    const std::vector<uint8_t> fullGood = Sample().PackNetRecordFull();
    struct Row
    {
        const char* why;
        bool full;
        std::vector<uint8_t> bytes;
    };
    // Takes the record by value, so each row alters its own copy and the good records stay intact.
    auto change = [](std::vector<uint8_t> r, std::size_t at, const std::vector<uint8_t>& bytes)
    {
        std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
        return r;
    };
    auto int32At = [](std::vector<uint8_t> r, std::size_t at, int32_t v)
    {
        PutI32(r, at, v);
        return r;
    };
    // The length must match exactly, so neither form passes for the other. The offsets reach
    // single fields: 400 + 124 is the aim of set 1, 400 + 4 * 124 + 36 is the third wariness
    // position of set 4, and 400 + 28 is the first one of set 0.
    const Row rows[] = {
        {"short record one byte short", false, std::vector<uint8_t>(shortGood.begin(), shortGood.end() - 1)},
        {"short record one byte long", false,
         [&]
         {
             auto r = shortGood;
             r.push_back(0);
             return r;
         }()},
        {"full record given as short", false, fullGood},
        {"short record given as full", true, shortGood},
        {"empty", true, {}},
        {"face name ..", false, change(shortGood, 19, {'.', '.', 0})},
        {"face name into a folder", true, change(fullGood, 19, {'a', '/', 'b', 0})},
        {"voice name absolute", false, change(shortGood, 28, {'/', 'x', 0})},
        {"voice name with a backslash", true, change(fullGood, 28, {'a', '\\', 'b', 0})},
        {"picture type 4", false, int32At(shortGood, 192, 4)},
        {"picture type -1", true, int32At(fullGood, 192, -1)},
        {"aim 3 in set 1", true, int32At(fullGood, 400 + 124, 3)},
        {"wariness position 5 in set 4", true, int32At(fullGood, 400 + 4 * 124 + 36, 5)},
        {"wariness position -1 in set 0", true, int32At(fullGood, 400 + 28, -1)},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.why);
        CPdatDoc d;
        // Filled first, so that a field overwritten before the refusal would show in the
        // comparison. Unpacking has to finish its checks before it changes the document.
        d.LoadDefaultChara();
        const CPdatDoc before = d;
        EXPECT_FALSE(r.full ? d.UnpackNetRecordFull(r.bytes) : d.UnpackNetRecord(r.bytes));
        EXPECT_EQ(d, before);
    }
}

TEST(CharaNetRecord, ReservedBytesAreZero)
{
    CPdatDoc d = Sample();
    // With -1 in each condition and policy field, the bytes that belong to one are FF, so a zero
    // byte among them can only be a gap.
    for (CondRecord& c : d.m_Conditions)
    {
        for (int i = 0; i < CondRecord::kCount; ++i)
            c[i] = -1;
    }
    for (PolicyRecord& p : d.m_Policies)
    {
        for (int i = 0; i < PolicyRecord::kCount; ++i)
            p[i] = -1;
    }
    const std::vector<uint8_t> full = d.PackNetRecordFull();
    const std::vector<uint8_t> shortRecord = d.PackNetRecord();
    // Bytes 186 to 191 lie between the one-byte sort flag at 185 and the picture type at 192, and
    // 199 follows three one-byte reading flags.
    std::vector<std::size_t> reserved = {186, 187, 188, 189, 190, 191, 199};
    for (std::size_t n = 0; n < 4; ++n)
    {
        // The gaps lie where one-byte flags end before the next four-byte number or the end of the
        // condition: 30 and 31, for instance, fill up after the flags at 28 and 29.
        for (std::size_t at : {11, 21, 22, 23, 30, 31, 37, 38, 39})
            reserved.push_back(240 + 40 * n + at);
    }
    for (std::size_t n = 0; n < 5; ++n)
    {
        for (std::size_t at : {49, 50, 51, 63, 85, 86, 87, 93, 94, 95, 110, 111})
            reserved.push_back(400 + 124 * n + at);
    }
    for (std::size_t at : reserved)
        EXPECT_EQ(full[at], 0) << "full record byte " << at;
    // 202 and 203 follow the 16-bit tutorial flags, which only the short form has.
    for (std::size_t at : {186, 187, 188, 189, 190, 191, 202, 203})
        EXPECT_EQ(shortRecord[at], 0) << "short record byte " << at;
}

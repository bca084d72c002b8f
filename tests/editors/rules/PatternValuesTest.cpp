/*
 * Checks how one yaku's byte record is spread over three sets of page values and put together
 * again, and how limits between those values are kept. FixedRecord supplies the known bytes; Load
 * takes values out of a record and Compose writes them back, and it takes all three Compose calls
 * on one record to rebuild it. The meld rules are tested on PatternMentsuValues alone, where
 * changing one field may reset others. The last tests cover the limit on wind counts and the
 * cutting of names by bytes.
 */
#include "editors/rules/PatternValues.h"
#include "editors/rules/YakuRecordFields.h"

#include <gtest/gtest.h>

namespace
{
using namespace yakurec;

// A fixed record whose every field holds a value of its own.
YakuSlotRecord FixedRecord()
{
    YakuSlotRecord r;
    auto& b = r.bytes;
    b[kType] = 1;
    b[kEnabled] = 1;
    b[kId] = 77;
    SetName(r, "三色同刻");
    // Zero han together with the 3 in kMangan is what the pages are expected to show as m_nRadio
    // 1.
    b[kHan] = 0;
    b[kFu] = 40;
    b[kMangan] = 3;
    b[kTsumoOnly] = 1;
    b[kAnkanChankan] = 1;
    b[kOyaCond] = 2;
    b[kNeedBaseCond] = 1;
    b[kBaseId] = 12;
    b[kWinOnComplete] = 1;
    b[kExclCount] = 2;
    b[kExclCount + 1] = 0x5A; // not the page's: kept as it is
    SetExcluded(r, 3, true);
    SetExcluded(r, 200, true);
    b[kNoTsumoFu] = 1;
    b[kNakiCond] = 2;
    // This byte carries both a switch and a value: 100 loads as m_bSumOn 1 and m_nSum 100, and
    // switching the sum off writes 0.
    b[kNumberSum] = 100;
    b[kAgariForm] = 1;
    b[kUsePaiMask] = 1;
    // Kinds 0, 3, 6 and so on up to 33 are off, 12 of the 34. The uneven pattern makes a mask that
    // is shifted or filled with one value show up in the checks of entries 0, 1 and 33.
    for (int k = 0; k < 34; ++k)
        b[kPaiMask + static_cast<std::size_t>(k)] = k % 3 == 0 ? 0 : 1;
    b[kOneSuit] = 1;
    b[kJihaiOk] = 1;
    b[kIgnoreSuit] = 1;
    b[kNeedPaiCount] = 3;
    b[kNeedPai] = 0;
    b[kNeedPai + 1] = 13;
    b[kNeedPai + 2] = 33;
    b[kBakazeCount] = 2;
    b[kJikazeCount] = 1;
    b[kMentsuCount] = 4;
    b[kShuntsuCount] = 1;
    b[kShuntsuRenzoku] = 1;
    b[kShuntsuStep] = 2;
    b[kShuntsuColour] = 1;
    b[kShuntsuKind] = 2;
    b[kShuntsuDouble] = 1;
    b[kKoutsuCount] = 3;
    b[kKoutsuRenzoku] = 1;
    b[kKoutsuStep] = 1;
    b[kKoutsuColour] = 2;
    b[kKoutsuKind] = 3;
    b[kKantsuCount] = 1;
    b[kAnkouCount] = 2;
    b[kToitsuRenzoku] = 1;
    b[kToitsuKind] = 3;
    b[kMachiCond] = 2;
    b[kMachiCount] = 5;
    return r;
}

TEST(PatternValues, PagesLoadEveryField)
{
    const YakuSlotRecord r = FixedRecord();
    PatternBaseValues base;
    base.Load(r);
    PatternPaiValues pai;
    pai.Load(r);
    PatternMentsuValues mentsu;
    mentsu.Load(r);

    const struct
    {
        const char* field;
        int value;
        int expected;
    } rows[] = {
        {"own id", base.m_nOwnId, 77},
        {"radio", base.m_nRadio, 1},
        {"han", base.m_nHan, 0},
        {"mangan", base.m_nMangan, 3},
        {"own fu", base.m_bOwnFu, 1},
        {"fu", base.m_nFu, 40},
        {"naki", base.m_nNakiCond, 2},
        {"machi", base.m_nMachiCond, 2},
        {"agari", base.m_nAgariForm, 1},
        {"machi count", base.m_nMachiCount, 5},
        {"tsumo only", base.m_bTsumoOnly, 1},
        {"ankan", base.m_bAnkanChankan, 1},
        {"oya", base.m_nOyaCond, 2},
        {"no tsumo fu", base.m_bNoTsumoFu, 1},
        {"base", base.m_nBaseId, 12},
        {"complete", base.m_bWinOnComplete, 1},
        {"need base", base.m_bNeedBaseCond, 1},
        {"excl count", base.m_nExclCount, 2},
        {"individual", pai.m_bIndividual, 1},
        {"usable 0", pai.m_Usable[0], 0},
        {"usable 1", pai.m_Usable[1], 1},
        {"usable 33", pai.m_Usable[33], 0},
        {"one suit", pai.m_bOneSuit, 1},
        {"jihai", pai.m_bJihaiOk, 1},
        {"ignore suit", pai.m_bIgnoreSuit, 1},
        {"sum on", pai.m_bSumOn, 1},
        {"sum", pai.m_nSum, 100},
        {"required", pai.m_nRequired, 3},
        {"required 2", pai.m_Required[2], 33},
        {"bakaze", pai.m_nBakaze, 2},
        {"jikaze", pai.m_nJikaze, 1},
        {"mentsu", mentsu.m_nMentsuCount, 4},
        {"shuntsu", mentsu.m_nShuntsuCount, 1},
        {"shuntsu renzoku", mentsu.m_bShuntsuRenzoku, 1},
        {"shuntsu step", mentsu.m_nShuntsuStep, 2},
        {"shuntsu colour", mentsu.m_nShuntsuColour, 1},
        {"shuntsu kind", mentsu.m_nShuntsuKind, 2},
        {"shuntsu double", mentsu.m_bShuntsuDouble, 1},
        {"koutsu", mentsu.m_nKoutsuCount, 3},
        {"koutsu renzoku", mentsu.m_bKoutsuRenzoku, 1},
        {"koutsu step", mentsu.m_nKoutsuStep, 1},
        {"koutsu colour", mentsu.m_nKoutsuColour, 2},
        {"koutsu kind", mentsu.m_nKoutsuKind, 3},
        {"kantsu", mentsu.m_nKantsuCount, 1},
        {"ankou", mentsu.m_nAnkouCount, 2},
        {"toitsu renzoku", mentsu.m_bToitsuRenzoku, 1},
        {"toitsu kind", mentsu.m_nToitsuKind, 3},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.value, row.expected) << row.field;
    EXPECT_EQ(base.m_strName, "三色同刻");
    // The exclusion set holds one bit for each id, lowest bit first. Id 3 is bit 3 of byte 0,
    // which gives 0x08; id 200 is 200 / 8 = byte 25, bit 0, which gives 0x01.
    EXPECT_EQ(base.m_ExclSet[0], 0x08);
    EXPECT_EQ(base.m_ExclSet[25], 0x01);
}

TEST(PatternValues, ComposingTheLoadedPagesGivesTheRecordBack)
{
    const YakuSlotRecord r = FixedRecord();
    PatternBaseValues base;
    base.Load(r);
    PatternPaiValues pai;
    pai.Load(r);
    PatternMentsuValues mentsu;
    mentsu.Load(r);
    YakuSlotRecord out;
    // These two bytes are not among the values the pages loaded, so they are set by hand;
    // otherwise the comparison of whole records would fail on them.
    out.bytes[kEnabled] = 1;
    out.bytes[kExclCount + 1] = 0x5A;
    base.Compose(out);
    pai.Compose(out);
    mentsu.Compose(out);
    EXPECT_EQ(out.bytes, r.bytes);
}

TEST(PatternValues, ComposeFollowsTheSwitches)
{
    YakuSlotRecord r = FixedRecord();
    PatternBaseValues base;
    base.Load(r);
    // Compose writes over the loaded record, so the old bytes must be cleared, not just left
    // alone: kMangan goes from 3 to 0 and kFu from 40 to 0.
    base.m_nRadio = 0;
    base.m_nHan = 2;
    base.m_bOwnFu = 0;
    base.Compose(r);
    EXPECT_EQ(r.bytes[kHan], 2);
    EXPECT_EQ(r.bytes[kMangan], 0);
    EXPECT_EQ(r.bytes[kFu], 0);

    PatternPaiValues pai;
    pai.Load(r);
    // m_Usable[0] is still 0 from the load, yet with the switch off Compose must write 1 for all
    // 34 kinds.
    pai.m_bIndividual = 0;
    pai.m_bSumOn = 0;
    pai.Compose(r);
    EXPECT_EQ(r.bytes[kNumberSum], 0);
    for (int k = 0; k < 34; ++k)
        EXPECT_EQ(r.bytes[kPaiMask + static_cast<std::size_t>(k)], 1);
    // Loading without the individual switch shows every kind usable.
    r.bytes[kPaiMask] = 0;
    // This load depends on the Compose above having stored the switch as off. The 0 just put into
    // the mask is then ignored.
    pai.Load(r);
    EXPECT_EQ(pai.m_Usable[0], 1);
}

TEST(MeldRules, ChangesAreCheckedAndFollowed)
{
    using meldrules::Field;
    // Change returns false when it takes the value as given and true when it had to correct it. A
    // refused sequence or triplet count goes back to its old value, while the meld and concealed
    // counts move to the nearest limit. The range is optional and reports the limits that applied.
    PatternMentsuValues v;
    v.m_nMentsuCount = 4;
    v.m_nShuntsuCount = 3;
    v.m_bShuntsuRenzoku = 1;
    v.m_nShuntsuStep = 3;
    v.m_nShuntsuColour = 2;
    meldrules::Range range;

    // Lowering the sequence count to 1 clears the run, its step and the
    // three-suit condition.
    EXPECT_FALSE(meldrules::Change(Field::ShuntsuCount, 1, v));
    EXPECT_EQ(v.m_bShuntsuRenzoku, 0);
    EXPECT_EQ(v.m_nShuntsuStep, 0);
    EXPECT_EQ(v.m_nShuntsuColour, 0);
    // Raising it to 3 clears "X 2"; 5 is beyond the meld count and goes back.
    v.m_bShuntsuDouble = 1;
    EXPECT_FALSE(meldrules::Change(Field::ShuntsuCount, 3, v));
    EXPECT_EQ(v.m_bShuntsuDouble, 0);
    EXPECT_TRUE(meldrules::Change(Field::ShuntsuCount, 5, v, &range));
    EXPECT_EQ(v.m_nShuntsuCount, 3);
    EXPECT_EQ(range.m_nMax, 4);
    // The step of three sequences is at most 6 / 2.
    EXPECT_TRUE(meldrules::Change(Field::ShuntsuStep, 4, v, &range));
    // Three sequences have two gaps between them. With a step of 3 they start at 1, 4 and 7, the
    // last start that fits a suit of nine.
    EXPECT_EQ(range.m_nMax, 3);
    // The meld count cannot fall below the blocks asked for.
    EXPECT_TRUE(meldrules::Change(Field::MentsuCount, 2, v));
    // Three sequences and no triplets are asked for, so 2 is raised to 3. The 7 below is lowered
    // to 4.
    EXPECT_EQ(v.m_nMentsuCount, 3);
    EXPECT_TRUE(meldrules::Change(Field::MentsuCount, 7, v));
    EXPECT_EQ(v.m_nMentsuCount, 4);

    // The triplet count cannot fall below the quad or concealed count.
    PatternMentsuValues t;
    t.m_nMentsuCount = 4;
    t.m_nKoutsuCount = 3;
    t.m_nKantsuCount = 2;
    t.m_nAnkouCount = 1;
    EXPECT_TRUE(meldrules::Change(Field::KoutsuCount, 1, t, &range));
    EXPECT_EQ(t.m_nKoutsuCount, 3);
    // The lower limit is the larger of 2 quads and 1 concealed triplet. The count itself returns
    // to 3 and does not stop at 2.
    EXPECT_EQ(range.m_nMin, 2);
    EXPECT_TRUE(meldrules::Change(Field::AnkouCount, 9, t));
    EXPECT_EQ(t.m_nAnkouCount, 3);
    // With one-suit triplets a consecutive run needs a step of at least 1.
    t.m_nKoutsuColour = 1;
    t.m_bKoutsuRenzoku = 1;
    EXPECT_TRUE(meldrules::Change(Field::KoutsuStep, 0, t));
    EXPECT_EQ(t.m_nKoutsuStep, 1);
    // Honour tiles have neither suit nor number, so choosing them clears the run, its step and the
    // colour condition together.
    meldrules::SetKoutsuKind(t, kKoutsuKindHonours);
    EXPECT_EQ(t.m_bKoutsuRenzoku, 0);
    EXPECT_EQ(t.m_nKoutsuStep, 0);
    EXPECT_EQ(t.m_nKoutsuColour, 0);
}

TEST(MeldRules, WindCountsNeverOverflowTheRequiredList)
{
    // The results agree with 14 less both arguments, held between 0 and 4: 14 - 2 - 10 = 2, while
    // 14 - 4 - 14 = -4 becomes 0 and 14 - 2 - 0 = 12 becomes 4.
    EXPECT_EQ(MaxWindCount(2, 0), 4);
    EXPECT_EQ(MaxWindCount(2, 10), 2);
    EXPECT_EQ(MaxWindCount(0, 14), 0);
    EXPECT_EQ(MaxWindCount(4, 14), 0);
}

TEST(YakuRecordFields, NamesAreCutToSixteenBytesAndShortened)
{
    YakuSlotRecord r;
    // Each of these ten characters takes two bytes in the record, 20 in all, so eight fit into 16.
    // The byte after them must stay 0 to end the name.
    SetName(r, "あいうえおかきくけこ");
    EXPECT_EQ(GetName(r), "あいうえおかきく");
    EXPECT_EQ(r.bytes[kName + 16], 0);
    // Names over 10 bytes are cut to at most 8 bytes before the dots. Six characters are 12 bytes
    // and keep four; with the leading "a" a fourth would end at byte 9, so only 1 + 3 * 2 = 7
    // bytes stay.
    EXPECT_EQ(ShortenYakuName("あいうえおか"), "あいうえ...");
    EXPECT_EQ(ShortenYakuName("aあいうえおか"), "aあいう...") << "the cut does not split a character";
    EXPECT_EQ(ShortenYakuName("あいうえお"), "あいうえお") << "10 bytes stay";
}
} // namespace

/*
 * These tests pin down the rules of the character record: its reset values, the built-in
 * character, what copying and clearing keep, and how a policy set is chosen and rated from
 * statistics. Each test builds its own CPdatDoc, so no state passes between them. Whole records
 * are compared through the helpers below, which turn fields and indexed records into plain
 * numbers. The choice tests feed tables of situations to SelectCondition and expect a policy set
 * number, with 0 as the fallback. The statistics tests write raw counters through GetStatRecord
 * and then read the values computed from them for a set.
 */
#include "characters/PdatDoc.h"

#include <gtest/gtest.h>

namespace
{
// Values of a whole record as one row of named numbers.
struct Field
{
    const char* name;
    // Both sides are 64 bits wide so that signed and unsigned fields fit in one table: -1 and
    // 0xFFFFFFFF stay different numbers here, while in 32 bits they would compare equal.
    int64_t got;
    int64_t expected;
};

void ExpectFields(const std::vector<Field>& fields)
{
    // EXPECT_EQ does not stop the loop, so one run reports each wrong field, and the trace adds
    // its name to the message.
    for (const Field& f : fields)
    {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.got, f.expected);
    }
}

template <class Record> std::vector<int32_t> Values(const Record& r)
{
    // Works for a record type that has kCount and an int index operator. Comparing vectors makes a
    // failure print the whole row, not just the first differing value.
    std::vector<int32_t> v;
    for (int i = 0; i < Record::kCount; ++i)
        v.push_back(r[i]);
    return v;
}
} // namespace

TEST(PdatDoc, NewCharacterHasTheResetValues)
{
    const CPdatDoc doc;
    ExpectFields({
        {"ReportBadFormat", doc.m_ReportBadFormat, 0},
        {"CurrentVersion", doc.IsCurrentVersion(), 1},
        {"Valid", doc.IsValid(), 0},
        {"TutorialFlags", doc.m_TutorialFlags, 0xFFFFFFFF},
        {"TutorialFlags2", doc.m_TutorialFlags2, 65532},
        {"Remote", doc.IsRemote(), 0},
        {"UserChara", doc.IsUserChara(), 0},
        {"Sex", doc.GetSex(), 2},
        {"Age", doc.GetAge(), -1},
        {"Shadow", doc.m_Shadow, 1},
        {"PictureType", doc.m_PictureType, 3},
        {"Rating", doc.GetRating(), 1000},
        {"NoSort", doc.IsNoSort(), 0},
        {"ThinkKind", doc.m_ThinkKind, 0},
    });
    EXPECT_TRUE(doc.GetFileTitle().empty());
    EXPECT_TRUE(doc.GetCharaName().empty());
    EXPECT_TRUE(doc.GetPassword().empty());
    EXPECT_EQ(Values(doc.m_Reading), (std::vector<int32_t>{1, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
    // Index 5, the place to compare with, starts at 1 even though the condition and its place test
    // are both off.
    for (const CondRecord& c : doc.m_Conditions)
        EXPECT_EQ(Values(c), (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<int32_t> policyReset = {0, 0, 0, 0, 0,      0, 0, 0, 1, 2, 3, 4,  0, 0, 0, 0,
                                              0, 0, 0, 0, 0,      1, 0, 0, 0, 0, 0, 18, 0, 1, 0, 0,
                                              0, 0, 0, 0, 500000, 1, 0, 0, 0, 0, 0, 1,  2, 3};
    for (const PolicyRecord& p : doc.m_Policies)
        EXPECT_EQ(Values(p), policyReset);
    // The reference comes from Clear() and not from zeros, because a cleared record holds a
    // non-zero fold-turn sum.
    CPlayStats cleared;
    cleared.Clear();
    for (int i = 0; i < CPdatDoc::kStatCount; ++i)
        EXPECT_EQ(*doc.GetStatRecord(i), cleared);
    // An index outside the records gives a null pointer, so a caller with a computed index has to
    // check before using the result.
    EXPECT_EQ(doc.GetStatRecord(24), nullptr);
    // Topics 0 to 31 are bits of the first word and topics from 32 on are bits of the second.
    // 65532 is 0xFFFC, with bits 0 and 1 clear, so topics 32 and 33 read 0 while 34 and 47 read 1.
    EXPECT_EQ(doc.GetTutorialFlag(31), 1);
    EXPECT_EQ(doc.GetTutorialFlag(32), 0);
    EXPECT_EQ(doc.GetTutorialFlag(33), 0);
    EXPECT_EQ(doc.GetTutorialFlag(34), 1);
    EXPECT_EQ(doc.GetTutorialFlag(47), 1);
}

TEST(PdatDoc, DefaultCharacterDaiuchi)
{
    CPdatDoc doc;
    doc.m_Shadow = 0; // not part of the image: the record keeps its own
    doc.LoadDefaultChara();
    EXPECT_EQ(doc.GetCharaName(), "Daiuchi");
    EXPECT_EQ(doc.GetFaceName(), "TEST0");
    EXPECT_TRUE(doc.GetVoiceName().empty());
    EXPECT_TRUE(doc.GetProfile().empty());
    EXPECT_TRUE(doc.GetPassword().empty());
    // Several of these differ from the reset values, such as rating 1025 against 1000 and valid 1
    // against 0, which shows that the load replaced them.
    ExpectFields({
        {"Sex", doc.GetSex(), 2},
        {"Age", doc.GetAge(), -1},
        {"Rating", doc.GetRating(), 1025},
        {"PictureType", doc.m_PictureType, 0},
        {"NoSort", doc.IsNoSort(), 0},
        {"ThinkKind", doc.m_ThinkKind, 0},
        {"UserChara", doc.IsUserChara(), 0},
        {"Remote", doc.IsRemote(), 0},
        {"TutorialFlags", doc.m_TutorialFlags, 0},
        {"TutorialFlags2", doc.m_TutorialFlags2, 0},
        {"Shadow", doc.m_Shadow, 0},
        {"Valid", doc.IsValid(), 1},
        {"CurrentVersion", doc.IsCurrentVersion(), 1},
    });
    EXPECT_EQ(Values(doc.m_Reading), (std::vector<int32_t>{1, 1, 1, 5, 10, 7, 7, 0, 6, 7, 0, 4, 0}));
    // The first two rows differ only in the last value, the direction of the gap test. From round
    // 6 on, in place 2 or lower, a gap to the top below 8000 passes condition 1 and a gap of 8000
    // or more passes condition 2, so both never pass together.
    const std::vector<std::vector<int32_t>> conditions = {
        {1, 6, 0, 0, 1, 2, 1, 0, 0, 0, 1, 8000, 0},
        {1, 6, 0, 0, 1, 2, 1, 0, 0, 0, 1, 8000, 1},
        {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {1, 6, 0, 0, 1, 1, 2, 0, 0, 0, 0, 0, 0},
    };
    // Conditions are numbered from 1 because number 0 means the policy set without a condition.
    // m_Conditions[n] therefore guards m_Policies[n + 1].
    for (std::size_t n = 0; n < conditions.size(); ++n)
        EXPECT_EQ(Values(doc.m_Conditions[n]), conditions[n]) << "condition " << n + 1;
    const std::vector<std::vector<int32_t>> policies = {
        {2, 10, 0, -7, 0,  7, 0, 2, 1, 0, 4, 3, 0, 7,      1, 0, 1, 0, 0, 0, 0, 3, 0,
         1, 1,  1, 1,  10, 1, 1, 0, 0, 0, 0, 0, 0, 500000, 0, 1, 1, 0, 0, 0, 0, 0, 0},
        {2, 10, -2, -7, 2,  7, -1, 2, 1, 0, 4,    3, 0, 5,      0, 0, 1, 1, 0, 0, 0, 3, 0,
         1, 1,  1,  1,  10, 1, 0,  0, 0, 0, 8000, 1, 0, 500000, 0, 1, 1, 0, 0, 0, 0, 0, 0},
        {1, 0, 2, 2, 5,  10, 0, 0, 1, 2, 3,    4, 0, 3,      1, 0, 1, 0, 0, 0, 0, 1, 3900,
         1, 1, 1, 1, 18, 0,  0, 0, 0, 0, 8000, 1, 0, 500000, 0, 1, 1, 0, 0, 0, 1, 2, 3},
        {0, 0, 5, -3, 3,  10, -6, 0, 1, 2, 3, 4, 0, 5,      1, 0, 1, 0, 0, 1, 0, 1, 0,
         1, 1, 1, 1,  10, 1,  1,  0, 0, 0, 0, 0, 0, 500000, 0, 1, 1, 0, 0, 0, 1, 2, 3},
        {0, 0, -10, 10, 10, 10, 10, 2, 1, 0, 4,    3, 0, -10,    0, 0, 0, 0, 0, 0, 0, 3, 0,
         0, 0, 0,   0,  18, 0,  1,  0, 0, 0, 8000, 1, 0, 500000, 0, 1, 1, 0, 1, 1, 3, 5, 7},
    };
    for (std::size_t n = 0; n < policies.size(); ++n)
        EXPECT_EQ(Values(doc.m_Policies[n]), policies[n]) << "set " << n;
    // Counters, scores, yaku wins and statistics are all zero, down to the
    // fold-turn sum that a cleared statistics record would hold as 20.
    for (int32_t v : doc.m_Counters)
        EXPECT_EQ(v, 0);
    for (int32_t v : doc.m_RecentScores)
        EXPECT_EQ(v, 0);
    for (int32_t v : doc.m_YakuWins)
        EXPECT_EQ(v, 0);
    for (const CPlayStats& s : doc.m_Stats)
    {
        EXPECT_EQ(s.m_wHands, 0);
        EXPECT_EQ(s.m_dwFoldTurns, 0u);
    }
}

TEST(PdatDoc, ConditionSetZeroAlwaysAppliesToComputerCharactersOnly)
{
    CPdatDoc computer;
    computer.m_Conditions[0].Enabled = 1;
    // Copied after the flag is set, so both records hold the same enabled condition and differ
    // only in the user flag. The zeros read for the user character come from that flag and not
    // from the stored data.
    CPdatDoc user = computer;
    user.SetUserChara(1);

    EXPECT_EQ(computer.IsConditionEnabled(0), 1);
    EXPECT_EQ(computer.IsConditionEnabled(1), 1);
    EXPECT_EQ(computer.IsConditionEnabled(2), 0);
    EXPECT_EQ(user.IsConditionEnabled(0), 0);
    EXPECT_EQ(user.IsConditionEnabled(1), 0);

    computer.SetConditionEnabled(0, 0);
    EXPECT_EQ(computer.IsConditionEnabled(0), 1) << "set 0 cannot be switched off";
    // Condition number 2 is stored at index 1, one below its number.
    computer.SetConditionEnabled(2, 1);
    EXPECT_EQ(computer.m_Conditions[1].Enabled, 1);
    user.SetConditionEnabled(2, 1);
    EXPECT_EQ(user.m_Conditions[1].Enabled, 0) << "user characters keep their conditions";
}

TEST(PdatDoc, DisabledSetsLeaveTheOutputAlone)
{
    CPdatDoc doc;
    // The stored 7 and the -3 in the output differ on purpose: a getter that copied first and
    // checked afterwards would be caught.
    doc.m_Policies[2].CallLevel = 7;
    PolicyRecord out;
    out.CallLevel = -3;
    EXPECT_FALSE(doc.GetParamSet(out, 2));
    EXPECT_EQ(out.CallLevel, -3);
    CondRecord condition;
    condition.Points = 99;
    EXPECT_FALSE(doc.GetCondition(condition, 2));
    EXPECT_EQ(condition.Points, 99);
    EXPECT_FALSE(doc.GetCondition(condition, 0)) << "there is no condition 0";
    EXPECT_FALSE(doc.GetParamSet(out, 5));

    // The same calls now succeed, so the refusals above came from the disabled condition and not
    // from the set number.
    doc.SetConditionEnabled(2, 1);
    EXPECT_TRUE(doc.GetParamSet(out, 2));
    EXPECT_EQ(out.CallLevel, 7);
    EXPECT_TRUE(doc.GetCondition(condition, 2));
    EXPECT_EQ(condition.Enabled, 1);
    // Set 0 needs no condition on a computer character, although GetCondition refuses number 0.
    EXPECT_TRUE(doc.GetParamSet(out, 0));
}

TEST(PdatDoc, TutorialTopicsLiveInTwoWords)
{
    CPdatDoc doc;
    doc.SetTutorialFlag(40, 1);
    EXPECT_EQ(doc.m_TutorialFlags2, 65532) << "an already set bit stays";
    // Topic 40 is bit 40 - 32 = 8 of the second word.
    doc.SetTutorialFlag(40, 0);
    EXPECT_EQ(doc.m_TutorialFlags2, 65532 & ~(1 << 8));
    EXPECT_EQ(doc.GetTutorialFlag(40), 0);
    // Topic 5 is bit 5 of the first word, 0x20, and clearing it turns 0xFFFFFFFF into 0xFFFFFFDF.
    doc.SetTutorialFlag(5, 0);
    EXPECT_EQ(doc.m_TutorialFlags, 0xFFFFFFDFu);
    // Topic 33 starts clear, so this covers a real change from 0 to 1, unlike the first call for
    // topic 40.
    doc.SetTutorialFlag(33, 1);
    EXPECT_EQ(doc.GetTutorialFlag(33), 1);
    // 48 and -1 lie just outside the topics 0 to 47. Setting them must be harmless, and reading
    // topic 48 gives 0.
    doc.SetTutorialFlag(48, 0);
    doc.SetTutorialFlag(-1, 0);
    EXPECT_EQ(doc.GetTutorialFlag(48), 0);
}

TEST(PdatDoc, CopyFromKeepsTheDestinationsOwnKindPictureAndStatistics)
{
    CPdatDoc source;
    source.LoadDefaultChara();
    source.SetPassword("pw");
    source.m_Counters[counter::kGames] = 12;
    source.m_YakuWins[9] = 3;
    // Loading the default character does not touch m_Shadow, so it is set to 0 by hand. Otherwise
    // both records would hold 1 and the check on the destination would prove nothing.
    source.m_Shadow = 0;
    source.m_ThinkKind = 1;
    source.GetStatRecord(4)->m_wHands = 50;

    CPdatDoc dest;
    // Each value the destination should keep differs from the source: think kind 2 against 1,
    // picture type 2 against 0, and 9 hands against 50.
    dest.m_ThinkKind = 2;
    dest.m_PictureType = 2;
    dest.GetStatRecord(4)->m_wHands = 9;
    dest.CopyFrom(source);

    EXPECT_EQ(dest.GetCharaName(), "Daiuchi");
    EXPECT_EQ(dest.GetPassword(), "pw");
    EXPECT_EQ(dest.m_Counters[counter::kGames], 12);
    EXPECT_EQ(dest.m_YakuWins[9], 3);
    EXPECT_EQ(dest.m_Policies[4], source.m_Policies[4]);
    EXPECT_EQ(dest.m_Conditions[3], source.m_Conditions[3]);
    EXPECT_EQ(dest.m_Reading, source.m_Reading);
    EXPECT_EQ(dest.IsValid(), 1);
    EXPECT_EQ(dest.m_ThinkKind, 2);
    EXPECT_EQ(dest.m_PictureType, 2);
    EXPECT_EQ(dest.m_Shadow, 1);
    EXPECT_EQ(dest.GetStatRecord(4)->m_wHands, 9);
}

TEST(PdatDoc, ClearRecordKeepsStatisticsAndParameters)
{
    CPdatDoc doc;
    // The default character has rating 1025, so the 1000 expected below can only come from the
    // reset.
    doc.LoadDefaultChara();
    doc.m_RecentScores[3] = 15;
    doc.m_Counters[counter::kHands] = 100;
    doc.m_YakuWins[0] = 4;
    doc.GetStatRecord(0)->m_wHands = 33;
    // A copy by value, taken before the call, so that it cannot change along with the document.
    const PolicyRecord set3 = doc.m_Policies[3];
    doc.ClearRecord();
    EXPECT_EQ(doc.GetRating(), 1000);
    EXPECT_EQ(doc.m_RecentScores[3], 0);
    EXPECT_EQ(doc.m_Counters[counter::kHands], 0);
    EXPECT_EQ(doc.m_YakuWins[0], 0);
    EXPECT_EQ(doc.GetStatRecord(0)->m_wHands, 33);
    EXPECT_EQ(doc.m_Policies[3], set3);
}

TEST(PdatDoc, ConditionTypeChoosesTheHighestPassingCondition)
{
    CPdatDoc doc;
    struct Row
    {
        const char* why;
        CondRecord condition;
        int slot;
        int round, dealer, place, points, top;
        int expected;
    };
    // Values go in by index: 0 enabled, 1 first round, 2 all last, 3 dealer only, 4 to 6 the place
    // test (on, place, comparison), 7 to 9 the points test (on, limit, 1 for at least or 0 for
    // below), 10 to 12 the same for the gap to the top. A list must not be longer than the record.
    auto cond = [](std::initializer_list<int32_t> values)
    {
        CondRecord c;
        int i = 0;
        for (int32_t v : values)
            c[i++] = v;
        return c;
    };
    // Rounds count from 0 with four to a wind, so 7, 11 and 15 are the last rounds of South, West
    // and North, and 3 is East 4. The gap is top minus points: 28000 - 20000 = 8000, which passes
    // "at least 8000" and fails "below 8000".
    const Row rows[] = {
        {"nothing enabled", CondRecord(), 1, 7, 1, 4, 0, 50000, 0},
        {"from round 6, at round 5", cond({1, 6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 1, 5, 0, 1, 0, 0, 0},
        {"from round 6, at round 6", cond({1, 6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 1, 6, 0, 1, 0, 0, 1},
        {"all last: South 4", cond({1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 2, 7, 0, 1, 0, 0, 2},
        {"all last: West 4", cond({1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 2, 11, 0, 1, 0, 0, 2},
        {"all last: North 4", cond({1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 2, 15, 0, 1, 0, 0, 2},
        {"all last: East 4 is not", cond({1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 2, 3, 0, 1, 0, 0, 0},
        {"dealer only, not dealer", cond({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 3, 0, 0, 1, 0, 0, 0},
        {"dealer only, dealer", cond({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 3, 0, 1, 1, 0, 0, 3},
        {"place <= 2, place 1", cond({1, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0}), 1, 0, 0, 1, 0, 0, 1},
        {"place <= 2, place 2", cond({1, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0}), 1, 0, 0, 2, 0, 0, 1},
        {"place <= 2, place 3", cond({1, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0}), 1, 0, 0, 3, 0, 0, 0},
        {"place >= 2, place 1", cond({1, 0, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0}), 1, 0, 0, 1, 0, 0, 0},
        {"place >= 2, place 4", cond({1, 0, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0}), 1, 0, 0, 4, 0, 0, 1},
        {"place == 2, place 3", cond({1, 0, 0, 0, 1, 2, 2, 0, 0, 0, 0, 0, 0}), 1, 0, 0, 3, 0, 0, 0},
        {"unknown rank test passes", cond({1, 0, 0, 0, 1, 2, 7, 0, 0, 0, 0, 0, 0}), 1, 0, 0, 4, 0, 0, 1},
        {"points >= 30000 at 30000", cond({1, 0, 0, 0, 0, 1, 0, 1, 30000, 1, 0, 0, 0}), 1, 0, 0, 1, 30000, 0,
         1},
        {"points < 30000 at 30000", cond({1, 0, 0, 0, 0, 1, 0, 1, 30000, 0, 0, 0, 0}), 1, 0, 0, 1, 30000, 0,
         0},
        {"gap >= 8000 at 8000", cond({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 8000, 1}), 4, 0, 0, 2, 20000, 28000,
         4},
        {"gap < 8000 at 8000", cond({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 8000, 0}), 4, 0, 0, 2, 20000, 28000, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.why);
        // Resetting the conditions first leaves only this row's condition enabled, so a result
        // other than 0 must come from its slot.
        doc.m_Conditions.fill(CondRecord());
        doc.m_Conditions[static_cast<std::size_t>(r.slot - 1)] = r.condition;
        EXPECT_EQ(doc.SelectCondition(r.round, r.dealer, r.place, r.points, r.top), r.expected);
    }

    doc.m_Conditions.fill(CondRecord());
    // With only the enabled flag set, no test is switched on, so both conditions pass in any
    // situation and the number alone decides.
    doc.m_Conditions[0].Enabled = 1;
    doc.m_Conditions[2].Enabled = 1;
    EXPECT_EQ(doc.SelectCondition(0, 0, 1, 25000, 25000), 3) << "conditions 1 and 3 pass: 3 wins";
}

TEST(PdatDoc, StatisticsTypeChoosesByFixedSituations)
{
    CPdatDoc doc;
    // Think kind 1 makes SelectCondition ignore the stored conditions, which are all disabled
    // here, and judge by fixed rules.
    doc.m_ThinkKind = 1;
    // Being dealer comes first, whatever the round or place. In round 6 the leader gets set 2, a
    // player 15,900 behind gets 3, and at 16,000 behind the result drops to 1. Round 5 gives 1 and
    // round 2 gives 0.
    const struct
    {
        const char* why;
        int round, dealer, place, points, top;
        int expected;
    } rows[] = {
        {"round 6, first", 6, 0, 1, 40000, 40000, 2},
        {"round 6, 15,900 behind", 6, 0, 2, 20000, 35900, 3},
        {"round 6, 16,000 behind", 6, 0, 2, 20000, 36000, 1},
        {"round 5, third", 5, 0, 3, 20000, 30000, 1},
        {"round 2", 2, 0, 2, 20000, 30000, 0},
        {"dealer, round 0", 0, 1, 4, 20000, 30000, 4},
        {"dealer, round 7, first", 7, 1, 1, 40000, 40000, 4},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(doc.SelectCondition(r.round, r.dealer, r.place, r.points, r.top), r.expected);
    }
    // The same kind of dealer situation gave 4 above, so the user flag overrides the fixed rules
    // as well.
    doc.SetUserChara(1);
    EXPECT_EQ(doc.SelectCondition(7, 1, 1, 40000, 40000), 0) << "user characters play set 0";
}

namespace
{
// Fills the statistics records of one set with h hands and a naki rate.
void SetCallRate(CPdatDoc& doc, int set, int hands, int callHands)
{
    for (int i = 0; i < CPdatDoc::kStatCount; ++i)
    {
        CPlayStats& s = *doc.GetStatRecord(i);
        // Each record is cleared, including those outside the set, so nothing from an earlier rate
        // remains and other sets have no hands.
        s.Clear();
        // Bit i of the mask stands for statistics record i. For set 2 the mask is 0x101000, bits
        // 12 and 20.
        if (CPdatDoc::GetStatCategoryMask(set) & (1u << i))
        {
            s.m_wHands = static_cast<uint16_t>(hands);
            s.m_Naki.m_wHands = static_cast<uint16_t>(callHands);
        }
    }
}
} // namespace

TEST(PdatDoc, StatisticsSetsTakeTheirCategories)
{
    const std::vector<std::vector<int>> categories = {
        {1}, {5, 6, 7}, {12, 20}, {13, 14, 21, 22}, {0, 2, 3, 4, 8, 9, 10, 11, 15, 16, 17, 18, 19}};
    // Collects the categories taken so far. The overlap check has to run before the new mask is
    // added, or each set would clash with itself.
    uint32_t all = 0;
    for (int set = 0; set < 5; ++set)
    {
        uint32_t mask = 0;
        for (int c : categories[static_cast<std::size_t>(set)])
            mask |= 1u << c;
        EXPECT_EQ(CPdatDoc::GetStatCategoryMask(set), mask) << "set " << set;
        EXPECT_EQ(all & mask, 0u) << "sets do not share categories";
        all |= mask;
    }
    // There are five sets, 0 to 4, and a number past them takes no category.
    EXPECT_EQ(CPdatDoc::GetStatCategoryMask(5), 0u);
}

TEST(PdatDoc, CallParameterFollowsTheAverageCallRate)
{
    CPdatDoc doc;
    // The curve is not a straight line: from 0 % to 10 % the value rises by 10, from 20 % to 30 %
    // only by 1. It stays at 10 from 85 % up.
    const struct
    {
        int rate;
        int expected;
    } rows[] = {{0, -10}, {5, -5}, {10, 0}, {15, 2}, {20, 5}, {30, 6}, {85, 10}, {100, 10}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.rate);
        // With 100 hands the number of calling hands is also the rate in percent.
        SetCallRate(doc, 1, 100, r.rate);
        EXPECT_EQ(doc.GetStatCallParam(1), r.expected);
        EXPECT_EQ(doc.GetStatCallParam(0), 0) << "no hands in set 0";
    }
}

TEST(PdatDoc, StatisticsValuesWithoutHandsAreZero)
{
    // The averages divide by a number of hands or chances, so a set without them has to give 0
    // before any division.
    const CPdatDoc doc;
    for (int set = 0; set < 5; ++set)
    {
        SCOPED_TRACE(set);
        EXPECT_EQ(doc.GetStatFavouriteYaku(set), 0);
        EXPECT_EQ(doc.GetStatMissWin(set), 0);
        EXPECT_EQ(doc.GetStatFold(set), 0);
        EXPECT_EQ(doc.GetStatCallParam(set), 0);
        EXPECT_EQ(doc.GetStatEarlyParam(set), 0);
        EXPECT_EQ(doc.GetStatMiddleParam(set), 0);
        EXPECT_EQ(doc.GetStatLateParam(set), 0);
        EXPECT_EQ(doc.GetStatRiichiParam(set), 0);
        EXPECT_EQ(doc.GetStatCautionParam(set), 0);
        EXPECT_EQ(doc.GetStatFlushParam(set), 0);
        EXPECT_EQ(doc.GetStatChantaParam(set), 0);
        EXPECT_EQ(doc.GetStatTanyaoParam(set), 0);
    }
}

TEST(PdatDoc, StatisticsValuesCombineTheTakenRecords)
{
    CPdatDoc doc;
    // Set 2 takes categories 12 and 20.
    CPlayStats& a = *doc.GetStatRecord(12);
    // Both are references into the document, so the writes below are what the getters read.
    CPlayStats& b = *doc.GetStatRecord(20);
    a.m_wHands = 30;
    b.m_wHands = 10;
    // Shanten averages x 100 at turns 5, 10 and 15: a 250/90/100, b 90/50/0.
    const auto setTurn = [](CPlayStats& s, int turn, int count, int sum)
    {
        // Sum and count are stored apart, and the average x 100 is sum x 100 / count: for a at
        // turn 5, 75 x 100 / 30 = 250. Records are then weighted by count, so a with 30 hands
        // pulls three times as hard as b with 10.
        s.m_Turn[static_cast<std::size_t>(turn)].m_wCount = static_cast<uint16_t>(count);
        s.m_Turn[static_cast<std::size_t>(turn)].m_nSum = sum;
    };
    setTurn(a, 5, 30, 75);
    setTurn(a, 10, 30, 27);
    setTurn(a, 15, 30, 30);
    setTurn(b, 5, 10, 9);
    setTurn(b, 10, 10, 5);
    setTurn(b, 15, 10, 0);
    // Riichi: a 10 of 20 chances (50 %), b 9 of 10 (90 %).
    a.m_wTenpaiClosed = 20;
    a.m_wRiichi = 10;
    b.m_wTenpaiClosed = 10;
    b.m_wRiichi = 9;
    // Flush deal-ins (counter 4): a 3 (10 % of its hands), b 0.
    a.m_wDealInCategory[4] = 3;
    a.m_wDealIns = 3;
    b.m_wPassedWins = 1;

    // Early: average (30 x 250 + 10 x 90) / 40 = 210 -> (190 - 210) / 2 = -10.
    EXPECT_EQ(doc.GetStatEarlyParam(2), -10);
    // Middle: (30 x 90 + 10 x 50) / 40 = 80 -> (90 - 80) / 2 = 5.
    EXPECT_EQ(doc.GetStatMiddleParam(2), 5);
    // Late: (30 x 100 + 0) / 40 = 75 -> (40 - 75) / 2 = -17 -> -10.
    EXPECT_EQ(doc.GetStatLateParam(2), -10);
    // Riichi: (20 x 50 + 10 x 90) / 30 = 63 -> (50 - 63) / 5 = -2.
    EXPECT_EQ(doc.GetStatRiichiParam(2), -2);
    // The one passed win is in category 20, which belongs to set 2. Set 1 takes 5, 6 and 7, which
    // are still empty.
    EXPECT_EQ(doc.GetStatMissWin(2), 1);
    EXPECT_EQ(doc.GetStatMissWin(1), 0);
    // Flush: levels a = 4 (rate 10 over 30 hands), b = 8 (rate 0 over 10
    // hands): (30 x 4 + 10 x 8) / 40 = 5, less 3 x 100 / 40 = 7: -2.
    EXPECT_EQ(doc.GetStatFlushParam(2), -2);
    // Chanta and tanyao: no deal-ins, levels 8 each -> 8, tanyao + 2 -> 10.
    EXPECT_EQ(doc.GetStatChantaParam(2), 8);
    EXPECT_EQ(doc.GetStatTanyaoParam(2), 10);
}

TEST(PdatDoc, FavouriteYakuComesFromTheHighestCategoryWithHands)
{
    CPdatDoc doc;
    // Categories 13 and 21 both belong to set 3. While 21 has no hands it is skipped and 13
    // decides.
    CPlayStats& low = *doc.GetStatRecord(13);
    CPlayStats& high = *doc.GetStatRecord(21);
    low.m_wHands = 5;
    low.m_wWins = 5;
    low.m_wWinsYakuman = 1; // style 1
    EXPECT_EQ(doc.GetStatFavouriteYaku(3), low.GetStyleClass());
    EXPECT_EQ(doc.GetStatFavouriteYaku(3), 1);
    high.m_wHands = 2; // wins none: style 0, and it is the higher category
    // Category 21 wins with 2 hands against 5: the position of the category counts, not its number
    // of hands or wins.
    EXPECT_EQ(doc.GetStatFavouriteYaku(3), 0);
}

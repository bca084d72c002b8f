/*
 * Turns the wizard's answers into values of a character document by table lookup and small
 * formulas. AnswerOf filters each answer first, so a page left unanswered or out of range changes
 * nothing. The general pages are applied to three parameter sets alike; the situation pages then
 * adjust sets 1 and 4 and switch on the conditions that go with them. That order matters, because
 * the later pages overwrite or build on what the earlier ones wrote.
 */
#include "chareditor/WizardAnswers.h"

#include "characters/PdatDoc.h"

namespace
{
constexpr int kSkip = 99; // a blank cell: the value stays

// The answer of a page when it is one of its answers; -1 otherwise.
int AnswerOf(const charwizard::Answers& answers, int page)
{
    const int answer = answers[static_cast<std::size_t>(page)];
    return answer >= 0 && answer < charwizard::kAnswerCounts[static_cast<std::size_t>(page)] ? answer : -1;
}

// Indexes and values are paired by position, so both arrays have to be changed together.
template <std::size_t N>
void SetInts(PolicyRecord& set, const std::array<int, N>& indexes, const std::array<int, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        if (values[i] != kSkip)
            set[indexes[i]] = values[i];
    }
}

// Pages 1-7, the same in every set they reach.
void ApplyPolicyPages(PolicyRecord& set, const charwizard::Answers& answers)
{
    if (const int a = AnswerOf(answers, 1); a >= 0)
        set.Aim = a;
    // Answers 0 to 9 are stored as 1 to 10, and the last answer, 10, as 0.
    if (const int a = AnswerOf(answers, 2); a >= 0)
        set.FavouriteYaku = a == 10 ? 0 : a + 1;
    // The five answers give -10, -5, 0, 5 and 10.
    if (const int a = AnswerOf(answers, 3); a >= 0)
        set.CallLevel = -10 + 5 * a;
    if (const int a = AnswerOf(answers, 4); a >= 0)
    {
        // One row per answer, with the columns early, middle and late. The first two answers hold
        // one balance throughout; the third climbs from -7 over 0 to 7.
        static constexpr int kStages[3][3] = {{-10, -10, -10}, {10, 10, 10}, {-7, 0, 7}};
        set.EarlyBalance = kStages[a][0];
        set.MiddleBalance = kStages[a][1];
        set.LateBalance = kStages[a][2];
    }
    if (const int a = AnswerOf(answers, 5); a >= 0)
    {
        static constexpr int kCaution[4] = {-10, -5, 0, 7};
        set.CautionLevel = kCaution[a];
        // Only the first answer uses the plain order 0 to 4; the other three share the second
        // order.
        set.WaryOrder =
            a == 0 ? std::array<int32_t, 5>{0, 1, 2, 3, 4} : std::array<int32_t, 5>{2, 1, 0, 4, 3};
    }
    if (const int a = AnswerOf(answers, 6); a >= 0)
    {
        static constexpr std::array<int, 13> kInts = {13, 14, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28};
        // Each column belongs to the record index above it. Answer 0, for instance, writes 10 to
        // index 13, leaves 14 to 20 alone, and writes 1 to 21 and 5 to 27.
        static constexpr std::array<std::array<int, 13>, 4> kRows = {{
            {10, kSkip, kSkip, kSkip, kSkip, kSkip, 1, 1, 1, 1, 1, 5, 1},
            {7, kSkip, kSkip, kSkip, kSkip, kSkip, 3, 1, 1, 1, 1, 10, 1},
            {2, 1, kSkip, kSkip, 1, 1, 5, 1, 1, 1, 1, kSkip, 1},
            {-8, 1, 1, 1, 1, 1, 5, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip},
        }};
        SetInts(set, kInts, kRows[static_cast<std::size_t>(a)]);
    }
    if (const int a = AnswerOf(answers, 7); a >= 0)
    {
        static constexpr std::array<int, 8> kInts = {37, 38, 39, 41, 42, 43, 44, 45};
        // Answer 0 touches index 37 alone. Answer 2 differs from answer 1 by also setting 42, and
        // answer 3 by setting 41 as well.
        static constexpr std::array<std::array<int, 8>, 4> kRows = {{
            {1, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip},
            {0, 1, 1, kSkip, kSkip, 0, 0, 0},
            {0, 1, 1, kSkip, 1, 0, 0, 0},
            {0, 1, 1, 1, 1, 0, 0, 0},
        }};
        SetInts(set, kInts, kRows[static_cast<std::size_t>(a)]);
    }
}
} // namespace

void charwizard::ApplyAnswers(CPdatDoc& doc, const Answers& answers)
{
    // This has to run before pages 9 and 10, which would otherwise have their changes to sets 1
    // and 4 overwritten.
    for (const int set : {0, 1, 4})
        ApplyPolicyPages(doc.m_Policies[static_cast<std::size_t>(set)], answers);

    // Page 8: all thirteen reading values, in the order 直前牌, 同巡, 現物, then the ten sliders.
    if (const int a = AnswerOf(answers, 8); a >= 0)
    {
        static constexpr std::array<std::array<int, 13>, 6> kRows = {{
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {1, 1, 1, 0, 10, 2, 2, 0, 2, 2, 0, 0, 0},
            {1, 1, 1, 0, 10, 7, 7, 0, 2, 2, 0, 0, 0},
            {1, 1, 1, 5, 10, 7, 7, 0, 6, 7, 0, 4, 0},
            {1, 1, 1, 7, 10, 9, 9, 5, 8, 8, 5, 5, 4},
        }};
        const std::array<int, 13>& row = kRows[static_cast<std::size_t>(a)];
        ReadingRecord& reading = doc.m_Reading;
        reading.ReadLastDiscard = row[0];
        reading.ReadSameTurn = row[1];
        reading.ReadGenbutsu = row[2];
        // The pointers follow the column order of the rows from column 3 on; swapping two would
        // silently exchange their values.
        int32_t* sliders[10] = {&reading.ReadDora,    &reading.ReadKabe,    &reading.ReadSuji,
                                &reading.ReadSoba,    &reading.ReadSpecial, &reading.ReadFlush,
                                &reading.ReadYakuman, &reading.ReadTanyao,  &reading.ReadChanta,
                                &reading.ReadGuess};
        for (std::size_t i = 0; i < 10; ++i)
            *sliders[i] = row[3 + i];
    }

    // Page 9: condition 1 for the dealer and set 1.
    if (const int a = AnswerOf(answers, 9); a >= 0)
    {
        // Condition n sits at index n - 1 and goes with parameter set n. Every valid answer
        // enables it, and answer 1 leaves set 1 as the general pages made it.
        CondRecord& condition = doc.m_Conditions[0];
        condition.Enabled = 1;
        condition.DealerOnly = 1;
        PolicyRecord& set = doc.m_Policies[1];
        if (a == 0)
            set.CautionLevel = -10;
        else if (a == 2)
        {
            // Raises a low value but keeps a higher one: a CallLevel of -5 from page 3 becomes 5,
            // while 10 stays 10.
            set.CallLevel = std::max(set.CallLevel, 5);
            set.EarlyBalance = set.MiddleBalance = set.LateBalance = 10;
            set.RiichiLevel = std::max(set.RiichiLevel, 5);
        }
    }

    // Page 10: condition 4 in the all-last hand and set 4.
    if (const int a = AnswerOf(answers, 10); a >= 0)
    {
        CondRecord& condition = doc.m_Conditions[3];
        condition.Enabled = 1;
        PolicyRecord& set = doc.m_Policies[4];
        // Answer 2 only enables the condition; its tests and set 4 keep their values.
        if (a == 0 || a == 1)
        {
            condition.AllLastOnly = 1;
            // Answer 0 tests the rank and sets Aim to 2; answer 1 tests the points against 30000
            // and sets Aim to 1. The win limits below are common to both.
            if (a == 0)
            {
                condition.UseRank = 1;
                condition.Rank = 2;
                condition.RankTest = 1;
            }
            else
            {
                condition.UsePoints = 1;
                condition.Points = 30000;
                condition.PointsAtLeast = 0;
            }
            set.Aim = a == 0 ? 2 : 1;
            set.AlwaysWin = 0;
            set.WinMinPoints = 8000;
            set.PassBelowAim = 1;
        }
    }
}

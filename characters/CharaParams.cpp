/*
 * Translates a character's stored parameter set and reading values into the parameters of a seat.
 * The overload taking a character fetches both blocks and passes them to the one that maps them
 * index by index, so the numbers here must follow the order in CharaRecords.
 */
#include "characters/CharaParams.h"

#include "characters/PdatDoc.h"

#include <cstddef>

namespace
{
// Keeps the low eight bits, so only -128 to 127 survive: 300 becomes 44. Point values are
// therefore assigned without it.
int8_t Byte(int32_t v) { return static_cast<int8_t>(v); }

uint8_t Flag(int32_t v) { return v != 0 ? 1 : 0; }
} // namespace

CSeatParams MakeSeatParams(const PolicyRecord& p, const ReadingRecord& r)
{
    static constexpr int kGoalOfAim[4] = {kGoalNone, kGoal30000, kGoalTop, kGoalSecond};

    CSeatParams s;
    s.m_nStyle = p[1] >= 0 && p[1] <= 10 ? p[1] : 0;
    s.m_nGoalKind = p[0] >= 0 && p[0] <= 3 ? kGoalOfAim[p[0]] : kGoalNone;
    s.m_nCallLevel = Byte(p[2]);
    s.m_nEarlyBalance = Byte(p[3]);
    s.m_nMiddleBalance = Byte(p[4]);
    s.m_nLateBalance = Byte(p[5]);
    for (std::size_t i = 0; i < 3; ++i)
        s.m_bRead[i] = Flag(r[static_cast<int>(i)]);
    // The record keeps the ten strengths in the thinking's order.
    static constexpr int kReadingOrder[kReadingCount] = {3, 8, 4, 9, 5, 10, 11, 6, 12, 7};
    // With the built-in reading values the result is 5, 6, 10, 7, 7, 0, 4, 7, 0, 0.
    for (std::size_t i = 0; i < kReadingCount; ++i)
        s.m_nReading[i] = Byte(r[kReadingOrder[i]]);
    // The target array's length sets how many flags are read; from 43 on the values are draw
    // counts.
    for (std::size_t i = 0; i < s.m_bFold.size(); ++i)
        s.m_bFold[i] = Flag(p[37 + static_cast<int>(i)]);
    s.m_nFoldDraws43 = Byte(p[43]);
    s.m_bFold44 = Flag(p[44]);
    s.m_nFoldDraws44 = Byte(p[44]);
    s.m_bFold45 = Flag(p[45]);
    s.m_nFoldDraws45 = Byte(p[45]);
    s.m_nRiichiLevel = Byte(p[13]);
    for (std::size_t i = 0; i < s.m_bNoRiichi.size(); ++i)
        s.m_bNoRiichi[i] = Flag(p[14 + static_cast<int>(i)]);
    s.m_nNoRiichiDrawsLeft = Byte(p[21]);
    s.m_nNoRiichiMinPoints = p[22];
    for (std::size_t i = 0; i < s.m_bRiichi.size(); ++i)
        s.m_bRiichi[i] = Flag(p[23 + static_cast<int>(i)]);
    s.m_nRiichiDrawsLeft = Byte(p[27]);
    for (std::size_t i = 0; i < s.m_bWin.size(); ++i)
        s.m_bWin[i] = Flag(p[28 + static_cast<int>(i)]);
    s.m_nWinMinPoints = p[33];
    s.m_bPassBelowAim = Flag(p[34]);
    s.m_nPassBelowPoints = p[35];
    s.m_nPassHighGap = p[36];
    s.m_nCautionLevel = Byte(p[6]);
    // Criterion i sits at the place the set gives it; a set whose places are
    // not 0-4 keeps the plain order.
    if (p.HasValidIndices())
    {
        // Places 1, 2, 0, 3, 4 give the criteria 2, 0, 1, 3, 4. If two criteria share a place, the
        // later one wins.
        for (int i = 0; i < CSeatParams::kCriteria; ++i)
            s.m_nCriteria[static_cast<std::size_t>(p[PolicyRecord::kWaryOrderIndex + i])] = i;
    }
    s.m_bP12 = Flag(p[12]);
    return s;
}

CSeatParams MakeSeatParams(const CPdatDoc& chara, int set)
{
    PolicyRecord policy;
    // Only the parameter set falls back; the reading values belong to the character as a whole.
    if (!chara.GetParamSet(policy, set))
        chara.GetParamSet(policy, 0);
    ReadingRecord reading;
    chara.GetReading(reading);
    return MakeSeatParams(policy, reading);
}

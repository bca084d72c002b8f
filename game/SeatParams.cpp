#include "game/SeatParams.h"

#include "game/Taku.h"
#include "platform/ByteIO.h"

#include <vector>

namespace
{
// One row of the built-in table, grouped the way the record's fields lie:
// offsets 0, 4, 8-11, 12-14, 15-24, 25-45, 48, 52-61, 64, 68, 72, 76, 80,
// the five criteria and 104.
struct BuiltinRow
{
    int8_t style;
    int8_t goal;
    std::array<int8_t, 4> balance; // P2 calls, P3-P5 value versus speed
    std::array<int8_t, 3> read;
    std::array<int8_t, 10> reading;
    std::array<int8_t, 21> b25; // fold flags and values, riichi level, no-riichi flags, P21
    int32_t p22;
    std::array<int8_t, 10> b52; // riichi flags, P27, P28, the win flags
    int32_t p33;
    int8_t p34;
    int32_t p35;
    int32_t p36;
    int8_t p6;
    std::array<int8_t, 5> criteria;
    int8_t p12;
};

// Reading strengths: the ordinary ones, a sharper set for seats that guard a
// lead, and a middle set.
constexpr std::array<int8_t, 10> kReadPlain = {3, 3, 7, 3, 5, 3, 3, 3, 3, 3};
constexpr std::array<int8_t, 10> kReadSharp = {9, 5, 9, 6, 7, 7, 5, 9, 9, 9};
constexpr std::array<int8_t, 10> kReadMiddle = {6, 4, 8, 4, 6, 5, 4, 6, 6, 6};

constexpr std::array<int8_t, 10> kWinPlain = {1, 1, 1, 1, 14, 1, 0, 0, 1, 1};
// A seat that wants the match to end takes every win.
constexpr std::array<int8_t, 10> kWinAny = {1, 1, 1, 1, 14, 1, 1, 0, 1, 1};

constexpr std::array<int8_t, 5> kCriteriaDealerFirst = {3, 2, 4, 1, 0};
constexpr std::array<int8_t, 5> kCriteriaRiichiFirst = {3, 2, 1, 4, 0};

// The rows differ the way the categories' names say. Early in the match a
// seat plays its ordinary game (the dealer a little faster, for the extra
// hands). A seat on top calls and declares riichi less, prefers quick cheap
// hands, folds sooner and reads harder, the more so the later the hand and
// the larger its lead; a South-4 top seat takes any win that ends the match.
// A seat behind aims at the top (or at second place when the gap is too large
// to close), declares riichi more and turns to value over speed as the gap
// grows; in South 4 it lets go of wins that do not reach its goal.
// Rows 0, 8 and 23 are the defaults the character tools have always shown.
// clang-format off
constexpr std::array<BuiltinRow, kStatsCategories> kBuiltinRows = {{
    // 0: East 1-3, dealer.
    {0, 0, {5, 5, 7, 10}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 7, 1, 0, 1, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -5,
     kCriteriaDealerFirst, 1},
    // 1: East 1-3, non-dealer.
    {0, 0, {4, 4, 6, 10}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 7, 1, 0, 1, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -4,
     kCriteriaDealerFirst, 1},
    // 2: East 4-South 2, dealer, top.
    {0, 0, {3, 6, 8, 10}, {1, 1, 1}, kReadMiddle,
     {0, 1, 1, 0, 0, 0, 1, 2, 0, 3, 0, 4, 4, 1, 0, 1, 0, 1, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, 3,
     kCriteriaRiichiFirst, 1},
    // 3: East 4-South 2, dealer, not top, 30000 or more.
    {0, 0, {4, 5, 7, 10}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 6, 1, 0, 1, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, 0,
     kCriteriaDealerFirst, 1},
    // 4: East 4-South 2, dealer, below 30000.
    {0, 0, {6, 5, 7, 10}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 8, 1, 0, 1, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -6,
     kCriteriaDealerFirst, 1},
    // 5: East 4-South 2, non-dealer, top.
    {0, 0, {1, 5, 7, 10}, {1, 1, 1}, kReadMiddle,
     {0, 1, 1, 0, 0, 0, 1, 3, 0, 4, 0, 5, 3, 1, 0, 1, 0, 1, 0, 1, 3}, 0, kWinPlain, 8000, 0, 0, 32000, 4,
     kCriteriaRiichiFirst, 1},
    // 6: East 4-South 2, non-dealer, not top, 30000 or more.
    {0, 0, {3, 5, 7, 10}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 1, 2, 0, 3, 0, 4, 5, 1, 0, 1, 0, 1, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, 1,
     kCriteriaDealerFirst, 1},
    // 7: East 4-South 2, non-dealer, below 30000.
    {0, 0, {5, 4, 6, 10}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 7, 1, 0, 1, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -4,
     kCriteriaDealerFirst, 1},
    // 8: South 3, dealer, top.
    {0, 0, {-8, 10, 10, 10}, {1, 1, 1}, kReadSharp,
     {0, 0, 1, 0, 1, 0, 1, 3, 1, 5, 1, 7, -10, 1, 0, 1, 0, 0, 0, 0, 3}, 0, {1, 1, 1, 1, 14, 1, 1, 0, 1, 1},
     8000, 0, 0, 32000, 10, kCriteriaRiichiFirst, 1},
    // 9: South 3, dealer, gap to the top below 8000.
    {0, kGoalTop, {5, 3, 6, 10}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 8, 1, 0, 1, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -5,
     kCriteriaDealerFirst, 1},
    // 10: South 3, dealer, gap below 16000.
    {0, kGoalTop, {3, 0, 3, 8}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 9, 1, 0, 0, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -7,
     kCriteriaDealerFirst, 1},
    // 11: South 3, dealer, gap 16000 or more.
    {0, kGoalSecond, {0, -6, -3, 5}, {1, 1, 1}, kReadPlain,
     {1, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 10, 1, 1, 0, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -9,
     kCriteriaDealerFirst, 1},
    // 12: South 3, non-dealer, top.
    {0, 0, {-6, 10, 10, 10}, {1, 1, 1}, kReadSharp,
     {0, 1, 1, 0, 1, 0, 1, 3, 1, 5, 1, 7, -8, 1, 0, 1, 0, 1, 0, 1, 3}, 0, kWinAny, 8000, 0, 0, 32000, 9,
     kCriteriaRiichiFirst, 1},
    // 13: South 3, non-dealer, gap below 8000.
    {0, kGoalTop, {4, 3, 6, 10}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 8, 1, 0, 1, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -4,
     kCriteriaRiichiFirst, 1},
    // 14: South 3, non-dealer, gap below 16000.
    {0, kGoalTop, {2, 0, 3, 8}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 9, 1, 0, 0, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -7,
     kCriteriaRiichiFirst, 1},
    // 15: South 3, non-dealer, gap 16000 or more.
    {0, kGoalSecond, {-1, -6, -3, 5}, {1, 1, 1}, kReadPlain,
     {1, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 10, 1, 1, 0, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -9,
     kCriteriaRiichiFirst, 1},
    // 16: South 4, dealer, top, lead over second below 8000.
    {0, 0, {6, 8, 10, 10}, {1, 1, 1}, kReadSharp,
     {0, 1, 1, 0, 0, 0, 1, 2, 0, 3, 0, 4, 3, 1, 0, 1, 0, 1, 0, 1, 3}, 0, kWinAny, 8000, 0, 0, 32000, 4,
     kCriteriaRiichiFirst, 1},
    // 17: South 4, dealer, top, lead below 16000.
    {0, 0, {2, 10, 10, 10}, {1, 1, 1}, kReadSharp,
     {0, 1, 1, 0, 1, 0, 1, 3, 1, 4, 1, 6, -4, 1, 0, 1, 0, 1, 0, 1, 3}, 0, kWinAny, 8000, 0, 0, 32000, 7,
     kCriteriaRiichiFirst, 1},
    // 18: South 4, dealer, top, lead 16000 or more.
    {0, 0, {-8, 10, 10, 10}, {1, 1, 1}, kReadSharp,
     {0, 1, 1, 0, 1, 0, 1, 4, 1, 6, 1, 8, -10, 1, 0, 1, 0, 1, 1, 1, 3}, 0, kWinAny, 8000, 0, 0, 32000, 10,
     kCriteriaRiichiFirst, 1},
    // 19: South 4, dealer, not top.
    {0, kGoalTop, {5, 2, 5, 8}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 9, 1, 0, 1, 0, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -7,
     kCriteriaDealerFirst, 1},
    // 20: South 4, non-dealer, top.
    {0, 0, {8, 10, 10, 10}, {1, 1, 1}, kReadSharp,
     {0, 1, 1, 0, 1, 0, 1, 3, 1, 5, 1, 7, -6, 1, 0, 1, 0, 1, 0, 1, 3}, 0, kWinAny, 8000, 0, 0, 32000, 8,
     kCriteriaRiichiFirst, 1},
    // 21: South 4, non-dealer, gap below 8000.
    {0, kGoalTop, {4, 0, 3, 8}, {1, 1, 1}, kReadPlain,
     {0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 9, 1, 0, 1, 1, 0, 0, 0, 3}, 0, kWinPlain, 8000, 1, 0, 32000, -6,
     kCriteriaRiichiFirst, 1},
    // 22: South 4, non-dealer, gap below 16000.
    {0, kGoalTop, {0, -6, -4, 3}, {1, 1, 1}, kReadPlain,
     {1, 0, 1, 0, 0, 0, 0, 3, 0, 4, 0, 5, 10, 1, 1, 1, 1, 0, 0, 0, 3}, 0, kWinPlain, 8000, 1, 0, 32000, -8,
     kCriteriaRiichiFirst, 1},
    // 23: South 4, non-dealer, gap 16000 or more.
    {1, kGoal30000, {0, -10, -10, 0}, {1, 1, 1}, kReadPlain,
     {1, 0, 1, 0, 0, 0, 0, 3, 0, 4, 0, 5, 0, 1, 1, 1, 1, 0, 0, 0, 3}, 0, kWinPlain, 8000, 0, 0, 32000, -10,
     kCriteriaRiichiFirst, 1},
}};
// clang-format on

// The row in the record's byte layout, as the table has always been kept.
std::vector<uint8_t> RowImage(const BuiltinRow& row)
{
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    w.I32(row.style);
    w.I32(row.goal);
    for (const int8_t v : row.balance)
        w.I8(v);
    for (const int8_t v : row.read)
        w.I8(v);
    for (const int8_t v : row.reading)
        w.I8(v);
    for (const int8_t v : row.b25)
        w.I8(v);
    w.Zeros(2);
    w.I32(row.p22);
    for (const int8_t v : row.b52)
        w.I8(v);
    w.Zeros(2);
    w.I32(row.p33);
    w.I8(row.p34);
    w.Zeros(3);
    w.I32(row.p35);
    w.I32(row.p36);
    w.I8(row.p6);
    w.Zeros(3);
    for (const int8_t v : row.criteria)
        w.I32(v);
    w.I8(row.p12);
    w.Zeros(3);
    return out;
}

std::array<CSeatParams, kStatsCategories> BuildBuiltinTable()
{
    std::array<CSeatParams, kStatsCategories> table;
    for (std::size_t i = 0; i < kBuiltinRows.size(); ++i)
    {
        const std::vector<uint8_t> image = RowImage(kBuiltinRows[i]);
        platform::CByteReader r(image);
        table[i].LoadFlat(r);
    }
    return table;
}

constexpr std::array<std::string_view, kStatsCategories> kCategoryNames = {
    "東1局～東3局 親",
    "東1局～東3局 子",
    "東4局～南2局 親 トップ",
    "東4局～南2局 親 浮き",
    "東4局～南2局 親 他",
    "東4局～南2局 子 トップ",
    "東4局～南2局 子 浮き",
    "東4局～南2局 子 他",
    "南3局 親 トップ",
    "南3局 親 トップとの差が8000点未満",
    "南3局 親 トップとの差が16000点未満",
    "南3局 親 トップとの差が16000点以上",
    "南3局 子 トップ",
    "南3局 子 トップとの差が8000点未満",
    "南3局 子 トップとの差が16000点未満",
    "南3局 子 トップとの差が16000点以上",
    "オーラス 親 トップで、２位との差が8000点未満",
    "オーラス 親 トップで、２位との差が16000点未満",
    "オーラス 親 トップで、２位との差が16000点以上",
    "オーラス 親 それ以外",
    "オーラス 子 トップ",
    "オーラス 子 トップとの差が8000点未満",
    "オーラス 子 トップとの差が16000点未満",
    "オーラス 子 それ以外",
};

// Below 8000, below 16000, or more: the three gap bands of the late hands.
int GapBand(int gap) { return gap < 8000 ? 0 : gap < 16000 ? 1 : 2; }
} // namespace

void CSeatParams::Reset()
{
    m_nStyle = 0;
    m_nGoalKind = kGoalNone;
    m_nCallLevel = 0;
    m_nEarlyBalance = 0;
    m_nMiddleBalance = 0;
    m_nLateBalance = 0;
    m_bRead = {1, 1, 1};
    m_nReading = {};
    m_bFold = {1, 0, 0, 0, 0, 0, 0};
    m_nFoldDraws43 = 0;
    m_bFold44 = 0;
    m_nFoldDraws44 = 0;
    m_bFold45 = 0;
    m_nFoldDraws45 = 0;
    m_nRiichiLevel = 0;
    m_bNoRiichi = {};
    m_nNoRiichiDrawsLeft = 0;
    m_nNoRiichiMinPoints = 0;
    m_bRiichi = {};
    m_nRiichiDrawsLeft = 0;
    m_bWin = {0, 1, 1, 0, 0};
    m_nWinMinPoints = 0;
    m_bPassBelowAim = 0;
    m_nPassBelowPoints = 0;
    m_nPassHighGap = 0;
    m_nCautionLevel = 0;
    m_nCriteria = {0, 1, 2, 3, 4};
    m_bP12 = 0;
}

int CSeatParams::GetGoalPoints(int topPoints, int secondPoints) const
{
    switch (m_nGoalKind)
    {
    case kGoalTop:
        return topPoints;
    case kGoal30000:
        return 30000;
    case kGoalSecond:
        return secondPoints;
    default:
        return 0;
    }
}

int CSeatParams::GetGoalPoints(const CTaku& taku) const
{
    if (m_nGoalKind != kGoalTop && m_nGoalKind != kGoalSecond)
        return GetGoalPoints(0, 0);
    const int top = taku.GetSeatWalletConst(taku.GetSeatOfRank(1)).GetTotal();
    const int second = taku.GetSeatWalletConst(taku.GetSeatOfRank(2)).GetTotal();
    return GetGoalPoints(top, second);
}

void CSeatParams::SaveFlat(platform::CByteWriter& out) const
{
    out.I32(m_nStyle);
    out.I32(m_nGoalKind);
    out.I8(m_nCallLevel);
    out.I8(m_nEarlyBalance);
    out.I8(m_nMiddleBalance);
    out.I8(m_nLateBalance);
    for (const uint8_t v : m_bRead)
        out.U8(v);
    for (const int8_t v : m_nReading)
        out.I8(v);
    for (const uint8_t v : m_bFold)
        out.U8(v);
    out.I8(m_nFoldDraws43);
    out.U8(m_bFold44);
    out.I8(m_nFoldDraws44);
    out.U8(m_bFold45);
    out.I8(m_nFoldDraws45);
    out.I8(m_nRiichiLevel);
    for (const uint8_t v : m_bNoRiichi)
        out.U8(v);
    out.I8(m_nNoRiichiDrawsLeft);
    out.Zeros(2);
    out.I32(m_nNoRiichiMinPoints);
    for (const uint8_t v : m_bRiichi)
        out.U8(v);
    out.I8(m_nRiichiDrawsLeft);
    for (const uint8_t v : m_bWin)
        out.U8(v);
    out.Zeros(2);
    out.I32(m_nWinMinPoints);
    out.U8(m_bPassBelowAim);
    out.Zeros(3);
    out.I32(m_nPassBelowPoints);
    out.I32(m_nPassHighGap);
    out.I8(m_nCautionLevel);
    out.Zeros(3);
    for (const int32_t v : m_nCriteria)
        out.I32(v);
    out.U8(m_bP12);
    out.Zeros(3);
}

bool CSeatParams::LoadFlat(platform::CByteReader& in)
{
    if (in.Remaining() < kFlatSize)
    {
        in.Fail();
        return false;
    }
    m_nStyle = in.I32();
    m_nGoalKind = in.I32();
    m_nCallLevel = in.I8();
    m_nEarlyBalance = in.I8();
    m_nMiddleBalance = in.I8();
    m_nLateBalance = in.I8();
    for (uint8_t& v : m_bRead)
        v = in.U8();
    for (int8_t& v : m_nReading)
        v = in.I8();
    for (uint8_t& v : m_bFold)
        v = in.U8();
    m_nFoldDraws43 = in.I8();
    m_bFold44 = in.U8();
    m_nFoldDraws44 = in.I8();
    m_bFold45 = in.U8();
    m_nFoldDraws45 = in.I8();
    m_nRiichiLevel = in.I8();
    for (uint8_t& v : m_bNoRiichi)
        v = in.U8();
    m_nNoRiichiDrawsLeft = in.I8();
    in.Skip(2);
    m_nNoRiichiMinPoints = in.I32();
    for (uint8_t& v : m_bRiichi)
        v = in.U8();
    m_nRiichiDrawsLeft = in.I8();
    for (uint8_t& v : m_bWin)
        v = in.U8();
    in.Skip(2);
    m_nWinMinPoints = in.I32();
    m_bPassBelowAim = in.U8();
    in.Skip(3);
    m_nPassBelowPoints = in.I32();
    m_nPassHighGap = in.I32();
    m_nCautionLevel = in.I8();
    in.Skip(3);
    for (int32_t& v : m_nCriteria)
        v = in.I32();
    m_bP12 = in.U8();
    in.Skip(3);
    return in.Ok();
}

const CSeatParams& GetBuiltinSeatParams(int row)
{
    static const std::array<CSeatParams, kStatsCategories> table = BuildBuiltinTable();
    return table[static_cast<std::size_t>(row >= 0 && row < kStatsCategories ? row : 0)];
}

int SelectStatsCategory(int handNumber, bool dealer, bool top, int ownPoints, int gapToTop,
                        int leadOverSecond)
{
    int n = handNumber < 0 ? 0 : handNumber;
    if (n > 7)
        n = 4 + n % 4;
    if (n <= 2)
        return dealer ? 0 : 1;
    if (n <= 5)
    {
        if (top)
            return dealer ? 2 : 5;
        if (ownPoints >= 30000)
            return dealer ? 3 : 6;
        return dealer ? 4 : 7;
    }
    if (n == 6)
    {
        if (top)
            return dealer ? 8 : 12;
        return (dealer ? 9 : 13) + GapBand(gapToTop);
    }
    if (dealer)
        return top ? 16 + GapBand(leadOverSecond) : 19;
    return top ? 20 : 21 + GapBand(gapToTop);
}

std::string_view GetStatsCategoryName(int category)
{
    if (category < 0 || category >= kStatsCategories)
        return {};
    return kCategoryNames[static_cast<std::size_t>(category)];
}

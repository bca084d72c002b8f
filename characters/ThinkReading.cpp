// The reading of every seat at the table: what it seems to build, how close and how valuable
// its hand seems, how it plays, and how safe each tile kind is to discard against it.

#include "characters/Think.h"
#include "characters/ThinkContext.h"
#include "characters/ThinkYaku.h"
#include "game/Kawa.h"
#include "game/SeatParams.h"
#include "rules/SeatCtrl.h"
#include "rules/Yaku.h"
#include "rules/YakuD.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace
{
// The riichi state that counts as in force. Any other nonzero state is treated as declared only:
// it already raises the seat's threat but does not yet switch on the readings of a riichi river.
constexpr int kRiichiInForce = 2;
// Both ends of the safety scale: 1000 for a tile the seat cannot win on, -1000 for a certain wait,
// with 0 meaning nothing is known either way.
constexpr int kSafetyLimit = 1000;
constexpr int kYakumanMangan = 4;

// Saturates instead of wrapping, so a very large threat stays large and does not turn negative
// when it is stored in 16 bits.
int16_t ToInt16(int v) { return static_cast<int16_t>(std::clamp(v, INT16_MIN, INT16_MAX)); }

// Bounded by the table's seat count and by the fixed number of seat records, so an index that
// passes is valid for both.
bool IsSeatIndex(int seat, const IThinkTable& table)
{
    return seat >= 0 && seat < std::min(table.GetSeatCount(), CThink::kSeats);
}

int SeatLimit(const IThinkTable& table) { return std::clamp(table.GetSeatCount(), 0, CThink::kSeats); }

bool IsAnyReachDeclared(const IThinkTable& table)
{
    for (int s = 0; s < SeatLimit(table); ++s)
        if (table.GetRiichiState(s) != 0)
            return true;
    return false;
}

// The tile kinds a yaku is made of: its usable tiles when it names them, else the tiles it
// requires.
std::array<bool, kPaiKinds> YakuTileKinds(const CYaku& yaku, int roundWind, int seatWind)
{
    std::array<bool, kPaiKinds> kinds{};
    // A yaku of another kind yields no tiles at all, and the check is also what makes the cast to
    // CYakuN below valid.
    if (yaku.GetKind() != kYakuKindPattern)
        return kinds;
    const CYakuPaiCond& cond = static_cast<const CYakuN&>(yaku).m_PaiCond;
    if (cond.m_bIndividual)
    {
        for (int k = 0; k < kPaiKinds; ++k)
            kinds[static_cast<std::size_t>(k)] = cond.IsUsable(k);
        return kinds;
    }
    const YakuKindCounts required = cond.CountRequired(roundWind, seatWind);
    for (int k = 0; k < kPaiKinds; ++k)
        kinds[static_cast<std::size_t>(k)] = required[static_cast<std::size_t>(k)] > 0;
    return kinds;
}

// A safety table under construction: every write is clamped.
class CSafetyTable
{
public:
    int Get(int kind) const { return m_nValue[static_cast<std::size_t>(kind)]; }
    void Set(int kind, int value)
    {
        if (kind >= 0 && kind < kPaiKinds)
            m_nValue[static_cast<std::size_t>(kind)] = std::clamp(value, -kSafetyLimit, kSafetyLimit);
    }
    void Add(int kind, int delta)
    {
        // The clamp applies after each addition, so near the ends the order of additions matters:
        // 990 plus 50 minus 100 gives 900, not 940.
        if (kind >= 0 && kind < kPaiKinds)
            Set(kind, Get(kind) + delta);
    }
    void SetAll(int value)
    {
        for (int k = 0; k < kPaiKinds; ++k)
            Set(k, value);
    }

private:
    std::array<int, kPaiKinds> m_nValue{};
};

// What the danger reading of one seat reads: the table, the seat's record, and the tiles the
// thinking seat cannot see.
struct SafetyReading
{
    int Level(int id) const { return record.m_Levels[static_cast<std::size_t>(id)].GetLevel(); }
    // Copies of a kind the thinking seat cannot see: neither at the table nor in its own hand.
    int Hidden(int kind) const
    {
        // With three copies not yet on the table and two of them in the own hand, one is left that
        // another seat may hold. Without an own seat nothing is subtracted.
        return table.GetUnseenCount(kind) - (own ? own->m_Tally.GetKindCount(kind) : 0);
    }

    const IThinkTable& table;
    const CThinkSeat& record;
    int seat;
    bool inRiichi;
    // The thinking seat's controller, null when that seat is not at the table.
    const CSeatCtrl* own;
};

// Tiles the seat cannot win on: the latest discard, its furiten kinds, kinds discarded since its
// last discard.
void MarkUnwinnableTiles(const SafetyReading& reading, CSafetyTable& safety)
{
    const IThinkTable& table = reading.table;
    const ThinkSettings& settings = reading.table.GetSettings();
    const int seat = reading.seat;
    if (settings.HasSwitch(0))
    {
        const CPai latest = table.GetLatestDiscard();
        if (!latest.IsNone())
            safety.Set(latest.GetKind(), kSafetyLimit);
    }
    // These marks must come before the other passes: they add their doubts on top of them, and the
    // suji reading looks for tiles that already score above 50.
    for (int k = 0; k < kPaiKinds; ++k)
    {
        if ((settings.HasSwitch(1) && table.IsFuritenPai(seat, CPai::FromKind(k))) ||
            (settings.HasSwitch(2) && table.IsDiscardedSinceLastOf(seat, k)))
            safety.Set(k, kSafetyLimit);
    }
}

// The yaku the seat seems to build (flush, all simples, outside hand) and the dora make their
// tiles more dangerous.
void ReadYakuDanger(const SafetyReading& reading, CSafetyTable& safety)
{
    const IThinkTable& table = reading.table;
    const CYakuTable& yakuTable = reading.table.GetYakuTable();
    const CThinkSeat& record = reading.record;
    const CKawa& kawa = reading.table.GetKawa(reading.seat);
    const bool inRiichi = reading.inRiichi;
    const auto level = [&reading](int id) { return reading.Level(id); };
    if (yakuTable.IsEnabled(kYakuIdHonitsu))
    {
        const int l = level(kYakuIdHonitsu);
        // A negative reading is cut to 0, so a suspected flush can never make its own suit look
        // safer. With f at 60, the suspected suit gets -60, honours -30 and the other two suits
        // +30.
        const int f = std::max(0, table.GetFlushReading(l));
        if (l > 0)
        {
            for (int k = 0; k < kPaiKinds; ++k)
            {
                const int suit = k / 9;
                if (suit == kSuitJihai)
                    safety.Add(k, -f / 2);
                else if (suit == record.m_nSuspectedSuit)
                    safety.Add(k, -f);
                else
                    safety.Add(k, f / 2);
            }
        }
    }
    if (yakuTable.IsEnabled(kYakuIdTanyao))
    {
        const int l = level(kYakuIdTanyao);
        // A riichi seat gets the guess reading on top, so the same suspicion of all simples weighs
        // more once it has declared. Terminals and honours gain f, the tiles from 2 to 8 lose it.
        const int f = std::max(0, table.GetTanyaoReading(l) + (inRiichi ? table.GetGuessReading(l) : 0));
        if (l > 0)
            for (int k = 0; k < kPaiKinds; ++k)
                safety.Add(k, CPai::FromKind(k).IsYaochu() ? f : -f);
    }
    if (yakuTable.IsEnabled(kYakuIdChanta))
    {
        const int l = level(kYakuIdChanta);
        // The guess reading counts here only when the first discards score above 3, so the river
        // itself has to support the suspicion.
        const int f = std::max(0, table.GetChantaReading(l) +
                                      (kawa.ScoreFirstDiscards() > 3 ? table.GetGuessReading(l) : 0));
        if (l > 0)
            for (int k = 0; k < kPaiKinds; ++k)
                safety.Add(k, CPai::FromKind(k).IsChantaPai() ? -f : f);
    }
    if (yakuTable.IsEnabled(kYakuIdDora))
    {
        // The danger fades with distance from the dora: with h at 60 the dora gets -60, its
        // neighbours -40, the tiles two away -30 and those three away -20. Honour dora have no
        // neighbours, and several dora add up.
        const int h = std::max(0, table.GetDoraReading());
        for (int i = 0; i < yakuTable.GetDoraCount(); ++i)
        {
            const CPai dora = yakuTable.GetDoraPai(i);
            if (dora.IsNone())
                continue;
            safety.Add(dora.GetKind(), -h);
            if (!dora.IsNumberTile())
                continue;
            for (int n = 0; n < 9; ++n)
            {
                const int distance = std::abs(n - dora.GetNumber());
                const int kind = dora.GetSuit() * 9 + n;
                if (distance == 1)
                    safety.Add(kind, -2 * h / 3);
                else if (distance == 2)
                    safety.Add(kind, -h / 2);
                else if (distance == 3)
                    safety.Add(kind, -h / 3);
            }
        }
    }
}

// Honours: a kind nobody can hold is safe, a kind with one copy left nearly so; the tiles of a
// yakuman the seat seems to build are dangerous.
void ReadHonoursAndYakuman(const SafetyReading& reading, CSafetyTable& safety)
{
    const IThinkTable& table = reading.table;
    const ThinkSettings& settings = reading.table.GetSettings();
    const CYakuTable& yakuTable = reading.table.GetYakuTable();
    const CThinkSeat& record = reading.record;
    const int roundWind = reading.table.GetRoundWind();
    const int seatWind = reading.table.GetSeatWind(reading.seat);
    const auto level = [&reading](int id) { return reading.Level(id); };
    const auto hidden = [&reading](int kind) { return reading.Hidden(kind); };
    // Honours form no sequences, so a seat needs a copy of its own to win on one. With none hidden
    // from the thinking seat that is impossible; with one hidden only a single wait remains, hence
    // a bonus and not the full mark.
    for (int k = 27; k < kPaiKinds; ++k)
    {
        const int u = hidden(k);
        if (u <= 0)
            safety.Set(k, kSafetyLimit);
        else if (u == 1)
            safety.Add(k, 5 * settings.ReadKabe);
    }

    const CYaku* kokushi = yakuTable.GetYaku(kYakuIdKokushi);
    if (kokushi && yakuTable.IsEnabled(kYakuIdKokushi) && record.m_CandYaku.Has(kYakuIdKokushi))
    {
        const int l = level(kYakuIdKokushi);
        const int f = std::max(0, table.GetYakumanReading(l));
        // Once the suspicion is strong enough, each tile of the hand is dangerous by twice the
        // reading, however many copies are visible, because a thirteen-orphans wait needs just the
        // discarded tile.
        if (l > 1)
        {
            const std::array<bool, kPaiKinds> kinds = YakuTileKinds(*kokushi, roundWind, seatWind);
            for (int k = 0; k < kPaiKinds; ++k)
                if (kinds[static_cast<std::size_t>(k)])
                    safety.Add(k, -2 * f);
        }
        else
        {
            for (int k = 27; k < kPaiKinds; ++k)
            {
                // This count leaves the own hand out of account, so a copy held by the thinking
                // seat still counts as unseen. If the one unseen copy is the tile it is about to
                // discard, no other seat can hold a partner for it.
                const int unseen = table.GetUnseenCount(k);
                const bool valued = CPai::FromKind(k).IsYakuhai(seatWind, roundWind);
                if (unseen <= 1)
                    safety.Set(k, kSafetyLimit);
                else if (unseen == 2)
                    safety.Add(k, valued ? 50 : 100);
                else if (unseen == 4 && valued)
                    safety.Add(k, -f);
            }
        }
    }
    for (const int id :
         {kYakuIdTsuuiisou, kYakuIdRyuuiisou, kYakuIdShousuushii, kYakuIdChinroutou, kYakuIdDaisangen})
    {
        const CYaku* yaku = yakuTable.GetYaku(static_cast<uint8_t>(id));
        // A yakuman counts only while it is enabled, still a candidate for this seat and read at a
        // level above 1. Several that pass add up on the tiles they share.
        if (!yaku || !yakuTable.IsEnabled(static_cast<uint8_t>(id)) || !record.m_CandYaku.Has(id) ||
            level(id) <= 1)
            continue;
        const int f = table.GetStrongYakumanReading(level(id));
        const std::array<bool, kPaiKinds> kinds = YakuTileKinds(*yaku, roundWind, seatWind);
        for (int k = 0; k < kPaiKinds; ++k)
            if (kinds[static_cast<std::size_t>(k)])
                safety.Add(k, -2 * f);
    }
}

// Walls: a number tile no sequence wait can hold.
void ReadWalls(const SafetyReading& reading, CSafetyTable& safety)
{
    const IThinkTable& table = reading.table;
    const auto hidden = [&reading](int kind) { return reading.Hidden(kind); };
    const int g = table.GetWallReading();
    for (int k = 0; k < 27; ++k)
    {
        const int suit = k / 9;
        const int r = k % 9;
        // A rank outside the suit counts as having no hidden copy, so the edge of the suit acts
        // like a wall. For a 1, both lower neighbours are 0, and the test below needs only the 2
        // or the 3 to be gone.
        const auto n = [&](int rank) { return rank < 0 || rank > 8 ? 0 : hidden(suit * 9 + rank); };
        const int a = n(r - 2);
        const int b = n(r - 1);
        const int c = n(r + 1);
        const int d = n(r + 2);
        // A sequence wait on rank r needs r-2 with r-1, r-1 with r+1, or r+1 with r+2. The
        // condition holds exactly when each of these pairs lacks a tile, for example when both r-1
        // and r+1 are used up.
        if ((a < 1 && c < 1) || (b < 1 && (c < 1 || d < 1)))
        {
            // Without a sequence wait only a pair or single wait is left, which needs hidden
            // copies of the tile itself. None hidden sets the value outright, one hidden adds a
            // small bonus, and two or more leave the tile as it was.
            const int left = n(r);
            if (left < 1)
                safety.Set(k, 100 * g);
            else if (left == 1)
                safety.Add(k, 5 * g);
        }
    }
}

// Against a riichi: suji and the tiles near its last discard from the hand.
void ReadRiichiSuji(const SafetyReading& reading, CSafetyTable& safety)
{
    const ThinkSettings& settings = reading.table.GetSettings();
    const CYakuTable& yakuTable = reading.table.GetYakuTable();
    const CKawa& kawa = reading.table.GetKawa(reading.seat);
    const int riichi = reading.table.GetRiichiState(reading.seat);
    const bool inRiichi = reading.inRiichi;
    const auto level = [&reading](int id) { return reading.Level(id); };
    const CYaku* sevenPairs = yakuTable.GetYaku(kYakuIdChiitoitsu);
    // Suji argues from two-sided sequence waits, which seven pairs does not have, so the reading
    // is skipped as soon as that hand is suspected. It is also skipped when the yaku table has no
    // seven pairs.
    if (inRiichi && sevenPairs && level(kYakuIdChiitoitsu) < 1)
    {
        int suji = 5 * settings.ReadSuji;
        // For this river the sign turns: with ReadSpecial at 5 a suji tile loses 20 where ReadSuji
        // at 5 would have added 25, as if suji were bait.
        if (CThinkSeat::IsEarlyMiddleThenTerminals(riichi, kawa) && settings.ReadSpecial > 4)
            suji = -4 * settings.ReadSpecial;
        // Outer tiles need one safe partner three ranks away, while 4, 5 and 6 need both, since a
        // two-sided wait may come from either side. The loop goes upwards and writes into the
        // table it reads, so a partner below may already carry its own suji bonus; changing the
        // direction changes the results.
        for (int k = 0; k < 27; ++k)
        {
            const int r = k % 9;
            bool covered = false;
            if (r <= 2)
                covered = safety.Get(k + 3) > 50;
            else if (r >= 6)
                covered = safety.Get(k - 3) > 50;
            else
                covered = safety.Get(k - 3) > 50 && safety.Get(k + 3) > 50;
            if (covered)
                safety.Add(k, suji);
        }

        const int last = kawa.FindLastHandNumberDiscard();
        if (last >= 0)
        {
            const CKawaHai hai = kawa.GetAt(last);
            // The rank is counted from 1 for the limits below, while the tile kind is built from
            // the number counted from 0. The limits keep each offset inside the suit, so a 9 never
            // spills over into the next suit's 1.
            const int rank = hai.GetNumber() + 1;
            const int base = hai.GetSuit() * 9 + hai.GetNumber();
            // Tiles one, two and four ranks away become more dangerous, because a late discard
            // from the hand is often left over from the shape that now waits. The tile three away
            // is left out, as that is the suji tile.
            int near = 5 * settings.ReadSoba;
            if (CThinkSeat::IsEarlyFiveThenHand(riichi, kawa))
                near += 5 * settings.ReadSpecial;
            if (rank > 4)
                safety.Add(base - 4, -near);
            if (rank > 1)
                safety.Add(base - 1, -near);
            if (rank < 7)
                safety.Add(base + 2, -near);
            if (rank > 2)
                safety.Add(base - 2, -near);
            if (rank < 9)
                safety.Add(base + 1, -near);
            if (rank < 6)
                safety.Add(base + 4, -near);
        }
    }
}

// River patterns of a riichi seat: early inner discards, trap ranks and suji pairs.
void ReadRiichiRiverPatterns(const SafetyReading& reading, CSafetyTable& safety)
{
    const ThinkSettings& settings = reading.table.GetSettings();
    const CKawa& kawa = reading.table.GetKawa(reading.seat);
    const bool inRiichi = reading.inRiichi;
    if (inRiichi && settings.ReadSpecial > 0)
    {
        // With ReadSpecial at 6 each pattern moves a tile by 30. The patterns are added
        // separately, so a tile marked by both the trap and the pair pattern loses 60, and one
        // marked early and as a trap stays where it was.
        const int a = 5 * settings.ReadSpecial;
        int early[4] = {};
        int trap[4] = {};
        int pair[3] = {};
        kawa.MarkEarlyInnerDiscards(early);
        kawa.MarkTrapRanks(trap);
        kawa.MarkSujiPairRanks(pair);
        // In each suit's mask, bit r stands for the number r counted from 0. Only the three number
        // suits are read.
        for (int suit = 0; suit < 3; ++suit)
            for (int r = 0; r < 9; ++r)
                if (early[suit] >> r & 1)
                    safety.Add(suit * 9 + r, a);
        for (int suit = 0; suit < 3; ++suit)
            for (int r = 0; r < 9; ++r)
                if (trap[suit] >> r & 1)
                    safety.Add(suit * 9 + r, -a);
        for (int suit = 0; suit < 3; ++suit)
            for (int r = 0; r < 9; ++r)
                if (pair[suit] >> r & 1)
                    safety.Add(suit * 9 + r, -a);
    }
}

// Whether the tile is safe (or risky) against another seat that threatens: a safe discard says
// the discarder folds, a risky one that it pushes.
void JudgeDiscardAgainstThreats(const CThink& think, int seat, const CPai& tile, const IThinkTable& table,
                                bool anyDeclared, bool& safe, bool& risky)
{
    safe = false;
    risky = false;
    for (int i = 0; i < SeatLimit(table); ++i)
    {
        if (i == seat)
            continue;
        const CThinkSeat& other = think.GetSeat(i);
        const int m = other.m_nThreat;
        // Without any declared riichi a seat matters only from a threat of 40 on. Once somebody
        // has declared, the discard is judged against every other seat.
        if (table.GetRiichiState(i) != kRiichiInForce && !anyDeclared && m < 40)
            continue;
        // Both flags can end up true, when the tile is safe against one seat and risky against
        // another. Values strictly between -100 and 100 say nothing.
        const int o = other.GetSafety(tile.GetKind());
        if (o >= 100)
            safe = true;
        else if (o <= -100)
            risky = true;
    }
}

// The shanten estimate after a discard that was not safe: does the tile fit what the seat seems
// to build? A discard against its own yaku says the hand is further along.
int NarrowEstimateByFit(const CThinkSeat& record, int seat, const CPai& tile, const IThinkTable& table,
                        bool risky, int estimate)
{
    // Does the tile fit what the seat seems to build? A discard against its own yaku
    // says the hand is further along.
    int fit = 0;
    // The sum is positive when the discard goes against a suspected flush and negative when it
    // serves one. A flush at 60 percent gives +60 for a tile of the suspected suit, +30 for an
    // honour and -60 for another suit. The list is the one from the previous reading, since
    // ReadDiscard rebuilds it only at its end.
    for (int i = 0; i < record.m_Estimates.GetCount(); ++i)
    {
        const CYakuLevelEntry entry = record.m_Estimates.GetAt(i);
        const int p = entry.m_nPercent;
        if (entry.m_bID == kYakuIdTanyao && tile.IsYaochu())
            fit -= p;
        else if (entry.m_bID == kYakuIdChanta && tile.IsChantaPai())
            fit -= p;
        else if (entry.m_bID == kYakuIdHonitsu)
            fit += tile.IsHonour() ? p / 2 : (tile.GetSuit() == record.m_nSuspectedSuit ? p : -p);
    }
    const CKawa& kawa = table.GetKawa(seat);
    const int discards = kawa.GetCount();
    // The last tile of the river is taken to be the discard being judged, so the river must
    // already hold it when the discard is read.
    const bool tsumogiri = discards > 0 && kawa.GetAt(discards - 1).IsTsumogiri();
    int floor = 0;
    int step = 0;
    // The discard fits the suspected hand. Only a tile chosen from the hand tells anything here; a
    // tile thrown straight from the draw leaves the step at 0 and the estimate unchanged.
    if (fit < 0)
    {
        if (!tsumogiri)
        {
            if (discards < 6)
            {
                floor = 4;
                step = 1;
            }
            else if (discards <= 8)
            {
                floor = risky ? 1 : 3;
                step = 1;
            }
            else
            {
                floor = risky ? 1 : 2;
                step = 2;
            }
        }
    }
    else if (fit <= 10)
    {
        if (discards >= 10)
        {
            floor = 2;
            step = 2;
        }
    }
    else if (discards < 6)
    {
        floor = 4;
        step = 1;
    }
    else if (discards <= 8)
    {
        floor = fit >= 50 ? 2 : (fit < 30 ? 3 : 2);
        step = fit >= 50 ? 2 : 1;
    }
    else if (risky)
    {
        floor = fit >= 50 ? 1 : 5;
        step = fit >= 50 ? 2 : 1;
    }
    else
    {
        floor = 2;
        step = 1;
    }
    // The estimate only goes down, by at most step and never past floor. With nine discards, a
    // risky tile and a fit of 50, floor is 1 and step 2, so 4 becomes 2 and 2 becomes 1. An
    // estimate already at or below the floor stays.
    if (step > 0 && estimate > floor)
        estimate = std::max(estimate - step, floor);
    return estimate;
}

// What the table shows of the seat: its open melds, the dora among them and the suit it seems to
// gather; the shanten estimate cannot be below what the melds allow.
void ReadShownMelds(CThinkSeat& record, int seat, const IThinkTable& table)
{
    const CSeatCtrl* ctrl = table.GetController(seat);
    const int melds = ctrl ? ctrl->m_Naki.GetCount() : 0;
    record.m_bOpen = ctrl && ctrl->IsOpen() ? 1 : 0;
    record.m_nMeldCount = static_cast<int8_t>(melds);
    record.m_nSuspectedSuit = table.GetFlushSuitGuess(seat);
    record.m_nMeldDora = 0;
    const CYakuTable& yakuTable = table.GetYakuTable();
    const CYaku* dora = yakuTable.GetYaku(kYakuIdDora);
    // More than zero melds implies a controller, so it can be used without another check. The kind
    // check makes the cast to CYakuD valid.
    if (melds > 0 && dora && dora->GetKind() == kYakuKindDora)
        record.m_nMeldDora = static_cast<int8_t>(
            std::min(127, static_cast<const CYakuD*>(dora)->CountMentsuListDora(ctrl->m_Naki)));
    // A hand needs four sets, and each meld is one of them, so the melds set an upper limit: with
    // two melds an estimate of 3 drops to 2. A lower estimate is kept.
    record.m_nShantenEstimate = static_cast<int8_t>(std::min<int>(record.m_nShantenEstimate, 4 - melds));
}
} // namespace

// ---- the reading record

int CThinkSeat::GetSafeReadRatio() const { return m_byReads == 0 ? 50 : m_bySafeReads * 100 / m_byReads; }

// Looks for a 4, 5 or 6 among the first four discards, followed by at least two terminals or
// honours from the hand, in a river of at most 11 tiles. Numbers count from 0, so 3 to 5 are those
// ranks. Tiles thrown straight from the draw do not count, as they show no choice.
bool CThinkSeat::IsEarlyMiddleThenTerminals(int riichiState, const CKawa& kawa)
{
    if (riichiState != kRiichiInForce)
        return false;
    const int count = kawa.GetCount();
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
    {
        const CKawaHai hai = kawa.GetAt(i);
        if (hai.IsNumberTile() && hai.GetNumber() >= 3 && hai.GetNumber() <= 5)
            first = i;
    }
    if (first < 0 || first >= 4)
        return false;
    int fromHand = 0;
    for (int i = first + 1; i < count; ++i)
    {
        const CKawaHai hai = kawa.GetAt(i);
        if (hai.IsYaochu() && !hai.IsTsumogiri())
            ++fromHand;
    }
    return fromHand > 1 && count < 12;
}

// The same idea with a narrower start: a 5 among the first four discards, then at least two tiles
// of any kind from the hand, in a river of at most 11 tiles. Both tests answer no for a seat whose
// riichi is not in force.
bool CThinkSeat::IsEarlyFiveThenHand(int riichiState, const CKawa& kawa)
{
    if (riichiState != kRiichiInForce)
        return false;
    const int count = kawa.GetCount();
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
    {
        const CKawaHai hai = kawa.GetAt(i);
        if (hai.IsNumberTile() && hai.GetNumber() == 4)
            first = i;
    }
    if (first < 0 || first >= 4 || first == count - 1)
        return false;
    int fromHand = 0;
    for (int i = first + 1; i < count; ++i)
        if (!kawa.GetAt(i).IsTsumogiri())
            ++fromHand;
    return fromHand >= 2 && count <= 11;
}

// ---- the queries

int CThink::GetWeightedSafety(const CPai& tile) const
{
    // An average of the opponents' safety values weighted by threat, so the most dangerous seat
    // decides most. Threats of 60 and 20 with safeties of -100 and 200 give (-6000 + 4000) / 80 =
    // -25.
    int64_t threat = 0;
    int64_t weighted = 0;
    for (int s = 0; s < kSeats; ++s)
    {
        if (s == m_nOwnSeat)
            continue;
        const CThinkSeat& record = GetSeat(s);
        threat += record.m_nThreat;
        weighted += static_cast<int64_t>(record.m_nThreat) * record.GetSafety(tile.GetKind());
    }
    // The lower limit of 1 avoids a division by zero when no opponent threatens; the result is
    // then 0.
    return static_cast<int>(weighted / std::max<int64_t>(1, threat));
}

bool CThink::IsTableTense(const IThinkTable& table) const
{
    int inRiichi = 0;
    // The own seat is counted too, so its riichi together with a single opponent's is enough.
    for (int s = 0; s < SeatLimit(table); ++s)
        if (table.GetRiichiState(s) == kRiichiInForce)
            ++inRiichi;
    return inRiichi >= 2 || GetMaxOpponentThreat() > 48;
}

int CThink::MinWatchedSafety(const CPai& tile) const
{
    // Starts at the top of the scale, so an empty watch list makes any tile look fully safe. The
    // list must have been built by BuildWatchList for the current reading.
    int least = kSafetyLimit;
    for (int i = 0; i < std::clamp<int>(m_nWatchCount, 0, kSeats); ++i)
        least = std::min(least, GetSeat(m_nWatch[static_cast<std::size_t>(i)]).GetSafety(tile.GetKind()));
    return least;
}

int CThink::SumWatchedSafety(const CPai& tile) const
{
    // An empty watch list gives 0 here, unlike the minimum above, and the sum grows with the
    // number of watched seats, so it compares tiles but has no fixed scale.
    int sum = 0;
    for (int i = 0; i < std::clamp<int>(m_nWatchCount, 0, kSeats); ++i)
        sum += GetSeat(m_nWatch[static_cast<std::size_t>(i)]).GetSafety(tile.GetKind());
    return sum;
}

// ---- reading a discard

void CThink::ReadDiscard(int seat, const CPai& tile, const IThinkTable& table)
{
    if (!IsSeatIndex(seat, table))
        return;
    CThinkSeat& record = GetSeat(seat);
    const int riichi = table.GetRiichiState(seat);
    const bool anyDeclared = IsAnyReachDeclared(table);

    // In the first stage, before any declaration, a discard says nothing about pushing or folding,
    // so neither the read counts nor the estimate move.
    if (table.GetStage() == 0 && !anyDeclared)
    {
        record.m_nAttitude = 0;
    }
    else if (riichi == kRiichiInForce)
    {
        // A hand in riichi can no longer be changed, so its discards show no attitude; the seat is
        // taken to push with its full threat.
        record.m_nAttitude = record.m_nThreat;
    }
    else
    {
        bool safe = false;
        bool risky = false;
        // The threats and safety values used here come from the previous reading, because ReadAll
        // runs only at the end. The discard is thus judged by the state of the table before it was
        // read.
        JudgeDiscardAgainstThreats(*this, seat, tile, table, anyDeclared, safe, risky);

        int estimate = record.m_nShantenEstimate;
        // The counters stop at 255, since wrapping round to 0 would erase the seat's record and
        // upset the ratio.
        record.m_byReads = static_cast<uint8_t>(std::min(255, record.m_byReads + 1));
        if (safe)
            record.m_bySafeReads = static_cast<uint8_t>(std::min(255, record.m_bySafeReads + 1));
        if (risky)
        {
            record.m_byRiskyReads = static_cast<uint8_t>(std::min(255, record.m_byRiskyReads + 1));
            if (estimate > 1)
                --estimate;
        }

        if (!safe)
            estimate = NarrowEstimateByFit(record, seat, tile, table, risky, estimate);

        int attitude = 0;
        // More than half of the judged discards were safe, so the seat seems to fold. Two safe
        // reads of three give 66 and count; one of two gives 50 and does not. The attitude of 0
        // keeps the seat out of the threat masks, and the estimate goes back up to at least 3.
        if (record.GetSafeReadRatio() > 50)
        {
            attitude = 0;
            estimate = std::max(estimate, 3);
        }
        else if (record.m_byRiskyReads > 1)
        {
            // Two or more risky discards mark a seat that pushes, so its attitude goes above its
            // threat. A seat that shows neither habit is capped at 20 below.
            attitude = record.m_nThreat + 10;
        }
        else
        {
            attitude = std::min<int>(record.m_nThreat, 20);
        }
        record.m_nAttitude = ToInt16(attitude);
        record.m_nShantenEstimate = static_cast<int8_t>(estimate);
    }

    // Has to follow the store of the estimate, because it applies the limit set by the melds to
    // it, even after a fold has raised it to 3. ReadAll then works from the corrected record.
    ReadShownMelds(record, seat, table);
    ReadAll(table);
}

void CThink::ReadAll(const IThinkTable& table)
{
    // Without a valid own seat the reading still runs, only without the knowledge of the own
    // tiles.
    const CSeatCtrl* own = IsSeatIndex(m_nOwnSeat, table) ? table.GetController(m_nOwnSeat) : nullptr;
    const CTehai* ownTiles = own ? &own->m_Tehai : nullptr;
    for (int s = 0; s < SeatLimit(table); ++s)
    {
        // The own tiles are passed for the other seats but not for the own one, which is therefore
        // read as the table sees it. The estimate must come first, since BuildSafety uses the
        // levels and the shanten estimate it leaves in the record.
        EstimateSeat(s, s == m_nOwnSeat ? nullptr : ownTiles, table);
        BuildSafety(s, table);
    }
}

// ---- the estimate of one seat

int CThink::EstimateSeat(int seat, const CTehai* ownTiles, const IThinkTable& table)
{
    if (!IsSeatIndex(seat, table))
        return 0;
    CThinkSeat& record = GetSeat(seat);
    const CYakuTable& yakuTable = table.GetYakuTable();
    const CSeatCtrl* ctrl = table.GetController(seat);
    const bool open = ctrl && ctrl->IsOpen();
    const int melds = ctrl ? ctrl->m_Naki.GetCount() : 0;
    const int riichi = table.GetRiichiState(seat);
    static const CTehai kNoTiles;
    const CTehai& tiles = ownTiles ? *ownTiles : kNoTiles;

    int meldDora = 0;
    const CYaku* doraYaku = yakuTable.GetYaku(kYakuIdDora);
    if (melds > 0 && doraYaku && doraYaku->GetKind() == kYakuKindDora)
        meldDora = static_cast<const CYakuD*>(doraYaku)->CountMentsuListDora(ctrl->m_Naki);

    // Threat: the seat's likely yaku weighted by how likely they are, yakuman far above all.
    int threat = 0;
    for (int id = 3; id < kYakuSlots; ++id)
    {
        const CYaku* yaku = yakuTable.GetYaku(static_cast<uint8_t>(id));
        if (!yaku || !record.m_CandYaku.Has(id))
            continue;
        CProbLevel& level = record.m_Levels[static_cast<std::size_t>(id)];
        if (id == kYakuIdDora)
        {
            if (meldDora > 0)
            {
                level.SetPercent(100);
                // Visible dora are certain, so each one adds 10. Without any in the melds the
                // level keeps its previous value.
                threat += 10 * meldDora;
            }
            continue;
        }
        int p = std::clamp(table.JudgeYakuPercent(*yaku, seat, tiles), 0, 100);
        const uint8_t parent = yaku->m_bKihonYaku;
        // A yaku that builds on another cannot be much likelier than it: with the base yaku at 30
        // percent, a judged 60 becomes 35. A base with a lower id has already been refreshed in
        // this loop, while one with a higher id still holds its value from the previous reading.
        if (parent < kYakuSlots && yakuTable.IsEnabled(parent))
            p = std::min(p, record.m_Levels[parent].GetPercent() + 5);
        level.SetPercent(p);
        const int han = yaku->GetValue(open);
        const bool yakuman = yaku->m_bMangan >= kYakumanMangan;
        // The weight rises steeply with the level: a 2-han yaku adds 2 when slight, 4 when
        // possible, 14 when likely and 20 when established. The extra 1000 for a likely yakuman
        // lifts the seat towards the limit that BuildSeatMasks uses for its own mask.
        switch (level.GetLevel())
        {
        case kLevelImpossible:
            // Nothing in this function sets the candidate again, so a yaku once ruled out is
            // skipped by the later readings.
            record.m_CandYaku.Set(id, false);
            record.m_CandPatternYaku.Set(id, false);
            break;
        case kLevelSlight:
            // A slight chance of a yaku worth six han or more is ignored, as its large value would
            // otherwise inflate the threat.
            if (han < 6)
                threat += han;
            break;
        case kLevelPossible:
            threat += 2 * han + (yakuman ? 100 : 0);
            break;
        case kLevelLikely:
        case kLevelVeryLikely:
            threat += 7 * han + (yakuman ? 1000 : 0);
            break;
        case kLevelEstablished:
            threat += 10 * han + (yakuman ? 1000 : 0);
            break;
        default:
            break;
        }
    }
    record.m_CandYaku.DropOrphans(yakuTable);
    record.m_CandPatternYaku.DropOrphans(yakuTable);

    if (yakuTable.IsEnabled(kYakuIdRiichi) && riichi != 0)
    {
        // An estimate of 0 gives BuildSafety a divisor of 1, so the dangers of a riichi seat count
        // in full.
        threat += yakuTable.IsEnabled(kYakuIdIppatsu) && table.IsIppatsuChance(seat) ? 12 : 2;
        record.m_nShantenEstimate = 0;
        record.m_bInRiichi = 1;
    }
    // The dealer's hands pay half as much again, so 30 becomes 45. This comes before the limit for
    // distant closed hands, so such a dealer hand also ends at 15.
    if (table.GetSeatWind(seat) == 0)
        threat += threat / 2;
    // A closed hand far from tenpai is worth little yet, whatever it might become.
    if (riichi == 0 && melds == 0 && record.m_nShantenEstimate > 2 && threat > 14)
        threat = 15;
    record.m_nThreat = ToInt16(threat);

    static const CTehai kNoConcealed;
    static const CMentsuList kNoMelds(4);
    // Only the open melds of the seat are known, so the hand has no concealed tiles; a seat
    // without a controller gets an empty meld list.
    const CYakuHand hand{kNoConcealed, ctrl ? ctrl->m_Naki : kNoMelds};
    // Called last, so that it sees the levels set in this pass.
    BuildEstimateList(seat, record.m_Levels, &hand, false, table);
    return record.m_nThreat;
}

// ---- the safety table of one seat

void CThink::BuildSafety(int seat, const IThinkTable& table)
{
    if (!IsSeatIndex(seat, table))
        return;
    CThinkSeat& record = GetSeat(seat);
    const CSeatCtrl* ctrl = table.GetController(seat);
    const int riichi = table.GetRiichiState(seat);
    const bool inRiichi = riichi == kRiichiInForce;
    const CSeatCtrl* own = IsSeatIndex(m_nOwnSeat, table) ? table.GetController(m_nOwnSeat) : nullptr;
    CSafetyTable safety;

    if (inRiichi && table.IsOpenRiichi(seat))
    {
        // An open riichi shows its waits: those are certain, everything else is safe.
        safety.SetAll(kSafetyLimit);
        // Without a controller the waits are unknown, and the table stays fully safe.
        if (ctrl)
        {
            const CTehaiInfoArray& waits = ctrl->GetWaits();
            for (int i = 0; i < waits.GetCount(); ++i)
                safety.Set(waits.GetAt(i).GetKind(), -kSafetyLimit);
        }
    }
    else
    {
        // All passes share this one reading and write into one table. The suji pass has to come
        // after the marks for unwinnable tiles and walls, because it treats values above 50 as
        // cover for the tiles three ranks away.
        const SafetyReading reading{table, record, seat, inRiichi, own};
        MarkUnwinnableTiles(reading, safety);
        ReadYakuDanger(reading, safety);
        ReadHonoursAndYakuman(reading, safety);
        ReadWalls(reading, safety);
        ReadRiichiSuji(reading, safety);
        ReadRiichiRiverPatterns(reading, safety);
    }

    // A seat far from tenpai is less of a danger.
    const int divisor = std::max(1, record.m_nShantenEstimate + 1);
    for (int k = 0; k < kPaiKinds; ++k)
    {
        const int v = safety.Get(k);
        // Only dangers shrink: with an estimate of 3, a value of -200 becomes -50, while 200 stays
        // 200. What the seat cannot win on is no less safe because its hand is slow.
        record.SetSafety(k, v < 0 ? v / divisor : v);
    }
}

// ---- seat masks and the watch list

void CThink::BuildSeatMasks(const IThinkTable& table)
{
    m_dwSeatMask.fill(0);
    const int dealer = table.GetDealer();
    // The dealer's mask may contain the own seat, unlike the other masks; BuildWatchList leaves it
    // out later.
    if (IsSeatIndex(dealer, table))
        m_dwSeatMask[0] |= 1u << dealer;
    for (int s = 0; s < SeatLimit(table); ++s)
    {
        if (s == m_nOwnSeat)
            continue;
        const uint32_t bit = 1u << s;
        if (table.GetRiichiState(s) == kRiichiInForce)
        {
            m_dwSeatMask[1] |= bit;
            if (table.IsIppatsuChance(s))
                m_dwSeatMask[2] |= bit;
        }
        const CThinkSeat& record = GetSeat(s);
        // Both numbers are needed: a high threat alone does not count when the seat seems to fold,
        // since its attitude is then 0. The mask for threats above 1000 is a subset of this one.
        if (record.m_nThreat > 40 && record.m_nAttitude > 10)
        {
            m_dwSeatMask[4] |= bit;
            if (record.m_nThreat > 1000)
                m_dwSeatMask[3] |= bit;
        }
    }
}

void CThink::BuildWatchList(const IThinkTable& table)
{
    const ThinkSettings& settings = table.GetSettings();
    m_nWatchCount = 0;
    uint32_t listed = 0;
    int listedCount = 0;
    if (m_nOwnSeat >= 0 && m_nOwnSeat < kSeats)
    {
        // The own seat counts as listed from the start, so it never enters the watch list, and the
        // loop ends once the other three are in it.
        listed = 1u << m_nOwnSeat;
        listedCount = 1;
    }
    for (int position = 0; position < kSeatMasks && listedCount < kSeats; ++position)
    {
        int criterion = -1;
        // WaryOrder gives each criterion its position, and this searches it the other way round.
        // If two criteria share a position, the lower index wins and the other is not used; a
        // position nobody holds is passed over.
        for (int k = 0; k < kSeatMasks && criterion < 0; ++k)
            if (settings.WaryOrder[static_cast<std::size_t>(k)] == position)
                criterion = k;
        if (criterion < 0)
            continue;
        // The criterion's seats, the most threatening first (on equal threat the higher seat).
        std::array<int, kSeats> seats{};
        int n = 0;
        // A seat that an earlier criterion has already listed is left out, so it appears once, at
        // its most important place.
        for (int s = 0; s < SeatLimit(table); ++s)
            if ((m_dwSeatMask[static_cast<std::size_t>(criterion)] >> s & 1u) != 0 && (listed >> s & 1u) == 0)
                seats[static_cast<std::size_t>(n++)] = s;
        // Multiplying by 10 leaves room for the seat number, so the seat decides only between
        // equal threats: a threat of 50 gives 501 for seat 1 and 503 for seat 3, and seat 3 goes
        // first.
        const auto key = [this](int s) { return GetSeat(s).m_nThreat * 10 + s; };
        // At most four seats with distinct keys: an insertion sort (std::sort on the short array
        // trips a false array-bounds warning of the optimiser).
        for (int i = 1; i < n; ++i)
        {
            const int v = seats[static_cast<std::size_t>(i)];
            int j = i;
            for (; j > 0 && key(seats[static_cast<std::size_t>(j - 1)]) < key(v); --j)
                seats[static_cast<std::size_t>(j)] = seats[static_cast<std::size_t>(j - 1)];
            seats[static_cast<std::size_t>(j)] = v;
        }
        for (int i = 0; i < n && m_nWatchCount < kSeats; ++i)
        {
            const int s = seats[static_cast<std::size_t>(i)];
            m_nWatch[static_cast<std::size_t>(m_nWatchCount++)] = static_cast<int8_t>(s);
            listed |= 1u << s;
            ++listedCount;
        }
    }
}

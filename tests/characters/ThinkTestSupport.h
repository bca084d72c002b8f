#pragma once

#include "characters/Think.h"
#include "characters/ThinkContext.h"
#include "game/Kawa.h"
#include "game/SeatParams.h"
#include "rules/HandPoints.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/rules/SeatCtrlTestSupport.h"

// A table of four seats as the thinking reads it, set up field by field by the tests. The
// seats' hand models are built with the seat-controller test support.
namespace thinktest
{
using seattest::Meld;
using seattest::Tile;
using seattest::Tiles;

class CFakeThinkTable : public IThinkTable
{
public:
    CFakeThinkTable()
    {
        // Seat winds follow the seat numbers, which fits the default dealer 0. Changing dealer
        // later does not move them; a test that needs other winds sets them itself.
        for (int s = 0; s < 4; ++s)
        {
            seats[static_cast<std::size_t>(s)].seatWind = s;
            seats[static_cast<std::size_t>(s)].ownTurn = false;
        }
        // Nothing has been seen yet, so four of each kind are left.
        unseen.fill(4);
        // This points into the object itself, so a table has to stay where it was built; after a
        // move the pointer would still lead to the old one.
        ctrlTable.turnSeat = &seats[0];
        settings.WaryOrder = {0, 1, 2, 3, 4};
    }

    // ---- the table
    int GetSeatCount() const override { return 4; }
    int GetOwnSeat() const override { return own; }
    int GetDealer() const override { return dealer; }
    int GetTurnSeat() const override { return turn; }
    int GetRoundWind() const override { return ctrlTable.roundWind; }
    int GetStage() const override { return stage; }
    const CYakuTable& GetYakuTable() const override { return ctrlTable.yakuTable; }
    std::span<const uint8_t> GetYakuOrder() const override
    {
        // The span looks into ctrlTable and is valid only as long as this table lives.
        return std::span<const uint8_t>(ctrlTable.order).first(kYakuSlots);
    }
    int GetUnseenCount(int kind) const override { return unseen[static_cast<std::size_t>(kind)]; }
    CPai GetLatestDiscard() const override { return latest; }
    bool IsDiscardedSinceLastOf(int seat, int kind) const override
    {
        // Answered from the since field alone. Discard does not fill it, so a test that depends on
        // it sets it by hand.
        return since[static_cast<std::size_t>(seat)][static_cast<std::size_t>(kind)];
    }
    int GetHonba() const override { return honba; }
    int GetHonbaUnit() const override { return 300; }
    int GetReachStickCount() const override { return sticks; }
    int GetHandCount() const override { return handCount; }
    bool IsManganKiriage() const override { return false; }
    int GetRankOfSeat(int seat) const override
    {
        // Counts the seats with strictly more points, so tied seats share a rank: with 25000,
        // 30000, 25000 and 20000, seats 0 and 2 are both second. GetSeatOfRank gives each rank one
        // seat, so there rank 2 is seat 0 and rank 3 is seat 2.
        int rank = 1;
        for (int s = 0; s < 4; ++s)
            if (points[static_cast<std::size_t>(s)] > points[static_cast<std::size_t>(seat)])
                ++rank;
        return rank;
    }
    int GetSeatOfRank(int rank) const override
    {
        // Ties keep the seat order.
        std::array<int, 4> order{0, 1, 2, 3};
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) {
                             return points[static_cast<std::size_t>(a)] > points[static_cast<std::size_t>(b)];
                         });
        // A rank outside 1 to 4 gives -1.
        return rank >= 1 && rank <= 4 ? order[static_cast<std::size_t>(rank - 1)] : -1;
    }
    int CalcWinPoints(int han, int fu, int mangan, int winner, int, bool tsumo) const override
    {
        // Uses the real points calculation. The unnamed parameter has no influence, and the winner
        // counts as dealer only when it is the dealer field's seat.
        return CalcHandPoints(han, fu, mangan, winner == dealer, true, true, false, false, nullptr, nullptr,
                              nullptr, !tsumo);
    }

    // ---- every seat
    int GetRiichiState(int seat) const override { return riichi[static_cast<std::size_t>(seat)]; }
    bool IsOpenRiichi(int seat) const override { return openRiichi[static_cast<std::size_t>(seat)]; }
    bool IsIppatsuChance(int seat) const override { return ippatsu[static_cast<std::size_t>(seat)]; }
    int GetSeatWind(int seat) const override { return seats[static_cast<std::size_t>(seat)].seatWind; }
    int GetPoints(int seat) const override { return points[static_cast<std::size_t>(seat)]; }
    const CSeatCtrl* GetController(int seat) const override { return ctrl[static_cast<std::size_t>(seat)]; }
    const CKawa& GetKawa(int seat) const override { return kawa[static_cast<std::size_t>(seat)]; }
    bool IsFuritenPai(int seat, const CPai& tile) const override
    {
        return furiten[static_cast<std::size_t>(seat)][static_cast<std::size_t>(tile.GetKind())];
    }
    int GetFlushSuitGuess(int seat) const override { return flushSuit[static_cast<std::size_t>(seat)]; }
    bool IsYakuOutOfReach(int seat, int yakuId) const override
    {
        // A yaku counts as out of reach only if the test has entered its seat and id; by default
        // all are possible.
        return outOfReach.count({seat, yakuId}) != 0;
    }
    int JudgeYakuPercent(const CYaku& yaku, int seat, const CTehai&) const override
    {
        const auto it = judged.find({seat, yaku.m_bID});
        // A yaku without an entry is judged at 10 percent, so a test has to list only those that
        // matter to it.
        return it == judged.end() ? 10 : it->second;
    }
    const ISeatCtrlSeat& GetCtrlSeat(int seat) const override
    {
        return seats[static_cast<std::size_t>(seat)];
    }
    const ISeatCtrlTable& GetCtrlTable() const override { return ctrlTable; }

    // ---- the thinking seat's character: the reading strengths as a character with its own
    // settings has them
    const ThinkSettings& GetSettings() const override { return settings; }
    int GetFlushReading(int level) const override { return settings.ReadFlush * level; }
    int GetTanyaoReading(int level) const override { return settings.ReadTanyao * level; }
    int GetChantaReading(int level) const override { return settings.ReadChanta * level; }
    int GetYakumanReading(int level) const override { return settings.ReadYakuman * level; }
    // Five times the plain yakuman reading at the same level.
    int GetStrongYakumanReading(int level) const override { return settings.ReadYakuman * level * 5; }
    // The product is halved last and rounds toward zero: strength 3 at level 5 gives 15 / 2 = 7.
    int GetGuessReading(int level) const override { return settings.ReadGuess * level / 2; }
    int GetDoraReading() const override { return settings.ReadDora; }
    int GetWallReading() const override { return wallReading; }
    // A fixed answer that ignores the hand; set riichiCheck to choose it.
    bool CheckRiichi(const CSeatCtrl&) const override { return riichiCheck; }

    // ---- set-up helpers
    // Adds to the seat's river the tiles discarded from the hand, then those discarded straight
    // from the draw.
    void Discard(int seat, std::string_view hand, std::string_view drawn = {})
    {
        for (const CPai& t : Tiles(hand))
        {
            kawa[static_cast<std::size_t>(seat)].AddDiscard(t, false);
            seats[static_cast<std::size_t>(seat)].kawa.push_back(t);
        }
        if (!drawn.empty())
            for (const CPai& t : Tiles(drawn))
            {
                kawa[static_cast<std::size_t>(seat)].AddDiscard(t, true);
                seats[static_cast<std::size_t>(seat)].kawa.push_back(t);
            }
    }
    // The seat declares riichi with its last discard; the riichi is in force.
    void Riichi(int seat, bool open = false)
    {
        kawa[static_cast<std::size_t>(seat)].SetReachIndex();
        riichi[static_cast<std::size_t>(seat)] = 2;
        openRiichi[static_cast<std::size_t>(seat)] = open;
        seats[static_cast<std::size_t>(seat)].riichi = 2;
    }
    // Marks the kinds as tiles the seat cannot win on, which IsFuritenPai then reports. The river
    // is not touched.
    void Genbutsu(int seat, std::string_view tiles)
    {
        for (const CPai& t : Tiles(tiles))
            furiten[static_cast<std::size_t>(seat)][static_cast<std::size_t>(t.GetKind())] = true;
    }
    // Sets the unseen count of each named kind to the same number; it does not subtract, so naming
    // a kind twice changes nothing more.
    void SeeAll(std::string_view tiles, int left = 0)
    {
        for (const CPai& t : Tiles(tiles))
            unseen[static_cast<std::size_t>(t.GetKind())] = left;
    }
    // Stores the pointer without taking ownership, so the caller has to keep the model alive while
    // the table is used. Hold is the variant that hands ownership to the table.
    void SetController(int seat, const CSeatCtrl* c)
    {
        ctrl[static_cast<std::size_t>(seat)] = c;
        seats[static_cast<std::size_t>(seat)].controller = c;
    }
    // Gives the seat a hand model that the table keeps.
    template <typename Ctrl> Ctrl* Hold(int seat, std::unique_ptr<Ctrl> c)
    {
        Ctrl* raw = c.get();
        // Moved into owned before it is registered. Giving the seat another model later leaves
        // this one alive, so the returned pointer stays good until the table goes.
        owned.push_back(std::move(c));
        SetController(seat, raw);
        return raw;
    }

    // A waiting or own-turn hand model of the seat, analysed as its seat would.
    std::unique_ptr<CSeatCtrlWait> MakeWait(int seat, std::string_view tiles,
                                            const std::vector<CMentsu>& melds = {})
    {
        auto c = std::make_unique<CSeatCtrlWait>();
        // The levels are filled from the yaku table before the analysis runs on them.
        InitYakuLevels(c->m_Levels, ctrlTable.yakuTable);
        for (const CPai& t : Tiles(tiles))
            c->AddPai(t);
        for (const CMentsu& m : melds)
        {
            c->AddMentsu(m);
            // Only an open meld opens the hand; a concealed kan leaves it closed.
            if (m.IsOpen())
                c->m_bOpen = 1;
        }
        // The analysis comes last, when all tiles and melds are in.
        c->Analyze(seats[static_cast<std::size_t>(seat)], ctrlTable, CSeatCtrl::kAllSuits, true, false);
        return c;
    }
    // Builds the hand from a waiting one plus the tile just taken, either drawn or claimed from a
    // discard, and analyses the result afresh. The same conditions apply as for MakeWait.
    std::unique_ptr<CSeatCtrlTurn> MakeTurn(int seat, const CSeatCtrl& from, std::string_view tile,
                                            bool fromDiscard = false)
    {
        auto c = std::make_unique<CSeatCtrlTurn>(from, Tile(tile), fromDiscard, false);
        c->Analyze(seats[static_cast<std::size_t>(seat)], ctrlTable, CSeatCtrl::kAllSuits, true, false);
        return c;
    }

    int own = 0;
    int dealer = 0;
    int turn = 0;
    int stage = 1;
    // Indexed by tile kind; the constructor raises each entry to 4.
    std::array<int, kPaiKinds> unseen{};
    CPai latest;
    std::array<std::array<bool, kPaiKinds>, 4> since{};
    int honba = 0;
    int sticks = 0;
    // Not the first hand, for which EvaluateStanding has results of its own.
    int handCount = 3;
    std::array<int, 4> points{25000, 25000, 25000, 25000};
    // 2 means that the riichi is in force, as Riichi sets it.
    std::array<int, 4> riichi{};
    std::array<bool, 4> openRiichi{};
    std::array<bool, 4> ippatsu{};
    std::array<const CSeatCtrl*, 4> ctrl{};
    std::array<CKawa, 4> kawa{};
    std::array<std::array<bool, kPaiKinds>, 4> furiten{};
    // 4 is also the suspected suit a thinking seat has after a reset.
    std::array<int, 4> flushSuit{4, 4, 4, 4};
    // Both this set and the map below are keyed by seat and yaku id.
    std::set<std::pair<int, int>> outOfReach;
    std::map<std::pair<int, int>, int> judged;
    ThinkSettings settings;
    int wallReading = 8;
    bool riichiCheck = false;

    seattest::CStubTable ctrlTable;
    std::array<seattest::CStubSeat, 4> seats;
    // Keeps the models given through Hold alive; ctrl and the stub seats hold plain pointers to
    // them.
    std::vector<std::unique_ptr<CSeatCtrl>> owned;
};

// A thinking object for the table's own seat, reset for a new hand as its seat does.
inline std::unique_ptr<CThink> MakeThink(const CFakeThinkTable& table)
{
    auto think = std::make_unique<CThink>();
    think->Reset();
    // The own seat and the yaku table are taken from the table now, so a test that changes own or
    // the yaku has to do so before this call. The table itself is passed again to each later
    // decision.
    think->SetOwnSeat(table.own);
    think->InitYakuEstimates(table.GetYakuTable());
    return think;
}
} // namespace thinktest

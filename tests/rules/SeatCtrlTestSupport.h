#pragma once

#include "rules/Mentsu.h"
#include "rules/PaiNotation.h"
#include "rules/PaiPool.h"
#include "rules/SeatCtrlContext.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/rules/RulesTestUtil.h"

// A seat and a table as the controllers see them, set up field by field by the tests.
namespace seattest
{
using testutil::Tile;
using testutil::Tiles;

class CStubSeat : public ISeatCtrlSeat
{
public:
    int GetSeatWind() const override { return seatWind; }
    int GetRiichiState() const override { return riichi; }
    bool IsIppatsuChance() const override { return ippatsu; }
    bool IsOpenRiichi() const override { return false; }
    int GetStyle() const override { return style; }
    bool IsOwnTurn() const override { return ownTurn; }
    int GetKawaCount() const override { return static_cast<int>(kawa.size()); }
    CPai GetKawaPai(int i) const override
    {
        return i >= 0 && i < GetKawaCount() ? kawa[static_cast<std::size_t>(i)] : CPai();
    }
    bool IsKawaCalled(int) const override { return false; }
    int GetRiichiPosition() const override { return riichi != 0 && !kawa.empty() ? 0 : -1; }
    const IYakuHandAnalysis* GetController() const override
    {
        return controller ? &controller->GetYakuView() : nullptr;
    }
    int GetYakuVsTenpai() const override { return yakuVsTenpai; }
    int GetTenpaiDiscardCount() const override { return tenpaiDiscards; }

    int seatWind = 1;
    int riichi = 0;
    bool ippatsu = false;
    int style = 0;
    bool ownTurn = true;
    std::vector<CPai> kawa;
    const CSeatCtrl* controller = nullptr;
    int yakuVsTenpai = 0;
    int tenpaiDiscards = 0;
};

class CStubTable : public ISeatCtrlTable
{
public:
    CStubTable()
    {
        yakuTable.CreateDefaults();
        BuildParentOrder(order, yakuTable);
    }
    int GetRoundWind() const override { return roundWind; }
    const CYakuTable& GetYakuTable() const override { return yakuTable; }
    const CPaiPool& GetUnseenPool() const override { return pool; }
    int CountKan() const override { return kans; }
    int GetWallRemaining() const override { return wall; }
    int GetSeatCount() const override { return 4; }
    int GetRenchanCount() const override { return 0; }
    bool HasCallInHand() const override { return callMade; }
    int GetTurnContext() const override { return turnContext; }
    const YakuParentOrder& GetYakuOrder() const override { return order; }
    const ISeatCtrlSeat* GetTurnSeat() const override { return turnSeat; }
    bool IsAtozukeAllowed() const override { return atozuke; }
    bool IsKaratenAllowed() const override { return karaten; }
    bool IsManganKiriage() const override { return kiriage; }

    // Re-reads the order after the yaku table changed.
    void Rebuild() { BuildParentOrder(order, yakuTable); }
    // Every copy of the tiles is in sight (in a river).
    void SeeAll(std::string_view tiles)
    {
        for (const CPai& t : Tiles(tiles))
            pool.SetKindCount(t.GetKind(), 0);
    }

    CYakuTable yakuTable;
    YakuParentOrder order{};
    CPaiPool pool;
    int roundWind = 0;
    int kans = 0;
    int wall = 60;
    bool callMade = false;
    int turnContext = 0;
    const ISeatCtrlSeat* turnSeat = nullptr;
    bool atozuke = true;
    bool karaten = true;
    bool kiriage = false;
};

// A seat and a table with the default yaku, the seat its own turn seat.
struct CTableFixture
{
    CTableFixture() { table.turnSeat = &seat; }
    CStubSeat seat;
    CStubTable table;
};

// A waiting controller of the tiles (and called melds), levels prepared and analysed with a full
// estimate of every yaku, as the seat does after a discard.
inline std::unique_ptr<CSeatCtrlWait> MakeWait(CTableFixture& f, std::string_view tiles,
                                               const std::vector<CMentsu>& melds = {},
                                               bool evaluateWaits = true)
{
    auto c = std::make_unique<CSeatCtrlWait>();
    InitYakuLevels(c->m_Levels, f.table.yakuTable);
    for (const CPai& t : Tiles(tiles))
        c->AddPai(t);
    for (const CMentsu& m : melds)
    {
        c->AddMentsu(m);
        if (m.IsOpen())
            c->m_bOpen = 1;
    }
    c->Analyze(f.seat, f.table, CSeatCtrl::kAllSuits, evaluateWaits, false);
    return c;
}

// The own-turn controller of a waiting one plus a tile, analysed with the win flag and a full
// estimate.
inline std::unique_ptr<CSeatCtrlTurn> MakeTurn(CTableFixture& f, const CSeatCtrl& from, std::string_view tile,
                                               bool fromDiscard = false, bool rinshan = false)
{
    auto c = std::make_unique<CSeatCtrlTurn>(from, Tile(tile), fromDiscard, rinshan);
    c->Analyze(f.seat, f.table, CSeatCtrl::kAllSuits, true, false);
    return c;
}

// A called meld: "pon:555m" (from the seat opposite), "chi:345s" (the lowest tile called),
// "kan:5555z" (open), "ankan:1111p".
inline CMentsu Meld(std::string_view text)
{
    const auto colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const auto tiles = Tiles(text.substr(colon + 1));
    CFormFlags flags{};
    for (std::size_t i = 0; i < tiles.size() && i < 4; ++i)
        flags[i] = tiles[i].IsFlagged() ? 1 : 0;
    CMentsu m;
    const CPai first = CPai::FromKind(tiles[0].GetKind());
    if (kind == "pon")
        m.Set(first, kFormKoutsu, 2, 1, 1, flags);
    else if (kind == "chi")
        m.Set(first, kFormShuntsu, 3, 1, 0, flags);
    else if (kind == "kan")
        m.Set(first, kFormKantsu, 2, 1, 3, flags);
    else if (kind == "ankan")
        m.Set(first, kFormKantsu, 0, 0, 0, flags);
    else
        throw std::invalid_argument("bad meld: " + std::string(text));
    return m;
}

inline std::string WaitNotation(const CSeatCtrl& c)
{
    std::vector<CPai> tiles;
    for (int i = 0; i < c.m_Waits.GetCount(); ++i)
        tiles.push_back(CPai::FromKind(c.m_Waits.GetAt(i).GetKind()));
    return FormatPaiNotation(tiles);
}

inline std::vector<int> Established(const CSeatCtrl& c)
{
    std::vector<int> ids;
    for (int id = 0; id < kYakuLevelCount; ++id)
        if (c.m_Levels[static_cast<std::size_t>(id)].GetLevel() == kLevelEstablished)
            ids.push_back(id);
    return ids;
}
} // namespace seattest

#pragma once

#include "characters/Think.h"
#include "game/Player.h"
#include "game/Taku.h"
#include "platform/Random.h"
#include "rules/PaiNotation.h"
#include "rules/SeatCtrl.h"
#include "rules/YakuTable.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/rules/RulesTestUtil.h"

namespace seattest
{
using testutil::Tile;
using testutil::Tiles;

// A table of four seats with the built-in yaku, 25000 points each, seat 0
// dealing the first hand of East. Seats get their hands from the tests, not
// from the wall, so that every hand is known.
struct Table
{
    Table() : yaku(std::make_unique<CYakuTable>()), taku(std::make_unique<CTaku>(MakeSeatThink))
    {
        platform::SeedRandom(12345);
        yaku->CreateDefaults();
        taku->SetYakuTable(*yaku);
        CTaku::RuleValues rules;
        rules.openRiichiShowAll = 1;
        taku->SetRuleValues(rules);
        for (int s = 0; s < 4; ++s)
            taku->GetSeatWallet(s).InitForTotal(25000);
        NewHand(0);
    }

    void NewHand(int dealer)
    {
        taku->SetDealer(dealer, 4);
        uint32_t mask = 0;
        int changed = 0;
        ASSERT_TRUE(taku->StartRound(&mask, &changed, false));
    }

    CPlayer& Seat(int s) { return taku->GetPlayer(s); }

    // Deals the tiles into a seat that has just started its hand; a dealer's
    // fourteenth tile comes as its drawn tile.
    void Deal(int seat, std::string_view text)
    {
        const std::vector<CPai> tiles = Tiles(text);
        for (std::size_t i = 0; i < tiles.size(); ++i)
            Seat(seat).DealPai(tiles[i], i == 13);
        Seat(seat).SortHand(tiles.size() == 14);
    }

    // The seat's concealed tiles in the compact notation.
    std::string Hand(int seat)
    {
        const CSeatCtrl* ctrl = Seat(seat).GetController();
        if (ctrl == nullptr)
            return "-";
        return FormatPaiNotation(ctrl->m_Tehai.Tiles());
    }

    int Options(int seat, int type, std::string_view tile, int callKind = 0)
    {
        const CPai t = Tile(tile);
        return Seat(seat).GetTurnOptions(type, 4, taku->GetLiveTilesLeft(), taku.get(), taku->GetMinHan(),
                                         taku->IsKanAfterCall(), 0, &t, callKind);
    }

    int TurnOptions(int seat, int wallLeft = 70)
    {
        return Seat(seat).GetTurnOptions(0, 4, wallLeft, taku.get(), taku->GetMinHan(), false, 0, nullptr, 0);
    }

    std::unique_ptr<CYakuTable> yaku;
    std::unique_ptr<CTaku> taku;
};
} // namespace seattest

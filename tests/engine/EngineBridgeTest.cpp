/*
 * Checks how the engine takes decisions: how it stores them per seat, judges them, sends them to a
 * network host or hands them to the table. The early tests write seats, hands and views by hand
 * into a bare engine. The later ones play a match of four characters through a driver and compare
 * the engine's copies with the table as it goes. They need a fixed order: characters and rule,
 * engine, player slots, new game, driver start. A hand is addressed by place, and its order array
 * turns a place into an entry of the kind array.
 */
#include "engine/GameEngine.h"
#include "game/Player.h"
#include "game/TakuGame.h"
#include "platform/ByteIO.h"
#include "rules/SeatCtrl.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"
#include "tests/engine/TableDriver.h"

namespace
{
using enginetest::EngineFixture;
using enginetest::StepRecord;
using enginetest::TableDriver;

// A host that notes what a network guest sends.
class GuestHost : public CHeadlessHost
{
public:
    // Each override stores a number for the reply first and its arguments after it. Replies with
    // one argument fill the third element with 0, so a whole exchange can be compared as one
    // vector.
    void NetSendReplySekigime(int tile) override { sent.push_back({30, tile, 0}); }
    void NetSendReplyCurAct(int kind, int value) override { sent.push_back({47, kind, value}); }
    void NetSendReplyNakiAct(int kind, int value) override { sent.push_back({48, kind, value}); }
    void NetSendReplyCheckSave(int answer) override { sent.push_back({83, answer, 0}); }
    // Kept in the order of the calls, so the tests check the sequence of replies as well as their
    // content.
    std::vector<std::array<int, 3>> sent;
};

// Covers both ways in: decisions stored directly for the turn or for a named seat, and decisions
// made through a selection, which are filed under the seat that is being asked.
TEST(EngineBridge, DecidedActionsAreKeptPerSeat)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    EXPECT_FALSE(engine.IsCurActionDecided());
    // The getters without a seat argument read the turn's decision; claim decisions are read per
    // seat through GetCurActions.
    engine.TakeTurnDecision(Decision::Discard(5));
    EXPECT_TRUE(engine.IsCurActionDecided());
    EXPECT_EQ(engine.GetCurActionKind(), kDecideDiscard);
    EXPECT_EQ(engine.GetCurActionValue(), 5);
    engine.TakeClaimDecision(2, Decision::FromCode(kDecidePon, 1));
    EXPECT_EQ(engine.GetCurActions().kind[2], kDecidePon);
    EXPECT_EQ(engine.GetCurActions().decided[2], 1);
    // Seat 4 is one past the last seat, 3. The call has to be harmless, and the clear after it
    // must still reset both the turn's decision and the claim of seat 2.
    engine.TakeClaimDecision(4, Decision::FromCode(kDecidePon, 1));
    engine.ClearCurAction();
    EXPECT_FALSE(engine.IsCurActionDecided());
    EXPECT_EQ(engine.GetCurActions().decided[2], 0);

    // Position 0 is given player 0 and seat 3, so a selection started for seat 3 must report
    // position 0. With different numbers for the two, a mix-up of seat and position would show.
    engine.Seats().SetPlayerAtPos(0, 0);
    engine.Seats().SetSeatAtPos(0, 3);
    engine.StartSelection(3, kSelectClaim);
    EXPECT_EQ(engine.Pending().mode, kSelectClaim);
    EXPECT_EQ(engine.Pending().pos, 0);
    // Starting a selection leaves the seat's value at -1, which cannot be taken for a real choice
    // such as place 0.
    EXPECT_EQ(engine.GetCurActions().value[3], -1);
    // Decide names no seat: the ron lands in kind[3] because seat 3 is the one with the open
    // selection.
    engine.Decide(Decision::FromCode(kDecideRon, 0));
    EXPECT_EQ(engine.GetCurActions().kind[3], kDecideRon);
    engine.DecideSekigime(2);
    EXPECT_EQ(engine.Pending().cursor, 2);
    // The answer to this question comes back as the kind of the current action, not as its value.
    engine.DecideVsRecord(2);
    EXPECT_EQ(engine.GetCurActionKind(), 2);
}

// For a guest the same calls turn into replies to the host, and nothing stays behind as a decided
// action, with the wind tile as the exception.
TEST(EngineBridge, AGuestSendsItsDecisionsToTheHost)
{
    GuestHost host;
    CEngineUnderTest engine(host);
    engine.SetGameType(kGameNetGuest, {}, {}, {});
    engine.DecideSekigime(1);
    engine.Decide(Decision::Discard(4));
    engine.Decide(Decision::Pass());
    engine.DecideVsRecord(1);
    // The discard of place 4 goes out as a turn reply with kind 1 and value 4, while the pass
    // takes the claim reply with kind 0. Both were given through Decide, so the engine picks the
    // reply by the kind of decision.
    EXPECT_EQ(host.sent, (std::vector<std::array<int, 3>>{{30, 1, 0}, {47, 1, 4}, {48, 0, 0}, {83, 1, 0}}));
    EXPECT_FALSE(engine.IsCurActionDecided());
    // The wind tile pick is kept until the seating step sends it.
    engine.Decide(Decision::WindTile(3));
    // Still the four replies from before: the wind tile added none, but it does count as decided
    // and moves the cursor to 3.
    EXPECT_EQ(host.sent.size(), 4U);
    EXPECT_TRUE(engine.IsCurActionDecided());
    EXPECT_EQ(engine.Pending().cursor, 3);
}

// The one check of what the user may pick: a hand of five tiles at the
// bottom position, the drawn tile (entry 4) shown at place 2, kind 7 forbidden
// by the turn, two kan options.
TEST(EngineBridge, PendingDecisionSaysWhatMayBePicked)
{
    // One row is one question to MayDecide: the riichi state and selection mode in which it is
    // asked, the decision, and whether it is allowed.
    struct Case
    {
        const char* name;
        // Copied into the seat's riichi state. The rows use 0 for none, 1 for declared, 3 for in
        // force and 4 for open riichi in force.
        int riichi;
        int mode;
        Decision decision;
        bool allowed;
    };
    // Discards name a place, not an entry. With the order {0, 1, 4, 3, 2}, place 2 is entry 4, the
    // drawn tile of kind 9, and place 3 is entry 3, the forbidden kind 7. Place 5 is the first one
    // beyond the hand.
    const Case cases[] = {
        {"a tile of the hand", 0, kSelectTurn, Decision::Discard(0), true},
        {"the drawn tile", 0, kSelectTurn, Decision::Discard(2), true},
        {"a forbidden kind", 0, kSelectTurn, Decision::Discard(3), false},
        {"past the hand", 0, kSelectTurn, Decision::Discard(5), false},
        {"before the hand", 0, kSelectTurn, Decision::Discard(-1), false},
        {"declared riichi: any allowed tile", 1, kSelectTurn, Decision::Discard(0), true},
        {"riichi in force: not another tile", 3, kSelectTurn, Decision::Discard(0), false},
        {"riichi in force: the drawn tile", 3, kSelectTurn, Decision::Discard(2), true},
        {"open riichi in force: the drawn tile", 4, kSelectTurn, Decision::Discard(2), true},
        {"a kan option", 0, kSelectKan, {DecisionKind::Kan, 1}, true},
        {"no such kan option", 0, kSelectKan, {DecisionKind::Kan, 2}, false},
        {"a kan while the turn is asked", 0, kSelectTurn, {DecisionKind::Kan, 0}, true},
        {"no chi options", 0, kSelectChi, {DecisionKind::Chi, 0}, false},
        {"a free wind tile", 0, kSelectWindTile, Decision::WindTile(1), true},
        {"a taken wind tile", 0, kSelectWindTile, Decision::WindTile(2), false},
        {"no such wind tile", 0, kSelectWindTile, Decision::WindTile(4), false},
        {"a pass", 0, kSelectClaim, Decision::Pass(), true},
        {"a hand tile moved", 0, kSelectTurn, Decision::MoveHandTile(0, 4), true},
        {"a hand tile moved in riichi", 3, kSelectClaim, Decision::MoveHandTile(4, 0), true},
        {"a hand tile moved onto itself", 0, kSelectTurn, Decision::MoveHandTile(2, 2), false},
        {"a hand tile moved past the hand", 0, kSelectTurn, Decision::MoveHandTile(1, 5), false},
        {"no hand tile moved", 0, kSelectTurn, Decision::MoveHandTile(-1, 3), false},
        {"a hand tile moved nowhere", 0, kSelectTurn, Decision::MoveHandTile(3, -1), false},
    };
    for (const Case& c : cases)
    {
        // A fresh host and engine for each row keep a selection or riichi state from leaking into
        // the next one.
        CHeadlessHost host;
        CEngineUnderTest engine(host);
        engine.Seats().SetPlayerAtPos(0, 0);
        engine.Seats().SetSeatAtPos(0, 1);
        SeatCopy& seat = engine.GetShownCopy().seat[1];
        seat.hand.Reset();
        seat.hand.count = 5;
        seat.hand.kind = {1, 2, 3, 7, 9};
        // Only the order differs from the plain sequence: entries 2 and 4 are swapped, so a check
        // that confuses places with entries would judge the drawn tile wrongly.
        seat.hand.order = {0, 1, 4, 3, 2};
        seat.hand.drawn = 4;
        seat.riichi.state = c.riichi;
        TurnView turn;
        turn.seat = 1;
        turn.forbidden = {7};
        // Two options make 0 and 1 valid choices and 2 the first invalid one. No chi options are
        // set up, so even chi choice 0 has to be refused.
        turn.kan = {{1, 1}, {0, 2}};
        engine.SetTurnView(turn);
        // Wind tile 2 is taken and 1 stays free; 4 is refused because it is beyond the last tile,
        // 3.
        engine.GetSekigime().tiles[2] = kWindTileTaken;
        engine.StartSelection(1, c.mode);
        const PendingDecision pending = engine.Pending();
        EXPECT_EQ(pending.mode, c.mode) << c.name;
        EXPECT_EQ(pending.pos, 0) << c.name;
        EXPECT_EQ(pending.seat, 1) << c.name;
        // The option count is filled in for a kan selection but stays 0 while the turn is asked,
        // even though a kan may be decided then as well.
        EXPECT_EQ(pending.options, c.mode == kSelectKan ? 2 : 0) << c.name;
        EXPECT_EQ(engine.MayDecide(c.decision), c.allowed) << c.name;
    }
}

// The user's order of its own hand is decided like everything else, and
// judged and made by the engine: only the shown order changes, nothing goes
// to the table's turn or to the host, and a character that keeps its hand
// unsorted has the table's hand follow.
TEST(EngineBridge, AHandTileMovesWhereTheUserDropsIt)
{
    // The expected kinds also say whether the move counts: a refused or empty move has to leave 1,
    // 2, 3, 7, 9 as they were.
    struct Case
    {
        const char* name;
        Decision decision;
        std::vector<int> kinds; // in the shown order afterwards
    };
    // A move takes the tile out and puts it back at the target place. Moving place 1 to 3 lifts
    // out the 2, leaving 1, 3, 7, 9, and puts it back at place 3: 1, 3, 7, 2, 9. Moving place 4 to
    // 0 pushes the others one place to the right.
    const Case cases[] = {
        {"to the right: the tiles between close up", Decision::MoveHandTile(1, 3), {1, 3, 7, 2, 9}},
        {"to the left", Decision::MoveHandTile(4, 0), {9, 1, 2, 3, 7}},
        {"onto its own place", Decision::MoveHandTile(2, 2), {1, 2, 3, 7, 9}},
        {"past the hand", Decision::MoveHandTile(0, 5), {1, 2, 3, 7, 9}},
        {"from no place", Decision::MoveHandTile(-1, 2), {1, 2, 3, 7, 9}},
    };
    for (bool unsorted : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << (unsorted ? ", unsorted hand" : ""));
            // A guest would send its turn decisions at once, so this host would show it if a moved
            // tile were wrongly treated as one.
            GuestHost host;
            CEngineUnderTest engine(host);
            engine.SetGameType(kGameNetGuest, {}, {}, {});
            // Player 2 sits in seat 1. The unsorted setting below belongs to the player, while the
            // hands belong to the seat, so the engine has to find one from the other.
            engine.Seats().SetPlayerAtPos(0, 2);
            engine.Seats().SetSeatAtPos(0, 1);
            engine.SetNoAutoSort(2, unsorted ? 1 : 0);
            HandCopy& hand = engine.GetShownCopy().seat[1].hand;
            hand.Reset();
            hand.count = 5;
            hand.kind = {1, 2, 3, 7, 9};
            // Both copies start out with the same hand, so a later difference in order can only
            // come from the move.
            engine.GetIncomingCopy().seat[1].hand = hand;
            engine.StartSelection(1, kSelectTurn);
            engine.Decide(c.decision);
            // Follows the order from place to entry to kind. The kind array itself stays put when
            // a tile moves, so reading it directly would miss the move.
            const auto kindsInOrder = [](const HandCopy& h)
            {
                std::vector<int> kinds;
                for (int place = 0; place < h.count; ++place)
                    kinds.push_back(
                        h.kind[static_cast<std::size_t>(h.order[static_cast<std::size_t>(place)])]);
                return kinds;
            };
            EXPECT_EQ(kindsInOrder(engine.View().GetShownCopy().seat[1].hand), c.kinds);
            const bool moved = c.kinds != std::vector<int>{1, 2, 3, 7, 9};
            // Without a move both sides still agree, so equality is expected. After a move they
            // agree only for the unsorted hand; with sorting on, the incoming copy must keep 1, 2,
            // 3, 7, 9.
            EXPECT_EQ(kindsInOrder(engine.View().GetIncomingCopy().seat[1].hand) == c.kinds,
                      !moved || unsorted)
                << "the table's side takes the order only for an unsorted hand";
            EXPECT_TRUE(host.sent.empty());
            EXPECT_FALSE(engine.IsCurActionDecided());
        }
}

// Shared start for the tests that play a real match on the fixture's host.
class EngineBridgeGame : public EngineFixture
{
protected:
    // Runs before each test, so the four characters and the rule are in place by the time
    // StartEngine looks the names up and begins the game.
    void SetUp() override
    {
        AddChara("Erin", false, "ERIN0001");
        AddChara("Bob", false, "BOB00001");
        AddChara("Carol", false, "CAROL001");
        AddChara("Dave", false, "DAVE0001");
        RuleRecord rule;
        rule.HanchanType = 2;
        m_host.GetAppSettings().SetRule(rule);
    }

    // Fills the four slots before the game starts. The checks are EXPECT because the ASSERT macros
    // return without a value and cannot be used in a function that returns the engine.
    std::unique_ptr<CEngineUnderTest> StartEngine()
    {
        auto engine = MakeEngine();
        EXPECT_TRUE(engine->CreateRandom());
        engine->SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {"Erin", "Bob", "Carol", "Dave"};
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(engine->SetPlayerSlot(slot, names[slot], 0, {}));
        EXPECT_TRUE(engine->StartNewGame(1));
        return engine;
    }
};

// The kinds of a seat's hand in the table's order, and in the shown copy's
// order.
std::vector<int> TableKinds(const CTakuGame& table, int seat)
{
    std::vector<int> kinds;
    // A player without a controller gives an empty list, so a comparison with a filled hand fails
    // instead of reading through null.
    if (const CSeatCtrl* ctrl = table.GetPlayer(seat).GetController())
        for (int i = 0; i < ctrl->GetPaiCount(); ++i)
            kinds.push_back(ctrl->GetPaiAt(i).GetKind());
    return kinds;
}

// Goes by place, so the result changes when tiles are rearranged; TableKinds follows the table's
// own sequence instead.
std::vector<int> ShownKinds(const HandCopy& hand)
{
    std::vector<int> kinds;
    for (int place = 0; place < hand.count; ++place)
        kinds.push_back(hand.kind[static_cast<std::size_t>(hand.order[static_cast<std::size_t>(place)])]);
    return kinds;
}

// Steps one seeded match to its end and compares hands, rivers and sticks after the steps, then
// adds closer checks at draws, discards and wins.
TEST_F(EngineBridgeGame, TheShownCopyFollowsTheTableThroughAMatch)
{
    auto engine = StartEngine();
    TableDriver driver(*engine, 20240601);
    driver.StartMatch();
    CTakuGame& table = *engine->GetTable();
    int checkedDraws = 0;
    int checkedDiscards = 0;
    int wins = 0;
    bool over = false;
    // The step limit only keeps a match that never finishes from hanging the test; the check of
    // over after the loop then reports it.
    for (int step = 0; step < 400000 && !over; ++step)
    {
        const StepRecord r = driver.Step();
        over = r.event == kEvMatchOver;
        // Outside a round there are no hands to compare. The match-over flag is set before this,
        // so skipping the step does not lose the end.
        if (table.GetRoundState() == kRoundStateNone)
            continue;
        const CTableCopy& shown = engine->View().GetShownCopy();
        for (int seat = 0; seat < 4; ++seat)
        {
            SCOPED_TRACE(testing::Message() << "step " << step << " event " << r.event << " seat " << seat);
            const SeatCopy& s = shown.seat[static_cast<std::size_t>(seat)];
            const CPlayer& player = table.GetPlayer(seat);
            // The shown hand holds the table's tiles, in the table's order.
            if (r.event != kEvHandStarts)
            {
                // Reads the entries directly instead of by place, because it is the kind array
                // that follows the table's order.
                std::vector<int> entries(s.hand.kind.begin(), s.hand.kind.begin() + s.hand.count);
                ASSERT_EQ(entries, TableKinds(table, seat));
                ASSERT_EQ(s.river.count, player.GetKawaCount());
                ASSERT_EQ(s.sticks.GetTotal(), table.GetSeatWalletConst(seat).GetTotal());
            }
        }
        // The low byte of the parameter is the seat for draw and discard events. Other events use
        // it differently, so the seat is used only after the event has been checked.
        const int seat = r.param & 0xFF;
        if (r.event == kEvDrawn && seat < 4)
        {
            // Sorted, the drawn tile last.
            const HandCopy& hand = engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
            std::vector<int> kinds = ShownKinds(hand);
            ASSERT_GE(hand.drawn, 0);
            // The last place has to point at the drawn entry. That tile is then popped, since it
            // stands apart and may break the sorting of the rest.
            EXPECT_EQ(hand.order[static_cast<std::size_t>(hand.count - 1)], hand.drawn);
            kinds.pop_back();
            EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
            EXPECT_EQ(engine->GetDrawnTilePlace(seat), hand.count - 1);
            ++checkedDraws;
        }
        // Open riichi, state 4, is left out of the sorting check.
        if (r.event == kEvDiscarded && seat < 4 &&
            engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state != 4)
        {
            const std::vector<int> kinds =
                ShownKinds(engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand);
            std::vector<int> tiles;
            // Keeps kinds 0 to 33, the 34 kinds of mahjong tiles, so that other values in the hand
            // do not disturb the check of the order.
            std::copy_if(kinds.begin(), kinds.end(), std::back_inserter(tiles), [](int k) { return k < 34; });
            EXPECT_TRUE(std::is_sorted(tiles.begin(), tiles.end()));
            ++checkedDiscards;
        }
        if (r.event == kEvSettleBegins)
        {
            ++wins;
            const CTakuEventWin& win = engine->GetWinEvent();
            const auto& bytes = engine->View().GetWinResult();
            // The win result is a byte block read by offset: three 32-bit values at the start,
            // then the first winner's part at offset 20. These offsets must change together with
            // the code that writes the block.
            platform::CByteReader in(bytes.data(), bytes.size());
            EXPECT_EQ(in.I32(), win.IsByDiscard() ? 1 : 0);
            // A self-drawn win has a single winner, so 1 is expected there without asking the
            // event. A discard may have several winners.
            EXPECT_EQ(in.I32(), win.IsByDiscard() ? win.GetWinnerCount() : 1);
            EXPECT_EQ(in.I32(), win.GetPayer());
            in.Seek(20);
            EXPECT_EQ(in.U8(), win.GetWinnerSeat(0));
            // Three values in a row: han at offset 64, fu at 68 and the payment sum at 72.
            in.Seek(20 + 44);
            EXPECT_EQ(in.I32(), win.GetHan(0));
            EXPECT_EQ(in.I32(), win.GetFu(0));
            EXPECT_EQ(in.I32(), win.GetPaymentSum(0, win.GetWinnerSeat(0)));
            const auto& yaku = engine->View().GetWinYakuList(0);
            // Element 0 holds the number of yaku and element 4 the id of the first, which is why
            // the id is read only when there is at least one.
            EXPECT_EQ(yaku[0], win.GetYakuCount(0));
            if (win.GetYakuCount(0) > 0)
            {
                EXPECT_EQ(yaku[4], win.GetYaku(0, 0).m_nId);
            }
            if (win.IsDetailValid(0))
            {
                // The fu of the breakdown: the pair's, the blocks' and the melds'.
                in.Seek(20 + 12);
                // This total leaves out the 20 base fu. It must cover at least the pair's share,
                // and with the base added it may not pass 110, so a total of 90 is the most
                // accepted.
                const int total = in.I32();
                EXPECT_GE(total, win.GetPairFu(0));
                EXPECT_LE(20 + total, 110);
            }
        }
    }
    EXPECT_TRUE(over);
    // These counts make sure the checks inside the loop really ran; a match without draws or wins
    // would otherwise pass unnoticed.
    EXPECT_GT(checkedDraws, 20);
    EXPECT_GT(checkedDiscards, 20);
    EXPECT_GT(wins, 0);
    const MatchResultCopy& result = engine->View().GetMatchResult();
    std::array<int, 4> ranks{};
    for (int seat = 0; seat < 4; ++seat)
        ranks[static_cast<std::size_t>(seat)] = result.GetRank(seat);
    // Sorting brings the best rank to the front, so this checks that some seat finished with rank
    // 0, whichever it was.
    std::sort(ranks.begin(), ranks.end());
    EXPECT_EQ(ranks[0], 0);
}

// A host that needs a few frames to send the table data of each step.
class SlowNetHost : public CHeadlessHost
{
public:
    void NetHoldTableData(uint32_t flags) override { held.push_back(flags); }
    bool NetSendTableData() override
    {
        ++calls;
        // Sends 1 and 2 report unfinished and send 3 reports done. Each held step uses up three
        // sends, so the count is back at a multiple of three when the next one is held.
        return calls % 3 == 0;
    }
    std::vector<uint32_t> held;
    int calls = 0;
};

TEST_F(EngineBridgeGame, AHostPresentsAnEventOnlyOnceItsTableDataWasSent)
{
    // This test needs the slow host in place of the fixture's, so the catalog and the rule from
    // SetUp have to be carried over before the engine is made.
    SlowNetHost host;
    host.SetCharCatalog(&m_catalog);
    host.GetAppSettings().SetRule(m_host.GetAppSettings().GetRule());
    auto engine = std::make_unique<CEngineUnderTest>(host);
    ASSERT_TRUE(engine->CreateRandom());
    engine->SetGameType(kGameFree, {}, {}, {});
    const char* names[4] = {"Erin", "Bob", "Carol", "Dave"};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], 0, {}));
    ASSERT_TRUE(engine->StartNewGame(1));
    // The match is started as a free game; the switch to network host comes after that, so the
    // slow sending affects just the steps counted below.
    TableDriver driver(*engine, 5);
    driver.StartMatch();
    // From here on the engine runs the table as a network host.
    engine->SetGameType(kGameNetHost, {}, {}, {});
    int withoutData = 0;
    int withData = 0;
    for (int i = 0; i < 300; ++i)
    {
        // A longer list after the step is the sign that this step produced table data and was held
        // back.
        const std::size_t heldBefore = host.held.size();
        int param = 0;
        uint32_t flags = 0;
        const int event = engine->StepTable(param, flags);
        if (host.held.size() > heldBefore)
        {
            // Held: nothing to present yet; two frames of sending follow.
            EXPECT_EQ(event, 0);
            EXPECT_EQ(flags, 0u);
            const uint32_t held = host.held.back();
            EXPECT_EQ(engine->StepTable(param, flags), 0);
            EXPECT_EQ(engine->StepTable(param, flags), 0);
            // The fourth call of the group finds the data sent and hands over the flags kept since
            // the first. The event may still be 0, because a step can change table data without
            // having anything to present; such steps are not counted.
            const int presented = engine->StepTable(param, flags);
            EXPECT_EQ(flags, held);
            withData += presented != 0 ? 1 : 0;
        }
        else if (event != 0)
        {
            // An event without table data is presented in the same call, with no flags.
            EXPECT_EQ(flags, 0u);
            ++withoutData;
        }
    }
    EXPECT_GT(withData, 10);
    EXPECT_GT(withoutData, 0);
}

TEST_F(EngineBridgeGame, TurnAndClaimViewsListWhatTheTableOffers)
{
    auto engine = StartEngine();
    TableDriver driver(*engine, 77);
    driver.StartMatch();
    CTakuGame& table = *engine->GetTable();
    int turns = 0;
    int claims = 0;
    // Runs until both kinds of decision were seen often enough: at least 30 turns and 3 claim
    // windows.
    for (int step = 0; step < 200000 && (turns < 30 || claims < 3); ++step)
    {
        const StepRecord r = driver.Step();
        if (r.event == kEvMatchOver)
            break;
        if (r.event == kEvTurnDecision)
        {
            const TurnView& view = engine->View().GetTurnView();
            EXPECT_EQ(view.seat, table.GetTurnSeat());
            EXPECT_EQ(view.offered, r.param);
            EXPECT_EQ(static_cast<int>(view.kan.size()), table.GetKanCandidateCount());
            // The thinking's choice names a tile of the hand.
            const int kind = engine->View().GetThinkChoice(view.seat).value[0];
            const std::vector<int> kinds = TableKinds(table, view.seat);
            // 34 lies just past the tile kinds 0 to 33 and is accepted too; any other choice must
            // be a kind the seat holds.
            EXPECT_TRUE(kind == 34 || std::find(kinds.begin(), kinds.end(), kind) != kinds.end());
            ++turns;
        }
        if (r.event == kEvClaimsOffered)
        {
            // The view was taken before the decisions were handed over.
            const ClaimView& view = engine->View().GetClaimView();
            EXPECT_LT(view.owner, 4);
            // The mask strips the flag bits above the kind before the range check.
            EXPECT_LT(view.tile & 0x3F, 34);
            ++claims;
        }
    }
    EXPECT_GE(turns, 30);
    EXPECT_GE(claims, 3);
}

// Records decisions from hand-written hands, then replays them against the log, including a hand
// shown in a different order and a decision that deviates.
TEST_F(EngineBridgeGame, TheReplayLogRecordsAndChecksDecisions)
{
    auto engine = StartEngine();
    CTableCopy& shown = engine->GetShownCopy();
    HandCopy& hand = shown.seat[1].hand;
    hand.Reset();
    hand.count = 3;
    // A tile left behind beyond the hand's count is no tile of the hand.
    hand.kind = {5, 13, 20, 7, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34};
    hand.red[1] = 1;
    // Shown back to front: place 1 is entry 1, the red tile of kind 13, and place 3 would be the
    // leftover kind 7 beyond the count.
    hand.order = {2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    engine->GetIncomingCopy().seat[1].hand = hand;
    // The drawn tile is entry 2, kind 20, and the draw recorded below must come out as that kind,
    // though the value passed is 0.
    engine->GetIncomingCopy().seat[1].hand.drawn = 2;

    engine->RecordHandStart();
    engine->RecordAction(1, kDecideDiscard, 1); // the red 5 of circles at place 1
    engine->RecordAction(1, CReplayLog::kDrawKind, 0);
    engine->RecordAction(2, kDecideRiichi, 1);
    // A discard outside the hand names no tile: nothing is recorded.
    engine->RecordAction(1, kDecideDiscard, 3);
    engine->RecordAction(1, kDecideDiscard, -1);
    const CReplayLog& log = engine->View().GetReplayLog();
    // Five calls, three entries: places 3 and -1 are outside the hand of three.
    ASSERT_EQ(log.GetCount(), 3);
    // The log keeps the tile and not the place: kind 13 is 0x0D, and the red mark adds 0x80,
    // giving 0x8D. That lets a replay find the tile after the hand was rearranged.
    EXPECT_EQ(log.GetAt(0), (CReplayLog::Entry{1, 1, 0x8D, 0x8D, 0}));
    EXPECT_EQ(log.GetAt(1), (CReplayLog::Entry{1, 255, 20, 20, 0}));
    EXPECT_EQ(log.GetAt(2), (CReplayLog::Entry{2, 3, 1, 1, 1}));

    engine->SetReplay(true);
    EXPECT_EQ(engine->GetRecordedKind(), kDecideDiscard);
    // The red 5 now shows at place 0: the recorded discard is found there.
    hand.order = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(engine->GetRecordedValue(1), 0);
    // A matching check moves on to the next entry, so the discard, the draw and the riichi have to
    // be checked in the order they were recorded.
    EXPECT_TRUE(engine->CheckAction(1, kDecideDiscard, 0));
    EXPECT_TRUE(engine->CheckAction(1, CReplayLog::kDrawKind, 0));
    // Another decision than the recorded one ends the use of the log.
    EXPECT_FALSE(engine->CheckAction(2, kDecideRiichi, 0));
    EXPECT_FALSE(engine->View().GetReplayLog().AreActionsValid());
}
} // namespace

namespace
{
// Plays seat 0 by decided actions the way the local user's input gives them:
// the shown hand rearranged, discards by their place in it, riichi, tsumo and
// ron when offered, every other claim passed. The other seats think for
// themselves.
struct ScriptedSeat
{
    // Both references belong to the running test, so the engine and its table have to outlive this
    // object.
    CEngineUnderTest& engine;
    CTakuGame& table;
    int discards = 0;
    int refusedForbidden = 0;
    int refusedOutside = 0;
    int riichis = 0;
    int tsumos = 0;
    int rons = 0;
    int passes = 0;
    // The tile code the seat discarded last and has not yet seen in its river.
    int pendingDiscard = -1;
    // Set when a tsumo is handed over and cleared by the test at the next hand start, so that only
    // the settlement of the same hand is checked against seat 0.
    bool tsumoDecided = false;

    HandCopy& Shown() { return engine.GetShownCopy().seat[0].hand; }

    // The code is the kind in the low six bits plus 0x40 for a red tile, so a red tile of kind 13
    // gives 77. Callers that compare kinds mask with 0x3F.
    int CodeAtPlace(int place)
    {
        const HandCopy& hand = Shown();
        return hand.CodeAt(hand.order[static_cast<std::size_t>(place)]);
    }

    // The decided turn action handed to the table as the sequence does it.
    bool Hand(int kind, int value)
    {
        engine.Decide(Decision::FromCode(kind, value));
        EXPECT_TRUE(engine.IsCurActionDecided());
        // TakeHandOrder gives the table's hand the shown order and turns the place into the value
        // the table expects. Other actions pass -1 just to carry the order over; the comma then
        // yields the value that was decided.
        const int v = kind == kDecideDiscard ? engine.TakeHandOrder(0, engine.GetCurActionValue())
                                             : (engine.TakeHandOrder(0, -1), engine.GetCurActionValue());
        // The table's hand now lies in the shown order.
        EXPECT_EQ(TableKinds(table, 0), ShownKinds(Shown()));
        return table.SetTurnAction(kind, v);
    }

    void Discard(int place)
    {
        // Read before the decision is handed over, because the tile leaves the hand with it and
        // the place may then hold another one.
        const int code = CodeAtPlace(place);
        ASSERT_TRUE(Hand(kDecideDiscard, place)) << "place " << place;
        pendingDiscard = code;
        ++discards;
    }

    void Turn(int offered)
    {
        engine.PrepareTurnView(offered);
        // The view is prepared first, so the selection opens with the offers and forbidden tiles
        // of this turn.
        engine.StartSelection(0, kSelectTurn);
        const TurnView& view = engine.View().GetTurnView();
        ASSERT_EQ(view.seat, 0);
        const int state = engine.View().GetShownCopy().seat[0].riichi.state;
        // The offers are bits: 8 is tsumo and 2 is riichi. Tsumo is tried first, so an offer of
        // 10, which has both, ends the hand with the win.
        if (offered & 8)
        {
            ASSERT_TRUE(Hand(kDecideTsumo, 0));
            tsumoDecided = true;
            ++tsumos;
            return;
        }
        // Declaring is an action of its own. The discard follows in a later turn decision, when
        // the state is 1, and is handled further down.
        if ((offered & 2) && state == 0)
        {
            ASSERT_TRUE(Hand(kDecideRiichi, 0));
            ++riichis;
            return;
        }
        HandCopy& hand = Shown();
        if (state >= 3)
        {
            // In force: the drawn tile goes, whatever the place.
            Discard(engine.GetDrawnTilePlace(0));
            return;
        }
        // A place beyond the hand is refused.
        EXPECT_EQ(engine.TakeHandOrder(0, hand.count), -1);
        EXPECT_FALSE(table.SetTurnAction(kDecideDiscard, -1));
        ++refusedOutside;
        if (state == 1)
        {
            // Declared: only the riichi discard candidates may go, and the
            // table refuses the others.
            std::vector<int> candidates;
            for (const RiichiCandidate& c : view.riichi)
                candidates.push_back(c.kind);
            EXPECT_FALSE(candidates.empty());
            int allowed = -1;
            for (int place = 0; place < hand.count; ++place)
            {
                const int kind = CodeAtPlace(place) & 0x3F;
                const bool candidate =
                    std::find(candidates.begin(), candidates.end(), kind) != candidates.end();
                // The engine's answer has to agree with the candidate list at each place, in both
                // directions, not just for the tile that is finally discarded.
                EXPECT_EQ(engine.View().IsDiscardForbidden(0, place), !candidate) << "kind " << kind;
                if (candidate && allowed < 0)
                    allowed = place;
            }
            for (int place = 0; place < hand.count; ++place)
                if (engine.View().IsDiscardForbidden(0, place))
                {
                    // One refused discard is enough. The table keeps waiting after it, which is
                    // why the allowed tile can still go out below.
                    EXPECT_FALSE(Hand(kDecideDiscard, place));
                    ++refusedForbidden;
                    break;
                }
            ASSERT_GE(allowed, 0);
            Discard(allowed);
            return;
        }
        // The player rearranges the hand: the shown order reversed.
        std::reverse(hand.order.begin(), hand.order.begin() + hand.count);
        // The thinking names a kind, not a place, so it is looked up in the reversed hand. If it
        // is not there or is forbidden, the first permitted place is used.
        const int wanted = engine.View().GetThinkChoice(0).value[0];
        int place = -1;
        for (int p = 0; p < hand.count && place < 0; ++p)
            if ((CodeAtPlace(p) & 0x3F) == wanted && !engine.View().IsDiscardForbidden(0, p))
                place = p;
        for (int p = 0; p < hand.count && place < 0; ++p)
            if (!engine.View().IsDiscardForbidden(0, p))
                place = p;
        ASSERT_GE(place, 0);
        Discard(place);
    }

    void Claims(int param)
    {
        // Old decisions are dropped first; otherwise one left from an earlier window could count
        // as this window's answer.
        engine.ClearCurAction();
        engine.PrepareClaims(static_cast<uint32_t>(param));
        // This is a reference to the engine's view, so the check at the end sees the option that
        // ApplyClaimDecisions has cleared.
        const ClaimView& view = engine.View().GetClaimView();
        for (int seat = 1; seat < 4; ++seat)
            if (view.option[static_cast<std::size_t>(seat)] != 0)
                engine.TakeClaimDecision(seat, Decision::Thinking());
        if (view.option[0] != 0)
        {
            engine.StartSelection(0, kSelectClaim);
            // Bit 8 of an option is ron, here as in the turn offers. Other claims such as pon or
            // chi are passed.
            const bool ron = (view.option[0] & 8) != 0;
            engine.Decide(Decision::FromCode(ron ? kDecideRon : kDecidePass, 0));
            EXPECT_EQ(engine.GetCurActions().kind[0], ron ? kDecideRon : kDecidePass);
            EXPECT_EQ(engine.GetCurActions().decided[0], 1);
            ++(ron ? rons : passes);
        }
        // True means no seat is left to decide, since the other seats with an offer were handed to
        // the thinking above.
        EXPECT_TRUE(engine.ApplyClaimDecisions());
        // Seat 0 comes first: its decision was handed over and it is not
        // asked again.
        EXPECT_EQ(view.option[0], 0);
    }

    bool Script(const StepRecord& r)
    {
        // Returns true for the events answered here. Claim windows are taken even without an offer
        // to seat 0, because the decisions of the four seats are applied together.
        if (r.event == kEvTurnDecision && table.GetTurnSeat() == 0)
        {
            Turn(r.param);
            return true;
        }
        if (r.event == kEvClaimsOffered)
        {
            Claims(r.param);
            return true;
        }
        return false;
    }
};
} // namespace

TEST_F(EngineBridgeGame, ASeatPlayedByDecidedActionsGetsWhatItChose)
{
    int riichis = 0;
    int refusedForbidden = 0;
    int tsumos = 0;
    int rons = 0;
    // One match may pass without a riichi or a win by seat 0, so those counts are summed over
    // three fixed seeds and checked at the end.
    for (const uint32_t seed : {11u, 12u, 13u})
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        auto engine = StartEngine();
        TableDriver driver(*engine, seed);
        driver.StartMatch();
        CTakuGame& table = *engine->GetTable();
        ScriptedSeat seat{*engine, table};
        // The seat is captured by reference, so the counters read below are the ones the script
        // raised.
        driver.SetScript([&seat](const StepRecord& r) { return seat.Script(r); });
        int riverChecks = 0;
        bool over = false;
        // A failed ASSERT inside the script leaves only that helper function, so the loop has to
        // ask for it and stop.
        for (int step = 0; step < 400000 && !over && !HasFatalFailure(); ++step)
        {
            const StepRecord r = driver.Step();
            over = r.event == kEvMatchOver;
            if (r.event == kEvDiscarded && (r.param & 0xFF) == 0 && seat.pendingDiscard >= 0)
            {
                // The tile at the chosen place is the one in the river.
                const RiverCopy& river = engine->View().GetShownCopy().seat[0].river;
                ASSERT_GT(river.count, 0);
                const RiverEntryCopy& last = river.entry[static_cast<std::size_t>(river.count - 1)];
                // Rebuilds the code from kind and red flag, so a red tile swapped for a plain one
                // of the same kind is noticed.
                EXPECT_EQ(last.kind | (last.red ? 0x40 : 0), seat.pendingDiscard);
                seat.pendingDiscard = -1;
                ++riverChecks;
            }
            if (r.event == kEvSettleBegins && seat.tsumoDecided)
            {
                // The self-drawn win the seat decided is the seat's.
                EXPECT_FALSE(engine->GetWinEvent().IsByDiscard());
                EXPECT_EQ(engine->GetWinEvent().GetWinnerSeat(0), 0);
            }
            if (r.event == kEvHandStarts)
                seat.tsumoDecided = false;
        }
        ASSERT_TRUE(over);
        EXPECT_GT(seat.discards, 20);
        // Each discard the table accepted must have turned up in the river exactly once.
        EXPECT_EQ(riverChecks, seat.discards);
        riichis += seat.riichis;
        refusedForbidden += seat.refusedForbidden;
        tsumos += seat.tsumos;
        rons += seat.rons;
    }
    EXPECT_GT(riichis, 0);
    EXPECT_GT(refusedForbidden, 0);
    EXPECT_GT(tsumos + rons, 0);
}

// A decision the table refuses (a claim the seat was not offered, as a forged
// reply would name) leaves that seat's decision open, so its normal time-out
// still runs; the claim window is not closed behind its back.
TEST_F(EngineBridgeGame, ARefusedClaimLeavesTheSeatsDecisionOpen)
{
    auto engine = StartEngine();
    TableDriver driver(*engine, 4242);
    driver.StartMatch();
    // Captured by reference in the script: it limits the forgery to one window, ends the loop
    // below and is checked at the end.
    int forged = 0;
    driver.SetScript(
        [&](const StepRecord& r)
        {
            // Returning false leaves the event to the driver, which goes on playing until a
            // suitable window comes and again after the forgery.
            if (r.event != kEvClaimsOffered || forged > 0)
                return false;
            engine->ClearCurAction();
            engine->PrepareClaims(static_cast<uint32_t>(r.param));
            const ClaimView& view = engine->View().GetClaimView();
            // Looks for a seat that has an offer without ron, bit 8. An option of 8 or more up to
            // 15 contains it and is skipped, since a ron there would be valid.
            int target = -1;
            for (int seat = 0; seat < 4 && target < 0; ++seat)
                if (view.option[static_cast<std::size_t>(seat)] != 0 &&
                    (view.option[static_cast<std::size_t>(seat)] & 8) == 0)
                    target = seat;
            if (target < 0)
            {
                // With no such seat the window is still taken over, so it has to be settled here
                // by letting the seats with an offer think for themselves.
                for (int seat = 0; seat < 4; ++seat)
                    if (view.option[static_cast<std::size_t>(seat)] != 0)
                        engine->TakeClaimDecision(seat, Decision::Thinking());
                EXPECT_TRUE(engine->ApplyClaimDecisions());
                return true;
            }
            ++forged;
            // The target claims a ron it was not offered and the others pass, so the target is the
            // only seat that can keep the window open.
            for (int seat = 0; seat < 4; ++seat)
                if (view.option[static_cast<std::size_t>(seat)] != 0)
                    engine->TakeClaimDecision(
                        seat, Decision::FromCode(seat == target ? kDecideRon : kDecidePass, 0));
            EXPECT_FALSE(engine->ApplyClaimDecisions()) << "the forged seat is still to decide";
            // The offer itself must survive the refusal as well; without it the seat would have
            // nothing left to answer.
            EXPECT_NE(view.option[static_cast<std::size_t>(target)], 0);
            EXPECT_EQ(engine->GetCurActions().decided[static_cast<std::size_t>(target)], 0);
            // Its time-out (or a valid reply) then ends the window.
            engine->TakeClaimDecision(target, Decision::Pass());
            EXPECT_TRUE(engine->ApplyClaimDecisions());
            return true;
        });
    for (int step = 0; step < 400000 && forged == 0; ++step)
        if (driver.Step().event == kEvMatchOver)
            break;
    // Also fails when the match ended before a suitable window came up, so the test cannot pass
    // without having tried the forged claim.
    EXPECT_EQ(forged, 1);
}

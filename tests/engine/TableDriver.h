#pragma once

#include "engine/GameEngine.h"
#include "game/Player.h"
#include "game/TakuGame.h"
#include "rules/SeatCtrl.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "tests/engine/EngineUnderTest.h"

namespace enginetest
{
struct StepRecord
{
    int event = 0;
    int param = 0;
    uint32_t flags = 0;
    bool operator==(const StepRecord&) const = default;
};

// Runs a started game's table through the engine's bridge the way the game
// sequence does for four computer players: each table step, the decisions
// handed over as "the seat's thinking decides", the claims through the
// decided actions, the display copy published after every step. The wall of
// every hand comes from the driver's seed, so that matches repeat.
class TableDriver
{
public:
    TableDriver(CEngineUnderTest& engine, uint32_t seed) : m_Engine(engine), m_nSeed(seed) {}

    // Rule and yaku at the table, the seats from a fixed seat drawing (slot
    // s drew wind s), the match started.
    void StartMatch()
    {
        ASSERT_TRUE(m_Engine.LoadRuleAndYaku(false));
        PrepareTable();
        CTakuGame& table = *m_Engine.GetTable();
        uint32_t changes = 0;
        ASSERT_TRUE(table.StartMatch(&changes));
        m_Engine.CopyTableState(kLayerWholeTable);
        m_Engine.PublishTableState(kLayerWholeTable);
        m_Engine.StatsToSeats();
        m_Engine.RefreshSeatParams();
        m_Engine.GetScoreHistory().Restart(m_Engine.View().GetRule().Haikyu);
        m_Engine.SetSeqPhase(20);
    }

    // The same for a game loaded from a game file: the table restored from
    // its snapshot.
    void ResumeMatch()
    {
        ASSERT_TRUE(m_Engine.LoadRuleAndYaku(true));
        PrepareTable();
        CTakuGame& table = *m_Engine.GetTable();
        uint32_t changes = 0;
        ASSERT_TRUE(table.StartMatch(&changes));
        ASSERT_TRUE(m_Engine.RestoreTableFromResume());
        m_Engine.SetSeqPhase(20);
    }

    // A test's own handling of an event, in place of the driver's when it
    // answers true: the decisions of a scripted seat.
    using Script = std::function<bool(const StepRecord&)>;
    void SetScript(Script script) { m_Script = std::move(script); }

    StepRecord Step()
    {
        CTakuGame& table = *m_Engine.GetTable();
        StepRecord r;
        r.event = m_Engine.StepTable(r.param, r.flags);
        switch (m_Script && m_Script(r) ? 0 : r.event)
        {
        case kEvHandStarts:
        {
            CTehai red;
            const int reds = table.GetYakuTable().GetAkaPai(red);
            table.GetYama().BuildFromSeed(m_nSeed ^
                                              static_cast<uint32_t>(table.GetHandsPlayed() * 2654435761u +
                                                                    table.GetHandCount() * 40503u),
                                          reds > 0 ? &red : nullptr);
            m_Engine.CopyTableState(kLayerWall);
            m_Engine.StatsToSeats();
            m_Engine.RefreshSeatParams();
            break;
        }
        case kEvTurnDecision:
            m_Engine.PrepareTurnView(r.param);
            EXPECT_TRUE(table.SetTurnAction(kDecideThinking, 0));
            break;
        case kEvClaimsOffered:
            m_Engine.ClearCurAction();
            m_Engine.PrepareClaims(static_cast<uint32_t>(r.param));
            for (int seat = 0; seat < 4; ++seat)
                if (m_Engine.View().GetClaimView().option[static_cast<std::size_t>(seat)] != 0)
                    m_Engine.TakeClaimDecision(seat, Decision::Thinking());
            EXPECT_TRUE(m_Engine.ApplyClaimDecisions());
            break;
        case kEvExtensionQuestion:
            table.SetEngineAnswer(1);
            break;
        case kEvSettleBegins:
            m_Engine.CopyWinResult();
            m_Engine.KeepWinTileFlags();
            break;
        case kEvExhaustiveDraw:
            m_Engine.CopyDrawResult();
            break;
        case kEvAbortiveDraw:
            m_Engine.CopyAbortResult();
            break;
        case kEvFinalResult:
            m_Engine.CopyMatchResult();
            break;
        default:
            break;
        }
        m_Engine.PublishTableState(r.flags);
        if (r.event == kEvHandEnd || r.event == kEvHandEndAgain)
            m_Engine.GetScoreHistory().Append(table.GetHandCount(), m_Engine.View().GetShownPoints());
        if (r.event != 0)
            m_Events.push_back(r);
        return r;
    }

    // Steps until the event (or the match's end); false when the step limit
    // runs out first.
    bool RunTo(int event, int limit = 200000)
    {
        for (int i = 0; i < limit; ++i)
        {
            const int ev = Step().event;
            if (ev == event)
                return true;
            if (ev == kEvMatchOver)
                return event == kEvMatchOver;
        }
        return false;
    }

    const std::vector<StepRecord>& GetEvents() const { return m_Events; }
    void ClearEvents() { m_Events.clear(); }

private:
    void PrepareTable()
    {
        m_Engine.ApplyRuleToTable();
        m_Engine.GetSekigime().drawnWind = {27, 28, 29, 30};
        m_Engine.AssignSeats();
        m_Engine.GetTable()->SetFirstDealer(
            m_Engine.Seats().GetSeatAtPos(m_Engine.GetFirstDealerCandidate()));
    }

    CEngineUnderTest& m_Engine;
    uint32_t m_nSeed;
    Script m_Script;
    std::vector<StepRecord> m_Events;
};
} // namespace enginetest

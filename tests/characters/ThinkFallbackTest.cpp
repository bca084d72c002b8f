/*
 * Plays a simulated match of four computer seats and spoils one decision, to see the table replace
 * a choice it refuses. At the first suitable riichi chance the seat's think is overwritten with a
 * tile that breaks the tenpai. When the same seat comes to discard after declaring, the table must
 * pick a tile that keeps the tenpai and count one fallback. The other decisions pass through
 * unchanged.
 */
#include "characters/PdatDoc.h"
#include "characters/Think.h"
#include "game/TakuGame.h"
#include "records/RuleRecord.h"
#include "rules/SeatCtrl.h"
#include "tools/SimMatch.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// A computer seat whose own choice the table refuses gets a legal discard instead, once: here the
// thinking is made to name a riichi tile that breaks the tenpai, which the table cannot take
// after the declaration.
TEST(ComputerFallback, RefusedChoiceBecomesTheSafestLegalDiscard)
{
    // One character serves all four seats. The match gets plain pointers to it, so the document is
    // declared first and outlives the match.
    auto doc = std::make_unique<CPdatDoc>();
    doc->LoadDefaultChara();
    const RuleRecord rule;
    CSimMatch match(0, 3, rule, {doc.get(), doc.get(), doc.get(), doc.get()});
    ASSERT_TRUE(match.Start());
    CTakuGame& t = match.GetTable();
    int tampered = -1;
    bool checked = false;
    while (!match.IsOver() && !checked)
    {
        const int ev = match.Step(false);
        if (ev != kEvTurnDecision)
            continue;
        const int seat = t.GetTurnSeat();
        CPlayer& p = t.GetPlayer(seat);
        if (tampered < 0 && p.GetReachState() == kReachNone &&
            (t.GetTurnOptions() & kOptionPonOrRiichi) != 0 && !p.GetTenpaiDiscards().IsEmpty())
        {
            // A tile whose discard leaves no tenpai.
            const CSeatCtrl& ctrl = *p.GetController();
            // If every tile kept the tenpai, nothing would be changed and the loop would wait for
            // a later chance.
            for (int i = 0; i < ctrl.GetPaiCount() && tampered < 0; ++i)
                if (p.GetTenpaiDiscards().Find(ctrl.GetPaiAt(i)) < 0)
                {
                    CThink& think = dynamic_cast<CThink&>(p.GetThink());
                    // The action, the riichi mark and the tile are set together so that they tell
                    // one story. The common call at the end of the loop then hands them to the
                    // table.
                    think.m_nChosenAction = kThinkRiichi;
                    think.m_bRiichiChosen = 1;
                    think.m_ResultPai = ctrl.GetPaiAt(i);
                    tampered = seat;
                }
        }
        else if (seat == tampered && p.GetReachState() == kReachDeclared)
        {
            const int before = t.GetComputerFallbacks();
            ASSERT_TRUE(t.SetTurnAction(kTurnComputer, 0));
            int value = -1;
            EXPECT_EQ(kActionDiscard, t.GetTurnAction(&value));
            const CPai taken = p.GetController()->GetPaiAt(value);
            EXPECT_GE(p.GetTenpaiDiscards().Find(taken), 0) << "the declaration's discard keeps the tenpai";
            EXPECT_EQ(before + 1, t.GetComputerFallbacks());
            RecordProperty("fallback_discards", t.GetComputerFallbacks());
            std::printf("computer fallback: seat %d discarded tile kind %d instead of its refused choice\n",
                        seat, taken.GetKind());
            checked = true;
            // This decision already has its action, so the common call below must be skipped.
            continue;
        }
        ASSERT_TRUE(t.SetTurnAction(kTurnComputer, 0));
    }
    EXPECT_TRUE(checked) << "no seat reached a riichi decision";
    EXPECT_TRUE(match.GetError().empty()) << match.GetError();
}
} // namespace

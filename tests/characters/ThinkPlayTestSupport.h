/*
 * Answers the questions a thinking character asks about its own seat and the table's rules, from
 * values a test can set. Many getters return a public field that the test writes directly, while
 * others give a fixed answer. Prepare turns a 14-tile hand into the list of discards that keep
 * tenpai, with one analysed wait per tile kind, and both are then read back through the interface.
 * The table is held by reference, so the view, the riichi count and the analysis follow whatever
 * the test changes on it.
 */
#pragma once

#include "characters/ThinkPlay.h"
#include "rules/Tehai.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "ThinkTestSupport.h"

// The seat and the table's rules as the own-turn and claim decisions read them, on top of the
// reading fake of the thinking tests. Tendencies start at 0, the rules at the common ones.
namespace thinktest
{
class CFakePlay : public IThinkPlay
{
public:
    explicit CFakePlay(CFakeThinkTable& t) : table(t) {}

    const IThinkTable& GetView() const override { return table; }

    int GetRiichiPreference() const override { return riichiPreference; }
    int GetNakiTendency() const override { return naki; }
    int GetKanPreference() const override { return kanPreference; }
    int GetDefenceLevel() const override { return defenceLevel; }
    int GetDoraCallBonus() const override { return doraBonus; }
    int GetYakuhaiFirstCopyBonus(int) const override { return firstCopyBonus; }
    int GetYakuhaiLastCopyBonus(int) const override { return lastCopyBonus; }
    bool UsesOwnSettings() const override { return true; }
    int GetFirstDiscardRate(int) const override { return 0; }
    int GetDoraDiscardStat(int) const override { return 100000; }

    int GetDefenceMode() const override { return defenceMode; }
    void UpdateDefenceMode() override {}
    bool IsRonBarred() const override { return ronBarred; }
    const CTehai& GetForbiddenDiscards() const override { return forbidden; }
    const CTehai& GetTenpaiDiscards() const override { return tenpai; }
    // The map keeps ownership, so the returned pointer dies with the next Prepare. A kind that
    // Prepare did not store gives null.
    CSeatCtrlWait* GetPreparedCandidate(const CPai& tile) const override
    {
        const auto it = prepared.find(tile.GetKind());
        return it == prepared.end() ? nullptr : it->second.get();
    }

    bool IsRiichiAt1000Allowed() const override { return riichiAt1000; }
    bool IsRiichiBelow1000Allowed() const override { return riichiBelow1000; }
    int GetMinHan() const override { return minHan; }
    bool IsNotenBappu() const override { return notenBappu; }
    int GetLiveTilesLeft() const override { return liveTiles; }
    int GetWaremeSeat() const override { return 4; }
    int CountReach() const override
    {
        int n = 0;
        // Only state 2 counts as riichi, and the own seat is included: states 0, 2, 1, 2 give 2.
        for (const int r : table.riichi)
            n += r == 2 ? 1 : 0;
        return n;
    }
    bool IsFourWindsPossible() const override { return false; }
    CPai GetFirstDiscard() const override { return CPai(); }

    // The discards of the own 14-tile hand that leave it tenpai, prepared as the seat does.
    void Prepare(const CSeatCtrl& turn)
    {
        tenpai.Clear();
        prepared.clear();
        for (int i = 0; i < turn.GetPaiCount(); ++i)
        {
            const CPai tile = turn.GetPaiAt(i);
            // Equal tiles share one index from Find, so a pair is analysed once, for the copy that
            // Find reports.
            if (turn.m_Tehai.Find(tile) != i)
                continue;
            auto wait = std::make_unique<CSeatCtrlWait>(turn, i);
            wait->Analyze(table.seats[static_cast<std::size_t>(table.own)], table.ctrlTable,
                          CSeatCtrl::kAllSuits, true, false);
            // Only a shanten of exactly 0 is kept. Any other wait is still owned by the local
            // pointer and is freed here.
            if (wait->m_nShanten != 0)
                continue;
            tenpai.Append(tile);
            prepared[tile.GetKind()] = std::move(wait);
        }
    }

    // Not owned, so the table has to outlive this object.
    CFakeThinkTable& table;
    int riichiPreference = 0;
    int naki = 0;
    int kanPreference = 0;
    int defenceLevel = 0;
    int doraBonus = 0;
    int firstCopyBonus = 20;
    int lastCopyBonus = 10;
    int defenceMode = 0;
    bool ronBarred = false;
    CTehai forbidden;
    CTehai tenpai;
    std::map<int, std::unique_ptr<CSeatCtrlWait>> prepared;
    bool riichiAt1000 = false;
    bool riichiBelow1000 = false;
    int minHan = 1;
    bool notenBappu = false;
    int liveTiles = 60;
};

// Hides every copy of the tiles but `left` from the table and the hand models alike.
inline void See(CFakeThinkTable& t, std::string_view tiles, int left)
{
    for (const CPai& p : Tiles(tiles))
    {
        // The two counts change together. If only one were set, a tile could be dead for the table
        // view and still live for the hand analysis.
        t.unseen[static_cast<std::size_t>(p.GetKind())] = left;
        t.ctrlTable.pool.SetKindCount(p.GetKind(), left);
    }
}
} // namespace thinktest

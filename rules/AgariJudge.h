#pragma once

#include "rules/MentsuList.h"
#include "rules/PaiPool.h"
#include "rules/ProbLevel.h"
#include "rules/Tehai.h"
#include "rules/TehaiEval.h"
#include "rules/WinScore.h"
#include "rules/YakuContext.h"
#include "rules/YakuJudgement.h"

#include <cstdint>
#include <string>
#include <vector>

class CYakuTable;

// A finished hand and how it was won, as a table would tell it.
struct AgariSituation
{
    CTehai hand;       // the concealed tiles, the winning tile among them
    CMentsuList melds; // called melds and concealed kans
    CPai winning;
    bool tsumo = false;
    int roundWind = 0; // 0 east - 3 north
    int seatWind = 0;  // 0 the dealer
    bool riichi = false;
    bool doubleRiichi = false; // declared with the first discard (implies riichi)
    bool ippatsu = false;
    bool last = false;    // the last tile of the wall, or its discard
    bool rinshan = false; // the replacement tile of a kan
    bool chankan = false; // robbing a kan
    bool first = false;   // the first uninterrupted turn: nothing discarded or called yet
    CTehai doraIndicators;
    CTehai uraIndicators; // counted only with riichi
};

// The yaku a finished hand establishes and what they are worth.
struct AgariJudgement
{
    bool finished = false; // the tiles form a finished hand
    struct Yaku
    {
        uint8_t id;
        int han;
        int mangan;
        bool dora; // a dora-type yaku: no yaku of its own
    };
    std::vector<Yaku> yaku; // the established yaku in id order
    int han = 0;
    int fu = 0;
    int mangan = 0;           // the mangan count (4 a yakuman, 8 a double yakuman)
    int waitKind = kWaitNone; // the reading kept
    WinScore score;           // its value, fu detail included
    // Whether any yaku but the dora-type ones was established: the hand may be won.
    bool HasYaku() const;
};

// The hand analysis of a finished hand (or the tenpai hand before the winning tile) for the
// yaku estimators, standing in for a seat controller.
class CAgariHandAnalysis : public IYakuHandAnalysis
{
public:
    CAgariHandAnalysis(const CTehaiEval& eval, const CYakuLevels& levels)
        : m_Eval(eval), m_Levels(levels), m_Shanten(eval.FindLeastShanten())
    {
    }
    void Set(int waitKind, bool waiting, int tileSource, bool rinshan, int waitCount);

    const CTehaiEval& GetEval() const override { return m_Eval; }
    // The least shanten of each form over the hand's readings, as a seat controller keeps it.
    int GetShanten() const override { return m_Shanten.Least(); }
    int GetFormShanten() const override { return m_Shanten.normal; }
    int GetChiitoiShanten() const override { return m_Shanten.chiitoi; }
    int GetKokushiShanten() const override { return m_Shanten.kokushi; }
    int GetSpecialShanten() const override;
    int GetWaitCount() const override { return m_nWaitCount; }
    bool IsOpen() const override { return m_Eval.m_Naki.FindOpen() >= 0; }
    int GetWaitKind() const override { return m_nWaitKind; }
    bool IsWaiting() const override { return m_bWaiting; }
    int GetTileSource() const override { return m_nTileSource; }
    bool IsRinshan() const override { return m_bRinshan; }
    const CYakuLevels& GetYakuLevels() const override { return m_Levels; }

private:
    const CTehaiEval& m_Eval;
    const CYakuLevels& m_Levels;
    CShantenSet m_Shanten;
    int m_nWaitKind = kWaitNone;
    bool m_bWaiting = false;
    int m_nTileSource = 0;
    bool m_bRinshan = false;
    int m_nWaitCount = 0;
};

// The winner's seat as the situation describes it, at one of three moments: when it declared
// riichi, waiting just before the win, and at the win.
class CAgariSeat : public IYakuSeat
{
public:
    enum Moment
    {
        kAtRiichi,
        kBeforeWin,
        kAtWin,
    };
    CAgariSeat(const AgariSituation& s, const IYakuHandAnalysis* own, Moment moment);
    int GetSeatWind() const override { return m_S.seatWind; }
    int GetRiichiState() const override
    {
        return m_nMoment == kAtRiichi || !m_S.riichi ? kReachNone : kReachInForce;
    }
    bool IsIppatsuChance() const override { return m_S.ippatsu; }
    bool IsOpenRiichi() const override { return false; }
    int GetStyle() const override { return 0; }
    bool IsOwnTurn() const override { return m_nMoment == kAtWin && m_S.tsumo; }
    int GetKawaCount() const override { return m_nKawa; }
    CPai GetKawaPai(int i) const override;
    bool IsKawaCalled(int) const override { return false; }
    int GetRiichiPosition() const override;
    const IYakuHandAnalysis* GetController() const override { return m_Own; }

private:
    const AgariSituation& m_S;
    const IYakuHandAnalysis* m_Own;
    Moment m_nMoment;
    int m_nKawa = 0;
};

// The table around the win.
class CAgariTable : public IYakuTableState
{
public:
    CAgariTable(const AgariSituation& s, const CYakuTable& table);
    int GetRoundWind() const override { return m_S.roundWind; }
    const CYakuTable& GetYakuTable() const override { return m_Table; }
    const CPaiPool& GetUnseenPool() const override { return m_Pool; }
    int CountKan() const override;
    int GetWallRemaining() const override { return m_S.last ? 0 : 50; }
    int GetSeatCount() const override { return 4; }
    int GetRenchanCount() const override { return 0; }
    bool HasCallInHand() const override { return m_S.melds.FindOpen() >= 0; }
    int GetTurnContext() const override { return m_S.chankan ? 2 : 0; }

private:
    const AgariSituation& m_S;
    const CYakuTable& m_Table;
    CPaiPool m_Pool;
};

// Establishes the yaku of a finished hand the way play does: every reading of the hand (each
// decomposition with each wait the winning tile completes) is judged by the yaku estimators (a
// yaku counts when its estimate reaches 100) and the reading that pays most is kept. The dora
// tiles of the situation are set on the table for the judgement. The yaku's order (each after
// its base yaku) is read from the table once: its yaku must stay as they are while the judge
// is used.
class CAgariJudge
{
public:
    explicit CAgariJudge(CYakuTable& table) : m_Table(table) { BuildParentOrder(m_Order, table); }
    AgariJudgement Judge(const AgariSituation& situation);

private:
    CYakuTable& m_Table;
    YakuParentOrder m_Order;
};

// Reads a line of key=value tokens and flags (hand=, melds=, win=, by=, seat=, round=, dora=,
// ura=, riichi, double, ippatsu, last, rinshan, chankan, first) into a situation; false with
// the reason in *error.
bool ParseAgariLine(const std::string& line, AgariSituation& out, std::string* error);
// "han=N fu=N yaku=ID:HAN,..." (yakuman as ID:Y or ID:YY), or "none".
std::string FormatAgariJudgement(const AgariJudgement& judgement);

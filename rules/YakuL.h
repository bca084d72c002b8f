#pragma once

#include "rules/Yaku.h"

// Situation codes (CYakuL::m_bSituation).
enum : uint8_t
{
    kSituationNone = 0,
    kSituationFirstDraw = 1, // win on the first draw or the first discard
    kSituationIppatsu = 2,
    kSituationChankan = 3, // robbing a kan
    kSituationRenchan = 4, // consecutive dealer wins
    kSituationRiichi = 5,
    kSituationRinshan = 6, // win on the replacement tile of a kan
    kSituationShiisan = 7, // thirteen unconnected tiles on the first draw
    kSituationOpenRiichi = 8,
};

// A situational yaku: how and when the hand was won.
class CYakuL : public CNonPatternYaku
{
public:
    CYakuL() { CYakuL::Reset(); }

    using CYaku::CopyFrom;
    void CopyFrom(const CYakuL& other);
    std::unique_ptr<CYaku> Clone() const override;

    void Reset() override;
    void SetBuiltin(uint8_t id) override;

    int GetKind() const override { return kYakuKindSituation; }
    bool IsShapeFree() const override { return !m_bFirstRound; }
    bool IsHandYaku() const override { return false; }
    bool IsAllowedOpen() const override { return m_bNakiOK; }
    int GetCategory() const override { return 9; }
    int EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                      int arg = 0) const override;
    int EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat,
                            const IYakuTableState& table) const override;
    int JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table,
                     int* suit = nullptr) const override;
    bool MakeSampleHand(CTehai& hand, CTehai& setAside, CMentsuList& melds, const CYakuTable& table,
                        CPaiPool& pool, int& reason, int roundWind, int seatWind, bool fill,
                        bool quick) const override;
    // A first-go-around yaku has no value with called melds.
    uint8_t GetOpenHan(const CYakuHand* hand) const override;
    uint8_t GetRonHan(const CYakuHand* hand) const override;
    uint8_t GetRonManganCount() const override;
    // Only the situations that a sample hand can show, and never a ron-only or double-riichi
    // yaku.
    bool CheckHandCondition(bool selfDrawn, int seatWind) const override;

    bool m_bFirstRound = false;
    bool m_bNakiOK = false;
    uint8_t m_bSituation = kSituationNone;
    uint8_t m_bSituationParam = 0; // consecutive dealer wins for kSituationRenchan
    bool m_bLastPai = false;
    bool m_bRonOnly = false;
    bool m_bDouble = false;     // riichi declared with the first discard
    bool m_bRonSpecial = false; // a ron from a player not in riichi counts the next two
    uint8_t m_bRonHan = 0;
    uint8_t m_bRonMangan = 0;
    bool m_bWaitOnly = false; // an open riichi shows only the waiting part
};

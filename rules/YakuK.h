#pragma once

#include "rules/Yaku.h"
#include "rules/YakuConditions.h"

// Discard count of a nagashi-type yaku that means every discard until the wall is exhausted.
constexpr uint8_t kNagashiEveryDiscard = 255;

// A nagashi-type yaku: a condition on the player's discards.
class CYakuK : public CNonPatternYaku
{
public:
    CYakuK() { CYakuK::Reset(); }

    using CYaku::CopyFrom;
    void CopyFrom(const CYakuK& other);
    std::unique_ptr<CYaku> Clone() const override;

    void Reset() override;
    void SetBuiltin(uint8_t id) override;

    int GetKind() const override { return kYakuKindNagashi; }
    bool IsShapeFree() const override { return true; }
    bool IsHandYaku() const override { return false; }
    bool IsAllowedOpen() const override { return true; }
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

    CYakuPaiCond m_PaiCond; // the tiles that count as matching discards
    uint8_t m_bDiscardCount = 0;
    bool m_bNoBreak = false;        // a non-matching discard before the count is reached breaks it
    bool m_bNoCalled = false;       // a matching discard that another player called breaks it
    bool m_bNoDiscardCheck = false; // the estimate does not look at the discards
};

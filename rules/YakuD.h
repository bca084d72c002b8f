#pragma once

#include "rules/Pai.h"
#include "rules/PaiCount.h"
#include "rules/Tehai.h"
#include "rules/Yaku.h"

#include <array>

class CMentsuForm;

// A dora-type yaku: one han per counted tile. During a hand the yaku table adds the current
// dora tiles to every enabled definition of this kind.
class CYakuD : public CNonPatternYaku
{
public:
    static constexpr int kMaxAkaPai = 4;

    CYakuD() { CYakuD::Reset(); }

    using CYaku::CopyFrom;
    void CopyFrom(const CYakuD& other);
    std::unique_ptr<CYaku> Clone() const override;

    void Reset() override;
    void SetBuiltin(uint8_t id) override;

    int GetKind() const override { return kYakuKindDora; }
    bool IsShapeFree() const override { return true; }
    bool IsHandYaku() const override { return true; }
    bool IsAllowedOpen() const override { return true; }
    int GetCategory() const override { return 8; }
    int EstimateLevel(const IYakuHandAnalysis& hand, const IYakuSeat& seat, const IYakuTableState& table,
                      int arg = 0) const override;
    int EstimateLevelBySeat(const CTehai& tiles, const IYakuSeat& seat,
                            const IYakuTableState& table) const override;
    int JudgePercent(const CTehai& tiles, const IYakuSeat& seat, const IYakuTableState& table,
                     int* suit = nullptr) const override;
    bool MakeSampleHand(CTehai& hand, CTehai& setAside, CMentsuList& melds, const CYakuTable& table,
                        CPaiPool& pool, int& reason, int roundWind, int seatWind, bool fill,
                        bool quick) const override;
    // The number of dora in the hand; with no hand 0 (closed, ron) or the stored han (open).
    uint8_t GetHanFor(const CYakuHand* hand) const override;
    uint8_t GetRonHan(const CYakuHand* hand) const override;
    uint8_t GetOpenHan(const CYakuHand* hand) const override;

    // Forgets the dora tiles of the hand.
    void ClearDoraPai();
    // Adds one dora tile (the dora itself, not its indicator). A tile that is dora twice
    // counts twice; the list keeps at most 14 tiles.
    void AddDoraPai(const CPai& tile);
    bool IsDoraPai(const CPai& tile) const;
    // How many times a kind is dora (0-4).
    int GetDoraMultiplicity(const CPai& tile) const;
    // Dora of a meld's tiles: each tile of a sequence, three times a triplet's, four times a
    // quad's.
    int CountMentsuDora(const CMentsuForm& meld) const;
    // Dora and red tiles of called melds.
    int CountMentsuListDora(const CMentsuList& melds) const;
    // 0 for a dora; 3 for an honour that is not one; else 1 when the number one away is a dora,
    // 2 when the number two away is, else 3.
    int GetDoraDistance(const CPai& tile) const;
    // Its dora tiles over the wanted counts.
    void MergeMasks(CPaiCounts& wanted, CPaiMask& rejected, const CTehaiEval& hand, int roundWind,
                    int seatWind) const override;
    // Dora and red tiles of a whole hand.
    int CountHandDora(const CYakuHand& hand) const;

    bool m_bDora = false;
    bool m_bUraDora = false;
    bool m_bKanDora = false;
    bool m_bKanUraDora = false;
    bool m_bAkaPai = false;
    CPaiCounts m_DoraCount;   // per suit; a tile that is dora twice sits in two layers
    CTehai m_DoraList;        // the dora tiles in the order added
    uint16_t m_wAkaCount = 0; // red tiles chosen (0-4)
    std::array<CPai, kMaxAkaPai> m_AkaPai;
};

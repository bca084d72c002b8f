#pragma once

#include "rules/PaiExArray.h"
#include "rules/SeatCtrl.h"
#include "rules/WinScore.h"

class CMentsu;

// The seat controller of a hand on its own turn: 14 tiles counting called melds, after a draw,
// a replacement draw after a kan, a call, or the dealer's deal. It knows where its last tile
// came from, decides the shape of a winning wait, lists the kans the seat may declare, computes
// the fu of a complete hand and answers the own-turn questions: riichi, tsumo, the
// nine-terminals abort.
class CSeatCtrlTurn : public CSeatCtrl
{
public:
    static constexpr std::size_t kFlatSize = 11616;
    static constexpr int kKanSlots = 3;
    // Where the last tile came from.
    static constexpr int kSourceNone = 0;
    static constexpr int kSourceDrawn = 1;
    static constexpr int kSourceDiscard = 2;
    // Kan candidate types.
    static constexpr int kKanConcealed = 0;
    static constexpr int kKanAdded = 1;

    CSeatCtrlTurn();
    // `src`'s 13 tiles plus the tile: drawn (or from the dead wall with `rinshan`), or taken
    // from a discard. The wait shape comes from src's wait record of the tile when src is
    // tenpai. Not analysed yet.
    CSeatCtrlTurn(const CSeatCtrl& src, const CPai& tile, bool fromDiscard, bool rinshan);
    // The hand after a chi or pon: the meld's hand tiles leave the hand, the meld joins the
    // called melds, and the called tile is kept as the added tile. Not analysed yet.
    CSeatCtrlTurn(const CSeatCtrl& src, const CMentsu& meld);
    CSeatCtrlTurn(const CSeatCtrlTurn&) = default;
    CSeatCtrlTurn& operator=(const CSeatCtrlTurn&) = default;
    ~CSeatCtrlTurn() override = default;

    std::unique_ptr<CSeatCtrl> Clone() const override;
    bool IsWaiting() const override { return false; }
    void CopyTurnFields(const CSeatCtrl& other) override;

    // The base analysis, then with `winFlag` and a finished hand the judgement of the win (the
    // reading that pays most is kept), then the kan candidates.
    void Analyze(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int suit, bool winFlag,
                 bool evalFlag) override;
    // -1 with four called melds and a pair.
    int GetFormShanten() const override;
    // -1 when the special form is complete with exactly one pair, else 13.
    int GetSpecialShanten() const override;
    void RemovePai(const CPai& tile) override;
    int CalcFu(const CYakuTable& yakuTable, int prevailingWind, int seatWind) const override;
    WinFu GetFuDetail(const CYakuTable& yakuTable, int prevailingWind, int seatWind) const override;
    // Judges the finished hand as a win from where its added tile came: every reading of it
    // (decomposition and wait) has its yaku established from `base` (quickly with `quick`, see
    // EvaluateYakuStates) and is valued; the reading that pays most is installed in this
    // controller with its levels and wait shape. An unfinished hand answers an unfinished
    // score and is left as it was.
    WinScore JudgeWin(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, const CYakuLevels& base,
                      bool quick);
    bool HasKanCandidate() const override { return GetKanCandidateCount() > 0; }
    // Closed, and complete or tenpai with a discard that keeps it so. Wall and points are the
    // caller's concern.
    bool CanRiichi(const ISeatCtrlSeat& seat) const override;
    // Whether the added tile may be declared a self-drawn win with at least minHan (reason
    // 59-61 in *whyNot when it completes the hand but may not).
    bool CanTsumo(int minHan, const ISeatCtrlTable& table, int* whyNot) const override;
    bool CanMinkan(const CPai&) const override { return false; }
    bool CanPon(const CPai&) const override { return false; }
    bool CanChi(const CPai&) const override { return false; }
    // No win on a discard while holding 14 tiles.
    int CheckRon(int, const CPai&, int, const ISeatCtrlSeat&, const ISeatCtrlTable&, int*) const override
    {
        return 1;
    }

    // Appends the drawn (or replacement) tile; it becomes the added tile.
    void AddDrawnPai(const CPai& tile);
    void AddRinshanPai(const CPai& tile);
    // A called meld: its hand tiles leave the hand (by exact code with `exactCodes`), the meld
    // joins the called melds; the hand is open and its last tile came from another seat.
    void AddMeld(const CMentsu& meld, bool exactCodes);
    // Makes a concealed kan of the tile's four copies, or adds the tile to the pon of its kind.
    void DeclareAnkan(const CPai& tile);
    void DeclareKakan(const CPai& tile);

    int GetKanCandidateCount() const { return m_KanCand.GetCount(); }
    CPaiEx GetKanCandidate(int i) const;
    // More than 8 different terminal and honour kinds in the hand.
    bool CanAbortNineTerminals() const;

    // The base state, then tile source, rinshan flag, the reserved int, the kan candidates (a
    // count and three fixed slots) and the added tile (11,616 bytes).
    void SaveState(platform::CByteWriter& w) const;
    bool LoadState(platform::CByteReader& r);

    int GetTileSource() const override { return m_nTileSource; }
    bool IsRinshan() const override { return m_nRinshan != 0; }
    CPai GetAddedPai() const { return m_AddedPai; }

    int32_t m_nTileSource = kSourceNone;
    int32_t m_nRinshan = 0;
    int32_t m_nTurnReserved = 0;
    CPaiExArray m_KanCand;
    CPai m_AddedPai;

private:
    class CWinReadingJudge;

    void ListKanCandidates(const ISeatCtrlSeat& seat);
    // Blanks the first copy of the tile (by exact code when asked and found) and answers its
    // code; the gaps are closed by the caller.
    CPai BlankOne(const CPai& tile, bool exact);
};

#pragma once

#include "rules/SeatCtrl.h"

// The seat controller of a hand of 13 tiles counting called melds: every seat between its
// discard and its next draw. It lists the wait tiles and evaluates each as a possible win (han,
// fu, limit and wait shape, by ron and by self-draw), and answers the claims the other seats'
// discards allow: ron, pon, chi and open kan.
class CSeatCtrlWait : public CSeatCtrl
{
public:
    static constexpr std::size_t kFlatSize = CSeatCtrl::kFlatSize;

    CSeatCtrlWait() = default;
    // A copy of src without hand tile `index` (-1: all its tiles, for a hand that already has
    // 13). Not analysed yet.
    CSeatCtrlWait(const CSeatCtrl& src, int index);
    CSeatCtrlWait(const CSeatCtrlWait&) = default;
    CSeatCtrlWait& operator=(const CSeatCtrlWait&) = default;
    ~CSeatCtrlWait() override = default;

    std::unique_ptr<CSeatCtrl> Clone() const override;
    bool IsWaiting() const override { return true; }

    // The base analysis, the waits, and with `evaluateWaits` the win that each wait makes.
    // Without the karaten rule a tenpai hand whose every wait is already visible is not tenpai.
    void Analyze(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int suit, bool evaluateWaits,
                 bool evalFlag) override;
    // The base estimate plus the live waits of a tenpai hand.
    void EstimateValue(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table) override;
    void RemovePai(const CPai&) override {}
    int CalcFu(const CYakuTable&, int, int) const override { return 0; }
    bool HasKanCandidate() const override { return false; }
    bool CanRiichi(const ISeatCtrlSeat&) const override { return false; }
    bool CanTsumo(int, const ISeatCtrlTable&, int*) const override { return false; }
    // Three or more copies of the kind held.
    bool CanMinkan(const CPai& tile) const override;
    // Two or more copies.
    bool CanPon(const CPai& tile) const override;
    // One of the three chi shapes of the tile is held.
    bool CanChi(const CPai& tile) const override;
    int CheckRon(int kind, const CPai& tile, int minHan, const ISeatCtrlSeat& seat,
                 const ISeatCtrlTable& table, int* whyNot) const override;

    // Fills the wait records and the wait kind from the stored shanten values.
    void ListWaits();
    // The wait test with the stored shanten values; the shape goes to *shape.
    bool IsWaitPai(const CPai& tile, int* shape) const;
    // 0 unless tenpai; else the unseen copies of every wait tile.
    int CountLiveWaits(const ISeatCtrlTable& table) const;
    // The sequence in which the tile sits at position `i` (0 lowest) is held but for the tile.
    bool CanChiShape(const CPai& tile, int i) const;
    // Takes three copies of the kind out of the hand (before an open kan on a discard).
    void RemoveTriplet(const CPai& tile);

    // The base state (11,572 bytes).
    void SaveState(platform::CByteWriter& w) const { SaveBase(w); }
    bool LoadState(platform::CByteReader& r) { return LoadBase(r); }

private:
    void EvaluateWaits(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table);
};

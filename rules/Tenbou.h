#pragma once

#include <array>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// Denominations of the point sticks, by index.
constexpr int kTenbouUnits = 4;
constexpr int kTenbou100 = 0;
constexpr int kTenbou1000 = 1;
constexpr int kTenbou5000 = 2;
constexpr int kTenbou10000 = 3;

// A wallet of point sticks. Row 0 holds the sticks themselves; row 1, the
// change row, is a balance in denomination form: positive when the wallet is
// owed points, negative when it owes points it could not pay in sticks. Points
// only ever move between wallets as sticks or as change-row units, so the sum
// of all wallets' totals never changes.
class CTenbou
{
public:
    static constexpr int kFlatSize = 32;
    // A loaded record's counts must stay within this bound so that every total
    // fits comfortably in 32 bits (no game comes near it).
    static constexpr int32_t kMaxFlatCount = 10000;

    static int GetUnitValue(int unit);

    // Reading.
    int GetCount(int unit) const;
    int GetChangeCount(int unit) const;
    int GetUnitCount(int unit) const { return GetCount(unit) + GetChangeCount(unit); }
    int GetTotal() const { return GetStickValue() + GetChangeValue(); }
    int GetStickValue() const;
    int GetChangeValue() const;
    // Both rows' value of the denominations below the given one.
    int GetValueBelow(int unit) const;
    int GetStickValueInDebt() const { return GetChangeValue() < 0 ? GetStickValue() : 0; }
    bool HasTotal(int amount) const { return GetTotal() >= amount; }
    // Sticks of the unit plus the change value in that unit reach n.
    bool HasUnits(int unit, int n) const;

    // One wallet.
    void Clear();
    void ClearChange(); // not normalized
    void SetCount(int unit, int n);
    void SetChangeCount(int unit, int n);
    void AddCount(int unit, int n);
    void AddChangeCount(int unit, int n);
    void SubCount(int unit, int n);
    void SubChangeCount(int unit, int n);
    // Re-splits the change value from the largest denomination down, each count
    // truncated toward zero (-2300 becomes -2 x 1000 and -3 x 100).
    void Normalize();
    // Clears the wallet and splits the amount into sticks or into change.
    void SetFromAmount(int amount, bool intoSticks);
    // Moves up to amount's worth of sticks, largest first, into the change row
    // of the same denomination; answers the part not covered. Not normalized.
    int MoveSticksToChange(int amount);
    // The starting sticks for a starting score: one 10000, one or two 5000,
    // the rest in 1000 and 100 sticks (25000: 1, 2, 4, 10).
    void InitForTotal(int total);

    // Between wallets.
    void Add(const CTenbou& other);
    void Subtract(const CTenbou& other);
    // Chooses what this wallet hands over for the amount, without changing it.
    // Answers the change due back (positive), 0 when exact, or the shortfall
    // (negative).
    int MakeChange(CTenbou& out, int amount) const;
    bool PaysExactly(int amount) const;
    // The denomination (1-3) of the stick the payment would have to break to
    // pay the amount exactly; 4 when none.
    int GetNeededUnit(int amount) const;
    // This wallet can pay one stick of the unit (1-3) exactly from smaller
    // denominations.
    bool CanBreak(int unit) const;
    // Changes one of this wallet's sticks of the unit with the giver, who pays
    // its value in smaller denominations.
    bool BreakStick(CTenbou& giver, int unit);
    // Moves n units of a denomination to the receiver: as sticks first, or as
    // change first; what cannot be paid either way becomes a debt.
    void PaySticks(CTenbou& receiver, int unit, int n, bool sticksFirst);
    // Pays this wallet's debt to another wallet that is owed points, out of
    // this wallet's sticks, when both sides can pay exactly.
    bool SettleDebt(CTenbou& other);

    // The 32-byte record: the four stick counts, then the four change counts.
    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses a record whose counts lie beyond kMaxFlatCount; the wallet is
    // unchanged then.
    bool LoadFlat(platform::CByteReader& in);

    bool operator==(const CTenbou& other) const = default;

private:
    static bool IsUnit(int unit) { return unit >= 0 && unit < kTenbouUnits; }
    void SplitIntoRow(int row, int amount);
    // This wallet with every count of the unit and above dropped.
    CTenbou Below(int unit) const;

    std::array<std::array<int32_t, kTenbouUnits>, 2> m_nCount{};
};

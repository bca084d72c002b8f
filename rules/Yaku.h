#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTehai;
class CMentsuList;

// Yaku ids are one byte: 0-55 built in, 56-254 made by the user, 255 none.
constexpr int kYakuSlots = 255;
constexpr int kBuiltinYakuCount = 56;
constexpr uint8_t kNoYaku = 255;

// The four kinds of definition (CYaku::GetKind).
enum : int
{
    kYakuKindPattern = 0,   // CYakuN: the hand's tiles and melds
    kYakuKindNagashi = 1,   // CYakuK: the player's discards
    kYakuKindSituation = 2, // CYakuL: how and when the hand was won
    kYakuKindDora = 3,      // CYakuD: counted tiles
};

// Dealer conditions (CYaku::m_bOyaCond).
enum : uint8_t
{
    kOyaCondBoth = 0,
    kOyaCondDealerOnly = 1,
    kOyaCondNonDealerOnly = 2,
};

// The parts of a hand that a yaku's han can be counted from: its concealed tiles and its
// called melds. Only the dora-type yaku read them; the others answer their stored han.
struct CYakuHand
{
    const CTehai& m_Tehai;
    const CMentsuList& m_Naki;
};

// One yaku definition. Every yaku, built in or made by the user, is one of the four kinds
// below and differs from the others only in the values of these members; the yaku table owns
// the definitions by id.
class CYaku
{
public:
    virtual ~CYaku() = default;

    // A new empty definition of a kind (kYakuKind*); null for any other value.
    static std::unique_ptr<CYaku> Create(int kind);
    // A new definition of the same kind holding a deep copy of this one.
    virtual std::unique_ptr<CYaku> Clone() const = 0;

    // The empty definition of the kind: id 255, no name, no base yaku, nothing exclusive.
    virtual void Reset();
    // Fills the built-in definition of an id of this kind; any other id leaves it untouched.
    virtual void SetBuiltin(uint8_t id) = 0;

    // Copies the common part: id, name, the one-byte members from han to the complete-win
    // flag, and the exclusive list.
    void CopyFrom(const CYaku& other);

    virtual int GetKind() const = 0;
    // Whether the yaku does not depend on the shape of the hand.
    virtual bool IsShapeFree() const = 0;
    // Whether the yaku is counted from the tiles of the hand.
    virtual bool IsHandYaku() const = 0;
    virtual bool IsAllowedOpen() const = 0;
    // Hand-building category read by the computer players (0 simples ... 8 dora, 9 other).
    virtual int GetCategory() const = 0;

    // Han of a closed hand; han with called melds; han on a ron from a player not in riichi.
    // A null hand means none is given.
    virtual uint8_t GetHanFor(const CYakuHand* hand) const;
    virtual uint8_t GetHan() const;
    virtual uint8_t GetOpenHan(const CYakuHand* hand) const;
    virtual uint8_t GetRonHan(const CYakuHand* hand) const;
    virtual uint8_t GetRonManganCount() const;

    // The value by which conflicting yaku are weighed: han plus two per mangan count; 0 for a
    // yaku that has no value with called melds when open is set.
    int GetValue(bool open) const;

    bool IsHaitaYaku(uint8_t id) const;
    // Appends an id to the exclusive list.
    void AddHaitaYaku(uint8_t id);
    int GetHaitaCount() const { return static_cast<int>(m_HaitaYaku.size()); }

    uint8_t m_bID = kNoYaku;
    std::string m_strName; // UTF-8
    uint8_t m_bHan = 0;
    uint8_t m_bFu = 0;     // fixed fu of a winning hand with this yaku; 0 = the hand's own fu
    uint8_t m_bMangan = 0; // mangan count: 0 by han, 1 mangan, 4 yakuman, 8 double yakuman
    bool m_bTsumoOnly = false;
    bool m_bAnkanChankan = false;
    uint8_t m_bOyaCond = kOyaCondBoth;
    bool m_bKihonCond = false;
    uint8_t m_bKihonYaku = kNoYaku; // base yaku; never counted together with this one
    bool m_bCompleteAgari = false;
    std::vector<uint8_t> m_HaitaYaku; // exclusive yaku: never counted together with this one

protected:
    CYaku() = default;
    CYaku(const CYaku&) = default;
    CYaku& operator=(const CYaku&) = default;
};

// The kind of each built-in id 0-55 (pattern, nagashi-type, situational or dora-type); -1 for
// ids without a built-in definition. The kind cannot be told from the id range alone.
int GetBuiltinYakuKind(uint8_t id);

/*
 * Classifies a tile by arithmetic on its kind, so the red flag plays no part. The predicates build
 * on the suit and the number index, and the Match methods translate condition codes into those
 * predicates or into ranges of the number. SetNextDora is the one method here that changes the
 * tile.
 */
#include "rules/Pai.h"

#include "rules/MentsuForm.h"

bool CPai::IsYaochu() const
{
    if (IsHonour())
        return true;
    const int n = GetNumber();
    return n == 0 || n == 8;
}

bool CPai::IsChantaPai() const
{
    if (IsHonour())
        return true;
    const int n = GetNumber();
    // Tiles 1-3 and 7-9, the ones that fit into 1-2-3 or 7-8-9.
    return n < 3 || n > 5;
}

bool CPai::IsWind(int wind) const { return IsHonour() && GetNumber() == wind; }

bool CPai::IsAnyWind() const { return IsHonour() && GetNumber() <= kHonourNorth; }

// The upper bound keeps out the no-tile code: 34 gives suit 3 and number 7.
bool CPai::IsDragon() const { return IsHonour() && GetNumber() >= kHonourWhite && GetNumber() <= kHonourRed; }

bool CPai::IsYakuhai(int windA, int windB) const { return IsDragon() || IsWind(windA) || IsWind(windB); }

uint8_t CPai::GetCenterWeight(int windA, int windB) const
{
    if (IsHonour())
        return IsYakuhai(windA, windB) ? 0 : 1;
    const int n = GetNumber();
    // Distance from the 5, whose index is 4. Tile 8 has n = 7, so distance 3 and weight 3.
    const int distance = n < 4 ? 4 - n : n - 4;
    return static_cast<uint8_t>(6 - distance);
}

void CPai::SetNextDora()
{
    const int kind = GetKind();
    const int suit = kind / 9;
    const int n = kind % 9;
    // Each group wraps within itself. Red has n = 6, which gives 27 + 4 + 3 % 3 = 31, white.
    int next;
    if (suit < kSuitJihai)
        next = suit * 9 + (n + 1) % 9;
    else if (n <= kHonourNorth)
        next = 27 + (n + 1) % 4;
    else
        next = 27 + kHonourWhite + (n - kHonourWhite + 1) % 3;
    m_code = static_cast<uint8_t>(next);
}

bool CPai::MatchTileCond(int condition) const
{
    switch (condition)
    {
    case kTileCondAny:
        return true;
    case kTileCondNumber:
        return IsNumberTile();
    case kTileCondHonour:
        return IsHonour();
    case kTileCondSimple:
        return IsNumberTile() && !IsYaochu();
    case kTileCondTerminal:
        return IsNumberTile() && IsYaochu();
    case kTileCondYaochu:
        return IsYaochu();
    default:
        return false;
    }
}

bool CPai::MatchRunCond(int condition) const
{
    const int n = GetNumber();
    switch (condition)
    {
    case kRunCondTerminal:
        return n == 0 || n == 6;
    case kRunCondSimple:
        return n >= 1 && n <= 5;
    // Covers kRunCondAny. An unknown condition passes here but fails in MatchTileCond.
    default:
        return true;
    }
}

bool CPai::MatchMeldCond(int blockKind, int condition) const
{
    // The block kind decides how the number is read: condition 1 asks for a number tile in a
    // triplet but for a start at 1 or 7 in a sequence.
    switch (blockKind)
    {
    case kFormKoutsu: // triplet
    case kFormKantsu: // quad
    case kFormToitsu: // pair
    case kFormAtama:  // pair of a complete hand
        return MatchTileCond(condition);
    default:
        return MatchRunCond(condition);
    }
}

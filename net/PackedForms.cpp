/*
 * Converts the table view records to and from byte forms with fixed offsets. Each Pack function
 * and its Unpack partner share one layout that is written out in both, so a change to an offset or
 * a bit must be made on both sides. The unpackers check counts before using them to walk a list
 * and return nullopt at the first value out of range, so a caller gets a whole record or none.
 * Some values are not sent but rebuilt, such as the tiles of a meld.
 */
#include "net/PackedForms.h"

#include "rules/MentsuForm.h"
#include "rules/Pai.h"

#include <algorithm>

namespace
{
constexpr uint8_t kNoTile = static_cast<uint8_t>(kNoPaiKind);
constexpr uint8_t kEmptyPlace = 0xFF;

// Keeps the low eight bits, so -1 travels as 0xFF. The unpackers turn it back through int8_t or,
// for the order of a hand, through kEmptyPlace.
uint8_t Byte(int32_t value)
{
    return static_cast<uint8_t>(value);
}

// kNoPaiKind itself passes, because it marks a place without a tile and the packers write it.
bool IsTile(int kind)
{
    return kind >= 0 && kind <= kNoPaiKind;
}

// The tiles of a meld as the display copy holds them: a sequence runs up
// from its first tile, a triplet or quad repeats it.
void FillMeldTiles(MeldCopy& meld, uint8_t redBits)
{
    const int tiles = meld.kind == kFormKantsu ? 4 : 3;
    for (int t = 0; t < 4; ++t)
    {
        auto& tile = meld.tiles[static_cast<std::size_t>(t)];
        if (t >= tiles)
        {
            tile = kNoPaiKind;
            continue;
        }
        tile = meld.keyKind + (meld.kind == kFormShuntsu ? t : 0);
        // Bit 0x80 belongs to the first tile, 0x40 to the second and so on. A sequence from kind 3
        // with red bits 0x40 gives 3, 4 with the red flag, 5 and an empty fourth place.
        if (redBits & (0x80 >> t))
            tile |= kPaiRedFlag;
    }
}

// Kinds below 27 form suits of nine. Key 6 runs 6, 7, 8 and ends its suit, while key 7 would reach
// 9, the first kind of the next suit. Kinds from 27 up form no sequence.
bool IsMeldStart(int kind, int key)
{
    if (key < 0 || key >= kNoPaiKind)
        return false;
    // A sequence starts at 1-7 of a suit.
    return kind != kFormShuntsu || (key < 27 && key % 9 <= 6);
}
} // namespace

// Byte 0 is the count, byte 1 the drawn index, bytes 2-15 the tiles and bytes 16-29 the order.
void PackHand(const HandCopy& hand, std::span<uint8_t, kHandFormSize> out)
{
    out[0] = Byte(hand.count);
    out[1] = Byte(hand.drawn);
    for (int i = 0; i < HandCopy::kTiles; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        // The low seven bits hold the kind and the top bit the red mark. Entries past the count
        // are sent as kNoTile, whatever the record still holds there.
        out[2 + at] = i < hand.count ? Byte((hand.kind[at] & 0x7F) | (hand.red[at] ? 0x80 : 0)) : kNoTile;
        out[16 + at] = Byte(hand.order[at]);
    }
}

std::optional<HandCopy> UnpackHand(std::span<const uint8_t, kHandFormSize> in)
{
    HandCopy hand;
    hand.count = in[0];
    // The signed cast turns 0xFF back into -1, the lowest value the check below lets through.
    hand.drawn = static_cast<int8_t>(in[1]);
    if (hand.count > HandCopy::kTiles || hand.drawn < -1 || hand.drawn >= HandCopy::kTiles)
        return std::nullopt;
    for (int i = 0; i < HandCopy::kTiles; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        const int kind = in[2 + at] & 0x7F;
        // Places past the count are checked too, although their kind is then replaced by 0.
        if (!IsTile(kind))
            return std::nullopt;
        hand.kind[at] = i < hand.count ? kind : 0;
        hand.red[at] = i < hand.count && (in[2 + at] & 0x80) ? 1 : 0;
        // An empty place travels as 0xFF; a place is an entry index 0-13.
        const uint8_t place = in[16 + at];
        if (place != kEmptyPlace && place >= HandCopy::kTiles)
            return std::nullopt;
        hand.order[at] = place == kEmptyPlace ? -1 : place;
    }
    return hand;
}

void PackMelds(const MeldsCopy& melds, std::span<uint8_t, kMeldFormSize> out)
{
    // Four melds fill the form exactly, 1 + 4 x 4 = 17 bytes, so the clamp keeps the writes inside
    // it.
    const int count = std::clamp(melds.count, 0, 4);
    out[0] = Byte(count);
    for (int i = 0; i < count; ++i)
    {
        const MeldCopy& meld = melds.meld[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(1 + 4 * i);
        // The low three bits take the kind less one, 0x08 means open, and the high four bits mark
        // red tiles. An open meld of kind 2 whose second tile is red gives 0x01 | 0x40 | 0x08 =
        // 0x49.
        uint8_t flags = Byte(std::clamp(meld.kind, 1, 3) - 1);
        for (int t = 0; t < 4; ++t)
            if (meld.tiles[static_cast<std::size_t>(t)] != kNoPaiKind &&
                (meld.tiles[static_cast<std::size_t>(t)] & kPaiRedFlag))
                flags |= static_cast<uint8_t>(0x80 >> t);
        if (meld.open)
            flags |= 0x08;
        out[at] = Byte(meld.keyKind);
        out[at + 1] = flags;
        out[at + 2] = Byte(meld.from);
        out[at + 3] = Byte(meld.calledPlace);
    }
}

// Only the melds counted are read, since PackMelds leaves the bytes after them as they were. A
// count above 4 is refused here, not clamped as in packing.
std::optional<MeldsCopy> UnpackMelds(std::span<const uint8_t, kMeldFormSize> in)
{
    MeldsCopy melds;
    melds.count = in[0];
    if (melds.count > 4)
        return std::nullopt;
    for (int i = 0; i < melds.count; ++i)
    {
        MeldCopy& meld = melds.meld[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(1 + 4 * i);
        const uint8_t flags = in[at + 1];
        const int kind = flags & 0x07;
        // The master writes kinds 0-2 (sequence, triplet, quad) only.
        if (kind > 2)
            return std::nullopt;
        meld.kind = kind + 1;
        meld.keyKind = in[at];
        meld.open = (flags & 0x08) ? 1 : 0;
        meld.from = in[at + 2];
        meld.calledPlace = in[at + 3];
        // This must come before the tiles are filled in: FillMeldTiles adds up to 2 to the key and
        // does not check where that ends.
        if (!IsMeldStart(meld.kind, meld.keyKind) || meld.from > 4 || meld.calledPlace > 3)
            return std::nullopt;
        FillMeldTiles(meld, flags & 0xF0);
    }
    return melds;
}

void PackRiver(const RiverCopy& river, std::span<uint8_t, kRiverFormSize> out)
{
    // Entries take two bytes each from byte 1, and the riichi index sits at byte 73. That leaves
    // room for (73 - 1) / 2 = 36 entries; a larger kEntries would run into the index.
    out[0] = Byte(river.count);
    for (int i = 0; i < RiverCopy::kEntries; ++i)
    {
        const RiverEntryCopy& entry = river.entry[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(1 + 2 * i);
        out[at] = Byte(entry.kind);
        out[at + 1] = Byte((entry.red ? 1 : 0) | (entry.called ? 2 : 0));
    }
    out[73] = Byte(river.riichiIndex);
}

std::optional<RiverCopy> UnpackRiver(std::span<const uint8_t, kRiverFormSize> in)
{
    RiverCopy river;
    river.count = in[0];
    river.riichiIndex = static_cast<int8_t>(in[73]);
    if (river.count > RiverCopy::kEntries || river.riichiIndex < -1 || river.riichiIndex >= RiverCopy::kEntries)
        return std::nullopt;
    // All entries are read and checked, also those past the count, because PackRiver writes them
    // all.
    for (int i = 0; i < RiverCopy::kEntries; ++i)
    {
        RiverEntryCopy& entry = river.entry[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(1 + 2 * i);
        if (!IsTile(in[at]))
            return std::nullopt;
        entry.kind = in[at];
        entry.red = in[at + 1] & 1;
        entry.called = (in[at + 1] >> 1) & 1;
    }
    return river;
}

void PackWall(const WallCopy& wall, std::span<uint8_t, kWallFormSize> out)
{
    out[0] = Byte(wall.present);
    out[1] = Byte(wall.remaining);
    out[2] = Byte(wall.tail);
    out[3] = Byte(wall.rinshanDrawn);
    out[4] = Byte(wall.live);
    // Each open flag becomes the bit of its index: flags 0 and 2 give 0x05. The unpacker accepts
    // values up to 0x1F, that is, five flags.
    uint8_t open = 0;
    for (std::size_t i = 0; i < wall.doraOpen.size(); ++i)
        if (wall.doraOpen[i])
            open |= static_cast<uint8_t>(1u << i);
    out[5] = open;
    for (std::size_t j = 0; j < wall.place.size(); ++j)
    {
        const auto& place = wall.place[j];
        // Six bits hold the tile and the two top bits a flag each, so one byte serves a place and
        // 6 + 136 = 142 bytes the whole wall. Tile 4 with the first flag set is 0x44.
        out[6 + j] = static_cast<uint8_t>((place[0] & 0x3F) | (place[1] ? 0x40 : 0) | (place[2] ? 0x80 : 0));
    }
}

std::optional<WallCopy> UnpackWall(std::span<const uint8_t, kWallFormSize> in)
{
    constexpr int kPlaces = 136;
    WallCopy wall;
    wall.present = in[0];
    wall.remaining = in[1];
    wall.tail = in[2];
    wall.rinshanDrawn = in[3];
    wall.live = in[4];
    // Upper limits are enough, as the values come from unsigned bytes: a -1 on the sending side
    // arrives as 255 and is refused.
    if (wall.present > 1 || wall.remaining > kPlaces || wall.tail > kPlaces || wall.rinshanDrawn > kPlaces ||
        wall.live > kPlaces || in[5] > 0x1F)
        return std::nullopt;
    for (std::size_t i = 0; i < wall.doraOpen.size(); ++i)
        wall.doraOpen[i] = (in[5] >> i) & 1;
    for (std::size_t j = 0; j < wall.place.size(); ++j)
    {
        const uint8_t b = in[6 + j];
        if (!IsTile(b & 0x3F))
            return std::nullopt;
        wall.place[j] = {static_cast<uint8_t>(b & 0x3F), static_cast<uint8_t>((b >> 6) & 1),
                         static_cast<uint8_t>(b >> 7)};
    }
    return wall;
}

bool PackActions(const SelectableActions& actions, std::span<uint8_t, kActionFormSize> out)
{
    // All lengths are checked before the first write, so a refusal leaves the buffer untouched.
    if (actions.listA.size() > SelectableActions::kMaxA || actions.listB.size() > SelectableActions::kMaxB ||
        actions.listC.size() > SelectableActions::kMaxC)
        return false;
    for (const auto& entry : actions.listB)
        if (entry.data.size() > SelectableActions::kMaxBData)
            return false;
    // Short lists leave gaps in the form. Clearing it first keeps old buffer contents out of them
    // and makes equal actions give equal bytes.
    std::fill(out.begin(), out.end(), uint8_t{0});
    out[0] = actions.first;
    for (std::size_t i = 0; i < 4; ++i)
        out[1 + i] = actions.values[i];
    out[5] = static_cast<uint8_t>(actions.listA.size());
    std::copy(actions.listA.begin(), actions.listA.end(), out.begin() + 6);
    out[20] = static_cast<uint8_t>(actions.listB.size());
    for (std::size_t k = 0; k < actions.listB.size(); ++k)
    {
        const auto& entry = actions.listB[k];
        // A slot is 15 bytes: kind, length and 13 of data. Fourteen slots fill bytes 21-230, so
        // the count of list C follows at 231 and its four entries end at 235, the last byte.
        const std::size_t at = 21 + 15 * k;
        out[at] = entry.kind;
        out[at + 1] = static_cast<uint8_t>(entry.data.size());
        std::copy(entry.data.begin(), entry.data.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 2));
    }
    out[231] = static_cast<uint8_t>(actions.listC.size());
    for (std::size_t k = 0; k < actions.listC.size(); ++k)
        out[232 + k] = static_cast<uint8_t>((actions.listC[k].tile & 0x7F) | (actions.listC[k].flag ? 0x80 : 0));
    return true;
}

std::optional<SelectableActions> UnpackActions(std::span<const uint8_t, kActionFormSize> in)
{
    SelectableActions actions;
    const std::size_t countA = in[5];
    const std::size_t countB = in[20];
    const std::size_t countC = in[231];
    // The counts set how far the loops below read, so they are checked first; with at most 14
    // entries in list B the last slot starts at 21 + 15 x 13 = 216.
    if (countA > SelectableActions::kMaxA || countB > SelectableActions::kMaxB || countC > SelectableActions::kMaxC)
        return std::nullopt;
    actions.first = in[0];
    for (std::size_t i = 0; i < 4; ++i)
        actions.values[i] = in[1 + i];
    actions.listA.assign(in.begin() + 6, in.begin() + 6 + static_cast<std::ptrdiff_t>(countA));
    for (std::size_t k = 0; k < countB; ++k)
    {
        const std::size_t at = 21 + 15 * k;
        const std::size_t length = in[at + 1];
        // A longer length would read on into the next slot, or from the last one into list C.
        if (length > SelectableActions::kMaxBData)
            return std::nullopt;
        SelectableActions::EntryB entry;
        entry.kind = in[at];
        const auto data = in.begin() + static_cast<std::ptrdiff_t>(at + 2);
        entry.data.assign(data, data + static_cast<std::ptrdiff_t>(length));
        actions.listB.push_back(std::move(entry));
    }
    for (std::size_t k = 0; k < countC; ++k)
    {
        const uint8_t b = in[232 + k];
        // The flag bit is masked off before the check, or a flagged tile would look out of range.
        if (!IsTile(b & 0x7F))
            return std::nullopt;
        actions.listC.push_back({(b & 0x80) != 0, static_cast<uint8_t>(b & 0x7F)});
    }
    return actions;
}

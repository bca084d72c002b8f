/*
 * Turns the seat drawing, a dice roll and the table display state into fixed byte layouts and
 * back, checking what is read. Each reader fills a local object in exactly the order its writer
 * used, tests the stream and the value ranges, and only then assigns the result, so refused input
 * leaves the old state standing. A change to one side's order must be made on the other too. The
 * display state alone takes a second object, which supplies and receives field 3.
 */
#include "engine/EngineRecords.h"

#include "platform/ByteIO.h"

namespace
{
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool IsWindTile(int32_t code) { return InRange(code, kWindTileEast, kWindTileNorth); }

// Wind tiles or "none"; no wind twice.
bool AreDistinctWinds(const std::array<int32_t, 4>& codes)
{
    std::array<bool, 4> seen{};
    for (int32_t code : codes)
    {
        // The taken code may repeat: 34, 34, 28, 34 passes, while 28, 34, 28, 34 fails at the
        // third entry.
        if (code == kWindTileTaken)
            continue;
        // Must come before the indexing below: codes 27 to 30 map to marks 0 to 3, and 31 would
        // index past the array.
        if (!IsWindTile(code))
            return false;
        auto& mark = seen[static_cast<std::size_t>(code - kWindTileEast)];
        if (mark)
            return false;
        mark = true;
    }
    return true;
}
} // namespace

void SekigimeRecord::Write(platform::CByteWriter& out) const
{
    out.I32(nextPicker);
    for (int32_t v : tiles)
        out.I32(v);
    for (int32_t v : turned)
        out.I32(v);
    out.I32(pickersLeft);
    for (int32_t v : drawnWind)
        out.I32(v);
    out.I32(randomSlot);
}

bool SekigimeRecord::Read(platform::CByteReader& in)
{
    SekigimeRecord r;
    r.nextPicker = in.I32();
    for (int32_t& v : r.tiles)
        v = in.I32();
    for (int32_t& v : r.turned)
        v = in.I32();
    r.pickersLeft = in.I32();
    for (int32_t& v : r.drawnWind)
        v = in.I32();
    r.randomSlot = in.I32();
    if (!in.Ok() || !r.IsValid())
        return false;
    *this = r;
    return true;
}

bool SekigimeRecord::IsValid() const
{
    if (!InRange(nextPicker, 0, 3) || !InRange(pickersLeft, 0, 4) || !InRange(randomSlot, 0, 3))
        return false;
    for (int32_t v : turned)
        if (!InRange(v, 0, 2))
            return false;
    return AreDistinctWinds(tiles) && AreDistinctWinds(drawnWind);
}

// The thrower and nextValue stay as they are, like the random values.
void DiceRecord::Reset()
{
    die[0] = DiceDie{};
    die[1] = DiceDie{};
    die[0].x = -7;
    die[1].x = 7;
    guideShown = 0;
    guideCount = 0;
}

void DiceRecord::Write(platform::CByteWriter& out) const
{
    out.I32(thrower);
    out.I32(nextValue);
    for (int32_t v : values)
        out.I32(v);
    for (const DiceDie& d : die)
    {
        out.I32(d.face);
        out.I32(d.x);
        out.I32(d.y);
        out.I32(d.heading);
        out.I32(d.phase);
        out.I32(d.turn);
    }
    out.I32(guideShown);
    out.I32(guideCount);
}

bool DiceRecord::Read(platform::CByteReader& in)
{
    DiceRecord r;
    r.thrower = in.I32();
    r.nextValue = in.I32();
    for (int32_t& v : r.values)
        v = in.I32();
    for (DiceDie& d : r.die)
    {
        d.face = in.I32();
        d.x = in.I32();
        d.y = in.I32();
        d.heading = in.I32();
        d.phase = in.I32();
        d.turn = in.I32();
    }
    r.guideShown = in.I32();
    r.guideCount = in.I32();
    if (!in.Ok() || !r.IsValid())
        return false;
    *this = r;
    return true;
}

bool DiceRecord::IsValid() const
{
    if (!InRange(thrower, 0, 3) || !InRange(nextValue, 0, kValues - 1) || !InRange(guideShown, 0, 1) ||
        !InRange(guideCount, 0, 12))
        return false;
    // The values are taken modulo small counts: negative ones would give
    // negative faces and headings.
    for (int32_t v : values)
        if (v < 0)
            return false;
    for (const DiceDie& d : die)
    {
        if (!InRange(d.face, 0, 5) || !InRange(d.heading, 0, 15) || !InRange(d.phase, 0, 3) ||
            !InRange(d.turn, -1, 1))
            return false;
        // The single coordinates are tested first, which also keeps the squares small enough not
        // to overflow. The circle is stricter than the square: (26, 27) gives 1405 and passes,
        // (27, 27) gives 1458, above 1444, and is refused.
        if (!InRange(d.x, -kRadius, kRadius) || !InRange(d.y, -kRadius, kRadius) ||
            d.x * d.x + d.y * d.y > kRadius * kRadius)
            return false;
    }
    return true;
}

void TableDisplayState::Reset()
{
    field.fill(0);
    // Zero is no valid hand mode: Unpack would refuse a packed state that still held it.
    for (int pos = 0; pos < 4; ++pos)
        field[static_cast<std::size_t>(kHandMode + pos)] = 1;
}

void TableDisplayState::Pack(platform::CByteWriter& out, const TableDisplayState& current) const
{
    // Keeps the low eight bits, so only 0 to 255 survive a round trip: 300 comes back as 44 and -1
    // as 255.
    const auto low = [](int32_t v) { return static_cast<uint8_t>(v & 0xFF); };
    out.I32(field[0]);
    out.U8(low(field[1]));
    out.U8(low(current.field[3]));
    out.U8(low(field[2]));
    out.U8(0);
    out.I32(field[4]);
    // Three groups of four fields are interleaved by k and padded to four bytes: k = 1 writes
    // fields 6, 10, 14 and a zero.
    for (std::size_t k = 0; k < 4; ++k)
    {
        out.U8(low(field[5 + k]));
        out.U8(low(field[9 + k]));
        out.U8(low(field[13 + k]));
        out.U8(0);
    }
    for (std::size_t i = 17; i <= 34; ++i)
        out.I32(field[i]);
}

bool TableDisplayState::Unpack(platform::CByteReader& in, TableDisplayState& current)
{
    TableDisplayState s;
    s.field[0] = in.I32();
    s.field[1] = in.U8();
    const int32_t design = in.U8();
    s.field[2] = in.U8();
    in.U8();
    s.field[4] = in.I32();
    for (std::size_t k = 0; k < 4; ++k)
    {
        s.field[5 + k] = in.U8();
        s.field[9 + k] = in.U8();
        s.field[13 + k] = in.U8();
        in.U8();
    }
    for (std::size_t i = 17; i <= 34; ++i)
        s.field[i] = in.I32();
    if (!in.Ok() || !InRange(s.field[kSekigime], 0, 2))
        return false;
    for (int pos = 0; pos < 4; ++pos)
        if (!InRange(s.field[static_cast<std::size_t>(kHandMode + pos)], 1, 2))
            return false;
    for (int m = 0; m < kMarkers; ++m)
        if (!InRange(s.field[static_cast<std::size_t>(kMarker + m)], 0, 2))
            return false;
    // The local copy has no value for field 3, so this object's own is carried over before the
    // assignment. Writing the design last makes it stick even if current is this same object.
    s.field[3] = field[3];
    *this = s;
    current.field[3] = design;
    return true;
}

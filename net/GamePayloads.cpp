/*
 * Converts the payloads of game messages between their records and byte layouts. A pack function
 * and its unpack counterpart must stay in step: an offset or limit changed in one has to change in
 * the other. Unpacking settles the payload's size before it reads, because the offset helpers do
 * no checking of their own, and then refuses a record with a value outside the ranges it tests.
 * Table messages share one pair of functions driven by a layout looked up by code, and the same
 * lookup yields the mask of table layers that a message touches.
 */
#include "net/GamePayloads.h"

#include "net/NetMsgCodes.h"
#include "platform/ByteIO.h"

#include <algorithm>

namespace
{
constexpr int kSeats = 4;
// In a sticks message this may stand in the seat field in place of a seat 0-3, and it then selects
// kLayerPot.
constexpr int kDepositIndex = 4;
// Sixteen words: the state, the count and 14 tiles.
constexpr std::size_t kRiichiSize = 64;
constexpr std::size_t kSticksSize = 36;
// Ten words: the round index, honba and, in the other eight, the wind and seatByte arrays.
constexpr std::size_t kRoundSize = 40;
// The rule record and the name's length word lie before this offset, so the record itself takes
// 156 bytes.
constexpr std::size_t kRuleNameOffset = 160;

using platform::CByteReader;
using platform::CByteWriter;

bool IsSeat(int seat) { return seat >= 0 && seat < kSeats; }

// Gives a zeroed buffer of the size the message table lists, so gaps between fields go out as 0.
// The code must have an entry in that table.
std::vector<uint8_t> Zeros(int code)
{
    return std::vector<uint8_t>(static_cast<std::size_t>(GetNetMsgInfo(code)->bytes), 0);
}

// The length is part of the view's type, to fit the fixed-size parameters of the form packers. The
// caller guarantees that offset + N lies inside the bytes.
template <std::size_t N> std::span<uint8_t, N> At(std::vector<uint8_t>& bytes, std::size_t offset)
{
    return std::span<uint8_t, N>(bytes.data() + offset, N);
}

template <std::size_t N> std::span<const uint8_t, N> At(std::span<const uint8_t> bytes, std::size_t offset)
{
    return std::span<const uint8_t, N>(bytes.data() + offset, N);
}

// Overwrites four bytes in place and does not grow the vector, so they must be there already.
void Put32(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value)
{
    CByteWriter(std::span<uint8_t>(bytes).subspan(offset, 4)).I32(value);
}

int32_t Get32(std::span<const uint8_t> bytes, std::size_t offset)
{
    return CByteReader(bytes.subspan(offset, 4)).I32();
}

void PackSticks(const SticksCopy& sticks, std::span<uint8_t, kSticksSize> out)
{
    CByteWriter w(out);
    for (int32_t v : sticks.value)
        w.I32(v);
}

SticksCopy UnpackSticks(std::span<const uint8_t, kSticksSize> in)
{
    SticksCopy sticks;
    CByteReader r(in);
    for (int32_t& v : sticks.value)
        v = r.I32();
    return sticks;
}

void PackRound(const RoundCopy& round, std::span<uint8_t, kRoundSize> out)
{
    CByteWriter w(out);
    w.I32(round.roundIndex);
    w.I32(round.honba);
    for (int32_t v : round.wind)
        w.I32(v);
    for (int32_t v : round.seatByte)
        w.I32(v);
}

// Reads the whole form before judging it: round index 15 passes as the last hand of the fourth
// wind, 16 is refused.
std::optional<RoundCopy> UnpackRound(std::span<const uint8_t, kRoundSize> in)
{
    RoundCopy round;
    CByteReader r(in);
    round.roundIndex = r.I32();
    round.honba = r.I32();
    for (int32_t& v : round.wind)
        v = r.I32();
    for (int32_t& v : round.seatByte)
        v = r.I32();
    // Four winds of four hands each; a seat wind is 0-3, -1 before the deal.
    if (round.roundIndex < 0 || round.roundIndex >= 16 || round.honba < 0)
        return std::nullopt;
    for (int32_t v : round.wind)
        if (v < -1 || v > 3)
            return std::nullopt;
    return round;
}

// Where each part of a table message lies, by code.
struct TableLayout
{
    int seat = -1; // offset of the seat; -1 none
    // True when the seat takes one byte instead of a 32-bit word.
    bool seatByte = false;
    int hand = -1; // hand form, meld form 30 bytes after it (27 in the one-byte-seat form)
    int melds = -1;
    // Set where the river may belong to another seat than the hand; without it the river goes with
    // seat.
    int riverSeat = -1;
    int river = -1;
    int riichi = -1;
    int sticks = -1;
    int wall = -1;
    int round = -1;
    int reachSticks = -1;
    int step = -1;
};

// The one place that says where a table message keeps its parts; packing, unpacking, the mask and
// IsNetTableCode() all follow it. A part left out keeps -1, and 0 is a real offset, which is why
// the users test for >= 0.
std::optional<TableLayout> LayoutOf(int code)
{
    switch (code)
    {
    case NMSG_SHOPAI:
    case NMSG_SHOPAI_FINISH:
        return TableLayout{.seat = 0, .seatByte = true, .hand = 1, .melds = 31, .step = 48};
    case NMSG_KAWA:
    case NMSG_KAWA_FINISH:
        // The seat takes bytes 0-3 and the river starts at 4, so the step at 80 leaves the river
        // 76 bytes. The combined hand and river form below keeps the same gap, from 56 to 132.
        return TableLayout{.seat = 0, .river = 4, .step = 80};
    case NMSG_REACH:
    case NMSG_REACH_FINISH:
        return TableLayout{.seat = 0, .riichi = 4, .step = 68};
    case NMSG_TENBOU:
    case NMSG_TENBOU_FINISH:
        return TableLayout{.seat = 0, .sticks = 4, .step = 40};
    case NMSG_YAMA:
    case NMSG_YAMA_FINISH:
        return TableLayout{.wall = 0, .step = 144};
    case NMSG_KYOKU:
    case NMSG_KYOKU_FINISH:
        return TableLayout{.round = 0, .step = 40};
    case NMSG_REACH_KYO:
    case NMSG_REACH_KYO_FINISH:
        return TableLayout{.reachSticks = 0, .step = 4};
    case NMSG_SHOPAI_YAMA:
    case NMSG_SHOPAI_YAMA_FINISH:
        return TableLayout{.seat = 0, .hand = 4, .melds = 34, .wall = 52, .step = 200};
    case NMSG_SHOPAI_KAWA:
    case NMSG_SHOPAI_KAWA_FINISH:
        return TableLayout{.seat = 0, .hand = 4, .melds = 34, .riverSeat = 52, .river = 56, .step = 132};
    case NMSG_MJDATAFINISH:
        // Carries nothing but the step, so its layer mask is 0.
        return TableLayout{.step = 0};
    case NMSG_HAIPAIPROC:
    case NMSG_AFTERTSUMO:
        // No step in this form or the next: after unpacking, m.step keeps its default.
        return TableLayout{.seat = 0, .hand = 4, .melds = 34, .wall = 52};
    case NMSG_AFTERSUTE:
        return TableLayout{.seat = 0, .hand = 4, .melds = 34, .riverSeat = 52, .river = 56};
    default:
        return std::nullopt;
    }
}

std::size_t Off(int offset) { return static_cast<std::size_t>(offset); }
} // namespace

// ---- host request, rule ------------------------------------------------------------

std::vector<uint8_t> PackHostRequest(const NetHostRequest& request)
{
    std::vector<uint8_t> bytes;
    CByteWriter w(bytes);
    w.U32(request.group);
    w.U32(request.master);
    return bytes;
}

std::optional<NetHostRequest> UnpackHostRequest(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_HOST_REQ, payload.size()))
        return std::nullopt;
    CByteReader r(payload);
    NetHostRequest request;
    request.group = r.U32();
    request.master = r.U32();
    return request;
}

// Tells whether a name is free of path separators, control bytes and broken double-byte
// characters. An empty name passes, so a caller that needs some text has to test for that itself.
bool IsPlainNetName(const std::string& name)
{
    if (name == "." || name == "..")
        return false;
    // CP932: a lead byte takes the next byte with it (a trail byte may be
    // 0x5C, which is no separator there).
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const auto c = static_cast<uint8_t>(name[i]);
        // These are the lead byte ranges. In 0x83 0x5C the second byte belongs to the character
        // and passes, while a 0x5C standing alone is refused below.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))
        {
            // A lead byte at the very end has no partner: the name was cut in the middle of a
            // character.
            if (i + 1 >= name.size())
                return false;
            const auto t = static_cast<uint8_t>(name[++i]);
            if (t < 0x40 || t == 0x7F || t > 0xFC)
                return false;
            continue;
        }
        // Single bytes: the half-width kana 0xA1-0xDF pass this test, as does plain ASCII apart
        // from the separators and control codes.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == 0x80 || c >= 0xFD)
            return false;
    }
    return true;
}

std::vector<uint8_t> PackRule(const NetRulePayload& rule)
{
    std::vector<uint8_t> bytes;
    // 165 is made up of the 160 bytes before the name, its zero and the 4 closing bytes, so with a
    // limit of 484 a name may have up to 319 bytes.
    if (!IsPlainNetName(rule.name) || kNetMaxPayload < 165 + rule.name.size())
        return bytes;
    CByteWriter w(bytes);
    rule.rule.Write(w);
    w.U32(static_cast<uint32_t>(rule.name.size() + 1));
    bytes.insert(bytes.end(), rule.name.begin(), rule.name.end());
    // Adds the name's zero and the 4 closing bytes. A 3-byte name has the length word 4 and makes
    // 160 + 4 + 4 = 168 bytes in all.
    bytes.resize(bytes.size() + 1 + 4, 0);
    return bytes;
}

std::optional<NetRulePayload> UnpackRule(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_RULE, payload.size()))
        return std::nullopt;
    CByteReader r(payload);
    NetRulePayload rule;
    if (!rule.rule.Read(r))
        return std::nullopt;
    // Relies on Read() having consumed exactly the rule record, since the name is then taken from
    // a fixed offset and not from the reader.
    const uint32_t withZero = r.U32();
    // The name and its zero fill the payload up to the 4 closing bytes.
    if (withZero == 0 || withZero != payload.size() - kRuleNameOffset - 4)
        return std::nullopt;
    // The length equals what remains, so the span lies inside the payload, and being at least 1 it
    // has a last byte to test. A length of 1 is an empty name.
    const auto name = payload.subspan(kRuleNameOffset, withZero);
    // The only zero allowed is the last byte; an earlier one would end the name early for code
    // that reads it as a C string.
    if (name.back() != 0 || std::find(name.begin(), name.end() - 1, uint8_t{0}) != name.end() - 1)
        return std::nullopt;
    rule.name.assign(name.begin(), name.end() - 1);
    if (!IsPlainNetName(rule.name))
        return std::nullopt;
    return rule;
}

// ---- table messages ----------------------------------------------------------------

bool IsNetTableCode(int code) { return LayoutOf(code).has_value(); }

// Shared by the riichi table messages and the reach call, so a change to this form alters both.
void PackRiichi(const RiichiCopy& riichi, std::span<uint8_t, 64> out)
{
    CByteWriter w(out);
    w.I32(riichi.state);
    w.I32(riichi.count);
    for (int32_t v : riichi.tiles)
        w.I32(v);
}

std::optional<RiichiCopy> UnpackRiichi(std::span<const uint8_t, 64> in)
{
    RiichiCopy riichi;
    CByteReader r(in);
    riichi.state = r.I32();
    riichi.count = r.I32();
    for (int32_t& v : riichi.tiles)
        v = r.I32();
    if (riichi.state < 0 || riichi.state > 4 || riichi.count < 0 || riichi.count > 14)
        return std::nullopt;
    // The tiles past count are tested too, so unused entries must also hold a value from 0 to 34.
    for (int32_t v : riichi.tiles)
        if (v < 0 || v > 34)
            return std::nullopt;
    return riichi;
}

// Writes the parts that the layout names and ignores the record's other fields. The seat range is
// checked on the reading side, in UnpackTableMessage().
std::vector<uint8_t> PackTableMessage(const NetTableMessage& m)
{
    // A code without a layout gives an empty result, and it must not get as far as Zeros().
    const auto layout = LayoutOf(m.code);
    if (!layout)
        return {};
    std::vector<uint8_t> bytes = Zeros(m.code);
    const TableLayout& l = *layout;
    if (l.seat >= 0)
    {
        if (l.seatByte)
            bytes[Off(l.seat)] = static_cast<uint8_t>(m.seat);
        else
            Put32(bytes, Off(l.seat), m.seat);
    }
    if (l.hand >= 0)
        PackHand(m.hand, At<kHandFormSize>(bytes, Off(l.hand)));
    if (l.melds >= 0)
        PackMelds(m.melds, At<kMeldFormSize>(bytes, Off(l.melds)));
    if (l.riverSeat >= 0)
        Put32(bytes, Off(l.riverSeat), m.riverSeat);
    if (l.river >= 0)
        PackRiver(m.river, At<kRiverFormSize>(bytes, Off(l.river)));
    if (l.riichi >= 0)
        PackRiichi(m.riichi, At<kRiichiSize>(bytes, Off(l.riichi)));
    if (l.sticks >= 0)
        PackSticks(m.sticks, At<kSticksSize>(bytes, Off(l.sticks)));
    if (l.wall >= 0)
        PackWall(m.wall, At<kWallFormSize>(bytes, Off(l.wall)));
    if (l.round >= 0)
        PackRound(m.round, At<kRoundSize>(bytes, Off(l.round)));
    if (l.reachSticks >= 0)
        Put32(bytes, Off(l.reachSticks), m.reachSticks);
    if (l.step >= 0)
        Put32(bytes, Off(l.step), m.step);
    return bytes;
}

// Refuses the whole message as soon as one part is out of range, so the caller does not get a
// half-filled record.
std::optional<NetTableMessage> UnpackTableMessage(int code, std::span<const uint8_t> payload)
{
    const auto layout = LayoutOf(code);
    // Both tests come before the first read: the offsets below are within bounds only for a
    // payload of the listed size.
    if (!layout || !IsNetPayloadSize(code, payload.size()))
        return std::nullopt;
    const TableLayout& l = *layout;
    NetTableMessage m;
    m.code = code;
    if (l.seat >= 0)
    {
        m.seat = l.seatByte ? payload[Off(l.seat)] : Get32(payload, Off(l.seat));
        // Only a message with sticks may name index 4: NMSG_TENBOU with seat 4 passes, NMSG_KAWA
        // with seat 4 is refused.
        const bool points = l.sticks >= 0;
        if (!(IsSeat(m.seat) || (points && m.seat == kDepositIndex)))
            return std::nullopt;
    }
    if (l.hand >= 0)
    {
        // The meld offset is used without a test of its own, so a layout that sets hand must set
        // melds too, as those in LayoutOf() do.
        auto hand = UnpackHand(At<kHandFormSize>(payload, Off(l.hand)));
        auto melds = UnpackMelds(At<kMeldFormSize>(payload, Off(l.melds)));
        if (!hand || !melds)
            return std::nullopt;
        m.hand = *hand;
        m.melds = *melds;
    }
    // A river without a seat word of its own belongs to the message's seat, as in NMSG_KAWA. That
    // way riverSeat is valid wherever there is a river, and the mask can shift by it.
    if (l.riverSeat >= 0)
    {
        m.riverSeat = Get32(payload, Off(l.riverSeat));
        // The discard snapshot carries the discarding seat's own river.
        if (!IsSeat(m.riverSeat) || (code == NMSG_AFTERSUTE && m.riverSeat != m.seat))
            return std::nullopt;
    }
    else if (l.river >= 0)
        m.riverSeat = m.seat;
    if (l.river >= 0)
    {
        auto river = UnpackRiver(At<kRiverFormSize>(payload, Off(l.river)));
        if (!river)
            return std::nullopt;
        m.river = *river;
    }
    if (l.riichi >= 0)
    {
        auto riichi = UnpackRiichi(At<kRiichiSize>(payload, Off(l.riichi)));
        if (!riichi)
            return std::nullopt;
        m.riichi = *riichi;
    }
    if (l.sticks >= 0)
        m.sticks = UnpackSticks(At<kSticksSize>(payload, Off(l.sticks)));
    if (l.wall >= 0)
    {
        auto wall = UnpackWall(At<kWallFormSize>(payload, Off(l.wall)));
        if (!wall)
            return std::nullopt;
        m.wall = *wall;
    }
    if (l.round >= 0)
    {
        auto round = UnpackRound(At<kRoundSize>(payload, Off(l.round)));
        if (!round)
            return std::nullopt;
        m.round = *round;
    }
    if (l.reachSticks >= 0)
    {
        m.reachSticks = Get32(payload, Off(l.reachSticks));
        if (m.reachSticks < 0)
            return std::nullopt;
    }
    if (l.step >= 0)
        m.step = Get32(payload, Off(l.step));
    return m;
}

// Builds the set of table layers a message touches, with each seat-bound layer shifted up by its
// seat. NMSG_SHOPAI_KAWA with seat 1 and river seat 3 gives kLayerHand << 1 and kLayerRiver << 3.
// The seats must be in the range that UnpackTableMessage() enforces, since a shift by a negative
// number is undefined.
uint32_t NetTableMessageMask(const NetTableMessage& m)
{
    const auto layout = LayoutOf(m.code);
    if (!layout)
        return 0;
    const TableLayout& l = *layout;
    uint32_t mask = 0;
    if (l.hand >= 0)
        mask |= kLayerHand << m.seat;
    if (l.river >= 0)
        mask |= kLayerRiver << m.riverSeat;
    if (l.riichi >= 0)
        mask |= kLayerRiichi << m.seat;
    // The shift belongs to the second branch only: index 4 gives kLayerPot as it stands, seat 2
    // gives kLayerSticks << 2.
    if (l.sticks >= 0)
        mask |= m.seat == kDepositIndex ? kLayerPot : kLayerSticks << m.seat;
    if (l.wall >= 0)
        mask |= kLayerWall;
    if (l.round >= 0)
        mask |= kLayerRoundRefresh;
    if (l.reachSticks >= 0)
        mask |= kLayerDeposit;
    return mask;
}

// ---- small value records -------------------------------------------------------------

std::vector<uint8_t> PackSlotValues(std::span<const NetSlotValue> values)
{
    std::vector<uint8_t> bytes;
    CByteWriter w(bytes);
    for (const NetSlotValue& v : values)
    {
        w.I32(v.slot);
        w.I32(v.value);
    }
    return bytes;
}

// The count is the number of pairs the message must hold: one pair is 8 bytes, two are 16. Another
// size is refused, and one slot outside 0-3 refuses the whole list.
std::optional<std::vector<NetSlotValue>> UnpackSlotValues(std::span<const uint8_t> payload, std::size_t count)
{
    if (payload.size() != 8 * count)
        return std::nullopt;
    CByteReader r(payload);
    std::vector<NetSlotValue> values(count);
    for (NetSlotValue& v : values)
    {
        v.slot = r.I32();
        v.value = r.I32();
        if (!IsSeat(v.slot))
            return std::nullopt;
    }
    return values;
}

std::vector<uint8_t> PackDecidedAction(const NetDecidedAction& decided)
{
    std::vector<uint8_t> bytes;
    CByteWriter w(bytes);
    w.I32(decided.acting);
    for (int32_t v : decided.action)
        w.I32(v);
    return bytes;
}

std::optional<NetDecidedAction> UnpackDecidedAction(std::span<const uint8_t> payload)
{
    // Four words: acting and the three words of the action.
    if (payload.size() != 16)
        return std::nullopt;
    CByteReader r(payload);
    NetDecidedAction decided;
    decided.acting = r.I32();
    for (int32_t& v : decided.action)
        v = r.I32();
    // The range test goes through Seat() and not through the raw acting word.
    if (!IsSeat(decided.Seat()))
        return std::nullopt;
    return decided;
}

std::vector<uint8_t> PackValues(std::span<const int32_t> values)
{
    std::vector<uint8_t> bytes;
    CByteWriter w(bytes);
    for (int32_t v : values)
        w.I32(v);
    return bytes;
}

// The size has to match the count exactly, which keeps the loop inside the payload. What the
// values mean, and their ranges, is left to the caller.
std::optional<std::vector<int32_t>> UnpackValues(std::span<const uint8_t> payload, std::size_t count)
{
    if (payload.size() != 4 * count)
        return std::nullopt;
    CByteReader r(payload);
    std::vector<int32_t> values(count);
    for (int32_t& v : values)
        v = r.I32();
    return values;
}

// ---- turn choices, reactions, riichi ---------------------------------------------------

std::vector<uint8_t> PackTurnChoices(const NetTurnChoices& choices)
{
    std::vector<uint8_t> bytes = Zeros(NMSG_SELCURACT);
    // If PackActions() refuses the actions, the result is empty and not a message with half its
    // content.
    if (!PackActions(choices.actions, At<kActionFormSize>(bytes, 0)))
        return {};
    // The advice lies directly behind the action form, so the two lengths together must not exceed
    // the size the message table gives for this code.
    std::copy(choices.advice.begin(), choices.advice.end(), bytes.begin() + kActionFormSize);
    return bytes;
}

std::optional<NetTurnChoices> UnpackTurnChoices(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_SELCURACT, payload.size()))
        return std::nullopt;
    auto actions = UnpackActions(At<kActionFormSize>(payload, 0));
    if (!actions)
        return std::nullopt;
    NetTurnChoices choices;
    choices.actions = std::move(*actions);
    // The size check above fixes how many bytes this copies, and advice has to be that long.
    std::copy(payload.begin() + kActionFormSize, payload.end(), choices.advice.begin());
    return choices;
}

std::vector<uint8_t> PackReactions(const NetReactions& reactions)
{
    std::vector<uint8_t> bytes = Zeros(NMSG_AFTERSUTE2);
    Put32(bytes, 0, reactions.seat);
    // The records follow the 4-byte seat without gaps, so record k starts at 4 + kNetReactionSize
    // * k.
    for (std::size_t k = 0; k < 3; ++k)
        std::copy(reactions.records[k].begin(), reactions.records[k].end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(4 + kNetReactionSize * k));
    return bytes;
}

std::optional<NetReactions> UnpackReactions(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_AFTERSUTE2, payload.size()))
        return std::nullopt;
    NetReactions reactions;
    reactions.seat = Get32(payload, 0);
    if (!IsSeat(reactions.seat))
        return std::nullopt;
    for (std::size_t k = 0; k < 3; ++k)
    {
        // The records stay raw bytes here; the seat is the only field interpreted.
        const auto from = payload.subspan(4 + kNetReactionSize * k, kNetReactionSize);
        std::copy(from.begin(), from.end(), reactions.records[k].begin());
    }
    return reactions;
}

// The parts lie back to back: the two words take bytes 0-7, riichi 8-71, sticks 72-107 and
// reachSticks 108-111.
std::vector<uint8_t> PackReachCall(const NetReachCall& call)
{
    std::vector<uint8_t> bytes = Zeros(NMSG_AFTERREACHCALL);
    Put32(bytes, 0, call.acting);
    Put32(bytes, 4, call.seat);
    PackRiichi(call.riichi, At<kRiichiSize>(bytes, 8));
    PackSticks(call.sticks, At<kSticksSize>(bytes, 72));
    Put32(bytes, 108, call.reachSticks);
    return bytes;
}

std::optional<NetReachCall> UnpackReachCall(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_AFTERREACHCALL, payload.size()))
        return std::nullopt;
    NetReachCall call;
    call.acting = Get32(payload, 0);
    call.seat = Get32(payload, 4);
    auto riichi = UnpackRiichi(At<kRiichiSize>(payload, 8));
    if (!IsSeat(call.seat) || !riichi)
        return std::nullopt;
    call.riichi = *riichi;
    call.sticks = UnpackSticks(At<kSticksSize>(payload, 72));
    call.reachSticks = Get32(payload, 108);
    if (call.reachSticks < 0)
        return std::nullopt;
    return call;
}

// ---- result yaku, advice direction, personal results, reply -------------------------------

std::vector<uint8_t> PackResultYaku(const NetResultYaku& chunk)
{
    // Too many entries are refused and not cut, since a cut would lose part of the list without
    // notice.
    if (chunk.entries.size() > static_cast<std::size_t>(kNetResultYakuPerChunk))
        return {};
    std::vector<uint8_t> bytes = Zeros(NMSG_RESULTYAKU);
    Put32(bytes, 0, chunk.list);
    Put32(bytes, 4, static_cast<int32_t>(chunk.entries.size()));
    Put32(bytes, 8, chunk.first);
    for (std::size_t i = 0; i < chunk.entries.size(); ++i)
        Put32(bytes, 12 + 4 * i, chunk.entries[i]);
    return bytes;
}

std::optional<NetResultYaku> UnpackResultYaku(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_RESULTYAKU, payload.size()))
        return std::nullopt;
    NetResultYaku chunk;
    chunk.list = Get32(payload, 0);
    const int32_t count = Get32(payload, 4);
    chunk.first = Get32(payload, 8);
    // The count is tested before it is subtracted, and the subtraction stands in for first +
    // count, which could overflow for a large first. With a count of 3, the last start allowed is
    // kNetResultYakuListSize - 3.
    if (!IsSeat(chunk.list) || count < 0 || count > kNetResultYakuPerChunk || chunk.first < 0 ||
        chunk.first > kNetResultYakuListSize - count)
        return std::nullopt;
    // Only the counted entries are read; words behind them in the payload are ignored.
    chunk.entries.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < chunk.entries.size(); ++i)
        chunk.entries[i] = Get32(payload, 12 + 4 * i);
    return chunk;
}

std::vector<uint8_t> PackScoreChunk(const NetScoreChunk& chunk)
{
    // An empty chunk is refused here because UnpackScoreChunk() wants a count of at least 1.
    if (chunk.entries.empty() || chunk.entries.size() > static_cast<std::size_t>(kNetScoreEntriesPerChunk))
        return {};
    std::vector<uint8_t> bytes = Zeros(NMSG_SCOREHISTORY);
    Put32(bytes, 0, chunk.first);
    Put32(bytes, 4, static_cast<int32_t>(chunk.entries.size()));
    for (std::size_t i = 0; i < chunk.entries.size(); ++i)
    {
        // An entry takes 20 bytes, the hand counter and four points: entry 1 starts at 28, and its
        // points for seat 2 lie at 28 + 4 + 8 = 40.
        const std::size_t at = 8 + 20 * i;
        Put32(bytes, at, chunk.entries[i].handCounter);
        for (std::size_t seat = 0; seat < 4; ++seat)
            Put32(bytes, at + 4 + 4 * seat, chunk.entries[i].points[seat]);
    }
    return bytes;
}

std::optional<NetScoreChunk> UnpackScoreChunk(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_SCOREHISTORY, payload.size()))
        return std::nullopt;
    NetScoreChunk chunk;
    chunk.first = Get32(payload, 0);
    const int32_t count = Get32(payload, 4);
    // The chunk must end inside the history, and as above the limit is written as a difference so
    // that no sum can overflow.
    if (count < 1 || count > kNetScoreEntriesPerChunk || chunk.first < 0 ||
        chunk.first > kNetScoreHistoryMax - count)
        return std::nullopt;
    chunk.entries.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < chunk.entries.size(); ++i)
    {
        const std::size_t at = 8 + 20 * i;
        NetScoreEntry& entry = chunk.entries[i];
        entry.handCounter = Get32(payload, at);
        // -1 marks the starting points; a match counts at most 255 hands.
        if (entry.handCounter < -1 || entry.handCounter > 255)
            return std::nullopt;
        for (std::size_t seat = 0; seat < 4; ++seat)
            entry.points[seat] = Get32(payload, at + 4 + 4 * seat);
    }
    return chunk;
}

std::vector<uint8_t> PackAdviceDirection(const NetAdviceDirection& direction)
{
    std::vector<uint8_t> bytes = Zeros(NMSG_ADVICE_DIRECTION);
    // A list that is too long is cut here, and the count word gives the length after the cut, so
    // it matches the bytes sent.
    const std::size_t count = std::min(direction.list.size(), kNetAdviceDirectionMax);
    Put32(bytes, 0, direction.seat);
    Put32(bytes, 4, direction.a);
    Put32(bytes, 8, direction.b);
    Put32(bytes, 12, static_cast<int32_t>(count));
    std::copy_n(direction.list.begin(), count, bytes.begin() + 16);
    return bytes;
}

std::optional<NetAdviceDirection> UnpackAdviceDirection(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_ADVICE_DIRECTION, payload.size()))
        return std::nullopt;
    NetAdviceDirection direction;
    direction.seat = Get32(payload, 0);
    direction.a = Get32(payload, 4);
    direction.b = Get32(payload, 8);
    const int32_t count = Get32(payload, 12);
    // The sign is tested before the cast below, which would turn a negative count into a huge one.
    if (!IsSeat(direction.seat) || count < 0)
        return std::nullopt;
    // A longer list is cut at what the payload holds.
    const std::size_t n = std::min(static_cast<std::size_t>(count), kNetAdviceDirectionMax);
    direction.list.assign(payload.begin() + 16, payload.begin() + 16 + static_cast<std::ptrdiff_t>(n));
    return direction;
}

std::vector<uint8_t> PackPersonalResult(const NetPersonalResult& result)
{
    std::vector<uint8_t> bytes = Zeros(NMSG_PERSONAL_RESULT);
    for (std::size_t i = 0; i < 4; ++i)
    {
        const std::size_t at = 24 * i;
        const std::string& name = result.name[i];
        // Copies at most one byte less than the field holds, so the zeroed buffer leaves a closing
        // zero, which the reader insists on.
        std::copy_n(name.begin(), std::min(name.size(), kNetPersonalNameField - 1), bytes.begin() + at);
        Put32(bytes, at + kNetPersonalNameField, result.value[i]);
    }
    return bytes;
}

// Reads four records of 24 bytes, each a zero-ended name and a value. One bad name refuses all
// four.
std::optional<NetPersonalResult> UnpackPersonalResult(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_PERSONAL_RESULT, payload.size()))
        return std::nullopt;
    NetPersonalResult result;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto field = payload.subspan(24 * i, kNetPersonalNameField);
        // The search stops at the edge of the field, so a name without a zero is refused and does
        // not run on into the value.
        const auto end = std::find(field.begin(), field.end(), uint8_t{0});
        if (end == field.end())
            return std::nullopt;
        result.name[i].assign(field.begin(), end);
        // IsPlainNetName() accepts an empty name, so that case needs a test of its own.
        if (result.name[i].empty() || !IsPlainNetName(result.name[i]))
            return std::nullopt;
        result.value[i] = Get32(payload, 24 * i + kNetPersonalNameField);
    }
    return result;
}

// These are the codes a reply may name; UnpackReply() refuses a reply to any other.
bool IsNetAnsweredCode(int code)
{
    return code == NMSG_SEKIGIME_SELECT || code == NMSG_SELCURACT || code == NMSG_SELNAKIACT ||
           code == NMSG_CHECK_SAVE_PERSONALRESULT;
}

std::vector<uint8_t> PackReply(const NetReply& reply)
{
    if (reply.tiles.size() > kNetReplyListMax)
        return {};
    // A reply has the same size whatever the length of its list: unused tile words stay 0, and
    // kNetReplySize has to cover 20 + 4 * kNetReplyListMax bytes.
    std::vector<uint8_t> bytes(kNetReplySize, 0);
    Put32(bytes, 0, reply.slot);
    Put32(bytes, 4, reply.code);
    Put32(bytes, 8, reply.first);
    Put32(bytes, 12, reply.second);
    Put32(bytes, 16, static_cast<int32_t>(reply.tiles.size()));
    for (std::size_t i = 0; i < reply.tiles.size(); ++i)
        Put32(bytes, 20 + 4 * i, reply.tiles[i]);
    return bytes;
}

std::optional<NetReply> UnpackReply(std::span<const uint8_t> payload)
{
    if (!IsNetPayloadSize(NMSG_REPLY, payload.size()))
        return std::nullopt;
    NetReply reply;
    reply.slot = Get32(payload, 0);
    reply.code = Get32(payload, 4);
    reply.first = Get32(payload, 8);
    reply.second = Get32(payload, 12);
    const int32_t count = Get32(payload, 16);
    // The limits on count guard both the resize and the reads at 20 + 4 * i, so they must come
    // first.
    if (!IsSeat(reply.slot) || !IsNetAnsweredCode(reply.code) || count < 0 ||
        count > static_cast<int32_t>(kNetReplyListMax))
        return std::nullopt;
    reply.tiles.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < reply.tiles.size(); ++i)
        reply.tiles[i] = Get32(payload, 20 + 4 * i);
    return reply;
}

// Passes the listed codes on as plain bytes, with no check beyond the size. An empty result has
// two causes, an unlisted code or a wrong size, and a caller that must tell them apart checks the
// size beforehand, as DecodeGameMsg() does.
std::optional<std::vector<uint8_t>> UnpackWholeRecord(int code, std::span<const uint8_t> payload)
{
    switch (code)
    {
    case NMSG_DICEPOSITION:
    case NMSG_CHICHAGIME:
    case NMSG_CHICHAGIME2:
    case NMSG_HAIPAIKIME:
    case NMSG_HAIPAIKIME2:
    case NMSG_SEKIGIME:
    case NMSG_SEKIGIME_MEKURU1:
    case NMSG_SEKIGIME_MEKURU2:
    case NMSG_SEKIGIME_MEKURETA:
    case NMSG_SEKIGIME_FINISH:
    case NMSG_SELNAKIACT:
    case NMSG_AGARI:
    case NMSG_HOANPAI:
    case NMSG_PINCHUI:
    case NMSG_HANCHANRESULT:
    case NMSG_UPDATEADVICE:
    case NMSG_AFTERSUTESORT_UDASSIST:
    case NMSG_CHANGEASSISTANT:
        if (!IsNetPayloadSize(code, payload.size()))
            return std::nullopt;
        return std::vector<uint8_t>(payload.begin(), payload.end());
    default:
        return std::nullopt;
    }
}

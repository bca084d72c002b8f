/*
 * Turns the engine's turn view, claim view, advice block and discard reactions into forms that fit
 * a game message, and back. The role class packs them on the master while building a payload, and
 * a guest unpacks them when it applies a stored message. The turn view becomes a SelectableActions
 * object; the other three become byte arrays of fixed size with every field at a fixed offset. No
 * state is kept between calls. The byte packers cut lists that are too long, while the unpackers
 * refuse the whole record when a size or count is out of range.
 */
#include "net/NetEngineRecords.h"

#include <cstring>

namespace
{
// One past the last tile kind, 33, so it can stand in a kind field where there is no tile.
constexpr int kNoTile = 34;
// Claim tiles carry the red flag in bit 7.
constexpr int kRedFlag = 0x80;
// These limits fix the byte layout: three chi entries of 12 bytes from 32 end at 68, where the pon
// count lies, and 48 details of 4 bytes from 32 end at 224. Raising one moves the fields behind it
// and the record size, on both the sending and the receiving side.
constexpr std::size_t kClaimChiMax = 3;
constexpr std::size_t kClaimPonMax = 2;
constexpr std::size_t kAdviceDetailsMax = 48;
constexpr std::size_t kPairListMax = 16;

// Writes the low byte first whatever the machine's own order, so 0x0102 becomes 02 01 00 00 and -1
// becomes four FF bytes. The offset is not checked here; callers keep off + 4 within the array.
void Put32(std::span<uint8_t> out, std::size_t off, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i)
        out[off + i] = static_cast<uint8_t>(u >> (8 * i));
}

// The reverse of Put32. The unpackers compare the payload size before the first call, which keeps
// their fixed offsets inside the span.
int32_t Get32(std::span<const uint8_t> in, std::size_t off)
{
    uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(in[off + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

// Accepts kNoTile as well as the kinds 0-33; a caller that needs a real tile tests for 34
// separately.
bool IsKind(int v) { return v >= 0 && v <= kNoTile; }

// A claim tile: a kind 0-33 with or without the red flag.
bool IsClaimTile(int v) { return v >= 0 && (v & ~kRedFlag) < kNoTile && (v & ~0xFF) == 0; }
} // namespace

// Answers false at the first value that does not fit. A refusal by the opening checks leaves out
// untouched, but a later one leaves it partly filled, so the caller must not send it:
// BuildTurnPayload replaces it with an empty form.
bool TurnViewToActions(const TurnView& view, SelectableActions& out)
{
    // The ranges are tested before the casts to a byte, which would otherwise turn an offered
    // value of 256 into 0.
    if (view.seat < 0 || view.seat > 4 || view.offered < 0 || view.offered > 0xFF ||
        view.forbidden.size() > SelectableActions::kMaxA || view.riichi.size() > SelectableActions::kMaxB ||
        view.kan.size() > SelectableActions::kMaxC)
        return false;
    // Clears whatever the caller's object held, since the lists below are only appended to.
    out = SelectableActions{};
    out.first = static_cast<uint8_t>(view.seat);
    out.values[0] = static_cast<uint8_t>(view.offered);
    for (int32_t kind : view.forbidden)
    {
        if (!IsKind(kind))
            return false;
        out.listA.push_back(static_cast<uint8_t>(kind));
    }
    for (const RiichiCandidate& c : view.riichi)
    {
        // waitCount sets how far waits is read below, so it is checked first.
        if (c.waitCount > SelectableActions::kMaxBData)
            return false;
        SelectableActions::EntryB entry;
        entry.kind = c.kind;
        entry.data.assign(c.waits.begin(), c.waits.begin() + c.waitCount);
        out.listB.push_back(entry);
    }
    for (const auto& kan : view.kan)
    {
        // A kan has to name a tile, so 34 is refused here although the forbidden list may hold it.
        if (!IsKind(kan[1]) || kan[1] == kNoTile)
            return false;
        // The first word shrinks to a flag: any nonzero value comes back from ActionsToTurnView as
        // 1.
        out.listC.push_back({kan[0] != 0, static_cast<uint8_t>(kan[1])});
    }
    return true;
}

// One bad entry refuses the whole view, and ApplyStored then leaves the guest's turn view as it
// was.
std::optional<TurnView> ActionsToTurnView(const SelectableActions& actions)
{
    if (actions.first > 4 || actions.listA.size() > SelectableActions::kMaxA ||
        actions.listB.size() > SelectableActions::kMaxB || actions.listC.size() > SelectableActions::kMaxC)
        return std::nullopt;
    TurnView view;
    view.seat = actions.first;
    view.offered = actions.values[0];
    for (uint8_t kind : actions.listA)
    {
        if (!IsKind(kind))
            return std::nullopt;
        view.forbidden.push_back(kind);
    }
    for (const SelectableActions::EntryB& entry : actions.listB)
    {
        // The size check must come before the loop, which writes waits by index.
        if (!IsKind(entry.kind) || entry.data.size() > SelectableActions::kMaxBData)
            return std::nullopt;
        RiichiCandidate c;
        c.kind = entry.kind;
        c.waitCount = static_cast<uint8_t>(entry.data.size());
        for (std::size_t i = 0; i < entry.data.size(); ++i)
        {
            if (!IsKind(entry.data[i]))
                return std::nullopt;
            c.waits[i] = entry.data[i];
        }
        view.riichi.push_back(c);
    }
    for (const SelectableActions::EntryC& entry : actions.listC)
    {
        if (!IsKind(entry.tile) || entry.tile == kNoTile)
            return std::nullopt;
        view.kan.push_back({entry.flag ? 1 : 0, entry.tile});
    }
    return view;
}

// Claim view: 0 four option words; 16 owner; 20 from-river flag; 24 tile;
// 28 chi count (0-3) and 32 three entries of three words; 68 pon count (0-2)
// and 72 two entries of two words; the rest 0.
std::array<uint8_t, kNetClaimViewSize> PackClaimView(const ClaimView& view)
{
    // Starts at zero, so unused entries and the bytes after the last pon entry, 88 to 203, go out
    // as 0.
    std::array<uint8_t, kNetClaimViewSize> out{};
    for (std::size_t s = 0; s < 4; ++s)
        Put32(out, 4 * s, view.option[s]);
    Put32(out, 16, view.owner);
    Put32(out, 20, view.fromRiver);
    Put32(out, 24, view.tile);
    // The same cut count is written and looped over. A fourth chi entry would start at 32 + 36 =
    // 68 and overwrite the pon count.
    const std::size_t chi = std::min(view.chi.size(), kClaimChiMax);
    Put32(out, 28, static_cast<int32_t>(chi));
    for (std::size_t i = 0; i < chi; ++i)
        for (std::size_t k = 0; k < 3; ++k)
            Put32(out, 32 + 12 * i + 4 * k, view.chi[i][k]);
    const std::size_t pon = std::min(view.pon.size(), kClaimPonMax);
    Put32(out, 68, static_cast<int32_t>(pon));
    for (std::size_t i = 0; i < pon; ++i)
        for (std::size_t k = 0; k < 2; ++k)
            Put32(out, 72 + 8 * i + 4 * k, view.pon[i][k]);
    return out;
}

// Refuses any size but the exact one, then checks each field before it is used.
std::optional<ClaimView> UnpackClaimView(std::span<const uint8_t> payload)
{
    if (payload.size() != kNetClaimViewSize)
        return std::nullopt;
    ClaimView view;
    for (std::size_t s = 0; s < 4; ++s)
    {
        view.option[s] = Get32(payload, 4 * s);
        if (view.option[s] < 0 || view.option[s] > 0xF)
            return std::nullopt;
    }
    view.owner = Get32(payload, 16);
    view.fromRiver = Get32(payload, 20);
    view.tile = Get32(payload, 24);
    if (view.owner < 0 || view.owner > 4 || (view.fromRiver != 0 && view.fromRiver != 1) ||
        !(view.tile == kNoTile || IsClaimTile(view.tile)))
        return std::nullopt;
    const int32_t chi = Get32(payload, 28);
    const int32_t pon = Get32(payload, 68);
    // Both counts are settled before either loop, so the last words read lie at 64 for chi and 84
    // for pon.
    if (chi < 0 || static_cast<std::size_t>(chi) > kClaimChiMax || pon < 0 ||
        static_cast<std::size_t>(pon) > kClaimPonMax)
        return std::nullopt;
    for (int32_t i = 0; i < chi; ++i)
    {
        const std::size_t at = 32 + 12 * static_cast<std::size_t>(i);
        const std::array<int32_t, 3> entry{Get32(payload, at), Get32(payload, at + 4),
                                           Get32(payload, at + 8)};
        // The first two words are tiles, perhaps with the red flag: 0x85 passes as kind 5, while
        // 34 is refused. The third must be 0-2.
        if (!IsClaimTile(entry[0]) || !IsClaimTile(entry[1]) || entry[2] < 0 || entry[2] > 2)
            return std::nullopt;
        view.chi.push_back(entry);
    }
    for (int32_t i = 0; i < pon; ++i)
    {
        const std::size_t at = 72 + 8 * static_cast<std::size_t>(i);
        const std::array<int32_t, 2> entry{Get32(payload, at), Get32(payload, at + 4)};
        if (!IsClaimTile(entry[0]) || !IsClaimTile(entry[1]))
            return std::nullopt;
        view.pon.push_back(entry);
    }
    return view;
}

// Advice block: 0 the four header words; 16 standing; 20 plan; 24 list;
// 28 detail count (0-48); 32 the details, one word each.
std::array<uint8_t, kNetAdviceSize> PackAdviceBlock(const NetAdviceBlock& block)
{
    std::array<uint8_t, kNetAdviceSize> out{};
    for (std::size_t i = 0; i < 4; ++i)
        Put32(out, 4 * i, block.header[i]);
    Put32(out, 16, block.advice.standing);
    Put32(out, 20, block.advice.plan);
    Put32(out, 24, block.advice.list);
    // A 49th detail would be written at 224, just past the array, so the surplus is dropped.
    const std::size_t n = std::min(block.advice.details.size(), kAdviceDetailsMax);
    Put32(out, 28, static_cast<int32_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        Put32(out, 32 + 4 * i, block.advice.details[i]);
    return out;
}

// The size and the detail count decide whether a block is answered; the other words are passed on
// as they stand. ApplyStored uses the advice and leaves the header aside.
std::optional<NetAdviceBlock> UnpackAdviceBlock(std::span<const uint8_t> payload)
{
    if (payload.size() != kNetAdviceSize)
        return std::nullopt;
    NetAdviceBlock block;
    for (std::size_t i = 0; i < 4; ++i)
        block.header[i] = Get32(payload, 4 * i);
    block.advice.standing = Get32(payload, 16);
    block.advice.plan = Get32(payload, 20);
    block.advice.list = Get32(payload, 24);
    const int32_t n = Get32(payload, 28);
    if (n < 0 || static_cast<std::size_t>(n) > kAdviceDetailsMax)
        return std::nullopt;
    for (int32_t i = 0; i < n; ++i)
        block.advice.details.push_back(Get32(payload, 32 + 4 * static_cast<std::size_t>(i)));
    return block;
}

// Discard reaction: 0 attitude; 4 tenpai; 8 value; 12 discards; 16 state;
// 20 likely count (0-16) and 24 its entries; 88 suspected count (0-16) and
// 92 its entries.
std::array<uint8_t, kNetPairAdviceSize> PackPairAdvice(const PairAdvice& advice)
{
    std::array<uint8_t, kNetPairAdviceSize> out{};
    Put32(out, 0, advice.attitude);
    Put32(out, 4, advice.tenpai);
    Put32(out, 8, advice.value);
    Put32(out, 12, advice.discards);
    Put32(out, 16, advice.state);
    // A 17th entry would land at 24 + 64 = 88, on the suspected count.
    const std::size_t likely = std::min(advice.likely.size(), kPairListMax);
    Put32(out, 20, static_cast<int32_t>(likely));
    for (std::size_t i = 0; i < likely; ++i)
        Put32(out, 24 + 4 * i, advice.likely[i]);
    const std::size_t suspected = std::min(advice.suspected.size(), kPairListMax);
    Put32(out, 88, static_cast<int32_t>(suspected));
    for (std::size_t i = 0; i < suspected; ++i)
        Put32(out, 92 + 4 * i, advice.suspected[i]);
    return out;
}

// Each reaction message carries three of these records and they are unpacked one by one, so a
// refused record leaves that pair's advice unchanged while the others are still taken.
std::optional<PairAdvice> UnpackPairAdvice(std::span<const uint8_t> payload)
{
    if (payload.size() != kNetPairAdviceSize)
        return std::nullopt;
    PairAdvice advice;
    advice.attitude = Get32(payload, 0);
    advice.tenpai = Get32(payload, 4);
    advice.value = Get32(payload, 8);
    advice.discards = Get32(payload, 12);
    advice.state = Get32(payload, 16);
    const int32_t likely = Get32(payload, 20);
    // The offset stays 88 however short the first list is: with two likely entries, bytes 32 to 87
    // are simply skipped.
    const int32_t suspected = Get32(payload, 88);
    if (likely < 0 || static_cast<std::size_t>(likely) > kPairListMax || suspected < 0 ||
        static_cast<std::size_t>(suspected) > kPairListMax)
        return std::nullopt;
    for (int32_t i = 0; i < likely; ++i)
        advice.likely.push_back(Get32(payload, 24 + 4 * static_cast<std::size_t>(i)));
    for (int32_t i = 0; i < suspected; ++i)
        advice.suspected.push_back(Get32(payload, 92 + 4 * static_cast<std::size_t>(i)));
    return advice;
}

#pragma once

#include "engine/EngineViews.h"
#include "net/PackedForms.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The engine's records that travel whole inside the game messages: the turn
// view as the selectable-action form, the claim view (204 bytes), the advice
// block (224 bytes: a round header and the seat's own advice) and a
// discard-reaction record (156 bytes). Each unpacker is a pure function that
// checks every count, seat and tile before it answers a record.

inline constexpr std::size_t kNetClaimViewSize = 204;
inline constexpr std::size_t kNetAdviceSize = 224;
inline constexpr std::size_t kNetPairAdviceSize = 156;

// The turn view: first value the seat, value 0 the offered bits, list A the
// forbidden kinds, list B the riichi candidates (kind and waits), list C the
// kan options (concealed flag and kind). False when a list is too long.
bool TurnViewToActions(const TurnView& view, SelectableActions& out);
std::optional<TurnView> ActionsToTurnView(const SelectableActions& actions);

std::array<uint8_t, kNetClaimViewSize> PackClaimView(const ClaimView& view);
std::optional<ClaimView> UnpackClaimView(std::span<const uint8_t> payload);

// The round header: four values of the hand (round index, honba, riichi
// sticks and dealer).
struct NetAdviceBlock
{
    std::array<int32_t, 4> header{};
    OwnAdvice advice;
};
std::array<uint8_t, kNetAdviceSize> PackAdviceBlock(const NetAdviceBlock& block);
std::optional<NetAdviceBlock> UnpackAdviceBlock(std::span<const uint8_t> payload);

std::array<uint8_t, kNetPairAdviceSize> PackPairAdvice(const PairAdvice& advice);
std::optional<PairAdvice> UnpackPairAdvice(std::span<const uint8_t> payload);

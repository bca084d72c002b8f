#pragma once

#include <string>
#include <vector>

// The engine's message texts with their string-table numbers.
namespace enginetext
{
constexpr int kLocalRuleUnreadable = 4758;
constexpr int kOutOfMemory = 4709;
constexpr int kUserCharaMissingAsk = 4779;
constexpr int kComputerCharaMissing = 4780;
constexpr int kUserCharaMissing = 4781;
constexpr int kCharaMissing = 4725;
constexpr int kAssistantMissing = 4782;
constexpr int kAssistantNotNow = 4746;
constexpr int kAssistantSpectator = 4747;
constexpr int kCountedYakuman = 4429;

extern const char kLocalRuleUnreadableText[];
extern const char kOutOfMemoryText[];
extern const char kUserCharaMissingAskText[];
extern const char kComputerCharaMissingText[];
extern const char kComputerCharaStandInAskText[];
extern const char kUnreadableCharaFilesText[];
extern const char kYakuDataUnreadableText[];
extern const char kUserCharaMissingText[];
extern const char kCharaMissingText[];
extern const char kAssistantMissingText[];
extern const char kAssistantNotNowText[];
extern const char kAssistantSpectatorText[];
extern const char kCountedYakumanText[];

// The default speech texts of the events 0-6 (chi, pon, kan, tsumo, ron,
// riichi, open riichi); nullptr for any other event.
const char* DefaultSerifu(int event);

// The text with each "%s" replaced by the next value.
std::string Format(const char* text, const std::vector<std::string>& values);
} // namespace enginetext

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The running state of an expert-parlour run: games played, the sum of the
// rank points, the money (G), the three opponents of each of the four tables
// (indexes 0-11 of the built-in experts), how often the user joined each
// table, and the table of the current or last game.
struct ParlourState
{
    int32_t games = 0;
    int32_t rankPoints = 0;
    int32_t money = 0;
    std::array<int32_t, 12> opponents{};
    std::array<int32_t, 4> plays{};
    int32_t table = 0;
};

// The outer form of game and resume files: a 17-byte magic, the kind, the
// parlour block for the expert parlour's kinds, then the game engine's body.
namespace gamefile
{
inline constexpr char kMagic[] = "TV5SaveDataV000";
inline constexpr std::size_t kMagicSize = 17;
inline constexpr std::size_t kBlockSize = 28;
inline constexpr std::size_t kShortHeaderSize = kMagicSize + 4;
inline constexpr std::size_t kLongHeaderSize = kShortHeaderSize + kBlockSize;
// A game file is never larger than this; a larger file is not read.
inline constexpr std::size_t kMaxFileSize = 64u << 20;

// Kinds: the expert parlour's table screen between games, an expert-parlour
// game in progress, any other local game in progress.
inline constexpr int kKindParlourScreen = 0;
inline constexpr int kKindParlourGame = 1;
inline constexpr int kKindGame = 2;

inline constexpr int kResumeKinds = 5;
// The extension of every game file and the name of the manual slot.
inline constexpr char kExtension[] = "TVG";
inline constexpr char kManualSlot[] = "Resume";

// The resume file of a kind: 0 free game, 1 local-rule game, 2 research
// game, 3 beginner parlour, 4 expert parlour; nullptr outside 0-4.
const char* ResumeName(int kind);
// The resume file a local game of a type leaves when suspended (game types
// 0-3; a free game under a local rule has its own); empty for other types.
std::string ResumeNameOfGame(int gameType, bool localRule);

// The header of a file of the kind: the magic, the kind and, for kinds 0
// and 1, the parlour block. The engine's body follows it.
std::vector<uint8_t> MakeHeader(int kind, const ParlourState& parlour);

// What a file's header says.
struct Header
{
    int kind = 0;
    // The stored part of the parlour state (without the table).
    ParlourState parlour;
    // Where the engine's body begins.
    std::size_t bodyOffset = 0;
};

enum class HeaderResult
{
    Ok,
    // Wrong magic, a kind outside 0-2, a short file or a parlour block
    // naming an opponent outside 0-11.
    NotGameFile,
};

HeaderResult ReadHeader(std::span<const uint8_t> file, Header& header);

// The table (0-3) whose opponents include the character: the first entry
// j of the opponents whose expert name equals it gives table j / 3; the
// current table when none does.
int RecoverTable(const std::array<int32_t, 12>& opponents, const std::string& charaName, int current);
} // namespace gamefile

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// The 20 game options of the system settings: 32-bit signed fields, 80 bytes
// in field order. All are flags (0 or 1). The member initialisers are the
// defaults, except Score, which is 0 on screens narrower than 800 pixels (the
// settings decide that when they are loaded).
struct SysGameRecord
{
    static constexpr int kFieldCount = 20;
    static constexpr std::size_t kSize = kFieldCount * 4;
    static constexpr int kEvtCount = 5;  // dice, face, riichi, discard animations; speech lines
    static constexpr int kCharCount = 4; // realistic, anime-style, photographic, other characters

    int32_t SelMentsu = 0;    // the computer chooses the members
    int32_t ShowTenbou = 0;   // scores as point sticks
    int32_t Automatic = 1;    // play on automatically after riichi
    int32_t ShowGamePass = 1; // score situation after each hand
    int32_t OpenRepeat = 0;   // hand repeat
    std::array<int32_t, kEvtCount> EvtSetting = {1, 1, 1, 1, 1};
    int32_t ScoreStatShow = 0;
    int32_t Score = 1; // scores always shown
    int32_t HideKawaNakare = 0;
    int32_t ShowDiceGuide = 0;
    int32_t ShowKeyGuide = 0;
    int32_t OpenNotShowYama = 0;
    std::array<int32_t, kCharCount> ShowChar = {1, 1, 1, 1};

    // Field i (0..19) in record order.
    int32_t& Field(int i);
    int32_t Field(int i) const;

    bool operator==(const SysGameRecord&) const = default;

    void Write(platform::CByteWriter& out) const;
    // Fails (and leaves the record as it was) when fewer than 80 bytes remain.
    bool Read(platform::CByteReader& in);
};

// Settings files (*.KSF): the 16-byte magic "TvSysGDataV5.00" (with its NUL)
// and the record, 96 bytes.
namespace sysgamefile
{
constexpr std::size_t kMagicSize = 16;
constexpr std::size_t kFileSize = kMagicSize + SysGameRecord::kSize;
extern const char kMagic[];

std::vector<uint8_t> Encode(const SysGameRecord& record);
// On failure the record is left as it was and *error says why.
bool Decode(std::span<const uint8_t> bytes, SysGameRecord& record, std::string* error = nullptr);
} // namespace sysgamefile

// Writes a settings file, replacing an existing one through a temporary file:
// a failed write leaves the old file as it was and no partial file behind.
bool WriteSysSettingsFile(const std::filesystem::path& path, const SysGameRecord& record,
                          std::string* error = nullptr);
// Reads a settings file; on failure the record is left as it was.
bool ReadSysSettingsFile(SysGameRecord& record, const std::filesystem::path& path,
                         std::string* error = nullptr);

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

// One complete rule set: 39 signed 32-bit fields, stored as 156 bytes in field
// order with nothing between them. The member initialisers are the defaults.
// Each field is kept in the settings under the name RuleRecord::kFieldNames
// gives it ("2HanShibari" is the name of TwoHanShibari).
struct RuleRecord
{
    static constexpr int kFieldCount = 39;
    static constexpr std::size_t kSize = kFieldCount * 4;
    static const std::array<const char*, kFieldCount> kFieldNames;

    int32_t HanchanType = 0;   // 0 east-south, 1 east-north, 2 east-east
    int32_t Haikyu = 25000;    // starting points
    int32_t Dobon = 1;         // a player below zero ends the match
    int32_t RoundOff = 0;      // settlement rounding: 0 cut, 1 round 5 down and 6 up
    int32_t Dice1 = 1;         // dice rolled once
    int32_t EndDrawn = 1;      // the top right is on; its points are TopTen
    int32_t TopTen = 30000;    // points needed for the top right
    int32_t ShanyuNoTop = 0;   // into the west hands when nobody holds the top right
    int32_t ShanyuMulTop = 0;  // ... when several hold it
    int32_t Less30000 = 1;     // ... when all are below 30,000
    int32_t AgariYame = 0;     // the dealer may stop after winning the last hand
    int32_t ManganKiriage = 0; // 4 han 30 fu counts as mangan
    int32_t Yakitori = 0;
    int32_t YakitoriTen = 8000;
    int32_t Yakibuta = 0;
    int32_t YakibutaTen = 8;
    int32_t TwoHanShibari = 1; // two-han minimum (stored as "2HanShibari")
    int32_t Atozuke = 1;
    int32_t Karaten = 1;
    int32_t Kuikae = 1;
    int32_t NotenBappu = 1;
    int32_t Wareme = 0;
    int32_t TsumiTen = 300; // honba payment
    int32_t YakumanShugi = 0;
    int32_t YakumanShugiTen = 8000;
    int32_t PaoYaku = 0; // liability yaku mask: 0x01 daisangen ... 0x20 ryuuiisou
    int32_t renchan = 1; // dealer noten at an exhaustive draw: 0 pass, 1 south hands, 2 last hand
    int32_t Ron = 0;     // multiple ron: 0 none, 1 up to two, 2 up to three
    int32_t TsumiAtamaHane = 0;
    int32_t ReachAtamaHane = 0;
    int32_t Uma = 0; // 0 none, 1 rank bonus, 2 bonus for players above the start
    int32_t Uma11 = 10;
    int32_t Uma12 = 5;
    int32_t Uma211 = 15;
    int32_t Uma221 = 10;
    int32_t Uma222 = 5;
    int32_t Uma231 = 7;
    int32_t Uma232 = 5;
    int32_t Uma233 = 3;

    // Field i (0..38) in record order.
    int32_t& Field(int i);
    int32_t Field(int i) const;

    bool operator==(const RuleRecord&) const = default;

    // The 156-byte record. Read fails (and leaves the record as it was) when
    // fewer than 156 bytes remain.
    void Write(platform::CByteWriter& out) const;
    bool Read(platform::CByteReader& in);
};

// Fills all 39 fields with the defaults; returns the record.
RuleRecord& InitRuleDefaults(RuleRecord& rule);

// Rule files (*.KRF): the 16-byte magic "TvRuleDataV2.00" (with its NUL) and
// the record, 172 bytes. Files of the older form, "TvRuleDataV1.00" and 34
// fields, are still read.
namespace rulefile
{
constexpr std::size_t kMagicSize = 16;
constexpr std::size_t kFileSize = kMagicSize + RuleRecord::kSize;
constexpr std::size_t kV1FieldCount = 34;
extern const char kMagicV2[];
extern const char kMagicV1[];

std::vector<uint8_t> Encode(const RuleRecord& rule);
// The record of a rule file's bytes; bytes after the record are ignored. On
// failure the record is left as it was and *error says why.
bool Decode(std::span<const uint8_t> bytes, RuleRecord& rule, std::string* error = nullptr);
} // namespace rulefile

// Rule file names must be plain names (IsPlainFileName): a game file names the
// rule file of its local rule.
// Writes a rule file named fileName in the System folder, replacing an
// existing one through a temporary file, so a failed write leaves the old file
// as it was. An existing file the user may not write (a read-only preset) is
// not replaced.
bool WriteRuleFile(const std::string& fileName, const RuleRecord& rule, std::string* error = nullptr);
// Reads a rule file named fileName in the System folder; on failure the record
// is left as it was.
bool ReadRuleFile(RuleRecord& rule, const std::string& fileName, std::string* error = nullptr);

// The same on a full path.
bool WriteRuleFileAt(const std::filesystem::path& path, const RuleRecord& rule, std::string* error = nullptr);
bool ReadRuleFileAt(RuleRecord& rule, const std::filesystem::path& path, std::string* error = nullptr);

#pragma once

#include "engine/EngineRecords.h"
#include "engine/ReplayLog.h"
#include "engine/ScoreHistory.h"
#include "records/RuleRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// The engine's body of a game or resume file ("TVGameSaveV0.00"): the game's
// settings, players and rule, then as much of the game as it had reached:
//
//   section 2   nothing more (saved before the seat drawing)
//   section 14  the seat drawing
//   section 18  the seat drawing and the first dealer's position
//   section 20  all of that, the kept dice records and marks of the hand's
//               start, the packed table display state and the table snapshot
//
// Texts are UTF-8 here and CP932 in the file. The body comes from a file:
// Read checks every length, count, flag, section code, slot, seat and tile
// code, and accepts only plain names where they become file names: the
// rule-set and yaku-set names, and the local rule's name when it stands in
// for either of them.
class CGameSaveBody
{
public:
    static constexpr std::size_t kMagicSize = 17;
    static constexpr const char* kMagic = "TVGameSaveV0.00";
    static constexpr std::size_t kHeaderSize = 104;
    static constexpr std::size_t kSlotNameField = 17;
    static constexpr std::size_t kAssistantNameField = 20;
    // The rule names are short names of files; anything longer is not one.
    static constexpr std::size_t kMaxRuleNameBytes = 256;

    // The table's snapshot, stored as the table wrote it.
    static constexpr std::size_t kSnapshotSize = 883524;

    static constexpr int kSectionSettings = 2;
    static constexpr int kSectionSekigime = 14;
    static constexpr int kSectionFirstDealer = 18;
    static constexpr int kSectionTable = 20;

    CGameSaveBody();
    ~CGameSaveBody();
    CGameSaveBody(const CGameSaveBody&) = delete;
    CGameSaveBody& operator=(const CGameSaveBody&) = delete;

    // The section code of a sequence phase.
    static int SectionOfPhase(int phase);

    void Write(platform::CByteWriter& out) const;
    // false, with a reason in error, for a body that is not the engine's or
    // breaks any check; the body is then unusable.
    bool Read(platform::CByteReader& in, std::string& error);
    // Whether the bytes begin with the magic (its text and a NUL).
    static bool HasMagic(platform::CByteReader in);

    // Engine header.
    int32_t gameType = 0;
    int32_t localRuleFlag = 0;
    int32_t allComputerFlag = 0;
    std::array<std::string, 4> slotName;
    int32_t assistantFlag = 0;
    std::string assistantName;

    std::string ruleSetName;
    RuleRecord rule;
    std::string localRuleName;
    std::string ruleName2;
    int32_t section = kSectionSettings;
    CScoreHistory scoreHistory;
    CReplayLog replayLog;

    // Section 14 and above.
    SekigimeRecord sekigime;
    // Section 18 and above.
    int32_t firstDealerPos = 0;
    // Section 20.
    std::array<DiceRecord, 2> dice{};
    int32_t firstAdvice = 0;
    std::array<int32_t, 3> discardSeen{};
    TableDisplayState displayStart;
    int32_t tileDesign = 0;
    // kSnapshotSize bytes in section 20, else empty.
    std::vector<uint8_t> snapshot;

private:
    static void WriteName(platform::CByteWriter& out, const std::string& name);
    // plain: the name is the base name of a file and must be a plain name.
    static bool ReadName(platform::CByteReader& in, std::string& name, std::string& error, const char* what,
                         bool plain);
};

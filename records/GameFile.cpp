/*
 * Writes and reads the header in front of a saved game, and ties saved games to resume names and
 * parlour tables. MakeHeader and ReadHeader must keep the same fields in the same order, since
 * nothing in the bytes marks where a field begins. ReadHeader reports where the body starts, 21
 * bytes in for a plain game and 49 with the parlour block. The current table is not stored, which
 * leaves RecoverTable to find it from the opponents and a character's name.
 */
#include "records/GameFile.h"

#include "platform/ByteIO.h"
#include "records/BuiltinCharacters.h"

#include <cstring>

namespace gamefile
{
namespace
{
constexpr std::array<const char*, kResumeKinds> kResumeNames = {"!ResumF", "!ResumL", "!ResumE", "!ResumT",
                                                                "!ResumC"};
} // namespace

const char* ResumeName(int kind)
{
    return kind >= 0 && kind < kResumeKinds ? kResumeNames[static_cast<std::size_t>(kind)] : nullptr;
}

std::string ResumeNameOfGame(int gameType, bool localRule)
{
    // The cases pass only 0 to 4, for which ResumeName gives a text; its nullptr must not reach
    // the std::string built here.
    switch (gameType)
    {
    case 0:
        return ResumeName(localRule ? 1 : 0);
    case 1:
        return ResumeName(2);
    case 2:
        return ResumeName(3);
    case 3:
        return ResumeName(4);
    default:
        return {};
    }
}

std::vector<uint8_t> MakeHeader(int kind, const ParlourState& parlour)
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    out.Bytes(kMagic, sizeof(kMagic));
    // The array holds 15 characters and its NUL, 16 bytes, so one zero fills the field to 17.
    out.Zeros(kMagicSize - sizeof(kMagic));
    out.I32(kind);
    if (kind == kKindParlourScreen || kind == kKindParlourGame)
    {
        // Every byte field holds the low byte of its value.
        out.U8(static_cast<uint8_t>(parlour.games));
        out.Zeros(3);
        out.I32(parlour.money);
        for (int32_t opponent : parlour.opponents)
            out.U8(static_cast<uint8_t>(opponent));
        for (int32_t plays : parlour.plays)
            out.U8(static_cast<uint8_t>(plays));
        out.I32(parlour.rankPoints);
    }
    return bytes;
}

HeaderResult ReadHeader(std::span<const uint8_t> file, Header& header)
{
    platform::CByteReader in(file);
    // The magic is compared as a text: whatever follows its first NUL does
    // not count.
    const std::string magic = in.FixedString(kMagicSize);
    if (!in.Ok() || magic != kMagic)
        return HeaderResult::NotGameFile;
    // Fields go into a local copy first, so the caller's header stays unchanged on any failure.
    Header read;
    read.kind = in.I32();
    if (!in.Ok() || read.kind < kKindParlourScreen || read.kind > kKindGame)
        return HeaderResult::NotGameFile;
    if (read.kind != kKindGame)
    {
        read.parlour.games = in.U8();
        in.Skip(3);
        read.parlour.money = in.I32();
        for (int32_t& opponent : read.parlour.opponents)
            opponent = in.U8();
        for (int32_t& plays : read.parlour.plays)
            plays = in.U8();
        read.parlour.rankPoints = in.I32();
        if (!in.Ok())
            return HeaderResult::NotGameFile;
        // An opponent names one of the twelve experts.
        for (int32_t opponent : read.parlour.opponents)
            if (opponent >= kBuiltinExpertCount)
                return HeaderResult::NotGameFile;
    }
    read.bodyOffset = in.Position();
    header = read;
    return HeaderResult::Ok;
}

int RecoverTable(const std::array<int32_t, 12>& opponents, const std::string& charaName, int current)
{
    for (std::size_t j = 0; j < opponents.size(); ++j)
    {
        // Three entries belong to each table: a match at j = 7 gives 7 / 3 = table 2.
        const char* name = GetBuiltinExpertName(opponents[j]);
        if (name != nullptr && charaName == name)
            return static_cast<int>(j / 3);
    }
    return current;
}
} // namespace gamefile

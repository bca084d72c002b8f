/*
 * Turns the engine's part of a saved game into bytes and back. Write and Read go through the same
 * fields in the same order, so a change to one needs the same change in the other, or every later
 * field is read from the wrong place. The section code decides how far both go: each higher code
 * adds its blocks after those of the lower ones. Read stores values in the members as it goes and
 * checks them afterwards, so a failed Read leaves a mixture of new and earlier values behind.
 */
#include "engine/GameSaveBody.h"

#include "characters/PdatDoc.h"
#include "platform/ByteIO.h"
#include "platform/Cp932.h"

#include <cstring>

namespace
{
bool IsFlag(int32_t v) { return v == 0 || v == 1; }

// A NUL-terminated CP932 text in a fixed field: the part before the NUL. A
// field without a NUL, or with bytes that are not CP932, is refused.
bool ReadFixedName(platform::CByteReader& in, std::size_t size, std::string& out)
{
    const std::span<const uint8_t> field = in.Take(size);
    if (field.size() != size)
        return false;
    const void* nul = std::memchr(field.data(), 0, size);
    if (!nul)
        return false;
    const std::string cp932(reinterpret_cast<const char*>(field.data()),
                            static_cast<const uint8_t*>(nul) - field.data());
    const auto utf8 = platform::Utf8FromCp932(cp932);
    if (!utf8)
        return false;
    out = *utf8;
    return true;
}

// The name in CP932, cut at a character boundary so that it and its NUL fit
// the field; the rest of the field is zero.
void WriteFixedName(platform::CByteWriter& out, const std::string& name, std::size_t size)
{
    // One byte is kept back for the NUL, so the 17-byte slot field takes at most 16 bytes of text,
    // which is eight double-byte characters.
    out.FixedString(platform::ToCp932(platform::Cp932Truncate(name, size - 1)), size);
}
} // namespace

CGameSaveBody::CGameSaveBody() = default;
CGameSaveBody::~CGameSaveBody() = default;

// Phases 14 to 17 count as the seat drawing and 18 stands alone, while 19 already gives section
// 20. Everything below 14, negative values included, gives section 2.
int CGameSaveBody::SectionOfPhase(int phase)
{
    if (phase < 14)
        return kSectionSettings;
    if (phase < 18)
        return kSectionSekigime;
    if (phase == 18)
        return kSectionFirstDealer;
    return kSectionTable;
}

// The reader is taken by value, so looking at the magic does not move the caller's position; Read
// therefore skips the magic itself afterwards.
bool CGameSaveBody::HasMagic(platform::CByteReader in)
{
    const std::span<const uint8_t> magic = in.Take(kMagicSize);
    const std::size_t length = std::strlen(kMagic);
    // The size is tested first because the later tests index the span. The text has 15 characters,
    // so byte 15 must be the NUL; byte 16, the last of the field, is not compared.
    return magic.size() == kMagicSize && std::memcmp(magic.data(), kMagic, length) == 0 && magic[length] == 0;
}

// The stored length counts the NUL: a three-byte name is written as 4, its bytes and a zero. An
// empty name is the length 0 with nothing after it, so a length of 1 is not produced.
void CGameSaveBody::WriteName(platform::CByteWriter& out, const std::string& name)
{
    if (name.empty())
    {
        out.I32(0);
        return;
    }
    const std::string cp932 = platform::ToCp932(name);
    out.I32(static_cast<int32_t>(cp932.size() + 1));
    out.Bytes(cp932.data(), cp932.size());
    out.U8(0);
}

bool CGameSaveBody::ReadName(platform::CByteReader& in, std::string& name, std::string& error,
                             const char* what, bool plain)
{
    const int32_t length = in.I32();
    if (!in.Ok())
    {
        error = std::string("the body ends in the ") + what;
        return false;
    }
    if (length == 0)
    {
        name.clear();
        return true;
    }
    // A length of 1 would be a lone NUL, which the writer stores as 0 instead. The upper limit
    // includes the NUL, so at most 255 bytes of text pass.
    if (length < 2 || static_cast<std::size_t>(length) > kMaxRuleNameBytes)
    {
        error = std::string("bad length of the ") + what;
        return false;
    }
    const std::span<const uint8_t> bytes = in.Take(static_cast<std::size_t>(length));
    if (bytes.size() != static_cast<std::size_t>(length))
    {
        error = std::string("the body ends in the ") + what;
        return false;
    }
    // The text fills the stored length exactly: its NUL is the last byte.
    const std::size_t textLength = bytes.size() - 1;
    // A second NUL further forward is refused too: length 4 with the bytes A, 0, B, 0 would
    // otherwise hide the B behind a shorter name.
    if (bytes[textLength] != 0 || std::memchr(bytes.data(), 0, textLength) != nullptr)
    {
        error = std::string("the ") + what + " is not terminated where its length says";
        return false;
    }
    const auto utf8 =
        platform::Utf8FromCp932(std::string(reinterpret_cast<const char*>(bytes.data()), textLength));
    if (!utf8)
    {
        error = std::string("the ") + what + " is not a CP932 text";
        return false;
    }
    // A name that becomes a file name is taken only when it is plain.
    if (plain && !IsPlainName(*utf8))
    {
        error = std::string("the ") + what + " is not a plain name";
        return false;
    }
    // The caller's string changes only here or for a stored length of 0, so a refused name leaves
    // it as it was.
    name = *utf8;
    return true;
}

void CGameSaveBody::Write(platform::CByteWriter& out) const
{
    out.FixedString(kMagic, kMagicSize);

    out.I32(gameType);
    out.I32(localRuleFlag);
    out.I32(allComputerFlag);
    for (const std::string& name : slotName)
        WriteFixedName(out, name, kSlotNameField);
    out.I32(assistantFlag);
    WriteFixedName(out, assistantFlag ? assistantName : std::string(), kAssistantNameField);

    WriteName(out, ruleSetName);
    rule.Write(out);
    if (localRuleFlag)
    {
        WriteName(out, localRuleName);
        WriteName(out, ruleName2);
    }
    out.I32(section);
    scoreHistory.Write(out);
    replayLog.Write(out);

    if (section >= kSectionSekigime)
        sekigime.Write(out);
    if (section >= kSectionFirstDealer)
        out.I32(firstDealerPos);
    if (section >= kSectionTable)
    {
        dice[0].Write(out);
        dice[1].Write(out);
        out.I32(firstAdvice);
        for (int32_t mark : discardSeen)
            out.I32(mark);
        TableDisplayState current;
        current.field[TableDisplayState::kTileDesign] = tileDesign;
        displayStart.Pack(out, current);
        // A snapshot of any other size, the empty one included, is replaced by zeros, so that a
        // section 20 body keeps the length that Read expects.
        if (snapshot.size() == kSnapshotSize)
            out.Bytes(snapshot.data(), snapshot.size());
        else
            out.Zeros(kSnapshotSize);
    }
}

bool CGameSaveBody::Read(platform::CByteReader& in, std::string& error)
{
    // Cleared before the first check, so that a refused body or one below section 20 leaves no
    // earlier table behind.
    snapshot.clear();
    if (!HasMagic(in))
    {
        error = "not a game body";
        return false;
    }
    in.Skip(kMagicSize);

    // The header's 104 bytes are three integers (12), four names of 17 (68), the assistant flag
    // (4) and the assistant's name (20). Reading through a sub-reader keeps these fields from
    // running into the rule-set name.
    platform::CByteReader header = in.Sub(kHeaderSize);
    gameType = header.I32();
    localRuleFlag = header.I32();
    allComputerFlag = header.I32();
    for (std::string& name : slotName)
        if (!ReadFixedName(header, kSlotNameField, name))
        {
            error = "bad player name";
            return false;
        }
    assistantFlag = header.I32();
    if (!ReadFixedName(header, kAssistantNameField, assistantName))
    {
        error = "bad assistant name";
        return false;
    }
    if (!in.Ok() || !header.Ok())
    {
        error = "the body ends in its header";
        return false;
    }
    if (gameType < 0 || gameType > 5 || !IsFlag(localRuleFlag) || !IsFlag(allComputerFlag) ||
        !IsFlag(assistantFlag))
    {
        error = "bad header value";
        return false;
    }
    // Only a free game is played by a local rule.
    if (localRuleFlag && gameType != 0)
    {
        error = "local rule outside a free game";
        return false;
    }
    if (!assistantFlag)
        assistantName.clear();

    if (!ReadName(in, ruleSetName, error, "rule-set name", true))
        return false;
    if (!rule.Read(in))
    {
        error = "the body ends in the rule";
        return false;
    }
    localRuleName.clear();
    ruleName2.clear();
    if (localRuleFlag)
    {
        // The local rule's name is the name its players see; it names the
        // rule or yaku file only when the local rule gives no set name.
        if (!ReadName(in, localRuleName, error, "local rule name", false) ||
            !ReadName(in, ruleName2, error, "second rule name", true))
            return false;
        if (localRuleName.empty())
        {
            error = "empty local rule name";
            return false;
        }
        // With either set name empty, the local rule's name stands in as a file name and must then
        // pass the plain-name test that ReadName was told to leave out.
        if ((ruleSetName.empty() || ruleName2.empty()) && !IsPlainName(localRuleName))
        {
            error = "the local rule name is not a plain name";
            return false;
        }
    }

    section = in.I32();
    if (!in.Ok())
    {
        error = "the body ends before its section code";
        return false;
    }
    // Only the four exact codes pass. A value such as 15 would satisfy the >= tests below and be
    // read as section 14.
    if (section != kSectionSettings && section != kSectionSekigime && section != kSectionFirstDealer &&
        section != kSectionTable)
    {
        error = "unknown section code";
        return false;
    }
    if (!scoreHistory.Read(in))
    {
        error = "bad score history";
        return false;
    }
    if (!replayLog.Read(in))
    {
        error = "bad replay log";
        return false;
    }

    if (section >= kSectionSekigime && !sekigime.Read(in))
    {
        error = "bad seat drawing";
        return false;
    }
    if (section >= kSectionFirstDealer)
    {
        firstDealerPos = in.I32();
        if (!in.Ok() || firstDealerPos < 0 || firstDealerPos > 3)
        {
            error = "bad first dealer";
            return false;
        }
    }
    if (section >= kSectionTable)
    {
        if (!dice[0].Read(in) || !dice[1].Read(in))
        {
            error = "bad dice record";
            return false;
        }
        firstAdvice = in.I32();
        for (int32_t& mark : discardSeen)
            mark = in.I32();
        if (!in.Ok() || !IsFlag(firstAdvice) || !IsFlag(discardSeen[0]) || !IsFlag(discardSeen[1]) ||
            !IsFlag(discardSeen[2]))
        {
            error = "bad hand-start marks";
            return false;
        }
        TableDisplayState current;
        if (!displayStart.Unpack(in, current))
        {
            error = "bad table display state";
            return false;
        }
        tileDesign = current.field[TableDisplayState::kTileDesign];
        const std::span<const uint8_t> bytes = in.Take(kSnapshotSize);
        if (bytes.size() != kSnapshotSize)
        {
            error = "the body ends in the table";
            return false;
        }
        snapshot.assign(bytes.begin(), bytes.end());
    }
    return true;
}

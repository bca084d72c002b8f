/*
 * Keeps the decided actions of one hand in a fixed array and moves them to and from a 1,664-byte
 * block. RecordHand stores the starting hand and sets the write count back to zero, Append adds
 * checked entries behind it, and SetReplay(true) takes that count as the length which GetNext and
 * Advance then walk through. Read fills a scratch log and replaces this one after IsValid has
 * accepted it; IsValid uses the same entry check as Append, so an entry that was accepted while
 * recording passes on reading too.
 */
#include "engine/ReplayLog.h"

#include "engine/EngineViews.h"
#include "platform/ByteIO.h"
#include "rules/Pai.h"

namespace
{
// Seven flags and counters, three hand values and four points are 14 ints, 56 bytes; the 4 x 14
// tile codes add another 56, which gives 112.
constexpr std::size_t kEntriesOffset = 112;

bool IsReplayFlag(int32_t v) { return v == 0 || v == 1; }
} // namespace

// 112 + 310 * 5 = 1662, so the two bytes left in the block are the zeros that end Write.
static_assert(kEntriesOffset + CReplayLog::kMaxEntries * 5 <= CReplayLog::kSize);

void CReplayLog::SetReplay(bool on)
{
    if (on)
    {
        m_nReplaying = 1;
        m_nValid = 1;
        m_nReadIndex = 0;
        m_nLength = m_nWriteCount;
    }
    else
    {
        m_nReplaying = 0;
        m_nValid = 0;
        m_nReadIndex = 0;
        m_nLength = 0;
    }
    m_nStepAsked = 0;
}

void CReplayLog::RecordHand(const RecordedHand& hand)
{
    m_Hand = hand;
    m_nHasHand = 1;
    m_nWriteCount = 0;
    m_Entries.fill(Entry{});
}

bool CReplayLog::Append(const Entry& entry)
{
    if (m_nWriteCount >= kMaxEntries || !IsValidEntry(entry))
        return false;
    m_Entries[static_cast<std::size_t>(m_nWriteCount++)] = entry;
    return true;
}

const CReplayLog::Entry& CReplayLog::GetAt(int i) const
{
    // An index outside the written entries yields this one shared default entry, so the returned
    // reference is valid in that case too.
    static const Entry kNone;
    return i >= 0 && i < m_nWriteCount ? m_Entries[static_cast<std::size_t>(i)] : kNone;
}

const CReplayLog::Entry* CReplayLog::GetNext() const
{
    if (m_nReadIndex < 0 || m_nReadIndex >= m_nLength || m_nReadIndex >= kMaxEntries)
        return nullptr;
    return &m_Entries[static_cast<std::size_t>(m_nReadIndex)];
}

void CReplayLog::Advance()
{
    // With a length of 2 the first two calls move the index to 2, where GetNext gives nullptr;
    // only the third call clears the valid flag.
    if (m_nReadIndex < m_nLength)
        ++m_nReadIndex;
    else
        m_nValid = 0;
}

uint8_t CReplayLog::LogCode(uint8_t paiCode)
{
    const CPai tile = CPai::FromCode(paiCode);
    // The kind stays in the low seven bits, so a red copy of kind 4 becomes 0x84.
    return static_cast<uint8_t>(tile.GetKind() | (tile.IsFlagged() ? kRedBit : 0));
}

bool CReplayLog::IsValidLogCode(uint8_t code, bool allowNone)
{
    // The mask removes the red bit for the range check, but no-tile is compared with the whole
    // code, so a no-tile code with the red bit set is refused.
    const int kind = code & 0x7F;
    return kind < kPaiKinds || (allowNone && code == kNoTile);
}

void CReplayLog::Write(platform::CByteWriter& out) const
{
    out.I32(m_nReplaying);
    out.I32(m_nValid);
    out.I32(m_nStepAsked);
    out.I32(m_nHasHand);
    out.I32(m_nWriteCount);
    out.I32(m_nReadIndex);
    out.I32(m_nLength);
    out.I32(m_Hand.reachSticks);
    out.I32(m_Hand.honba);
    out.I32(m_Hand.handId);
    for (int32_t p : m_Hand.points)
        out.I32(p);
    for (const auto& hand : m_Hand.tiles)
        out.Bytes(hand.data(), hand.size());
    for (const Entry& e : m_Entries)
    {
        out.U8(e.seat);
        out.U8(e.kind);
        out.U8(e.value);
        out.U8(e.tile1);
        out.U8(e.tile2);
    }
    out.Zeros(kSize - kEntriesOffset - kMaxEntries * 5);
}

bool CReplayLog::Read(platform::CByteReader& in)
{
    CReplayLog log;
    platform::CByteReader block = in.Sub(kSize);
    log.m_nReplaying = block.I32();
    log.m_nValid = block.I32();
    log.m_nStepAsked = block.I32();
    log.m_nHasHand = block.I32();
    log.m_nWriteCount = block.I32();
    log.m_nReadIndex = block.I32();
    log.m_nLength = block.I32();
    log.m_Hand.reachSticks = block.I32();
    log.m_Hand.honba = block.I32();
    log.m_Hand.handId = block.I32();
    for (int32_t& p : log.m_Hand.points)
        p = block.I32();
    for (auto& hand : log.m_Hand.tiles)
        block.Bytes(hand.data(), hand.size());
    for (Entry& e : log.m_Entries)
    {
        e.seat = block.U8();
        e.kind = block.U8();
        e.value = block.U8();
        e.tile1 = block.U8();
        e.tile2 = block.U8();
    }
    if (!in.Ok() || !block.Ok() || !log.IsValid())
        return false;
    *this = log;
    return true;
}

bool CReplayLog::IsValid() const
{
    if (!IsReplayFlag(m_nReplaying) || !IsReplayFlag(m_nValid) || !IsReplayFlag(m_nStepAsked) ||
        !IsReplayFlag(m_nHasHand))
        return false;
    if (m_nWriteCount < 0 || m_nWriteCount > kMaxEntries || m_nLength < 0 || m_nLength > m_nWriteCount ||
        m_nReadIndex < 0 || m_nReadIndex > m_nLength)
        return false;
    if (m_Hand.reachSticks < 0 || m_Hand.honba < 0)
        return false;
    for (const auto& hand : m_Hand.tiles)
        for (uint8_t code : hand)
            if (!IsValidLogCode(code, true))
                return false;
    // Entries beyond the write count are not checked; GetNext cannot reach them, because the
    // length was held to the write count above.
    for (int i = 0; i < m_nWriteCount; ++i)
        if (!IsValidEntry(m_Entries[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

bool CReplayLog::IsValidEntry(const Entry& e)
{
    if (e.seat > 3)
        return false;
    // Chi and pon need both tiles, a discard, draw or kan just the first. The value byte is not
    // checked for any kind.
    switch (e.kind)
    {
    case kDecideDiscard:
    case kDecideKan:
    case kDecideMinkan:
    case kDrawKind:
        return IsValidLogCode(e.tile1, false);
    case kDecideChi:
    case kDecidePon:
        return IsValidLogCode(e.tile1, false) && IsValidLogCode(e.tile2, false);
    case kDecidePass:
    case kDecideRiichi:
    case kDecideTsumo:
    case kDecideAbort:
    case kDecideRon:
        return true;
    default:
        return false;
    }
}

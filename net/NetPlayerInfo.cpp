/*
 * Converts a player's fields to and from the fixed 120-byte block, in two parts that can be packed
 * or read separately. Writer and reader must keep the same field order and widths, because the
 * block carries no tags or lengths. Text that arrives in a block is cleaned before it is stored.
 */
#include "net/NetPlayerInfo.h"

#include "platform/ByteIO.h"
#include "platform/Cp932.h"

#include <algorithm>

void CNetPlayerInfo::Clear()
{
    m_PID = 0;
    m_bSessState = 0;
    m_bPlayerType = 0;
    m_bPlayerTypeSub = kSubNormal;
    m_bHuman = 1;
    m_Owner = 0;
    m_Reserved = 0;
    m_Password.clear();
    m_bNoSort = 0;
    m_bConnected = 1;
    m_Name.clear();
    m_Comment.clear();
    m_FaceName.clear();
    m_VoiceName.clear();
    m_Path.clear();
    m_Assistant = 0;
}

// Writes 12 bytes of flags and ids and the 16-byte password field; 0 means that the span was too
// short.
std::size_t CNetPlayerInfo::PackHead(std::span<uint8_t> out) const
{
    platform::CByteWriter w(out.first(std::min(out.size(), kHeadSize)));
    w.U8(m_bSessState);
    w.U8(m_bPlayerType);
    w.U8(m_bPlayerTypeSub);
    w.U8(m_bHuman);
    w.U32(m_Owner);
    w.U32(m_Reserved);
    w.FixedString(m_Password, kPasswordWidth);
    return w.Ok() ? kHeadSize : 0;
}

std::size_t CNetPlayerInfo::PackRest(std::span<uint8_t> out) const
{
    // out is the whole block, not its tail, and the size test keeps the subspan offset within it.
    if (out.size() < kBlockSize)
        return 0;
    platform::CByteWriter w(out.subspan(kHeadSize));
    w.U32(m_PID);
    w.U8(m_bNoSort);
    w.U8(m_bConnected);
    // Two filler bytes put the name at offset 36; UnpackRest skips the same two.
    w.Zeros(2);
    w.FixedString(m_Name, kNameWidth);
    w.FixedString(m_Comment, kCommentWidth);
    w.FixedString(m_FaceName, kFaceWidth);
    w.FixedString(m_VoiceName, kVoiceWidth);
    return w.Ok() ? kBlockSize - kHeadSize : 0;
}

std::array<uint8_t, CNetPlayerInfo::kBlockSize> CNetPlayerInfo::Pack() const
{
    std::array<uint8_t, kBlockSize> block{};
    PackHead(block);
    PackRest(block);
    return block;
}

std::array<uint8_t, CNetPlayerInfo::kBlockSize> CNetPlayerInfo::PackForPeers() const
{
    // Clearing a copy leaves this object's own password in place.
    CNetPlayerInfo copy = *this;
    copy.m_Password.clear();
    return copy.Pack();
}

void CNetPlayerInfo::UnpackHead(std::span<const uint8_t> block)
{
    platform::CByteReader r(block.first(std::min(block.size(), kHeadSize)));
    m_bSessState = r.U8();
    m_bPlayerType = r.U8();
    m_bPlayerTypeSub = r.U8();
    m_bHuman = r.U8();
    m_Owner = r.U32();
    // Stops before the password field, so m_Password keeps its value.
    m_Reserved = r.U32();
}

void CNetPlayerInfo::UnpackRest(std::span<const uint8_t> block)
{
    // A short block leaves these fields as they were.
    if (block.size() < kBlockSize)
        return;
    platform::CByteReader r(block.subspan(kHeadSize, kBlockSize - kHeadSize));
    m_PID = r.U32();
    m_bNoSort = r.U8();
    m_bConnected = r.U8();
    r.Skip(2);
    m_Name = StoredName(OneLine(r.FixedString(kNameWidth)));
    m_Comment = OneLine(r.FixedString(kCommentWidth));
    m_FaceName = r.FixedString(kFaceWidth);
    m_VoiceName = r.FixedString(kVoiceWidth);
}

std::string CNetPlayerInfo::OneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(),
        [](char c)
        {
            // Without the unsigned cast, a lead byte such as 0x83 could be negative, pass as below
            // 0x20 and be blanked.
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        },
        ' ');
    return text;
}

std::string CNetPlayerInfo::StoredName(const std::string& cp932)
{
    return platform::ToCp932(platform::Cp932Truncate(platform::ToUtf8(cp932), kNameWidth));
}

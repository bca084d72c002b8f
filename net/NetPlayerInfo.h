#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// What the session knows of one player, and the 120-byte player data block in
// which that travels through the network library. Text fields hold CP932
// bytes of at most their width (no terminator when full).
class CNetPlayerInfo
{
public:
    static constexpr std::size_t kBlockSize = 120;
    static constexpr std::size_t kHeadSize = 28;
    static constexpr std::size_t kPasswordWidth = 16;
    static constexpr std::size_t kNameWidth = 20;
    static constexpr std::size_t kCommentWidth = 52;
    static constexpr std::size_t kFaceWidth = 6;
    static constexpr std::size_t kVoiceWidth = 6;

    enum Type : uint8_t
    {
        kTypeNone = 0,
        kTypeHuman = 2,
        kTypeComputer = 3,
        kTypeProxy = 7,
        kTypeDisconnected = 8,
    };
    enum SubType : uint8_t
    {
        kSubNormal = 9,
        kSubAssistant = 10,
        kSubWatcher = 11,
    };

    CNetPlayerInfo() { Clear(); }
    void Clear();

    // The block: the first 28 bytes, then the remaining 92.
    std::size_t PackHead(std::span<uint8_t> out) const;
    std::size_t PackRest(std::span<uint8_t> out) const;
    std::array<uint8_t, kBlockSize> Pack() const;
    // The password never leaves the process in a block.
    std::array<uint8_t, kBlockSize> PackForPeers() const;
    // Unpacking reads within the block only; a peer's password bytes are not
    // taken, and its name and comment keep to one line.
    void UnpackHead(std::span<const uint8_t> block);
    void UnpackRest(std::span<const uint8_t> block);
    void Unpack(std::span<const uint8_t> block)
    {
        UnpackHead(block);
        UnpackRest(block);
    }

    // A peer's text as one line: a line break or another control character
    // becomes a space, so that nothing a peer sends can pose as another line
    // of the chat or the lists. Every CP932 trail byte is 0x40 or above and
    // never 0x7F, so no character is split.
    static std::string OneLine(std::string text);
    // A peer's name in the one spelling a character is stored under: CP932
    // has two codes for some characters, and the files, the catalogue and
    // the password store know a name by its UTF-8 form, so two spellings of
    // one character must not pass for two names.
    static std::string StoredName(const std::string& cp932);

    uint32_t m_PID;
    uint8_t m_bSessState;
    uint8_t m_bPlayerType;
    uint8_t m_bPlayerTypeSub;
    uint8_t m_bHuman;
    uint32_t m_Owner;
    uint32_t m_Reserved;
    std::string m_Password;
    uint8_t m_bNoSort;
    uint8_t m_bConnected;
    std::string m_Name;
    std::string m_Comment;
    std::string m_FaceName;
    std::string m_VoiceName;
    std::string m_Path;
    uint32_t m_Assistant;
};

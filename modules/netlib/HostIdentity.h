#pragma once

#include "modules/netlib/SealedChannel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace netlib
{
constexpr std::size_t kSignatureSize = 64;
constexpr std::size_t kBindingSize = 32;
// The host's proof of identity, its first sealed message: its long-term
// public key and its signature over the handshake.
constexpr std::size_t kHostProofSize = kKeySize + kSignatureSize;

// The long-term identity of a host: an Ed25519 key pair, made once and kept
// in the host's settings folder, that signs every handshake. A client that
// pinned the public key knows on every later visit that it speaks to the same
// host, and a man in the middle, who cannot sign with it, is found out.
class CHostIdentity
{
public:
    ~CHostIdentity();
    CHostIdentity(const CHostIdentity&) = delete;
    CHostIdentity& operator=(const CHostIdentity&) = delete;

    // A key kept in memory only (a host without a settings folder).
    static std::unique_ptr<CHostIdentity> Generate();
    // The key in file; on first use a new key is written there (owner-only,
    // through a temporary file linked into place). Null when the file cannot
    // be read as a key or written; a damaged key file is left alone.
    static std::unique_ptr<CHostIdentity> LoadOrCreate(const std::filesystem::path& file, std::string& error);

    const std::array<uint8_t, kKeySize>& PublicKey() const { return m_public; }
    std::optional<std::array<uint8_t, kSignatureSize>> Sign(std::span<const uint8_t> message) const;

private:
    CHostIdentity() = default;
    static std::unique_ptr<CHostIdentity> FromKey(void* key);

    void* m_key = nullptr;
    std::array<uint8_t, kKeySize> m_public{};
};

bool VerifyHostSignature(std::span<const uint8_t> identityPublic, std::span<const uint8_t> message,
                         std::span<const uint8_t> signature);

// What the host signs: both ephemeral keys of this connection under its
// long-term key, so that a signature cannot be moved to another connection.
std::vector<uint8_t> HandshakeTranscript(std::span<const uint8_t> clientPublic,
                                         std::span<const uint8_t> hostPublic,
                                         std::span<const uint8_t> identityPublic);
// A hash of the handshake that both ends compute alike and a relay between
// two handshakes cannot make equal: the entry's password proof includes it.
std::array<uint8_t, kBindingSize> ChannelBinding(std::span<const uint8_t> clientPublic,
                                                 std::span<const uint8_t> hostPublic,
                                                 std::span<const uint8_t> identityPublic);

// The text a person compares: "SHA256:" and the base64 of the key's hash.
std::string Fingerprint(std::span<const uint8_t> identityPublic);

// Why a file that is there could not be read: never taken for an empty or
// missing file, so that nothing is decided on it and it is never rewritten.
enum class FileProblem : uint32_t
{
    None = 0,
    Link = 1,     // a symbolic link (never followed)
    NotAFile = 2, // a folder, a FIFO, a device or a socket
    TooLarge = 3, // larger than such a file may be
    Refused = 4,  // the system refused to open or read it
};

// The host keys a client has pinned, one line per host and port:
// "<host>:<port> <fingerprint>". A missing file is an empty list; a file
// that is there but cannot be read is neither: no host is checked against
// it and nothing is pinned in it.
class CHostPins
{
public:
    explicit CHostPins(std::filesystem::path file) : m_file(std::move(file)) {}

    // What the file says of a host: its pinned fingerprint, when there is
    // one, or (problem set) nothing, because the file cannot be read.
    struct CLookup
    {
        std::optional<std::string> fingerprint;
        FileProblem problem = FileProblem::None;
    };

    const std::filesystem::path& File() const { return m_file; }
    CLookup Find(const std::string& host) const;
    // Pins (or re-pins) the host's fingerprint; the file is rewritten through
    // a temporary file renamed over it, every other line as it was. False,
    // with the file untouched, when it cannot be read (problem tells why)
    // or written.
    bool Pin(const std::string& host, const std::string& fingerprint, FileProblem* problem = nullptr);

private:
    // The file's lines; nullopt when it is there but cannot be read.
    std::optional<std::vector<std::string>> ReadLines(FileProblem& problem) const;

    std::filesystem::path m_file;
};
} // namespace netlib

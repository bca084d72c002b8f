#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace netlib
{
// The opening of every connection, sent in the clear by both sides: a magic
// word and an X25519 public key.
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kHelloSize = 4 + kKeySize;
constexpr std::size_t kTagSize = 16;
// No frame's plain text is longer: the largest block a peer sends is a
// character record with its command header (16,836 bytes) plus the wire head.
constexpr std::size_t kMaxFramePlain = 32 * 1024;

// One side's ephemeral key pair.
class CKeyPair
{
public:
    CKeyPair();
    ~CKeyPair();
    CKeyPair(const CKeyPair&) = delete;
    CKeyPair& operator=(const CKeyPair&) = delete;

    bool Ok() const { return m_key != nullptr; }
    const std::array<uint8_t, kKeySize>& PublicKey() const { return m_public; }
    // The hello of this side.
    std::array<uint8_t, kHelloSize> Hello() const;
    // The shared secret with a peer's public key; nullopt for a key that
    // gives none (a low-order point).
    std::optional<std::array<uint8_t, kKeySize>> Agree(std::span<const uint8_t> peerPublic) const;

private:
    void* m_key = nullptr;
    std::array<uint8_t, kKeySize> m_public{};
};

// The peer's public key from its hello; nullopt for a wrong magic or size.
std::optional<std::array<uint8_t, kKeySize>> ParseHello(std::span<const uint8_t> hello);

// Seals or opens the frames of one direction with ChaCha20-Poly1305; the
// nonce is the frame counter, so a frame replayed, dropped or reordered fails
// to open.
class CSealer
{
public:
    CSealer() = default;
    explicit CSealer(const std::array<uint8_t, kKeySize>& key) : m_key(key), m_ready(true) {}

    bool Ready() const { return m_ready; }
    // Appends the whole frame (length, cipher text, tag) to out.
    bool Seal(std::span<const uint8_t> plain, std::vector<uint8_t>& out);
    // Opens the cipher text and tag of one frame whose length word was lenBytes.
    bool Open(std::span<const uint8_t> lenBytes, std::span<const uint8_t> sealed, std::vector<uint8_t>& plain);

private:
    std::array<uint8_t, 12> NextNonce();

    std::array<uint8_t, kKeySize> m_key{};
    uint64_t m_counter = 0;
    bool m_ready = false;
};

// The keys of both directions, from the shared secret and both public keys.
struct CSessionKeys
{
    std::array<uint8_t, kKeySize> clientToHost{};
    std::array<uint8_t, kKeySize> hostToClient{};
};
std::optional<CSessionKeys> DeriveKeys(std::span<const uint8_t> secret, std::span<const uint8_t> clientPublic,
                                       std::span<const uint8_t> hostPublic);

// Cuts a received byte stream into frames and opens them. The length of each
// frame is checked against the cap before any byte of it is kept; a frame too
// long, too short or failing to open puts the reader into its failed state
// for good (the connection is then closed).
class CFrameReader
{
public:
    enum class Result
    {
        NeedMore,
        Frame,
        BadLength,
        BadSeal,
    };

    explicit CFrameReader(CSealer opener) : m_opener(opener) {}

    void Append(std::span<const uint8_t> bytes);
    Result Next(std::vector<uint8_t>& plain);
    bool Failed() const { return m_failed; }
    // Bytes of an unfinished frame are waiting (a stream that ends now was cut short).
    bool HasPartial() const { return !m_buffer.empty(); }

private:
    CSealer m_opener;
    std::vector<uint8_t> m_buffer;
    bool m_failed = false;
};
} // namespace netlib

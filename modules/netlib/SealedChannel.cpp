/*
 * Sets up and runs an encrypted, authenticated stream of frames between a client and a host. Each
 * side makes an X25519 key pair, its hello carries the public key, and the agreed secret is
 * expanded into one key per direction. CSealer seals and opens single frames, while CFrameReader
 * gathers received bytes and cuts them into frames for its opener. Frame numbers are not sent:
 * both ends count, so frames must be opened in exactly the order they were sealed. After one bad
 * frame a reader gives no more.
 */
#include "modules/netlib/SealedChannel.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <cstring>

namespace netlib
{
namespace
{
constexpr uint8_t kMagic[4] = {'T', 'V', 'N', '1'};

// Little-endian; b must hold at least 4 bytes. Bytes 10 01 00 00 in hex give 0x110, or 272. Each
// byte is widened before its shift, so the top one cannot run into the sign bit of an int.
uint32_t ReadLength(std::span<const uint8_t> b)
{
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

// HKDF with SHA-256. The salt is fixed, and both ends need the same one to reach the same keys;
// info is what separates one derived key from another. The chain stops at the first OpenSSL call
// that fails, and the context is freed either way.
bool Hkdf(std::span<const uint8_t> secret, std::span<const uint8_t> info, std::array<uint8_t, kKeySize>& out)
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
    if (!ctx)
        return false;
    static const uint8_t salt[] = {'t', 'v', 'n', 'e', 't', ' ', 'k', 'e', 'y', 's'};
    std::size_t len = out.size();
    const bool ok = EVP_PKEY_derive_init(ctx) > 0 && EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()) > 0 &&
                    EVP_PKEY_CTX_set1_hkdf_salt(ctx, salt, sizeof salt) > 0 &&
                    EVP_PKEY_CTX_set1_hkdf_key(ctx, secret.data(), static_cast<int>(secret.size())) > 0 &&
                    EVP_PKEY_CTX_add1_hkdf_info(ctx, info.data(), static_cast<int>(info.size())) > 0 &&
                    EVP_PKEY_derive(ctx, out.data(), &len) > 0 && len == out.size();
    EVP_PKEY_CTX_free(ctx);
    return ok;
}
} // namespace

CKeyPair::CKeyPair()
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
    EVP_PKEY* key = nullptr;
    if (ctx && EVP_PKEY_keygen_init(ctx) > 0 && EVP_PKEY_keygen(ctx, &key) > 0)
    {
        std::size_t len = m_public.size();
        // The key is stored only once its public half has been read out in full; otherwise it is
        // freed here. Agree tests m_key and returns nullopt without a key.
        if (EVP_PKEY_get_raw_public_key(key, m_public.data(), &len) > 0 && len == m_public.size())
            m_key = key;
        else
            EVP_PKEY_free(key);
    }
    EVP_PKEY_CTX_free(ctx);
}

CKeyPair::~CKeyPair()
{
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key));
}

std::array<uint8_t, kHelloSize> CKeyPair::Hello() const
{
    std::array<uint8_t, kHelloSize> hello{};
    std::memcpy(hello.data(), kMagic, sizeof kMagic);
    std::memcpy(hello.data() + sizeof kMagic, m_public.data(), kKeySize);
    return hello;
}

// X25519 between the own private key and the peer's public key, which gives both ends the same
// 32-byte secret. Every failure, including a peer key of the wrong size, gives nullopt.
std::optional<std::array<uint8_t, kKeySize>> CKeyPair::Agree(std::span<const uint8_t> peerPublic) const
{
    if (!m_key || peerPublic.size() != kKeySize)
        return std::nullopt;
    EVP_PKEY* peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerPublic.data(), kKeySize);
    if (!peer)
        return std::nullopt;
    std::array<uint8_t, kKeySize> secret{};
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(static_cast<EVP_PKEY*>(m_key), nullptr);
    std::size_t len = secret.size();
    const bool ok = ctx && EVP_PKEY_derive_init(ctx) > 0 && EVP_PKEY_derive_set_peer(ctx, peer) > 0 &&
                    EVP_PKEY_derive(ctx, secret.data(), &len) > 0 && len == secret.size();
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(peer);
    if (!ok)
        return std::nullopt;
    // A low-order peer key gives the all-zero secret: no channel with it.
    uint8_t any = 0;
    for (uint8_t b : secret)
        any |= b;
    if (any == 0)
        return std::nullopt;
    return secret;
}

std::optional<std::array<uint8_t, kKeySize>> ParseHello(std::span<const uint8_t> hello)
{
    // The size test comes first, so the comparison and the copy below stay inside the span.
    if (hello.size() != kHelloSize || std::memcmp(hello.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    std::array<uint8_t, kKeySize> key{};
    std::memcpy(key.data(), hello.data() + sizeof kMagic, kKeySize);
    return key;
}

// Both public keys go into the derivation, which ties the session keys to this pair of hellos.
// Client first, host second, on both ends: swapping them on one side gives keys that do not match.
std::optional<CSessionKeys> DeriveKeys(std::span<const uint8_t> secret, std::span<const uint8_t> clientPublic,
                                       std::span<const uint8_t> hostPublic)
{
    std::vector<uint8_t> info = {'c', '2', 'h'};
    info.insert(info.end(), clientPublic.begin(), clientPublic.end());
    info.insert(info.end(), hostPublic.begin(), hostPublic.end());
    CSessionKeys keys;
    if (!Hkdf(secret, info, keys.clientToHost))
        return std::nullopt;
    // Turns the label "c2h" into "h2c" in place and leaves the public keys after it as they are,
    // so the two directions get different keys.
    info[0] = 'h';
    info[2] = 'c';
    if (!Hkdf(secret, info, keys.hostToClient))
        return std::nullopt;
    return keys;
}

// Four zero bytes, then the counter as 8 little-endian bytes: counter 258 puts 2 in nonce[4] and 1
// in nonce[5]. A nonce must not repeat under one key, so the counter moves on with every call.
// Seal and Open share it, so one CSealer should serve one direction only.
std::array<uint8_t, 12> CSealer::NextNonce()
{
    std::array<uint8_t, 12> nonce{};
    for (int i = 0; i < 8; ++i)
        nonce[4 + i] = static_cast<uint8_t>(m_counter >> (8 * i));
    ++m_counter;
    return nonce;
}

// Appends length word, ciphertext and tag to out, keeping what is already there. plain must not
// point into out, since growing out can move its storage.
bool CSealer::Seal(std::span<const uint8_t> plain, std::vector<uint8_t>& out)
{
    if (!m_ready || plain.size() > kMaxFramePlain)
        return false;
    // The length counts the tag but not its own 4 bytes.
    const uint32_t len = static_cast<uint32_t>(plain.size() + kTagSize);
    const uint8_t lenBytes[4] = {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                                 static_cast<uint8_t>(len >> 16), static_cast<uint8_t>(len >> 24)};
    const std::array<uint8_t, 12> nonce = NextNonce();
    const std::size_t start = out.size();
    out.insert(out.end(), lenBytes, lenBytes + 4);
    out.resize(start + 4 + len);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int fin = 0;
    // A null output pointer passes the length word as associated data: it travels in the clear,
    // but the tag covers it, so a changed length fails to open.
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_chacha20_poly1305(), nullptr, m_key.data(), nonce.data()) > 0 &&
              EVP_EncryptUpdate(ctx, nullptr, &n, lenBytes, 4) > 0;
    if (ok && !plain.empty())
        ok = EVP_EncryptUpdate(ctx, out.data() + start + 4, &n, plain.data(), static_cast<int>(plain.size())) > 0;
    ok = ok && EVP_EncryptFinal_ex(ctx, out.data() + start + 4 + plain.size(), &fin) > 0 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, kTagSize, out.data() + start + 4 + plain.size()) > 0;
    EVP_CIPHER_CTX_free(ctx);
    // Drops the partial frame, but the nonce stays used up.
    if (!ok)
        out.resize(start);
    return ok;
}

bool CSealer::Open(std::span<const uint8_t> lenBytes, std::span<const uint8_t> sealed, std::vector<uint8_t>& plain)
{
    if (!m_ready || sealed.size() < kTagSize || lenBytes.size() != 4)
        return false;
    const std::size_t plainSize = sealed.size() - kTagSize;
    const std::array<uint8_t, 12> nonce = NextNonce();
    // plain is overwritten, so it must not be the storage behind sealed.
    plain.assign(plainSize, 0);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    std::array<uint8_t, kTagSize> tag{};
    std::memcpy(tag.data(), sealed.data() + plainSize, kTagSize);
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_chacha20_poly1305(), nullptr, m_key.data(), nonce.data()) > 0 &&
              EVP_DecryptUpdate(ctx, nullptr, &n, lenBytes.data(), 4) > 0;
    if (ok && plainSize != 0)
        ok = EVP_DecryptUpdate(ctx, plain.data(), &n, sealed.data(), static_cast<int>(plainSize)) > 0;
    // The tag is compared in the final call, after the bytes have been decrypted into plain. Until
    // that succeeds they are unverified, which is why a failure clears them.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, kTagSize, tag.data()) > 0 &&
         EVP_DecryptFinal_ex(ctx, plain.data() + plainSize, &n) > 0;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        plain.clear();
    return ok;
}

void CFrameReader::Append(std::span<const uint8_t> bytes)
{
    if (!m_failed)
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

// Gives at most one frame per call, so call it again until it returns NeedMore, as one Append may
// bring several frames. NeedMore consumes nothing. BadSeal is reported once; later calls return
// BadLength.
CFrameReader::Result CFrameReader::Next(std::vector<uint8_t>& plain)
{
    if (m_failed)
        return Result::BadLength;
    if (m_buffer.size() < 4)
        return Result::NeedMore;
    const uint32_t len = ReadLength(m_buffer);
    // The length word is checked before a single byte of the frame is kept.
    if (len < kTagSize || len > kMaxFramePlain + kTagSize)
    {
        m_failed = true;
        m_buffer.clear();
        return Result::BadLength;
    }
    // The subtraction cannot wrap, because at least 4 bytes are known to be present.
    if (m_buffer.size() - 4 < len)
        return Result::NeedMore;
    const std::span<const uint8_t> all(m_buffer);
    if (!m_opener.Open(all.first(4), all.subspan(4, len), plain))
    {
        // The failure is final: the opener's counter has already moved past this frame, and Append
        // ignores further bytes.
        m_failed = true;
        m_buffer.clear();
        return Result::BadSeal;
    }
    // Must follow Open, whose spans point into m_buffer. Bytes of the next frame move to the
    // front.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 4 + len);
    return Result::Frame;
}
} // namespace netlib

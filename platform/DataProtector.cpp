#include "platform/DataProtector.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr uint8_t kVersion = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// A remembered secret is short; anything larger is not ours.
constexpr std::size_t kMaxSecret = 4096;

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Clears key bytes before their memory is given back.
struct KeyBuffer
{
    std::vector<uint8_t> bytes;
    ~KeyBuffer()
    {
        if (!bytes.empty())
            OPENSSL_cleanse(bytes.data(), bytes.size());
    }
};

bool ReadExactly(int fd, uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteExactly(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

CDataProtector::CDataProtector(std::filesystem::path keyFile) : m_keyFile(std::move(keyFile)) {}

bool CDataProtector::LoadKey(std::vector<uint8_t>& key) const
{
    const int fd = ::open(m_keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              st.st_size == static_cast<off_t>(kKeySize);
    // A key file others can read has been exposed; take it back to the owner
    // alone before using it again.
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, 0600) == 0;
    if (ok)
    {
        key.assign(kKeySize, 0);
        ok = ReadExactly(fd, key.data(), kKeySize);
    }
    ::close(fd);
    return ok;
}

bool CDataProtector::CreateKey(std::vector<uint8_t>& key)
{
    std::error_code ec;
    if (m_keyFile.has_parent_path())
        std::filesystem::create_directories(m_keyFile.parent_path(), ec);
    key.assign(kKeySize, 0);
    if (RAND_bytes(key.data(), static_cast<int>(kKeySize)) != 1)
        return false;
    // The key is written to a private temporary file and linked into place,
    // so the key file is never seen half-written and an existing one is never
    // replaced (its sealed values would be lost).
    std::string pattern = m_keyFile.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    const bool written =
        ::fchmod(fd, 0600) == 0 && WriteExactly(fd, key.data(), kKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && ::link(pattern.c_str(), m_keyFile.c_str()) == 0;
    ::unlink(pattern.c_str());
    if (linked)
        return true;
    // Another start created it first: use that one.
    return LoadKey(key);
}

std::optional<std::vector<uint8_t>> CDataProtector::Protect(std::span<const uint8_t> secret,
                                                            const std::string& purpose)
{
    if (secret.size() > kMaxSecret)
        return std::nullopt;
    KeyBuffer key;
    if (!LoadKey(key.bytes))
    {
        // A key file of the wrong size or owner cannot unseal anything; a new
        // one takes its place.
        std::error_code ec;
        if (std::filesystem::is_regular_file(m_keyFile, ec))
            std::filesystem::remove(m_keyFile, ec);
        if (!CreateKey(key.bytes))
            return std::nullopt;
    }
    std::vector<uint8_t> sealed(1 + kNonceSize + secret.size() + kTagSize);
    sealed[0] = kVersion;
    uint8_t* nonce = sealed.data() + 1;
    uint8_t* cipherText = nonce + kNonceSize;
    uint8_t* tag = cipherText + secret.size();
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1)
        return std::nullopt;

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) != 1)
        return std::nullopt;
    if (!purpose.empty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const uint8_t*>(purpose.data()),
                          static_cast<int>(purpose.size())) != 1)
        return std::nullopt;
    if (!secret.empty() &&
        EVP_EncryptUpdate(ctx.get(), cipherText, &len, secret.data(), static_cast<int>(secret.size())) != 1)
        return std::nullopt;
    if (EVP_EncryptFinal_ex(ctx.get(), cipherText + secret.size(), &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) != 1)
        return std::nullopt;
    return sealed;
}

std::optional<std::vector<uint8_t>> CDataProtector::Unprotect(std::span<const uint8_t> sealed,
                                                              const std::string& purpose) const
{
    if (sealed.size() < 1 + kNonceSize + kTagSize || sealed.size() > 1 + kNonceSize + kMaxSecret + kTagSize ||
        sealed[0] != kVersion)
        return std::nullopt;
    KeyBuffer key;
    if (!LoadKey(key.bytes))
        return std::nullopt;
    const uint8_t* nonce = sealed.data() + 1;
    const uint8_t* cipherText = nonce + kNonceSize;
    const std::size_t textSize = sealed.size() - 1 - kNonceSize - kTagSize;
    std::vector<uint8_t> tag(cipherText + textSize, cipherText + textSize + kTagSize);
    std::vector<uint8_t> plain(textSize);

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) != 1)
        return std::nullopt;
    if (!purpose.empty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const uint8_t*>(purpose.data()),
                          static_cast<int>(purpose.size())) != 1)
        return std::nullopt;
    if (textSize > 0 &&
        EVP_DecryptUpdate(ctx.get(), plain.data(), &len, cipherText, static_cast<int>(textSize)) != 1)
        return std::nullopt;
    uint8_t finalBlock[16];
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), finalBlock, &len) != 1)
    {
        if (!plain.empty())
            OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}
} // namespace platform

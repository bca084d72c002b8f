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

CDataProtector::KeyState CDataProtector::LoadKey(std::vector<uint8_t>& key) const
{
    // Without blocking: a FIFO in the key's place would hold the open until
    // another process writes to it (it is refused below as no regular file).
    const int fd = ::open(m_keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Failed;
    struct stat st = {};
    KeyState state = KeyState::Failed;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    {
        // One byte more than a key is read, so that a longer file is seen as
        // such without reading all of it.
        uint8_t bytes[kKeySize + 1];
        std::size_t got = 0;
        bool readError = false;
        while (got < sizeof bytes)
        {
            const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readError = true;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (readError)
            state = KeyState::Failed;
        else if (got != kKeySize)
            state = KeyState::Malformed;
        // A key file others can read has been exposed; take it back to the
        // owner alone before using it again.
        else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)
            state = KeyState::Failed;
        else
        {
            key.assign(bytes, bytes + kKeySize);
            state = KeyState::Loaded;
        }
        OPENSSL_cleanse(bytes, sizeof bytes);
    }
    ::close(fd);
    return state;
}

bool CDataProtector::CreateKey(std::vector<uint8_t>& key, bool replaceMalformed)
{
    std::error_code ec;
    if (m_keyFile.has_parent_path())
        std::filesystem::create_directories(m_keyFile.parent_path(), ec);
    key.assign(kKeySize, 0);
    if (RAND_bytes(key.data(), static_cast<int>(kKeySize)) != 1)
        return false;
    // The key is written to a private temporary file and then put in place in
    // one step, so the key file is never seen half-written. A new key is
    // linked, which never replaces an existing file (its sealed values would be
    // lost); only a malformed key file is renamed over.
    std::string pattern = m_keyFile.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    const bool written =
        ::fchmod(fd, 0600) == 0 && WriteExactly(fd, key.data(), kKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    if (written && replaceMalformed)
    {
        if (::rename(pattern.c_str(), m_keyFile.c_str()) == 0)
            return true;
        ::unlink(pattern.c_str());
        return false;
    }
    const bool linked = written && ::link(pattern.c_str(), m_keyFile.c_str()) == 0;
    const int linkErrno = errno;
    ::unlink(pattern.c_str());
    if (linked)
        return true;
    // Another start created it first: use that one.
    return written && linkErrno == EEXIST && LoadKey(key) == KeyState::Loaded;
}

std::optional<std::vector<uint8_t>> CDataProtector::Protect(std::span<const uint8_t> secret,
                                                            const std::string& purpose)
{
    if (secret.size() > kMaxSecret)
        return std::nullopt;
    KeyBuffer key;
    const KeyState state = LoadKey(key.bytes);
    if (state == KeyState::Failed)
        return std::nullopt;
    if (state != KeyState::Loaded && !CreateKey(key.bytes, state == KeyState::Malformed))
        return std::nullopt;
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
    if (LoadKey(key.bytes) != KeyState::Loaded)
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

/*
 * Keeps a host's long-term Ed25519 key in a file, signs and checks handshakes with it, and keeps a
 * client's list of pinned host fingerprints. Both files go through the same two helpers: one reads
 * a small regular file whole or reports why not, the other writes a temporary file and then gives
 * it the final name. A missing file is told apart from an unreadable one, and only the missing one
 * leads to a new key or an empty pin list. The signed transcript also feeds the channel binding,
 * so both ends must build it from the same keys in the same order.
 */
#include "modules/netlib/HostIdentity.h"

#include "platform/HexText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace netlib
{
namespace
{
constexpr char kKeyFileMagic[] = "TVHOSTKEY1 ";
// The magic without its terminating zero, two hex digits per key byte and a newline: with 32-byte
// keys 11 + 64 + 1 = 76 bytes.
constexpr std::size_t kKeyFileSize = sizeof kKeyFileMagic - 1 + 2 * kKeySize + 1;
// A pin file larger than this is not ours.
constexpr std::uintmax_t kMaxPinFileSize = 1024 * 1024;
constexpr std::size_t kMaxPinLine = 512;

// Writes text to a new owner-only file beside path and gives it the name:
// linked when the name must not exist yet, else renamed over the old file.
bool WritePrivateFile(const std::filesystem::path& path, const std::string& text, bool mustBeNew)
{
    // The error is not looked at here: without the folder mkstemp fails, and that is reported.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // In the same folder as path, because link and rename work only within one file system.
    std::string temp = (path.parent_path() / (path.filename().string() + ".tmpXXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    fchmod(fd, S_IRUSR | S_IWUSR);
    // A short write counts as a failure. The data is flushed before the file gets its name, so
    // that a crash does not leave the name on a half-written file.
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // close comes first in the expression, so the descriptor is released even when the write
    // failed.
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = mustBeNew ? link(temp.c_str(), path.c_str()) == 0 : rename(temp.c_str(), path.c_str()) == 0;
    // After a link this removes the second name of the same file, after a failure the leftover;
    // after a rename the name is already gone and the call does nothing.
    unlink(temp.c_str());
    return ok;
}

// The whole of a small regular file, opened without following a link and
// without waiting on a FIFO. Nullopt with problem None when there is no
// file, else with the reason it could not be read.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::uintmax_t limit,
                                         FileProblem& problem)
{
    problem = FileProblem::None;
    // O_NONBLOCK: a FIFO in the file's place would hold the open until some
    // other process writes to it.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        // The one failure that leaves problem at None, which is how callers know that there is no
        // file.
        if (errno == ENOENT)
            return std::nullopt;
        struct stat st
        {
        };
        // O_NOFOLLOW makes open fail with ELOOP on a link, but so do too many links in the folders
        // above; lstat tells the two apart.
        problem = errno == ELOOP && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? FileProblem::Link
                                                                                       : FileProblem::Refused;
        return std::nullopt;
    }
    struct stat st
    {
    };
    std::optional<std::string> text;
    // The checks are made on the open descriptor, not the path, so they hold for the very file
    // that is read even if the name is replaced meanwhile.
    if (fstat(fd, &st) != 0)
        problem = FileProblem::Refused;
    else if (!S_ISREG(st.st_mode))
        problem = FileProblem::NotAFile;
    else if (static_cast<std::uintmax_t>(st.st_size) > limit)
        problem = FileProblem::TooLarge;
    else
    {
        // An empty file skips the loop and returns an empty string, not nullopt.
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        while (got < bytes.size())
        {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        // A file that shrank or failed under the read is not taken in part.
        if (got == bytes.size())
            text = std::move(bytes);
        else
            problem = FileProblem::Refused;
    }
    close(fd);
    return text;
}
} // namespace

CHostIdentity::~CHostIdentity() { EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key)); }

std::unique_ptr<CHostIdentity> CHostIdentity::FromKey(void* key)
{
    // Lets callers pass the result of an OpenSSL call straight in. From here on the object owns
    // the key, and its destructor frees it on the failure return below as well.
    if (!key)
        return nullptr;
    std::unique_ptr<CHostIdentity> id(new CHostIdentity);
    id->m_key = key;
    std::size_t len = id->m_public.size();
    if (EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key), id->m_public.data(), &len) <= 0 ||
        len != id->m_public.size())
        return nullptr;
    return id;
}

std::unique_ptr<CHostIdentity> CHostIdentity::Generate()
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx) <= 0 || EVP_PKEY_keygen(ctx, &key) <= 0)
        key = nullptr;
    EVP_PKEY_CTX_free(ctx);
    return FromKey(key);
}

std::unique_ptr<CHostIdentity> CHostIdentity::LoadOrCreate(const std::filesystem::path& file,
                                                           std::string& error)
{
    // Two rounds: if the link fails in the first because another process was quicker, the second
    // reads that process's key. If writing fails for another reason, the second round normally
    // fails alike and the error after the loop is given.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        FileProblem problem = FileProblem::None;
        if (const std::optional<std::string> text = ReadSmallFile(file, kKeyFileSize, problem))
        {
            std::array<uint8_t, kKeySize> seed{};
            const std::size_t magic = sizeof kKeyFileMagic - 1;
            // The size is tested first, so back and substr have the bytes they need. A file that
            // is a byte short is reported here as damaged; one a byte too long was already refused
            // by the limit and is reported as unreadable.
            if (text->size() != kKeyFileSize || text->compare(0, magic, kKeyFileMagic) != 0 ||
                text->back() != '\n' || !platform::FromHexText(text->substr(magic, 2 * kKeySize), seed))
            {
                error = "the host key file " + file.string() + " is damaged";
                return nullptr;
            }
            auto id =
                FromKey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
            OPENSSL_cleanse(seed.data(), seed.size());
            if (!id)
                error = "the host key file " + file.string() + " holds no usable key";
            return id;
        }
        if (problem != FileProblem::None)
        {
            error = "the host key file " + file.string() + " cannot be read";
            return nullptr;
        }
        // No key yet: make one. When another process made one at the same
        // moment, the link fails and its key is read instead.
        std::unique_ptr<CHostIdentity> made = Generate();
        std::array<uint8_t, kKeySize> seed{};
        std::size_t len = seed.size();
        if (!made ||
            EVP_PKEY_get_raw_private_key(static_cast<EVP_PKEY*>(made->m_key), seed.data(), &len) <= 0 ||
            len != seed.size())
        {
            error = "no host key could be made";
            return nullptr;
        }
        std::string text = kKeyFileMagic + platform::ToHexText(seed) + "\n";
        OPENSSL_cleanse(seed.data(), seed.size());
        // With mustBeNew the link fails on an existing name, so a key that clients may have pinned
        // is never overwritten.
        const bool written = WritePrivateFile(file, text, true);
        OPENSSL_cleanse(text.data(), text.size());
        if (written)
            return made;
    }
    error = "the host key file " + file.string() + " cannot be written";
    return nullptr;
}

std::optional<std::array<uint8_t, kSignatureSize>> CHostIdentity::Sign(std::span<const uint8_t> message) const
{
    std::array<uint8_t, kSignatureSize> signature{};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t len = signature.size();
    // Ed25519 hashes the message itself: the digest argument must be null and the message goes in
    // whole, in one call.
    const bool ok = ctx &&
                    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(m_key)) > 0 &&
                    EVP_DigestSign(ctx, signature.data(), &len, message.data(), message.size()) > 0 &&
                    len == signature.size();
    EVP_MD_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return signature;
}

bool VerifyHostSignature(std::span<const uint8_t> identityPublic, std::span<const uint8_t> message,
                         std::span<const uint8_t> signature)
{
    if (identityPublic.size() != kKeySize || signature.size() != kSignatureSize)
        return false;
    EVP_PKEY* key =
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, identityPublic.data(), identityPublic.size());
    if (!key)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Only 1 means a valid signature; a mismatch gives 0 and other errors may be negative, so a
    // test for non-zero would accept them.
    const bool ok =
        ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) > 0 &&
        EVP_DigestVerify(ctx, signature.data(), signature.size(), message.data(), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

std::vector<uint8_t> HandshakeTranscript(std::span<const uint8_t> clientPublic,
                                         std::span<const uint8_t> hostPublic,
                                         std::span<const uint8_t> identityPublic)
{
    static constexpr std::string_view label = "tvnet host handshake";
    // Sized once and filled in order (growing it piece by piece makes GCC 12
    // warn falsely about the copies when it optimises).
    std::vector<uint8_t> t(label.size() + clientPublic.size() + hostPublic.size() + identityPublic.size());
    auto out = std::copy(label.begin(), label.end(), t.begin());
    out = std::copy(clientPublic.begin(), clientPublic.end(), out);
    out = std::copy(hostPublic.begin(), hostPublic.end(), out);
    std::copy(identityPublic.begin(), identityPublic.end(), out);
    return t;
}

std::array<uint8_t, kBindingSize> ChannelBinding(std::span<const uint8_t> clientPublic,
                                                 std::span<const uint8_t> hostPublic,
                                                 std::span<const uint8_t> identityPublic)
{
    static const char label[] = "tvnet channel binding";
    // Its own label, without the terminating zero, keeps this hash input different from the bytes
    // the host signs.
    std::vector<uint8_t> t(label, label + sizeof label - 1);
    const std::vector<uint8_t> transcript = HandshakeTranscript(clientPublic, hostPublic, identityPublic);
    t.insert(t.end(), transcript.begin(), transcript.end());
    std::array<uint8_t, kBindingSize> hash{};
    SHA256(t.data(), t.size(), hash.data());
    return hash;
}

std::string Fingerprint(std::span<const uint8_t> identityPublic)
{
    std::array<uint8_t, SHA256_DIGEST_LENGTH> hash{};
    SHA256(identityPublic.data(), identityPublic.size(), hash.data());
    unsigned char text[64] = {};
    // 32 hash bytes become 44 characters, the last a '=', and a terminating zero, which fit in the
    // 64. Without the padding 43 remain, none of them a space, as a pin line needs.
    const int n = EVP_EncodeBlock(text, hash.data(), static_cast<int>(hash.size()));
    std::string b64(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n));
    while (!b64.empty() && b64.back() == '=')
        b64.pop_back();
    return "SHA256:" + b64;
}

std::optional<std::vector<std::string>> CHostPins::ReadLines(FileProblem& problem) const
{
    std::vector<std::string> lines;
    const std::optional<std::string> text = ReadSmallFile(m_file, kMaxPinFileSize, problem);
    if (!text)
    {
        // With problem None the file is missing, and the empty list lets the first pin be made.
        if (problem != FileProblem::None)
            return std::nullopt;
        return lines;
    }
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

namespace
{
// The host a line pins; empty when the line is no pin (it is kept as it is).
std::string_view PinHostOf(std::string_view line, std::string_view* fingerprint = nullptr)
{
    // A pin has exactly one space, and not at its start: "host1:7000 SHA256:abc" gives
    // "host1:7000", while "a b c" and "abc" give nothing. Both views point into the caller's line
    // and last no longer than it does.
    const std::size_t space = line.find(' ');
    if (line.size() > kMaxPinLine || space == std::string_view::npos || space == 0 ||
        line.find(' ', space + 1) != std::string_view::npos)
        return {};
    if (fingerprint)
        *fingerprint = line.substr(space + 1);
    return line.substr(0, space);
}
} // namespace

CHostPins::CLookup CHostPins::Find(const std::string& host) const
{
    CLookup found;
    const std::optional<std::vector<std::string>> lines = ReadLines(found.problem);
    if (!lines)
        return found;
    for (const std::string& line : *lines)
    {
        std::string_view fingerprint;
        // PinHostOf is empty for a line that is no pin, so an empty host would match such lines.
        // The first matching line wins.
        if (!host.empty() && PinHostOf(line, &fingerprint) == host)
        {
            found.fingerprint = std::string(fingerprint);
            break;
        }
    }
    return found;
}

bool CHostPins::Pin(const std::string& host, const std::string& fingerprint, FileProblem* problem)
{
    FileProblem why = FileProblem::None;
    if (problem)
        *problem = why;
    // A space or newline would break the line format, and an empty host would match, and so drop,
    // the lines that are no pins. This refusal leaves problem at None, as a failed write does.
    if (host.empty() || host.find_first_of(" \n") != std::string::npos ||
        fingerprint.find_first_of(" \n") != std::string::npos)
        return false;
    // A file that cannot be read is not replaced by one of this pin alone:
    // the pins it holds would be lost.
    const std::optional<std::vector<std::string>> lines = ReadLines(why);
    if (!lines)
    {
        if (problem)
            *problem = why;
        return false;
    }
    // Drops every line of this host, duplicates too, and adds the new pin at the end, so a
    // re-pinned host moves to the last line.
    std::string text;
    for (const std::string& line : *lines)
        if (PinHostOf(line) != host)
            text += line + "\n";
    text += host + " " + fingerprint + "\n";
    // Past the size the file may have, it could not be read again.
    if (text.size() > kMaxPinFileSize)
    {
        if (problem)
            *problem = FileProblem::TooLarge;
        return false;
    }
    return WritePrivateFile(m_file, text, false);
}
} // namespace netlib

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform
{
// Per-user protection of small secrets (a remembered password): the secret is
// sealed with AES-256-GCM under a random key kept in a file only its owner can
// read (mode 0600). The sealed form is
//   version byte 1 | 12-byte nonce | ciphertext | 16-byte tag
// and the purpose text is bound in as associated data, so a sealed value
// cannot be moved to another use. Any change to the sealed bytes, another key
// or another purpose makes Unprotect fail.
class CDataProtector
{
public:
    explicit CDataProtector(std::filesystem::path keyFile);

    // Creates the key file on first use, and replaces one that was read whole
    // and is plainly not a key (the wrong size). Any other failure to read the
    // key (no descriptors left, a read error, a file that is not ours) fails
    // the call and leaves the key file alone: it may still unseal values.
    std::optional<std::vector<uint8_t>> Protect(std::span<const uint8_t> secret, const std::string& purpose);
    // Never creates a key: without one nothing can be unsealed.
    std::optional<std::vector<uint8_t>> Unprotect(std::span<const uint8_t> sealed,
                                                  const std::string& purpose) const;

    const std::filesystem::path& KeyFile() const { return m_keyFile; }

private:
    static constexpr std::size_t kKeySize = 32;

    enum class KeyState
    {
        Loaded,
        Missing,   // no key file
        Malformed, // a regular file of ours, read whole, that is no key
        Failed,    // anything else: the key file is left as it is
    };

    KeyState LoadKey(std::vector<uint8_t>& key) const;
    // Writes a new key to a private temporary file, then links it into place
    // (a new key file) or renames it over a malformed one.
    bool CreateKey(std::vector<uint8_t>& key, bool replaceMalformed);

    std::filesystem::path m_keyFile;
};
} // namespace platform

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

    // Creates the key file on first use. nullopt when no key can be had.
    std::optional<std::vector<uint8_t>> Protect(std::span<const uint8_t> secret, const std::string& purpose);
    // Never creates a key: without one nothing can be unsealed.
    std::optional<std::vector<uint8_t>> Unprotect(std::span<const uint8_t> sealed,
                                                  const std::string& purpose) const;

    const std::filesystem::path& KeyFile() const { return m_keyFile; }

private:
    static constexpr std::size_t kKeySize = 32;

    bool LoadKey(std::vector<uint8_t>& key) const;
    bool CreateKey(std::vector<uint8_t>& key);

    std::filesystem::path m_keyFile;
};
} // namespace platform

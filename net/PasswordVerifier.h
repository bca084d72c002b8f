#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CPdatDoc;

// Passwords of network characters, SCRAM-style: a host keeps a salted,
// iterated derivation of each password (PBKDF2-HMAC-SHA256), never the
// password, and a player proves the password for one handshake without
// sending it. The proof covers the host's fresh challenge and the channel
// binding of the connection, so it opens no other handshake; the host answers
// with its own signature, which only a holder of the verifier can make.
namespace entryproof
{
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 16;
constexpr std::size_t kBindingSize = 32;
// New verifiers are made with this many iterations; a count from a peer is
// taken only within the bounds (a hostile host cannot make a player's
// machine work for minutes).
constexpr uint32_t kIterations = 100000;
constexpr uint32_t kMinIterations = 4096;
constexpr uint32_t kMaxIterations = 1000000;
// A verifier's size on the wire: salt, iterations, stored key, server key.
constexpr std::size_t kPackedSize = kSaltSize + 4 + 2 * kKeySize;

struct CPasswordVerifier
{
    std::array<uint8_t, kSaltSize> salt{};
    uint32_t iterations = 0;
    std::array<uint8_t, kKeySize> storedKey{};
    std::array<uint8_t, kKeySize> serverKey{};

    // A verifier of the password with a fresh salt.
    static std::optional<CPasswordVerifier> Make(const std::string& password,
                                                 uint32_t iterations = kIterations);
    static std::optional<CPasswordVerifier> MakeWithSalt(const std::string& password,
                                                         std::span<const uint8_t> salt, uint32_t iterations);

    // The form kept in a character file's password field.
    std::string ToText() const;
    static std::optional<CPasswordVerifier> FromText(const std::string& text);
    std::array<uint8_t, kPackedSize> Pack() const;
    // nullopt for an iteration count out of bounds.
    static std::optional<CPasswordVerifier> Unpack(std::span<const uint8_t> bytes);

    bool Matches(const std::string& password) const;
};

// The verifiers of the network characters of one folder, each in a small
// file of its own under "net-passwords" beside the character files, named by
// the hex of the character's name: finding or keeping one costs the same
// however many characters the host has. The password field of a character
// file (which an older version reads as the password itself, and which holds
// 17 letters or digits at most) then holds a random text nobody knows: an
// older version lets no one in as that character, and nothing in the file
// gives the password away.
//
// An earlier version kept every verifier in one file, "net-verifiers", one
// line per character. That file is only ever read, never written: a name
// without a file of its own is looked up there, and gets its own file the
// next time its verifier is kept.
//
// A kept file is read only when it is a regular file within its size, never
// through a symbolic link and never waiting on a pipe or a device. One that
// cannot be read is a state of its own: never taken as no password, never
// rewritten.
struct CKeptVerifier
{
    enum class State
    {
        None,       // nothing is kept for the name
        Found,      // verifier holds it
        Unreadable, // why says which file and why
    };
    State state = State::None;
    std::optional<CPasswordVerifier> verifier;
    std::string why;
};

class CVerifierStore
{
public:
    // The store of a folder of character files.
    explicit CVerifierStore(const std::filesystem::path& folder);

    CKeptVerifier Lookup(const std::string& name) const;
    // The verifier when one is found (nothing for a file that cannot be read).
    std::optional<CPasswordVerifier> Find(const std::string& name) const;
    // Writes the character's file through a temporary file renamed over it.
    // A kept file that cannot be read is never replaced: false, and why says
    // so (nothing stored changes).
    bool Set(const std::string& name, const CPasswordVerifier& verifier, std::string* why = nullptr);

    // The file of the character's verifier.
    std::filesystem::path FileOf(const std::string& name) const;

private:
    std::filesystem::path m_folder;
};

// Whether a character file's password field holds no password: the random
// text KeepVerifier puts there, or the start of a verifier's text that an
// earlier version wrote there (anyone could type it). Such a character is
// proven against its kept verifier only.
bool FieldHoldsNoPassword(const std::string& passwordField);
// Why the character cannot be proven at all: its kept verifier cannot be
// read, or it has none while its password field holds no password (its
// password file is missing). Empty when it can be proven.
std::string UnprovableReason(const CVerifierStore& store, const std::string& name, const CKeptVerifier& kept,
                             const std::string& passwordField);

// What a character is proven against: its kept verifier or, for a file of an
// older version, its password field (nullopt: no password at all). An older
// password gets the given salt (a fresh one when empty). Callers check
// UnprovableReason first.
std::optional<CPasswordVerifier> StoredVerifier(const std::filesystem::path& folder, const std::string& name,
                                                const std::string& passwordField,
                                                std::span<const uint8_t> salt = {});
// Keeps the verifier of the character and puts a random text in its
// password field; false when the store cannot be written (why says why).
bool KeepVerifier(CPdatDoc& chara, const std::filesystem::path& folder, const std::string& name,
                  const CPasswordVerifier& verifier, std::string* why = nullptr);
// The same for a password (none: an empty field and nothing kept).
bool KeepPassword(CPdatDoc& chara, const std::filesystem::path& folder, const std::string& name,
                  const std::string& password, std::string* why = nullptr);

// What both sides sign: the player, both nonces, the derivation's parameters
// and the channel binding.
std::vector<uint8_t> AuthMessage(const std::string& name, uint32_t player, std::span<const uint8_t> hostNonce,
                                 std::span<const uint8_t> clientNonce, std::span<const uint8_t> salt,
                                 uint32_t iterations, std::span<const uint8_t> binding);

struct CClientProof
{
    std::array<uint8_t, kKeySize> proof{};
    // What the host must answer with when it holds the verifier.
    std::array<uint8_t, kKeySize> serverSignature{};
};
std::optional<CClientProof> MakeClientProof(const std::string& password, std::span<const uint8_t> salt,
                                            uint32_t iterations, std::span<const uint8_t> authMessage);
bool CheckClientProof(const CPasswordVerifier& verifier, std::span<const uint8_t> authMessage,
                      std::span<const uint8_t> proof);
std::array<uint8_t, kKeySize> ServerSignature(const CPasswordVerifier& verifier,
                                              std::span<const uint8_t> authMessage);
} // namespace entryproof

/*
 * Turns a password into a salted verifier, keeps verifiers on disk by character name, and runs
 * both ends of the entry handshake. The derivation goes from password through PBKDF2 to a client
 * key and a server key, and a verifier keeps the hash of the first and the second itself. Lookups
 * ask the character's own file first and the single old store after it, while writes go to the own
 * file alone. For a handshake both ends build the same AuthMessage; the player answers with
 * MakeClientProof, and the host tests that with CheckClientProof and replies with ServerSignature.
 * KeepVerifier and KeepPassword tie the store to the character document, writing the store before
 * they touch the password field.
 */
#include "net/PasswordVerifier.h"

#include "characters/PdatDoc.h"
#include "platform/HexText.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace entryproof
{
namespace
{
// FromText starts splitting right after this tag, so its closing dollar sign matters.
// FieldHoldsNoPassword spells out the first nine characters on its own and must change along with
// it.
constexpr char kTextTag[] = "$tvscram1$";
// The folder of the characters' own verifier files, and the single file of
// an earlier version (read, never written).
constexpr char kStoreFolder[] = "net-passwords";
constexpr char kOldStoreFile[] = "net-verifiers";
// A verifier file larger than this, or a line of the old store longer, is not ours.
constexpr std::size_t kMaxVerifierFile = 1024;
constexpr std::size_t kMaxStoreLine = 1024;
// The old store holds a line of about 190 bytes per character: a file larger
// than this is none of ours.
constexpr uint64_t kMaxOldStoreFile = uint64_t{256} << 20;
// The text in a character file's password field once its verifier is kept
// (the field holds 17 of the 62 password letters): random letters, then
// check letters that tell it from a password an older version kept there.
constexpr std::size_t kFieldNoiseSize = 12;
// Five letters out of 62 give 62^5, about 916 million, combinations, so an ordinary 17-letter
// password is hardly ever mistaken for a random field text.
constexpr std::size_t kFieldCheckSize = 5;
// The order of these letters is part of the format: FieldCheck picks by index, so moving or adding
// one makes the fields already written unrecognisable.
constexpr char kFieldLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The literal's closing zero is not a letter: 63 bytes less one is 62.
constexpr std::size_t kFieldLetterCount = sizeof kFieldLetters - 1;

using ProofKey = std::array<uint8_t, kKeySize>;

// The hash must stay one of 32 bytes, the size of ProofKey: HMAC writes the whole digest into the
// array and knows nothing of its length.
ProofKey Hmac(std::span<const uint8_t> key, std::span<const uint8_t> message)
{
    ProofKey mac{};
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), mac.data(),
         &len);
    return mac;
}

// The label is hashed without its closing zero. Labels keep the keys drawn from one salted
// password apart, and changing one voids every verifier made with it.
ProofKey Hmac(std::span<const uint8_t> key, const char* label)
{
    return Hmac(key, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(label), std::strlen(label)));
}

// Both ends are inclusive. The one test serves the derivation, the text form and the packed form,
// so a count that one of them takes is not refused by another.
bool IterationsInBounds(uint32_t iterations)
{
    return iterations >= kMinIterations && iterations <= kMaxIterations;
}

// The slow step of the whole scheme. The bounds are tested first, so an excessive count costs
// nothing and the cast to int cannot overflow. A count out of bounds and a failure of the library
// both come back as nullopt.
std::optional<ProofKey> SaltedPassword(const std::string& password, std::span<const uint8_t> salt,
                                       uint32_t iterations)
{
    ProofKey out{};
    if (!IterationsInBounds(iterations) ||
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        return std::nullopt;
    return out;
}

ProofKey Sha256(std::span<const uint8_t> bytes)
{
    ProofKey hash{};
    SHA256(bytes.data(), bytes.size(), hash.data());
    return hash;
}

// A character's line in the store starts with the hex of its name (names may hold spaces).
std::string StoreKey(const std::string& name)
{
    // The same key serves as the file name in FileOf and as the start of a line in the old store.
    // As hex it holds no slash, dot or space, so a name can neither lead out of the folder nor
    // blur the space that ends the key: "a b" becomes 612062.
    return platform::ToHexText(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Lowest byte first, whatever the machine's own order: 100000 is 0x000186A0 and goes out as A0
    // 86 01 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
} // namespace

// With a fresh salt, two characters sharing a password get different verifiers. Without random
// bytes there is no verifier at all, rather than one with a salt of zeros.
std::optional<CPasswordVerifier> CPasswordVerifier::Make(const std::string& password, uint32_t iterations)
{
    std::array<uint8_t, kSaltSize> salt{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return std::nullopt;
    return MakeWithSalt(password, salt, iterations);
}

// The same password, salt and count give the same keys each time, which Matches and the handshake
// rest on. A salt of another size is refused before any work is done.
std::optional<CPasswordVerifier> CPasswordVerifier::MakeWithSalt(const std::string& password,
                                                                 std::span<const uint8_t> salt,
                                                                 uint32_t iterations)
{
    if (salt.size() != kSaltSize)
        return std::nullopt;
    std::optional<ProofKey> salted = SaltedPassword(password, salt, iterations);
    if (!salted)
        return std::nullopt;
    CPasswordVerifier v;
    std::memcpy(v.salt.data(), salt.data(), kSaltSize);
    v.iterations = iterations;
    // Only the hash of the client key goes into the verifier. A proof needs the key itself, so
    // reading a verifier is not enough to make one; the server key is kept as it is because the
    // host signs with it.
    const ProofKey clientKey = Hmac(*salted, "Client Key");
    v.storedKey = Sha256(clientKey);
    v.serverKey = Hmac(*salted, "Server Key");
    // Both keys come from the salted password, so it can be wiped only after the second one is
    // derived.
    OPENSSL_cleanse(salted->data(), salted->size());
    return v;
}

std::string CPasswordVerifier::ToText() const
{
    // Gives $tvscram1$100000$ and then the salt, the stored key and the server key in hex, parted
    // by dollar signs. FromText reads the parts by position, so the order is fixed. No line break
    // is added here; Set does that.
    return kTextTag + std::to_string(iterations) + "$" + platform::ToHexText(salt) + "$" +
           platform::ToHexText(storedKey) + "$" + platform::ToHexText(serverKey);
}

// Takes exactly what ToText writes and gives nullopt for anything else, without throwing, so it
// also serves as the test of whether a file's text is a verifier.
std::optional<CPasswordVerifier> CPasswordVerifier::FromText(const std::string& text)
{
    const std::size_t tag = sizeof kTextTag - 1;
    if (text.compare(0, tag, kTextTag) != 0)
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = tag;
    // Four parts are wanted; the loop goes up to five so that a surplus dollar sign shows.
    // "100000$aa$bb$cc$dd" gives five parts and fails the count below, where stopping at four
    // would drop the tail unnoticed.
    while (parts.size() < 5)
    {
        const std::size_t stop = text.find('$', start);
        parts.push_back(text.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
        if (stop == std::string::npos)
            break;
        start = stop + 1;
    }
    CPasswordVerifier v;
    // These tests keep std::stoul from throwing: it gets digits alone, at least one and at most
    // seven, so 9999999 at the highest. They also shut out the signs and leading spaces it would
    // accept. kMaxIterations has seven digits, so raising it to eight means raising this limit
    // too.
    if (parts.size() != 4 || parts[0].empty() || parts[0].size() > 7 ||
        parts[0].find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    v.iterations = static_cast<uint32_t>(std::stoul(parts[0]));
    if (!IterationsInBounds(v.iterations) || !platform::FromHexText(parts[1], v.salt) ||
        !platform::FromHexText(parts[2], v.storedKey) || !platform::FromHexText(parts[3], v.serverKey))
        return std::nullopt;
    return v;
}

// The layout is 84 bytes: salt at 0, iterations at 16 with the lowest byte first, stored key at
// 20, server key at 52. Unpack uses the same offsets, so the two must change together.
std::array<uint8_t, kPackedSize> CPasswordVerifier::Pack() const
{
    std::array<uint8_t, kPackedSize> out{};
    std::memcpy(out.data(), salt.data(), kSaltSize);
    for (int i = 0; i < 4; ++i)
        out[kSaltSize + static_cast<std::size_t>(i)] = static_cast<uint8_t>(iterations >> (8 * i));
    std::memcpy(out.data() + kSaltSize + 4, storedKey.data(), kKeySize);
    std::memcpy(out.data() + kSaltSize + 4 + kKeySize, serverKey.data(), kKeySize);
    return out;
}

std::optional<CPasswordVerifier> CPasswordVerifier::Unpack(std::span<const uint8_t> bytes)
{
    // The exact size is checked before anything else because the copies below read at fixed
    // offsets up to byte 84.
    if (bytes.size() != kPackedSize)
        return std::nullopt;
    CPasswordVerifier v;
    std::memcpy(v.salt.data(), bytes.data(), kSaltSize);
    // Each byte is widened to uint32_t before the shift; left as an int, a high top byte would be
    // shifted into the sign. The OR relies on iterations starting at 0.
    for (int i = 0; i < 4; ++i)
        v.iterations |= static_cast<uint32_t>(bytes[kSaltSize + static_cast<std::size_t>(i)]) << (8 * i);
    std::memcpy(v.storedKey.data(), bytes.data() + kSaltSize + 4, kKeySize);
    std::memcpy(v.serverKey.data(), bytes.data() + kSaltSize + 4 + kKeySize, kKeySize);
    if (!IterationsInBounds(v.iterations))
        return std::nullopt;
    return v;
}

// Derives the keys again with this verifier's own salt and count, so a call costs a full
// derivation. The stored key alone is compared, since the server key comes from the same salted
// password.
bool CPasswordVerifier::Matches(const std::string& password) const
{
    const std::optional<CPasswordVerifier> again = MakeWithSalt(password, salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // tell how much of the key was right. A failed derivation counts as no match.
    return again && CRYPTO_memcmp(again->storedKey.data(), storedKey.data(), kKeySize) == 0;
}

namespace
{
using State = CKeptVerifier::State;

// A kept file opened as it is: never what a symbolic link in its place points
// to, and without waiting on a pipe or a device (the host would hang). Found
// with fd open on a regular file within maxBytes; None (no file) or
// Unreadable (why says why) with fd -1.
State OpenKeptFile(const std::filesystem::path& file, uint64_t maxBytes, int& fd, std::string& why)
{
    // O_NOFOLLOW concerns the last part of the path only; a link among the folders above is still
    // followed. O_NONBLOCK lets the open of a pipe return at once, so that the type test below can
    // refuse it.
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
    {
        // A folder that does not exist yet gives ENOENT as well, so a host that never kept a
        // password reads as None and not as an error.
        if (errno == ENOENT)
            return State::None;
        why = errno == ELOOP ? std::string("it is a symbolic link") : std::strerror(errno);
        return State::Unreadable;
    }
    struct stat st
    {
    };
    // The open descriptor is examined, not the path, so what is measured here is what gets read
    // even if the path is replaced in between.
    if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > maxBytes)
        why = "it is larger than " + std::to_string(maxBytes) + " bytes";
    else
        return State::Found;
    ::close(fd);
    // Callers close fd only after Found, so the closed number must not reach them.
    fd = -1;
    return State::Unreadable;
}

// Hands an open file to take a piece at a time, until take returns false
// or the file ends; false with why when it cannot be read.
template <class Take> bool ReadPieces(int fd, Take&& take, std::string& why)
{
    char chunk[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal may break off the read before any byte came; that is no error, and the read is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            why = std::strerror(errno);
            return false;
        }
        // A stop asked for by take returns true just as the end of the file does, so callers note
        // their reason to stop in a variable of their own, such as tooLarge or seen. The view
        // points into chunk and is overwritten by the next read.
        if (n == 0 || !take(std::string_view(chunk, static_cast<std::size_t>(n))))
            return true;
    }
}

// The character's own file: its verifier text, or why it cannot be read.
State ReadKeptFile(const std::filesystem::path& file, std::string& text, std::string& why)
{
    // Pieces are appended to text, so it has to come in empty.
    int fd = -1;
    const State opened = OpenKeptFile(file, kMaxVerifierFile, fd, why);
    if (opened != State::Found)
        return opened;
    // A file that grew since it was measured is refused too.
    bool tooLarge = false;
    const bool read = ReadPieces(
        fd,
        [&](std::string_view piece)
        {
            // Tested before appending, so text never grows past the limit: with 1000 bytes held, a
            // piece of 25 makes 1025 and is refused.
            tooLarge = text.size() + piece.size() > kMaxVerifierFile;
            if (!tooLarge)
                text.append(piece);
            return !tooLarge;
        },
        why);
    ::close(fd);
    if (tooLarge)
        why = "it is larger than " + std::to_string(kMaxVerifierFile) + " bytes";
    if (!read || tooLarge)
        return State::Unreadable;
    // Set ends the text with a line break, which FromText would take as part of the last hex
    // number.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // Found therefore promises text that parses. Lookup builds its verifier on that, and Set
    // leaves a file alone whose content is something else.
    if (!CPasswordVerifier::FromText(text))
    {
        why = text.empty() ? "it is empty" : "it holds no password verifier";
        return State::Unreadable;
    }
    return State::Found;
}

// The verifier text of the key in the single-file store of an earlier
// version, read a line at a time whatever the file's size; a line longer
// than any verifier line is skipped without being held.
State FindInOldStore(const std::filesystem::path& file, const std::string& key, std::string& found,
                     std::string& why)
{
    int fd = -1;
    const State opened = OpenKeptFile(file, kMaxOldStoreFile, fd, why);
    if (opened != State::Found)
        return opened;
    // The space belongs to the match: without it the key 6162 of "ab" would also match the line of
    // "abc", which starts with 616263.
    const std::string prefix = key + " ";
    std::string line;
    bool skipping = false; // in a line too long to be ours
    // Whether the line held is the key's (found takes its text).
    const auto keyLine = [&]() -> bool
    {
        std::string_view text(line);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // A line being skipped has been cleared, and what is held of it says nothing about its
        // key.
        if (skipping || text.substr(0, prefix.size()) != prefix)
            return false;
        found.assign(text.substr(prefix.size()));
        return true;
    };
    bool seen = false;
    const bool read = ReadPieces(
        fd,
        [&](std::string_view data)
        {
            for (std::size_t at = 0; at < data.size();)
            {
                const std::size_t stop = data.find('\n', at);
                const std::string_view piece = data.substr(at, stop == data.npos ? data.npos : stop - at);
                // The extra one leaves room for a carriage return, which keyLine strips, so a line
                // of 1024 characters with Windows line ends still fits.
                if (!skipping && line.size() + piece.size() > kMaxStoreLine + 1)
                {
                    skipping = true;
                    line.clear();
                }
                if (!skipping)
                    line.append(piece);
                // The piece ended within a line. What is held stays in line, or skipping stays
                // set, and the next piece carries on from there.
                if (stop == data.npos)
                    break;
                // The first line of the key wins, and the rest of the file is not read.
                if ((seen = keyLine()))
                    return false;
                line.clear();
                skipping = false;
                at = stop + 1;
            }
            return true;
        },
        why);
    // The last line may have no line break.
    const State state = !read ? State::Unreadable : seen || keyLine() ? State::Found : State::None;
    ::close(fd);
    return state;
}

// The check letters of a password field's random text.
std::string FieldCheck(std::string_view noise)
{
    // The label keeps this hash apart from other uses of SHA-256. The check letters are a mark to
    // recognise a field by and hold no secret, since they follow from the first twelve letters.
    static const char label[] = "Tilvar password field";
    std::vector<uint8_t> message(label, label + sizeof label - 1);
    message.insert(message.end(), noise.begin(), noise.end());
    const ProofKey hash = Sha256(message);
    std::string check;
    // Each of the first five hash bytes picks a letter by its remainder: 200 % 62 is 14, which is
    // O.
    for (std::size_t i = 0; i < kFieldCheckSize; ++i)
        check += kFieldLetters[hash[i] % kFieldLetterCount];
    return check;
}
} // namespace

CVerifierStore::CVerifierStore(const std::filesystem::path& folder) : m_folder(folder) {}

std::filesystem::path CVerifierStore::FileOf(const std::string& name) const
{
    // Lookup and Set turn away an empty name before they come here, as it would not name a file of
    // its own.
    return m_folder / kStoreFolder / StoreKey(name);
}

CKeptVerifier CVerifierStore::Lookup(const std::string& name) const
{
    CKeptVerifier kept;
    if (name.empty())
        return kept;
    const std::filesystem::path own = FileOf(name);
    std::string text;
    std::string why;
    kept.state = ReadKeptFile(own, text, why);
    if (kept.state == State::Unreadable)
        kept.why = "the password file " + own.string() + " cannot be read: " + why;
    // The character's own file settles the matter, even when it is unreadable. Going on to the old
    // store could bring back an earlier verifier, and with it a password that has since been
    // changed.
    if (kept.state != State::None)
    {
        if (kept.state == State::Found)
            kept.verifier = CPasswordVerifier::FromText(text);
        return kept;
    }
    // No file of its own: the old store may hold it. A store that cannot be
    // read may hold it too, so the name is not taken as having none.
    const std::filesystem::path old = m_folder / kOldStoreFile;
    kept.state = FindInOldStore(old, StoreKey(name), text, why);
    if (kept.state == State::Found)
    {
        kept.verifier = CPasswordVerifier::FromText(text);
        // FindInOldStore matches the key alone and does not parse the rest of the line, so a
        // damaged line turns into Unreadable here and not into a character without a password.
        if (!kept.verifier)
        {
            kept.state = State::Unreadable;
            why = "its line holds no password verifier";
        }
    }
    if (kept.state == State::Unreadable)
        kept.why = "the password store " + old.string() + " cannot be read: " + why;
    return kept;
}

std::optional<CPasswordVerifier> CVerifierStore::Find(const std::string& name) const
{
    // Nothing kept and a file that cannot be read look the same here; a caller that must tell them
    // apart uses Lookup.
    return Lookup(name).verifier;
}

// A line for the name in the old store stays where it is. It no longer counts once the own file
// exists, because Lookup asks that file first.
bool CVerifierStore::Set(const std::string& name, const CPasswordVerifier& verifier, std::string* why)
{
    const auto refuse = [why](const std::string& text)
    {
        if (why)
            *why = text;
        return false;
    };
    if (name.empty())
        return refuse("a password needs a character name");
    const std::filesystem::path file = FileOf(name);
    std::string kept;
    std::string reason;
    // Both None and Found go on to the write. The content read is not used; only the state matters
    // here.
    if (ReadKeptFile(file, kept, reason) == State::Unreadable)
        return refuse("the password file " + file.string() + " cannot be read (" + reason +
                      "); it is left as it is and the password is not changed");
    // Only its owner reads the store: a verifier is what a guesser would test against.
    std::error_code ec;
    // An existing folder is no error, so the permissions below are set at each call and also
    // narrow a folder that was made with wider ones.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!ec)
        std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all, ec);
    if (ec)
        return refuse("the password folder " + file.parent_path().string() + " cannot be made (" +
                      ec.message() + ")");
    // ReadKeptFile takes the line break off again before parsing.
    const std::string text = verifier.ToText() + "\n";
    std::string error;
    if (!platform::ReplaceFileContents(
            file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            &error, nullptr, 0600))
        return refuse(error);
    return true;
}

bool FieldHoldsNoPassword(const std::string& passwordField)
{
    // What an earlier version left: the verifier's text cut to the field,
    // as written or as the file's scrambling reads its dollar signs back.
    for (const char* start : {"$tvscram1", "Ztvscram1"})
        if (passwordField.starts_with(start))
            return true;
    // The size test comes first, so the split into 12 and 5 letters always lies within the text.
    // An empty field gives false here: it has no random text, and StoredVerifier deals with it as
    // no password.
    return passwordField.size() == kFieldNoiseSize + kFieldCheckSize &&
           FieldCheck(std::string_view(passwordField).substr(0, kFieldNoiseSize)) ==
               std::string_view(passwordField).substr(kFieldNoiseSize);
}

std::string UnprovableReason(const CVerifierStore& store, const std::string& name, const CKeptVerifier& kept,
                             const std::string& passwordField)
{
    // The unreadable file is reported before the field is looked at, since its reason is the one a
    // host can act on. Found passes through both tests and gives the empty text, as does None with
    // a real or an empty password field.
    if (kept.state == State::Unreadable)
        return kept.why;
    if (kept.state == State::None && FieldHoldsNoPassword(passwordField))
        return "the password file " + store.FileOf(name).string() +
               " is missing: the character file holds no password";
    return {};
}

std::optional<CPasswordVerifier> StoredVerifier(const std::filesystem::path& folder, const std::string& name,
                                                const std::string& passwordField,
                                                std::span<const uint8_t> salt)
{
    // A kept verifier wins over whatever the field holds. Find also returns nothing for an
    // unreadable file, and the field would then be used as the password, hence the need to ask
    // UnprovableReason first.
    if (std::optional<CPasswordVerifier> kept = CVerifierStore(folder).Find(name))
        return kept;
    if (passwordField.empty())
        return std::nullopt;
    // The same salt gives the same verifier again, so a proof made against one call's result can
    // be checked against a later one's. A fresh salt gives other keys each time. A salt of any
    // other size is ignored and a fresh one made.
    if (salt.size() == kSaltSize)
        return CPasswordVerifier::MakeWithSalt(passwordField, salt, kIterations);
    return CPasswordVerifier::Make(passwordField);
}

bool KeepVerifier(CPdatDoc& chara, const std::filesystem::path& folder, const std::string& name,
                  const CPasswordVerifier& verifier, std::string* why)
{
    // The store comes first: if it refuses, the field still holds what it held, and the character
    // does not lose its password.
    if (!CVerifierStore(folder).Set(name, verifier, why))
        return false;
    std::array<uint8_t, kFieldNoiseSize> noise{};
    if (RAND_bytes(noise.data(), static_cast<int>(noise.size())) != 1)
    {
        if (why)
            *why = "no random text could be made";
        // The verifier is already on disk at this point, while the field is unchanged.
        return false;
    }
    std::string field;
    for (uint8_t b : noise)
        field += kFieldLetters[b % kFieldLetterCount];
    // The check is computed over the twelve letters and not over the random bytes, because the
    // letters are all that FieldHoldsNoPassword can see.
    chara.SetPassword(field + FieldCheck(field));
    return true;
}

bool KeepPassword(CPdatDoc& chara, const std::filesystem::path& folder, const std::string& name,
                  const std::string& password, std::string* why)
{
    if (password.empty())
    {
        chara.SetPassword(std::string());
        return true;
    }
    // Made with the default kIterations and a fresh salt, so setting the same password again still
    // changes the kept file.
    const std::optional<CPasswordVerifier> verifier = CPasswordVerifier::Make(password);
    if (!verifier)
    {
        if (why)
            *why = "no password verifier could be made";
        return false;
    }
    return KeepVerifier(chara, folder, name, *verifier, why);
}

// Both ends must arrive at the same bytes, since the message is never compared, only signed: one
// differing field makes the proof fail. With nonces and salt of 16 bytes and a binding of 32 it
// comes to 110 bytes plus the name.
std::vector<uint8_t> AuthMessage(const std::string& name, uint32_t player, std::span<const uint8_t> hostNonce,
                                 std::span<const uint8_t> clientNonce, std::span<const uint8_t> salt,
                                 uint32_t iterations, std::span<const uint8_t> binding)
{
    static const char label[] = "Tilvar entry proof";
    std::vector<uint8_t> m(label, label + sizeof label - 1);
    // The name varies in length, so its size goes before it; otherwise its last bytes could be
    // read as the start of the player number. The later fields carry no size and count on having
    // fixed ones.
    AppendU32(m, static_cast<uint32_t>(name.size()));
    m.insert(m.end(), name.begin(), name.end());
    AppendU32(m, player);
    m.insert(m.end(), hostNonce.begin(), hostNonce.end());
    m.insert(m.end(), clientNonce.begin(), clientNonce.end());
    m.insert(m.end(), salt.begin(), salt.end());
    AppendU32(m, iterations);
    m.insert(m.end(), binding.begin(), binding.end());
    return m;
}

std::optional<CClientProof> MakeClientProof(const std::string& password, std::span<const uint8_t> salt,
                                            uint32_t iterations, std::span<const uint8_t> authMessage)
{
    std::optional<ProofKey> salted = SaltedPassword(password, salt, iterations);
    if (!salted)
        return std::nullopt;
    const ProofKey clientKey = Hmac(*salted, "Client Key");
    // Only the two keys are filled in. Salt and iterations keep their defaults, which does no harm
    // because ServerSignature reads the server key alone.
    CPasswordVerifier v;
    v.storedKey = Sha256(clientKey);
    v.serverKey = Hmac(*salted, "Server Key");
    OPENSSL_cleanse(salted->data(), salted->size());
    const ProofKey signature = Hmac(v.storedKey, authMessage);
    CClientProof out;
    // The signature masks the client key. The host can make the same signature from its stored key
    // and take the mask off; anyone without the stored key cannot.
    for (std::size_t i = 0; i < kKeySize; ++i)
        out.proof[i] = clientKey[i] ^ signature[i];
    // Computed in advance from the player's own server key, to be held against the host's answer.
    out.serverSignature = ServerSignature(v, authMessage);
    return out;
}

bool CheckClientProof(const CPasswordVerifier& verifier, std::span<const uint8_t> authMessage,
                      std::span<const uint8_t> proof)
{
    // The loop below reads kKeySize bytes of proof, so a shorter one has to be turned away first.
    if (proof.size() != kKeySize)
        return false;
    const ProofKey signature = Hmac(verifier.storedKey, authMessage);
    ProofKey clientKey{};
    // XOR undoes itself: a key byte 5A with the signature byte 3C was sent as 66, and 66 with 3C
    // gives 5A again.
    for (std::size_t i = 0; i < kKeySize; ++i)
        clientKey[i] = proof[i] ^ signature[i];
    // The true client key hashes to the stored key. A wrong password, or a message that differs in
    // any field, leaves a different key here and so a different hash.
    const ProofKey stored = Sha256(clientKey);
    return CRYPTO_memcmp(stored.data(), verifier.storedKey.data(), kKeySize) == 0;
}

std::array<uint8_t, kKeySize> ServerSignature(const CPasswordVerifier& verifier,
                                              std::span<const uint8_t> authMessage)
{
    // Both ends come through here, the host to answer and MakeClientProof to know what answer to
    // expect, so the two cannot drift apart.
    return Hmac(verifier.serverKey, authMessage);
}
} // namespace entryproof

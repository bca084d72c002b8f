#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

// The words of the network session: the library's status codes, the
// failures of a player-data exchange, the causes of file errors and the
// rules every network password keeps. Texts are UTF-8; they are data
// (resources/nettexts.txt, built into the program), read once when the
// first is needed.
namespace nettext
{
// The text of a library status code; codes not in the table have a text of
// their own that says so.
const char* StatusText(uint32_t code);

// What a failed player-data exchange does besides saying so.
enum class ExchangeAction : uint8_t
{
    kNone,       // nothing is said (a phase outside the exchange)
    kNotice,     // a notice only
    kLobby,      // back to the lobby, then a notice
    kDisconnect, // the connection to the host ends, then a box
};

struct ExchangeError
{
    ExchangeAction action = ExchangeAction::kNone;
    std::string text;
};

// The failure result (2-7, anything else is unforeseen) of an exchange in a
// phase (1 entry, 2-5 game, 6 assistant, 7 watching); outside an exchange a
// result is nothing to act on.
ExchangeError ExchangeErrorOf(uint32_t code, int32_t phase);

// File error causes, numbered as the session's messages know them.
enum FileCause : int
{
    kCauseNone = 0,
    kCauseGeneric = 1,
    kCauseNotFound = 2,
    kCauseBadPath = 3,
    kCauseTooManyOpen = 4,
    kCauseAccessDenied = 5,
    kCauseInvalidHandle = 6,
    kCauseRemoveCurrentDir = 7,
    kCauseDirectoryFull = 8,
    kCauseBadSeek = 9,
    kCauseHardIO = 10,
    kCauseSharingViolation = 11,
    kCauseLockViolation = 12,
    kCauseDiskFull = 13,
    kCauseEndOfFile = 14,
};

// The text of a cause; null for none, a missing file and unknown causes,
// which say nothing.
const char* FileErrorText(int cause);
// The cause of a system error.
int FileErrorCause(const std::error_code& error);
int FileErrorCauseOfErrno(int error);

// Every network password has 4 to 16 letters and digits (case counts).
constexpr std::size_t kPasswordMin = 4;
constexpr std::size_t kPasswordMax = 16;
// The texts as read from a text table (see resources/nettexts.txt). A table
// that is damaged, or lacks a text the session needs, keeps what the session
// does but has every text say what is wrong with the table instead.
class CNetTexts
{
public:
    static CNetTexts Read(std::string_view table);

    // Empty when the table was read whole; else the text shown in place of
    // every text, which names the table's fault.
    const std::string& Error() const { return m_error; }

    const std::string& Status(uint32_t code) const;
    ExchangeError Exchange(uint32_t code, int32_t phase) const;
    const char* File(int cause) const;
    std::string Password(const std::string& password) const;
    std::string PasswordForm(const std::string& password) const;

private:
    bool Take(std::string_view data);

    std::string m_error;
    std::vector<std::pair<uint32_t, std::string>> m_status; // sorted by code
    std::string m_noSuchCode;
    std::array<std::array<std::string, 4>, 6> m_exchange; // results 2-7 by phase group
    std::string m_unforeseen;
    std::array<std::string, kCauseEndOfFile + 1> m_files; // empty: nothing is said
    std::string m_passwordEmpty;
    std::string m_passwordShort;
    std::string m_passwordCharacters;
};

// The program's own texts; a damaged table is also said once on standard
// error.
const CNetTexts& BuiltInTexts();

// Why a password breaks the rules (empty, short, a character that is not a
// letter or digit, in that order); empty when it keeps them. Characters are
// counted as bytes.
std::string CheckPassword(const std::string& password);
// The same without the empty check, for dialogs that test emptiness first.
std::string CheckPasswordForm(const std::string& password);

// A host key's fingerprint as people read it out to each other: the kind
// ("SHA256:") and then the characters in groups of four, separated by
// spaces, so that no line break falls inside a group and each group can be
// compared on its own. Both the host and its players show this form.
std::string ReadableFingerprint(const std::string& fingerprint);
} // namespace nettext

/*
 * Turns a text table into the session's messages and answers lookups in it. CNetTexts::Read fills
 * an object through Take, which stops at the first fault and leaves its description in m_error.
 * The lookups test m_error and give it out in place of their own text, while the action chosen for
 * a failed exchange stays the same. The free functions ask one shared object, built from the
 * built-in table on first use. The mapping of system errors to causes and the grouping of
 * fingerprints need no table.
 */
#include "net/NetTexts.h"

#include "net/TvCom.h"
#include "platform/TextTable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace tvembed
{
// resources/nettexts.txt, built into the program.
std::string_view NetTextTable();
} // namespace tvembed

namespace nettext
{
namespace
{
// The rows of m_exchange and kGameExchangeDisconnects are indexed by code minus this first code,
// so a wider range needs more rows in both.
constexpr uint32_t kFirstExchangeCode = 2;
constexpr uint32_t kLastExchangeCode = 7;
// The order is the column order of m_exchange: Exchange picks a text by the positions 0 to 3, not
// by key.
constexpr const char* kExchangePhaseKeys[] = {"entry", "game", "assistant", "watching"};

// Per exchange result 2-7: whether a failure in the game's exchanges ends the
// connection instead of going back to the lobby.
constexpr bool kGameExchangeDisconnects[] = {false, false, true, true, false, false};

// Plain ASCII ranges keep the locale out of the answer, and the bytes of a multi-byte UTF-8
// character fall outside all three.
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A number of a table key written in full in a base, or false.
template <typename T> bool ParseNetTextKey(std::string_view key, int base, T& out)
{
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end is compared too: "12x" stops at the x and is refused. A leading space, a plus sign or a
    // number too large for T fails as well.
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), out, base);
    return !key.empty() && error == std::errc() && end == key.data() + key.size();
}

// The text of a key that must be there; false with what is missing in error.
bool TakeNetText(const platform::CTextTable& table, const std::string& section, const char* key,
                 std::string& out, std::string& error)
{
    const std::string* text = table.Find(section, key);
    if (text == nullptr)
    {
        error = "no text \"" + std::string(key) + "\" in [" + section + "]";
        return false;
    }
    out = *text;
    return true;
}

// Whether a section holds only the keys named; false with the first other
// key in error.
template <typename Keys>
bool OnlyNetTextKeys(const platform::CTextTable& table, const std::string& section, const Keys& keys,
                     std::string& error)
{
    // The section is used without a null test, so a caller must first have taken a text from it.
    // The callers do this with TakeNetText, whose failure returns before this runs.
    for (const platform::CTextTable::SEntry& e : table.Section(section)->entries)
        if (std::find(std::begin(keys), std::end(keys), e.key) == std::end(keys))
        {
            error = "an unknown key \"" + e.key + "\" in [" + section + "]";
            return false;
        }
    return true;
}
} // namespace

CNetTexts CNetTexts::Read(std::string_view table)
{
    CNetTexts t;
    if (!t.Take(table))
    {
        // The wrapping keeps m_error from being empty after any failure, and the lookups rely on
        // that to tell a damaged table from a whole one. Texts taken before the fault may remain
        // in the other members, but m_error hides them.
        t.m_error = "ネットワークの文章表が壊れています（" + t.m_error + "）";
        t.m_status.clear();
    }
    return t;
}

bool CNetTexts::Take(std::string_view data)
{
    platform::CTextTable table;
    if (!table.Parse(data, m_error))
        return false;
    // The loops below go straight through the entries of these two sections, so both must exist. A
    // missing section of another name shows up as a missing text in TakeNetText.
    for (const char* known : {"status", "file"})
        if (table.Section(known) == nullptr)
        {
            m_error = "no section [" + std::string(known) + "]";
            return false;
        }
    for (const platform::CTextTable::SEntry& e : table.Section("status")->entries)
    {
        uint32_t code = 0;
        // This is the text for codes not listed. It is no number and is taken by name after the
        // loop.
        if (e.key == "other")
            continue;
        // The length test demands leading zeros: "0000000A" is code 10, while "A" is refused.
        if (e.key.size() != 8 || !ParseNetTextKey(e.key, 16, code))
        {
            m_error = "[status]: \"" + e.key + "\" is no code of eight hexadecimal digits";
            return false;
        }
        m_status.push_back({code, e.text});
    }
    // Status searches by halves, which needs the rows in ascending order whatever their order in
    // the table.
    std::sort(m_status.begin(), m_status.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!TakeNetText(table, "status", "other", m_noSuchCode, m_error))
        return false;
    // Sections "exchange 2" to "exchange 7" must each hold all four phase keys and nothing else,
    // so a misspelt key is reported instead of being passed over.
    for (uint32_t code = kFirstExchangeCode; code <= kLastExchangeCode; ++code)
    {
        const std::string section = "exchange " + std::to_string(code);
        for (std::size_t k = 0; k < std::size(kExchangePhaseKeys); ++k)
            if (!TakeNetText(table, section, kExchangePhaseKeys[k], m_exchange[code - kFirstExchangeCode][k],
                             m_error))
                return false;
        if (!OnlyNetTextKeys(table, section, kExchangePhaseKeys, m_error))
            return false;
    }
    if (!TakeNetText(table, "exchange other", "text", m_unforeseen, m_error) ||
        !OnlyNetTextKeys(table, "exchange other", std::array{"text"}, m_error))
        return false;
    // Unlike the exchange texts, a cause may be left out: its slot stays empty and File answers
    // null. Keys run from 1 to 14 and index m_files directly, with slot 0 unused.
    for (const platform::CTextTable::SEntry& e : table.Section("file")->entries)
    {
        int cause = 0;
        if (!ParseNetTextKey(e.key, 10, cause) || cause <= kCauseNone || cause > kCauseEndOfFile)
        {
            m_error = "[file]: \"" + e.key + "\" is no file error cause";
            return false;
        }
        m_files[static_cast<std::size_t>(cause)] = e.text;
    }
    // The order matters here too: the three texts are taken first, which proves that the section
    // exists before OnlyNetTextKeys walks it.
    if (!TakeNetText(table, "password", "empty", m_passwordEmpty, m_error) ||
        !TakeNetText(table, "password", "short", m_passwordShort, m_error) ||
        !TakeNetText(table, "password", "characters", m_passwordCharacters, m_error) ||
        !OnlyNetTextKeys(table, "password", std::array{"empty", "short", "characters"}, m_error))
        return false;
    return true;
}

// The reference points into this object, or at its error text, and lives no longer than the
// object.
const std::string& CNetTexts::Status(uint32_t code) const
{
    if (!m_error.empty())
        return m_error;
    // The search ends at the first code not below the one asked for, which may be a different
    // code. With rows 5 and 9, asking for 7 lands on 9, so the equality test leads to
    // m_noSuchCode.
    const auto it = std::lower_bound(m_status.begin(), m_status.end(), code,
                                     [](const auto& row, uint32_t c) { return row.first < c; });
    return it != m_status.end() && it->first == code ? it->second : m_noSuchCode;
}

// The phase is judged before the code and before m_error, so outside an exchange the answer is
// kNone with no text even when the table is damaged.
ExchangeError CNetTexts::Exchange(uint32_t code, int32_t phase) const
{
    // Outside an exchange no result means anything, an unforeseen one neither.
    if (phase < CTvCom::kExEntry || phase > CTvCom::kExWatch)
        return {};
    // A result outside 2-7 disconnects in each phase of an exchange, also for an assistant or a
    // watcher, who get only a notice for the known results. The test also keeps the row index
    // below within 0-5.
    if (code < kFirstExchangeCode || code > kLastExchangeCode)
        return {ExchangeAction::kDisconnect, m_error.empty() ? m_unforeseen : m_error};
    const std::size_t row = code - kFirstExchangeCode;
    // Only the words depend on the table; the actions below are fixed in code, so a damaged table
    // does not change what the session does.
    const auto text = [this, row](std::size_t k) { return m_error.empty() ? m_exchange[row][k] : m_error; };
    switch (phase)
    {
    case CTvCom::kExEntry:
        return {ExchangeAction::kDisconnect, text(0)};
    case CTvCom::kExMasterRecv:
    case CTvCom::kExMasterSend:
    case CTvCom::kExMemberFirst:
    case CTvCom::kExMemberSecond:
        // Result 3 gives row 1, which is false and leads to the lobby; result 4 gives row 2, which
        // is true and disconnects.
        return {kGameExchangeDisconnects[row] ? ExchangeAction::kDisconnect : ExchangeAction::kLobby,
                text(1)};
    case CTvCom::kExAssistant:
        return {ExchangeAction::kNotice, text(2)};
    case CTvCom::kExWatch:
        return {ExchangeAction::kNotice, text(3)};
    default:
        return {};
    }
}

// The pointer belongs to this object. With a damaged table, each cause in range gives the error,
// also one that would otherwise be silent; causes out of range stay null.
const char* CNetTexts::File(int cause) const
{
    if (cause <= kCauseNone || cause > kCauseEndOfFile)
        return nullptr;
    if (!m_error.empty())
        return m_error.c_str();
    const std::string& text = m_files[static_cast<std::size_t>(cause)];
    return text.empty() ? nullptr : text.c_str();
}

// Length is judged before characters, and both by bytes: "あ" has three bytes and is too short,
// while "あいう" has nine and fails on its characters. An empty password counts as short here.
std::string CNetTexts::PasswordForm(const std::string& password) const
{
    if (password.size() < kPasswordMin)
    {
        if (!m_error.empty())
            return m_error;
        // The work is done on a copy, since the member serves later calls. Only the first "%d" is
        // replaced, as plain text and not through a printf format, so a table text without it is
        // shown unchanged.
        std::string text = m_passwordShort;
        if (const std::size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(kPasswordMin));
        return text;
    }
    if (!std::all_of(password.begin(), password.end(), IsAlnum))
        return m_error.empty() ? m_passwordCharacters : m_error;
    return {};
}

// Emptiness must be tested first, because PasswordForm would call an empty password short.
std::string CNetTexts::Password(const std::string& password) const
{
    if (password.empty())
        return m_error.empty() ? m_passwordEmpty : m_error;
    return PasswordForm(password);
}

const CNetTexts& BuiltInTexts()
{
    // A local static is initialised once, even when several threads arrive together, so the error
    // is printed a single time. The object then lives until the program ends, which keeps the
    // pointers from StatusText and FileErrorText usable.
    static const CNetTexts texts = []
    {
        CNetTexts read = CNetTexts::Read(tvembed::NetTextTable());
        if (!read.Error().empty())
            std::fprintf(stderr, "%s\n", read.Error().c_str());
        return read;
    }();
    return texts;
}

const char* StatusText(uint32_t code) { return BuiltInTexts().Status(code).c_str(); }

ExchangeError ExchangeErrorOf(uint32_t code, int32_t phase) { return BuiltInTexts().Exchange(code, phase); }

const char* FileErrorText(int cause) { return BuiltInTexts().File(cause); }

// Several errno values share one cause where the messages make no finer distinction. A value not
// listed becomes kCauseGeneric, so an error other than 0 is not mistaken for success.
int FileErrorCauseOfErrno(int error)
{
    switch (error)
    {
    case 0:
        return kCauseNone;
    case ENOENT:
        return kCauseNotFound;
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return kCauseBadPath;
    case EMFILE:
    case ENFILE:
        return kCauseTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
        return kCauseAccessDenied;
    case EBADF:
        return kCauseInvalidHandle;
    case EBUSY:
    case ETXTBSY:
        return kCauseSharingViolation;
    case ENOSPC:
    case EDQUOT:
        return kCauseDiskFull;
    case EIO:
        return kCauseHardIO;
    case ESPIPE:
        return kCauseBadSeek;
    default:
        return kCauseGeneric;
    }
}

int FileErrorCause(const std::error_code& error)
{
    if (!error)
        return kCauseNone;
    // On POSIX systems both categories carry errno values. The numbers of another category have
    // their own meaning, so they are not looked up.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return FileErrorCauseOfErrno(error.value());
    return kCauseGeneric;
}

std::string CheckPasswordForm(const std::string& password) { return BuiltInTexts().PasswordForm(password); }

std::string CheckPassword(const std::string& password) { return BuiltInTexts().Password(password); }

// "SHA256:abcdefghij" becomes "SHA256: abcd efgh ij"; without a colon, "abcdef" becomes "abcd ef".
std::string ReadableFingerprint(const std::string& fingerprint)
{
    constexpr std::size_t kGroup = 4;
    const std::size_t colon = fingerprint.find(':');
    std::string out = colon == std::string::npos ? std::string() : fingerprint.substr(0, colon + 1);
    std::size_t inGroup = 0;
    for (std::size_t i = colon == std::string::npos ? 0 : colon + 1; i < fingerprint.size(); ++i)
    {
        // Spaces already there are dropped and do not count towards a group, so a fingerprint in
        // the readable form comes out the same.
        if (fingerprint[i] == ' ')
            continue;
        // The space is put in before a character and not after a full group, so none trails at the
        // end. The second condition holds only for the first character after a prefix.
        if (inGroup == kGroup || (inGroup == 0 && !out.empty()))
        {
            out += ' ';
            inGroup = 0;
        }
        out += fingerprint[i];
        ++inGroup;
    }
    return out;
}
} // namespace nettext

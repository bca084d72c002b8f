/*
 * Converts between tiles and their compact text form. The parser gathers digits until a suit
 * letter arrives and only then turns them into tiles, so one letter serves a whole group.
 * ParseTehai runs it with the hand's capacity as the limit, and the parser calls FormatPai to name
 * a tile in an error message.
 */
#include "rules/PaiNotation.h"

#include <array>
#include <cctype>

namespace
{
// The position of a letter is its suit number; parsing searches this table and formatting indexes
// it, so both directions stay in step.
constexpr char kSuitLetters[kSuitCount] = {'m', 'p', 's', 'z'};

int SuitOfLetter(char c)
{
    for (int s = 0; s < kSuitCount; ++s)
        if (kSuitLetters[s] == c)
            return s;
    return -1;
}

// Starts from a fresh result, so the tiles parsed before the error are not handed back.
PaiNotationResult Fail(std::string token, std::string message)
{
    PaiNotationResult r;
    r.token = std::move(token);
    r.error = std::move(message);
    return r;
}
} // namespace

PaiNotationResult ParsePaiNotation(std::string_view text, std::size_t maxTiles)
{
    PaiNotationResult result;
    // Counts run over the whole text, not per group: "11m111m" fails at its fifth 1m.
    std::array<int, kPaiKinds> copies{};
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
        {
            digits.push_back(c);
            continue;
        }
        // A blank may not split digits from their letter: "12 3m" fails on "12".
        if (c == ' ' || c == '\t' || c == '\r')
        {
            if (!digits.empty())
                return Fail(digits, "digits '" + digits + "' have no suit letter");
            continue;
        }
        const int suit = SuitOfLetter(c);
        if (suit < 0)
            return Fail(std::string(1, c), std::string("unknown suit letter '") + c + "'");
        if (digits.empty())
            return Fail(std::string(1, c), std::string("suit letter '") + c + "' has no digits");
        for (char d : digits)
        {
            const std::string token{d, c};
            const int n = d - '0';
            const bool red = n == 0;
            // The number index counts from 0, so "406p" gives 3, 4 and 5, with the 4 marked red.
            const int number = red ? 4 : n - 1;
            if (suit == kSuitJihai && (red || n > 7))
                return Fail(token, "'" + token + "' is not a tile");
            const CPai tile(suit, number, red);
            if (result.tiles.size() >= maxTiles)
                return Fail(token, "more than " + std::to_string(maxTiles) + " tiles at '" + token + "'");
            if (++copies[static_cast<std::size_t>(tile.GetKind())] > 4)
                return Fail(token, "a fifth copy of '" + FormatPai(CPai(tile.GetKind(), false)) + "'");
            result.tiles.push_back(tile);
        }
        digits.clear();
    }
    // Catches text that ends inside a group, such as "123m45".
    if (!digits.empty())
        return Fail(digits, "digits '" + digits + "' have no suit letter");
    // Empty or blank text also gets here and succeeds with no tiles.
    result.ok = true;
    return result;
}

std::optional<CTehai> ParseTehai(std::string_view text, std::string* error)
{
    PaiNotationResult parsed = ParsePaiNotation(text, CTehai::kCapacity);
    if (!parsed.ok)
    {
        if (error != nullptr)
            *error = parsed.error;
        return std::nullopt;
    }
    CTehai tehai;
    // The parser has already held the tiles to the hand's capacity, so they fit.
    for (const CPai& p : parsed.tiles)
        tehai.Append(p);
    return tehai;
}

std::string FormatPai(const CPai& tile) { return FormatPaiNotation(std::span<const CPai>(&tile, 1)); }

std::string FormatPaiNotation(std::span<const CPai> tiles)
{
    std::string out;
    int groupSuit = -1;
    for (const CPai& p : tiles)
    {
        const int kind = p.GetKind();
        if (kind >= kPaiKinds || (p.GetCode() & 0x80) != 0)
        {
            // The open group must get its letter before the "?", or its digits would lose their
            // suit: 1m, 2m, no tile, 3m gives "12m?3m".
            if (groupSuit >= 0)
                out.push_back(kSuitLetters[groupSuit]);
            groupSuit = -1;
            out.push_back('?');
            continue;
        }
        const int suit = p.GetSuit();
        if (suit != groupSuit && groupSuit >= 0)
            out.push_back(kSuitLetters[groupSuit]);
        groupSuit = suit;
        // The red mark shows on a five of a number suit alone; a flagged tile of another number is
        // written as its plain digit.
        const bool redFive = p.IsFlagged() && suit < kSuitJihai && p.GetNumber() == 4;
        out.push_back(redFive ? '0' : static_cast<char>('1' + p.GetNumber()));
    }
    if (groupSuit >= 0)
        out.push_back(kSuitLetters[groupSuit]);
    return out;
}

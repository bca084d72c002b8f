// tvprobe: a command-line driver of the rules core for tests, benchmarks and
// quick looks at hands. Each verb reads hands in the compact notation, one
// per line of standard input, and writes one line per hand.

#include "app/RuleRecord.h"
#include "game/TableRule.h"
#include "game/TakuScoring.h"
#include "rules/AgariJudge.h"
#include "rules/PaiMask.h"
#include "rules/PaiNotation.h"
#include "rules/RipaiOrder.h"
#include "rules/TehaiEval.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{
// Answers the output line for one input line; false marks the line invalid
// (out is then the error message, naming the field where there is one).
using LineHandler = bool (*)(std::string_view line, std::string& out);

struct Verb
{
    const char* name;
    const char* summary;
    LineHandler handler;
};

// The probe plays with one set of tiles: besides the four copies of a kind
// that the notation checks, a suit has one red five. Empty when the tiles
// keep to that.
std::string RedFiveError(const std::vector<CPai>& tiles)
{
    std::array<int, kSuitJihai> red{};
    for (const CPai& tile : tiles)
    {
        if (tile.IsFlagged() && tile.IsNumberTile() && ++red[static_cast<std::size_t>(tile.GetSuit())] > 1)
            return "a second red five '" + FormatPai(tile) + "' (a suit has one)";
    }
    return {};
}

// Parses a line of tiles in the compact notation; false with the message.
bool ParseLineTiles(std::string_view line, std::vector<CPai>& tiles, std::string& out)
{
    PaiNotationResult parsed = ParsePaiNotation(line);
    if (!parsed.ok)
    {
        out = parsed.error;
        return false;
    }
    if (parsed.tiles.empty())
    {
        out = "no tiles";
        return false;
    }
    out = RedFiveError(parsed.tiles);
    tiles = std::move(parsed.tiles);
    return out.empty();
}

bool SortLine(std::string_view line, std::string& out)
{
    std::vector<CPai> tiles;
    if (!ParseLineTiles(line, tiles, out))
        return false;
    const CRipaiOrder order;
    order.Sort(tiles);
    out = FormatPaiNotation(tiles);
    return true;
}

// Parses a line of concealed tiles whose count is one of the two allowed;
// otherwise writes the error message.
bool ParseConcealed(std::string_view line, int minTiles, int maxTiles, CTehaiEval& model, std::string& out)
{
    std::vector<CPai> tiles;
    if (!ParseLineTiles(line, tiles, out))
        return false;
    const int count = static_cast<int>(tiles.size());
    if (count < minTiles || count > maxTiles)
    {
        out = "expected " + std::to_string(minTiles) +
              (minTiles == maxTiles ? "" : " or " + std::to_string(maxTiles)) + " tiles, got " +
              std::to_string(count);
        return false;
    }
    for (const CPai& tile : tiles)
        model.AddPai(tile);
    return true;
}

bool ShantenLine(std::string_view line, std::string& out)
{
    CTehaiEval model;
    if (!ParseConcealed(line, 13, 14, model, out))
        return false;
    const CShantenSet shanten = model.FindLeastShanten();
    out = std::to_string(shanten.normal) + " " + std::to_string(shanten.chiitoi) + " " +
          std::to_string(shanten.kokushi);
    return true;
}

// What a character means in a group of each suit (rows m, p, s, z) and after the last letter
// (row 4): a digit its tile kind, or kRed with the kind of a red five; a suit letter kLetter with
// its suit; kNoKind anything that names no tile there.
constexpr uint8_t kRed = 0x40;
constexpr uint8_t kLetter = 0x80;
constexpr uint8_t kNoKind = 0xFF;
constexpr int kAfterLastLetter = 4;
using CharCodes = std::array<std::array<uint8_t, 256>, 5>;
constexpr CharCodes kCharCodes = []
{
    CharCodes codes{};
    for (int row = 0; row <= kAfterLastLetter; ++row)
    {
        std::array<uint8_t, 256>& r = codes[static_cast<std::size_t>(row)];
        r.fill(kNoKind);
        for (int n = 0; n <= 9 && row < kAfterLastLetter; ++n)
        {
            uint8_t code = static_cast<uint8_t>(row * 9 + n - 1);
            if (row == kSuitJihai && (n == 0 || n > 7))
                code = kNoKind;
            else if (n == 0)
                code = static_cast<uint8_t>(kRed | (row * 9 + 4));
            r['0' + n] = code;
        }
        r['m'] = kLetter | 0;
        r['p'] = kLetter | 1;
        r['s'] = kLetter | 2;
        r['z'] = kLetter | kSuitJihai;
    }
    return codes;
}();

// The usual line (digits, each group closed by m, p, s or z, nothing else) read straight into
// copies per kind, without the tile list; false when the line is anything else or breaks a
// rule, and the full parser then reads it and names the fault. It is read from its end, where
// each group's letter comes before its digits.
bool ParseCountsQuick(std::string_view line, std::array<uint8_t, kPaiKinds>& counts, int& tiles)
{
    counts = {};
    tiles = static_cast<int>(line.size());
    uint64_t redFives = 0; // by kind
    const std::array<uint8_t, 256>* row = &kCharCodes[kAfterLastLetter];
    std::size_t letterAt = line.size(); // the last letter read
    for (std::size_t i = line.size(); i-- > 0;)
    {
        unsigned code = (*row)[static_cast<unsigned char>(line[i])];
        if (code < kRed)
        {
            if (++counts[code] > 4)
                return false;
            continue;
        }
        if (code == kNoKind)
            return false;
        if ((code & kLetter) != 0)
        {
            // The group after this letter must have a digit.
            if (row != &kCharCodes[kAfterLastLetter] && i + 1 == letterAt)
                return false;
            row = &kCharCodes[code & 3u];
            letterAt = i;
            --tiles;
            continue;
        }
        // A red five: one a suit.
        code &= ~unsigned{kRed};
        if ((redFives >> code & 1u) != 0)
            return false;
        redFives |= uint64_t{1} << code;
        if (++counts[code] > 4)
            return false;
    }
    return row != &kCharCodes[kAfterLastLetter] && letterAt > 0;
}

// The shanten verb reads its lines straight into counts; any other line takes the full path.
bool ShantenLineQuick(std::string_view line, std::string& out)
{
    std::array<uint8_t, kPaiKinds> counts;
    int tiles = 0;
    if (!ParseCountsQuick(line, counts, tiles) || tiles < 13 || tiles > 14)
        return ShantenLine(line, out);
    const CShantenSet shanten = CTehaiEval::FindLeastShantenOfCounts(counts);
    char text[40];
    char* p = text;
    char* const end = text + sizeof text;
    for (const int v : {shanten.normal, shanten.chiitoi, shanten.kokushi})
    {
        if (p != text)
            *p++ = ' ';
        // Shanten numbers run from -1 to 13: one or two characters.
        if (v >= -9 && v <= 9)
        {
            if (v < 0)
                *p++ = '-';
            *p++ = static_cast<char>('0' + (v < 0 ? -v : v));
        }
        else
        {
            p = std::to_chars(p, end, v).ptr;
        }
    }
    out.assign(text, p);
    return true;
}

// The winning kinds in the compact notation (each suit's ranks, then its letter), or "-".
void FormatWaits(const CPaiMask& waits, std::string& out)
{
    out.clear();
    for (int suit = 0; suit <= kSuitJihai; ++suit)
    {
        const uint32_t ranks = waits.GetWord(suit) & (suit < kSuitJihai ? 0x1FFu : 0x7Fu);
        if (ranks == 0)
            continue;
        for (int r = 0; r < 9; ++r)
            if ((ranks >> r & 1u) != 0)
                out.push_back(static_cast<char>('1' + r));
        out.push_back("mpsz"[suit]);
    }
    if (out.empty())
        out.push_back('-');
}

bool WaitsLine(std::string_view line, std::string& out)
{
    CTehaiEval model;
    if (!ParseConcealed(line, 13, 13, model, out))
        return false;
    CPaiMask waits;
    model.FindWinningKinds(waits);
    FormatWaits(waits, out);
    return true;
}

// The waits verb reads its lines straight into counts; any other line takes the full path.
bool WaitsLineQuick(std::string_view line, std::string& out)
{
    std::array<uint8_t, kPaiKinds> counts;
    int tiles = 0;
    if (!ParseCountsQuick(line, counts, tiles) || tiles != 13)
        return WaitsLine(line, out);
    CPaiMask waits;
    CTehaiEval::FindWinningKindsOfCounts(counts, waits);
    FormatWaits(waits, out);
    return true;
}

// The built-in yaku, and one judge of finished hands with them for all lines.
CYakuTable& DefaultYakuTable()
{
    static CYakuTable table = []
    {
        CYakuTable t;
        t.CreateDefaults();
        return t;
    }();
    return table;
}

CAgariJudge& DefaultJudge()
{
    static CAgariJudge judge(DefaultYakuTable());
    return judge;
}

// One finished hand as key=value tokens and flags: its yaku as play establishes them, with
// the built-in yaku.
bool YakuLine(std::string_view line, std::string& out)
{
    AgariSituation situation;
    std::string error;
    if (!ParseAgariLine(std::string(line), situation, &error))
    {
        out = error;
        return false;
    }
    out = FormatAgariJudgement(DefaultJudge().Judge(situation));
    return true;
}

const char* LimitName(int limitClass)
{
    static const char* const kNames[] = {"none",      "mangan",  "haneman", "baiman",
                                         "sanbaiman", "yakuman", "kazoe"};
    return limitClass >= 0 && limitClass <= kLimitClassCountedYakuman ? kNames[limitClass] : "none";
}

// A count token of the score verb: a whole number from 0 to 99.
bool ParseCount(const std::string& key, const std::string& value, int& out, std::string& error)
{
    if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos)
    {
        error = key + "=: takes a number from 0 to 99, not '" + value + "'";
        return false;
    }
    out = std::stoi(value);
    return true;
}

// The score verb's line: the yaku verb's tokens plus honba=N, deposit=N and
// the flag dealer, each at most once. The winner sitting east (seat=1) is the
// dealer too; without either the winner is a non-dealer sitting south.
struct ScoreInput
{
    AgariSituation situation;
    int honba = 0;
    int deposit = 0;
    bool dealer = false;
};

bool ParseScoreLine(std::string_view line, ScoreInput& in, std::string& error)
{
    bool seatGiven = false;
    bool honbaGiven = false;
    bool depositGiven = false;
    std::string rest;
    std::istringstream tokens{std::string(line)};
    std::string token;
    while (tokens >> token)
    {
        const std::size_t eq = token.find('=');
        const std::string key = token.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : token.substr(eq + 1);
        bool* given = nullptr;
        if (token == "dealer")
            given = &in.dealer;
        else if (key == "honba" && eq != std::string::npos)
            given = &honbaGiven;
        else if (key == "deposit" && eq != std::string::npos)
            given = &depositGiven;
        if (given == nullptr)
        {
            seatGiven = seatGiven || key == "seat";
            rest += token + ' ';
            continue;
        }
        if (*given)
        {
            error = (eq == std::string::npos ? key : key + "=") + ": given twice";
            return false;
        }
        *given = true;
        if (key == "honba" && !ParseCount(key, value, in.honba, error))
            return false;
        if (key == "deposit" && !ParseCount(key, value, in.deposit, error))
            return false;
    }
    if (!ParseAgariLine(rest, in.situation, &error))
        return false;
    if (in.dealer && seatGiven && in.situation.seatWind != 0)
    {
        error =
            "dealer: the dealer sits east (seat=1), not seat=" + std::to_string(in.situation.seatWind + 1);
        return false;
    }
    if (in.dealer)
        in.situation.seatWind = 0;
    else if (!seatGiven)
        in.situation.seatWind = 1;
    in.dealer = in.situation.seatWind == 0;
    return true;
}

// The points of a finished hand under the default rules (see ParseScoreLine).
bool ScoreLine(std::string_view line, std::string& out)
{
    ScoreInput in;
    if (!ParseScoreLine(line, in, out))
        return false;
    const AgariSituation& situation = in.situation;
    const bool dealer = in.dealer;
    const int honba = in.honba;
    const int deposit = in.deposit;

    const CYakuTable& table = DefaultYakuTable();
    const AgariJudgement j = DefaultJudge().Judge(situation);
    std::string yaku = FormatAgariJudgement(j);
    if (yaku == "none")
    {
        out = yaku;
        return true;
    }

    static const CTakuPaymentRules ruleDefaults =
        CTaku::PaymentRulesOf(RuleValuesOf(RuleRecord(), CTaku::RuleValues()), table);
    CTakuPaymentRules rules = ruleDefaults;
    rules.m_nDealer = 0;
    rules.m_nHonba = honba;
    rules.m_nDeposit = 1000 * deposit;
    const int winner = dealer ? 0 : 1;
    CTakuPaymentRows rows;
    int limitClass = kLimitClassNone;
    CalcWinPayment(rules, j.han, j.fu, j.mangan, winner, 4, &rows, situation.tsumo ? 4 : 3, !situation.tsumo,
                   1, 0, &limitClass);

    const std::size_t at = yaku.find(" yaku=");
    yaku.insert(at == std::string::npos ? yaku.size() : at, std::string(" limit=") + LimitName(limitClass));
    std::ostringstream result;
    result << yaku << ' ';
    if (!situation.tsumo)
        result << "ron=" << rows[static_cast<std::size_t>(winner)].Sum();
    else if (dealer)
        result << "tsumo=" << -rows[1].Sum();
    else
        result << "tsumo=" << -rows[0].Sum() << '/' << -rows[2].Sum();
    out = result.str();
    return true;
}

const Verb kVerbs[] = {
    {"sort", "sort each hand by the default order (e.g. 5m1p0m -> 05m1p)", SortLine},
    {"shanten", "normal, seven-pairs and thirteen-orphans shanten of 13 or 14 tiles (-1 complete)",
     ShantenLineQuick},
    {"waits", "the kinds that complete 13 tiles, in the compact notation (e.g. 147m), or -", WaitsLineQuick},
    {"yaku",
     "the yaku of a finished hand: hand=123m... win=5p by=tsumo|ron [melds=chi:123s,pon:555m,kan:5555z,"
     "ankan:1111p,kakan:7777p] [seat=1-4] [round=1-4] [dora=.. ura=..] [riichi double ippatsu last rinshan "
     "chankan first] -> han=N fu=N yaku=ID:HAN,... (yakuman ID:Y, ID:YY), or none",
     YakuLine},
    {"score",
     "the points of a finished hand: the yaku line plus [honba=N] [deposit=N riichi sticks] [dealer] -> "
     "han=N "
     "fu=N limit=NAME yaku=... ron=POINTS (the winner's gain), or tsumo=DEALER/OTHERS (tsumo=EACH for the "
     "dealer) as each payer pays, honba included; the deposit goes to the winner on top of a tsumo",
     ScoreLine},
};

void PrintUsage(std::FILE* to)
{
    std::fputs("usage: tvprobe <verb> < hands\n"
               "Reads one hand per line in the compact notation (123m406p789s1122z) and writes one line\n"
               "per hand. A line that is no valid hand gets the output line \"error\" and a message on\n"
               "standard error naming the line and the field. Exit status: 0 every line valid, 1 some\n"
               "line invalid, 2 a usage, read or write error.\n"
               "verbs:\n",
               to);
    for (const Verb& v : kVerbs)
        std::fprintf(to, "  %s  %s\n", v.name, v.summary);
}

// A message for standard error: the bytes of the input that it quotes may be
// anything, so all but printable ASCII is written as \xNN.
std::string Printable(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            out.push_back(c);
        else
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
    return out;
}

// Standard input in large blocks, cut into lines (a final line without its
// newline counts; a carriage return before the newline is dropped). A line
// longer than any hand is cut at kMaxLine bytes and marked, so that junk
// input never fills the memory. A read error ends the input and is kept.
class CLineInput
{
public:
    static constexpr std::size_t kMaxLine = 4096;

    // The next line, valid until the next call: inside the block where it lies whole there,
    // else gathered from the blocks it spans.
    bool Next(std::string_view& line)
    {
        m_long.clear();
        m_tooLong = false;
        bool gathered = false;
        for (;;)
        {
            const char* begin = m_block.data() + m_pos;
            const char* end = m_block.data() + m_end;
            const auto* newline =
                static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
            if (newline != nullptr)
            {
                m_pos += static_cast<std::size_t>(newline - begin) + 1;
                if (!gathered && static_cast<std::size_t>(newline - begin) <= kMaxLine)
                {
                    line = std::string_view(begin, static_cast<std::size_t>(newline - begin));
                    break;
                }
                Take(begin, newline);
                line = m_long;
                break;
            }
            Take(begin, end);
            gathered = true;
            m_pos = m_end = 0;
            if (m_done || !Fill())
            {
                if (m_long.empty())
                    return false;
                line = m_long;
                break;
            }
        }
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }
    // The last line was longer than kMaxLine bytes.
    bool TooLong() const { return m_tooLong; }
    // 0, or the errno of the read that failed.
    int Error() const { return m_error; }

private:
    void Take(const char* begin, const char* end)
    {
        const std::size_t room = kMaxLine - m_long.size();
        const auto size = static_cast<std::size_t>(end - begin);
        m_tooLong = m_tooLong || size > room;
        m_long.append(begin, std::min(size, room));
    }

    bool Fill()
    {
        for (;;)
        {
            const ssize_t n = ::read(STDIN_FILENO, m_block.data(), m_block.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                m_error = errno;
            if (n <= 0)
            {
                m_done = true;
                return false;
            }
            m_end = static_cast<std::size_t>(n);
            return true;
        }
    }

    std::array<char, 1 << 16> m_block{};
    std::string m_long;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_done = false;
    bool m_tooLong = false;
    int m_error = 0;
};

// Standard output collected and written in large blocks; the first failed
// write is kept and nothing more is written.
class CBlockOutput
{
public:
    void Line(std::string_view text)
    {
        m_buffer.append(text);
        m_buffer.push_back('\n');
        if (m_buffer.size() >= kBlock)
            Flush();
    }
    bool Flush()
    {
        std::size_t done = 0;
        while (m_error == 0 && done < m_buffer.size())
        {
            const ssize_t n = ::write(STDOUT_FILENO, m_buffer.data() + done, m_buffer.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                m_error = n < 0 ? errno : EIO;
            else
                done += static_cast<std::size_t>(n);
        }
        m_buffer.clear();
        return m_error == 0;
    }
    // 0, or the errno of the write that failed.
    int Error() const { return m_error; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    std::string m_buffer;
    int m_error = 0;
};

int RunVerb(const Verb& verb)
{
    CLineInput in;
    CBlockOutput out;
    bool allValid = true;
    long lineNumber = 0;
    std::string_view line;
    std::string result;
    while (out.Error() == 0 && in.Next(line))
    {
        ++lineNumber;
        if (in.TooLong())
            result = "longer than " + std::to_string(CLineInput::kMaxLine) + " bytes";
        else if (verb.handler(line, result))
        {
            out.Line(result);
            continue;
        }
        allValid = false;
        out.Line("error");
        std::fprintf(stderr, "tvprobe: line %ld: %s\n", lineNumber, Printable(result).c_str());
    }
    if (in.Error() != 0)
    {
        out.Flush();
        std::fprintf(stderr, "tvprobe: cannot read standard input: %s\n", std::strerror(in.Error()));
        return 2;
    }
    if (!out.Flush())
    {
        std::fprintf(stderr, "tvprobe: cannot write standard output: %s\n", std::strerror(out.Error()));
        return 2;
    }
    return allValid ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        PrintUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
    {
        PrintUsage(stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
    }
    for (const Verb& v : kVerbs)
        if (std::strcmp(argv[1], v.name) == 0)
            return RunVerb(v);
    std::fprintf(stderr, "tvprobe: unknown verb '%s'\n", Printable(argv[1]).c_str());
    PrintUsage(stderr);
    return 2;
}

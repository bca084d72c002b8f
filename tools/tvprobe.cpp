// tvprobe: a command-line driver of the rules core for tests, benchmarks and
// quick looks at hands. Each verb reads hands in the compact notation, one
// per line of standard input, and writes one line per hand.

#include "game/TableRule.h"
#include "game/TakuScoring.h"
#include "records/RuleRecord.h"
#include "rules/AgariJudge.h"
#include "rules/PaiMask.h"
#include "rules/PaiNotation.h"
#include "rules/RipaiOrder.h"
#include "rules/TehaiEval.h"
#include "rules/YakuTable.h"
#include "tools/ProbeLines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
struct Verb
{
    const char* name;
    const char* summary;
    ProbeLineHandler handler;
    // The answer depends on the line alone: blocks of lines may be answered on several threads.
    bool parallel;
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

// A line handler that answers into a string of its own, as the verbs' handlers: the answer is
// appended to `out`, a message left in `error`.
template <bool (*Answer)(std::string_view line, std::string& out)>
bool Appended(std::string_view line, std::string& out, std::string& error)
{
    if (!Answer(line, error))
        return false;
    out += error;
    return true;
}

// The shanten verb reads its lines straight into counts; any other line takes the full path.
bool ShantenLineQuick(std::string_view line, std::string& out, std::string& error)
{
    std::array<uint8_t, kPaiKinds> counts;
    int tiles = 0;
    if (!ParseCountsQuick(line, counts, tiles) || tiles < 13 || tiles > 14)
        return Appended<ShantenLine>(line, out, error);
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
    out.append(text, p);
    return true;
}

// Appends the winning kinds in the compact notation (each suit's ranks, then its letter), or
// "-".
void FormatWaits(const CPaiMask& waits, std::string& out)
{
    const std::size_t start = out.size();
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
    if (out.size() == start)
        out.push_back('-');
}

bool WaitsLine(std::string_view line, std::string& out)
{
    CTehaiEval model;
    if (!ParseConcealed(line, 13, 13, model, out))
        return false;
    CPaiMask waits;
    model.FindWinningKinds(waits);
    out.clear();
    FormatWaits(waits, out);
    return true;
}

// The waits verb reads its lines straight into counts; any other line takes the full path.
bool WaitsLineQuick(std::string_view line, std::string& out, std::string& error)
{
    std::array<uint8_t, kPaiKinds> counts;
    int tiles = 0;
    if (!ParseCountsQuick(line, counts, tiles) || tiles != 13)
        return Appended<WaitsLine>(line, out, error);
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

// The built-in yaku decide whether the set of tiles holds red fives at all, and of which
// kinds: a red five the set lacks would count as a dora that no table deals. Empty when the
// line's tiles keep to the set.
std::string RedFiveRuleError(const AgariSituation& situation)
{
    CTehai dealt;
    DefaultYakuTable().GetAkaPai(dealt);
    std::vector<CPai> shown;
    for (const CTehai* list : {&situation.hand, &situation.doraIndicators, &situation.uraIndicators})
        for (const CPai& tile : list->Tiles())
            shown.push_back(tile);
    for (int i = 0; i < situation.melds.GetCount(); ++i)
    {
        const CMentsu& meld = situation.melds.GetAt(i);
        if (meld.IsNumberTile() && meld.CountRed() > 0)
            shown.push_back(CPai(meld.GetSuit(), 4, true));
    }
    for (const CPai& tile : shown)
        if (tile.IsFlagged() && tile.IsNumberTile() && dealt.Find(tile) < 0)
            return "a red five '" + FormatPai(tile) + "', but the rules deal " +
                   (dealt.GetCount() == 0 ? std::string("no red fives") : "no red five of its suit");
    return {};
}

// Parses a finished hand and checks it against what a table can deal with the built-in yaku.
bool ParseProbeAgariLine(const std::string& line, AgariSituation& situation, std::string& error)
{
    if (!ParseAgariLine(line, situation, &error))
        return false;
    // A kan by any seat turns a new dora indicator, so the winner's own melds
    // say nothing of how many there are: the notation's limit of five holds.
    error = RedFiveRuleError(situation);
    return error.empty();
}

// One finished hand as key=value tokens and flags: its yaku as play establishes them, with
// the built-in yaku.
bool YakuLine(std::string_view line, std::string& out)
{
    AgariSituation situation;
    std::string error;
    if (!ParseProbeAgariLine(std::string(line), situation, error))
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
    if (!ParseProbeAgariLine(rest, in.situation, error))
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
    {"sort", "sort each hand by the default order (e.g. 5m1p0m -> 05m1p)", Appended<SortLine>, true},
    {"shanten", "normal, seven-pairs and thirteen-orphans shanten of 13 or 14 tiles (-1 complete)",
     ShantenLineQuick, true},
    {"waits", "the kinds that complete 13 tiles, in the compact notation (e.g. 147m), or -", WaitsLineQuick,
     true},
    {"yaku",
     "the yaku of a finished hand: hand=123m... win=5p by=tsumo|ron [melds=chi:123s,pon:555m,kan:5555z,"
     "ankan:1111p,kakan:7777p] [seat=1-4] [round=1-4] [dora=.. ura=..] [riichi double ippatsu last rinshan "
     "chankan first] -> han=N fu=N yaku=ID:HAN,... (yakuman ID:Y, ID:YY), or none",
     Appended<YakuLine>, false},
    {"score",
     "the points of a finished hand: the yaku line plus [honba=N] [deposit=N riichi sticks] [dealer] -> "
     "han=N "
     "fu=N limit=NAME yaku=... ron=POINTS (the winner's gain), or tsumo=DEALER/OTHERS (tsumo=EACH for the "
     "dealer) as each payer pays, honba included; the deposit goes to the winner on top of a tsumo",
     Appended<ScoreLine>, false},
};

// Blocks of lines are answered on this many threads unless --threads says otherwise: the
// processors, up to four. A batch of hands takes milliseconds, and each further thread costs
// its start and the faults of its fresh pages.
constexpr int kDefaultThreads = 4;
constexpr int kMostThreads = 64;

void PrintUsage(std::FILE* to)
{
    std::fputs("usage: tvprobe [--threads N] <verb> < hands\n"
               "Reads one hand per line in the compact notation (123m406p789s1122z) and writes one line\n"
               "per hand. A line that is no valid hand gets the output line \"error\" and a message on\n"
               "standard error naming the line and the field. Exit status: 0 every line valid, 1 some\n"
               "line invalid, 2 a usage, read or write error. --threads N answers blocks of lines on N\n"
               "threads (1 to 64; default: the processors, at most 4); the output is the same for any N.\n"
               "verbs:\n",
               to);
    for (const Verb& v : kVerbs)
        std::fprintf(to, "  %s  %s\n", v.name, v.summary);
}

// The value of --threads: a whole number from 1 to kMostThreads.
bool ParseThreads(const char* text, int& threads)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, threads);
    return ec == std::errc() && ptr == end && threads >= 1 && threads <= kMostThreads;
}
} // namespace

int main(int argc, char** argv)
{
    int threads = std::min(ProbeCpuCount(), kDefaultThreads);
    int verbArg = 1;
    if (argc == 4 && std::strcmp(argv[1], "--threads") == 0)
    {
        if (!ParseThreads(argv[2], threads))
        {
            std::fprintf(stderr, "tvprobe: --threads takes a number from 1 to %d, not '%s'\n", kMostThreads,
                         PrintableBytes(argv[2]).c_str());
            return 2;
        }
        verbArg = 3;
    }
    else if (argc != 2)
    {
        PrintUsage(stderr);
        return 2;
    }
    const char* verb = argv[verbArg];
    if (argc == 2 && (std::strcmp(verb, "--help") == 0 || std::strcmp(verb, "-h") == 0))
    {
        PrintUsage(stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
    }
    for (const Verb& v : kVerbs)
        if (std::strcmp(verb, v.name) == 0)
            return RunProbeLines(v.handler, v.parallel ? threads : 1);
    std::fprintf(stderr, "tvprobe: unknown verb '%s'\n", PrintableBytes(verb).c_str());
    PrintUsage(stderr);
    return 2;
}

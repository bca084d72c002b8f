// tvprobe: a command-line driver of the rules core for tests, benchmarks and
// quick looks at hands. Each verb reads hands in the compact notation, one
// per line of standard input, and writes one line per hand.

#include "app/RuleRecord.h"
#include "game/TakuScoring.h"
#include "rules/AgariJudge.h"
#include "rules/PaiMask.h"
#include "rules/PaiNotation.h"
#include "rules/RipaiOrder.h"
#include "rules/TehaiEval.h"
#include "rules/YakuTable.h"

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Answers the output line for one input line; false marks the line invalid
// (its output line is then the error).
using LineHandler = bool (*)(const std::string& line, std::string& out);

struct Verb
{
    const char* name;
    const char* summary;
    LineHandler handler;
};

bool SortLine(const std::string& line, std::string& out)
{
    PaiNotationResult parsed = ParsePaiNotation(line);
    if (!parsed.ok)
    {
        out = "error: " + parsed.error;
        return false;
    }
    const CRipaiOrder order;
    order.Sort(parsed.tiles);
    out = FormatPaiNotation(parsed.tiles);
    return true;
}

// Parses a line of concealed tiles whose count is one of the two allowed;
// otherwise writes the error line.
bool ParseConcealed(const std::string& line, int minTiles, int maxTiles, CTehaiEval& model, std::string& out)
{
    PaiNotationResult parsed = ParsePaiNotation(line);
    if (!parsed.ok)
    {
        out = "error: " + parsed.error;
        return false;
    }
    const int count = static_cast<int>(parsed.tiles.size());
    if (count < minTiles || count > maxTiles)
    {
        out = "error: expected " + std::to_string(minTiles) +
              (minTiles == maxTiles ? "" : " or " + std::to_string(maxTiles)) + " tiles, got " +
              std::to_string(count);
        return false;
    }
    for (const CPai& tile : parsed.tiles)
        model.AddPai(tile);
    return true;
}

bool ShantenLine(const std::string& line, std::string& out)
{
    CTehaiEval model;
    if (!ParseConcealed(line, 13, 14, model, out))
        return false;
    const CShantenSet shanten = model.FindLeastShanten();
    out = std::to_string(shanten.normal) + " " + std::to_string(shanten.chiitoi) + " " +
          std::to_string(shanten.kokushi);
    return true;
}

bool WaitsLine(const std::string& line, std::string& out)
{
    CTehaiEval model;
    if (!ParseConcealed(line, 13, 13, model, out))
        return false;
    CPaiMask waits;
    model.FindWinningKinds(waits);
    std::vector<CPai> kinds;
    for (int kind = 0; kind < kPaiKinds; ++kind)
        if (waits.HasPai(CPai(kind, false)))
            kinds.emplace_back(kind, false);
    out = kinds.empty() ? "-" : FormatPaiNotation(kinds);
    return true;
}

// One finished hand as key=value tokens and flags: its yaku as play establishes them, with
// the built-in yaku.
bool YakuLine(const std::string& line, std::string& out)
{
    AgariSituation situation;
    std::string error;
    if (!ParseAgariLine(line, situation, &error))
    {
        out = "error: " + error;
        return false;
    }
    static CYakuTable table = []
    {
        CYakuTable t;
        t.CreateDefaults();
        return t;
    }();
    CAgariJudge judge(table);
    out = FormatAgariJudgement(judge.Judge(situation));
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
        error = key + "= takes a number from 0 to 99, not '" + value + "'";
        return false;
    }
    out = std::stoi(value);
    return true;
}

// The points of a finished hand under the default rules: the yaku verb's
// line plus honba=N, deposit=N (riichi sticks on the table) and the flag
// dealer. The winner sitting east (seat=1) is the dealer too; without either
// the winner is a non-dealer sitting south.
bool ScoreLine(const std::string& line, std::string& out)
{
    int honba = 0;
    int deposit = 0;
    bool dealer = false;
    bool seatGiven = false;
    std::string rest;
    std::istringstream tokens(line);
    std::string token;
    std::string error;
    while (tokens >> token)
    {
        const std::size_t eq = token.find('=');
        const std::string key = token.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : token.substr(eq + 1);
        if (token == "dealer")
            dealer = true;
        else if (key == "honba" && eq != std::string::npos)
        {
            if (!ParseCount(key, value, honba, error))
                break;
        }
        else if (key == "deposit" && eq != std::string::npos)
        {
            if (!ParseCount(key, value, deposit, error))
                break;
        }
        else
        {
            seatGiven = seatGiven || key == "seat";
            rest += token + ' ';
        }
    }
    AgariSituation situation;
    if (error.empty() && !ParseAgariLine(rest, situation, &error) && error.empty())
        error = "not a finished hand";
    if (!error.empty())
    {
        out = "error: " + error;
        return false;
    }
    if (dealer)
        situation.seatWind = 0;
    else if (!seatGiven)
        situation.seatWind = 1;
    dealer = situation.seatWind == 0;

    static CYakuTable table = []
    {
        CYakuTable t;
        t.CreateDefaults();
        return t;
    }();
    CAgariJudge judge(table);
    const AgariJudgement j = judge.Judge(situation);
    std::string yaku = FormatAgariJudgement(j);
    if (yaku == "none")
    {
        out = yaku;
        return true;
    }

    const RuleRecord rule;
    CTakuPaymentRules rules;
    rules.m_nDealer = 0;
    rules.m_nHonbaUnit = rule.TsumiTen;
    rules.m_nHonba = honba;
    rules.m_bHonbaToFirst = rule.TsumiAtamaHane != 0;
    rules.m_bDepositSplit = rule.ReachAtamaHane == 0;
    rules.m_nDeposit = 1000 * deposit;
    rules.m_bYakumanBonus = rule.YakumanShugi != 0;
    rules.m_nYakumanBonus = rule.YakumanShugiTen;
    rules.m_bManganRoundUp = rule.ManganKiriage != 0;
    rules.m_bCountedYakuman = table.GetKazoeYakuman() != 0;
    rules.m_bDoubleYakuman = table.GetDoubleYakuman() != 0;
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
     ShantenLine},
    {"waits", "the kinds that complete 13 tiles, in the compact notation (e.g. 147m), or -", WaitsLine},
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

void PrintUsage(std::ostream& os)
{
    os << "usage: tvprobe <verb> < hands\n"
          "Reads one hand per line in the compact notation (123m406p789s1122z).\n"
          "verbs:\n";
    for (const Verb& v : kVerbs)
        os << "  " << v.name << "  " << v.summary << "\n";
}

int RunVerb(const Verb& verb, std::istream& in, std::ostream& out)
{
    bool allValid = true;
    std::string line;
    std::string result;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!verb.handler(line, result))
            allValid = false;
        out << result << '\n';
    }
    return allValid ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        PrintUsage(std::cerr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
    {
        PrintUsage(std::cout);
        return 0;
    }
    for (const Verb& v : kVerbs)
        if (std::strcmp(argv[1], v.name) == 0)
            return RunVerb(v, std::cin, std::cout);
    std::cerr << "tvprobe: unknown verb '" << argv[1] << "'\n";
    PrintUsage(std::cerr);
    return 2;
}

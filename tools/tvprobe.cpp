// tvprobe: a command-line driver of the rules core for tests, benchmarks and
// quick looks at hands. Each verb reads hands in the compact notation, one
// per line of standard input, and writes one line per hand.

#include "rules/AgariJudge.h"
#include "rules/PaiMask.h"
#include "rules/PaiNotation.h"
#include "rules/RipaiOrder.h"
#include "rules/TehaiEval.h"
#include "rules/YakuTable.h"

#include <cstring>
#include <iostream>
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

#include "rules/AgariJudge.h"
#include "rules/PaiNotation.h"
#include "rules/YakuTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A line of tvprobe's yaku and score verbs: a finished hand in the compact
// notation with its situation. A line that parses is judged with the
// built-in yaku.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static CYakuTable* table = []
    {
        auto* t = new CYakuTable;
        t->CreateDefaults();
        return t;
    }();
    static CAgariJudge* judge = new CAgariJudge(*table);
    const std::string line(reinterpret_cast<const char*>(data), size);
    ParsePaiNotation(line);
    AgariSituation situation;
    std::string error;
    if (!ParseAgariLine(line, situation, &error))
    {
        if (error.empty())
            __builtin_trap(); // a refused line says why
        return 0;
    }
    FormatAgariJudgement(judge->Judge(situation));
    return 0;
}

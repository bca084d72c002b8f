/*
 * Fills a settings store from arbitrary lines and lets the ranking work on it, so that missing or
 * malformed values pass through reading, inserting and saving. The store must be filled before the
 * ranking is made on it.
 */
#include "platform/MemorySettingsStore.h"
#include "records/Profile.h"
#include "ruletools/ExpertRanking.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The expert parlour's ranking values in the settings, one "name=value" a
// line (ExpertName0, ExpertScore1, ExpertDate2, ...): read, shown and
// written back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    platform::CMemorySettingsStore store;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A newline at the very end makes this an empty view, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // Only the first '=' separates, so "ExpertName0=a=b" stores "a=b".
        WriteProfileString(store, regkey::kSystem, std::string(line.substr(0, equals)),
                           std::string(line.substr(equals + 1)));
    }
    CExpertRanking ranking(store);
    for (int place = 0; place < CExpertRanking::kPlaces; ++place)
    {
        std::string out;
        ranking.GetName(place, out);
        ranking.GetDateText(place, out);
        int32_t score = 0;
        ranking.GetScore(place, score);
    }
    ranking.Insert("Fuzz", 95000);
    ranking.Save();
    return 0;
}

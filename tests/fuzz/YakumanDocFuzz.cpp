#include "ruletools/YakumanDoc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A yakuman history; one that loads is stored (its last 50 records) and must
// load again with that many records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CYakumanDoc doc;
    if (!doc.LoadImage(std::span<const uint8_t>(data, size)))
        return 0;
    const std::vector<uint8_t> image = doc.StoreImage();
    CYakumanDoc again;
    if (!again.LoadImage(image) || again.GetCount() != std::min(doc.GetCount(), CYakumanDoc::kKeptRecords))
        __builtin_trap();
    SortYakumanRecords(again.GetRecords(), static_cast<int>(size % 7), static_cast<int>(size / 7 % 2));
    return 0;
}
